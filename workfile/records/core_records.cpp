#include "workfile/records/core_records.h"

#include "runtime/dbl_array.h"
#include "runtime/error_codes.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {


}  // namespace

bool readBareRange(diskBuffer& record, vsample& range) {
  const vsample read(record);
  if (threadErrorPending()) return false;
  // The count sizes the flags of the sample it is read as.
  if (read.obsCount() < 0 || read.obsCount() > kMaxPageObservations) {
    threadErrorSet(errorcode::kNotAWorkfile);
    return false;
  }
  range = vsample();
  range.copyDateBase(read);
  (void)range.setCount(read.obsCount());
  return true;
}

void registerCoreRecordReaders() {
  (void)recordtype::registerRecordReader(recordtype::kPageRange, [](diskBuffer& record, int32_t) -> object* {
    return new sample(record, true);
  });
  (void)recordtype::registerRecordReader(
      recordtype::kSampleObject,
      [](diskBuffer& record, int32_t) -> object* { return new sample(record, false); });
  // A bare range comes back as a sample over all of it.
  (void)recordtype::registerRecordReader(
      recordtype::kSampleRange, [](diskBuffer& record, int32_t) -> object* {
        vsample range;
        return readBareRange(record, range) ? new sample(range) : nullptr;
      });
  (void)recordtype::registerRecordReader(
      recordtype::kNumberArray,
      [](diskBuffer& record, int32_t) -> object* { return dblArray::readRecord(record); });
  (void)recordtype::registerRecordReader(recordtype::kSeriesList, [](diskBuffer& record, int32_t) -> object* {
    if (HeldGroupReading::active()) return group_spec::readRecord(record);
    return series_list::readRecord(record);
  });
  for (const int16_t code : {recordtype::kGroupSpec, recordtype::kGroupWithData})
    (void)recordtype::registerRecordReader(
        code, [](diskBuffer& record, int32_t) -> object* { return group_spec::readRecord(record); });
}

}  // namespace tamrix
