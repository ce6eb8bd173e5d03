/*
 * Saves the extra results of a cointegrating regression as one record and loads them back. write
 * and readRecord must agree on the field order and on recordBytes, which the reader compares with
 * the declared size before it allocates the matrices. Failures travel through the thread's pending
 * error: write clears the reference before anything can fail, and readRecord returns null. The
 * registered reader wraps readRecord for callers that load objects by record type.
 */
#include "estimation/equation/nsreg_results.h"

#include "runtime/error_codes.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/type_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kFormatError = errorcode::kNotAWorkfile;
// Nine int32 fields and two doubles, 52 bytes in all.
constexpr int64_t kNsregHeadBytes = 9 * 4 + 2 * 8;
constexpr int32_t kMaxDifferences = 1000000;

std::unique_ptr<NsregResults> refuse() {
  // An error already pending is kept, because it names the first cause more closely than the
  // general format error.
  if (!threadErrorPending()) threadErrorSet(kFormatError);
  return nullptr;
}

}  // namespace

// A member added to the class has to be added to this list too, or copies silently carry its
// default value.
NsregResults::NsregResults(const NsregResults& other)
    : object(),
      estimator(other.estimator),
      trend(other.trend),
      order(other.order),
      regressorCount(other.regressorCount),
      prewhiteningLag(other.prewhiteningLag),
      lags(other.lags),
      leads(other.leads),
      bandwidth(other.bandwidth),
      longRunVariance(other.longRunVariance),
      omega(other.omega),
      lambda(other.lambda),
      differenceCoefficients(other.differenceCoefficients) {}

int64_t NsregResults::recordBytes(int32_t m, int32_t c) {
  // The products are taken in 64 bits. With m = 3 and c = 4 the size is 52 + 2*8*9 + 8*4 = 228
  // bytes; at the limits, m = 1000 and c = 1000000, it is 24000052, which still fits the int32
  // that write casts it to.
  return kNsregHeadBytes + 2 * 8 * static_cast<int64_t>(m) * static_cast<int64_t>(m) +
         8 * static_cast<int64_t>(c);
}

void NsregResults::write(workIOFile& file, ObjRef& ref) {
  ref.clear();
  if (threadErrorPending()) return;
  const auto cells = static_cast<size_t>(order) * static_cast<size_t>(order);
  const auto c = static_cast<int32_t>(differenceCoefficients.size());
  if (order < 0 || order > kMaxOrder || omega.size() != cells || lambda.size() != cells || c > kMaxDifferences) {
    threadErrorSet(kFormatError);
    return;
  }
  diskBuffer record(file, kRecordType, static_cast<int32_t>(recordBytes(order, c)));
  // regressorCount is stored after leads, unlike its place in the class; readRecord has to follow
  // this same order.
  for (const int32_t field : {kVersion, estimator, trend, order, prewhiteningLag, lags, leads, regressorCount, c})
    record.writeInt32(field);
  record.writeDouble(bandwidth);
  record.writeDouble(longRunVariance);
  for (const double v : omega) record.writeDouble(v);
  for (const double v : lambda) record.writeDouble(v);
  for (const double v : differenceCoefficients) record.writeDouble(v);
  if (threadErrorPending()) return;
  (void)record.finish(ref, nullptr, 0);
}

std::unique_ptr<NsregResults> NsregResults::readRecord(diskBuffer& record) {
  if (threadErrorPending()) return nullptr;
  if (record.declaredSize() < kNsregHeadBytes) return refuse();
  auto out = std::make_unique<NsregResults>();
  const int32_t version = record.readInt32();
  out->estimator = record.readInt32();
  out->trend = record.readInt32();
  out->order = record.readInt32();
  out->prewhiteningLag = record.readInt32();
  out->lags = record.readInt32();
  out->leads = record.readInt32();
  out->regressorCount = record.readInt32();
  const int32_t c = record.readInt32();
  if (threadErrorPending()) return nullptr;
  // Every count is checked before the matrices are read.
  if (version != kVersion || out->estimator < 0 || out->estimator > 2 || out->trend < 0 || out->trend > 3 ||
      out->order < 0 || out->order > kMaxOrder || out->prewhiteningLag < -1 || out->lags < -1 || out->leads < -1 ||
      out->regressorCount < 0 || out->regressorCount >= kMaxOrder || c < 0 || c > kMaxDifferences ||
      record.declaredSize() != recordBytes(out->order, c))
    return refuse();
  out->bandwidth = record.readDouble();
  out->longRunVariance = record.readDouble();
  const auto cells = static_cast<size_t>(out->order) * static_cast<size_t>(out->order);
  out->omega.resize(cells);
  out->lambda.resize(cells);
  for (double& v : out->omega) v = record.readDouble();
  for (double& v : out->lambda) v = record.readDouble();
  out->differenceCoefficients.resize(static_cast<size_t>(c));
  for (double& v : out->differenceCoefficients) v = record.readDouble();
  // One check after the whole run of reads is enough: a partly filled object is dropped here and
  // not returned.
  if (threadErrorPending()) return nullptr;
  return out;
}

void registerNsregResultsRecord() {
  (void)recordtype::registerRecordReader(NsregResults::kRecordType, [](diskBuffer& record, int32_t) -> object* {
    // release passes ownership to the caller as a raw pointer; a refused record comes out as null.
    return NsregResults::readRecord(record).release();
  });
}

}  // namespace tamrix
