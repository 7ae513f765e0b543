/*
 * Feeds one download from either a punch file or the recorder. From a file, a fresh ClsReader does
 * the work and its counts, cause and fields are copied up. From the recorder, the shared control
 * gets this object's progress relay, its retry and timeout settings, a status read, a pause and
 * the download. Its own handler is saved in evDownloadAnterior_ and put back by SoltarReloj, which
 * EndDownload and the destructor both call. A cancel sets cancelado_, which FalloDelReloj uses to
 * pick the cause.
 */
#include "app/staff/lectura/clsReaderAbs.h"

#include "app/core/ArchivosLectura.h"
#include "app/core/CCfgFile.h"
#include "app/core/Helpers.h"
#include "app/staff/lectura/CausaReloj.h"
#include "app/staff/reloj/ComandosReloj.h"
#include "clocklink/VelkorTR.h"

#include <filesystem>

namespace q47::staff {

QString NumeroConSigno(int n)
{
    // 5 is written as " 5" and -3 as "-3", so numbers line up in the log.
    return n < 0 ? QString::number(n) : QStringLiteral(" ") + QString::number(n);
}

clsReaderAbs::clsReaderAbs(rexalx::VelkorTR* tr, const CCfgFile& cfg, RegistroLog log)
    : tr_(tr), cfg_(cfg), log_(std::move(log))
{
}

clsReaderAbs::~clsReaderAbs()
{
    SoltarReloj();
}

void clsReaderAbs::Log(const QString& linea) const
{
    if (log_)
        log_(linea);
}

// Puts back the control's earlier handler. Clearing oTr makes later calls to this a no-op.
void clsReaderAbs::SoltarReloj()
{
    if (oTr) {
        oTr->EvDownload = std::move(evDownloadAnterior_);
        evDownloadAnterior_ = nullptr;
        oTr = nullptr;
    }
}

std::int16_t clsReaderAbs::StartDownLoad()
{
    if (prFromFile) {
        oFr = std::make_unique<ClsReader>();
        oFr->prFileName = prFileName;
        const std::string nombre = std::filesystem::path(prFileName).filename().string();
        // Hexadecimal cards are read only with ModoTouch 1, and never from a file that
        // EsBackupDeReloj names as a recorder backup.
        oFr->prHexadecimal = cfg_.ModoTouch == 1 && !core::EsBackupDeReloj(nombre);
        // EvDownload is checked on each event, so a handler set after the start is still called.
        oFr->EvDownload = [this](int total, int actual) {
            if (EvDownload)
                EvDownload(total, actual);
        };
        const std::int16_t r = oFr->StartDownLoad();
        prRecords = oFr->prRecords;
        prCausa = oFr->prCausa;
        return r;
    }

    if (!tr_)
        return FalloDelReloj(rexalx::kTrRuntime);
    // Releasing first keeps a second start from saving this object's own relay as the earlier
    // handler, which would lose the real one.
    SoltarReloj();
    oTr = tr_;
    evDownloadAnterior_ = oTr->EvDownload;
    oTr->EvDownload = [this](int total, int actual) {
        if (EvDownload)
            EvDownload(total, actual);
    };
    oTr->setRetries(cfg_.Retries);
    oTr->setTimeOut(cfg_.TimeOut);
    oTr->setConnectTimeOut(cfg_.TimeOutModem);

    // Only a positive ErrorInfo stops the download.
    if (const int error = LeerEstado(*oTr); error > 0)
        return FalloDelReloj(error);
    Log(QStringLiteral("Fecha/Hora Reloj: ") + NumeroConSigno(oTr->InitYear()) + "-" + NumeroConSigno(oTr->InitMonth()) +
        "-" + NumeroConSigno(oTr->InitDay()) + "-" + NumeroConSigno(oTr->InitHour()) + "-" +
        NumeroConSigno(oTr->InitMinutes()));
    Log(QStringLiteral("Pkt: ") + QString::fromStdString(oTr->PacketData()));
    Esperar(0.5);
    // A cancel that came during the pause would be lost by the next command, which starts afresh.
    if (cancelado_)
        return FalloDelReloj(rexalx::kTrExchange);

    if (const int error = PedirRegistros(*oTr); error > 0)
        return FalloDelReloj(error);
    prRecords = oTr->InitRecords();
    return 0;
}

std::int16_t clsReaderAbs::FalloDelReloj(int errorInfo)
{
    // The cause depends on both the code and whether the operator cancelled. The code is narrowed
    // to 16 bits.
    prCausa = CausaDelReloj(errorInfo, cancelado_);
    return static_cast<std::int16_t>(errorInfo);
}

void clsReaderAbs::Cancelar()
{
    cancelado_ = true;
    if (tr_)
        tr_->setCancelActivity(true);
}

bool clsReaderAbs::ReceiveData()
{
    if (prFromFile) {
        if (!oFr || !oFr->ReceiveData()) {
            // A call with no file reader yet leaves an empty cause.
            prCausa = oFr ? oFr->prCausa : std::string();
            return false;
        }
        prRawRecord = oFr->PacketData();
        prCampos = oFr->Campos();
        return true;
    }
    // A recorder failure here sets no prCausa.
    if (!oTr || !oTr->ReceiveData())
        return false;
    prRawRecord = oTr->PacketData();
    return true;
}

std::int16_t clsReaderAbs::EndDownload()
{
    if (prFromFile) {
        if (!oFr)
            return 0;
        prErrorRecords = oFr->prErrorRecords;
        return oFr->EndDownload();
    }
    // The error count is read before SoltarReloj clears oTr.
    if (oTr)
        prErrorRecords = oTr->InitRecordsError();
    SoltarReloj();
    return 0;
}

} // namespace q47::staff
