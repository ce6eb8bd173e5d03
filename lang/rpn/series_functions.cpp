/*
 * Evaluates the functions that take whole series: statistics over a sample, by group and running,
 * value-map lookups and ranks. An item is created from an opcode and argument text, bound once to
 * its series, sample or map, and then evaluated; valueAt afterwards serves single observations.
 * Functions with one answer keep it in value_, the others fill the result_ series, whose lag is
 * applied when a value is read. Binding rewrites many arguments in a canonical form, which the
 * call text, copies and evaluation rely on. Failures are reported through the thread error.
 */
#include "lang/rpn/series_functions.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/valmap/value_map.h"
#include "lang/rpn/opcodes.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_compiler_internal.h"
#include "lang/rpn/rpn_equation.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_scan.h"
#include "tabulation/contraction.h"
#include "tabulation/multi_key_sort.h"
#include "tabulation/quantiles.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/auto_series.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "stats/descriptive/desc_stats.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {

using rpntext::splitTopLevel;

namespace {

// Opcodes of the families; those the opcode table names are its own.
constexpr int32_t kObs = 25370;
constexpr int32_t kFirst = 25375;
constexpr int32_t kLast = 25376;
constexpr int32_t kCov = 25390;
constexpr int32_t kCovS = 25392;
constexpr int32_t kCor = 25393;
using rpn::op::kCross;
using rpn::op::kInner;
constexpr int32_t kRmse = 25396;
constexpr int32_t kTheil = 25399;
constexpr int32_t kQuantile = 25400;
constexpr int32_t kElem = 25401;
using rpn::op::kHMean;
// Opcode order matters from here: kObsBy to kGroupId are the by-group functions, kCumMean to
// kCumLastForward the fourteen forward running ones, and the fourteen after them the same
// statistics run backward. bind and evaluate choose the family by these bounds, so a new opcode
// must fit into its range.
constexpr int32_t kObsBy = 25403;
constexpr int32_t kQuantileBy = 25416;
constexpr int32_t kGroupId = 25420;
constexpr int32_t kCumMean = 25421;
constexpr int32_t kCumLastForward = 25434;
constexpr int32_t kCumLastBackward = 25448;
using rpn::op::kMap;
constexpr int32_t kUnmap = 25450;
using rpn::op::kUnmapTxt;
constexpr int32_t kRanks = 25452;

// The statistic bit of a one-series function (descflag), 0 for FIRST/LAST.
int32_t statisticFlag(int32_t opcode) {
  switch (opcode) {
    case 25370: return descflag::kCount;
    case 25371: return descflag::kSum;
    case 25372: return descflag::kMean;
    case 25373: return descflag::kMinimum;
    case 25374: return descflag::kMaximum;
    case 25377: return descflag::kMedian;
    case 25378:
    // 25378 and 25379 both divide by n, but 25381 and 25383 both divide by n - 1, so the variance
    // of 25378 is not the square of the deviation of 25381. cumulativeStatistic follows the same
    // split.
    case 25379: return descflag::kVarianceN;
    case 25380: return descflag::kVarianceN1;
    case 25381: return descflag::kStdDevN1;
    case 25382: return descflag::kStdDevN;
    case 25383: return descflag::kStdDevN1;
    case 25384: return descflag::kSumSquares;
    case 25385: return descflag::kSkewness;
    case 25386: return descflag::kKurtosis;
    case 25387: return descflag::kNACount;
    case 25388: return descflag::kProduct;
    case 25389: return descflag::kGeometricMean;
    case kHMean: return descflag::kHarmonicMean;
    default: return 0;
  }
}

// The contraction code of a by-group function.
int32_t contractionCode(int32_t opcode) {
  // Indexed by the distance from kObsBy: kQuantileBy is 25416 - 25403 = 13 and gives code 10. The
  // table ends at 25419, so kGroupId must not be passed in; evaluateByGroup handles it separately.
  static constexpr int32_t kCodes[] = {11, 4, 0, 3, 2, 1, 6, 6, 7, 7, 6, 7, 5, 10, 8, 9, 12};
  return kCodes[opcode - kObsBy];
}

std::string displayNameOf(int32_t opcode) { return "@" + std::string(rpn::opcodeName(opcode)); }

void setNamedError(int32_t code, const std::string& subject, const std::string& detail) {
  threadErrorSetWithTexts(code, vstring(subject.c_str()), vstring(detail.c_str()));
}

// One pair of surrounding double quotes removed, inner doubled quotes undone.
std::string unquoted(const std::string& text) {
  // Blanks around the quotes go first, so that the quotes are at the ends when tested. A lone
  // quote is too short to be a pair and stays.
  std::string t = trimmedText(text, BlankSet::kTextBlank);
  if (t.size() >= 2 && t.front() == '"' && t.back() == '"') {
    t = t.substr(1, t.size() - 2);
    std::string out;
    for (size_t i = 0; i < t.size(); ++i) {
      out += t[i];
      // Skips the second quote of a doubled pair, so "say ""no""" comes out as say "no".
      if (t[i] == '"' && i + 1 < t.size() && t[i + 1] == '"') ++i;
    }
    return out;
  }
  return t;
}

// Only ASCII letters change, and quoted stretches are left alone. A doubled quote flips the state
// twice, so it does not end the stretch it stands in.
std::string caseOutsideQuotes(const std::string& text, bool upper) {
  std::string out = text;
  bool quoted = false;
  for (char& c : out) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The number a text stands for: a number, or an expression evaluated at the
// page's first observation; NA when it is neither.
double numberOfText(const std::string& text) {
  const char* end = nullptr;
  const std::string t = trimmedText(text, BlankSet::kTextBlank);
  const double v = scanCNumber(t.c_str(), &end);
  // The number must fill the whole text. Something like 1/2 has a number only at its start, so it
  // goes on to the compiler and gives 0.5.
  if (!t.empty() && end != nullptr && *end == '\0') return v;
  RPNequation e;
  if (!compileExpression(e, vstring(t.c_str()), 0)) return NA;
  e.bindData(false);
  e.setEvaluationMode(true);
  return e.evaluateAt(0);
}

// Whether a sample text calls a whole-series function, whose value depends
// on the sample itself.
bool callsSampleDependentFunction(std::string_view text) {
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (quoted || text[i] != '@') continue;
    size_t j = i + 1;
    while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) != 0 || text[j] == '_')) ++j;
    // The opcode lookup is given the name in upper case, so the spelling in the sample text does
    // not matter.
    const int32_t code = rpn::functionOpcodeOfName(asciiUpperCopy(text.substr(i + 1, j - i - 1)));
    if (code >= rpn::op::kFirstSeriesFunction && code <= rpn::op::kLastSeriesFunction) return true;
    // Steps back to the last character of the name, because the loop's own increment then lands
    // just after it and a quote standing there is still seen.
    i = j - 1;
  }
  return false;
}

