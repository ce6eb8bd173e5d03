/*
 * Holds the AR, MA and seasonal terms of an equation and filters series with them. setTerms or
 * parseTermText brings the terms in, and combineLags multiplies the seasonal factors out into one
 * list of lags. expandSeasonalCoefficients writes the matching coefficients to values() in the
 * same order, AR block first, so entry k of both belongs to one term. The filters, buildTermValues
 * and the root and polynomial methods work from these two lists; applyARFilter and lagPolynomials
 * take the coefficients as last expanded and do not refresh them.
 */
#include "lang/rpn/arma_terms.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/matrix/vector.h"
#include "objects/page.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_scan.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text_chars.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "stats/complex/complex.h"
#include "stats/complex/polynomial_roots.h"

namespace tamrix {
namespace {

using textchars::isAsciiDigit;
using textchars::isBlank;

// The shared scratch cells of numbers given in bracket texts: each parse
// hands them out from the first on and copies the values into its own array
// before the next parse can reuse them.
std::array<double, ARMAstruct::kTableBlock>& scratchCells() {
  static std::array<double, ARMAstruct::kTableBlock> cells{};
  return cells;
}

std::string upperCopy(std::string_view text) { return asciiUpperCopy(text); }

std::string_view trimmed(std::string_view v) {
  while (!v.empty() && isBlank(v.front())) v.remove_prefix(1);
  while (!v.empty() && isBlank(v.back())) v.remove_suffix(1);
  return v;
}

// The items of a bracket text, split at commas outside parentheses and
// quotes.
std::vector<std::string> bracketItems(const std::string& text) {
  std::vector<std::string> items;
  std::string item;
  int32_t depth = 0;
  bool quoted = false;
  for (const char c : text) {
    if (c == '"') quoted = !quoted;
    if (!quoted && c == '(') ++depth;
    if (!quoted && c == ')') --depth;
    if (!quoted && depth == 0 && c == ',') {
      items.push_back(item);
      item.clear();
      continue;
    }
    item += c;
  }
  items.push_back(item);
  return items;
}

bool isSettingItem(std::string_view item) {
  const std::string upper = upperCopy(trimmed(item));
  return upper.starts_with("BACKCAST") || upper.starts_with("INITMA") || upper.starts_with("ESTSMPL");
}

// A whole number text with an optional sign; false for anything else.
bool readNumber(std::string_view text, double& value) {
  const std::string s(trimmed(text));
  if (s.empty()) return false;
  const char* end = nullptr;
  value = scanCNumber(s.c_str(), &end);
  // The text must be used up to its end, so 0.5x is refused, and so are infinities. value may have
  // been overwritten by then, which is why a caller with a default sets it again.
  return end != nullptr && *end == '\0' && std::isfinite(value);
}

// The observation of a date text on the current page; -1 when it names none.
int32_t observationOfDate(const std::string& date) {
  Page* page = currentPage();
  if (page == nullptr || date.empty()) return -1;
  sample smpl(page, -1, nullptr);
  smpl.setFromText(vstring((date + " " + date).c_str()), 0, false);
  // A text that is no date is an answer here and not a failure, so the error is cleared and -1
  // returned.
  if (threadErrorPending()) {
    threadErrorClear();
    return -1;
  }
  return smpl.includedCount() > 0 ? smpl.firstObservation() : -1;
}

// The text after "WORD=" up to the next comma; empty when absent.
std::string settingValue(const std::string& upper, const std::string& text, const char* word) {
  // Positions found in upper are used in text, so the two must have the same length. For
  // AR(1)=0.5,BACKCAST=1990 and the word BACKCAST the result is 1990; without a further comma the
  // rest of the text is taken.
  const size_t at = upper.find(word);
  if (at == std::string::npos) return {};
  size_t p = upper.find('=', at);
  if (p == std::string::npos) return {};
  const size_t end = text.find(',', p + 1);
  return std::string(trimmed(std::string_view(text).substr(p + 1, end == std::string::npos ? end : end - p - 1)));
}

// The cell of a coefficient reference NAME(i) in the current page; null when
// the text is no such reference.
double* coefficientReference(std::string_view text) {
  const std::string_view t = trimmed(text);
  const size_t open = t.find('(');
  if (open == std::string_view::npos || open == 0 || t.back() != ')') return nullptr;
  int64_t index = 0;
  for (size_t i = open + 1; i + 1 < t.size(); ++i) {
    if (!isAsciiDigit(t[i]) || index > 1000000) return nullptr;
    index = index * 10 + (t[i] - '0');
  }
  Page* page = currentPage();
  if (index < 1 || page == nullptr) return nullptr;
  nobject* object = page->findObject(vstring(upperCopy(trimmed(t.substr(0, open))).c_str()), 0, false);
  threadErrorClear();
  auto* vector = dynamic_cast<Vector*>(object);
  if (vector == nullptr || index > vector->rowCount()) return nullptr;
  // The address is that of the live element, not a copy, so later changes of the vector show up at
  // the next expansion. C(3) gives the element at offset 2.
  return vector->elementAddress(0, static_cast<int32_t>(index - 1));
}

}  // namespace

// Steps the polynomial down one degree at a time and tests the last coefficient of each degree,
// which must stay below 1 in size. c[0] is not read; a negative sign serves 1 + sum c z^k,
// otherwise the form is 1 - sum c z^k. For 0.5 and 0.3 the tested values are 0.3, then 0.5 * 1.3 /
// 0.91 = 0.714: accepted. With 0.8 in place of 0.5 the second is 1.143: refused.
bool isStationaryPolynomial(const double* c, int32_t n, double margin, int32_t sign) {
  std::vector<double> a(static_cast<size_t>(n) + 1, 0.0);
  for (int32_t k = 1; k <= n; ++k) a[static_cast<size_t>(k)] = sign < 0 ? -c[k] : c[k];
  for (int32_t k = n; k >= 1; --k) {
    const double r = a[static_cast<size_t>(k)];
    // Written as a negation so that a NaN is refused too. With a margin of 0 or more the bound
    // also keeps 1 - r * r above zero.
    if (!(std::fabs(r) < 1.0 - margin)) return false;
    const double d = 1.0 / (1.0 - r * r);
    for (int32_t i = 1; i <= k - i; ++i) {
      const auto lo = static_cast<size_t>(i);
      const auto hi = static_cast<size_t>(k - i);
      if (lo == hi) {
        a[lo] *= d * (1.0 + r);
        continue;
      }
      const double x = a[lo];
      const double y = a[hi];
      a[lo] = d * (x + r * y);
      a[hi] = d * (y + r * x);
    }
  }
  return true;
}

ARMAstruct::ARMAstruct(bool backcast) : backcastRequested_(backcast ? 1 : 0) {
  (void)constructSized(kExpandedCapacity);
}

ARMAstruct::ARMAstruct(const ARMAstruct& other)
    : dblArray(),
      lags_(other.lags_),
      sarPos_(other.sarPos_),
      maPos_(other.maPos_),
      smaPos_(other.smaPos_),
      cells_(other.cells_),
      maPlain_(other.maPlain_),
      sma_(other.sma_),
      expandedMa_(other.expandedMa_),
      arPlain_(other.arPlain_),
      sar_(other.sar_),
      expandedAr_(other.expandedAr_),
      maxArLag_(other.maxArLag_),
      maxMaLag_(other.maxMaLag_),
      backcastRequested_(other.backcastRequested_),
      backcastInEffect_(other.backcastInEffect_),
      backcastObs_(other.backcastObs_),
      estimationEndObs_(other.estimationEndObs_),
      cacheFirst_(other.cacheFirst_),
      cacheLast_(other.cacheLast_),
      ownCells_(other.ownCells_),
      terms_(other.terms_),
      termValues_(other.termValues_),
      termState_(other.termState_) {
  (void)constructSized(kExpandedCapacity);
  if (values() != nullptr && other.values() != nullptr)
    std::copy(other.values(), other.values() + expandedAr_ + expandedMa_, values());
  // References to the source's own cells move to the copy's.
  for (CoefCell& cell : cells_) {
    // A cell outside that block, such as an element of a coefficient vector, keeps its address, so
    // both structures then read the same coefficient. The third own cell of the source becomes the
    // third of the copy.
    if (cell.value >= other.ownCells_.data() && cell.value < other.ownCells_.data() + kTableBlock)
      cell.value = ownCells_.data() + (cell.value - other.ownCells_.data());
  }
  if (other.cache_ != nullptr) cache_ = other.cache_->clone();
}

ARMAstruct::~ARMAstruct() { freeInnovationCache(); }

void ARMAstruct::freeInnovationCache() {
  cache_.reset();
  cacheFirst_ = 0;
  cacheLast_ = 0;
}

void ARMAstruct::setInnovationCache(std::unique_ptr<dblArray> cache, int32_t first, int32_t last) {
  cache_ = std::move(cache);
  cacheFirst_ = first;
  cacheLast_ = last;
}

// Lists the terms in the order of their coefficients. Products of plain and seasonal terms have no
// coefficient of their own and are left out. The positions must already be set, so combineLags
// calls this last.
void ARMAstruct::rebuildTerms() {
  terms_.clear();
  const bool seasonalAr = sarPos_ > 0 || arPlain_ == 0;
  for (int32_t i = 0; i < arPlain_; ++i) terms_.push_back({Kind::kAR, lags_[static_cast<size_t>(i)]});
  for (int32_t i = 0; i < sar_; ++i) terms_.push_back({Kind::kSAR, lags_[static_cast<size_t>(sarPos_ + i)]});
  for (int32_t i = 0; i < maPlain_; ++i) terms_.push_back({Kind::kMA, lags_[static_cast<size_t>(maPos_ + i)]});
  for (int32_t i = 0; i < sma_; ++i) terms_.push_back({Kind::kSMA, lags_[static_cast<size_t>(smaPos_ + i)]});
  (void)seasonalAr;
}

// Lays lags_ out as AR, SAR, their sums, MA, SMA, their sums. AR lags 1 and 2 with a SAR lag of 4
// and an MA lag of 1 give 1, 2, 4, 5, 6, 1, so maPos_ is 5. Returns the number of coefficients, or
// -1 with an error pending.
int32_t ARMAstruct::combineLags() {
  if (threadErrorPending()) return -1;
  const int32_t expandedAr = arPlain_ + sar_ + arPlain_ * sar_;
  const int32_t expandedMa = maPlain_ + sma_ + maPlain_ * sma_;
  if (expandedAr + expandedMa >= kExpandedCapacity || arPlain_ + sar_ + maPlain_ + sma_ > kCoefficientCapacity) {
    threadErrorSet(errorcode::kTooManyArma);
    return -1;
  }
  // The MA lags move behind the expanded AR block when the cross terms grow it.
  std::array<int32_t, kExpandedCapacity> ma{};
  // Coming from setTerms the MA lags start right behind the SAR ones, where the sums are about to
  // be written: at 3 in the example, under the sums at 3 and 4. Without this copy they would be
  // lost.
  for (int32_t i = 0; i < maPlain_ + sma_; ++i) ma[static_cast<size_t>(i)] = lags_[static_cast<size_t>(maPos_ + i)];
  sarPos_ = arPlain_;
  int32_t p = arPlain_ + sar_;
  for (int32_t i = 0; i < sar_; ++i)
    for (int32_t j = 0; j < arPlain_; ++j)
      lags_[static_cast<size_t>(p++)] = lags_[static_cast<size_t>(sarPos_ + i)] + lags_[static_cast<size_t>(j)];
  maPos_ = p;
  smaPos_ = maPos_ + maPlain_;
  for (int32_t i = 0; i < maPlain_ + sma_; ++i) lags_[static_cast<size_t>(maPos_ + i)] = ma[static_cast<size_t>(i)];
  p = maPos_ + maPlain_ + sma_;
  // Seasonal outside, plain inside: expandMACoefficients walks the products in the same order, as
  // expandSeasonalCoefficients does for the AR ones, and the loops must change together.
  for (int32_t i = 0; i < sma_; ++i)
    for (int32_t j = 0; j < maPlain_; ++j)
      lags_[static_cast<size_t>(p++)] = lags_[static_cast<size_t>(smaPos_ + i)] + lags_[static_cast<size_t>(maPos_ + j)];
  expandedAr_ = expandedAr;
  expandedMa_ = expandedMa;
  maxArLag_ = 0;
  maxMaLag_ = 0;
  for (int32_t i = 0; i < expandedAr_; ++i) maxArLag_ = std::max(maxArLag_, lags_[static_cast<size_t>(i)]);
  for (int32_t i = 0; i < expandedMa_; ++i) maxMaLag_ = std::max(maxMaLag_, lags_[static_cast<size_t>(maPos_ + i)]);
  rebuildTerms();
  return armaCoefficientCount();
}

// lagTable holds four blocks of kTableBlock lags in the order AR, MA, SAR, SMA. Coefficients are
// expected from firstCell on as AR, SAR, MA, SMA and are referred to, not copied, so that array
// must outlive its use here.
bool ARMAstruct::setTerms(int32_t arCount, int32_t maCount, int32_t sarCount, int32_t smaCount,
                          const int32_t* lagTable, double* firstCell) {
  if (threadErrorPending()) return false;
  // Seasonal terms without plain ones are plain terms of the same lags.
  int32_t ar = arCount;
  int32_t sar = sarCount;
  int32_t ma = maCount;
  int32_t sma = smaCount;
  const int32_t* arLags = lagTable;
  const int32_t* sarLags = lagTable + 2 * kTableBlock;
  const int32_t* maLags = lagTable + kTableBlock;
  const int32_t* smaLags = lagTable + 3 * kTableBlock;
  if (ar == 0) {
    std::swap(ar, sar);
    arLags = sarLags;
  }
  if (ma == 0) {
    std::swap(ma, sma);
    maLags = smaLags;
  }
  // Tested before lags_ is written, since combineLags would look only after the copy.
  if (ar + sar + ar * sar + ma + sma + ma * sma >= kExpandedCapacity) {
    threadErrorSet(errorcode::kTooManyArma);
    return false;
  }
  arPlain_ = ar;
  sar_ = sar;
  maPlain_ = ma;
  sma_ = sma;
  for (int32_t i = 0; i < ar; ++i) lags_[static_cast<size_t>(i)] = arLags[i];
  for (int32_t i = 0; i < sar; ++i) lags_[static_cast<size_t>(ar + i)] = sarLags[i];
  maPos_ = ar + sar;
  for (int32_t i = 0; i < ma; ++i) lags_[static_cast<size_t>(maPos_ + i)] = maLags[i];
  for (int32_t i = 0; i < sma; ++i) lags_[static_cast<size_t>(maPos_ + ma + i)] = smaLags[i];
  if (combineLags() < 0) return false;
  cells_.clear();
  for (int32_t i = 0; i < armaCoefficientCount(); ++i) cells_.push_back({firstCell + i, {}});
  return true;
}

void ARMAstruct::expandSeasonalCoefficients() {
  // parseTermText leaves cells_ empty after a bracket with numbers; returning here keeps the
  // coefficients it worked out.
  if (cells_.empty() || values() == nullptr) return;
  double* out = values();
  auto cell = [&](int32_t i) {
    const double* v = cells_[static_cast<size_t>(i)].value;
    return v != nullptr ? *v : 0.0;
  };
  int32_t p = 0;
  for (int32_t i = 0; i < arPlain_ + sar_; ++i) out[p++] = cell(i);
  // (1 - a B)(1 - b B^4) contains + ab B^5, which in the form 1 - sum phi B^k means phi = -ab: 0.5
  // and 0.4 give -0.2.
  for (int32_t i = 0; i < sar_; ++i)
    for (int32_t j = 0; j < arPlain_; ++j) out[p++] = -cell(j) * cell(arPlain_ + i);
  std::vector<const double*> ma;
  // A null cell counts as 0 but still needs an address, so copies stand in. held has its full size
  // from the start, which keeps the addresses valid.
  std::vector<double> held(static_cast<size_t>(maPlain_ + sma_));
  for (int32_t i = 0; i < maPlain_ + sma_; ++i) {
    held[static_cast<size_t>(i)] = cell(arPlain_ + sar_ + i);
    ma.push_back(&held[static_cast<size_t>(i)]);
  }
  expandMACoefficients(out + expandedAr_, ma.data());
}

// values points to the plain coefficients, then the seasonal ones; target needs room for those and
// their products. The MA side is written 1 + sum, so the product keeps its sign: 0.3 and 0.2 give
// 0.06.
void ARMAstruct::expandMACoefficients(double* target, const double* const* values) const {
  int32_t p = 0;
  for (int32_t i = 0; i < maPlain_ + sma_; ++i) target[p++] = *values[i];
  for (int32_t i = 0; i < sma_; ++i)
    for (int32_t j = 0; j < maPlain_; ++j) target[p++] = *values[j] * *values[maPlain_ + i];
}

// Takes in the items of one kind; parseTermText calls it once per kind so that the cells come out
// as AR, SAR, MA, SMA whatever the order in the text. Lags go to lags_ from position on, counter
// counts them, and numbers runs on over the calls so that a scratch cell is not given out twice.
bool ARMAstruct::parseTermAssignments(const std::string& text, Kind kind, int32_t position, int32_t& counter,
                                      int32_t& numbers) {
  static constexpr const char* kWords[] = {"AR", "MA", "SAR", "SMA"};
  const char* wanted = kWords[static_cast<int32_t>(kind)];
  auto fail = [&]() {
    threadErrorSetWithTexts(errorcode::kSyntax, vstring(), vstring(("[" + text + "]").c_str()));
    return false;
  };
  for (const std::string& raw : bracketItems(text)) {
    const std::string_view item = trimmed(raw);
    if (item.empty()) continue;
    // The first setting ends the list of terms; terms written behind it are not read.
    if (isSettingItem(item)) break;
    const size_t open = item.find('(');
    const size_t close = item.find(')');
    const size_t equals = item.find('=');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open ||
        equals == std::string_view::npos || equals < close)
      return fail();
    const std::string word = upperCopy(trimmed(item.substr(0, open)));
    const std::string_view lagText = trimmed(item.substr(open + 1, close - open - 1));
    int64_t lag = 0;
    for (const char c : lagText) {
      if (!isAsciiDigit(c) || lag > 100000) return fail();
      lag = lag * 10 + (c - '0');
    }
    if (lagText.empty() || lag < 1 || !trimmed(item.substr(close + 1, equals - close - 1)).empty()) return fail();
    if (word != "AR" && word != "MA" && word != "SAR" && word != "SMA") return fail();
    const std::string_view value = trimmed(item.substr(equals + 1));
    if (value.empty()) return fail();
    // Items of other kinds are skipped only after the checks above, so the first pass already
    // reports a malformed one.
    if (word != wanted) continue;
    if (position + counter >= kExpandedCapacity || armaCoefficientCount() + counter >= kCoefficientCapacity) {
      threadErrorSet(errorcode::kTooManyArma);
      return false;
    }
    lags_[static_cast<size_t>(position + counter)] = static_cast<int32_t>(lag);
    ++counter;
    double number = 0.0;
    const std::string upper = upperCopy(value);
    if (readNumber(value, number)) {
      if (numbers >= kTableBlock) {
        threadErrorSet(errorcode::kTooManyArma);
        return false;
      }
      double* cell = &scratchCells()[static_cast<size_t>(numbers++)];
      *cell = number;
      cells_.push_back({cell, std::string(value)});
    } else if (upper.starts_with("@COEF(")) {
      // In @COEF(2)0.5 the index is 2, taken from behind the six characters of the opening, and
      // 0.5 is stored in ownCells_[1]; without a number behind the parenthesis the cell gets NA.
      const size_t end = value.find(')');
      const std::string_view index = end == std::string_view::npos ? std::string_view() : trimmed(value.substr(6, end - 6));
      const vstring context("for @COEF");
      if (index.empty()) {
        threadErrorSetWithTexts(errorcode::kIndexMissing, vstring(), context);
        return false;
      }
      double at = 0.0;
      if (!readNumber(index, at) || at < 1.0 || at > kTableBlock || at != std::floor(at)) {
        threadErrorSetWithTexts(errorcode::kInvalidIndex, vstring(std::string(index).c_str()), context);
        return false;
      }
      double* cell = &ownCells_[static_cast<size_t>(at) - 1];
      double after = NA;
      if (!readNumber(value.substr(end + 1), after)) after = NA;
      *cell = after;
      cells_.push_back({cell, std::string(value)});
    } else {
      double* cell = coefficientReference(value);
      if (cell == nullptr) return fail();
      cells_.push_back({cell, upperCopy(value)});
    }
  }
  return true;
}

