#pragma once
// What a maintenance window shows in one edit state: the buttons, their captions and which frame is
// active. Shared by the tests of the windows built on FrmMantenimiento.

#include "app/core/FrmMantenimiento.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QPushButton>

namespace pruebas {

inline void EsperarEstado(const q47::core::FrmMantenimiento& v, int estado)
{
    SCOPED_TRACE("estado " + std::to_string(estado));
    auto boton = [&](const char* n) { return v.findChild<QPushButton*>(n); };
    const bool editando = estado != 0;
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

} // namespace pruebas