sample* currentSampleOfPage() {
  Page* page = currentPage();
  return page == nullptr ? nullptr : dynamic_cast<sample*>(page->currentSample());
}

// The context is the sample that evaluateCumulative places in its input.
bool sampleIncludes(const void* context, int32_t t) {
  return static_cast<const sample*>(context)->isIncluded(t);
}

// Ignores the context, which is there for sampleIncludes, and asks the current page. Without a
// page the whole range counts as one section.
int32_t pageSection(const void* /*context*/, int32_t t) {
  const Page* page = currentPage();
  return page == nullptr ? 0 : page->structure().crossSectionOf(t);
}

}  // namespace

// ---------------------------------------------------------------------------
// Running statistics.

void cumulativeStatistic(int32_t forwardOpcode, const CumulativeInput& in, double* out) {
  // Turns a forward opcode into the index 0 to 13 listed below; a backward call has to be mapped
  // to its forward opcode first.
  const int32_t stat = forwardOpcode - kCumMean;
  // 0 MEAN, 1 SUM, 2 PROD, 3 STDEV, 4 STDEVP, 5 STDEVS, 6 VAR, 7 VARP,
  // 8 VARS, 9 MAX, 10 MIN, 11 SUMSQ, 12 OBS, 13 NAS.
  const bool spread = stat >= 3 && stat <= 8;
  // What is taken from the count in the divisor: 1 for STDEV, STDEVS and VARS, 0 for the others.
  // It is also the count that must be exceeded before a spread is reported.
  const int32_t k = stat == 3 || stat == 5 || stat == 8 ? 1 : 0;
  const bool root = stat >= 3 && stat <= 5;
  double count = 0;
  double nas = 0;
  double sum = NA;
  double mean = NA;
  double m2 = NA;
  double sumSq = NA;
  double product = NA;
  double maximum = NA;
  double minimum = NA;
  double previousOut = NA;
  double previousValue = NA;
  int32_t section = 0;
  bool started = false;
  for (int32_t i = 0; i < in.count; ++i) {
    // A backward run visits the observations from the end but still writes each result at its own
    // place: with a count of 4 the order is 3, 2, 1, 0.
    const int32_t t = in.backward ? in.count - 1 - i : i;
    const int32_t s = in.section != nullptr ? in.section(in.context, t) : 0;
    // A change of section starts everything afresh, including the memory of the last value, so no
    // total carries over from one cross-section to the next.
    if (!started || s != section) {
      count = 0;
      nas = 0;
      sum = mean = m2 = sumSq = product = maximum = minimum = NA;
      previousOut = previousValue = NA;
      section = s;
      started = true;
    }
    // An excluded observation gets NA but does not reset the run: values 1, 5, 3 with the 5
    // excluded give the sums 1, NA, 4.
    if (in.included != nullptr && !in.included(in.context, t)) {
      out[t] = NA;
      continue;
    }
    const double x = in.values[t];
    // A missing value inside the sample only raises its own counter, and the statistic so far is
    // repeated: 1, NA, 3 give the sums 1, 1, 4.
    if (isNA(x)) {
      nas += 1;
    } else {
      // The accumulators stay NA until the first real value, so leading missing values report NA
      // instead of 0 or an extreme of the double range.
      if (count == 0) {
        sum = mean = m2 = sumSq = 0;
        maximum = -DBL_MAX;
        minimum = DBL_MAX;
        product = 1;
      }
      count += 1;
      sum += x;
      // Welford: the mean and the sum of squared deviations from it.
      const double delta = x - mean;
      mean += delta / count;
      m2 += delta * (x - mean);
      sumSq += x * x;
      product *= x;
      maximum = std::max(maximum, x);
      minimum = std::min(minimum, x);
    }
    double r = NA;
    switch (stat) {
      case 0: r = count != 0 ? mean : NA; break;
      case 1: r = sum; break;
      case 2: r = product; break;
      case 9: r = maximum; break;
      case 10: r = minimum; break;
      case 11: r = sumSq; break;
      case 12: r = count; break;
      case 13: r = nas; break;
      default: break;
    }
    if (spread) {
      if (count > k) {
        // While the spread is 0 and the same value comes again, the answer is exactly 0. Rounding
        // in the running mean could otherwise leave a tiny positive number.
        if (previousOut == 0 && x == previousValue) {
          r = 0;
        } else {
          // The lower bound of 0 keeps a rounding error in m2 from reaching the square root as a
          // negative number.
          const double d = std::max(m2, 0.0) / (count - k);
          r = root ? std::sqrt(d) : d;
        }
      } else {
        r = NA;
      }
      // A missing observation leaves the remembered pair alone, so the next value is compared with
      // the last real one.
      if (!isNA(x)) {
        previousOut = r;
        previousValue = x;
      }
    }
    out[t] = r;
  }
}

