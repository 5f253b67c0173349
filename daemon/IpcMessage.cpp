// The message format's checks and copies: nothing is read beyond what arrived.
#include "IpcMessage.h"

#include <cstring>

IpcMessage makeIpcMessage(uint8_t type, uint16_t value)
{
    IpcMessage message;
    std::memset(&message, 0, sizeof message);
    message.type = type;
    message.value = value;
    return message;
}

bool isWholeMessage(const IpcMessage& message, ssize_t count)
{
    return count >= static_cast<ssize_t>(IPC_HEADER_SIZE) &&
           count == static_cast<ssize_t>(message.length) + static_cast<ssize_t>(IPC_HEADER_SIZE);
}

size_t copyPayloadText(const IpcMessage& message, char* out, size_t capacity)
{
    if (capacity == 0)
        return 0;
    size_t limit = message.length;
    if (limit > IPC_MAX_PATH_CHARS)
        limit = IPC_MAX_PATH_CHARS;
    if (limit > capacity - 1)
        limit = capacity - 1;
    size_t n = strnlen(reinterpret_cast<const char*>(message.payload), limit);
    std::memcpy(out, message.payload, n);
    out[n] = '\0';
    return n;
}
