#include "app/core/CLogger.h"

#include "app/core/AppFiles.h"
#include "platform/text/cp1252.h"
#include "platform/text/storable.h"
#include "platform/text/syserror.h"

#include <QDir>
#include <QLocale>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The entry as one line: each control character (C0, DEL and C1) as an escape, "\r", "\n", "\t" or
// "\xHH" (its code in two hexadecimal digits), and a backslash as "\\". No entry can end its line or
// start another one, and a backslash the entry itself holds is never taken for an escape.
QString UnaLinea(const QString& entrada)
{
    QString linea;
    linea.reserve(entrada.size());
    for (const QChar c : entrada) {
        const char16_t u = c.unicode();
        if (u == u'\\')
            linea += QStringLiteral("\\\\");
        else if (u == u'\r')
            linea += QStringLiteral("\\r");
        else if (u == u'\n')
            linea += QStringLiteral("\\n");
        else if (u == u'\t')
            linea += QStringLiteral("\\t");
        else if (q47::text::isControl(u))
            linea += QStringLiteral("\\x") + QStringLiteral("%1").arg(static_cast<unsigned>(u), 2, 16, QLatin1Char('0')).toUpper();
        else
            linea += c;
    }
    return linea;
}

} // namespace

CLogger::CLogger(QString folder, Clock clock)
    : folder_(std::move(folder)), clock_(clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); })
{
}

CLogger::~CLogger()
{
    if (fd_ < 0)
        return;
    log(QStringLiteral("*** fin de sesión ***"));
    if (fd_ >= 0)
        ::close(fd_);
}

bool CLogger::initLog()
{
    if (fd_ >= 0)
        return true;
    // The folder's path as its bytes (a program folder whose name is not UTF-8 included).
    const std::string carpeta = RutaDeTexto(folder_);
    struct stat st {};
    if (::stat(carpeta.c_str(), &st) != 0 && ::mkdir(carpeta.c_str(), 0777) != 0) {
        warn(QStringLiteral("no se pudo crear la carpeta \"%1\"").arg(folder_));
        return false;
    }
    const QString name = QLocale::c().toString(clock_().date(), QStringLiteral("yyyyMMdd")) + QStringLiteral(".log");
    const QString path = QDir(folder_).filePath(name);
    // A symbolic link where the day's file goes is not followed: the log would write wherever it points.
    const std::string nombre = RutaDeTexto(path);
    const int fd = ::open(nombre.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int error = errno;
        struct stat st {};
        const bool enlace = error == ELOOP && ::lstat(nombre.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
        const QString motivo = enlace ? QStringLiteral("es un enlace simbólico, y el registro no escribe a través de enlaces")
                                      : QString::fromStdString(q47::text::systemErrorText(error));
        warn(QStringLiteral("no se pudo abrir \"%1\": %2").arg(path, motivo));
        return false;
    }
    fd_ = fd;
    path_ = path;
    EndCutLine();
    log(QStringLiteral("*** inicio de sesión ***"));
    return fd_ >= 0;
}

// A line that an earlier run could not finish (the disk filled up in the middle of it, the machine
// stopped) is ended first, so that the first line of this run is not glued to it.
void CLogger::EndCutLine()
{
    struct stat st {};
    char last = '\n';
    if (::fstat(fd_, &st) != 0 || st.st_size == 0 || ::pread(fd_, &last, 1, st.st_size - 1) != 1 || last == '\n')
        return;
    Write("\r\n");
}

void CLogger::log(const QString& logEntry)
{
    if (fd_ < 0) {
        warn(QStringLiteral("no está abierto"));
        return;
    }
    const QString stamp = QLocale::c().toString(clock_(), QStringLiteral("yyyyMMdd-HHmmss"));
    Write(q47::text::utf8ToCp1252((stamp + QLatin1Char('>') + UnaLinea(logEntry)).toStdString()) + "\r\n");
}

// One write of the whole line. A line the disk took only in part is taken back (the file cut to where
// it started), so the log holds whole lines; then the log closes.
void CLogger::Write(const std::string& line)
{
    const off_t inicio = ::lseek(fd_, 0, SEEK_END);
    ssize_t n;
    do
        n = ::write(fd_, line.data(), line.size());
    while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(line.size()))
        return;
    const int error = errno;
    if (n > 0 && inicio >= 0)
        (void)!::ftruncate(fd_, inicio);   // when even this fails, the next run ends the cut line
    const QString reason = n < 0 ? QString::fromStdString(q47::text::systemErrorText(error))
                                 : QStringLiteral("escritura incompleta");
    warn(QStringLiteral("no se pudo escribir en \"%1\": %2").arg(path_, reason));
    ::close(fd_);
    fd_ = -1;
    path_.clear();
}

void CLogger::warn(const QString& what)
{
    if (warned_)
        return;
    warned_ = true;
    const QString text = QStringLiteral("Q47Win: registro diario: %1; no se anotará nada más en él.\n").arg(what);
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}