// ---------------------------------------------------------------------------
// Creation and binding.

RPNSeriesFunction::~RPNSeriesFunction() = default;

// Builds and binds an item, or returns null with a thread error pending. The lag is stored before
// binding because bindStatistic tests it for ELEM.
std::unique_ptr<RPNSeriesFunction> RPNSeriesFunction::create(int32_t opcode, const std::string& argumentText,
                                                             int32_t lag) {
  if (threadErrorPending()) return nullptr;
  // Both opcodes are handled as one, so later tests need to know only kCross. The display name and
  // call text also become those of kCross.
  if (opcode == kInner) opcode = kCross;
  std::unique_ptr<RPNSeriesFunction> item(new RPNSeriesFunction());
  item->opcode_ = opcode;
  item->lag_ = lag;
  item->value_ = NA;
  item->displayName_ = displayNameOf(opcode);
  // A provisional call text. The binders that use a sample replace it through buildCallText, while
  // ELEM and the value-map functions keep it.
  item->callText_ = item->displayName_ + "(" + argumentText + ")";
  if (trimmedText(argumentText, BlankSet::kTextBlank).empty()) {
    setNamedError(errorcode::kArgumentCount, "", item->displayName_ + " function");
    return nullptr;
  }
  const std::vector<std::string> args = splitTopLevel(argumentText, 10);
  for (size_t i = 0; i < args.size(); ++i) item->arguments_[i] = args[i];
  item->argumentCount_ = static_cast<int32_t>(args.size());
  if (!item->bind()) {
    // A binder may fail without setting an error; a syntax error then stands in, so that the
    // caller is not left with a null and no cause.
    if (!threadErrorPending()) threadErrorSet(errorcode::kSyntax);
    return nullptr;
  }
  return item;
}

// Rebuilds the item from its call text instead of copying fields, so the copy resolves its own
// series and has its own result. Where the call text spells out a sample, the copy keeps that
// sample even if the page's current one has changed. Offsets add up: a lag of -1 with an offset of
// -2 gives -3.
std::unique_ptr<RPNSeriesFunction> RPNSeriesFunction::copyWithOffset(int32_t lagOffset) const {
  std::string inside = callText_.substr(displayName_.size());
  // What follows the name is the bracketed argument list; the first and last characters are its
  // parentheses.
  if (inside.size() >= 2) inside = inside.substr(1, inside.size() - 2);
  return create(opcode_, inside, lag_ + lagOffset);
}

// The tests go upward, and each relies on the ones before it having taken the lower opcodes.
// evaluate splits the families at the same bounds, so the two must change together.
bool RPNSeriesFunction::bind() {
  if (opcode_ < kObsBy) return bindStatistic();
  if (opcode_ <= kGroupId) return bindByGroup();
  if (opcode_ <= kCumLastBackward) return bindCumulative();
  if (opcode_ <= kUnmapTxt) return bindValueMap();
  if (opcode_ == kRanks) return bindRanks();
  threadErrorSet(errorcode::kInternal);
  return false;
}

// Finds or makes the series that an argument stands for. A series found by name belongs to the
// page and is only pointed at; one made from an expression goes into owned_, which keeps it
// available to bound_ for the life of the item.
series* RPNSeriesFunction::resolveSeries(const std::string& text) {
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return nullptr;
  }
  const std::string name = asciiUpperCopy(trimmedText(text, BlankSet::kTextBlank));
  nobject* o = page->findObject(vstring(name.c_str()), 0, false);
  if (auto* s = dynamic_cast<series*>(o)) return s;
  // An object of another type is an error, except a link, whose name is passed on to be compiled
  // like an expression.
  if (o != nullptr && o->typeCode() != typecode::kLink) {
    setNamedError(errorcode::kNotASeries, trimmedText(text, BlankSet::kTextBlank), "in " + displayName_);
    return nullptr;
  }
  {
    // A text expression gives an alpha series of its values.
    RPNequation e;
    if (!compileExpression(e, vstring(trimmedText(text, BlankSet::kTextBlank).c_str()),
                           rpncompile::kResultSetsTarget))
      return nullptr;
    // A name the compiler could not tie to an object is listed with a null object. Stopping here
    // lets the error give that name.
    for (int32_t i = 0; i < e.seriesList().count(); ++i) {
      const RPNSeriesMember& m = e.seriesList().memberAt(i);
      if (m.object == nullptr) {
        threadErrorSetWithTexts(errorcode::kNotDefined, m.name, vstring());
        return nullptr;
      }
    }
    if (e.targetKind() == rpn::op::kAlpha) {
      auto alpha = std::make_unique<seriesAlpha>();
      e.bindData(false);
      e.setEvaluationMode(true);
      for (int32_t t = 0; t < alpha->obsCount() && !threadErrorPending(); ++t) {
        const double r = e.evaluateAt(t);
        // The text is taken before the error is cleared. Because of the clearing, a failed
        // evaluation at one observation does not end the loop, whereas a failure to store the text
        // does.
        const vstring value(RPNequation::resultText(r));
        threadErrorClear();
        (void)alpha->setTextFromString(t, value);
      }
      if (threadErrorPending()) return nullptr;
      // The plain pointer has to be taken before the move, which leaves alpha null.
      series* s = alpha.get();
      owned_.push_back(std::move(alpha));
      return s;
    }
  }
  nobject* made = pageAutoSeries(vstring(trimmedText(text, BlankSet::kTextBlank).c_str()), 0);
  if (made == nullptr) return nullptr;
  // Handed to owned_ before the type test, so that the made object has an owner even when it turns
  // out not to be a series.
  owned_.emplace_back(made);
  auto* s = dynamic_cast<series*>(made);
  if (s == nullptr)
    setNamedError(errorcode::kNotASeries, trimmedText(text, BlankSet::kTextBlank), "in " + displayName_);
  return s;
}