// A stored observation of 0 has the effect of none given. BACKCAST= asks for backcasting, INITMA=
// turns it off but still gives a start, and with neither of them the request keeps its present
// value.
void ARMAstruct::readSettings(const std::string& upper, const std::string& text) {
  backcastObs_ = 0;
  estimationEndObs_ = 0;
  if (upper.find("BACKCAST") != std::string::npos) {
    backcastRequested_ = 1;
    backcastInEffect_ = 1;
    // The whole date text: it is not cut at any length.
    const int32_t obs = observationOfDate(settingValue(upper, text, "BACKCAST"));
    backcastObs_ = std::max(obs, 0);
    if (obs < 0) backcastRequested_ = 0;
  } else {
    backcastInEffect_ = 0;
    if (upper.find("INITMA") != std::string::npos) {
      backcastRequested_ = 0;
      backcastObs_ = std::max(observationOfDate(settingValue(upper, text, "INITMA")), 0);
    }
  }
  if (backcastRequested_ == 0 || upper.find("ESTSMPL") == std::string::npos) return;
  std::string range = settingValue(upper, text, "ESTSMPL");
  if (range.size() >= 2 && range.front() == '"' && range.back() == '"') range = range.substr(1, range.size() - 2);
  const std::string_view r = trimmed(range);
  // Of 1990 2000 the second word is the end; further words are dropped. A single date gives no
  // end.
  const size_t blank = r.find_first_of(" \t");
  if (blank == std::string_view::npos) return;
  const std::string last(trimmed(r.substr(blank + 1)));
  const int32_t obs = observationOfDate(last.substr(0, last.find_first_of(" \t")));
  Page* page = currentPage();
  if (obs > 0 && page != nullptr) estimationEndObs_ = std::min(obs, page->range().last());
}

