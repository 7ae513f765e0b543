#pragma once
// ClsReader: the punch-file reader. It offers the download the same four steps as the clock control
// (StartDownLoad, ReceiveData, PacketData, EndDownload) and turns each punch text line of the file into
// a record text (the lines and record texts are those of LineaFichada.h).

#include "app/staff/lectura/LineaFichada.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace q47::staff {

// Most punch lines a file may hold.
inline constexpr int kMaxLineasArchivo = 32767;

class ClsReader {
public:
    std::string prFileName;
    int prRecords = 0;        // non-blank lines of the file
    int prErrorRecords = 0;   // invalid lines met so far
    // Cards of the file are hexadecimal (touch keys).
    bool prHexadecimal = false;
    // Why StartDownLoad or ReceiveData failed, in Spanish ("La línea 12 tiene menos de cinco campos").
    std::string prCausa;

    // 0 when the file was read and its lines counted; 1 when it is missing, is no file (a folder, a
    // FIFO, a device, a socket), cannot be read or holds more than kMaxLineasArchivo lines. prFileName
    // is the path's bytes as the file system has them; it becomes the file read (ArchivoALeer).
    std::int16_t StartDownLoad();
    // Reads the next punch line and builds its record text. False at the end of the file and for a line
    // of fewer than five fields (nothing is counted or raised then).
    bool ReceiveData();
    const std::string& PacketData() const { return registro_; }
    // The fields of the last line as they were cut from it.
    const CamposLinea& Campos() const { return campos_; }
    std::int16_t EndDownload();

    // Raised once per line turned into a record text: (prRecords, lines read).
    std::function<void(int total, int actual)> EvDownload;

private:
    std::vector<std::string> lineas_;   // the non-blank lines, UTF-8
    std::vector<int> numeros_;          // their numbers in the file, from 1
    std::size_t siguiente_ = 0;
    int leidas_ = 0;
    std::string registro_;
    CamposLinea campos_;
};

} // namespace q47::staff