// Puts the first argument into bound_[0], the place from which the evaluators read their values,
// and refuses a series that reads as text.
series* RPNSeriesFunction::bindNumericFirstArgument() {
  series* x = resolveSeries(arguments_[0]);
  if (x == nullptr) return nullptr;
  if (x->readsAsText()) {
    setNamedError(errorcode::kNumericOnString, "", "function " + displayName_);
    return nullptr;
  }
  bound_.push_back(x);
  return x;
}

// canonicalSample must come first, as it fills in the sampleText_ that buildCallText writes out.
// Creating result_ here is what makes valueAt read by observation instead of returning value_.
bool RPNSeriesFunction::finishNumericBinding() {
  if (!canonicalSample()) return false;
  buildCallText();
  result_ = std::make_unique<series>(serieskind::kNumeric);
  return !threadErrorPending();
}

// Fixes the sample at binding time in two spellings: sampleText_ is compared with the current
// sample and shown in the call text, sampleSource_ is what evaluationSample parses again. Without
// a sample argument the page's current sample is used, or @ALL if there is none.
bool RPNSeriesFunction::canonicalSample() {
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return false;
  }
  const std::string raw = unquoted(sampleText_);
  if (raw.empty()) {
    sample* current = currentSampleOfPage();
    // A series function inside the current sample's own text would itself need a sample to work
    // over, so such a sample is refused as the implied one.
    if (current != nullptr && callsSampleDependentFunction(current->text(false).view())) {
      threadErrorSet(1712);
      return false;
    }
    sampleText_ = current != nullptr ? std::string(current->text(true).view()) : "@ALL";
    sampleSource_ = current != nullptr ? std::string(current->text(false).view()) : "@ALL";
    return true;
  }
  // Raised to upper case outside quotes only, so that string literals in a sample condition keep
  // their spelling.
  sampleSource_ = caseOutsideQuotes(raw, true);
  sample parsed(page, -1, nullptr);
  parsed.setFromText(vstring(sampleSource_.c_str()), 0, false);
  if (threadErrorPending()) return false;
  sampleText_ = std::string(parsed.text(true).view());
  return true;
}

// Writes the call with its sample spelled out as a last, quoted argument: argument X and sample
// 1990 2000 end as (X,"1990 2000"). Quotes inside the sample are doubled, which unquoted undoes
// when create reads the text again for a copy.
void RPNSeriesFunction::buildCallText() {
  std::string text = displayName_ + "(";
  for (int32_t i = 0; i < argumentCount_; ++i) text += arguments_[static_cast<size_t>(i)] + ",";
  std::string smpl;
  for (char c : caseOutsideQuotes(trimmedText(sampleText_, BlankSet::kTextBlank), false)) {
    smpl += c;
    if (c == '"') smpl += '"';
  }
  text += "\"" + smpl + "\")";
  callText_ = text;
}

bool RPNSeriesFunction::bindStatistic() {
  const bool elem = opcode_ == kElem;
  const bool two = opcode_ >= kCov && opcode_ <= kTheil;
  // The sample argument comes right after the function's own: at index 3 for a quantile (series,
  // probability, type), 1 for a one-series statistic and 2 for a pair of series. ELEM takes no
  // sample and makes no use of this index.
  const int32_t sampleIndex = opcode_ == kQuantile ? 3 : (opcode_ < kCov || opcode_ == kHMean) ? 1 : 2;
  if (opcode_ == kQuantile) {
    std::string type = asciiUpperCopy(unquoted(arguments_[2]));
    if (type != "B" && type != "R" && type != "O" && type != "T" && type != "G" && type != "V") {
      const double n = type.empty() ? NA : numberOfText(type);
      // A type text that cannot be evaluated falls back to R instead of failing the binding, so
      // its error is dropped.
      threadErrorClear();
      if (isNA(n) || n - 1 < 0 || n - 1 > 6) type = "R";
    }
    arguments_[2] = "\"" + type + "\"";
  }
  if (!elem) {
    sampleText_ = argumentCount_ > sampleIndex ? arguments_[static_cast<size_t>(sampleIndex)] : "";
    // The sample now lives in sampleText_. Its slot and those after it are emptied and the count
    // lowered, or buildCallText would write the sample twice.
    for (int32_t i = sampleIndex; i < 10; ++i) arguments_[static_cast<size_t>(i)].clear();
    argumentCount_ = sampleIndex;
  }
  if (arguments_[0].empty() || ((two || elem || opcode_ == kQuantile) && arguments_[1].empty())) {
    threadErrorSet(errorcode::kSyntax);
    return false;
  }
  series* x = bindNumericFirstArgument();
  if (x == nullptr) return false;
  if (elem) {
    // Needs no null test: without a current page, resolving the first argument has already failed.
    Page* page = currentPage();
    const std::string obsText = asciiUpperCopy(unquoted(arguments_[1]));
    const int32_t obs = page->range().obsOfDateText(vstring(obsText.c_str()), false);
    // The lag belongs to the test, so a shifted copy can fail to bind where the unshifted call
    // succeeds: observation 0 with a lag of -1 is out of range.
    if (threadErrorPending() || obs < 0 || obs + lag_ < 0 || obs + lag_ >= x->obsCount()) {
      threadErrorClear();
      setNamedError(errorcode::kMessageText, unquoted(arguments_[1]) + " is out of range in @ELEM", "");
      return false;
    }
    elementObservation_ = obs;
    argumentCount_ = 2;
    return true;
  }
  if (two) {
    series* y = resolveSeries(arguments_[1]);
    if (y == nullptr || y->readsAsText()) {
      // Whatever error came from resolving the second argument is replaced, so an unusable or a
      // text series gives the same code.
      threadErrorClear();
      threadErrorSet(156);
      return false;
    }
    bound_.push_back(y);
  }
  if (!canonicalSample()) return false;
  buildCallText();
  return true;
}

