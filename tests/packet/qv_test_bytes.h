// Byte helpers for the codec tests: expected bytes are always written out by hand.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline std::deque<uint8_t> streamOf(const Bytes& bytes) { return std::deque<uint8_t>(bytes.begin(), bytes.end()); }
inline Bytes bytesOf(const std::deque<uint8_t>& stream) { return Bytes(stream.begin(), stream.end()); }
