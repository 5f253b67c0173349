// File transfer with a HID-2.0 device or a device behind it: one request packet
// (packet type 3) per operation, sent either as a transaction that waits for the
// device's file-transfer reply or as a bare send.
#include "packet/QVDeviceSettings.h"

#include <algorithm>
#include <cerrno>

#include "packet/QVConvert.h"
#include "Utility/Log.h"

namespace {

enum FileOperation : uint16_t {
    FILE_OPEN_READ = 0,
    FILE_OPEN_WRITE = 1,
    FILE_CLOSE = 2,
    FILE_READ_NEXT_BLOCK = 5,
    FILE_WRITE_NEXT_BLOCK = 6,
    FILE_CHECKSUM = 7,
    FILE_RESET_FILE_SYSTEM = 8,
    FILE_WRITE_NEXT_BLOCK_NO_ACK = 9,
    FILE_CLOSE_WITH_CRC = 10
};

const uint16_t kFileReplySuccessBit = 0x8000;

QVPacket fileRequest(const QVConnectedDevicePtr& connDevice, uint16_t operation)
{
    QVPacket request(connDevice ? connDevice->address : boost::shared_ptr<QVAddress>());
    request.setPacketType(QV_PACKET_FILE_TRANSFER);
    request.setMessageType(1);
    request.addPayloadElement(makeQVValueElement(operation));
    return request;
}

// Both write forms carry the same elements; a block the 12-bit packet length cannot
// hold is refused before any element is built.
DMResult buildWriteRequest(QVPacket& request, uint32_t first, uint32_t second, const uint8_t* data,
                           uint32_t length)
{
    if ((data == nullptr && length != 0) || length > QVDeviceSettings::MAX_FILE_BLOCK) {
        LOG_ERROR("File block refused: %s", data == nullptr ? "no data" : "longer than a packet carries");
        return DM_RESULT_ILLEGAL_ARGUMENT;
    }
    request.addPayloadElement(makeQVValueElement(first));
    request.addPayloadElement(makeQVValueElement(second));
    request.addPayloadElement(makeQVValueElement(length));
    for (uint32_t i = 0; i < length; ++i)
        request.addPayloadElement(makeQVValueElement(data[i]));
    return DM_RESULT_SUCCESS;
}

// Releases the attach guard when the transaction ends, after m_conditionLock has gone:
// a detach stops the reader thread, which may be waiting for that lock.
struct FileGuardRelease {
    explicit FileGuardRelease(DeviceAttachGuard& guard) : guard(guard) {}
    ~FileGuardRelease() { guard.release(); }
    DeviceAttachGuard& guard;
};

}  // namespace

// ---- transports -----------------------------------------------------------------------

DMResult QVDeviceSettings::FileTransferResponseX(QVPacket& request, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    // Both waits count from the moment the attach guard has the device, less what the
    // call waited for a set-up to give the session up; neither the time other
    // transactions held the session nor the guard's re-attach is this one's.
    const QVSessionTimeouts waits = timeouts();
    std::chrono::steady_clock::duration setUpShare{};
    std::unique_lock<QVSessionLock> session;
    if (!takeSessionFor(session, waits.fileTransfer, setUpShare))
        return DM_RESULT_FAIL;
    if (m_device == nullptr || m_linkGone.load())
        return DM_RESULT_FAIL;
    std::deque<uint8_t> bytes;
    if (request.encode(bytes) != DM_RESULT_SUCCESS) {
        LOG_ERROR("Packet cannot be encoded; nothing sent");
        return DM_RESULT_ILLEGAL_ARGUMENT;
    }
    uint16_t operation = 0;
    request.readUint16(0, operation);
    const boost::shared_ptr<QVAddress> address = connDevice ? connDevice->address : boost::shared_ptr<QVAddress>();

    DeviceAttachGuard guard(m_device);
    guard.acquire();
    FileGuardRelease releaseGuard(guard);
    const auto waitStart = std::chrono::steady_clock::now() - setUpShare;
    const int64_t start =
        std::chrono::duration_cast<std::chrono::milliseconds>(waitStart.time_since_epoch()).count();
    std::unique_lock<std::mutex> condition(m_conditionLock);
    // A reply to an earlier request that came late must not be taken as this one's.
    const AwaitedReply awaited{address, QV_SETTING_RESULT_SUCCESS_MSG, QV_SETTING_RESULT_EXCEPTION_MSG, true, operation,
                               true};
    awaitReply(awaited);
    const AwaitedReplyScope awaiting(*this);
    const DMResult sent = setData(QV_DATA_SEND, bytes);
    if (sent != DM_RESULT_SUCCESS)
        return sent;

    const Wake wake = waitForWake(condition, waitStart + waits.fileTransfer);
    if (wake == Wake::LinkGone)
        return DM_RESULT_FAIL;
    const bool timedOut = wake == Wake::TimedOut;
    LOG_MSG("Request back from timed wait. %d", timedOut ? ETIMEDOUT : 0);
    if (guard.attachedHere) {
        condition.unlock();
        guard.release();
        condition.lock();
    }
    for (;;) {
        QVPacket reply;
        bool found = false;
        {
            std::lock_guard<std::mutex> store(m_packetLock);
            std::vector<QVPacket>* packets = packetsFor(address);
            if (packets == nullptr) {
                LOG_ERROR("FileTransferResponseX: Response vector not found in receivedPacketForAddress");
            } else {
                auto it = std::find_if(packets->begin(), packets->end(),
                                       [&](const QVPacket& p) { return awaited.matches(p); });
                if (it != packets->end()) {
                    reply = *it;
                    packets->erase(it);
                    found = true;
                } else if (address) {
                    LOG_ERROR("ResponseX: Response not received in receivedPacketForAddress So far...waiting");
                }
            }
        }
        if (found) {
            if (reply.getPacketType() == QV_PACKET_FILE_TRANSFER) {
                LOG_MSG("Received some kind of file transfer packet.");
                uint16_t code = 0;
                reply.readUint16(0, code);
                request = reply;
                return (code & kFileReplySuccessBit) != 0 ? DM_RESULT_SUCCESS : DM_RESULT_FAIL;
            }
            if (reply.getMessageType() == QV_SETTING_RESULT_SUCCESS_MSG) {
                request = reply;
                return DM_RESULT_SUCCESS;
            }
            return DM_RESULT_FAIL;
        }
        const int64_t total = waits.fileTransferTotal.count();
        if (nowMillis() - start >= total)
            return DM_RESULT_FAIL;
        const Wake again = waitForWake(condition, deadlineIn(total));
        if (again == Wake::LinkGone)
            return DM_RESULT_FAIL;
        LOG_MSG("Response back from timed wait. %d", again == Wake::TimedOut ? ETIMEDOUT : 0);
    }
}