bool RPNSeriesFunction::bindByGroup() {
  const int32_t minimum = opcode_ == kGroupId ? 1 : opcode_ == kQuantileBy ? 3 : 2;
  int32_t count = 0;
  while (count < argumentCount_ && !arguments_[static_cast<size_t>(count)].empty()) ++count;
  // Only a surplus argument can be the sample, so a required key is not mistaken for one. With a
  // series, a key and "1990 2000" the count is 3 against a minimum of 2: the quoted text becomes
  // the sample and the count drops to 2. A surplus name that is not a sample object stays a key.
  if (count > minimum) {
    const std::string& last = arguments_[static_cast<size_t>(count - 1)];
    const std::string upper = asciiUpperCopy(last);
    Page* page = currentPage();
    nobject* o = page == nullptr ? nullptr : page->findObject(vstring(upper.c_str()), 0, false);
    if (upper == "@ALL" || (last.size() >= 2 && last.front() == '"')) {
      sampleText_ = upper == "@ALL" ? "@ALL" : unquoted(last);
      arguments_[static_cast<size_t>(--count)].clear();
    } else if (auto* named = dynamic_cast<sample*>(o)) {
      sampleText_ = std::string(named->text(false).view());
      arguments_[static_cast<size_t>(--count)].clear();
    }
  }
  argumentCount_ = count;
  if (count < minimum) {
    setNamedError(errorcode::kArgumentCount, "", displayName_ + " function");
    return false;
  }
  // The last argument of a by-group quantile is its probability, not a key. evaluateByGroup reads
  // it back from the slot at argumentCount_ - 1, so the count must exclude the sample by now.
  const int32_t seriesArgs = opcode_ == kQuantileBy ? count - 1 : count;
  for (int32_t i = 0; i < seriesArgs; ++i) {
    series* s = resolveSeries(arguments_[static_cast<size_t>(i)]);
    if (s == nullptr) return false;
    // Only the first series is held to numbers here; the ones after it serve as sort keys and may
    // hold text.
    if (i == 0 && s->readsAsText()) {
      setNamedError(859, "", "function");
      return false;
    }
    bound_.push_back(s);
  }
  return finishNumericBinding();
}

bool RPNSeriesFunction::bindCumulative() {
  if (arguments_[0].empty()) {
    threadErrorSet(errorcode::kSyntax);
    return false;
  }
  sampleText_ = argumentCount_ > 1 ? arguments_[1] : "";
  // Running statistics without a sample cover the whole range, unlike the other sample functions.
  // This has to be settled here, because canonicalSample would fill an empty text with the page's
  // current sample.
  if (trimmedText(unquoted(sampleText_), BlankSet::kTextBlank).empty()) sampleText_ = "@ALL";
  for (int32_t i = 1; i < 10; ++i) arguments_[static_cast<size_t>(i)].clear();
  argumentCount_ = 1;
  if (bindNumericFirstArgument() == nullptr) return false;
  return finishNumericBinding();
}

// Value-map functions use no sample. Mapping accepts a numeric or an alpha series, while the two
// reverse functions need an alpha series of labels.
bool RPNSeriesFunction::bindValueMap() {
  if (arguments_[0].empty()) {
    setNamedError(errorcode::kArgumentCount, "", displayName_ + " function");
    return false;
  }
  series* x = resolveSeries(arguments_[0]);
  if (x == nullptr) return false;
  const bool alpha = x->typeCode() == typecode::kAlpha;
  if (opcode_ != kMap && !alpha) {
    setNamedError(errorcode::kNumericArgumentToString, "", "function " + displayName_);
    return false;
  }
  bound_.push_back(x);
  Page* page = currentPage();
  const std::string mapName =
      argumentCount_ > 1 ? asciiUpperCopy(trimmedText(arguments_[1], BlankSet::kTextBlank)) : "";
  if (!mapName.empty()) {
    valueMap_ = dynamic_cast<ValMap*>(page->findObject(vstring(mapName.c_str()), 0, false));
  } else if (opcode_ == kMap) {
    // Only kMap can fall back on the map attached to its series; the reverse functions must name
    // one. The map is pointed at and does not go into owned_.
    valueMap_ = const_cast<ValMap*>(dynamic_cast<const ValMap*>(x->valMap()));
  }
  if (valueMap_ == nullptr) {
    setNamedError(1716, "", displayName_ + " function");
    return false;
  }
  argumentCount_ = std::min(argumentCount_, 2);
  // The result type has to agree with alphaResult: numbers for kUnmap, text for the other two.
  if (opcode_ == kUnmap) {
    result_ = std::make_unique<series>(serieskind::kNumeric);
  } else {
    result_ = std::make_unique<seriesAlpha>();
  }
  return !threadErrorPending();
}

bool RPNSeriesFunction::bindRanks() {
  if (arguments_[0].empty()) {
    threadErrorSet(errorcode::kSyntax);
    return false;
  }
  if (bindNumericFirstArgument() == nullptr) return false;
  // Both options are reduced to a fixed quoted letter. Any order but D means ascending, and an
  // unknown tie letter becomes A, the average rank, so evaluateRanks can compare without further
  // checks.
  const std::string order = asciiUpperCopy(unquoted(arguments_[1]));
  arguments_[1] = order == "D" ? "\"D\"" : "\"A\"";
  const std::string ties = asciiUpperCopy(unquoted(arguments_[2]));
  arguments_[2] =
      "\"" + (ties == "I" || ties == "F" || ties == "L" || ties == "R" ? ties : std::string("A")) + "\"";
  sampleText_ = argumentCount_ > 3 ? arguments_[3] : "";
  for (int32_t i = 3; i < 10; ++i) arguments_[static_cast<size_t>(i)].clear();
  argumentCount_ = 3;
  return finishNumericBinding();
}

