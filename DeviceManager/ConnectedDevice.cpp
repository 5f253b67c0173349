// ConnectedDevice: a device behind a base, served by the HID-2.0 family through the
// base's node. Its identity getters are packet transactions: they block the caller
// until the device answers or the session's time-out passes, so none of them may run
// on the base's reader thread (nor does any identity read the library makes itself).
#include "DeviceManager/ConnectedDevice.h"

#include <climits>
#include <new>
#include <string>

#include "DeviceManager/copyWideString.h"
#include "Utility/DMUtility.h"
#include "Utility/Log.h"
#include "hid2/BaseDeviceEvents2.h"
#include "hid2/BaseDeviceListener2.h"
#include "hid2/BaseHostCommand2.h"

namespace KRVDeviceManager {

namespace {

constexpr int kPathCapacity = 1024;
constexpr int kVersionCapacity = 1024;
constexpr int kTextCapacity = 1024;
constexpr int32_t kSerialCapacity = 1024;
constexpr size_t kSerialBytes = 16;
// The number getters' answer for a device outside the HID-2.0 family.
constexpr uint16_t kNoFamilyNumber = 1;
// Reads of the identity in a row while one fails (no answer in time, an exception
// reply, a busy radio link); each costs at most two time-outs.
constexpr int kIdentityTries = 3;

// The leading decimal digits of a text; 0 without any, and never past INT_MAX.
int leadingNumber(const wchar_t* text)
{
    long long value = 0;
    for (; *text >= L'0' && *text <= L'9'; ++text) {
        value = value * 10 + (*text - L'0');
        if (value > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(value);
}

}  // namespace

ConnectedDevice::ConnectedDevice(IDevice* parent, const boost::shared_ptr<QVAddress>& address,
                                 const boost::shared_ptr<QVAddress>& sourceAddress)
    : CountedDevice(2), m_parent(parent), m_address(address), m_sourceAddress(sourceAddress)
{
    TRACE_METHOD();
    // Each family object reads the ones made before it from this device. A missing one
    // leaves the device without it: its getters then fail instead of touching null.
    if (auto* command = new (std::nothrow) BaseHostCommand2(parent, address)) {
        m_hostCommand.reset(command, IDisposableDeleter());
        if (auto* events = new (std::nothrow) BaseDeviceEvents2(this))
            m_events.reset(events, IDisposableDeleter());
        if (m_events) {
            if (auto* listener = new (std::nothrow) BaseDeviceListener2(this))
                m_listener.reset(listener, IDisposableDeleter());
        }
    }
    if (!m_listener)
        LOG_ERROR("Connected device built without its family objects");
    if (m_parent)
        m_parent->AddRef();
}

ConnectedDevice::~ConnectedDevice()
{
    TRACE_METHOD();
    // The family objects write through the base's node and read from the base: they go
    // first, the base's reference last.
    m_listener.reset();
    m_events.reset();
    m_hostCommand.reset();
    if (m_parent)
        m_parent->Release();
}

// ---- identity over the packet link -------------------------------------------------------

BaseHostCommand2* ConnectedDevice::family()
{
    IHostCommand* command = nullptr;
    if (getHostCommand(&command) != DM_RESULT_SUCCESS)
        return nullptr;
    return dynamic_cast<BaseHostCommand2*>(command);
}

DMResult ConnectedDevice::textCallCommand(const wchar_t* buffer, int capacity, BaseHostCommand2*& command)
{
    // A call the copy rule refuses costs no round trip over the link.
    if (capacity < 0)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    if (buffer == nullptr)
        return DM_RESULT_FAIL;
    command = family();
    return command != nullptr ? DM_RESULT_SUCCESS : DM_RESULT_FAIL;
}

DMResult ConnectedDevice::readText(DMResult (*read)(BaseHostCommand2&, wchar_t*, uint32_t), wchar_t* buffer,
                                   int capacity)
{
    BaseHostCommand2* command = nullptr;
    if (const DMResult refused = textCallCommand(buffer, capacity, command); refused != DM_RESULT_SUCCESS)
        return refused;
    wchar_t text[kTextCapacity] = {};
    const DMResult result = read(*command, text, kTextCapacity);
    if (result != DM_RESULT_SUCCESS)
        return result;
    text[kTextCapacity - 1] = L'\0';
    return copyWideString(text, buffer, capacity);
}

IDevice* ConnectedDevice::getParentDevice()
{
    return m_parent;
}

uint16_t ConnectedDevice::getProductID()
{
    TRACE_METHOD();
    BaseHostCommand2* command = family();
    if (command == nullptr)
        return kNoFamilyNumber;
    // A device's product ID never changes: once read, it answers at once. While the
    // set-up runs it holds the session, and asking would wait it out: the record (0 when
    // nothing was read yet) answers then. After the set-up, a product ID that could not
    // be read is asked for, and kept once the device gives it.
    {
        std::lock_guard<std::mutex> lock(m_identityMutex);
        if (!m_identity.setUpOver || m_identity.productId != 0)
            return m_identity.productId;
    }
    uint16_t productId = 0;
    if (command->getQVSettings().getUSBPID(productId) != DM_RESULT_SUCCESS)
        return 0;
    storeIdentity(productId, std::wstring());
    return productId;
}

uint16_t ConnectedDevice::getVendorID()
{
    return VENDOR_ID;
}

int ConnectedDevice::getReleaseNumber()
{
    BaseHostCommand2* command = family();
    if (command == nullptr)
        return kNoFamilyNumber;
    wchar_t version[kVersionCapacity] = {};
    if (command->getVersion(VERSION_TYPE_REMOTE, version, kVersionCapacity) != DM_RESULT_SUCCESS)
        return -1;
    version[kVersionCapacity - 1] = L'\0';
    return leadingNumber(version);
}

DMResult ConnectedDevice::getDevicePath(wchar_t* buffer, int capacity)
{
    TRACE_METHOD();
    return getUniquePath(buffer, capacity);
}

DMResult ConnectedDevice::getUniquePath(wchar_t* buffer, int capacity)
{
    if (m_parent == nullptr || !m_address)
        return DM_RESULT_FAIL;
    wchar_t parentPath[kPathCapacity] = {};
    if (m_parent->getUniquePath(parentPath, kPathCapacity) != DM_RESULT_SUCCESS)
        return DM_RESULT_FAIL;
    parentPath[kPathCapacity - 1] = L'\0';
    std::wstring path(parentPath);
    for (uint8_t byte : m_address->getAddressBytes())
        path += std::to_wstring(byte);
    return copyWideString(path, buffer, capacity);
}

DMResult ConnectedDevice::getDeviceTypeName(wchar_t* buffer, int capacity)
{
    return readText([](BaseHostCommand2& c, wchar_t* text, uint32_t size) {
        return c.getQVSettings().getHeadsetProductName(text, size);
    }, buffer, capacity);
}

DMResult ConnectedDevice::getProductName(wchar_t* buffer, int capacity)
{
    TRACE_METHOD();
    return readText([](BaseHostCommand2& c, wchar_t* text, uint32_t size) {
        return c.getQVSettings().getBinominalProductName(text, size, QVConnectedDevicePtr());
    }, buffer, capacity);
}

DMResult ConnectedDevice::getManufacturerName(wchar_t* buffer, int capacity)
{
    return readText([](BaseHostCommand2& c, wchar_t* text, uint32_t size) {
        return c.getQVSettings().getManufacturer(text, size);
    }, buffer, capacity);
}

DMResult ConnectedDevice::readSerialText(BaseHostCommand2& command, std::wstring& text)
{
    uint8_t serial[kSerialCapacity] = {};
    const DMResult result = command.getSerialNumber(DEVICE_TYPE_HEADSET, serial, kSerialCapacity);
    if (result != DM_RESULT_SUCCESS)
        return result;
    wchar_t digits[kSerialBytes * 2 + 1] = {};
    if (DMUtility::bcdtoa(serial, kSerialBytes * 2, digits, kSerialBytes * 2) != 0)
        return DM_RESULT_FAIL;
    digits[kSerialBytes * 2] = L'\0';
    text = digits;
    return DM_RESULT_SUCCESS;
}

DMResult ConnectedDevice::getSerialNumberText(wchar_t* buffer, int capacity)
{
    BaseHostCommand2* command = nullptr;
    if (const DMResult refused = textCallCommand(buffer, capacity, command); refused != DM_RESULT_SUCCESS)
        return refused;
    // While the manager's set-up runs it holds the session, and asking now would wait it
    // out: what the set-up read so far answers at once.
    const Identity known = identity();
    if (!known.setUpOver)
        return known.serial.empty() ? DM_RESULT_FAIL : copyWideString(known.serial, buffer, capacity);
    std::wstring digits;
    const DMResult result = readSerialText(*command, digits);
    if (result != DM_RESULT_SUCCESS)
        return result;
    storeIdentity(0, digits);
    // A buffer without room for all 32 digits is refused whole rather than cut.
    return copyWideString(digits, buffer, capacity);
}

// ---- the identity ------------------------------------------------------------------------

void ConnectedDevice::readIdentity()
{
    BaseHostCommand2* command = family();
    if (command == nullptr)
        return;
    const bool asked = readMissingIdentity(*command);
    {
        std::lock_guard<std::mutex> lock(m_identityMutex);
        m_identityReadOver = true;
    }
    // Metadata that arrived after the look above but before the mark was left to this
    // thread by the event worker, which saw no mark.
    if (!asked)
        readMissingIdentity(*command);
}

bool ConnectedDevice::readMissingIdentity(BaseHostCommand2& command)
{
    std::lock_guard<std::mutex> reading(m_identityReadLock);
    QVDeviceSettings& session = command.getQVSettings();
    for (int attempt = 0; attempt < kIdentityTries; ++attempt) {
        // Without metadata every request would be refused; with its link gone, failed.
        if (!session.isMetadataReceived() || session.isLinkGone())
            return attempt > 0;
        // What is known already is not asked for again.
        const Identity known = identity();
        bool failed = false;
        uint16_t productId = known.productId;
        if (productId == 0) {
            const DMResult read = session.getUSBPID(productId);
            if (read != DM_RESULT_SUCCESS)
                productId = 0;
            failed = read == DM_RESULT_FAIL;
        }
        std::wstring serial = known.serial;
        if (serial.empty()) {
            const DMResult read = readSerialText(command, serial);
            if (read != DM_RESULT_SUCCESS)
                serial.clear();
            failed = failed || read == DM_RESULT_FAIL;
        }
        storeIdentity(productId, serial);
        // A part the device does not offer (not in its metadata) is not asked again.
        if (!failed)
            break;
    }
    return true;
}

void ConnectedDevice::metadataArrived()
{
    {
        std::lock_guard<std::mutex> lock(m_identityMutex);
        if (!m_identityReadOver || (m_identity.productId != 0 && !m_identity.serial.empty()))
            return;
    }
    if (BaseHostCommand2* command = family())
        readMissingIdentity(*command);
}

void ConnectedDevice::storeIdentity(uint16_t productId, const std::wstring& serial)
{
    // What was read once stands: a part is only ever filled in.
    std::lock_guard<std::mutex> lock(m_identityMutex);
    if (m_identity.productId == 0)
        m_identity.productId = productId;
    if (m_identity.serial.empty())
        m_identity.serial = serial;
}

ConnectedDevice::Identity ConnectedDevice::identity() const
{
    std::lock_guard<std::mutex> lock(m_identityMutex);
    return m_identity;
}

void ConnectedDevice::endSetUp()
{
    std::lock_guard<std::mutex> lock(m_identityMutex);
    m_identity.setUpOver = true;
}

// ---- attaching: the base's reader serves this device -------------------------------------

bool ConnectedDevice::isAttached()
{
    return false;
}

int ConnectedDevice::attach()
{
    TRACE_METHOD();
    if (auto* init = dynamic_cast<IHostCommandInit*>(m_hostCommand.get()))
        init->InitDevice();
    // Read here, on the set-up's own thread, so that no listing ever has to.
    readIdentity();
    return 1;
}

int ConnectedDevice::detach()
{
    return 0;
}

bool ConnectedDevice::supportsUsage(uint16_t)
{
    return false;
}

DMResult ConnectedDevice::getDeviceAttributes(IDeviceAttributes**)
{
    return DM_RESULT_FAIL;
}

// ---- family objects ---------------------------------------------------------------------

DMResult ConnectedDevice::getHostCommand(IHostCommand** hostCommand)
{
    TRACE_METHOD();
    if (hostCommand == nullptr)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    *hostCommand = m_hostCommand.get();
    return m_hostCommand ? DM_RESULT_SUCCESS : DM_RESULT_FAIL;
}

DMResult ConnectedDevice::getDeviceEvents(IDeviceEvents** events)
{
    if (events == nullptr)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    *events = m_events.get();
    return m_events ? DM_RESULT_SUCCESS : DM_RESULT_FAIL;
}

DMResult ConnectedDevice::getDeviceListener(IDeviceListener** listener)
{
    TRACE_METHOD();
    if (listener == nullptr)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    *listener = m_listener.get();
    return m_listener ? DM_RESULT_SUCCESS : DM_RESULT_FAIL;
}

DMResult ConnectedDevice::deviceReserved21(int32_t, void*)
{
    return DM_RESULT_FAIL;
}

DMResult ConnectedDevice::deviceReserved22(int32_t, void*, uint16_t)
{
    return DM_RESULT_FAIL;
}

DMResult ConnectedDevice::registerDeviceCallback(IDeviceCallback*)
{
    return DM_RESULT_FAIL;
}

DMResult ConnectedDevice::unregisterDeviceCallback(IDeviceCallback*)
{
    return DM_RESULT_FAIL;
}

DMResult ConnectedDevice::getFeatureCodes(uint32_t*, int32_t*)
{
    return DM_RESULT_FAIL;
}

IDeviceManager* ConnectedDevice::getDeviceManager()
{
    TRACE_METHOD();
    return m_parent ? m_parent->getDeviceManager() : nullptr;
}

}  // namespace KRVDeviceManager
