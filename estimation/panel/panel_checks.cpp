// The checks of the panel options against a specification, the predicates
// of the settings record, and the rewriting of specification and
// instrument lists for the effects options.

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "estimation/dialogs/panel_eq_tran.h"
#include "estimation/panel/panel_handler.h"
#include "estimation/panel/panel_spec_words.h"
#include "runtime/error_codes.h"
#include "runtime/text/command.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kNotAllowed = errorcode::kNotAllowed;

constexpr const char* kExplicitReason =
    "specifications involving an explicit equation. You must specify your equation as a dependent variable "
    "followed by a list of regressors";

// Returns false in every case, so that a check can return the call itself. With report off the
// error is set and cleared again, and the caller learns only that the options do not fit.
bool refuse(int32_t code, const std::string& first, const std::string& second, bool report) {
  threadErrorSetWithTexts(code, vstring(first.c_str()), vstring(second.c_str()));
  if (!report) threadErrorClear();
  return false;
}

// The constant forms that keep the parsers from adding one of their own.
bool holdsConstantForm(const std::vector<std::string>& words) {
  // Whole words are compared after upper-casing, so "c" counts as a constant while "C(-1)" or
  // "LOG(C)" does not.
  static const char* const kForms[] = {"C",        "@LEV(C)", "@LEV(@PER(C))", "@LEV(@CROSS(C))",
                                       "@PER(C)",  "@CROSS(C)", "@LEV(@SYSPER)", "@SYSPER"};
  for (const std::string& w : words) {
    const std::string upper = panelwords::upper(w);
    for (const char* form : kForms)
      if (upper == form) return true;
  }
  return false;
}

bool holdsPeriodConstant(const std::vector<std::string>& words) {
  return std::any_of(words.begin(), words.end(), [](const std::string& w) {
    const std::string upper = panelwords::upper(w);
    return upper == "@SYSPER" || upper == "@LEV(@SYSPER)";
  });
}

// Only the bare C goes. A constant written as @LEV(C) was asked for in levels and survives the
// differencing.
void removeConstants(std::vector<std::string>& words) {
  words.erase(std::remove_if(words.begin(), words.end(),
                             [](const std::string& w) { return panelwords::upper(w) == "C"; }),
              words.end());
}

// Adds the period constant at the end of a differenced list, once only, and only for fixed period
// effects. levelPer decides whether it is entered in levels or differenced with the rest.
void appendPeriodConstant(std::vector<std::string>& words, const PanelEqTran& tran) {
  if (tran.periodEffects == tscx::kFixed && !holdsPeriodConstant(words))
    words.emplace_back(tran.levelPer != 0 ? "@LEV(@SYSPER)" : "@SYSPER");
}

bool isDifferencedSetting(const PanelEqTran& tran) {
  return tran.crossSectionEffects == tscx::kFirstDifferences ||
         tran.crossSectionEffects == tscx::kOrthogonalDeviations;
}

// "+INF", "INF" or "-INF": the bound's infinity, else 0.
int32_t infinityOf(const std::string& bound) {
  const std::string upper = panelwords::upper(bound);
  if (upper == "INF" || upper == "+INF") return 1;
  if (upper == "-INF") return -1;
  return 0;
}

// The value is written only on success. An error already pending on entry also counts as failure,
// so callers should come here with a clear error state.
bool boundValue(const std::string& text, int32_t& value) {
  const int32_t v = evaluateInteger(vstring(text.c_str()));
  if (threadErrorPending()) return false;
  value = v;
  return true;
}

}  // namespace

namespace panelwords {

// Text inside quotes keeps its case, so names compare without regard to case while quoted strings
// stay distinct.
std::string upper(const std::string& word) { return asciiUpperOutsideQuotes(word); }

// An empty token ends the list. On a token that would not read back as itself the words found so
// far are returned with a syntax error pending, so the result is complete only if no error is
// pending.
std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> words;
  command tokens{vstring(text.c_str())};
  for (;;) {
    const vstring& token = tokens.nextToken();
    if (token.isEmpty()) break;
    if (!readsBackAsToken(token.view())) {
      threadErrorSetWithTexts(errorcode::kSyntax, vstring(), concatCharsWithString("in ", token));
      break;
    }
    words.emplace_back(token.view());
  }
  return words;
}

