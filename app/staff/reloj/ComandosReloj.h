#pragma once
// The recorder commands the program runs through the clock control, on the recorder selected in
// it: the status read and the download of a reading, setting the recorder's date and time, and
// erasing its records. Each leaves its outcome in the control's ErrorInfo (0 when it went well).

#include <QDate>
#include <QTime>

#include <string>

namespace rexalx {
class VelkorTR;
}

namespace q47::staff {

// The status read (kCmdStatus): the recorder's date and time (InitYear .. InitMinutes), its record
// count (InitRecords) and its raw status text (PacketData). The control's ErrorInfo after it.
int LeerEstado(rexalx::VelkorTR& tr);

// The download (kCmdDownload) of the records the last status read counted, which ReceiveData then
// hands one by one. The control's ErrorInfo after it.
int PedirRegistros(rexalx::VelkorTR& tr);

// The data of kCmdSetDateTime, 11 characters: "YYmmdd" + day of the week (0 Sunday .. 6 Saturday) +
// "HHmm". Seconds are not sent.
std::string DatosFechaHora(const QDate& fecha, const QTime& hora);

// Sets the recorder's date and time (kCmdSetDateTime); true when the recorder took them.
bool GrabarFechaHora(rexalx::VelkorTR& tr, const QDate& fecha, const QTime& hora);

// Erases the records stored in the recorder (kCmdEraseRecords); true when the recorder did.
bool BorrarRegistros(rexalx::VelkorTR& tr);

} // namespace q47::staff
