// ThuvarosCommand: the HID-1.0 construction; the variant's table comes with the family.
#include "HID1.0/ThuvarosCommand.h"

#include "Utility/Log.h"

namespace KRVDeviceManager {

ThuvarosCommand::ThuvarosCommand(IDevice* device) : BaseHostCommand(device)
{
    TRACE_METHOD();
}

ThuvarosCommand::~ThuvarosCommand() = default;

}  // namespace KRVDeviceManager