// ---------------------------------------------------------------------------
// Evaluation.

bool RPNSeriesFunction::alphaResult() const { return opcode_ == kMap || opcode_ == kUnmapTxt; }

double RPNSeriesFunction::valueAt(int32_t t) const {
  // Without a result series the function has one value for the whole call, so neither t nor the
  // lag matters here. ELEM has already applied its lag in evaluateStatistic.
  if (result_ == nullptr) return value_;
  // Added in 64 bits, so that a large lag cannot overflow before the range test.
  const int64_t at = int64_t{t} + lag_;
  if (at < 0 || at >= result_->obsCount()) return NA;
  const Page* page = currentPage();
  // On an indexed page the observation reached by the lag may belong to another cross-section. Its
  // value must not leak in, so crossing the border gives NA.
  if (lag_ != 0 && page != nullptr && page->structure().isIndexed() &&
      !page->structure().sameCrossSection(t, lag_)) {
    return NA;
  }
  return result_->elements()[at];
}

// Returns the page's current sample if its text still equals the bound one, otherwise a sample
// parsed again from the source text. In that case own holds it, so the caller has to keep own
// alive for as long as it uses the returned pointer.
sample* RPNSeriesFunction::evaluationSample(std::unique_ptr<sample>& own) const {
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return nullptr;
  }
  sample* current = currentSampleOfPage();
  if (current != nullptr && (sampleText_.empty() || current->text(true).view() == sampleText_))
    return current;
  own = std::make_unique<sample>(page, -1, nullptr);
  own->setFromText(vstring(sampleSource_.empty() ? "@ALL" : sampleSource_.c_str()), 0, false);
  return threadErrorPending() ? nullptr : own.get();
}

void RPNSeriesFunction::evaluate() {
  // An error already pending leaves the values of the previous evaluation in place.
  if (threadErrorPending()) return;
  if (opcode_ < kObsBy) {
    evaluateStatistic();
  } else if (opcode_ <= kGroupId) {
    evaluateByGroup();
  } else if (opcode_ <= kCumLastBackward) {
    evaluateCumulative();
  } else if (opcode_ <= kUnmapTxt) {
    evaluateValueMap();
  } else if (opcode_ == kRanks) {
    evaluateRanks();
  }
}

void RPNSeriesFunction::evaluateStatistic() {
  // Set first, so that the early returns below report a missing value rather than the previous
  // answer.
  value_ = NA;
  series* x = bound_.empty() ? nullptr : bound_[0];
  if (x == nullptr) return;
  if (opcode_ == kElem) {
    const int64_t at = int64_t{elementObservation_} + lag_;
    if (at >= 0 && at < x->obsCount()) value_ = x->elements()[at];
    return;
  }
  std::unique_ptr<sample> own;
  sample* smpl = evaluationSample(own);
  if (smpl == nullptr) return;
  const int32_t first = smpl->firstObservation();
  const int32_t last = std::min(smpl->lastObservation(), x->obsCount() - 1);
  const double* xv = x->elements();
  if (opcode_ == kFirst || opcode_ == kLast) {
    for (int32_t i = first; i <= last && i >= 0; ++i) {
      // LAST walks the same loop from the far end: with first 2 and last 5, i = 2 looks at 5 and i
      // = 3 at 4. Missing values are passed over, so the answer is NA only when no included value
      // is found.
      const int32_t t = opcode_ == kFirst ? i : last - (i - first);
      if (smpl->isIncluded(t) && !isNA(xv[t])) {
        value_ = xv[t];
        return;
      }
    }
    return;
  }
  if (opcode_ == kQuantile) {
    const double p = numberOfText(arguments_[1]);
    if (threadErrorPending()) return;
    std::string type = asciiUpperCopy(unquoted(arguments_[2]));
    int32_t method = 0;
    if (!type.empty() && type[0] >= 'A' && type[0] <= 'Z') {
      // The place of the letter is the method number: R 0, O 1, V 2, B 3, T 4, G 5. Numeric types
      // count from 1, so type 1 means the same as R.
      const std::string letters = "ROVBTG";
      const size_t at = letters.find(type[0]);
      method = type.size() == 1 && at != std::string::npos ? static_cast<int32_t>(at) : 0;
    } else {
      const double n = numberOfText(type);
      if (!isNA(n)) {
        const double code = n - 1;
        if (code < 0) {
          threadErrorSet(errorcode::kPositiveArgument);
          return;
        }
        if (code != std::floor(code)) {
          threadErrorSet(errorcode::kIntegerExpected);
          return;
        }
        if (code > 5) {
          setNamedError(errorcode::kInvalidArgument, "", "value for quantile type");
          return;
        }
        method = static_cast<int32_t>(code);
      }
    }
    std::vector<double> values;
    for (int32_t t = first; t <= last && t >= 0; ++t) {
      if (smpl->isIncluded(t)) values.push_back(xv[t]);
    }
    value_ = quantileOfValuesSkipNA(static_cast<int32_t>(values.size()), values.data(), p, method, nullptr);
    return;
  }
  if (opcode_ >= kCov && opcode_ <= kTheil) {
    series* y = bound_.size() > 1 ? bound_[1] : nullptr;
    if (y == nullptr) return;
    // The sample narrowed to the two series: trimmed for their lags and
    // leads, without the observations where either is NA. The sample the
    // call names is left as it is. The item owns the series it made for
    // expression arguments: the extra holds keep the list from deleting them
    // when it lets them go.
    struct ExtraHold {
      series* held;
      explicit ExtraHold(series* s) : held(s) { held->addHolder(); }
      ~ExtraHold() { held->dropHolder(); }
      // Copying is ruled out because two copies would drop the one holder that was added.
      ExtraHold(const ExtraHold&) = delete;
      ExtraHold& operator=(const ExtraHold&) = delete;
    };
    // The holds are declared before the list, so they are released after it: locals are destroyed
    // in reverse order.
    const ExtraHold holdX(x);
    const ExtraHold holdY(y);
    series_list pairList(2);
    (void)pairList.addMember(x, 0, false, -1, true, nullptr);
    (void)pairList.addMember(y, 0, false, -1, true, nullptr);
    sample common(*smpl);
    common.adjustForLags(pairList, nullptr, 0);
    if (threadErrorPending()) return;
    // Forecast measures are told apart by their distance from kRmse, 0 to 3, and need the pair as
    // a list, with the series first and the second argument after it.
    if (opcode_ >= kRmse) {
      value_ = forecastAccuracy(opcode_ - kRmse, pairList, &common);
      return;
    }
    const double* yv = y->elements();
    const int32_t from = std::max(common.firstObservation(), 0);
    const int32_t to = std::min({common.lastObservation(), x->obsCount() - 1, y->obsCount() - 1});
    double n = 0;
    double sx = 0;
    double sy = 0;
    for (int32_t t = from; t <= to; ++t) {
      if (!common.isIncluded(t)) continue;
      n += 1;
      sx += xv[t];
      sy += yv[t];
    }
    if (n == 0) return;
    // The cross product is taken about zero, the other statistics about the means. For x = 1, 2, 3
    // and y = 2, 4, 6 the cross product is 28, while about the means sxy is 4, sxx 2 and syy 8: a
    // covariance of 4/3 over n, 2 over n - 1, and a correlation of 1.
    const double mx = opcode_ == kCross ? 0 : sx / n;
    const double my = opcode_ == kCross ? 0 : sy / n;
    double sxy = 0;
    double sxx = 0;
    double syy = 0;
    for (int32_t t = from; t <= to; ++t) {
      if (!common.isIncluded(t)) continue;
      sxy += (xv[t] - mx) * (yv[t] - my);
      sxx += (xv[t] - mx) * (xv[t] - mx);
      syy += (yv[t] - my) * (yv[t] - my);
    }
    switch (opcode_) {
      case kCross: value_ = sxy; break;
      // A constant series has a sum of squares of 0, and the division would have no meaning, so
      // the correlation is NA.
      case kCor: value_ = sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : NA; break;
      case kCovS: value_ = n > 1 ? sxy / (n - 1) : NA; break;
      default: value_ = sxy / n; break;
    }
    return;
  }
  const int32_t flag = statisticFlag(opcode_);
  DescStats stats;
  x->computeStats(flag, stats, smpl, 0, 0, false);
  if (threadErrorPending()) return;
  value_ = stats.get(flag);
}

