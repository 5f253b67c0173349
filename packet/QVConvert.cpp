// Element readers. A device can send a reply whose elements differ from what a
// caller expects (another id's row, a short reply), so a mismatch is logged at debug
// level and answered with a default, never an assertion.
#include "packet/QVConvert.h"

#include "Utility/Log.h"

namespace {

template <typename T>
bool readAs(const QVConvert::Element& element, T& value)
{
    const auto* typed = dynamic_cast<const QVElement<T>*>(element.get());
    if (typed == nullptr)
        return false;
    value = typed->getValue();
    return true;
}

template <typename T>
T valueOr(const QVConvert::Element& element, const char* reader)
{
    T value{};
    if (!readAs(element, value))
        LOG_DEBUG("%s: %s element, answering the default", reader, element ? "another type of" : "no");
    return value;
}

}  // namespace

namespace QVConvert {

bool getBoolValue(const Element& e) { return valueOr<bool>(e, __func__); }
int8_t getInt8Value(const Element& e) { return valueOr<int8_t>(e, __func__); }
uint8_t getUint8Value(const Element& e) { return valueOr<uint8_t>(e, __func__); }
int16_t getInt16Value(const Element& e) { return valueOr<int16_t>(e, __func__); }
uint16_t getUint16Value(const Element& e) { return valueOr<uint16_t>(e, __func__); }
int32_t getInt32Value(const Element& e) { return valueOr<int32_t>(e, __func__); }
uint32_t getUint32Value(const Element& e) { return valueOr<uint32_t>(e, __func__); }
int64_t getInt64Value(const Element& e) { return valueOr<int64_t>(e, __func__); }
uint64_t getUint64Value(const Element& e) { return valueOr<uint64_t>(e, __func__); }
std::string getStringValue(const Element& e) { return valueOr<std::string>(e, __func__); }
std::vector<uint8_t> getBArrayValue(const Element& e) { return valueOr<std::vector<uint8_t>>(e, __func__); }
std::vector<uint16_t> getSArrayValue(const Element& e) { return valueOr<std::vector<uint16_t>>(e, __func__); }

bool getBoolValue(const Element& e, bool& v) { return readAs(e, v); }
bool getInt8Value(const Element& e, int8_t& v) { return readAs(e, v); }
bool getUint8Value(const Element& e, uint8_t& v) { return readAs(e, v); }
bool getInt16Value(const Element& e, int16_t& v) { return readAs(e, v); }
bool getUint16Value(const Element& e, uint16_t& v) { return readAs(e, v); }
bool getInt32Value(const Element& e, int32_t& v) { return readAs(e, v); }
bool getUint32Value(const Element& e, uint32_t& v) { return readAs(e, v); }
bool getInt64Value(const Element& e, int64_t& v) { return readAs(e, v); }
bool getUint64Value(const Element& e, uint64_t& v) { return readAs(e, v); }
bool getStringValue(const Element& e, std::string& v) { return readAs(e, v); }
bool getBArrayValue(const Element& e, std::vector<uint8_t>& v) { return readAs(e, v); }
bool getSArrayValue(const Element& e, std::vector<uint16_t>& v) { return readAs(e, v); }

}  // namespace QVConvert