std::string join(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

// The comparison is exact, so the word must already be in upper case. The keyword may carry its
// opening parenthesis: "@LEV(" matches "@LEV(X)", and the size test requires at least one
// character beyond the keyword.
bool isWrapped(const std::string& upperWord, const char* keyword) {
  const size_t n = std::char_traits<char>::length(keyword);
  return upperWord.size() > n && upperWord.compare(0, n, keyword) == 0 && upperWord.back() == ')';
}

// The text between the first parenthesis and the closing one. "@LEV(X Y)" has 9 characters with
// the parenthesis at 4, so 3 characters from position 5 give "X Y". A word without parentheses
// comes back unchanged.
std::string levelInner(const std::string& word) {
  const size_t open = word.find('(');
  if (open == std::string::npos || word.back() != ')') return word;
  return word.substr(open + 1, word.size() - open - 2);
}

// Splits a call at its top-level commas: "@DYN(Y,-2,MAX(A,B))" gives the name "@DYN" and the
// arguments "Y", "-2" and "MAX(A,B)". A word that is no call becomes the name and has no
// arguments, whereas "F()" has one empty argument.
std::vector<std::string> arguments(const std::string& word, std::string& name) {
  std::vector<std::string> args;
  const size_t open = word.find('(');
  if (open == std::string::npos || word.back() != ')') {
    name = word;
    return args;
  }
  name = word.substr(0, open);
  const std::string inside = word.substr(open + 1, word.size() - open - 2);
  int32_t depth = 0;
  bool quoted = false;
  std::string current;
  for (const char ch : inside) {
    // Commas and parentheses inside quotes are plain text, so neither the depth nor the splitting
    // reacts to them.
    if (ch == '"') quoted = !quoted;
    if (!quoted && ch == '(') ++depth;
    if (!quoted && ch == ')') --depth;
    if (!quoted && depth == 0 && ch == ',') {
      args.push_back(current);
      current.clear();
      continue;
    }
    current += ch;
  }
  args.push_back(current);
  // Blanks around an argument are dropped, and an argument of blanks alone becomes empty, which
  // dynamicWindow reads as a bound left out.
  for (std::string& a : args) {
    const size_t b = a.find_first_not_of(' ');
    const size_t e = a.find_last_not_of(' ');
    a = b == std::string::npos ? std::string() : a.substr(b, e - b + 1);
  }
  return args;
}

}  // namespace panelwords

namespace tscxsettings {
bool isTwoWayFixed(const TsCxEqSettings& s) { return s.fixedEffects == 3; }
// Kinds 9 and 11 are first differences, 10 and 12 orthogonal deviations; 11 and 12 are the ones
// with period effects.
bool isDifferenced(const TsCxEqSettings& s) { return s.effectsKind >= 9 && s.effectsKind <= 12; }
bool hasRandomEffects(const TsCxEqSettings& s) {
  return s.effectsKind == 2 || s.effectsKind == 4 || s.randomEffects == 3;
}
bool isMixedEffects(const TsCxEqSettings& s) { return s.effectsKind == 7 || s.effectsKind == 8; }
// Wider than hasRandomEffects, as it also takes in the mixed kinds 7 and 8, where one dimension is
// fixed and the other random.
bool isRandomKind(const TsCxEqSettings& s) {
  return s.effectsKind == 2 || s.effectsKind == 4 || s.effectsKind == 7 || s.effectsKind == 8 ||
         s.randomEffects == 3;
}
bool hasPeriodGls(const TsCxEqSettings& s) { return s.glsVariant == 3 || s.glsVariant == 4 || s.glsVariant == 6; }
bool hasResidualGmmWeighting(const TsCxEqSettings& s) {
  return s.gmmWeighting != 0 && s.gmmWeighting != 8 && s.gmmWeighting != 9;
}
bool hasFixedEffects(const TsCxEqSettings& s) { return s.fixedEffects != 0; }
bool hasGlsWeights(const TsCxEqSettings& s) { return s.glsVariant >= 1 && s.glsVariant <= 4; }
bool isUnbalancedTwoWay(const TsCxEqSettings& s) {
  return s.balanced == 0 && (s.randomEffects == 3 || s.fixedEffects == 3);
}
// Weights can be iterated only if they depend on residuals, through GLS weights or through GMM
// weighting. In mode 1 with glsVariant 5, a gmmWeighting of 1 iterates and one of 0 does not.
bool iteratesWeights(const TsCxEqSettings& s) {
  if (s.iterationMode != 1 && s.iterationMode != 2) return false;
  if (hasGlsWeights(s)) return true;
  return (s.glsVariant == 0 || (s.glsVariant >= 5 && s.glsVariant <= 7)) && hasResidualGmmWeighting(s);
}
bool isDifferencedWithPeriodEffects(const TsCxEqSettings& s) { return s.effectsKind == 11 || s.effectsKind == 12; }
}  // namespace tscxsettings