bool ARMAstruct::parseTermText(const vstring& bracket) {
  if (threadErrorPending()) return false;
  const std::string text(bracket.view());
  // The counts go to zero first because the capacity test in parseTermAssignments adds them in,
  // and so that a failed parse leaves no old expansion behind.
  arPlain_ = sar_ = maPlain_ = sma_ = 0;
  expandedAr_ = expandedMa_ = 0;
  backcastObs_ = estimationEndObs_ = 0;
  cells_.clear();
  int32_t numbers = 0;
  int32_t count = 0;
  if (!parseTermAssignments(text, Kind::kAR, 0, count, numbers)) return false;
  arPlain_ = count;
  count = 0;
  if (!parseTermAssignments(text, Kind::kSAR, arPlain_, count, numbers)) return false;
  sar_ = count;
  maPos_ = arPlain_ + sar_ + arPlain_ * sar_;
  count = 0;
  if (!parseTermAssignments(text, Kind::kMA, maPos_, count, numbers)) return false;
  maPlain_ = count;
  count = 0;
  if (!parseTermAssignments(text, Kind::kSMA, maPos_ + maPlain_, count, numbers)) return false;
  sma_ = count;
  if (armaCoefficientCount() == 0) {
    threadErrorSetWithTexts(errorcode::kSyntax, vstring(), vstring(("[" + text + "]").c_str()));
    return false;
  }
  // The cells arrived by kind (AR, SAR, MA, SMA): the lags were laid out
  // the same way, so the order already matches. The SAR lags sit right after
  // the AR ones, but the MA lags were placed after the expanded AR block,
  // which combineLags expects at maPos_.
  readSettings(upperCopy(text), text);
  if (combineLags() < 0) return false;
  expandSeasonalCoefficients();
  // One plain number in the bracket is enough to drop the cells, since the next parse may refill
  // the scratch array; the expansion therefore has to come first. Coefficient references in the
  // same bracket then stay at the values just expanded.
  if (numbers > 0) cells_.clear();
  return !threadErrorPending();
}

