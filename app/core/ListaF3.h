#pragma once
// The F3 pick list of a legajo or sector box. The window sees F3 before its controls do: F3 hides the
// box and shows a drop-down list in its place, filled by `elementos` (with the busy pointer shown) and
// with its first item chosen; choosing an item copies it into the box; F3 again shows the box. Other
// keys are left alone. The box always holds what the window acts on. When the items cannot be read,
// the error is shown with its own text and the box stays.

#include <QObject>
#include <QStringList>

#include <functional>

class QComboBox;
class QLineEdit;
class QWidget;

namespace q47::core {

class ListaF3 : public QObject {
    Q_OBJECT
public:
    // `cmb` is the window's drop-down, placed where the box is (the same layout cell) and hidden here
    // until F3; `elementos` reads the items, for instance
    // "SELECT EMPLEG AS C1 FROM EMP".
    ListaF3(QWidget* ventana, QLineEdit* caja, QComboBox* cmb, std::function<QStringList()> elementos);

    // What F3 does.
    void Alternar();
    bool Visible() const { return visible_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* ventana_;
    QLineEdit* caja_;
    QComboBox* cmb_;
    std::function<QStringList()> elementos_;
    bool visible_ = false;
};

} // namespace q47::core
