// Reading values out of elements. Each reader accepts exactly its own element type:
// there is no conversion between types. Elements come from devices, so a wrong type
// or a missing element is never fatal: the one-argument forms answer the type's
// default value, the checked forms also report false and leave the output alone.
#pragma once

#include "packet/QVElement.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace QVConvert {

using Element = boost::shared_ptr<qv_serializable>;

bool getBoolValue(const Element& element);
int8_t getInt8Value(const Element& element);
uint8_t getUint8Value(const Element& element);
int16_t getInt16Value(const Element& element);
uint16_t getUint16Value(const Element& element);
int32_t getInt32Value(const Element& element);
uint32_t getUint32Value(const Element& element);
int64_t getInt64Value(const Element& element);
uint64_t getUint64Value(const Element& element);
std::string getStringValue(const Element& element);
std::vector<uint8_t> getBArrayValue(const Element& element);
std::vector<uint16_t> getSArrayValue(const Element& element);

// Checked forms: true and the value when the element is of that type; false with
// the output unchanged for another type or an empty pointer.
bool getBoolValue(const Element& element, bool& value);
bool getInt8Value(const Element& element, int8_t& value);
bool getUint8Value(const Element& element, uint8_t& value);
bool getInt16Value(const Element& element, int16_t& value);
bool getUint16Value(const Element& element, uint16_t& value);
bool getInt32Value(const Element& element, int32_t& value);
bool getUint32Value(const Element& element, uint32_t& value);
bool getInt64Value(const Element& element, int64_t& value);
bool getUint64Value(const Element& element, uint64_t& value);
bool getStringValue(const Element& element, std::string& value);
bool getBArrayValue(const Element& element, std::vector<uint8_t>& value);
bool getSArrayValue(const Element& element, std::vector<uint16_t>& value);

}  // namespace QVConvert
