// Classes of the application's own under names the library gives two of its pieces
// inside, with the members the library calls: the hot-plug monitor's constructor, which
// runs whenever the device manager starts, and the report readers' poll thread, taken
// whenever a device's reader starts. Linked with the shared library only: the library
// must never call these. Against the static archive the program rightly stops at link
// time, on two definitions of one name.
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void calledByTheLibrary(const char* what)
{
    std::fprintf(stderr, "the library called the application's %s\n", what);
    std::fflush(stderr);
    std::_Exit(3);
}

} // namespace

class DeviceReader {
public:
    static DeviceReader* instance();
    char state;
};
DeviceReader* DeviceReader::instance()
{
    calledByTheLibrary("DeviceReader::instance()");
}

class DeviceNotification {
public:
    explicit DeviceNotification(int mode);
    int mode;
};
DeviceNotification::DeviceNotification(int value) : mode(value)
{
    calledByTheLibrary("DeviceNotification::DeviceNotification(int)");
}
