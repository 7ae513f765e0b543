// The dispatch interface _VelkorTR: every member by its identifier, in the interface's order.
// Set-only properties have no getter and read-only ones no setter, as the interface declares them.
#include "clocklink/VelkorTR.h"

#include <cstdint>

namespace rexalx {

using q47::component::Variant;

// Each member is registered by identifier, name, getter and setter. An empty {} in the getter slot
// makes a property set-only, and one in the setter slot makes it read-only. OnlineMode is the only
// one with both, and ModemName is the only method.
void VelkorTR::DeclareMembers()
{
    // 16-bit values as the interface declares them; a count beyond 16 bits (a recorder holding
    // more than 32,767 records) crosses whole as a 32-bit value rather than wrapping.
    auto i16 = [](int v) {
        // For example, 40,000 records falls outside -32,768..32,767 and crosses as a 32-bit 40000,
        // while 12 stays a 16-bit value.
        if (v >= INT16_MIN && v <= INT16_MAX)
            return Variant(static_cast<std::int16_t>(v));
        return Variant(static_cast<std::int32_t>(v));
    };
    // Counts and date parts go through i16, which [=, this] captures by copy. A caller sees the
    // 16-bit type unless the value leaves that range.
    addProperty(disp::InitRecords, "InitRecords", [=, this] { return i16(InitRecords()); }, {});
    addProperty(disp::InitRecordsError, "InitRecordsError", [=, this] { return i16(InitRecordsError()); }, {});
    addProperty(disp::InitDay, "InitDay", [=, this] { return i16(InitDay()); }, {});
    addProperty(disp::InitMonth, "InitMonth", [=, this] { return i16(InitMonth()); }, {});
    addProperty(disp::InitYear, "InitYear", [=, this] { return i16(InitYear()); }, {});
    addProperty(disp::InitHour, "InitHour", [=, this] { return i16(InitHour()); }, {});
    addProperty(disp::InitMinutes, "InitMinutes", [=, this] { return i16(InitMinutes()); }, {});
    // Each setter converts the incoming Variant with toText, toInt16, toInt32 or toBool to the
    // type the member's setter takes.
    addProperty(disp::ExecuteData, "ExecuteData", {}, [this](const Variant& v) { setExecuteData(v.toText()); });
    addProperty(disp::ExecuteLen, "ExecuteLen", {}, [this](const Variant& v) { setExecuteLen(v.toInt16()); });
    // PacketData, Connected, LastOnlineEvent and ReceiveData skip i16 and are wrapped as their
    // getters return them.
    addProperty(disp::PacketData, "PacketData", [this] { return Variant(PacketData()); }, {});
    addProperty(disp::PacketLen, "PacketLen", [=, this] { return i16(PacketLen()); }, {});
    addProperty(disp::Phone, "Phone", {}, [this](const Variant& v) { setPhone(v.toText()); });
    addProperty(disp::SerialPort, "SerialPort", {}, [this](const Variant& v) { setSerialPort(v.toInt16()); });
    addProperty(disp::SerialSpeed, "SerialSpeed", {}, [this](const Variant& v) { setSerialSpeed(v.toText()); });
    addProperty(disp::TCPHostAddress, "TCPHostAddress", {}, [this](const Variant& v) { setTCPHostAddress(v.toText()); });
    // TCPRemotePort and TimeOut are read as 32-bit where the other numeric setters take 16 bits. A
    // port from 32,768 to 65,535 therefore fits the type it is converted to.
    addProperty(disp::TCPRemotePort, "TCPRemotePort", {}, [this](const Variant& v) { setTCPRemotePort(v.toInt32()); });
    addProperty(disp::TRNumber, "TRNumber", {}, [this](const Variant& v) { setTRNumber(v.toText()); });
    addProperty(disp::TRType, "TRType", {}, [this](const Variant& v) { setTRType(v.toInt16()); });
    addProperty(disp::Retries, "Retries", {}, [this](const Variant& v) { setRetries(v.toInt16()); });
    addProperty(disp::TimeOut, "TimeOut", {}, [this](const Variant& v) { setTimeOut(v.toInt32()); });
    addProperty(disp::CnxType, "CnxType", {}, [this](const Variant& v) { setCnxType(v.toInt16()); });
    addProperty(disp::Connected, "Connected", [this] { return Variant(Connected()); }, {});
    addProperty(disp::ModemDriver, "ModemDriver", {}, [this](const Variant& v) { setModemDriver(v.toText()); });
    addProperty(disp::ModemCfgFile, "ModemCfgFile", {}, [this](const Variant& v) { setModemCfgFile(v.toText()); });
    addProperty(disp::ConnectTimeOut, "ConnectTimeOut", {}, [this](const Variant& v) { setConnectTimeOut(v.toInt16()); });
    addProperty(disp::ModemCount, "ModemCount", [=, this] { return i16(ModemCount()); }, {});
    // ModemName is registered with one argument. It reads a[0] as a 16-bit modem index and returns
    // the name as a Variant.
    addMethod(disp::ModemName, "ModemName", 1, [this](std::vector<Variant>& a) { return Variant(ModemName(a[0].toInt16())); });
    addProperty(disp::LastOnlineEvent, "LastOnlineEvent", [this] { return Variant(LastOnlineEvent()); }, {});
    addProperty(disp::CancelActivity, "CancelActivity", {}, [this](const Variant& v) { setCancelActivity(v.toBool()); });
    addProperty(disp::Execute, "Execute", {}, [this](const Variant& v) { setExecute(v.toInt16()); });
    addProperty(disp::ErrorInfo, "ErrorInfo", [=, this] { return i16(ErrorInfo()); }, {});
    addProperty(disp::Connect, "Connect", {}, [this](const Variant& v) { setConnect(v.toBool()); });
    addProperty(disp::ReceiveData, "ReceiveData", [this] { return Variant(ReceiveData()); }, {});
    // OnlineMode reads back the boolean that its setter writes through setOnlineMode.
    addProperty(disp::OnlineMode, "OnlineMode", [this] { return Variant(OnlineMode()); },
                [this](const Variant& v) { setOnlineMode(v.toBool()); });
}

} // namespace rexalx
