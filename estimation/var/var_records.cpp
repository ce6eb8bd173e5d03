// The VAR's workfile record (type 36). Fixed part, little-endian:
//   0  int16  reserved, written 0
//   2  int32  layout version (3; 2 lacks the cointegration step's block,
//             1 the VEC block too)
//   6  int32  length of the trailing block
// then the trailing block (encodeVarState): the specification, the counts,
// the name lists, the estimates, the restriction texts and then the VEC
// block (rows of the cointegrating vectors, beta, its standard errors,
// alpha, its standard errors) and the cointegration step's settings and
// results, each list and array preceded by its count. Every count is checked against the counts of
// the specification and against the bytes that are left before anything is
// stored, so a damaged record ends in the format error and no VAR.

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "estimation/var/var_object.h"
#include "estimation/var/var_records.h"
#include "estimation/var/imp_rsp.h"
#include "estimation/var/svar.h"
#include "estimation/var/var_settings_records.h"
#include "output/text/text_object.h"
#include "runtime/error_codes.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// Turns a VAR into a byte block and rebuilds it from one. VAR::write has encodeVarState flatten
// the object through VarBytesWriter and puts the block behind a short fixed part;
// VAR::constructFromRecord reads that part, fetches the block and passes it to decodeVarState. The
// two sides share no field table: the order of calls in the encoder is the format, and the decoder
// has to repeat it step by step. Decoding works on a scratch VAR and changes the target only after
// the last check.
constexpr int16_t kVarRecord = 36;
// A new layout needs three changes together: this number, a version branch in decodeVarState and
// the default argument in var_records.h. A record with a higher version is refused, while versions
// from 1 up to this one still load.
constexpr int32_t kLayoutVersion = 4;
// 2 reserved bytes + 4 for the version + 4 for the length, matching the three writes in
// VAR::write.
constexpr int32_t kFixedBytes = 10;
// Far above what the estimation accepts: a count beyond it is damage.
constexpr int32_t kMostRegressors = 1 << 20;
// Bounds the one list whose exact length no other stored count gives.
constexpr int32_t kMostSampleLines = 5;

// Values go out low byte first by shifting, so the bytes do not depend on the machine's byte
// order: 36 is stored as the bytes 36, 0, 0, 0.
class VarBytesWriter {
 public:
  void int32(int32_t v) {
    for (int s = 0; s < 32; s += 8) bytes_.push_back(static_cast<char>((static_cast<uint32_t>(v) >> s) & 0xFF));
  }
  void int64(int64_t v) {
    for (int s = 0; s < 64; s += 8) bytes_.push_back(static_cast<char>((static_cast<uint64_t>(v) >> s) & 0xFF));
  }
  // The bit pattern is copied, not converted, so a value comes back bit for bit, missing values
  // included.
  void real(double x) {
    uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    int64(static_cast<int64_t>(bits));
  }
  // The length goes first and there is no terminator, so a text may hold any bytes, and an empty
  // one takes four.
  void text(const std::string& s) {
    int32(static_cast<int32_t>(s.size()));
    bytes_ += s;
  }
  void texts(const std::vector<std::string>& list) {
    int32(static_cast<int32_t>(list.size()));
    for (const std::string& s : list) text(s);
  }
  void reals(const std::vector<double>& values) {
    int32(static_cast<int32_t>(values.size()));
    for (const double x : values) real(x);
  }
  // Returned as a modifiable reference so that encodeVarState can move the buffer out; the writer
  // is not used after that.
  std::string& bytes() { return bytes_; }

 private:
  std::string bytes_;
};

