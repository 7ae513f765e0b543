#include "app/staff/lectura/ClsReader.h"

#include "platform/text/cp1252.h"
#include "platform/text/trim.h"
#include "platform/ui/ui.h"

#include <QFile>


namespace q47::staff {

namespace {

bool EnBlanco(std::string_view linea)
{
    return q47::text::trimmed(linea, q47::text::kSpacesAndTabs).empty();
}

bool EsAscii(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

std::vector<std::string> LineasDeArchivo(const std::string& bytes)
{
    std::vector<std::string> lineas;
    std::string_view resto(bytes);
    resto = resto.substr(0, resto.find('\x1A'));
    while (!resto.empty()) {
        const std::size_t fin = resto.find_first_of("\r\n");
        const std::string_view linea = resto.substr(0, fin);
        if (!EnBlanco(linea))
            lineas.push_back(EsAscii(linea) ? std::string(linea) : q47::text::cp1252ToUtf8(linea));
        if (fin == std::string_view::npos)
            break;
        const bool crlf = resto[fin] == '\r' && fin + 1 < resto.size() && resto[fin + 1] == '\n';
        resto.remove_prefix(fin + (crlf ? 2 : 1));
    }
    return lineas;
}

bool RegistroDeLinea(const std::string& linea, bool hexadecimal, std::string& registro, CamposLinea& campos,
                     bool& valida)
{
    // Separators: every blank but one at the very start, up to five.
    std::size_t sep[5];
    int n = 0;
    for (std::size_t i = 1; i < linea.size() && n < 5; ++i)
        if (linea[i] == ' ')
            sep[n++] = i;
    if (n < 4)
        return false;
    auto entre = [&](std::size_t a, std::size_t b) { return linea.substr(a + 1, b - a - 1); };
    campos.tarjeta = std::string(q47::text::trimmed(linea.substr(0, sep[0])));
    campos.fecha = entre(sep[0], sep[1]);
    campos.hora = entre(sep[1], sep[2]);
    campos.reloj = entre(sep[2], sep[3]);
    campos.lector = n == 5 ? entre(sep[3], sep[4]) : linea.substr(sep[3] + 1);

    const auto tarjeta = hexadecimal ? TarjetaHexadecimal(campos.tarjeta) : TarjetaDecimal(campos.tarjeta);
    const auto dia = DiaDeFecha(campos.fecha);
    const auto minutos = MinutosDeHora(campos.hora);
    valida = tarjeta && dia && minutos && campos.reloj.size() == 2 && campos.lector.size() == 2;
    const std::string tarjetaTexto = tarjeta ? TarjetaCincoDigitos(*tarjeta) : campos.tarjeta;
    if (valida) {
        registro.assign("0");
        AgregarDigitos(registro, *dia, 8);
        AgregarDigitos(registro, *minutos / 60, 2);
        AgregarDigitos(registro, *minutos % 60, 2);
        registro.append(campos.reloj).append(campos.lector).append(tarjetaTexto);
    } else {
        registro = "1" + campos.fecha + campos.hora + campos.reloj + campos.lector + tarjetaTexto;
    }
    if (!valida && tarjeta)
        campos.tarjeta = tarjetaTexto;
    return true;
}

std::int16_t ClsReader::StartDownLoad()
{
    prFileName = std::string(q47::text::trimmed(prFileName));
    QFile archivo(QString::fromStdString(prFileName));
    if (prFileName.empty() || !archivo.exists())
        return 1;
    q47::ui::BusyPointer ocupado;
    if (!archivo.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = archivo.readAll();
    if (archivo.error() != QFileDevice::NoError)
        return 1;
    lineas_ = LineasDeArchivo(bytes.toStdString());
    if (lineas_.size() > static_cast<std::size_t>(kMaxLineasArchivo)) {
        lineas_.clear();
        return 1;
    }
    siguiente_ = 0;
    leidas_ = 0;
    prErrorRecords = 0;
    prRecords = static_cast<int>(lineas_.size());
    return 0;
}

bool ClsReader::ReceiveData()
{
    if (siguiente_ >= lineas_.size())
        return false;
    const std::string& linea = lineas_[siguiente_++];
    std::string registro;
    CamposLinea campos;
    bool valida = false;
    if (!RegistroDeLinea(linea, prHexadecimal, registro, campos, valida))
        return false;
    if (!valida)
        ++prErrorRecords;
    ++leidas_;
    registro_ = std::move(registro);
    campos_ = std::move(campos);
    if (EvDownload)
        EvDownload(prRecords, leidas_);
    return true;
}

std::int16_t ClsReader::EndDownload()
{
    lineas_.clear();
    siguiente_ = 0;
    return 0;
}

} // namespace q47::staff
