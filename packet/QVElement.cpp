// Element factories: empty elements by table type code for the payload readers, and
// value elements for the requests the host builds.
#include "packet/QVElement.h"

#include "Utility/Log.h"

#include <boost/make_shared.hpp>

#include <cassert>

namespace {

template <typename T>
boost::shared_ptr<qv_serializable> make(const T& value = T())
{
    return boost::make_shared<QVElement<T>>(value);
}

}  // namespace

boost::shared_ptr<qv_serializable> makeQVElement(int typeCode)
{
    switch (typeCode) {
    case QV_TYPE_BOOL: return make<bool>();
    case QV_TYPE_UINT8: return make<uint8_t>();
    case QV_TYPE_INT16: return make<int16_t>();
    case QV_TYPE_UINT16: return make<uint16_t>();
    case QV_TYPE_INT32: return make<int32_t>();
    case QV_TYPE_UINT32: return make<uint32_t>();
    case QV_TYPE_INT64: return make<int64_t>();
    case QV_TYPE_UINT64: return make<uint64_t>();
    case QV_TYPE_BYTE_ARRAY: return make<std::vector<uint8_t>>();
    case QV_TYPE_UINT16_ARRAY: return make<std::vector<uint16_t>>();
    case QV_TYPE_STRING: return make<std::string>();
    default: break;
    }
    // Codes come only from the compiled-in tables, whose codes a test checks.
    LOG_ERROR("makeQVElement: no element type has code %d", typeCode);
    assert(!"makeQVElement: unknown element type code");
    return boost::shared_ptr<qv_serializable>();
}

boost::shared_ptr<qv_serializable> makeQVValueElement(const bool& value) { return make(value); }
boost::shared_ptr<qv_serializable> makeQVValueElement(const int8_t& value) { return make(value); }
boost::shared_ptr<qv_serializable> makeQVValueElement(const uint8_t& value) { return make(value); }
boost::shared_ptr<qv_serializable> makeQVValueElement(const int16_t& value) { return make(value); }
boost::shared_ptr<qv_serializable> makeQVValueElement(const uint16_t& value) { return make(value); }
boost::shared_ptr<qv_serializable> makeQVValueElement(const int32_t& value) { return make(value); }
boost::shared_ptr<qv_serializable> makeQVValueElement(const uint32_t& value) { return make(value); }
boost::shared_ptr<qv_serializable> makeQVValueElement(const int64_t& value) { return make(value); }
boost::shared_ptr<qv_serializable> makeQVValueElement(const uint64_t& value) { return make(value); }
boost::shared_ptr<qv_serializable> makeQVValueElement(const std::vector<uint8_t>& value) { return make(value); }
boost::shared_ptr<qv_serializable> makeQVValueElement(const std::vector<uint16_t>& value) { return make(value); }
boost::shared_ptr<qv_serializable> makeQVValueElement(const std::string& value) { return make(value); }