// Every read is checked against the bytes left; the first failure sticks.
class VarBytesReader {
 public:
  explicit VarBytesReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }
  bool atEnd() const { return at_ == bytes_.size(); }
  size_t left() const { return bytes_.size() - at_; }
  // After a failure this returns 0 and stays where it is. Counts read later are then 0 too, so a
  // caller may read on through a damaged block and test ok() once at the end.
  int32_t int32() {
    if (!need(4)) return 0;
    uint32_t v = 0;
    for (int s = 0; s < 32; s += 8) v |= static_cast<uint32_t>(bytes_[at_++]) << s;
    return static_cast<int32_t>(v);
  }
  int64_t int64() {
    if (!need(8)) return 0;
    uint64_t v = 0;
    for (int s = 0; s < 64; s += 8) v |= static_cast<uint64_t>(bytes_[at_++]) << s;
    return static_cast<int64_t>(v);
  }
  double real() {
    const auto bits = static_cast<uint64_t>(int64());
    double x = 0.0;
    std::memcpy(&x, &bits, sizeof x);
    return x;
  }
  // An empty string is returned both for a stored length of 0 and for a failure; only ok() tells
  // them apart.
  std::string text() {
    const int32_t n = int32();
    if (n < 0 || !need(static_cast<size_t>(n))) return fail(), std::string();
    std::string s(reinterpret_cast<const char*>(bytes_.data() + at_), static_cast<size_t>(n));
    at_ += static_cast<size_t>(n);
    return s;
  }
  // A list of exactly `wanted` texts (any count up to `most` when wanted < 0).
  std::vector<std::string> texts(int32_t wanted, int32_t most) {
    const int32_t n = int32();
    std::vector<std::string> out;
    // Each text takes at least its four length bytes, so a count of 1000 with 100 bytes left is
    // refused here, before the loop starts building strings.
    if (n < 0 || (wanted >= 0 && n != wanted) || n > most || static_cast<size_t>(n) * 4 > left()) {
      fail();
      return out;
    }
    for (int32_t i = 0; i < n && ok_; ++i) out.push_back(text());
    return out;
  }
  // `wanted` is 64 bits wide because callers pass products of counts, which could overflow 32
  // bits. The stored count must equal it exactly, and the bytes must be there before memory is
  // reserved for them.
  std::vector<double> reals(int64_t wanted) {
    const int32_t n = int32();
    std::vector<double> out;
    if (n < 0 || n != wanted || static_cast<size_t>(n) * 8 > left()) {
      fail();
      return out;
    }
    out.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) out.push_back(real());
    return out;
  }
  void fail() { ok_ = false; }

 private:
  // Compares against the bytes left instead of adding to the position, so a huge n cannot wrap
  // round. The position never passes the end, which keeps left() from going below zero.
  bool need(size_t n) {
    if (!ok_ || n > left()) {
      ok_ = false;
      return false;
    }
    return true;
  }
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
  bool ok_ = true;
};

// A null object and an empty one both give an empty string, so encodeVarState writes a flag beside
// each such text to keep them apart.
std::string textOf(const TextObject* text) {
  if (text == nullptr) return {};
  return std::string(text->text(), static_cast<size_t>(std::max(0, text->length())));
}

}  // namespace

