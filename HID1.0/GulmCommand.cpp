// GulmCommand: the HID-1.0 construction; the variant's table comes with the family.
#include "HID1.0/GulmCommand.h"

#include "Utility/Log.h"

namespace KRVDeviceManager {

GulmCommand::GulmCommand(IDevice* device) : BaseHostCommand(device)
{
    TRACE_METHOD();
}

GulmCommand::~GulmCommand() = default;

}  // namespace KRVDeviceManager
