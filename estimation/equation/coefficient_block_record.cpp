/*
 * Writes and reads the coefficient block of an estimation record, and computes its size
 * beforehand. Writer and reader go through the same sequence, so a change to one must be made in
 * the other and in the size. The reader checks each count against the bytes left before it
 * allocates or loops on it.
 */
#include "estimation/equation/coefficient_block_record.h"

#include "estimation/equation/coefficient_results.h"
#include "runtime/missing_value.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/obj_ref.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int16_t kStringRecord = 3;
constexpr int32_t kStatisticBytes = 4 + 8;

}  // namespace

// For k = 2, 3 statistics and 1 message: 4 + 7 * 8 + 4 + 3 * 12 + 4 = 104 bytes, plus one
// reference.
int64_t coefficientBlockBytes(int64_t k, int64_t statistics, int64_t messages) {
  return 4 + (2 * k + k * (k + 1) / 2) * 8 + 4 + statistics * kStatisticBytes + 4 + messages * ObjRef::kBytes;
}

// An error already pending is kept, so the first cause is the one reported. The constant false
// lets a reader return this call directly.
bool recordFormatError() {
  if (!threadErrorPending()) threadErrorSet(kRecordFormatError);
  return false;
}

// The product is taken in 64 bits, so a large count from a damaged record cannot wrap round to a
// small size.
bool recordFits(const diskBuffer& record, int64_t count, int64_t bytes) {
  if (count < 0 || count * bytes > int64_t{record.declaredSize()} - record.position()) return recordFormatError();
  return true;
}

// With `written` false all three counts are zero, and the block is just those 12 bytes.
void writeCoefficientBlock(diskBuffer& record, ObjRef& nested, const CoefficientResults& results,
                           const std::vector<double>& startValues, const std::vector<std::string>& messages,
                           bool written) {
  const int32_t k = written ? results.count() : 0;
  const SummaryStatList& stats = results.statistics;
  const int32_t statisticCount = written ? stats.count() : 0;
  const int32_t messageCount = written ? static_cast<int32_t>(messages.size()) : 0;
  record.writeInt32(k);
  for (int32_t i = 0; i < k; ++i) record.writeDouble(results.values[static_cast<size_t>(i)]);
  // A list of start values shorter than k is filled up with NA, as the reader expects exactly k of
  // them.
  for (int32_t i = 0; i < k; ++i)
    record.writeDouble(static_cast<size_t>(i) < startValues.size() ? startValues[static_cast<size_t>(i)] : NA);
  // Column by column from the diagonal down: for k = 3 the order is (0,0), (1,0), (2,0), (1,1),
  // (2,1), (2,2).
  for (int32_t j = 0; j < k; ++j)
    for (int32_t i = j; i < k; ++i) record.writeDouble(results.covarianceAt(i, j));
  record.writeInt32(statisticCount);
  for (int32_t i = 0; i < statisticCount; ++i) {
    record.writeInt32(stats.at(i).slotKey);
    record.writeDouble(stats.at(i).value);
  }
  record.writeInt32(messageCount);
  for (int32_t i = 0; i < messageCount && !threadErrorPending(); ++i)
    record.writeNestedString(nested, vstring(messages[static_cast<size_t>(i)].c_str()), kStringRecord);
}

// Statistics and messages are added to what the caller passes in, not cleared first. A false
// return can leave the results partly filled, so they are not to be used then.
bool readCoefficientBlock(diskBuffer& record, const std::vector<std::string>& names,
                          CoefficientResults& results, std::vector<double>& startValues,
                          std::vector<std::string>& messages, bool written) {
  if (threadErrorPending() || !recordFits(record, 1, 4)) return false;
  const int32_t k = record.readInt32();
  // The count must agree with the names read earlier; the upper limit also bounds the allocations
  // below.
  if (k < 0 || k > 100000 || static_cast<int32_t>(names.size()) != k) return recordFormatError();
  const int64_t doubles = 2 * int64_t{k} + int64_t{k} * (k + 1) / 2;
  // The one extra item of 8 bytes covers the two int32 counts that follow the doubles even in a
  // block without statistics or messages.
  if (!recordFits(record, doubles + 1, 8)) return false;
  results.names = names;
  results.values.resize(static_cast<size_t>(k));
  startValues.resize(static_cast<size_t>(k));
  for (double& v : results.values) v = record.readDouble();
  for (double& v : startValues) v = record.readDouble();
  results.covariance.resize(static_cast<size_t>(int64_t{k} * (k + 1) / 2));
  for (double& v : results.covariance) v = record.readDouble();
  const int32_t statisticCount = record.readInt32();
  if (!recordFits(record, statisticCount, kStatisticBytes)) return false;
  for (int32_t i = 0; i < statisticCount; ++i) {
    const int32_t key = record.readInt32();
    const double value = record.readDouble();
    if (key < 0 || key > 32767) return recordFormatError();
    if (written) results.statistics.setValue(value, key);
  }
  // Checked again, because the statistics may have used up the bytes that the earlier check set
  // aside for this count.
  if (!recordFits(record, 1, 4)) return false;
  const int32_t messageCount = record.readInt32();
  if (!recordFits(record, messageCount, ObjRef::kBytes)) return false;
  for (int32_t i = 0; i < messageCount && !threadErrorPending(); ++i) {
    // Read even when it is not kept, so that the record's position moves past it.
    const vstring message = record.readString();
    if (written) messages.emplace_back(message.view());
  }
  return !threadErrorPending();
}

}  // namespace tamrix
