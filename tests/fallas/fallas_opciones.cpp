// fallas_opciones FOLDER
//
// Accepting the options dialog on a program folder, without the window: the settings and the clock
// list are loaded from "Q47WIN.CFG" and "Q47WIN.REL", a fixed set of changes is made (company,
// address, rounding, export codes, a second clock), and both files are saved as the dialog's accept
// saves them. Exits 0 when both were saved, 1 with the dialog's message on standard error.
#include "app/core/TReloj.h"
#include "app/core/opciones/Opciones.h"
#include "tests/fallas/en_carpeta.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "uso: fallas_opciones CARPETA\n");
        return 2;
    }
    return EnCarpeta(argv[1], [](q47::core::EstadoPrograma&, CCfgFile& cfg) {
        TRelojes relojes;
        LeerRelojes(AppFile(kRelojesFile), relojes);

        q47::core::FormOpciones form = q47::core::LeerOpciones(cfg);
        form.Empresa = QStringLiteral("CONSTRUCCIONES ÑANDÚ SA");
        form.Direccion = QStringLiteral("Av. Siempreviva 742");
        form.Redondeo = QStringLiteral("10");
        form.Ex = {QStringLiteral("200"), QStringLiteral("201"), QStringLiteral("202"), QStringLiteral("203"),
                   QStringLiteral("204")};
        if (const auto problema = q47::core::ValidarOpciones(form))
            throw q47::core::AppError(problema->toStdString());
        TRelojes editados = relojes;
        TReloj segundo = RelojPorDefecto();
        segundo.Programa = 2;
        segundo.Numero = "2";
        segundo.Puerto = "COM2";
        editados[2] = segundo;
        q47::core::GrabarOpciones(form, cfg, editados, relojes, AppFile(kRelojesFile));
        return 0;
    });
}
