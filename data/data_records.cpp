#include "data/data_records.h"

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vec_alpha.h"
#include "data/matrix/vector.h"
#include "data/scalar/scalar.h"
#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/string/string_object.h"
#include "data/valmap/value_map.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/obj_ref.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// A matrix object read from its record; handed back in the state reached
// when the record could not be read (the pending error tells the loader).
template <class M, class... Args>
object* readMatrixObject(diskBuffer& record, Args... args) {
  auto* m = new M(args...);
  (void)m->readMatrixRecord(record);
  return m;
}

// The values a record of doubles holds by the length of its trailing part,
// when that part lies in the file; one for any other record.
int32_t doublesOfRecord(diskBuffer& record) {
  const ObjRef& ref = record.reference();
  constexpr int32_t kDouble = static_cast<int32_t>(sizeof(double));
  if (ref.type != recordtype::kSeriesDouble || ref.trailingSize < kDouble ||
      ref.trailingSize % kDouble != 0 || !record.file().holds(ref.trailingPosition(), ref.trailingSize))
    return 1;
  return ref.trailingSize / kDouble;
}

object* readSeries(diskBuffer& record, int32_t) {
  // Made with the storage its read takes as it is.
  auto* s = new series(serieskind::kNumeric, series::ForRecord{doublesOfRecord(record)});
  (void)s->readSeriesRecord(record);
  return s;
}

object* readAlphaSeries(diskBuffer& record, int32_t) {
  auto* s = new seriesAlpha(serieskind::kAlpha);
  (void)s->readAlphaRecord(record);
  return s;
}

}  // namespace

void registerDataObjectRecords() {
  for (const int16_t code :
       {recordtype::kSeriesSingle, recordtype::kSeriesDouble, recordtype::kSeriesCompressed})
    (void)recordtype::registerRecordReader(code, readSeries);
  (void)recordtype::registerRecordReader(recordtype::kAlphaSeries, readAlphaSeries);
  (void)recordtype::registerRecordReader(recordtype::kAlphaSeriesCompressed, readAlphaSeries);
  (void)recordtype::registerRecordReader(
      recordtype::kMatrix, [](diskBuffer& record, int32_t) { return readMatrixObject<Matrix>(record); });
  (void)recordtype::registerRecordReader(
      recordtype::kVector, [](diskBuffer& record, int32_t) { return readMatrixObject<Vector>(record); });
  (void)recordtype::registerRecordReader(recordtype::kCoefficientVector, [](diskBuffer& record, int32_t) {
    return readMatrixObject<coefficient>(record, 0);
  });
  (void)recordtype::registerRecordReader(recordtype::kSymmetricMatrix, [](diskBuffer& record, int32_t) {
    return readMatrixObject<TriangularMatrix>(record, 0);
  });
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
