// The one message format spoken between the application, the supervisor and the
// worker: a 4-byte header (type, payload length, 16-bit value, little-endian) and at
// most 124 payload bytes. A message is exactly 4 + length bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the wire value is little-endian");

enum IpcMessageType : uint8_t {
    MSG_REPLY = 0,
    MSG_APP_SIGN_IN = 1,
    MSG_APP_SIGN_OUT = 2,
    MSG_SHUTDOWN_NOTICE = 4,
    MSG_RING = 5,
    MSG_MUTE = 6,
    MSG_CALL_STATE = 7,
    MSG_MANAGED_DEVICE = 8,
    MSG_GET_SETTING = 9,
    MSG_SET_SETTING = 10,
    MSG_IGNORED_11 = 11,
    MSG_GET_VERSION = 12,
    MSG_IGNORED_13 = 13,
    MSG_GET_PRODUCT_NAME = 14,
    MSG_WORKER_READY = 16,
    MSG_DEVICE_ADDED = 17,
    MSG_DEVICE_REMOVED = 18,
    MSG_HEADSET_KEY = 19,
    MSG_PART_DISCONNECTED = 22,
    MSG_PART_CONNECTED = 23,
    MSG_LOG_TEXT = 0xF0,
};

constexpr size_t IPC_HEADER_SIZE = 4;
constexpr size_t IPC_MAX_MESSAGE = 128;
constexpr size_t IPC_MAX_PAYLOAD = IPC_MAX_MESSAGE - IPC_HEADER_SIZE;
// Paths kept from messages hold at most this many characters and a terminating zero.
constexpr size_t IPC_PATH_CAPACITY = 128;
constexpr size_t IPC_MAX_PATH_CHARS = 123;

struct IpcMessage {
    uint8_t type;
    uint8_t length;
    uint16_t value;
    uint8_t payload[IPC_MAX_PAYLOAD];
};
static_assert(sizeof(IpcMessage) == IPC_MAX_MESSAGE, "the wire message is 128 bytes");

// A zeroed message with its header set.
IpcMessage makeIpcMessage(uint8_t type, uint16_t value);

// True when count bytes are exactly the header and the payload the header announces.
bool isWholeMessage(const IpcMessage& message, ssize_t count);

// Copies the payload text into out (capacity bytes, at least 1): at most the payload's
// length, at most IPC_MAX_PATH_CHARS characters, up to its first zero; always
// terminated. Returns the number of characters copied.
size_t copyPayloadText(const IpcMessage& message, char* out, size_t capacity);
