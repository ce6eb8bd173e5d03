// The model's workfile record (type 35). Fixed part, 226 + 77 n bytes for n
// scenarios, little-endian:
//   int16 0; int32 text length L; ref message log text;
//   int16 stochastic, stopOnMissing, dynamic, solverVariant,
//         equationInteractions, structural, solverKind; int16 9 and the nine
//         tracking flags; int16 trackAll; int32 maxIterations;
//   double convergence; refs sampleText, tracedList, trackedList,
//   innovationSampleText; doubles ciTail, failureFraction,
//   covarianceMultiplier; int16 exactQuantiles, diagonalCovariance,
//   scaleVariances, coefUncertainty; int32 repetitions; int16 roundDigitsOn,
//   roundDigits, zeroSmallOn; double zeroSmallBelow;
//   int16 n; n x (refs name, suffix, overrideList, excludeList; int16
//   writeProtected, role: 1 active, 2 alternate, else 0);
//   int16 verbose, initExcludedFromActuals, analyticJacobian, orderBlocks,
//   innovationMethod, replaceRepetitionPage; ref repetitionPageName;
//   n bytes excludeWhereActuals;
// then L + 1 trailing bytes: the text and its NUL.
// Options held as 32-bit integers travel as 16-bit ones. Files up to 800433
// hold the length and text only; up to 800435 the confidence level stands
// where its tail does now; the last six fields and the bytes arrive after
// 800511, verbose and initExcludedFromActuals after 800436.

#include <memory>
#include <string>

#include "model/model.h"
#include "runtime/error_codes.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

constexpr int16_t kStringRecord = 3;
// The fixed part up to and including the scenario count, and the fields
// that later versions add after the scenarios.
constexpr int32_t kBytesToScenarios = 196;
constexpr int32_t kScenarioBytes = 76;
constexpr int32_t kLogFlagsBytes = 4;
constexpr int32_t kJacobianFieldsBytes = 26;
constexpr int32_t kTrackFlagCount = 9;

int16_t i16(int32_t v) { return static_cast<int16_t>(v); }

void writeString(diskBuffer& r, const vstring& text) {
  ObjRef ref;
  r.writeNestedString(ref, text, kStringRecord);
}

// The fixed part a file of this version holds for n scenarios.
int32_t requiredBytes(int32_t version, int32_t n) {
  int32_t bytes = kBytesToScenarios + kScenarioBytes * n;
  if (version > Model::kLogFlagsVersion) bytes += kLogFlagsBytes;
  if (version > Model::kJacobianFlagsVersion) bytes += kJacobianFieldsBytes + n;
  return bytes;
}

}  // namespace

void Model::write(workIOFile& file, ObjRef& ref) {
  syncFromWindow();
  if (threadErrorPending()) return;
  const int32_t n = scenarios.count();
  // A parsed model saves the text its lists state; saving leaves the
  // model's own text as it is.
  std::string trailing = currentText();
  const auto length = static_cast<int32_t>(trailing.size());
  trailing.push_back('\0');
  const SolveSpec& s = solveSpec;
  diskBuffer r(file, kRecordType, recordBytes(n));
  r.writeInt16(0);
  r.writeInt32(length);
  ObjRef log;
  r.writeNestedObject(log, &messageLog, false);
  r.writeInt16(i16(s.stochastic));
  r.writeInt16(i16(s.stopOnMissing));
  r.writeInt16(i16(s.dynamic));
  r.writeInt16(i16(s.solverVariant));
  r.writeInt16(i16(s.equationInteractions));
  r.writeInt16(i16(s.structural));
  r.writeInt16(i16(s.solverKind));
  r.writeInt16(kTrackFlagCount);
  for (int32_t flag : s.trackFlags) r.writeInt16(i16(flag));
  r.writeInt16(i16(s.trackAll));
  r.writeInt32(s.maxIterations);
  r.writeDouble(s.convergence);
  writeString(r, s.sampleText);
  writeString(r, s.tracedList);
  writeString(r, s.trackedList);
  writeString(r, s.innovationSampleText);
  r.writeDouble(s.ciTail);
  r.writeDouble(s.failureFraction);
  r.writeDouble(s.covarianceMultiplier);
  r.writeInt16(i16(s.exactQuantiles));
  r.writeInt16(i16(s.diagonalCovariance));
  r.writeInt16(i16(s.scaleVariances));
  r.writeInt16(i16(s.coefUncertainty));
  r.writeInt32(s.repetitions);
  r.writeInt16(i16(s.roundDigitsOn));
  r.writeInt16(i16(s.roundDigits));
  r.writeInt16(i16(s.zeroSmallOn));
  r.writeDouble(s.zeroSmallBelow);
  r.writeInt16(i16(n));
  for (int32_t i = 0; i < n; ++i) {
    const Scenario& sc = *scenarios.at(i);
    writeString(r, sc.name);
    writeString(r, sc.suffix);
    writeString(r, sc.overrideList);
    writeString(r, sc.excludeList);
    r.writeInt16(i16(sc.writeProtected));
    const int16_t role = &sc == scenarios.active ? 1 : &sc == scenarios.alternate ? 2 : 0;
    r.writeInt16(role);
  }
  r.writeInt16(i16(s.verbose));
  r.writeInt16(i16(s.initExcludedFromActuals));
  r.writeInt16(i16(s.analyticJacobian));
  r.writeInt16(i16(s.orderBlocks));
  r.writeInt16(i16(s.innovationMethod));
  r.writeInt16(i16(s.replaceRepetitionPage));
  writeString(r, s.repetitionPageName);
  for (int32_t i = 0; i < n; ++i) r.writeByte(scenarios.at(i)->excludeWhereActuals != 0 ? 1 : 0);
  (void)r.finish(ref, trailing.data(), length + 1);
}

