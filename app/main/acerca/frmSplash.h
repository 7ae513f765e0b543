#pragma once
// frmSplash: the window start-up shows while it loads the configuration, the clock list and the
// database: the program's picture, its name and version, and one line of progress.

#include <QPixmap>
#include <QWidget>

class QLabel;

namespace q47::app {

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    // Shows the progress text and repaints it at once, before events are processed again.
    void setMessage(const QString& Msg);

    // The picture of the window (480 x 317), which the About box takes as its background.
    static QPixmap Imagen();

    // The maker's location and the notice of the program's origin.
    static QString TextoUbicacion();
    static QString TextoOrigen();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap imagen_;
    QLabel* Label1_;
    QLabel* LblNumber_;
    QLabel* Lblmsg_;
    QLabel* lblCompany_;
    QLabel* lblOrigen_;
};

} // namespace q47::app
