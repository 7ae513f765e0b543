/*
 * Toggles a window's text box with a drop-down filled on demand when F3 is pressed. One
 * application-wide event filter sees F3 for every widget, and only F3 aimed at this window or its
 * controls reaches Alternar. visible_ records which of the two is shown and gates the combo's
 * signal. The object is a child of the window, so it lives as long as the window does.
 */
#include "app/core/ListaF3.h"

#include "app/core/AppError.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace q47::core {

ListaF3::ListaF3(QWidget* ventana, QLineEdit* caja, QComboBox* cmb, std::function<QStringList()> elementos)
    : QObject(ventana), ventana_(ventana), caja_(caja), cmb_(cmb), elementos_(std::move(elementos))
{
    cmb_->hide();
    cmb_->setEditable(false);
    // clear() runs before visible_ is set in Alternar, so its empty-text signal leaves the box
    // alone.
    connect(cmb_, &QComboBox::currentTextChanged, this, [this](const QString& texto) {
        if (visible_ && cmb_->currentIndex() >= 0)
            caja_->setText(texto);
    });
    // Filtering at the application level lets F3 be taken before the focused control handles it.
    qApp->installEventFilter(this);
}

void ListaF3::Alternar()
{
    if (visible_) {
        visible_ = false;
        cmb_->hide();
        caja_->show();
        return;
    }
    // Read first: a list that cannot be read (a damaged database) is reported with its reason and the
    // box stays in its place as it was.
    QStringList items;
    // When reading fails, the error is shown and nothing is swapped.
    if (!MostrarErrores([&] {
            ui::BusyPointer busy;
            items = elementos_();
        }))
        return;
    caja_->hide();
    cmb_->show();
    cmb_->clear();
    visible_ = true;
    cmb_->addItems(items);
    if (!items.isEmpty()) {
        cmb_->setCurrentIndex(0);
        caja_->setText(cmb_->currentText());
    }
}

bool ListaF3::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
        auto* w = qobject_cast<QWidget*>(watched);
        // Keys sent to child controls count through window(); F3 in other windows passes on.
        if (w && ventana_->isVisible() && (w == ventana_ || w->window() == ventana_)) {
            Alternar();
            // Returning true consumes F3 so no control also acts on it.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace q47::core
