// The System's record, type 37 (type 108 for a System estimated by ARCH).
// Fixed part, in order: seven references (coefficient names, equation
// names and sample as command records; coefficient values, coefficient
// covariance, residual covariance and equation statistics as nested
// objects), int16 view flag, int32 text length L, int16 method, iteration
// mode, estimated flag and coefficient count, int32 estimation time and
// total observations, int16 equation count, message count M and option
// count N, M message references, N option references, int16 kernel,
// prewhitening, bandwidth method, fixed bandwidth, instrument total and
// moment columns, double bandwidth used and J-statistic, int16 GMM
// weighting, double log likelihood, the estimated-text reference, int16
// sample observations and balanced flag, and for type 108 the ARCH text and
// its two covariance references. Trailing part: the L bytes of the text and
// a NUL. Every int16 is the field's low half, read back sign-extended.

#include <algorithm>
#include <memory>
#include <string>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "estimation/system/system.h"
#include "output/text/text_object.h"
#include "runtime/error_codes.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/text/command_options.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

constexpr int32_t kFormatError = errorcode::kNotAWorkfile;
constexpr int32_t kRefBytes = ObjRef::kBytes;
constexpr int16_t kCommandRecord = 8;
constexpr int16_t kStringRecord = 3;
constexpr int32_t kArchVariant = 6;

// Version gates of the reader.
constexpr int32_t kHacFieldsFrom = 800002;
constexpr int32_t kLikelihoodFrom = 800006;
constexpr int32_t kEstimatedTextAfter = 800015;
constexpr int32_t kSampleFieldsFrom = 800020;
constexpr int32_t kRowMoveFrom = 800500;
constexpr int32_t kRowMoveUpTo = 800550;

int32_t fixedBytes(int32_t messages, bool arch) {
  int32_t n = 7 * kRefBytes + 2 + 4 + 4 * 2 + 2 * 4 + 3 * 2;
  n += (messages + kCommandOptionSlots) * kRefBytes;
  n += 6 * 2 + 2 * 8 + 2 + 8 + kRefBytes + 2 * 2;
  if (arch) n += 3 * kRefBytes;
  return n;
}

bool formatError() {
  if (!threadErrorPending()) threadErrorSet(kFormatError);
  return false;
}

// The fixed part left holds `count` items of `bytes` each.
bool fits(const diskBuffer& record, int64_t count, int64_t bytes) {
  if (count < 0 || count * bytes > int64_t{record.declaredSize()} - record.position()) return formatError();
  return true;
}

template <class T>
std::unique_ptr<T> readTyped(diskBuffer& record) {
  std::unique_ptr<object> read(record.readNestedObject());
  auto* typed = dynamic_cast<T*>(read.get());
  if (typed == nullptr) return nullptr;
  (void)read.release();
  return std::unique_ptr<T>(typed);
}

std::string textOf(const vstring& v) { return std::string(v.view()); }

}  // namespace

void System::write(workIOFile& file, ObjRef& ref) {
  if (threadErrorPending()) return;
  (void)confirmTextChanges();
  threadErrorClear();
  const bool arch = method == sysmethod::kARCH;
  const int32_t count = std::clamp(messageCount, 0, kSystemMessageSlots);
  diskBuffer record(file, arch ? kArchRecordType : kRecordType, fixedBytes(count, arch));
  ObjRef nested;
  record.writeNestedString(nested, vstring(coefNames.c_str()), kCommandRecord);
  record.writeNestedString(nested, vstring(equationNames.c_str()), kCommandRecord);
  record.writeNestedString(nested, vstring(sampleText.c_str()), kCommandRecord);
  record.writeNestedObject(nested, coefValues.get(), false);
  record.writeNestedObject(nested, coefCovariance.get(), false);
  record.writeNestedObject(nested, residCovariance.get(), false);
  record.writeNestedObject(nested, equationStats.get(), false);
  record.writeInt16(1);
  record.writeInt32(length());
  record.writeInt16(static_cast<int16_t>(method));
  record.writeInt16(static_cast<int16_t>(iterationMode));
  record.writeInt16(static_cast<int16_t>(estimated));
  record.writeInt16(static_cast<int16_t>(coefCount));
  record.writeInt32(estimationTime);
  record.writeInt32(totalObs);
  record.writeInt16(static_cast<int16_t>(equationCount));
  record.writeInt16(static_cast<int16_t>(count));
  record.writeInt16(kCommandOptionSlots);
  for (int32_t i = 0; i < count && !threadErrorPending(); ++i)
    record.writeNestedString(nested, vstring(messages[static_cast<size_t>(i)].c_str()), kStringRecord);
  for (int32_t i = 0; i < kCommandOptionSlots && !threadErrorPending(); ++i)
    record.writeNestedString(nested, vstring(options[static_cast<size_t>(i)].c_str()), kStringRecord);
  record.writeInt16(static_cast<int16_t>(kernel));
  record.writeInt16(static_cast<int16_t>(prewhiten));
  record.writeInt16(static_cast<int16_t>(bandwidthMethod));
  record.writeInt16(static_cast<int16_t>(fixedBandwidth));
  record.writeInt16(static_cast<int16_t>(instrumentTotal));
  record.writeInt16(static_cast<int16_t>(momentColumns));
  record.writeDouble(bandwidthUsed);
  record.writeDouble(jStat);
  record.writeInt16(static_cast<int16_t>(gmmCrossSection));
  record.writeDouble(logLikelihood);
  record.writeNestedObject(nested, estimatedText.get(), false);
  record.writeInt16(static_cast<int16_t>(sampleObs));
  record.writeInt16(static_cast<int16_t>(balanced));
  if (arch) {
    record.writeNestedString(nested, vstring(archSpecText.c_str()), kCommandRecord);
    record.writeNestedObject(nested, archPresampleCov.get(), false);
    record.writeNestedObject(nested, archResidualCov.get(), false);
  }
  if (threadErrorPending()) return;
  std::string trailing(view());
  trailing.push_back('\0');
  (void)record.finish(ref, trailing.data(), static_cast<int32_t>(trailing.size()));
}