// Works in place and from the end, because x[t] needs the unfiltered values before it. With one
// coefficient of 0.5 at lag 1, the values 2 and 3 turn the second into 2. x must be readable
// maxArLag_ positions before the first included observation.
void ARMAstruct::applyARFilter(double* x, const sample& smpl) const {
  if (threadErrorPending()) return;
  for (int32_t t = smpl.lastObservation(); t >= smpl.firstObservation(); --t) {
    if (!smpl.isIncluded(t)) {
      x[t] = NA;
      continue;
    }
    double value = x[t];
    for (int32_t k = 0; k < expandedAr_; ++k) value -= values()[k] * x[t - lags_[static_cast<size_t>(k)]];
    x[t] = value;
  }
}

bool ARMAstruct::applyMAFilter(const double* maCoefficients, const double* v, const sample& smpl, double* output,
                               double* work, int32_t extendTo) {
  if (threadErrorPending()) return false;
  const int32_t first = smpl.firstObservation();
  const int32_t last = smpl.lastObservation();
  // The recursion runs over neighbouring observations, so the sample may have no gaps: 5 to 10
  // must count 6.
  if (smpl.includedCount() != last - first + 1) {
    threadErrorSet(kMaContinuousSampleError);
    return false;
  }
  filterRange(maCoefficients, v, first, last, output, work, extendTo);
  return true;
}

