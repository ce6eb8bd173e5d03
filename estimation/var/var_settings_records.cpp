/*
 * Turns impulse-response settings and structural results into flat byte strings and back. Each
 * encoder pushes its fields through Writer in a fixed order and the matching decoder pulls them
 * through Reader in that same order, so a change on one side needs its mirror on the other. Reader
 * remembers the first failure, which lets a decoder read several fields in a row and test once.
 * Decoders fill a local object and move it to the caller only after the last byte is accounted
 * for.
 */
#include "estimation/var/var_settings_records.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "estimation/var/imp_rsp.h"
#include "estimation/var/svar.h"
#include "estimation/var/var_object.h"
#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kFormatError = errorcode::kNotAWorkfile;
constexpr int32_t kLayout = 1;
// Applied only when decoding. The encoder writes what it is given, so settings must stay within
// this ceiling to be read back.
constexpr int32_t kMostPeriods = 1 << 20;
constexpr int32_t kMostRepetitions = 1 << 26;

class Writer {
 public:
  void int32(int32_t v) {
    // Shifting the unsigned value puts the lowest byte first on any host: 258 is stored as 02 01
    // 00 00.
    for (int s = 0; s < 32; s += 8) bytes_.push_back(static_cast<char>((static_cast<uint32_t>(v) >> s) & 0xFF));
  }
  void real(double x) {
    uint64_t bits = 0;
    // The bit pattern is copied, not converted, so values come back exactly, infinities and
    // negative zero included.
    std::memcpy(&bits, &x, sizeof bits);
    for (int s = 0; s < 64; s += 8) bytes_.push_back(static_cast<char>((bits >> s) & 0xFF));
  }
  void text(const std::string& s) {
    int32(static_cast<int32_t>(s.size()));
    bytes_ += s;
  }
  void reals(const std::vector<double>& values) {
    int32(static_cast<int32_t>(values.size()));
    for (const double x : values) real(x);
  }
  // A mutable reference, so that an encoder can move the finished string out; the Writer is not to
  // be used after that.
  std::string& bytes() { return bytes_; }

 private:
  std::string bytes_;
};

// A bounds-checked cursor. After the first failure the number and text reads give zero or empty
// values and the cursor stops moving, so a zero means something only while ok() holds.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }
  bool atEnd() const { return at_ == bytes_.size(); }
  int32_t int32() {
    if (!need(4)) return 0;
    uint32_t v = 0;
    for (int s = 0; s < 32; s += 8) v |= static_cast<uint32_t>(bytes_[at_++]) << s;
    return static_cast<int32_t>(v);
  }
  double real() {
    if (!need(8)) return 0.0;
    uint64_t bits = 0;
    for (int s = 0; s < 64; s += 8) bits |= static_cast<uint64_t>(bytes_[at_++]) << s;
    double x = 0.0;
    std::memcpy(&x, &bits, sizeof x);
    return x;
  }
  std::string text() {
    const int32_t n = int32();
    // A negative count is refused before it is cast to an unsigned size. If the count itself could
    // not be read, n is 0 and need(0) still fails, because the earlier failure is remembered.
    if (n < 0 || !need(static_cast<size_t>(n))) {
      ok_ = false;
      return {};
    }
    std::string s(reinterpret_cast<const char*>(bytes_.data() + at_), static_cast<size_t>(n));
    at_ += static_cast<size_t>(n);
    return s;
  }
  // Exactly one of the allowed counts.
  std::vector<double> reals(int64_t wanted, int64_t orAlso = -1) {
    const int32_t n = int32();
    std::vector<double> out;
    // The byte check comes before the reserve, so a damaged count cannot ask for a huge
    // allocation: 9 values need 72 bytes left. The default orAlso of -1 matches nothing, since
    // negative counts are already refused.
    if (!ok_ || n < 0 || (n != wanted && n != orAlso) || static_cast<size_t>(n) * 8 > bytes_.size() - at_) {
      ok_ = false;
      return out;
    }
    out.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) out.push_back(real());
    return out;
  }
  void fail() { ok_ = false; }

 private:
  bool need(size_t n) {
    // at_ never passes the end, so the subtraction cannot wrap. Comparing n with the bytes left
    // also avoids the overflow that at_ + n could have.
    if (!ok_ || n > bytes_.size() - at_) {
      ok_ = false;
      return false;
    }
    return true;
  }
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
  bool ok_ = true;
};

bool flag(int32_t v) { return v == 0 || v == 1; }

// Answers false so that a decoder can set the error and leave in one statement.
bool refuse() {
  threadErrorSet(kFormatError);
  return false;
}

}  // namespace

std::string encodeImpRsp(const ImpRsp& s) {
  Writer w;
  w.int32(kLayout);
  w.int32(s.periods);
  w.int32(s.impulseKind);
  w.int32(s.seKind);
  w.int32(s.repetitions);
  w.int32(s.display);
  w.int32(s.accumulated ? 1 : 0);
  w.text(s.userMatrixName);
  w.text(s.choleskyOrder);
  w.text(s.impulsesText);
  w.text(s.responsesText);
  w.int32(static_cast<int32_t>(s.endogNames.size()));
  for (const std::string& name : s.endogNames) w.text(name);
  // Only the row count is stored. The factor must be square, and either empty or of the order of
  // the name count, or the decoder refuses it.
  w.int32(s.lastFactor.rows);
  w.reals(s.lastFactor.v);
  // bytes() gives an lvalue, so without the move the whole string would be copied.
  return std::move(w.bytes());
}

