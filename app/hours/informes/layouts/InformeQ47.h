#pragma once
// What the seven report layouts and the employee list share: the company data and settings their
// handlers read, the common page header (company, address, phone, tax number, logo, title, period and
// month) and page footer (company and tax number, print date, page number), the formula fields the
// callers fill, and the pieces of a column layout (headings, detail fields, totals under them).

#include "platform/report/report.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class CCfgFile;

namespace q47::hours::informes {

// The configuration values the layouts print or follow, the logo file and the built-in logo.
struct DatosEmpresa {
    QString Empresa;
    QString Direccion;
    QString Telefono;
    QString CUIT;
    int ImprimirDatosEmpresa = 1;
    int ModoTouch = 0;
    int LongTarjeta = 5;
    int LongTouch = 4;
    QString logo;             // "LOGO.BMP" of the program folder, as TextoDeRuta gives it (it may not exist)
    QImage logoIncorporado;   // the resources' built-in logo

    // From the configuration `cfg`, the logo file of the program folder `carpeta` and the resources
    // object's built-in logo.
    static DatosEmpresa De(const CCfgFile& cfg, const std::string& carpeta);
};

// One column of a list: the name of its objects, its heading as printed (and as exported), its
// width in points and the alignment of its texts.
struct Columna {
    QString nombre;
    QString titulo;
    qreal ancho;
    Qt::Alignment alineacion = Qt::AlignLeft;
};

class InformeQ47 : public report::Report {
public:
    // `texto` is the report's text (the viewer's first caption, the export's file and sheet name),
    // `titulo` the stored text of the formula TITULO. Landscape layouts are wider than tall.
    InformeQ47(const QString& texto, const QString& titulo, const DatosEmpresa& datos, bool apaisado = false);

    const DatosEmpresa& datos() const { return datos_; }
    // Width between the margins, in points.
    qreal ancho() const;

    // Text styles of the layouts.
    static report::TextStyle estiloDetalle(Qt::Alignment alineacion = Qt::AlignLeft);
    static report::TextStyle estiloTitulo(Qt::Alignment alineacion = Qt::AlignLeft);
    static report::TextStyle estiloGrupo();

    // Height of the common page header; a layout puts its column headings below it.
    static constexpr qreal kAltoEncabezado = 58;

protected:
    // A list's columns: column `resto` gets what the others leave of the width, and the headings go
    // under the common page header, on every page.
    void columnasDeLista(std::vector<Columna>& columnas, std::size_t resto);
    // The report footer of a list: a rule and one line in bold, whose text a handler sets.
    report::TextObject& lineaFinal();
    // Left edges of the columns, placed from the left margin with a small gap between them.
    static std::vector<qreal> posiciones(const std::vector<Columna>& columnas);
    // The columns' headings in a section, at height `y`, with a rule under them; returns the height
    // used.
    static qreal titulos(report::Section& s, qreal y, const std::vector<Columna>& columnas);
    // A detail field of column `c` printing `formula`, whose export heading is the column's.
    report::FieldObject& campo(const std::vector<Columna>& columnas, std::size_t c, const QString& formula,
                               bool crece = false);
    // A text of column `c` in section `s` at height `y`, set by a handler (top-aligned, as the fields).
    static report::TextObject& texto(report::Section& s, const std::vector<Columna>& columnas, std::size_t c, qreal y,
                                     qreal alto, bool negrita = false);

private:
    DatosEmpresa datos_;
    QImage logo_;  // the picture of this pass
};

// Texts the layouts print.
// A day kept as the number YYYYMMDD in the short date format ("" when it is no day).
QString TextoFecha(const report::Value& dia);
// An "HH:MM" duration as stored, blank for the empty one ("  :  ").
QString TextoDuracion(const report::Value& texto);
// A stored text without the blanks around it ("LUN " gives "LUN").
QString TextoRecortado(const report::Value& texto);
// Minutes as hours (at least two digits) and minutes; the hour bank with its sign, "+" included.
QString TextoMinutos(std::int64_t minutos);
QString TextoBanco(std::int64_t minutos);
// A card value as the configuration shows cards (decimal or touch-key hexadecimal, padded).
QString TextoTarjeta(const report::Value& tarjeta, const DatosEmpresa& datos);

} // namespace q47::hours::informes