void ARMAstruct::filterRange(const double* maCoefficients, const double* v, int32_t first, int32_t last,
                             double* output, double* work, int32_t extendTo) {
  // Filterings with a caller's coefficients (the perturbed ones of the
  // numeric derivatives, which may run side by side) keep their backcast
  // decision to themselves; the structure's flag follows its own.
  int32_t inEffect = backcastRequested_;
  // Null coefficients mean the structure's own, refreshed below; others must come in the layout of
  // expandMACoefficients.
  const bool own = maCoefficients == nullptr;
  const int32_t n = std::max(last, extendTo) - first + 1;
  const int32_t q = maxMaLag_;
  if (maCoefficients == nullptr) {
    expandSeasonalCoefficients();
    maCoefficients = values() + expandedAr_;
  }
  const double* theta = maCoefficients;
  const int32_t* lag = lags_.data() + maPos_;
  // Backcasting needs an invertible MA polynomial.
  if (inEffect != 0 && n > 0) {
    if (q == 1) {
      if (std::fabs(theta[0]) > 0.99999) inEffect = 0;
    } else {
      std::vector<double> c(static_cast<size_t>(q) + 1, 0.0);
      // Summed by lag, since a product can meet a plain term: MA lags 1 and 5 with an SMA lag of 4
      // give 5 twice. The sign -1 below fits the form 1 + sum.
      for (int32_t k = 0; k < expandedMa_; ++k) c[static_cast<size_t>(lag[k])] += theta[k];
      if (!isStationaryPolynomial(c.data(), q, 0.00001, -1)) inEffect = 0;
    }
  }
  if (own) backcastInEffect_ = inEffect;
  std::vector<double> local;
  // There are q cells before the first observation, n for the span and q behind it. Position t
  // sits at work[q + t], and t - lag and t + lag stay inside. A span of 100 with q = 4 takes 108;
  // a caller's buffer must hold as many.
  const size_t size = static_cast<size_t>(std::max(n, 0)) + 2 * static_cast<size_t>(q);
  if (work == nullptr) {
    local.assign(size, 0.0);
    work = local.data();
  } else {
    std::fill(work, work + size, 0.0);
  }
  if (inEffect != 0) {
    const int32_t from = extendTo > 0 ? extendTo - first : n - 1;
    for (int32_t t = from; t >= 0; --t) {
      double b = v[first + t];
      for (int32_t k = 0; k < expandedMa_; ++k) b -= theta[k] * work[q + t + lag[k]];
      // A missing value becomes 0 so that it does not spread to the earlier positions.
      work[q + t] = std::isfinite(b) ? b : 0.0;
    }
    std::vector<double> backcast(static_cast<size_t>(q), 0.0);
    // Backcasts the series before the sample. Backward innovations at negative positions are taken
    // as 0, so just the terms reaching position 0 or later count: with 0.5 at lag 1 and 0.8 at
    // position 0 the value at -1 is 0.4.
    for (int32_t k = -1; k >= -q; --k) {
      double w = 0.0;
      for (int32_t j = 0; j < expandedMa_; ++j) {
        if (k + lag[j] >= 0) w += theta[j] * work[q + k + lag[j]];
      }
      backcast[static_cast<size_t>(k + q)] = w;
    }
    // Turns the backcasts into starting innovations, going upwards because each one needs those
    // before it; what lies before -q counts as 0.
    for (int32_t j = -q; j <= -1; ++j) {
      double e = backcast[static_cast<size_t>(j + q)];
      for (int32_t k = 0; k < expandedMa_; ++k) {
        if (j - lag[k] >= -q) e -= theta[k] * work[q + j - lag[k]];
      }
      work[q + j] = e;
    }
  }
  const int32_t count = last - first + 1;
  // The forward pass overwrites the backward innovations as it goes and reads just positions it
  // has finished. Without backcasting the cells before the sample are 0: with 0.5 at lag 1, values
  // 1 and 1 give 1 and 0.5.
  for (int32_t t = 0; t < count; ++t) {
    double e = v[first + t];
    for (int32_t k = 0; k < expandedMa_; ++k) e -= theta[k] * work[q + t - lag[k]];
    work[q + t] = e;
    if (output != nullptr) output[first + t] = e;
  }
  // The positions after the sample stay zero for the next backward pass.
  std::fill(work + q + count, work + size, 0.0);
}

