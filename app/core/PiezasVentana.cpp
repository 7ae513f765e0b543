#include "app/core/PiezasVentana.h"

#include <QEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace q47::core {

namespace {

// Watches the list's viewport and sets the column widths again each time its size changes.
class AnchosDeLista : public QObject {
public:
    AnchosDeLista(QTreeWidget* lista, std::vector<double> fracciones)
        : QObject(lista), lista_(lista), fracciones_(std::move(fracciones))
    {
        lista_->viewport()->installEventFilter(this);
    }

    void Aplicar() const { AplicarAnchos(lista_, fracciones_, lista_->viewport()->width()); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == lista_->viewport() && e->type() == QEvent::Resize)
            Aplicar();
        return QObject::eventFilter(o, e);
    }

private:
    QTreeWidget* lista_;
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
