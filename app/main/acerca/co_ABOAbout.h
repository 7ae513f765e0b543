#pragma once
// co_ABOAbout: the About box. The program's picture as background, its icon and web link (both open
// the maker's site), the version, the notices, "Aceptar" and "&Info. del sistema...".

#include <QDialog>
#include <QPixmap>

class QLabel;
class QPushButton;

namespace q47::app {

class co_ABOAbout : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kSitioWeb = "https://www.q47win.example";

    explicit co_ABOAbout(QWidget* parent = nullptr);

    // Starts the system-information program; "Información del sistema no disponible" when there is none.
    void StartSysInfo();

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;
    void paintEvent(QPaintEvent*) override;

private:
    void AbrirSitio();
    void Subrayar(bool si);

    QPixmap fondo_;
    QLabel* picIcon_;
    QLabel* Label2_;
    QLabel* lblVersion_;
    QLabel* lblTitulo_;
    QLabel* lblDisclaimer_;
    QLabel* Label1_;
    QLabel* Label3_;
    QPushButton* cmdOK_;
    QPushButton* cmdSysInfo_;
};

} // namespace q47::app