std::unique_ptr<System> readSystemRecord(diskBuffer& record, int32_t variant) {
  if (threadErrorPending()) return nullptr;
  const int32_t version = record.file().version();
  auto s = std::make_unique<System>();
  s->coefNames = textOf(record.readString());
  s->equationNames = textOf(record.readString());
  s->sampleText = textOf(record.readString());
  s->coefValues = readTyped<Vector>(record);
  s->coefCovariance = readTyped<TriangularMatrix>(record);
  s->residCovariance = readTyped<TriangularMatrix>(record);
  s->equationStats = readTyped<Matrix>(record);
  (void)record.readInt16();
  const int32_t textLength = record.readInt32();
  s->method = record.readInt16();
  s->iterationMode = record.readInt16();
  s->estimated = record.readInt16();
  s->coefCount = record.readInt16();
  s->estimationTime = record.readInt32();
  s->totalObs = record.readInt32();
  s->equationCount = record.readInt16();
  const int32_t messageCount = record.readInt16();
  const int32_t optionCount = record.readInt16();
  if (threadErrorPending()) return nullptr;
  // The counts come from the file: each must fit what is left of the
  // record before anything is read for it.
  if (!fits(record, messageCount, kRefBytes) || !fits(record, int64_t{messageCount} + std::max(optionCount, 0), kRefBytes) ||
      optionCount < 0)
    return formatError(), nullptr;
  for (int32_t i = 0; i < messageCount && !threadErrorPending(); ++i) {
    vstring m = record.readString();
    // Past the tenth the messages are read and dropped.
    if (i < kSystemMessageSlots) s->messages[static_cast<size_t>(i)] = textOf(m);
  }
  s->messageCount = std::min(messageCount, kSystemMessageSlots);
  for (int32_t i = 0; i < optionCount && !threadErrorPending(); ++i) {
    vstring o = record.readString();
    if (i < kCommandOptionSlots) s->options[static_cast<size_t>(i)] = textOf(o);
  }
  if (version >= kHacFieldsFrom) {
    s->kernel = record.readInt16();
    s->prewhiten = record.readInt16();
    s->bandwidthMethod = record.readInt16();
    s->fixedBandwidth = record.readInt16();
    s->instrumentTotal = record.readInt16();
    s->momentColumns = record.readInt16();
    s->bandwidthUsed = record.readDouble();
    s->jStat = record.readDouble();
    s->gmmCrossSection = record.readInt16();
  } else {
    s->jStat = 0.0;
  }
  s->logLikelihood = version >= kLikelihoodFrom ? record.readDouble() : NA;
  if (version > kEstimatedTextAfter) s->estimatedText = readTyped<TextObject>(record);
  if (version >= kSampleFieldsFrom) {
    s->sampleObs = record.readInt16();
    s->balanced = record.readInt16();
  } else {
    s->sampleObs = -1;
    s->balanced = 0;
  }
  if (variant == kArchVariant) {
    s->archSpecText = textOf(record.readString());
    s->archPresampleCov = readTyped<TriangularMatrix>(record);
    s->archResidualCov = readTyped<TriangularMatrix>(record);
  }
  if (threadErrorPending()) return nullptr;
  if (version >= kRowMoveFrom && version <= kRowMoveUpTo && s->equationStats != nullptr &&
      s->equationStats->rows() > sysstat::kDW + 1) {
    for (int32_t j = 0; j < s->equationStats->columns(); ++j) {
      *s->equationStats->elementAddress(j, sysstat::kDW) = *s->equationStats->elementAddress(j, sysstat::kDW + 1);
      *s->equationStats->elementAddress(j, sysstat::kDW + 1) = NA;
    }
  }
  // The text: L bytes and the NUL must lie inside the trailing part.
  std::string text;
  if (!record.readTrailingText(textLength, text)) return nullptr;
  s->appendBuffer(text);
  s->setReadPosition(0);
  s->clearModified();
  return s;
}

object* System::constructFromRecord(diskBuffer& buffer, int32_t variant) {
  std::unique_ptr<System> s = readSystemRecord(buffer, variant);
  return s.release();
}

}  // namespace tamrix
