// fallas_depura FOLDER YYYY-MM-DD
//
// The purge of the window "Depuración" on a program folder, without the window: punches and processed
// days of every employee dated before the day, both confirmed. Exits 0 when the purge was done whole,
// 3 when the rows were deleted but what follows (compaction, the report work database) failed, 1 when
// nothing was deleted; the messages the window would show go to standard error.
#include "app/core/DbSchema.h"
#include "app/hours/depura/clsDepura.h"
#include "platform/ui/scripted_ui.h"
#include "tests/fallas/en_carpeta.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const QDate dia = argc == 3 ? QDate::fromString(QString::fromLocal8Bit(argv[2]), QStringLiteral("yyyy-MM-dd")) : QDate();
    if (!dia.isValid()) {
        std::fprintf(stderr, "uso: fallas_depura CARPETA AAAA-MM-DD\n");
        return 2;
    }
    return EnCarpeta(argv[1], [&](q47::core::EstadoPrograma& estado, CCfgFile& cfg) {
        estado.AbrirBase(AppFile(q47db::kMainDb));

        q47::ui::ScriptedUi ui;
        q47::ui::ScopedUi usar(ui);
        ui.queueAnswer(q47::ui::Answer::Yes);
        ui.queueAnswer(q47::ui::Answer::Yes);
        q47::hours::FormDepura form{true, true, QString(), dia};
        q47::hours::clsDepura depura(gDb, cfg, AppPath);
        const q47::hours::ResultadoDepuracion r = depura.Depurar(form, [](const QString&) {});
        estado.Cerrar();
        for (const q47::ui::Message& m : ui.messages())
            if (m.icon == q47::ui::Icon::Critical)
                std::fprintf(stderr, "%s\n", m.text.c_str());
        switch (r) {
        case q47::hours::ResultadoDepuracion::Hecha: return 0;
        case q47::hours::ResultadoDepuracion::Incompleta: return 3;
        default: return 1;
        }
    });
}
