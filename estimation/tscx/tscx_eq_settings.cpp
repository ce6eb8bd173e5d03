/*
 * Builds the settings record a panel or pool estimation runs on and refuses combinations it cannot
 * accept. The effects kind is first split into a fixed and a random bit mask, the shape comes from
 * the panel index or the pool's groups, and further words are copied from an option set read on
 * the spot. checkCompatibility judges the filled record, so it belongs after one of the readers.
 * Failures travel through the thread's error state, and the readers, the check and the coefficient
 * binding return at once when an error is already pending.
 */
#include "estimation/tscx/tscx_eq_settings.h"

#include <algorithm>

#include "data/matrix/vector.h"
#include "estimation/dialogs/panel_eq_tran.h"
#include "estimation/tscx/panel_index.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"

namespace tamrix {

namespace {

constexpr int32_t kCoefIndexError = errorcode::kInvalidIndex;

// The result is false on every call, so a rule can set its error and leave a bool function in one
// return statement.
bool fail(int32_t code, const char* subject, const char* detail) {
  threadErrorSetWithTexts(code, vstring(subject), vstring(detail));
  return false;
}

// A code is the position in the list, so reordering the names changes what a stored code prints
// as.
std::string nameOf(int32_t code, std::initializer_list<const char*> names) {
  if (code < 0 || code >= static_cast<int32_t>(names.size())) {
    threadErrorSet(errorcode::kInternal);
    return {};
  }
  return names.begin()[code];
}

}  // namespace

int32_t PanelIndexGroups::observationCount() const { return index_.observationCount(); }

int32_t PanelIndexGroups::groupCount(int32_t dimension) const { return index_.groupCount(dimension); }

// Cross-sections are found by binary search and periods by table lookup; a dimension other than 1
// counts as the period. With starts 0, 3, 5 and p = 3, upper_bound stops at the 5 (index 2), and 2
// - 1 gives group 1. The starts must be ascending.
int32_t PanelIndexGroups::groupOf(int32_t dimension, int32_t p) const {
  if (dimension == 1) {
    const std::span<const int32_t> starts = index_.crossSectionStarts();
    // The run whose start is the last one not after p.
    const auto next = std::upper_bound(starts.begin(), starts.end(), p);
    return static_cast<int32_t>(next - starts.begin()) - 1;
  }
  return index_.periodOfPosition()[size_t(p)];
}

// The product is formed in 64 bits so that large group counts cannot overflow it. With 3
// cross-sections and 4 periods, 12 observations are balanced and 11 are not; the test relies on a
// cross-section and period pair occurring at most once.
bool PanelIndexGroups::isBalanced() const {
  return int64_t(index_.observationCount()) == int64_t(index_.groupCount(1)) * index_.groupCount(2);
}

void TsCxEqSettings::reset() {
  effectsKind = glsVariant = coefCovariance = gmmWeighting = iterationMode = 0;
  fixedEffects = randomEffects = componentMethod = usePreSpecified = optionWord = 0;
  longDimension = balanced = maxPairCount = dfCorrection = unbalancedSur = 1;
}

// Bit 1 stands for the cross-section and bit 2 for the period. Kind 7 thus gives fixed 2 and
// random 1, period fixed with cross-section random, and kind 8 the reverse. Both masks are cleared
// first because kinds without a case, such as 0 or the differencing kinds 9 to 12, must not keep
// the bits of an earlier call.
void TsCxEqSettings::setEffects(int32_t kind, int32_t variant, int32_t gmm) {
  effectsKind = kind;
  glsVariant = variant;
  gmmWeighting = gmm;
  fixedEffects = 0;
  randomEffects = 0;
  switch (kind) {
    case 1: fixedEffects = 1; break;
    case 3: fixedEffects = 2; break;
    case 5: fixedEffects = 3; break;
    case 2: randomEffects = 1; break;
    case 4: randomEffects = 2; break;
    case 6: randomEffects = 3; break;
    case 7:
      fixedEffects = 2;
      randomEffects = 1;
      break;
    case 8:
      fixedEffects = 1;
      randomEffects = 2;
      break;
    default: break;
  }
}

// The effect bits are derived from the kind passed in, not copied, so they can differ from those
// of the other record.
void TsCxEqSettings::setEffectsFrom(const TsCxEqSettings& other, int32_t kind, int32_t variant, int32_t gmm) {
  if (threadErrorPending()) return;
  setEffects(kind, variant, gmm);
  longDimension = other.longDimension;
  balanced = other.balanced;
  unbalancedSur = other.unbalancedSur;
  iterationMode = other.iterationMode;
  componentMethod = other.componentMethod;
  coefCovariance = other.coefCovariance;
  gmmWeighting = other.gmmWeighting;
  maxPairCount = other.maxPairCount;
  dfCorrection = other.dfCorrection;
  usePreSpecified = other.usePreSpecified;
  optionWord = other.optionWord;
}

// The option is stated as a refusal and the setting as a permission, so the flag is inverted:
// noDfCorrection 0 becomes dfCorrection 1. The shape words and maxPairCount are left as they are.
void TsCxEqSettings::copyFromOptionSet(const TsCxEqTran& options) {
  coefCovariance = options.coefCovariance;
  iterationMode = options.iterationMode();
  componentMethod = options.componentMethod;
  unbalancedSur = options.unbalancedSur;
  usePreSpecified = options.usePreSpecified;
  dfCorrection = options.noDfCorrection == 0 ? 1 : 0;
  optionWord = 0;
}

void TsCxEqSettings::readPanelOptions(const PanelIndex& index, int32_t kind, int32_t variant, int32_t gmm,
                                      const EquationOptions* options) {
  if (threadErrorPending()) return;
  setEffects(kind, variant, gmm);
  const PanelIndexGroups groups(index);
  balanced = groups.isBalanced() ? 1 : 0;
  // A tie goes to the cross-section: 20 by 50 gives 2, while 50 by 20 and 30 by 30 give 1.
  longDimension = index.groupCount(1) < index.groupCount(2) ? 2 : 1;
  PanelEqTran fresh;
  fresh.readOptions(options);
  copyFromOptionSet(fresh);
}

void TsCxEqSettings::readPoolOptions(const TsCxGroupData& pool, int32_t kind, int32_t variant, int32_t gmm,
                                     const EquationOptions* options) {
  if (threadErrorPending()) return;
  setEffects(kind, variant, gmm);
  balanced = pool.isBalanced() ? 1 : 0;
  longDimension = pool.groupCount(1) < pool.groupCount(2) ? 2 : 1;
  // Without options the effects and the shape are already set, and the remaining words keep their
  // earlier values.
  if (options == nullptr) return;
  TsCxEqTran fresh;
  fresh.readOptions(options);
  copyFromOptionSet(fresh);
}

// Agrees with the fixed mask of setEffects: kind 7 has fixed bits 2, just as kind 3 does, and kind
// 8 has fixed bits 1, as kind 1 does.
int32_t TsCxEqSettings::fixedPart() const {
  switch (effectsKind) {
    case 1:
    case 3:
    case 5: return effectsKind;
    case 7: return 3;
    case 8: return 1;
    default: return 0;
  }
}

int32_t TsCxEqSettings::differencingKind() const {
  if (effectsKind == 9 || effectsKind == 11) return 1;
  if (effectsKind == 10 || effectsKind == 12) return 2;
  return 0;
}

std::string TsCxEqSettings::componentMethodName(int32_t code) {
  return nameOf(code, {"Swamy and Arora", "Wallace and Hussain", "Wansbeek and Kapteyn",
                       "Henderson-Fuller-Battese", "Wooldridge"});
}

std::string TsCxEqSettings::coefCovarianceName(int32_t code) {
  return nameOf(
      code, {"Ordinary", "White cross-section", "White period", "White diagonal", "Cross-section SUR (PCSE)",
             "Cross-section weights (PCSE)", "Period SUR (PCSE)", "Period weights (PCSE)"});
}

// Codes 1 to 7 name the same schemes as in the covariance list, which lets the rules below use the
// same numbers for both.
std::string TsCxEqSettings::gmmWeightingName(int32_t code) {
  return nameOf(code, {"2SLS", "White cross-section", "White period", "White diagonal", "Cross-section SUR",
                       "Cross-section weights", "Period SUR", "Period weights", "Difference specification",
                       "User specified"});
}

bool TsCxEqSettings::checkCompatibility(bool report) const {
  if (threadErrorPending()) return false;
  // The first broken rule returns, so the order of the rules decides which message the user sees.
  const auto check = [this]() -> bool {
    const int32_t gls = glsVariant;
    const int32_t cov = coefCovariance;
    const int32_t gmm = gmmWeighting;
    const bool unbalanced = balanced == 0;
    const bool cxFixed = (fixedEffects & tscx::kCrossSectionBit) != 0;
    const bool perFixed = (fixedEffects & tscx::kPeriodBit) != 0;
    // The masks setEffects produces never overlap, so this catches masks that were assigned
    // directly.
    if ((fixedEffects & randomEffects) != 0) {
      return fail(errorcode::kIllegalSpecification, "",
                  "cannot specify both fixed and random effects for the same component");
    }
    if (randomEffects != 0 && gls >= 1 && gls <= 4) {
      return fail(errorcode::kRandomEffects, "", "in models containing weights");
    }
    if (unbalanced && randomEffects == 3)
      return fail(tscx::kNotAllowedError, "Two-way random effects", "with unbalanced data");
    if (unbalanced && (effectsKind == 7 || effectsKind == 8)) {
      return fail(tscx::kNotAllowedError, "Mixed fixed and random effects", "with unbalanced data");
    }
    constexpr const char* kRobust = "Selected robust covariance method";
    constexpr const char* kGmmMethod = "Selected GMM weighting method";
    if (gls == 2 && (cov == 2 || cov == 6))
      return fail(tscx::kNotAllowedError, kRobust, "for cross-section SUR estimation");
    if (gls == 4 && (cov == 1 || cov == 4))
      return fail(tscx::kNotAllowedError, kRobust, "for period SUR estimation");
    if (unbalanced && gls == 2 && cxFixed) {
      return fail(tscx::kNotAllowedError, "Cross-section effects with cross-section SUR",
                  "with unbalanced data");
    }
    if (unbalanced && gls == 4 && perFixed) {
      return fail(tscx::kNotAllowedError, "Period effects with period SUR", "with unbalanced data");
    }
    // Together with the next rule this excludes two-way fixed effects (kind 5) from variants 1 to
    // 4: the cross-section bit fails with 3 and 4, the period bit with 1 and 2.
    if ((gls == 3 || gls == 4) && cxFixed) {
      return fail(tscx::kNotAllowedError, "Cross-section effects with period GLS weights", "");
    }
    if ((gls == 1 || gls == 2) && perFixed) {
      return fail(tscx::kNotAllowedError, "Period effects with cross-section GLS weights", "");
    }
    if (gls == 2 && (gmm == 2 || gmm == 6))
      return fail(tscx::kNotAllowedError, kGmmMethod, "for cross-section SUR estimation");
    if (gls == 4 && (gmm == 1 || gmm == 4))
      return fail(tscx::kNotAllowedError, kGmmMethod, "for period SUR estimation");
    if (effectsKind == 9 && gmm != 0 && gmm != 2 && gmm != 8) {
      return fail(tscx::kNotAllowedError, kGmmMethod, "with differenced cross-section effects");
    }
    if (gls == 1 && (cov == 6 || cov == 7))
      return fail(tscx::kNotAllowedError, kRobust, "for cross-section weight estimation");
    // Codes 2 and 6 were refused above, so this adds 3, 4, 5 and 7 and leaves variant 2 with codes
    // 0 and 1.
    if (gls == 2 && cov >= 2 && cov <= 7)
      return fail(tscx::kNotAllowedError, kRobust, "for cross-section SUR estimation");
    if (gls == 3 && (cov == 4 || cov == 5))
      return fail(tscx::kNotAllowedError, kRobust, "for period weight estimation");
    // Variant 4 is left with codes 0 and 2.
    if (gls == 4 && (cov == 1 || (cov >= 3 && cov <= 7))) {
      return fail(tscx::kNotAllowedError, kRobust, "for period SUR estimation");
    }
    return true;
  };
  const bool ok = check();
  // No error was pending on entry, so clearing here discards nothing but the one set by the failed
  // rule.
  if (!ok && !report) threadErrorClear();
  return ok;
}

bool bindCoefficientVector(var_list& list, const std::string& name, int32_t n) {
  if (threadErrorPending()) return false;
  list.clear();
  if (name == "C") {
    (void)list.addCoefElements(n, 1);
    // A bad index means that C has too few elements here, so the general error is replaced by one
    // that says so.
    if (currentThreadErrorCode() == kCoefIndexError) {
      threadErrorClear();
      return fail(errorcode::kMatrixSize, "", ": too many parameters for default coefficient vector");
    }
    return !threadErrorPending();
  }
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return false;
  }
  const vstring vname(name.c_str());
  nobject* found = page->findObject(vname, 0, false);
  // Drops whatever error the lookup left; a missing object is handled through the null pointer
  // instead.
  threadErrorClear();
  if (found == nullptr) {
    // The name rules of the page decide whether the name is a valid one.
    if (coefficient::constructNamed(vname, n, true, true) == nullptr) return false;
  } else if (auto* vector = dynamic_cast<coefficient*>(found)) {
    // The comma operator resizes first and then tests for an error. Size is the element count: a
    // vector of 10 with n = 12 is extended and filled with 0.0, while one of 20 is left alone.
    if (vector->rows() * vector->columns() < n && (vector->resizeFill(1, n, 0.0, true), threadErrorPending()))
      return false;
  } else {
    return fail(errorcode::kWrongType, ("'" + name + "'").c_str(), "for use as a coefficient vector");
  }
  // Elements are numbered from 1: name B with n = 3 adds B(1), B(2) and B(3). An error ends the
  // loop early, so after a false result the list may be partly filled.
  for (int32_t k = 1; k <= n && !threadErrorPending(); ++k) {
    vstring item(vname);
    item.appendParenthesizedNumber(k);
    (void)list.addSpecOrMember(item, false, false, -1, true, 0);
  }
  return !threadErrorPending();
}

}  // namespace tamrix