object* Model::constructFromRecord(diskBuffer& buffer, int32_t /*variant*/) {
  auto model = std::make_unique<Model>();
  if (!model->readModelRecord(buffer)) return nullptr;
  return model.release();
}

bool Model::readModelRecord(diskBuffer& b) {
  if (threadErrorPending()) return false;
  const int32_t version = b.file().version();
  const ObjRef& ref = b.reference();
  (void)b.readInt16();
  const int32_t length = b.readInt32();
  if (threadErrorPending()) return false;
  if (length < 0 || length > ref.trailingSize || !ref.trailingInside()) {
    threadErrorSet(errorcode::kNotAWorkfile);
    return false;
  }
  if (version > kTextOnlyVersion) {
    SolveSpec& s = solveSpec;
    std::unique_ptr<object> log(b.readNestedObject());
    if (threadErrorPending()) return false;
    if (const auto* text = dynamic_cast<const TextObject*>(log.get())) messageLog.appendTextObject(text);
    s.stochastic = b.readInt16();
    s.stopOnMissing = b.readInt16();
    s.dynamic = b.readInt16();
    s.solverVariant = b.readInt16();
    s.equationInteractions = b.readInt16();
    s.structural = b.readInt16();
    s.solverKind = b.readInt16();
    if (b.readInt16() != kTrackFlagCount && !threadErrorPending()) {
      threadErrorSet(errorcode::kNotAWorkfile);
      return false;
    }
    for (int32_t& flag : s.trackFlags) flag = b.readInt16();
    s.trackAll = b.readInt16();
    s.maxIterations = b.readInt32();
    s.convergence = b.readDouble();
    s.sampleText = b.readString();
    s.tracedList = b.readString();
    s.trackedList = b.readString();
    s.innovationSampleText = b.readString();
    const double tail = b.readDouble();
    s.ciTail = version <= kConfidenceLevelVersion ? 1.0 - tail : tail;
    s.failureFraction = b.readDouble();
    s.covarianceMultiplier = b.readDouble();
    s.exactQuantiles = b.readInt16();
    s.diagonalCovariance = b.readInt16();
    s.scaleVariances = b.readInt16();
    s.coefUncertainty = b.readInt16();
    s.repetitions = b.readInt32();
    s.roundDigitsOn = b.readInt16();
    s.roundDigits = b.readInt16();
    s.zeroSmallOn = b.readInt16();
    s.zeroSmallBelow = b.readDouble();
    const int32_t n = b.readInt16();
    if (threadErrorPending()) return false;
    // The count comes from the file: the record must hold what it claims.
    if (n < 0 || b.declaredSize() < requiredBytes(version, n)) {
      threadErrorSet(errorcode::kNotAWorkfile);
      return false;
    }
    scenarios.clear();
    Scenario* alternate = nullptr;
    for (int32_t i = 0; i < n; ++i) {
      const vstring name = b.readString();
      const vstring suffix = b.readString();
      auto sc = std::make_unique<Scenario>(name, suffix);
      sc->overrideList = b.readString();
      sc->excludeList = b.readString();
      const int32_t writeProtected = b.readInt16();
      const int32_t role = b.readInt16();
      if (threadErrorPending()) return false;
      if (writeProtected == 2) {
        sc->builtIn = 1;
        sc->writeProtected = 0;
      } else {
        sc->writeProtected = writeProtected;
        sc->builtIn = i < 2 ? 1 : 0;
      }
      Scenario* added = scenarios.append(std::move(sc));
      if (role == 1) scenarios.active = added;
      if (role == 2) alternate = added;
    }
    // A list without an active scenario solves the baseline.
    if (scenarios.active == nullptr) scenarios.active = scenarios.at(n > 1 ? 1 : 0);
    scenarios.alternate = alternate != nullptr ? alternate : scenarios.active;
    if (version > kLogFlagsVersion) {
      s.verbose = b.readInt16();
      s.initExcludedFromActuals = b.readInt16();
    }
    if (version > kJacobianFlagsVersion) {
      s.analyticJacobian = b.readInt16();
      s.orderBlocks = b.readInt16();
      s.innovationMethod = b.readInt16();
      s.replaceRepetitionPage = b.readInt16();
      s.repetitionPageName = b.readString();
      for (int32_t i = 0; i < n; ++i) scenarios.at(i)->excludeWhereActuals = b.readByte() != 0 ? 1 : 0;
    }
    if (threadErrorPending()) return false;
  }
  if (!b.file().holds(ref.trailingPosition(), length)) {
    threadErrorSet(errorcode::kReadPastEnd);
    return false;
  }
  std::string text(static_cast<size_t>(length), '\0');
  if (length > 0 && !b.file().readAt(ref.trailingPosition(), length, text.data())) return false;
  // A NUL inside the block ends the text, as it ends every C string.
  clearText();
  appendBuffer(std::string_view(text.c_str()));
  // Old texts carry their settings as keyword lines.
  if (version < kTextOnlyVersion) convertOlderTextKeywordLines();
  initialiseSolveState();
  return !threadErrorPending();
}

}  // namespace tamrix
