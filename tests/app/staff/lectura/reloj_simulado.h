#pragma once
// The recorder simulator on "COM1" with a clock control set to it as the clock bar does, whose waits
// serve the window, for the tests of the reading and date-time windows.
#include "clocklink/VelkorTR.h"
#include "platform/ui/scripted_ui.h"
#include "tests/clocklink/sim_rig.h"

#include <QApplication>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pruebas {

class RelojSimulado {
public:
    // The operator's seam: message boxes answered by default; each wait turn processes window events and
    // then runs alBombear (what the operator does while the command runs).
    RelojSimulado()
    {
        tr.setTimeOut(1);
        tr.setRetries(2);
        tr.SetPump([] { q47::ui::Ui::current().pumpEvents(); });
        tr.setTodaySource([] { return rexalx::Today{2026, 6}; });
        ui.onPump = [this] {
            QApplication::processEvents();
            if (alBombear)
                alBombear();
        };
    }

    // Recorder 1 of `modelo` on "COM1", selected in the control.
    void Conectar(int modelo)
    {
        sim = q47::testing::startSim(modelo, 0);
        mapa.map(1, sim->devicePath());
        tr.setTRNumber("1");
        tr.setTRType(modelo);
        tr.setSerialPort(1);
        tr.setSerialSpeed("9600 ");
    }

    std::vector<std::string> Mensajes() const
    {
        std::vector<std::string> t;
        for (const auto& m : ui.messages())
            t.push_back(m.text);
        return t;
    }

    q47::testing::PortMapFile mapa;
    std::unique_ptr<recsim::RecorderSim> sim;
    rexalx::VelkorTR tr;
    q47::ui::ScriptedUi ui;
    q47::ui::ScopedUi usar{ui};
    std::function<void()> alBombear;
};

} // namespace pruebas
