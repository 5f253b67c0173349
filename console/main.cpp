// dmconsole: an interactive console for trying the device-manager library by hand.
// It waits for a device, selects it and reads commands from standard input until
// "quit" or the end of the input.
#include <clocale>

#include "Utility/Log.h"
#include "console/DMWorker.h"

int main()
{
    // Device names and paths are converted to the user's multibyte encoding.
    std::setlocale(LC_CTYPE, "");
    Log::init(0);
    DMWorker worker;
    worker.start();
    return 0;
}