DMResult QVDeviceSettings::FileTransferNoResponseX(QVPacket& request, QVConnectedDevicePtr)
{
    TRACE_METHOD();
    // The bytes go out under the node's write lock (writeToHIDInternal), so they never
    // interleave with a transaction's fragments.
    return sendPacket(request);
}

DMResult QVDeviceSettings::FileTransferResponse(QVPacket& request)
{
    return FileTransferResponseX(request, QVConnectedDevicePtr());
}

DMResult QVDeviceSettings::FileTransferNoResponse(QVPacket& request)
{
    return FileTransferNoResponseX(request, QVConnectedDevicePtr());
}

// ---- operations -----------------------------------------------------------------------

namespace {

DMResult openFile(QVDeviceSettings* session, uint16_t operation, const char* path, uint32_t first,
                  uint32_t second, uint32_t* out, QVConnectedDevicePtr connDevice)
{
    if (path == nullptr) {
        LOG_ERROR("File open refused: no path");
        return DM_RESULT_ILLEGAL_ARGUMENT;
    }
    const DMResult reset = wrap_cdReset_nothrow(session, &connDevice);
    if (reset != DM_RESULT_SUCCESS)
        return reset;
    QVPacket request = fileRequest(connDevice, operation);
    request.addPayloadElement(makeQVValueElement(std::string(path)));
    request.addPayloadElement(makeQVValueElement(first));
    request.addPayloadElement(makeQVValueElement(second));
    const DMResult result = session->FileTransferResponseX(request, connDevice);
    if (result == DM_RESULT_SUCCESS && out != nullptr)
        *out = QVConvert::getUint32Value(request.getPayloadElement(1));
    return result;
}

// An operation whose request is the code and at most two values, and whose reply
// only decides the result.
DMResult simpleFileOperation(QVDeviceSettings* session, uint16_t operation, std::initializer_list<uint32_t> values,
                             QVConnectedDevicePtr connDevice)
{
    const DMResult reset = wrap_cdReset_nothrow(session, &connDevice);
    if (reset != DM_RESULT_SUCCESS)
        return reset;
    QVPacket request = fileRequest(connDevice, operation);
    for (uint32_t value : values)
        request.addPayloadElement(makeQVValueElement(value));
    return session->FileTransferResponseX(request, connDevice);
}

}  // namespace

DMResult QVDeviceSettings::OpenFileForReadX(const char* path, uint32_t first, uint32_t second, uint32_t* out,
                                            QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    return openFile(this, FILE_OPEN_READ, path, first, second, out, connDevice);
}

DMResult QVDeviceSettings::OpenFileForWriteX(const char* path, uint32_t first, uint32_t second, uint32_t* out,
                                             QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    return openFile(this, FILE_OPEN_WRITE, path, first, second, out, connDevice);
}

