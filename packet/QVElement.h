// Typed payload elements: one value of one of the twelve wire types, written
// big-endian with 16-bit counts for arrays and strings. The wire has no type tag, so
// the reader must know each element's type; reading tolerates any bytes a device
// sends and only reports a short stream through its result.
#pragma once

#include "packet/qv_serializable.h"

#include <boost/shared_ptr.hpp>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <type_traits>
#include <vector>

// The numeric type codes of the codec tables (int8_t has none: no reply carries one).
enum QVElementTypeCode {
    QV_TYPE_BOOL = 1,
    QV_TYPE_UINT8 = 2,
    QV_TYPE_INT16 = 3,
    QV_TYPE_UINT16 = 4,
    QV_TYPE_INT32 = 5,
    QV_TYPE_UINT32 = 6,
    QV_TYPE_INT64 = 7,
    QV_TYPE_UINT64 = 8,
    QV_TYPE_BYTE_ARRAY = 9,
    QV_TYPE_UINT16_ARRAY = 10,
    QV_TYPE_STRING = 11
};

namespace qv_detail {

template <typename T>
struct AlwaysFalse : std::false_type {};

inline unsigned saturatedSize(size_t bytes)
{
    return bytes > UINT_MAX ? UINT_MAX : static_cast<unsigned>(bytes);
}

// Only the low 16 bits of a count travel; the packet refuses to send anything that
// would need more (QVPacket::encode).
inline void writeCount(std::deque<uint8_t>& stream, size_t count)
{
    stream.push_back(static_cast<uint8_t>((count >> 8) & 0xFF));
    stream.push_back(static_cast<uint8_t>(count & 0xFF));
}

inline size_t takeCount(std::deque<uint8_t>& stream)
{
    const size_t count = static_cast<size_t>(stream[0]) * 256 + stream[1];
    stream.pop_front();
    stream.pop_front();
    return count;
}

template <typename T>
void writeInteger(std::deque<uint8_t>& stream, T value)
{
    using U = std::make_unsigned_t<T>;
    const U bits = static_cast<U>(value);
    for (size_t i = sizeof(T); i-- > 0;)
        stream.push_back(static_cast<uint8_t>((bits >> (8 * i)) & 0xFF));
}

template <typename T>
int readInteger(std::deque<uint8_t>& stream, T& value)
{
    using U = std::make_unsigned_t<T>;
    if (stream.size() < sizeof(T))
        return 1;
    U bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i) {
        bits = static_cast<U>((static_cast<uint64_t>(bits) << 8) | stream.front());
        stream.pop_front();
    }
    value = static_cast<T>(bits);
    return 0;
}

}  // namespace qv_detail

template <typename T>
class QVElement final : public qv_serializable {
public:
    QVElement() : m_value() {}
    explicit QVElement(const T& value) : m_value(value) {}
    QVElement(const QVElement&) = default;
    QVElement& operator=(const QVElement&) = default;
    ~QVElement() = default;

    T getValue() const { return m_value; }

    void serialize(std::deque<uint8_t>& stream) const override;
    int deserialize(std::deque<uint8_t>& stream) override;
    unsigned size() const override;

private:
    T m_value;
};

template <typename T>
void QVElement<T>::serialize(std::deque<uint8_t>& stream) const
{
    if constexpr (std::is_same_v<T, bool>) {
        stream.push_back(m_value ? 1 : 0);
    } else if constexpr (std::is_integral_v<T>) {
        qv_detail::writeInteger(stream, m_value);
    } else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
        qv_detail::writeCount(stream, m_value.size());
        stream.insert(stream.end(), m_value.begin(), m_value.end());
    } else if constexpr (std::is_same_v<T, std::vector<uint16_t>>) {
        qv_detail::writeCount(stream, m_value.size());
        for (uint16_t v : m_value)
            qv_detail::writeInteger(stream, v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        qv_detail::writeCount(stream, m_value.size());
        for (char c : m_value) {
            stream.push_back(0);
            stream.push_back(static_cast<uint8_t>(c));
        }
    } else {
        static_assert(qv_detail::AlwaysFalse<T>::value, "not a wire type");
    }
}