std::string encodeVarState(const VAR& var) {
  VarBytesWriter w;
  w.int32(var.kind);
  w.int32(var.rank);
  w.int32(var.trendCase);
  w.int32(var.isEstimated ? 1 : 0);
  w.int32(var.coefsPerEq);
  w.int32(var.eqCount);
  w.int32(var.obsCount);
  w.int32(var.lagCount);
  w.int32(var.maxLag);
  // The only 64-bit integer in the block; the decoder has to read it with int64() or everything
  // after it shifts by four bytes.
  w.int64(var.estimatedAt);
  w.text(var.endogText);
  w.text(var.exogText);
  w.text(var.sampleText);
  w.text(var.lagText);
  w.texts(var.depNames);
  w.texts(var.regNames);
  w.texts(var.sampleLines);
  w.reals(var.coefs);
  w.reals(var.stdErrors);
  w.reals(var.eqSums);
  w.reals(var.residCov);
  w.reals(var.xxInverse);
  w.int32(var.cointText != nullptr ? 1 : 0);
  w.text(textOf(var.cointText.get()));
  w.int32(var.svarText != nullptr ? 1 : 0);
  w.text(textOf(var.svarText.get()));
  w.int32(var.restrictCoint ? 1 : 0);
  w.int32(var.cointRows);
  w.reals(var.cointVectors);
  w.reals(var.cointStdErrors);
  w.reals(var.adjustment);
  w.reals(var.adjustmentStdErrors);
  const JohansenSpec& j = var.johansen;
  w.int32(j.maxIterations);
  w.real(j.tolerance);
  w.int32(j.converged);
  w.int32(j.identified);
  w.int32(j.iterations);
  w.int32(j.lrDf);
  w.real(j.lrStatistic);
  w.real(j.logLikelihood);
  // The impulse-response settings (record 51) and the structural results (52).
  w.int32(var.impulse != nullptr ? 1 : 0);
  // The nested block is written as a length-prefixed text, so its own layout stays with its
  // encoder and the outer reader can step over it as a whole. A missing object leaves flag 0 and
  // an empty text.
  w.text(var.impulse != nullptr ? encodeImpRsp(*var.impulse) : std::string());
  w.int32(var.svarResults != nullptr ? 1 : 0);
  w.text(var.svarResults != nullptr ? encodeSvarResults(*var.svarResults) : std::string());
  return std::move(w.bytes());
}