// Until buildTermValues has run, termValueAt gives 0, so what is computed from it in between
// carries no ARMA part.
void ARMAstruct::prepareTermValues() {
  termValues_.clear();
  termState_ = TermState::kPreparing;
}

double ARMAstruct::termValueAt(int32_t t) const {
  if (termState_ == TermState::kPreparing) return 0.0;
  if (termState_ == TermState::kNone || t < 0 || t >= static_cast<int32_t>(termValues_.size())) return NA;
  return termValues_[static_cast<size_t>(t)];
}

// Fills termValues_ with the part of the disturbance u_t that its own past explains: the AR part
// plus the MA part, without the innovation of t itself. u holds count values from observation 0
// on.
bool ARMAstruct::buildTermValues(const double* u, int32_t count) {
  if (threadErrorPending()) return false;
  expandSeasonalCoefficients();
  const int32_t p = expandedAr_;
  const int32_t m = expandedMa_;
  const auto size = static_cast<size_t>(std::max(count, 0));
  // The disturbances, continued by their own forecast where the data end.
  std::vector<double> d(u, u + size);
  // Reads d by reference, so forecasts written into d further down enter the later calls. One lag
  // that is missing or lies before the data makes the result NA.
  auto arPart = [&](int32_t t) {
    double value = 0.0;
    for (int32_t k = 0; k < p; ++k) {
      const int32_t s = t - lags_[static_cast<size_t>(k)];
      if (s < 0 || isNA(d[static_cast<size_t>(s)])) return static_cast<double>(NA);
      value += values()[k] * d[static_cast<size_t>(s)];
    }
    return value;
  };
  // v_t = u_t - sum phi_k u_(t-lag_k) where it is known.
  std::vector<double> v(size, NA);
  for (int32_t t = 0; t < count; ++t) {
    const double a = arPart(t);
    if (!isNA(a) && !isNA(d[static_cast<size_t>(t)])) v[static_cast<size_t>(t)] = d[static_cast<size_t>(t)] - a;
  }
  // The innovations: over the estimation range (from the bracket's
  // BACKCAST= or INITMA= observation to its ESTSMPL= end, else the first
  // run of known values) as the estimator filtered them, then by the same
  // recursion while the data go on; unknown before the range.
  std::vector<double> e(size, NA);
  if (m > 0) {
    int32_t first = std::max(backcastObs_, 0);
    while (first < count && isNA(v[static_cast<size_t>(first)])) ++first;
    int32_t last = first;
    while (last + 1 < count && !isNA(v[static_cast<size_t>(last) + 1])) ++last;
    if (estimationEndObs_ > first && estimationEndObs_ < last) last = estimationEndObs_;
    if (first < count) {
      const int32_t q = maxMaLag_;
      std::vector<double> work(static_cast<size_t>(last - first + 1) + 2 * static_cast<size_t>(q), 0.0);
      filterRange(nullptr, v.data(), first, last, e.data(), work.data(), -1);
      for (int32_t t = last + 1; t < count; ++t) {
        double value = v[static_cast<size_t>(t)];
        for (int32_t k = 0; k < m && !isNA(value); ++k) {
          const int32_t s = t - lags_[static_cast<size_t>(maPos_ + k)];
          // Unlike in filterRange, an innovation before first is unknown and not 0, so NA is
          // carried on.
          value = s < first || isNA(e[static_cast<size_t>(s)]) ? NA : value - values()[p + k] * e[static_cast<size_t>(s)];
        }
        e[static_cast<size_t>(t)] = value;
      }
    }
  } else {
    e = v;
  }
  // Past the last known disturbance the innovations are zero and the
  // disturbances go on as their forecasts.
  int32_t lastKnown = -1;
  for (int32_t t = 0; t < count; ++t)
    if (!isNA(u[t])) lastKnown = t;
  for (int32_t t = lastKnown + 1; t < count; ++t) e[static_cast<size_t>(t)] = 0.0;
  termValues_.assign(size, NA);
  for (int32_t t = 0; t < count; ++t) {
    double value = arPart(t);
    for (int32_t k = 0; k < m && !isNA(value); ++k) {
      const int32_t s = t - lags_[static_cast<size_t>(maPos_ + k)];
      const double innovation = s < 0 ? NA : e[static_cast<size_t>(s)];
      value = isNA(innovation) ? NA : value + values()[p + k] * innovation;
    }
    termValues_[static_cast<size_t>(t)] = value;
    // Going upwards matters here: a forecast becomes a lagged value of the next ones. With 0.5 at
    // lag 1 and a last known value of 2 they are 1, 0.5, 0.25.
    if (t > lastKnown) d[static_cast<size_t>(t)] = value;
  }
  termState_ = TermState::kReady;
  return true;
}

