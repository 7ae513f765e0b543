#pragma once
// clsReaderAbs: the record source of one download, over the selected recorder (through the clock
// control) or over a punch file (through a ClsReader). The download calls StartDownLoad once,
// ReceiveData at most prRecords times (reading prRawRecord after each success), then EndDownload.
//
// Reading the recorder: the settings Retries, TimeOut and ConnectTimeOut come from the configuration;
// the status read runs, the recorder's date and time and its raw status text go to the log, half a
// second passes (window events keep being served), then the download of the records runs. While
// the source lives, the control's EvDownload events are raised again by this object.

#include "app/staff/lectura/ClsReader.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CCfgFile;
namespace rexalx {
class VelkorTR;
}

namespace q47::staff {

// A log that never makes its caller fail: lines it cannot write are dropped.
using RegistroLog = std::function<void(const QString&)>;

class clsReaderAbs {
public:
    // `tr` may be null when only files are read.
    clsReaderAbs(rexalx::VelkorTR* tr, const CCfgFile& cfg, RegistroLog log);
    ~clsReaderAbs();
    clsReaderAbs(const clsReaderAbs&) = delete;
    clsReaderAbs& operator=(const clsReaderAbs&) = delete;

    std::string prFileName;   // punch file, when prFromFile
    bool prFromFile = false;
    int prRecords = 0;
    int prErrorRecords = 0;
    std::string prRawRecord;  // record text of the last successful ReceiveData
    std::string prPath;       // folder of the import backup file, ending in "/"
    // Fields of the punch text line of the last record read from a file.
    CamposLinea prCampos;
    // Why StartDownLoad or ReceiveData failed, in Spanish (the file reader's cause, or the clock
    // control's: CausaDelReloj); empty when the source gave none.
    std::string prCausa;

    // 0, or the source's failure code (the control's ErrorInfo; 1 for a file).
    std::int16_t StartDownLoad();
    bool ReceiveData();
    std::int16_t EndDownload();

    std::function<void(int total, int actual)> EvDownload;

    // The operator's cancel: the running recorder command fails, and a download between its two
    // commands does not start the second one.
    void Cancelar();

private:
    void Log(const QString& linea) const;
    void SoltarReloj();
    std::int16_t FalloDelReloj(int errorInfo);

    rexalx::VelkorTR* tr_;
    const CCfgFile& cfg_;
    RegistroLog log_;
    rexalx::VelkorTR* oTr = nullptr;
    std::function<void(int, int)> evDownloadAnterior_;
    std::unique_ptr<ClsReader> oFr;
    bool cancelado_ = false;
};

// A number as the log writes it: one blank (the place of the sign) before a number that is not negative.
QString NumeroConSigno(int n);

} // namespace q47::staff
