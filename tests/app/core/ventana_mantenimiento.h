#pragma once
// For the tests of the windows built on FrmMantenimiento: what a window shows in one edit state, and a
// fixture that holds a database from the template, the scripted operator and the window, with the
// operator's usual gestures (click a button, type into a box, read and select list rows).

#include "app/core/FrmMantenimiento.h"
#include "platform/ui/scripted_ui.h"
#include "tests/app/core/base_temporal.h"
#include "tests/main/teclado.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace pruebas {

inline void EsperarEstado(const q47::core::FrmMantenimiento& v, q47::core::EstadoEdicion estado)
{
    SCOPED_TRACE("estado " + std::to_string(static_cast<int>(estado)));
    auto boton = [&](const char* n) { return v.findChild<QPushButton*>(n); };
    const bool editando = estado != q47::core::EstadoEdicion::Consultando;
    EXPECT_EQ(v.Editando(), estado);
    EXPECT_EQ(boton("CmdEditar")->text(), editando ? "A&ctualizar" : "Mo&dificar");
    EXPECT_EQ(boton("CmdNuevo")->isEnabled(), !editando);
    EXPECT_EQ(boton("CmdBorrar")->isEnabled(), !editando);
    EXPECT_EQ(boton("CmdCancelar")->isEnabled(), editando);
    EXPECT_TRUE(boton("CmdEditar")->isEnabled());
    EXPECT_TRUE(boton("CmdPsw")->isEnabled());
    auto* lista = v.findChild<QGroupBox*>("Frm0");
    auto* detalle = v.findChild<QGroupBox*>("Frm1");
    EXPECT_EQ(lista->isEnabled(), !editando);
    EXPECT_EQ(lista->isVisible(), !editando);
    EXPECT_EQ(detalle->isEnabled(), editando);
    EXPECT_EQ(detalle->isVisible(), editando);
}

template <class Ventana>
class PruebaDeVentana : public ::testing::Test {
protected:
    template <class... Args>
    void Mostrar(Args&&... args)
    {
        ventana = std::make_unique<Ventana>(base.db, std::forward<Args>(args)...);
        ventana->show();
        QCoreApplication::processEvents();
    }

    QPushButton* Boton(const char* nombre) { return ventana->template findChild<QPushButton*>(nombre); }
    void Clic(const char* nombre) { QTest::mouseClick(Boton(nombre), Qt::LeftButton); }
    static void Tipear(QLineEdit* caja, const QString& texto)
    {
        caja->clear();
        q47::testing::Teclear(caja, texto);
    }
    // "A&ctualizar" refused with one critical message: the window stays in `estado` with the entries.
    void ActualizarRechazado(const char* mensaje, q47::core::EstadoEdicion estado)
    {
        operador.clear();
        Clic("CmdEditar");
        ASSERT_EQ(operador.messages().size(), 1u);
        EXPECT_EQ(operador.messages()[0].text, mensaje);
        EXPECT_EQ(operador.messages()[0].icon, q47::ui::Icon::Critical);
        EsperarEstado(*ventana, estado);
    }
    QStringList Columna(int c) const
    {
        QStringList r;
        for (int i = 0; i < ventana->Lst()->topLevelItemCount(); ++i)
            r << ventana->Lst()->topLevelItem(i)->text(c);
        return r;
    }
    int FilaActual() const { return ventana->Lst()->indexOfTopLevelItem(ventana->Lst()->currentItem()); }
    void Seleccionar(int fila) { ventana->Lst()->setCurrentItem(ventana->Lst()->topLevelItem(fila)); }

    BaseTemporal base;
    q47::ui::ScriptedUi operador;
    q47::ui::ScopedUi instalado{operador};
    std::unique_ptr<Ventana> ventana;
};

} // namespace pruebas
