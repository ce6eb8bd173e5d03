#include "data/data_records.h"

#include "data/matrix/vec_alpha.h"
#include "data/scalar/scalar.h"
#include "data/string/string_object.h"
#include "data/valmap/value_map.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {

void registerDataObjectRecords() {
  (void)recordtype::registerRecordReader(
      recordtype::kScalar, [](diskBuffer& record, int32_t) -> object* { return new Scalar(record); });
  (void)recordtype::registerRecordReader(
      recordtype::kStringObject,
      [](diskBuffer& record, int32_t) -> object* { return new StringObj(record); });
  (void)recordtype::registerRecordReader(
      recordtype::kAlphaVector,
      [](diskBuffer& record, int32_t) -> object* { return vecAlpha::read(record); });
  (void)recordtype::registerRecordReader(recordtype::kValueMap, [](diskBuffer& record, int32_t) -> object* {
    auto* map = new ValMap(record);
    if (!threadErrorPending()) return map;
    delete map;
    return nullptr;
  });
}

}  // namespace tamrix
