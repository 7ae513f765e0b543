/*
 * Fixture for the punch editor's tests. Each test gets a temporary database, a configuration bound
 * to an ini object, and a scripted operator installed as the current UI, so messages, queued
 * answers and beeps are recorded instead of shown. Empleado and Fichada insert EMP and REG rows
 * with bound values, and Contar counts through the database.
 */
#pragma once
// The punch editor's tests: a main database from the template, a configuration object, and helpers
// that put employees and punches in it.

#include "app/core/CCfgFile.h"
#include "platform/ui/regional.h"
#include "platform/ui/scripted_ui.h"
#include "sharedobj/IniFile.h"
#include "tests/app/core/base_temporal.h"

#include <gtest/gtest.h>

#include <string>

namespace pruebas {

class BaseRegistros : public ::testing::Test {
protected:
    BaseRegistros()
    {
        q47::ui::Regional::setCurrent(QLocale(QLocale::Spanish, QLocale::Argentina));
        cfg.LongTarjeta = 5;
        cfg.LongTouch = 4;
        cfg.ModoTouch = 0;
        cfg.Desde = QDate(2024, 1, 31);
        cfg.Hasta = QDate(2024, 2, 29);
    }
    using Value = q47::dao::Value;

    void Empleado(const std::string& leg, int trj, const std::string& nom = "NOMBRE")
    {
        base.db.execute("INSERT INTO EMP (EMPTRJ, EMPNOM, EMPLEG) VALUES (?, ?, ?)", {trj, nom, leg});
    }
    void Fichada(const std::string& leg, int tarjeta, int fecha, int minutos, int mnl = 2,
                 const std::string& rel = "01", const std::string& lec = "20")
    {
        // REGDWN is always written as 1 here, while punches added through clsRegistros::Agregar
        // leave it NULL.
        base.db.execute("INSERT INTO REG (REGTAR, REGHOR, REGFEC, REGREL, REGLEC, REGDWN, REGLEG, REGMNL)"
                        " VALUES (?, ?, ?, ?, ?, 1, ?, ?)",
                        {tarjeta, minutos, fecha, rel, lec, leg, mnl});
    }
    long long Contar(const std::string& sql, const std::vector<Value>& p = {}) { return base.Contar(sql, p); }

    pruebas::BaseTemporal base;
    TalvoCommon::IniFile ini;
    CCfgFile cfg{ini};
    q47::ui::ScriptedUi operador;
    // Members are built in declaration order: cfg needs ini, and instalado needs operador. They
    // are destroyed in reverse, so instalado goes before operador.
    q47::ui::ScopedUi instalado{operador};
};

} // namespace pruebas
