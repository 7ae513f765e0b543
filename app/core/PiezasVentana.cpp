#include "app/core/PiezasVentana.h"

#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

namespace q47::core {

namespace {

// Watches the list's viewport and sets the column widths again each time its size changes. While the
// list is being destroyed it is no longer a tree (nor a scroll area) and its viewport still sends
// events: from the list's destroyed signal on, the filter is off the viewport and never touches the
// list again.
class AnchosDeLista : public QObject {
public:
    AnchosDeLista(QTreeWidget* lista, std::vector<double> fracciones)
        : QObject(lista), lista_(lista), viewport_(lista->viewport()), fracciones_(std::move(fracciones))
    {
        viewport_->installEventFilter(this);
        connect(lista, &QObject::destroyed, this, &AnchosDeLista::Soltar);
    }

    void Aplicar() const
    {
        if (lista_ && viewport_)
            AplicarAnchos(lista_, fracciones_, viewport_->width());
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Resize && lista_ && viewport_ && o == viewport_)
            Aplicar();
        return QObject::eventFilter(o, e);
    }

private:
    void Soltar()
    {
        if (viewport_)
            viewport_->removeEventFilter(this);
        lista_ = nullptr;
        viewport_ = nullptr;
    }

    // Plain pointer, cleared by Soltar: a QPointer to the list is cleared only after the list's own
    // parts are gone.
    QTreeWidget* lista_;
    QPointer<QWidget> viewport_;
    std::vector<double> fracciones_;
};

} // namespace

QPushButton* Boton(const char* nombre, const QString& texto, QWidget* padre, const QString& ayuda)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    if (!ayuda.isEmpty())
        b->setToolTip(ayuda);
    b->setAutoDefault(false);
    return b;
}

void AplicarAnchos(QTreeWidget* lista, const std::vector<double>& fracciones, int ancho)
{
    for (std::size_t i = 0; i < fracciones.size(); ++i)
        lista->setColumnWidth(static_cast<int>(i), static_cast<int>(ancho * fracciones[i]));
}

void ColumnasProporcionales(QTreeWidget* lista, std::vector<double> fracciones)
{
    lista->header()->setStretchLastSection(false);
    auto* anchos = new AnchosDeLista(lista, std::move(fracciones));
    if (lista->isVisible())
        anchos->Aplicar();
}

} // namespace q47::core