void RPNSeriesFunction::evaluateByGroup() {
  const int32_t n = result_->obsCount();
  double* out = result_->elements();
  // Filled before anything can fail, so that observations outside the sample, and all of them
  // after an error, read as NA.
  std::fill(out, out + n, NA);
  std::unique_ptr<sample> own;
  sample* smpl = evaluationSample(own);
  if (smpl == nullptr) return;
  const bool groupId = opcode_ == kGroupId;
  const int32_t listed = static_cast<int32_t>(bound_.size());
  if (listed < (groupId ? 1 : 2)) {
    setNamedError(errorcode::kArgumentCount, "", displayName_ + " function");
    return;
  }
  // The limit counts the value series and the keys together: a statistic can have six keys, a
  // group number seven.
  if (listed > 7) {
    setNamedError(errorcode::kTooManyCategories, "", "in " + displayName_);
    return;
  }
  const size_t firstKey = groupId ? 0 : 1;
  MultiKeySort sort = MultiKeySort::fromSample(*smpl);
  for (size_t k = firstKey; k < bound_.size() && !threadErrorPending(); ++k) {
    sort.addVector(*bound_[k], false, kTiesAsSorted);
  }
  if (threadErrorPending()) return;
  // Sorting brings observations with equal keys together, and one run is one group. Groups are
  // numbered from 1 in sorted order, which is the value that kGroupId returns.
  const int32_t runs = sort.runCount(0);
  const int32_t* order = sort.order().data;
  const double probability =
      opcode_ == kQuantileBy ? numberOfText(arguments_[static_cast<size_t>(argumentCount_ - 1)]) : NA;
  if (threadErrorPending()) return;
  const double* values = groupId ? nullptr : bound_[0]->elements();
  const int32_t code = groupId ? 0 : contractionCode(opcode_);
  std::vector<int32_t> scratch(static_cast<size_t>(sort.entryCount()) + 1);
  for (int32_t r = 0; r < runs; ++r) {
    const int32_t start = sort.nthRunStart(0, r);
    const int32_t end = sort.nthRunEnd(0, r);
    if (start < 0 || end < start) continue;
    double v = r + 1.0;
    if (!groupId) {
      // Both ends of a run are included, hence the + 1: start 4 and end 6 make three entries. The
      // order array supplies the observation numbers, so the values themselves are never moved.
      v = contractValuesIndexed(values, order + start, end - start + 1, code, false, probability,
                                scratch.data());
      if (opcode_ == 25411) v = v * v;                          // VARSSBY: the n - 1 deviation squared
      if (opcode_ == 25413) v = isNA(v) ? v : std::sqrt(v);     // STDEVPSBY
    }
    // The one result of the group is written to each of its observations.
    for (int32_t p = start; p <= end; ++p) {
      const int32_t obs = order[p];
      if (obs >= 0 && obs < n) out[obs] = v;
    }
  }
}

