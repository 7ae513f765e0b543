// The maintenance-window base with a minimal window of its own: a failure after a row was stored
// (refilling the list) leaves the window browsing, not half-way in edit, and is shown to the operator.
#include "app/core/FrmMantenimiento.h"
#include "platform/ui/scripted_ui.h"
#include "tests/app/core/ventana_mantenimiento.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <stdexcept>

using namespace q47;
using enum core::EstadoEdicion;

namespace {

class VentanaDePrueba : public core::FrmMantenimiento {
public:
    VentanaDePrueba()
    {
        clave = new QLineEdit(areaDetalle_);
        (new QVBoxLayout(areaDetalle_))->addWidget(clave);
        Abrir(estado_, "Prueba", "Filas", {"Clave"}, {1.0});
    }
    // A button of the window's own, added after its fields (as the employee window's "Imprimir").
    QPushButton* AgregarPropio()
    {
        auto* b = new QPushButton("Imprimir");
        b->setObjectName("CmdPropio");
        AgregarBoton(b);
        return b;
    }
    QLineEdit* clave;
    QStringList filas{"A"};
    bool fallarAlListar = false;
    int guardadas = 0;

protected:
    void CargarLista() override
    {
        if (fallarAlListar)
            throw std::runtime_error("No se pudo leer la tabla");
        Lst()->clear();
        for (const QString& f : filas)
            new QTreeWidgetItem(Lst(), QStringList{f});
    }
    bool LoadFields(const QString& k) override
    {
        clave->setText(k);
        return filas.contains(k);
    }
    bool SaveFields() override
    {
        filas << clave->text();
        ++guardadas;
        return true;
    }
    void Borrar(const QString& k) override { filas.removeAll(k); }
    QWidget* CampoClave() const override { return clave; }

private:
    core::ConEstadoEdicion estado_;
};

TEST(FrmMantenimiento, UnaFallaTrasGuardarDejaLaVentanaNavegando)
{
    ui::ScriptedUi operador;
    ui::ScopedUi instalado{operador};
    VentanaDePrueba v;
    v.show();
    QTest::mouseClick(v.findChild<QPushButton*>("CmdNuevo"), Qt::LeftButton);
    pruebas::EsperarEstado(v, Agregando);
    QTest::keyClicks(v.clave, "B");
    v.fallarAlListar = true;
    QTest::mouseClick(v.findChild<QPushButton*>("CmdEditar"), Qt::LeftButton);
    EXPECT_EQ(v.guardadas, 1);
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "No se pudo leer la tabla");
    EXPECT_EQ(operador.messages()[0].icon, ui::Icon::Critical);
    // The row is stored: a second "A&ctualizar" must not add it again.
    pruebas::EsperarEstado(v, Consultando);
    EXPECT_TRUE(v.clave->isEnabledTo(v.FrameDetalle()));

    v.fallarAlListar = false;
    QTest::mouseClick(v.findChild<QPushButton*>("CmdEditar"), Qt::LeftButton);   // "Mo&dificar" on row A
    pruebas::EsperarEstado(v, Modificando);
    EXPECT_EQ(v.guardadas, 1);
}

TEST(FrmMantenimiento, TabPasaDeSalirAlBotonPropioDeLaVentana)
{
    // Tab goes along the row of buttons as it stands, the window's own button after "&Salir", and
    // only then into the fields.
    VentanaDePrueba v;
    v.AgregarPropio();
    QStringList orden;
    QWidget* w = v.findChild<QPushButton*>("CmdNuevo");
    for (int i = 0; i < 8; ++i, w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus)
            orden << w->objectName();
    ASSERT_GE(orden.size(), 6);
    EXPECT_EQ(orden.mid(0, 6).join(' ').toStdString(), "CmdNuevo CmdEditar CmdCancelar CmdBorrar CmdPsw CmdPropio");
}

} // namespace