bool decodeVarState(std::span<const uint8_t> bytes, VAR& var, int32_t version) {
  VarBytesReader r(bytes);
  const int32_t kind = r.int32();
  const int32_t rank = r.int32();
  const int32_t trend = r.int32();
  const int32_t estimated = r.int32();
  const int32_t k = r.int32();
  const int32_t n = r.int32();
  const int32_t T = r.int32();
  const int32_t lagCount = r.int32();
  const int32_t maxLag = r.int32();
  const int64_t at = r.int64();
  // These limits come before any array is read because the expected sizes below are products of
  // these counts. With n and k bounded, k * n and k * k fit easily in 64 bits.
  bool sound = r.ok() && (kind == 0 || kind == 1) && rank >= 0 && rank <= kVarMaxEndogenous && trend >= 0 &&
               trend <= 4 && (estimated == 0 || estimated == 1) && lagCount >= 0 && maxLag >= 0 &&
               lagCount <= maxLag && maxLag <= 10000;
  if (sound && estimated == 1)
    sound = n >= 1 && n <= kVarMaxEndogenous && k >= 1 && k <= kMostRegressors && T > k;
  // A VAR without estimates may still have an equation count, but no coefficients and no
  // observations, so each array below is expected to be empty.
  if (sound && estimated == 0) sound = k == 0 && n >= 0 && n <= kVarMaxEndogenous && T == 0;
  if (!sound) {
    threadErrorSet(errorcode::kNotAWorkfile);
    return false;
  }
  // Everything is collected here first, so a failure further down leaves the caller's VAR as it
  // was.
  VAR read;
  read.kind = kind;
  read.rank = rank;
  read.trendCase = trend;
  read.endogText = r.text();
  read.exogText = r.text();
  read.sampleText = r.text();
  read.lagText = r.text();
  // With n = 2 and k = 5 the block must hold 10 coefficients, 10 standard errors, 6 equation sums,
  // 4 covariances and 25 cells of xxInverse. Multiplying by `estimated` brings the sizes that
  // depend on n alone to 0 for a VAR without estimates.
  const int64_t cells = int64_t{k} * n;
  read.depNames = r.texts(estimated == 1 ? n : 0, kVarMaxEndogenous);
  read.regNames = r.texts(k, kMostRegressors);
  read.sampleLines = r.texts(-1, kMostSampleLines);
  read.coefs = r.reals(cells);
  read.stdErrors = r.reals(cells);
  read.eqSums = r.reals(int64_t{3} * n * estimated);
  read.residCov = r.reals(int64_t{n} * n * estimated);
  read.xxInverse = r.reals(int64_t{k} * k);
  const int32_t hasCoint = r.int32();
  const std::string cointText = r.text();
  const int32_t hasSvar = r.int32();
  const std::string svarText = r.text();
  const int32_t restrict = r.int32();
  // A VEC's relations: none, or n rows of beta and at most two
  // deterministic rows, for a rank below n.
  const int32_t cointRows = version >= 2 ? r.int32() : 0;
  const bool cointSound = cointRows == 0 || (kind == 1 && estimated == 1 && rank >= 1 && rank < n &&
                                             cointRows >= n && cointRows <= n + 2);
  // With unsound rows the arrays are skipped and the reads below run out of step. That does no
  // harm, since the reader checks its bounds and the final test rejects the block because of
  // cointSound.
  if (cointSound && version >= 2) {
    // For n = 3, rank 1 and 4 rows, beta and its errors have 4 cells each and alpha and its errors
    // 3 each. Without rows all four arrays must be empty, even if a rank is stored.
    const int64_t relationCells = int64_t{cointRows} * rank;
    read.cointVectors = r.reals(relationCells);
    read.cointStdErrors = r.reals(relationCells);
    read.adjustment = r.reals(cointRows == 0 ? 0 : int64_t{n} * rank);
    read.adjustmentStdErrors = r.reals(cointRows == 0 ? 0 : int64_t{n} * rank);
  }
  JohansenSpec spec;
  bool specSound = true;
  if (version < 3 && cointRows > 0) {
    // Older VECs were estimated without restrictions.
    spec.converged = 1;
    spec.identified = 1;
    spec.iterations = 1;
  }
  if (version >= 3) {
    spec.maxIterations = r.int32();
    spec.tolerance = r.real();
    spec.converged = r.int32();
    spec.identified = r.int32();
    spec.iterations = r.int32();
    spec.lrDf = r.int32();
    spec.lrStatistic = r.real();
    spec.logLikelihood = r.real();
    // The difference in degrees of freedom may be negative, so its size is tested; widening it
    // first lets abs() take even the lowest 32-bit value. The tolerance may be missing but not
    // negative.
    specSound = spec.maxIterations >= 0 && (spec.converged == 0 || spec.converged == 1) &&
                (spec.identified == 0 || spec.identified == 1) && spec.iterations >= 0 &&
                std::abs(int64_t{spec.lrDf}) <= int64_t{kVarMaxEndogenous} * (2 * kVarMaxEndogenous + 2) &&
                (spec.tolerance >= 0.0 || isNA(spec.tolerance));
  }
  std::unique_ptr<ImpRsp> impulse;
  std::unique_ptr<SVARresults> svar;
  bool settingsSound = true;
  if (version >= 4) {
    const int32_t hasImpulse = r.int32();
    const std::string impulseBytes = r.text();
    const int32_t hasStructural = r.int32();
    const std::string svarBytes = r.text();
    auto span = [](const std::string& b) {
      return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(b.data()), b.size());
    };
    // r.ok() is tested first so that the nested decoders never start on the empty strings a failed
    // read returns. Bytes beside a zero flag are an error.
    settingsSound = r.ok() && (hasImpulse == 0 || hasImpulse == 1) && (hasStructural == 0 || hasStructural == 1) &&
                    (hasImpulse == 1 || impulseBytes.empty()) && (hasStructural == 1 || svarBytes.empty());
    if (settingsSound && hasImpulse == 1) {
      impulse = std::make_unique<ImpRsp>();
      settingsSound = decodeImpRsp(span(impulseBytes), *impulse);
    }
    if (settingsSound && hasStructural == 1) {
      svar = std::make_unique<SVARresults>();
      // Structural results belong to a VAR of their order.
      settingsSound = decodeSvarResults(span(svarBytes), *svar) && (svar->k == 0 || (estimated == 1 && svar->k == n));
    }
  }
  // The lag text of estimates must expand to the counts stored beside
  // them; a VAR never estimated has not counted its lags yet.
  std::vector<int32_t> lags;
  // If the lag text expands to 1, 2, 4, the stored lagCount must be 3 and maxLag 4. The last lag
  // of the list is compared with maxLag, not the largest one.
  const bool lagsAgree = estimated == 0 || (r.ok() && parseLagPairs(read.lagText, lags) &&
                                            static_cast<int32_t>(lags.size()) == lagCount &&
                                            (lags.empty() ? 0 : lags.back()) == maxLag);
  // Drops an error raised by the lag parser or a nested decoder, so a failure below reports the
  // format error alone and a success leaves none pending. An error pending before the call is lost
  // too, which is why constructFromRecord tests for one first.
  threadErrorClear();
  // A text is stored only beside its flag.
  const bool textsSound = (hasCoint == 1 || cointText.empty()) && (hasSvar == 1 || svarText.empty());
  // Bytes left over are as much a failure as missing ones: a block must be used up exactly.
  if (!r.ok() || !r.atEnd() || !lagsAgree || !cointSound || !specSound || !settingsSound || !textsSound ||
      (hasCoint != 0 && hasCoint != 1) || (hasSvar != 0 && hasSvar != 1) || (restrict != 0 && restrict != 1)) {
    threadErrorSet(errorcode::kNotAWorkfile);
    return false;
  }
  // First change to the caller's object; nothing from here on returns false.
  var.clearEstimates();
  read.moveStateTo(var);
  var.isEstimated = estimated == 1;
  var.coefsPerEq = k;
  var.eqCount = n;
  var.obsCount = T;
  var.lagCount = lagCount;
  var.maxLag = maxLag;
  var.estimatedAt = at;
  var.restrictCoint = restrict == 1;
  var.cointRows = cointRows;
  var.johansen = spec;
  // The flag decides, not the text, so an object that was stored empty comes back as an empty
  // object and not as null.
  if (hasCoint == 1) {
    var.cointText = std::make_unique<TextObject>();
    var.cointText->appendBuffer(cointText);
  }
  if (hasSvar == 1) {
    var.svarText = std::make_unique<TextObject>();
    var.svarText->appendBuffer(svarText);
  }
  var.impulse = std::move(impulse);
  var.svarResults = std::move(svar);
  return true;
}

