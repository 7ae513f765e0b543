/*
 * Seeds the hours editor's tests on the db of the CarpetaPrograma fixture. Dia inserts one AUREG
 * row, with fixed day data and the amounts given in Montos, and Nota inserts one DIARIO note for a
 * legajo and XFEC. Texto reads the first column of the first row back as text.
 */
#pragma once
// Processed days and notes for the hours editor's tests.

#include "tests/app/hours/carpeta_programa.h"

#include <string>

namespace pruebas {

// The stored amounts of one AUREG row.
struct Montos {
    // The defaults describe an 8-hour day: TOHN "08:00" with XTOHN 480 minutes, the other boxes as
    // the blank mask with 0 minutes, and a bank of 0 with CCH as the blank mask.
    const char* TOHN = "08:00";
    long XTOHN = 480;
    const char* TOHE = "  :  ";
    long XTOHE = 0;
    const char* HOEX2 = "  :  ";
    long xHOEX2 = 0;
    const char* HOFE = "  :  ";
    long xHOFE = 0;
    long XCCH = 0;
    const char* CCH = "  :  ";
};

class DiasProcesados : public CarpetaPrograma {
protected:
    void Dia(const std::string& leg, int xfec, const Montos& m = {})
    {
        // xfec is yyyymmdd, so 20240215 gives QDate(2024, 2, 15). A value with no calendar date,
        // such as 20240231, gives an invalid QDate, and FEC is then stored as an empty string.
        const QDate fec(xfec / 10000, xfec / 100 % 100, xfec % 100);
        db.execute("INSERT INTO AUREG (LINK, XFEC, FEC, DIA, TAR, Error, ES, HORE, XHORE, TOHN, XTOHN, TOHE, XTOHE,"
                   " HOEX2, xHOEX2, HOFE, xHOFE, XCCH, CCH, ORDEN, OVER, AUS, FERIADO, XMNL, DIF)"
                   " VALUES (?, ?, ?, 'LUN ', '00042', 'CANT', '08:00 17:00', '09:00', 540, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
                   " 1, 0, 0, 0, 0, '09:00')",
                   {leg, xfec, fec.isValid() ? fec.toString(Qt::ISODate).toStdString() : std::string(), m.TOHN, m.XTOHN,
                    m.TOHE, m.XTOHE, m.HOEX2, m.xHOEX2, m.HOFE, m.xHOFE, m.XCCH, m.CCH});
    }
    void Nota(const std::string& leg, int xfec, const std::string& obs)
    {
        db.execute("INSERT INTO DIARIO (DIA_LEG, DIA_FEC, DIA_OBS) VALUES (?, ?, ?)", {leg, xfec, obs});
    }
    std::string Texto(const std::string& sql, const std::vector<Value>& p = {})
    {
        q47::dao::Recordset rs = db.openRecordset(sql, q47::dao::RecordsetType::Snapshot, p);
        // "<ninguna>" stands for "no row", so tests can tell a missing DIARIO row apart from a
        // stored empty note.
        return rs.eof() ? std::string("<ninguna>") : rs.get(0).asText();
    }
};

} // namespace pruebas