DMResult QVDeviceSettings::CloseFileX(uint32_t value, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    return simpleFileOperation(this, FILE_CLOSE, {value}, connDevice);
}

DMResult QVDeviceSettings::ReadNextBlockX(uint32_t value, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    return simpleFileOperation(this, FILE_READ_NEXT_BLOCK, {value}, connDevice);
}

DMResult QVDeviceSettings::ResetFileSystemX(QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    return simpleFileOperation(this, FILE_RESET_FILE_SYSTEM, {}, connDevice);
}

DMResult QVDeviceSettings::CloseFileWithCRCX(uint32_t first, uint32_t second, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    return simpleFileOperation(this, FILE_CLOSE_WITH_CRC, {first, second}, connDevice);
}

DMResult QVDeviceSettings::ChecksumFileX(uint32_t value, uint32_t* checksum, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    const DMResult reset = wrap_cdReset_nothrow(this, &connDevice);
    if (reset != DM_RESULT_SUCCESS)
        return reset;
    QVPacket request = fileRequest(connDevice, FILE_CHECKSUM);
    request.addPayloadElement(makeQVValueElement(value));
    const DMResult result = FileTransferResponseX(request, connDevice);
    if (result == DM_RESULT_SUCCESS && checksum != nullptr)
        *checksum = QVConvert::getUint32Value(request.getPayloadElement(2));
    return result;
}

DMResult QVDeviceSettings::WriteNextBlockX(uint32_t first, uint32_t second, const uint8_t* data, uint32_t length,
                                           QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    const DMResult reset = wrap_cdReset_nothrow(this, &connDevice);
    if (reset != DM_RESULT_SUCCESS)
        return reset;
    QVPacket request = fileRequest(connDevice, FILE_WRITE_NEXT_BLOCK);
    const DMResult built = buildWriteRequest(request, first, second, data, length);
    return built != DM_RESULT_SUCCESS ? built : FileTransferResponseX(request, connDevice);
}

DMResult QVDeviceSettings::WriteNextBlockNoAckX(uint32_t first, uint32_t second, const uint8_t* data,
                                                uint32_t length, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    const DMResult reset = wrap_cdReset_nothrow(this, &connDevice);
    if (reset != DM_RESULT_SUCCESS)
        return reset;
    QVPacket request = fileRequest(connDevice, FILE_WRITE_NEXT_BLOCK_NO_ACK);
    const DMResult built = buildWriteRequest(request, first, second, data, length);
    return built != DM_RESULT_SUCCESS ? built : FileTransferNoResponseX(request, connDevice);
}

// ---- the forms without a connected device ---------------------------------------------

DMResult QVDeviceSettings::OpenFileForRead(const char* path, uint32_t first, uint32_t second, uint32_t* out)
{
    return OpenFileForReadX(path, first, second, out, QVConnectedDevicePtr());
}

DMResult QVDeviceSettings::OpenFileForWrite(const char* path, uint32_t first, uint32_t second, uint32_t* out)
{
    return OpenFileForWriteX(path, first, second, out, QVConnectedDevicePtr());
}

DMResult QVDeviceSettings::CloseFile(uint32_t value)
{
    return CloseFileX(value, QVConnectedDevicePtr());
}

DMResult QVDeviceSettings::CloseFileWithCRC(uint32_t first, uint32_t second)
{
    return CloseFileWithCRCX(first, second, QVConnectedDevicePtr());
}

DMResult QVDeviceSettings::ReadNextBlock(uint32_t value)
{
    return ReadNextBlockX(value, QVConnectedDevicePtr());
}

DMResult QVDeviceSettings::WriteNextBlock(uint32_t first, uint32_t second, const uint8_t* data, uint32_t length)
{
    return WriteNextBlockX(first, second, data, length, QVConnectedDevicePtr());
}

DMResult QVDeviceSettings::ChecksumFile(uint32_t value, uint32_t* checksum)
{
    return ChecksumFileX(value, checksum, QVConnectedDevicePtr());
}

DMResult QVDeviceSettings::ResetFileSystem()
{
    return ResetFileSystemX(QVConnectedDevicePtr());
}

DMResult QVDeviceSettings::WriteNextBlockNoAck(uint32_t first, uint32_t second, const uint8_t* data,
                                               uint32_t length)
{
    return WriteNextBlockNoAckX(first, second, data, length, QVConnectedDevicePtr());
}

// ---- the file operations the session does not offer -------------------------------------

// Their slots keep the interface's order; each answers DM_RESULT_NOT_SUPPORTED and sends
// nothing to the device.
DMResult QVDeviceSettings::unsupportedFileOperationA(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::unsupportedFileOperationB(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::unsupportedFileOperationC(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
