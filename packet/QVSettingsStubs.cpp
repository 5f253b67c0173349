// Settings operations of the packet session that are not built yet: each answers
// DM_RESULT_NOT_SUPPORTED (or false, 0, an empty text) and sends nothing. Operations
// move out of this file into their own units as they are built; nothing else lives here.
#include "packet/QVDeviceSettings.h"

// clang-format off
DMResult QVDeviceSettings::FileTransferResponse(QVPacket&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::FileTransferNoResponse(QVPacket&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::OpenFileForRead(const char*, uint32_t, uint32_t, uint32_t*) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::OpenFileForWrite(const char*, uint32_t, uint32_t, uint32_t*) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::CloseFile(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::CloseFileWithCRC(uint32_t, uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::unsupportedFileOperationA(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::unsupportedFileOperationB(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::ReadNextBlock(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::WriteNextBlock(uint32_t, uint32_t, const uint8_t*, uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::ChecksumFile(uint32_t, uint32_t*) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::ResetFileSystem() { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::WriteNextBlockNoAck(uint32_t, uint32_t, const uint8_t*, uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::unsupportedFileOperationC(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
// clang-format on
