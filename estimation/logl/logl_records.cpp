// The likelihood object's record, type 44, in a layout of our own whose
// first field is its version (1). Fixed part, in order: int16 layout,
// estimated flag, method and evaluation order (1 by equation); int32
// estimation time, observations and text length L; three references to
// command strings (the sample, the option words joined by blanks, the
// coefficient names joined by blanks); int32 k, then k estimates, k start
// values and the k(k+1)/2 elements of the covariance's lower triangle by
// columns (doubles); int32 S and S statistics (int32 key, double value);
// int32 M and M references to the message strings. Trailing part: the L
// bytes of the text and a NUL. Every count is checked against what the
// record holds before anything is read for it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "estimation/equation/coefficient_block_record.h"
#include "estimation/logl/likelihood_object.h"
#include "runtime/missing_value.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/text/word_list.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kRefBytes = ObjRef::kBytes;
constexpr int16_t kCommandRecord = 8;

int64_t fixedBytes(int64_t k, int64_t statistics, int64_t messages) {
  return 4 * 2 + 3 * 4 + 3 * kRefBytes + coefficientBlockBytes(k, statistics, messages);
}

}  // namespace

void MLEobject::write(workIOFile& file, ObjRef& ref) {
  if (threadErrorPending()) return;
  syncFromWindow();
  const int32_t k = estimated ? results.count() : 0;
  const SummaryStatList& stats = results.statistics;
  const int32_t statisticCount = estimated ? stats.count() : 0;
  const int32_t messageCount = estimated ? static_cast<int32_t>(messages.size()) : 0;
  diskBuffer record(file, kRecordType, static_cast<int32_t>(fixedBytes(k, statisticCount, messageCount)));
  record.writeInt16(kLoglRecordLayout);
  record.writeInt16(estimated ? 1 : 0);
  record.writeInt16(static_cast<int16_t>(method));
  record.writeInt16(byEquation ? 1 : 0);
  record.writeInt32(estimationTime);
  record.writeInt32(observations);
  record.writeInt32(length());
  ObjRef nested;
  record.writeNestedString(nested, vstring(sampleText.c_str()), kCommandRecord);
  record.writeNestedString(nested, vstring(joinedWords(options).c_str()), kCommandRecord);
  record.writeNestedString(nested, vstring(k > 0 ? results.joinedNames().c_str() : ""), kCommandRecord);
  writeCoefficientBlock(record, nested, results, startValues, messages, estimated);
  if (threadErrorPending()) return;
  std::string trailing(view());
  trailing.push_back('\0');
  (void)record.finish(ref, trailing.data(), static_cast<int32_t>(trailing.size()));
}

std::unique_ptr<MLEobject> readLoglRecord(diskBuffer& record) {
  if (threadErrorPending()) return nullptr;
  auto o = std::make_unique<MLEobject>();
  if (!recordFits(record, 1, 4 * 2 + 3 * 4)) return nullptr;
  const int16_t layout = record.readInt16();
  if (layout != kLoglRecordLayout) return recordFormatError(), nullptr;
  const int16_t estimated = record.readInt16();
  o->method = record.readInt16();
  o->byEquation = record.readInt16() != 0;
  o->estimationTime = record.readInt32();
  o->observations = record.readInt32();
  const int32_t textLength = record.readInt32();
  if ((estimated != 0 && estimated != 1) || o->method < 0 || o->method > 2 || o->observations < 0)
    return recordFormatError(), nullptr;
  if (!recordFits(record, 3, kRefBytes)) return nullptr;
  o->sampleText = std::string(record.readString().view());
  o->options = whitespaceWords(std::string(record.readString().view()));
  const std::vector<std::string> names = whitespaceWords(std::string(record.readString().view()));
  if (!readCoefficientBlock(record, names, o->results, o->startValues, o->messages, estimated != 0))
    return nullptr;
  const int32_t k = o->results.count();
  if ((estimated == 0) != (k == 0)) return recordFormatError(), nullptr;
  o->estimated = estimated != 0;
  // The text: L bytes and the NUL must lie inside the trailing part.
  std::string text;
  if (!record.readTrailingText(textLength, text)) return nullptr;
  o->appendBuffer(text);
  o->setReadPosition(0);
  o->clearModified();
  return o;
}

object* MLEobject::constructFromRecord(diskBuffer& buffer, int32_t /*variant*/) {
  std::unique_ptr<MLEobject> o = readLoglRecord(buffer);
  return o.release();
}

}  // namespace tamrix