void RPNSeriesFunction::evaluateCumulative() {
  const int32_t n = result_->obsCount();
  double* out = result_->elements();
  std::fill(out, out + n, NA);
  std::unique_ptr<sample> own;
  sample* smpl = evaluationSample(own);
  if (smpl == nullptr || bound_.empty()) return;
  const Page* page = currentPage();
  CumulativeInput in;
  in.values = bound_[0]->elements();
  // Limited to the shorter of the two series, so neither array is read or written past its end.
  in.count = std::min(n, bound_[0]->obsCount());
  in.backward = opcode_ > kCumLastForward;
  in.included = &sampleIncludes;
  in.context = smpl;
  // Set only on an indexed page, where the statistic starts again in each cross-section. Left
  // null, the whole range is one run.
  if (page != nullptr && page->structure().isIndexed()) in.section = &pageSection;
  // The backward opcodes lie 14 above their forward twins: 25435 becomes 25421, the mean.
  cumulativeStatistic(in.backward ? opcode_ - 14 : opcode_, in, out);
}

void RPNSeriesFunction::evaluateValueMap() {
  const auto* map = dynamic_cast<const ValMap*>(valueMap_);
  series* x = bound_.empty() ? nullptr : bound_[0];
  if (map == nullptr || x == nullptr) return;
  const int32_t n = std::min(result_->obsCount(), x->obsCount());
  auto* alphaIn = dynamic_cast<seriesAlpha*>(x);
  auto* alphaOut = dynamic_cast<seriesAlpha*>(result_.get());
  for (int32_t t = 0; t < n && !threadErrorPending(); ++t) {
    if (opcode_ == kUnmap) {
      // bindValueMap lets this function through only for an alpha series, which is why alphaIn is
      // used without a test.
      const std::string label(alphaIn->textAt(t));
      double value = NA;
      if (!map->numberForLabel(label, value)) value = NA;
      result_->elements()[t] = value;
      continue;
    }
    // Made anew for each observation, so one without a matching entry gets an empty text and not
    // the label of the one before.
    vstring text;
    if (opcode_ == kMap) {
      const int32_t entry = alphaIn != nullptr
                                ? map->findTextEntry(vstring(std::string(alphaIn->textAt(t)).c_str()))
                                : map->findNumericEntry(x->elements()[t]);
      if (entry >= 0) text.assign(map->entry(entry).label);
    } else {
      (void)map->valueTextForLabel(alphaIn->textAt(t), text);
    }
    (void)alphaOut->setTextFromString(t, text);
  }
}

void RPNSeriesFunction::evaluateRanks() {
  const int32_t n = result_->obsCount();
  double* out = result_->elements();
  std::fill(out, out + n, NA);
  std::unique_ptr<sample> own;
  sample* smpl = evaluationSample(own);
  if (smpl == nullptr || bound_.empty()) return;
  const double* xv = bound_[0]->elements();
  const int32_t last = std::min(smpl->lastObservation(), std::min(n, bound_[0]->obsCount()) - 1);
  std::vector<int32_t> positions;
  for (int32_t t = std::max(smpl->firstObservation(), 0); t <= last; ++t) {
    // Missing and excluded observations are left out of the ranking and keep the NA from the fill
    // above.
    if (smpl->isIncluded(t) && !isNA(xv[t])) positions.push_back(t);
  }
  // This exact comparison works because bindRanks has rewritten the option with its quotes.
  const bool descending = arguments_[1] == "\"D\"";
  const std::string ties = unquoted(arguments_[2]);
  const int32_t rule = ties == "I"   ? kRankByPosition
                       : ties == "F" ? kRankLowest
                       : ties == "L" ? kRankHighest
                       : ties == "R" ? kRankShuffled
                                     : kRankAverage;
  // The entries sorted are observation numbers, so xv can be passed whole instead of being packed
  // to the ranked values.
  MultiKeySort sort = MultiKeySort::fromIntVector(
      IntVector::overData(positions.data(), static_cast<int32_t>(positions.size())));
  sort.addKeyArray(xv, descending, kTiesByEntry);
  if (threadErrorPending()) return;
  // Laid over the elements of result_, so the ranks are written straight into the result.
  DblVector ranks = DblVector::overData(out, n);
  sort.assignRanks(ranks, rule, nullptr);
}

// ---------------------------------------------------------------------------
// Dependencies.

void RPNequation::collectSeriesFunctionDependencies(std::vector<nobject*>& out) const {
  // Skips nulls and repeats, so the list holds an object once, in the order of first use.
  auto add = [&](nobject* o) {
    if (o != nullptr && std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
  };
  Page* page = currentPage();
  if (page == nullptr) return;
  for (int32_t slot = 0; slot < seriesFunctionCount(); ++slot) {
    const RPNSeriesFunction* item = seriesFunctionAt(slot);
    for (int32_t i = 0; i < item->argumentCount(); ++i) {
      // Works from the argument texts and not from bound_, because a series made for an expression
      // is not the page object on which the value depends.
      const std::string text = trimmedText(item->argument(i), BlankSet::kTextBlank);
      // A quoted argument is a literal option, such as a quantile type or a rank order, and names
      // no object.
      if (text.empty() || text.front() == '"') continue;
      if (nobject* o = page->findObject(vstring(asciiUpperCopy(text).c_str()), 0, false)) {
        add(o);
        continue;
      }
      RPNequation part;
      const ThreadErrorScope keep;
      // Compiled just to learn which objects the text refers to. One that does not compile adds
      // nothing, and its error is cleared so that the remaining arguments are still examined.
      if (!compileExpression(part, vstring(text.c_str()), rpncompile::kCheckOnly)) {
        threadErrorClear();
        continue;
      }
      for (int32_t k = 0; k < part.seriesList().count(); ++k) add(part.seriesList().memberAt(k).object);
      // Series are not the only inputs: a change to a scalar or another object used in the
      // argument alters the value too.
      if (part.hasScalarRefs()) {
        for (const RPNScalarRef& ref : part.scalarRefs()) add(ref.object);
      }
      if (part.hasObjectRefs()) {
        for (const RPNObjectRef& ref : part.objectRefs()) add(ref.object);
      }
    }
  }
}

}  // namespace tamrix