// The index is the lag. Coefficients 0.5, 0.4 and -0.2 at lags 1, 4 and 5 give ar = 1, -0.5, 0, 0,
// -0.4, 0.2; adding into the element lets terms of equal lag join.
void ARMAstruct::lagPolynomials(std::vector<double>& ar, std::vector<double>& ma) const {
  ar.assign(static_cast<size_t>(maxArLag_) + 1, 0.0);
  ma.assign(static_cast<size_t>(maxMaLag_) + 1, 0.0);
  ar[0] = 1.0;
  ma[0] = 1.0;
  for (int32_t k = 0; k < expandedAr_; ++k) ar[static_cast<size_t>(lags_[static_cast<size_t>(k)])] -= values()[k];
  for (int32_t k = 0; k < expandedMa_; ++k)
    ma[static_cast<size_t>(lags_[static_cast<size_t>(maPos_ + k)])] += values()[expandedAr_ + k];
}

// Rows rowPair and rowPair + 1 take the real and imaginary parts. filled runs on over the factors
// of one polynomial, so their roots are merged into one sorted row.
void ARMAstruct::insertInvertedRoots(RootRows& rows, int32_t rowPair, const std::vector<double>& polynomial,
                                     int32_t& filled) const {
  if (threadErrorPending()) return;
  const auto degree = static_cast<int32_t>(polynomial.size()) - 1;
  if (degree <= 0) return;
  if (degree >= 100) {
    threadErrorSet(kArmaRootsDegreeError);
    return;
  }
  std::vector<Complex> a(polynomial.size());
  for (size_t i = 0; i < polynomial.size(); ++i) {
    if (isNA(polynomial[i]) || !std::isfinite(polynomial[i])) {
      threadErrorSet(errorcode::kComplexNa);
      return;
    }
    a[i] = makeComplex(polynomial[i], 0.0);
  }
  std::vector<Complex> roots(static_cast<size_t>(degree) + 1);
  polynomialRoots(a, roots, true);
  if (threadErrorPending()) return;
  for (int32_t r = 1; r <= degree; ++r) {
    // 1 - 0.5 z has the root 2 and the inverted root 0.5; a stationary AR part has its inverted
    // roots inside the unit circle.
    const Complex inverted = complexReciprocal(roots[static_cast<size_t>(r)]);
    if (threadErrorPending()) return;
    // In decreasing real part; a tie goes in front.
    int32_t at = 0;
    while (at < filled && rows.at(rowPair, at) > inverted.re) ++at;
    for (int32_t i = filled; i > at; --i) {
      rows.at(rowPair, i) = rows.at(rowPair, i - 1);
      rows.at(rowPair + 1, i) = rows.at(rowPair + 1, i - 1);
    }
    rows.at(rowPair, at) = inverted.re;
    rows.at(rowPair + 1, at) = inverted.im;
    ++filled;
  }
}