// Does nothing if an error is already pending. The state is encoded in full first because the
// fixed part has to carry its length.
void VAR::write(workIOFile& file, ObjRef& ref) {
  if (threadErrorPending()) return;
  const std::string state = encodeVarState(*this);
  diskBuffer record(file, kVarRecord, kFixedBytes);
  record.writeInt16(0);
  record.writeInt32(kLayoutVersion);
  record.writeInt32(static_cast<int32_t>(state.size()));
  (void)record.finish(ref, state.data(), static_cast<int32_t>(state.size()));
}

object* VAR::constructFromRecord(diskBuffer& buffer, int32_t /*variant*/) {
  if (threadErrorPending()) return nullptr;
  (void)buffer.readInt16();
  const int32_t version = buffer.readInt32();
  const int32_t length = buffer.readInt32();
  if (threadErrorPending()) return nullptr;
  const ObjRef& ref = buffer.reference();
  // The length comes from the record itself, so it is held against the trailing size in the
  // reference and then against the file before the buffer is allocated. A damaged length thus
  // cannot ask for up to 2 GB.
  if (version < 1 || version > kLayoutVersion || length < 0 || length > ref.trailingSize) {
    threadErrorSet(errorcode::kNotAWorkfile);
    return nullptr;
  }
  if (!buffer.file().holds(ref.trailingPosition(), length)) {
    threadErrorSet(errorcode::kReadPastEnd);
    return nullptr;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  if (length > 0 && !buffer.file().readAt(ref.trailingPosition(), length, bytes.data())) return nullptr;
  auto var = std::make_unique<VAR>();
  if (!decodeVarState(bytes, *var, version)) return nullptr;
  // The caller takes ownership; on a failed decode the unique_ptr frees the half-made object.
  return var.release();
}

// Ties the type code that VAR::write uses to the function that reads it back.
void registerVarRecordReader() { (void)recordtype::registerRecordReader(kVarRecord, VAR::constructFromRecord); }

}  // namespace tamrix
