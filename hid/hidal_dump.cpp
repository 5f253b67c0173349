// The HID layer's hex dump: straight to standard output, whatever the log level, as
// narrow text (a wide write would fix the stream's orientation and lose other output).
#include "hid/hidal.h"

#include <cstdio>

namespace KRVHID {

void hidal_dump_buffer(const uint8_t* data, int length)
{
    if (!data || length < 0)
        length = 0;
    for (int i = 0; i < length; ++i) {
        if (i % 16 == 0)
            std::fputs("\n", stdout);
        std::printf("0x%x, ", static_cast<unsigned>(data[i]));
    }
    std::fputs("\n", stdout);
}

} // namespace KRVHID