bool decodeImpRsp(std::span<const uint8_t> bytes, ImpRsp& out) {
  Reader r(bytes);
  ImpRsp s;
  const int32_t layout = r.int32();
  s.periods = r.int32();
  s.impulseKind = r.int32();
  s.seKind = r.int32();
  s.repetitions = r.int32();
  s.display = r.int32();
  const int32_t accumulated = r.int32();
  // One test covers all seven reads above. A layout other than 1 is refused before any text is
  // read, since its fields could be arranged differently.
  if (!r.ok() || layout != kLayout || s.periods < 1 || s.periods > kMostPeriods || s.impulseKind < 0 ||
      s.impulseKind > 6 || s.seKind < 0 || s.seKind > 2 || s.repetitions < 2 || s.repetitions > kMostRepetitions ||
      s.display < 0 || s.display > 2 || !flag(accumulated))
    return refuse();
  s.accumulated = accumulated == 1;
  s.userMatrixName = r.text();
  s.choleskyOrder = r.text();
  s.impulsesText = r.text();
  s.responsesText = r.text();
  const int32_t names = r.int32();
  if (!r.ok() || names < 0 || names > kVarMaxEndogenous) return refuse();
  for (int32_t i = 0; i < names && r.ok(); ++i) s.endogNames.push_back(r.text());
  const int32_t order = r.int32();
  // Order 0 means that no factor was kept. Otherwise it has one row per name, so three names call
  // for exactly 9 values.
  if (!r.ok() || (order != 0 && order != names)) return refuse();
  s.lastFactor = varnum::Dense(order, order);
  s.lastFactor.v = r.reals(int64_t{order} * order);
  // Bytes left over also make the block invalid; they would show that the fields were not read as
  // they were written.
  if (!r.ok() || !r.atEnd()) return refuse();
  out = std::move(s);
  return true;
}

std::string encodeSvarResults(const SVARresults& s) {
  Writer w;
  w.int32(kLayout);
  // The sequence of this list is the stored format. It must agree with the pointer array in
  // decodeSvarResults.
  for (const int32_t v : {s.status, s.restrictionType, s.aIsIdentity, s.bIsIdentity, s.bIsFixed, s.iterations,
                          s.startKind, s.maxIterations, s.normalizeSign, s.trace, s.k, s.overidDf})
    w.int32(v);
  w.real(s.startConstant);
  w.real(s.convergence);
  w.real(s.logLikelihood);
  w.real(s.overidLR);
  for (const std::string* t : {&s.aName, &s.bName, &s.lrName, &s.aText, &s.bText, &s.lrText, &s.parameterNames})
    w.text(*t);
  for (const std::vector<double>* v : {&s.parameterValues, &s.estimatedA, &s.estimatedB, &s.parameterCovariance,
                                       &s.abCovariance, &s.factor, &s.factorDerivative})
    w.reals(*v);
  return std::move(w.bytes());
}

bool decodeSvarResults(std::span<const uint8_t> bytes, SVARresults& out) {
  Reader r(bytes);
  SVARresults s;
  const int32_t layout = r.int32();
  int32_t* ints[12] = {&s.status, &s.restrictionType, &s.aIsIdentity, &s.bIsIdentity, &s.bIsFixed, &s.iterations,
                       &s.startKind, &s.maxIterations, &s.normalizeSign, &s.trace, &s.k, &s.overidDf};
  for (int32_t* v : ints) *v = r.int32();
  const int32_t k = s.k;
  // Widened before multiplying, so that even an absurd k, not yet checked here, cannot overflow.
  const int64_t k2 = int64_t{k} * k;
  // k is bounded here before it sizes anything below. The degrees of freedom may have either sign
  // but at most 2k² + k in size, 21 for k = 3; widening them first keeps std::abs defined for the
  // smallest int32.
  if (!r.ok() || layout != kLayout || s.status < 0 || s.status > 4 || s.restrictionType < 0 ||
      s.restrictionType > 4 || !flag(s.aIsIdentity) || !flag(s.bIsIdentity) || !flag(s.bIsFixed) ||
      s.iterations < 0 || s.startKind < 0 || s.startKind > 3 || s.maxIterations < 0 || !flag(s.normalizeSign) ||
      !flag(s.trace) || k < 0 || k > kVarMaxEndogenous || std::abs(int64_t{s.overidDf}) > 2 * k2 + k)
    return refuse();
  s.startConstant = r.real();
  s.convergence = r.real();
  s.logLikelihood = r.real();
  s.overidLR = r.real();
  for (std::string* t : {&s.aName, &s.bName, &s.lrName, &s.aText, &s.bText, &s.lrText, &s.parameterNames}) *t = r.text();
  // The parameters first: their count fixes the covariance's size.
  const int32_t n = r.int32();
  // No more parameters than the elements of A and B together, 18 for k = 3. With k = 0 only an
  // empty list passes.
  if (!r.ok() || n < 0 || n > 2 * k2) return refuse();
  s.parameterValues.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n && r.ok(); ++i) s.parameterValues.push_back(r.real());
  // Estimated results hold every matrix; others none.
  const bool estimated = !s.parameterValues.empty();
  s.estimatedA = r.reals(estimated ? k2 : 0);
  s.estimatedB = r.reals(estimated ? k2 : 0);
  s.parameterCovariance = r.reals(estimated ? int64_t{n} * n : 0);
  // A square over the 2k² elements of A and B: for k = 3 that is 18 by 18, or 324 values.
  s.abCovariance = r.reals(estimated ? 4 * k2 * k2 : 0);
  // A singular A at the estimates leaves no factor.
  s.factor = r.reals(estimated ? k2 : 0, 0);
  // Either 2k² by k² values, 162 for k = 3, or none. Its presence is not tied to that of the
  // factor.
  s.factorDerivative = r.reals(estimated ? 2 * k2 * k2 : 0, 0);
  if (!r.ok() || !r.atEnd()) return refuse();
  out = std::move(s);
  return true;
}

}  // namespace tamrix