// The tests run in order and the first that fails decides the message. The settings' own
// compatibility comes first, then the limits set by the shape of the specification and the panel.
bool checkPanelOptions(const TsCxEqSettings& s, const PanelSpecShape& shape, bool report) {
  using namespace tscxsettings;
  if (!s.checkCompatibility(report)) return false;
  if (isRandomKind(s)) {
    const char* reason = shape.isExpression ? kExplicitReason : shape.hasAr ? "specifications containing AR terms"
                                                                            : nullptr;
    if (reason != nullptr)
      return refuse(errorcode::kRandomEffects, "", std::string("in ") + reason + ".", report);
  }
  // The contemporaneous covariance has one row per cross-section and is estimated from the
  // periods, so with fewer periods than cross-sections it would be singular. Ten cross-sections
  // with eight periods are refused, ten with ten pass. Period SUR below is the mirror case.
  if (s.glsVariant == 2 && shape.periods < shape.sections)
    return refuse(errorcode::kInsufficientObservations, "",
                  "for cross-section SUR estimation (number of periods must equal or exceed number of "
                  "cross-sections).",
                  report);
  if (s.glsVariant == 4 && shape.sections < shape.periods)
    return refuse(errorcode::kInsufficientObservations, "",
                  "for period SUR estimation (number of cross-sections must equal or exceed number of periods).",
                  report);
  if (shape.hasAr) {
    // Each test that applies overwrites the reason before it, so the last one is reported: period
    // weights together with first differences give the message on first differences.
    const char* reason = nullptr;
    if (hasPeriodGls(s)) reason = "period weights";
    if ((s.fixedEffects & tscx::kPeriodBit) != 0) reason = "period fixed effects";
    if (hasRandomEffects(s) || isMixedEffects(s)) reason = "random effects";
    if (isDifferenced(s)) reason = "first difference or orthogonal deviation models";
    if (reason != nullptr) return refuse(kNotAllowed, "AR terms", std::string("with ") + reason + ".", report);
  }
  if (isDifferenced(s)) {
    const char* reason = nullptr;
    if (s.glsVariant != 0) reason = "GLS specification";
    if (s.gmmWeighting == 1 || s.gmmWeighting == 4) reason = "cross-section system weights";
    if (s.coefCovariance == 1 || s.coefCovariance == 4) reason = "cross-section covariance robust standard errors";
    if (shape.isExpression) reason = kExplicitReason;
    if (reason != nullptr) {
      // The odd kinds 9 and 11 pick the first-difference wording; the even ones fall to orthogonal
      // deviations.
      const bool firstDifference = s.effectsKind == 9 || s.effectsKind == 11;
      return refuse(kNotAllowed,
                    firstDifference ? "First difference transformation" : "Orthogonal deviation transformation",
                    std::string("with ") + reason + ".", report);
    }
  }
  if (shape.isExpression && isUnbalancedTwoWay(s))
    return refuse(kNotAllowed, "Explicit two-way fixed effects specifications", "with unbalanced data.", report);
  // Effects are measured as deviations from a common level, so some form of constant has to be in
  // the list to carry that level.
  if ((hasFixedEffects(s) || hasRandomEffects(s)) && !shape.hasConstant)
    return refuse(errorcode::kCannotNormalize, "Cannot find constant equivalent in equation specification.",
                  "effects estimates.", report);
  return true;
}

// Rewrites the user's list into the one the parser reads. Returns an empty string with the error
// pending if the list cannot be split.
std::string normalizePanelList(const std::string& specification, const PanelEqTran& tran) {
  std::vector<std::string> words = panelwords::split(specification);
  // A list that does not read is not rewritten; its error stays.
  if (threadErrorPending()) return {};
  const bool effects = tran.crossSectionEffects == tscx::kFixed || tran.crossSectionEffects == tscx::kRandom ||
                       tran.periodEffects == tscx::kFixed || tran.periodEffects == tscx::kRandom;
  // The constant goes behind the first word, which is the dependent variable: "Y X" becomes "Y C
  // X". The minimum with the list size keeps the insertion valid for an empty list.
  if (effects && !holdsConstantForm(words)) words.insert(words.begin() + std::min<size_t>(1, words.size()), "C");
  // The constant is removed again here, because differencing turns it into zeros. With fixed
  // period effects and levelPer at 0, "Y X" ends as "Y X @SYSPER".
  if (isDifferencedSetting(tran)) {
    removeConstants(words);
    appendPeriodConstant(words, tran);
    return panelwords::join(words);
  }
  // In levels the level marker means nothing.
  // An empty marker stays for the parser to refuse.
  for (std::string& w : words)
    if (panelwords::isWrapped(panelwords::upper(w), "@LEV(") && !panelwords::levelInner(w).empty())
      w = panelwords::levelInner(w);
  return panelwords::join(words);
}

