#include "data/data_records.h"

#include "data/scalar/scalar.h"
#include "data/string/string_object.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/type_codes.h"

namespace tamrix {

void registerDataObjectRecords() {
  (void)recordtype::registerRecordReader(
      recordtype::kScalar, [](diskBuffer& record, int32_t) -> object* { return new Scalar(record); });
  (void)recordtype::registerRecordReader(
      recordtype::kStringObject,
      [](diskBuffer& record, int32_t) -> object* { return new StringObj(record); });
}

}  // namespace tamrix
