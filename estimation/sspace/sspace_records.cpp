// The state-space object's record, type 49, in a layout of our own whose
// first field is its version (1); record 42 holds version 0. Fixed part, in
// order: int16 layout, estimated flag, method and a reserved 0; int32
// estimation time, observations, (version 1: valid observations and diffuse
// priors,) text length L; references to command strings: the sample, the
// option words joined by blanks, the coefficient names joined by blanks and
// (version 1) the labels' attribute text, as the reader of a state-space
// record takes no attribute chain; int32 k, then k estimates, k start values
// and the k(k+1)/2 elements of the covariance's lower triangle by columns
// (doubles); int32 S and S statistics (int32 key, double value); int32 M and
// M references to the message strings. Trailing part: the L bytes of the
// text and a NUL. Every count is checked against what the record holds
// before anything is read for it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "estimation/equation/coefficient_block_record.h"
#include "estimation/sspace/state_space.h"
#include "objects/label_record.h"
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

int64_t headBytes(int32_t layout) { return 4 * 2 + (layout >= 1 ? 5 : 3) * 4 + (layout >= 1 ? 4 : 3) * kRefBytes; }

}  // namespace

void StateSpace::write(workIOFile& file, ObjRef& ref) {
  if (threadErrorPending()) return;
  syncFromWindow();
  const int32_t k = estimated ? results.count() : 0;
  const int32_t statisticCount = estimated ? results.statistics.count() : 0;
  const int32_t messageCount = estimated ? static_cast<int32_t>(messages.size()) : 0;
  diskBuffer record(file, kRecordType,
                    static_cast<int32_t>(headBytes(kSspaceRecordLayout) +
                                         coefficientBlockBytes(k, statisticCount, messageCount)));
  record.writeInt16(kSspaceRecordLayout);
  record.writeInt16(estimated ? 1 : 0);
  record.writeInt16(static_cast<int16_t>(method));
  record.writeInt16(0);
  record.writeInt32(estimationTime);
  record.writeInt32(observations);
  record.writeInt32(validObservations);
  record.writeInt32(diffusePriors);
  record.writeInt32(length());
  ObjRef nested;
  record.writeNestedString(nested, vstring(sampleText.c_str()), kCommandRecord);
  record.writeNestedString(nested, vstring(joinedWords(options).c_str()), kCommandRecord);
  record.writeNestedString(nested, vstring(k > 0 ? results.joinedNames().c_str() : ""), kCommandRecord);
  const LabelRecord* labels = labelRecord();
  record.writeNestedString(nested, labels != nullptr ? labels->attributeText(true) : vstring(), kCommandRecord);
  writeCoefficientBlock(record, nested, results, startValues, messages, estimated);
  if (threadErrorPending()) return;
  std::string trailing(view());
  trailing.push_back('\0');
  (void)record.finish(ref, trailing.data(), static_cast<int32_t>(trailing.size()));
}

std::unique_ptr<StateSpace> readSspaceRecord(diskBuffer& record, int32_t variant) {
  if (threadErrorPending()) return nullptr;
  auto o = std::make_unique<StateSpace>();
  const int32_t wanted = variant == StateSpace::kOlderRecordType ? 0 : kSspaceRecordLayout;
  if (!recordFits(record, 1, headBytes(wanted))) return nullptr;
  const int16_t layout = record.readInt16();
  if (layout != wanted) return recordFormatError(), nullptr;
  const int16_t estimated = record.readInt16();
  o->method = record.readInt16();
  const int16_t reserved = record.readInt16();
  o->estimationTime = record.readInt32();
  o->observations = record.readInt32();
  if (layout >= 1) {
    o->validObservations = record.readInt32();
    o->diffusePriors = record.readInt32();
  } else {
    o->validObservations = o->observations;
  }
  const int32_t textLength = record.readInt32();
  if ((estimated != 0 && estimated != 1) || o->method < 0 || o->method > 1 || reserved != 0 || o->observations < 0 ||
      o->validObservations < 0 || o->validObservations > o->observations || o->diffusePriors < 0)
    return recordFormatError(), nullptr;
  o->sampleText = std::string(record.readString().view());
  o->options = whitespaceWords(std::string(record.readString().view()));
  const std::vector<std::string> names = whitespaceWords(std::string(record.readString().view()));
  std::string labels;
  if (layout >= 1) labels = std::string(record.readString().view());
  if (threadErrorPending() ||
      !readCoefficientBlock(record, names, o->results, o->startValues, o->messages, estimated != 0))
    return nullptr;
  const int32_t k = o->results.count();
  if (estimated == 0 && k != 0) return recordFormatError(), nullptr;
  o->estimated = estimated != 0;
  std::string text;
  if (!record.readTrailingText(textLength, text)) return nullptr;
  o->appendBuffer(text);
  o->setReadPosition(0);
  if (!labels.empty()) o->setLabelsFromAttributeText(vstring(labels.c_str()));
  if (threadErrorPending()) return nullptr;
  o->clearModified();
  return o;
}

object* StateSpace::constructFromRecord(diskBuffer& buffer, int32_t variant) {
  std::unique_ptr<StateSpace> o = readSspaceRecord(buffer, variant);
  return o.release();
}

}  // namespace tamrix
