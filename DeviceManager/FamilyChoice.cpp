// The device family of a newly built device: the device-config rows name the HID-1.0
// variant classes; otherwise a node with the HID-2.0 usages gets the HID-2.0 family and
// any other the HID-1.0 family, unless another node of the product speaks HID-2.0.
// Runs under the manager's table lock; the objects are made command, events, listener.
#include <new>

#include <boost/shared_ptr.hpp>

#include "DeviceManager/Device.h"
#include "DeviceManager/DeviceConfig.h"
#include "DeviceManager/DeviceManager.h"
#include "HID1.0/BaseDeviceEvents.h"
#include "HID1.0/BaseDeviceListener.h"
#include "HID1.0/BaseHostCommand.h"
#include "HID1.0/GulmCommand.h"
#include "HID1.0/GulmEvent.h"
#include "HID1.0/ThuvarosCommand.h"
#include "HID1.0/ThuvarosEvent.h"
#include "Utility/Log.h"
#include "hid/hidal.h"
#include "hid2/BaseDeviceEvents2.h"
#include "hid2/BaseDeviceListener2.h"
#include "hid2/BaseHostCommand2.h"
#include "hid/VendorPages.h"

namespace KRVDeviceManager {

namespace {

template <class T>
IHostCommandDisposable* makeCommand(IDevice* device)
{
    return new (std::nothrow) T(device);
}

IHostCommandDisposable* makeCommand2(IDevice* device)
{
    return new (std::nothrow) BaseHostCommand2(device, boost::shared_ptr<QVAddress>());
}

template <class T>
IDeviceEventsDisposable* makeEvents(IDevice* device)
{
    return new (std::nothrow) T(device);
}

template <class T>
IDeviceListenerDisposable* makeListener(IDevice* device)
{
    return new (std::nothrow) T(device);
}

struct CommandClass {
    const wchar_t* name;
    IHostCommandDisposable* (*make)(IDevice*);
};

struct EventsClass {
    const wchar_t* name;
    IDeviceEventsDisposable* (*make)(IDevice*);
};

// The class names a device-config row may give; any other name gets the HID-1.0 base class.
const CommandClass kCommandClasses[] = {
    {L"GulmCommand", &makeCommand<GulmCommand>},
    {L"ThuvarosCommand", &makeCommand<ThuvarosCommand>},
    {L"BaseHostCommand2", &makeCommand2},
};

const EventsClass kEventsClasses[] = {
    {L"GulmEvent", &makeEvents<GulmEvent>},
    {L"ThuvarosEvent", &makeEvents<ThuvarosEvent>},
    {L"BaseDeviceEvents2", &makeEvents<BaseDeviceEvents2>},
};

IHostCommandDisposable* makeCommandNamed(const std::wstring& name, IDevice* device)
{
    for (const CommandClass& c : kCommandClasses) {
        if (name == c.name)
            return c.make(device);
    }
    return makeCommand<BaseHostCommand>(device);
}

IDeviceEventsDisposable* makeEventsNamed(const std::wstring& name, IDevice* device)
{
    for (const EventsClass& c : kEventsClasses) {
        if (name == c.name)
            return c.make(device);
    }
    return makeEvents<BaseDeviceEvents>(device);
}

// Hands the objects to the device one by one, since each constructor reads the ones
// set before it. False when an object could not be made.
bool installFamily(Device* device, const std::wstring& commandClass, const std::wstring& eventsClass)
{
    IHostCommandDisposable* command = makeCommandNamed(commandClass, device);
    if (command == nullptr)
        return false;
    device->setHostCommand(boost::shared_ptr<IHostCommandDisposable>(command, IDisposableDeleter()));

    IDeviceEventsDisposable* events = makeEventsNamed(eventsClass, device);
    if (events == nullptr)
        return false;
    device->setEvents(boost::shared_ptr<IDeviceEventsDisposable>(events, IDisposableDeleter()));

    IDeviceListenerDisposable* listener = eventsClass == L"BaseDeviceEvents2"
                                              ? makeListener<BaseDeviceListener2>(device)
                                              : makeListener<BaseDeviceListener>(device);
    if (listener == nullptr)
        return false;
    device->setListener(boost::shared_ptr<IDeviceListenerDisposable>(listener, IDisposableDeleter()));
    return true;
}

}  // namespace

bool DeviceManager::hasHid2Sibling(Device* device)
{
    const uint16_t productId = device->getInfo().productId;
    // The device's own node is among the paths. Its identity and its descriptor's record
    // were read when it was opened, moments ago: they are not read from udev again.
    wchar_t own[PATH_CAPACITY] = {};
    const bool ownKnown = device->getDevicePath(own, PATH_CAPACITY) == DM_RESULT_SUCCESS && own[0] != L'\0';
    for (const std::wstring& path : KRVHID::hidal_get_hidraw_paths()) {
        if (ownKnown && path == own) {
            const HidCaps* caps = device->getAttributes() ? device->getAttributes()->GetCaps() : nullptr;
            if (device->getInfo().vendorId == VENDOR_ID && caps && caps->usagePage == vendor_pages::kHid2)
                return true;
            continue;
        }
        const KRVHID::VendorProductId id = KRVHID::hidal_get_vid_pid(path);
        if (id.vendorId != VENDOR_ID || id.productId != productId)
            continue;
        // An already open node is shared, so this probe leaves the device's own node open.
        KRVHID::HIDAL_Device* sibling = KRVHID::hidal_open(path.c_str());
        if (sibling == nullptr)
            continue;
        HidCaps caps{};
        const KRVHID::HIDAL_ParserPtr parser = KRVHID::hidal_get_parser(sibling);
        const bool known = parser && KRVHID::hidal_get_caps(parser, &caps) == KRVHID::HIDAL_SUCCESS;
        KRVHID::hidal_close(sibling);
        if (known && caps.usagePage == vendor_pages::kHid2)
            return true;
    }
    return false;
}

int DeviceManager::setDeviceBehavior(Device* device)
{
    TRACE_METHOD();
    const uint16_t productId = device->getProductID();

    boost::shared_ptr<DeviceConfig> config;
    std::map<std::wstring, DeviceConfig> table = getDeviceConfigTable();
    if (findFamilyRow(productId, table, config) == 0) {
        if (!installFamily(device, config->getHostCommandClass(), config->getEventsClass()))
            return -1;
        if (config->getWriteDelay()[0] != L'\0' && device->getAttributes() != nullptr)
            device->getAttributes()->SetWriteDelay(parseWriteDelay(config->getWriteDelay()));
        return 0;
    }

    if (isHid2Device(device->getAttributes())) {
        device->setBehaviorName(L"BaseDevice2");
        return installFamily(device, L"BaseHostCommand2", L"BaseDeviceEvents2") ? 0 : -1;
    }

    if (hasHid2Sibling(device)) {
        LOG_DEBUG("HID1 device arruved, but HID2 device with the same base path exists. Ignoring HID1 path.");
        return -1;
    }
    device->setBehaviorName(L"BaseDevice");
    return installFamily(device, L"BaseHostCommand", L"BaseDeviceEvents") ? 0 : -1;
}

}  // namespace KRVDeviceManager
