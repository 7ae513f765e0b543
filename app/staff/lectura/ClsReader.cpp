#include "app/staff/lectura/ClsReader.h"

#include "app/staff/lectura/RutaArchivo.h"
#include "platform/text/cp1252.h"
#include "platform/text/syserror.h"
#include "platform/text/trim.h"
#include "platform/ui/ui.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace q47::staff {

namespace {

bool EnBlanco(std::string_view linea)
{
    return q47::text::trimmed(linea, q47::text::kSpacesAndTabs).empty();
}

// What a path that is no plain file is, for the operator.
std::string NoEsArchivo(mode_t modo)
{
    if (S_ISDIR(modo))
        return "es una carpeta, no un archivo";
    if (S_ISFIFO(modo))
        return "es una FIFO (tubería con nombre), no un archivo";
    if (S_ISSOCK(modo))
        return "es un socket, no un archivo";
    return "es un dispositivo, no un archivo";
}

// The whole content of a plain file; false with the cause otherwise. Nothing waits: a FIFO is opened
// without blocking and refused.
bool LeerArchivo(const std::string& path, std::string& bytes, std::string& causa)
{
    const std::string ruta = RutaParaMostrar(path);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        causa = "No se puede abrir " + ruta + ": " + q47::text::systemErrorText(errno);
        return false;
    }
    struct stat st {};
    const bool sinDatos = ::fstat(fd, &st) != 0;
    if (sinDatos || !S_ISREG(st.st_mode)) {
        causa = sinDatos ? "No se puede leer " + ruta + ": " + q47::text::systemErrorText(errno)
                         : ruta + " " + NoEsArchivo(st.st_mode);
        ::close(fd);
        return false;
    }
    bytes.clear();
    char b[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, b, sizeof b);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            causa = "No se puede leer " + ruta + ": " + q47::text::systemErrorText(errno);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        bytes.append(b, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

bool Imprimible(unsigned char c)
{
    return c >= 0x20 && c != 0x7F && c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D;
}

} // namespace

bool CodigoValido(std::string_view codigo)
{
    std::string bytes;
    if (!q47::text::utf8ToCp1252Exact(codigo, bytes) || bytes.size() != 2)
        return false;
    return Imprimible(static_cast<unsigned char>(bytes[0])) && Imprimible(static_cast<unsigned char>(bytes[1]));
}

std::vector<std::string> LineasDeArchivo(const std::string& bytes, std::vector<int>* numeros)
{
    std::vector<std::string> lineas;
    std::string_view resto(bytes);
    resto = resto.substr(0, resto.find('\x1A'));
    int numero = 0;
    while (!resto.empty()) {
        const std::size_t fin = resto.find_first_of("\r\n");
        const std::string_view linea = resto.substr(0, fin);
        ++numero;
        if (!EnBlanco(linea)) {
            lineas.push_back(Utf8(linea));
            if (numeros)
                numeros->push_back(numero);
        }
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
    valida = tarjeta && dia && minutos && CodigoValido(campos.reloj) && CodigoValido(campos.lector);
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
    prCausa.clear();
    if (NoExiste(prFileName)) {
        prCausa = "No existe el archivo " + RutaParaMostrar(prFileName);
        return 1;
    }
    q47::ui::BusyPointer ocupado;
    std::string bytes;
    if (!LeerArchivo(prFileName, bytes, prCausa))
        return 1;
    numeros_.clear();
    lineas_ = LineasDeArchivo(bytes, &numeros_);
    if (lineas_.size() > static_cast<std::size_t>(kMaxLineasArchivo)) {
        lineas_.clear();
        numeros_.clear();
        prCausa = "El archivo tiene más de " + std::to_string(kMaxLineasArchivo) + " líneas de fichadas";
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
    const std::size_t i = siguiente_++;
    std::string registro;
    CamposLinea campos;
    bool valida = false;
    if (!RegistroDeLinea(lineas_[i], prHexadecimal, registro, campos, valida)) {
        prCausa = "La línea " + std::to_string(numeros_[i]) + " tiene menos de cinco campos";
        return false;
    }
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
    numeros_.clear();
    siguiente_ = 0;
    return 0;
}

} // namespace q47::staff