template <typename T>
int QVElement<T>::deserialize(std::deque<uint8_t>& stream)
{
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, uint8_t> || std::is_same_v<T, int8_t>) {
        // A single byte missing at the end of a payload keeps the old value and is
        // not reported: the payload readers rely on that.
        if (stream.empty())
            return 0;
        const uint8_t byte = stream.front();
        stream.pop_front();
        if constexpr (std::is_same_v<T, bool>)
            m_value = byte != 0;
        else
            m_value = static_cast<T>(byte);
        return 0;
    } else if constexpr (std::is_integral_v<T>) {
        return qv_detail::readInteger(stream, m_value);
    } else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
        if (stream.size() < 2)
            return 1;
        m_value.clear();
        const size_t count = qv_detail::takeCount(stream);
        if (count > stream.size())
            return 1;
        m_value.assign(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(count));
        stream.erase(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(count));
        return 0;
    } else if constexpr (std::is_same_v<T, std::vector<uint16_t>>) {
        if (stream.size() < 2)
            return 1;
        m_value.clear();
        const size_t count = qv_detail::takeCount(stream);
        if (count > stream.size() / 2)
            return 1;
        m_value.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            uint16_t v = 0;
            qv_detail::readInteger(stream, v);
            m_value.push_back(v);
        }
        return 0;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (stream.size() < 2)
            return 1;
        const size_t count = qv_detail::takeCount(stream);
        if (count > stream.size() / 2)
            return 1;
        std::string text;
        text.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            stream.pop_front();   // the high byte of a character is ignored
            text.push_back(static_cast<char>(stream.front()));
            stream.pop_front();
        }
        m_value.swap(text);
        return 0;
    } else {
        static_assert(qv_detail::AlwaysFalse<T>::value, "not a wire type");
    }
}

template <typename T>
unsigned QVElement<T>::size() const
{
    if constexpr (std::is_integral_v<T>)
        return sizeof(T);
    else if constexpr (std::is_same_v<T, std::vector<uint8_t>>)
        return qv_detail::saturatedSize(m_value.size() + 2);
    else if constexpr (std::is_same_v<T, std::vector<uint16_t>> || std::is_same_v<T, std::string>)
        return qv_detail::saturatedSize(2 * m_value.size() + 2);
    else
        static_assert(qv_detail::AlwaysFalse<T>::value, "not a wire type");
}

// A new default element of the type a table code names. A code outside 1 to 11 is a
// programming error of the tables: it asserts, and answers an empty pointer when
// assertions are compiled out.
boost::shared_ptr<qv_serializable> makeQVElement(int typeCode);

// Request elements: one new element holding a copy of the value.
boost::shared_ptr<qv_serializable> makeQVValueElement(const bool& value);
boost::shared_ptr<qv_serializable> makeQVValueElement(const int8_t& value);
boost::shared_ptr<qv_serializable> makeQVValueElement(const uint8_t& value);
boost::shared_ptr<qv_serializable> makeQVValueElement(const int16_t& value);
boost::shared_ptr<qv_serializable> makeQVValueElement(const uint16_t& value);
boost::shared_ptr<qv_serializable> makeQVValueElement(const int32_t& value);
boost::shared_ptr<qv_serializable> makeQVValueElement(const uint32_t& value);
boost::shared_ptr<qv_serializable> makeQVValueElement(const int64_t& value);
boost::shared_ptr<qv_serializable> makeQVValueElement(const uint64_t& value);
boost::shared_ptr<qv_serializable> makeQVValueElement(const std::vector<uint8_t>& value);
boost::shared_ptr<qv_serializable> makeQVValueElement(const std::vector<uint16_t>& value);
boost::shared_ptr<qv_serializable> makeQVValueElement(const std::string& value);
// A text literal would otherwise silently become a bool element.
boost::shared_ptr<qv_serializable> makeQVValueElement(const char* value) = delete;
