#pragma once
// Named numbers of the recorder protocol: the command codes a host passes to Execute, the recorder
// models (TRType) and the frame types. The values are the protocol's.
namespace rexalx {

// Command codes of the command table. Codes without a name (7, 8, 9, 13 to 19, 23 to 25) are
// offered to hosts as they are: what they do on the recorder is not part of this system.
enum CommandCode : int {
    kCmdStatus = 1,        // status read: the recorder's clock and record count
    kCmdSetDateTime = 3,
    kCmdMode = 4,
    kCmdNumber = 5,
    kCmdText = 6,
    kCmdDownload = 10,     // the records the last status read counted
    kCmdEraseRecords = 11,
    kCmdTable = 12,        // the recorder's table of 32 entries
};

// Recorder models, in the order of the model list.
enum RecorderModel : int {
    kModelArdel = 0,
    kModelVeltra = 1,
    kModelSondex = 2,
    kModelArdelTouch = 3,
    kModelMarkonII = 4,
    kModelMarkonI = 5,
    kModelOmnivo = 6,
    kModelMarkonCosecha = 7,
};

// Frame types: the letter the frame builder puts before the body.
enum FrameType : int {
    kFrameE = 1,      // "E"
    kFrameR = 2,      // "R" (so is any type other than 1 and 3)
    kFramePlain = 3,  // no letter
};

} // namespace rexalx