// Rows 0 and 1 hold the AR roots, 2 and 3 the MA roots. The plain and the seasonal factor are
// solved one by one instead of their product, and unused columns stay 0.
std::optional<ARMAstruct::RootRows> ARMAstruct::computeRoots(bool suppressAR, const double* maValues) {
  if (threadErrorPending()) return std::nullopt;
  expandSeasonalCoefficients();
  RootRows rows;
  // The largest lag includes the products, so the roots of both factors fit: lags 1 and 4 give 5
  // roots in 6 columns.
  rows.width = std::max(maxArLag_, maxMaLag_) + 1;
  rows.cells.assign(static_cast<size_t>(rows.width) * 4, 0.0);
  // One factor of the lag polynomial: 1 + sign sum c z^lag.
  auto factor = [&](int32_t from, int32_t count, double sign, const double* cells) {
    int32_t degree = 0;
    for (int32_t i = 0; i < count; ++i) degree = std::max(degree, lags_[static_cast<size_t>(from + i)]);
    std::vector<double> p(static_cast<size_t>(degree) + 1, 0.0);
    p[0] = 1.0;
    for (int32_t i = 0; i < count; ++i) p[static_cast<size_t>(lags_[static_cast<size_t>(from + i)])] += sign * cells[i];
    return p;
  };
  int32_t filled = 0;
  if (!suppressAR) {
    insertInvertedRoots(rows, 0, factor(0, arPlain_, -1.0, values()), filled);
    insertInvertedRoots(rows, 0, factor(arPlain_, sar_, -1.0, values() + arPlain_), filled);
  }
  const double* ma = maValues != nullptr ? maValues : values() + expandedAr_;
  filled = 0;
  insertInvertedRoots(rows, 2, factor(maPos_, maPlain_, 1.0, ma), filled);
  insertInvertedRoots(rows, 2, factor(maPos_ + maPlain_, sma_, 1.0, ma + maPlain_), filled);
  // A failure of the root finder is shown in the status line and not left pending.
  if (threadErrorPending()) {
    threadErrorClear();
    ui::setStatusText("Unable to compute ARMA roots");
    return std::nullopt;
  }
  return rows;
}

}  // namespace tamrix