// Here the constant goes to the front, since an instrument list has no dependent variable. It is
// added only if there are regressors to instrument.
std::string normalizePanelInstruments(const std::string& instruments, const std::string& regressorList,
                                      const PanelEqTran& tran) {
  std::vector<std::string> words = panelwords::split(instruments);
  if (threadErrorPending()) return {};
  if (!panelwords::split(regressorList).empty() && !holdsConstantForm(words)) words.insert(words.begin(), "C");
  if (isDifferencedSetting(tran)) {
    removeConstants(words);
    appendPeriodConstant(words, tran);
    return panelwords::join(words);
  }
  // In levels a @DYN term is dropped, and a @LEV term gives its words to the
  // list, each read as the list's own: a @DYN term written inside @LEV,
  // however deep, is still a dynamic term, and the list that is made reads
  // back as the same words.
  std::vector<std::string> kept;
  // A stack holding the words in reverse, so that popping from the back yields list order. "Z1
  // @LEV(Z2 @DYN(Y) Z3) Z4" gives Z1, then puts Z2, the dynamic term and Z3 above Z4, and ends as
  // "Z1 Z2 Z3 Z4". Unwrapping shortens the text each time, so the loop ends.
  std::vector<std::string> pending(words.rbegin(), words.rend());
  while (!pending.empty()) {
    const std::string w = std::move(pending.back());
    pending.pop_back();
    const std::string upper = panelwords::upper(w);
    if (panelwords::isWrapped(upper, "@DYN")) continue;
    const std::string inner = panelwords::isWrapped(upper, "@LEV(") ? panelwords::levelInner(w) : std::string();
    // Empty both for a word that is no level term and for an empty marker; the two are kept as
    // written.
    if (inner.empty()) {
      kept.push_back(w);
      continue;
    }
    const std::vector<std::string> innerWords = panelwords::split(inner);
    pending.insert(pending.end(), innerWords.rbegin(), innerWords.rend());
  }
  return panelwords::join(kept);
}

// Turns two lag bounds in either order into low <= high. INT_MIN and INT_MAX stand for an open
// end. Bounds left out mean -2 and -INF, so two empty texts give every lag from -2 backwards. The
// outputs are meaningful only when true is returned.
bool dynamicWindow(const std::string& first, const std::string& second, int32_t& low, int32_t& high) {
  const std::string a = first.empty() ? "-2" : first;
  const std::string b = second.empty() ? "-INF" : second;
  low = INT_MIN;
  high = -2;
  // The default window is answered without evaluating any text; low and high already hold it.
  if (a == "-2" && panelwords::upper(b) == "-INF") return true;
  const int32_t ia = infinityOf(a);
  const int32_t ib = infinityOf(b);
  // The second bound is open downwards, so the first one becomes the upper end: "-3" and "-INF"
  // give INT_MIN to -3.
  if (ib < 0) {
    low = INT_MIN;
    if (ia < 0) {
      high = INT_MIN;
    } else if (ia > 0) {
      high = INT_MAX;
    } else if (!boundValue(a, high)) {
      return false;
    }
    return true;
  }
  // The mirror case: the first bound is now the lower end, so "-4" and "INF" give -4 to INT_MAX.
  if (ib > 0) {
    high = INT_MAX;
    if (ia > 0) {
      low = INT_MAX;
    } else if (ia < 0) {
      low = INT_MIN;
    } else if (!boundValue(a, low)) {
      return false;
    }
    return true;
  }
  int32_t va = 0;
  int32_t vb = 0;
  if (ia != 0) {
    // An infinite first bound with a finite second: the window reaches
    // that far in the bound's direction.
    if (!boundValue(b, vb)) return false;
    // "-INF" with "-4" gives INT_MIN to -4, while "INF" with "-4" gives -4 to INT_MAX.
    low = ia < 0 ? INT_MIN : vb;
    high = ia < 0 ? vb : INT_MAX;
    return true;
  }
  if (!boundValue(a, va) || !boundValue(b, vb)) return false;
  // Two finite bounds are sorted, so "-2" with "-5" and "-5" with "-2" both give -5 to -2.
  low = std::min(va, vb);
  high = std::max(va, vb);
  return true;
}

}  // namespace tamrix
