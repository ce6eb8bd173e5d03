#include "estimation/handlers/pdl_list.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/handlers/eq_handler.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"

namespace tamrix {

namespace {

// Lags beyond this many would not fit the constructed variables' text in
// any reasonable size, and no sample is that long.
constexpr int32_t kMaxPdlLags = 1000;

bool readInteger(const std::string& text, int32_t& out) {
  const vstring v(trimmedText(text, BlankSet::kSpaceTab).c_str());
  if (!v.isDigitString()) return false;
  out = v.toInt();
  return true;
}

bool isPlainName(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return !(text.front() >= '0' && text.front() <= '9');
}

std::string withoutBlanks(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c != ' ' && c != '\t') out += c;
  }
  return out;
}

// A series written with its lag, NAME(-k) (or its lead, NAME(k)).
bool splitLaggedName(const std::string& series, std::string& name, int32_t& shift) {
  const size_t open = series.find('(');
  if (open == std::string::npos || series.back() != ')' || !isPlainName(std::string_view(series).substr(0, open)))
    return false;
  const vstring inside(series.substr(open + 1, series.size() - open - 2).c_str());
  if (!inside.isDigitString()) return false;
  name = series.substr(0, open);
  shift = inside.toInt();
  return true;
}

// Lag i of the series or expression; a lagged series shifts its own lag.
std::string lagText(const std::string& series, int32_t i) {
  std::string name;
  int32_t shift = 0;
  if (splitLaggedName(series, name, shift)) {
    const int32_t at = shift - i;
    return at == 0 ? name : name + "(" + std::to_string(at) + ")";
  }
  if (i == 0) return isPlainName(series) ? series : "(" + series + ")";
  if (isPlainName(series)) return series + "(-" + std::to_string(i) + ")";
  return "@LAG(" + series + "," + std::to_string(i) + ")";
}

// The name of lag i in the lag distribution: one token.
std::string lagLabel(const std::string& series, int32_t i) {
  std::string name;
  int32_t shift = 0;
  if (i == 0) return series;
  if (isPlainName(series) || splitLaggedName(series, name, shift)) return lagText(series, i);
  return series + "(-" + std::to_string(i) + ")";
}

std::string numberText(double v) { return formatRoundTrip(v); }

}  // namespace

bool PDL_list::addTerm(const std::string& arguments) {
  if (threadErrorPending()) return false;
  const std::vector<std::string> args =
      splitList(arguments, {.separator = ',', .blanks = BlankSet::kSpaceTab, .noItemsFromBlank = true});
  Entry entry;
  int32_t lags = 0;
  int32_t order = 0;
  int32_t constraint = 0;
  const std::string series = args.empty() ? std::string() : trimmedText(args[0], BlankSet::kSpaceTab);
  if (args.size() < 3 || args.size() > 4 || series.empty() || !readInteger(args[1], lags) ||
      !readInteger(args[2], order) || lags < 1 || order < 1 || lags > kMaxPdlLags) {
    threadErrorSet(errorcode::kIncompletePdl);
    return false;
  }
  if (args.size() == 4 && (!readInteger(args[3], constraint) || constraint < 0 || constraint > 3)) {
    threadErrorSet(errorcode::kIncompletePdl);
    return false;
  }
  entry.lags = static_cast<int16_t>(lags);
  entry.order = static_cast<int16_t>(order);
  entry.constraint = static_cast<int16_t>(constraint);
  const int32_t coefficients = order + 1 - (constraint == 3 ? 2 : constraint != 0 ? 1 : 0);
  if (coefficients < 1) {
    // A first-order polynomial zero at both ends is zero everywhere.
    threadErrorSet(errorcode::kIncompletePdl);
    return false;
  }
  entry.coefficients = static_cast<int16_t>(coefficients);
  entries_.push_back(entry);
  series_.push_back(asciiUpperCopy(withoutBlanks(series)));
  firstPositions_.push_back(-1);
  lagTotal_ += lags + 1;
  coefficientTotal_ += coefficients;
  return true;
}

std::vector<double> PDL_list::lagWeights(int32_t e) const {
  const Entry& entry = entries_[static_cast<size_t>(e)];
  const int32_t rows = entry.lags + 1;
  const int32_t p = entry.coefficients;
  // Powers about the middle lag keep the constructed variables apart; the
  // constrained ends enter as factors vanishing at lag -1 and lag L + 1.
  const double centre = entry.lags / 2.0;
  std::vector<double> h(static_cast<size_t>(rows) * p);
  for (int32_t i = 0; i < rows; ++i) {
    double factor = 1.0;
    if (entry.constraint == 1 || entry.constraint == 3) factor *= i + 1.0;
    if (entry.constraint == 2 || entry.constraint == 3) factor *= i - entry.lags - 1.0;
    double power = 1.0;
    for (int32_t j = 0; j < p; ++j) {
      h[static_cast<size_t>(i) * p + j] = factor * power;
      power *= i - centre;
    }
  }
  return h;
}

std::string PDL_list::variableText(int32_t e, int32_t j) const {
  const Entry& entry = entries_[static_cast<size_t>(e)];
  const std::vector<double> h = lagWeights(e);
  std::string text;
  for (int32_t i = 0; i <= entry.lags; ++i) {
    const double w = h[static_cast<size_t>(i) * entry.coefficients + j];
    if (w == 0.0) continue;
    // One list item: no blanks.
    if (w < 0.0 || !text.empty()) text += w < 0.0 ? "-" : "+";
    text += numberText(std::fabs(w)) + "*" + lagText(series_[static_cast<size_t>(e)], i);
  }
  // Every column has a nonzero weight (a polynomial of lower order than the
  // lags is not zero at all of them); keep the text valid regardless.
  return text.empty() ? "0*" + lagText(series_[static_cast<size_t>(e)], 0) : text;
}

bool PDL_list::expandInto(var_list& group) const {
  for (int32_t e = 0; e < count() && !threadErrorPending(); ++e) {
    for (int32_t j = 0; j < entries_[static_cast<size_t>(e)].coefficients; ++j) {
      const int32_t before = group.count();
      group.addSpecVariables(vstring(variableText(e, j).c_str()));
      if (threadErrorPending()) return false;
      if (group.count() != before + 1) {
        threadErrorSet(errorcode::kIncompletePdl);
        return false;
      }
    }
  }
  return !threadErrorPending();
}

bool PDL_list::addPdlTerms(var_list& list) {
  for (int32_t e = 0; e < count(); ++e) {
    firstPositions_[static_cast<size_t>(e)] = list.count();
    PDL_list one;
    one.entries_.push_back(entries_[static_cast<size_t>(e)]);
    one.series_.push_back(series_[static_cast<size_t>(e)]);
    if (!one.expandInto(list)) return false;
  }
  return true;
}

void PDL_list::storeLagDistribution(EqHandler& handler) const {
  Equation& equation = handler.equation();
  EqEstimates* results = equation.estimates();
  if (results == nullptr || threadErrorPending() || count() == 0) return;
  const int32_t k = handler.coefficientCount();
  std::vector<double> extra;
  std::string labels;
  // The values of every lag go after the estimated coefficients; the
  // output reads them from there and their standard errors from the extra
  // array.
  std::vector<double> lagValues;
  for (int32_t e = 0; e < count(); ++e) {
    const Entry& entry = entries_[static_cast<size_t>(e)];
    const int32_t p = entry.coefficients;
    const int32_t first = firstPositions_[static_cast<size_t>(e)] - 1;
    if (first < 0 || first + p > k) return;
    const std::vector<double> h = lagWeights(e);
    const int32_t rows = entry.lags + 1;
    // b = H g, Var b = H V H', and the sum's variance 1'H V H'1.
    std::vector<double> sumWeights(static_cast<size_t>(p), 0.0);
    double sum = 0.0;
    for (int32_t i = 0; i < rows; ++i) {
      const double* hi = h.data() + static_cast<size_t>(i) * p;
      long double b = 0.0L;
      long double v = 0.0L;
      for (int32_t a = 0; a < p; ++a) {
        b += static_cast<long double>(hi[a]) * results->values()[static_cast<size_t>(first + a)];
        sumWeights[static_cast<size_t>(a)] += hi[a];
        for (int32_t c = 0; c < p; ++c)
          v += static_cast<long double>(hi[a]) * results->covariance(first + a, first + c) * hi[c];
      }
      lagValues.push_back(static_cast<double>(b));
      extra.push_back(v >= 0.0L ? std::sqrt(static_cast<double>(v)) : NA);
      sum += static_cast<double>(b);
      // One token per lag: the lag terms of the output's name list.
      labels += (labels.empty() ? "" : " ") + lagLabel(series_[static_cast<size_t>(e)], i);
    }
    long double v = 0.0L;
    for (int32_t a = 0; a < p; ++a)
      for (int32_t c = 0; c < p; ++c)
        v += static_cast<long double>(sumWeights[static_cast<size_t>(a)]) * results->covariance(first + a, first + c) *
             sumWeights[static_cast<size_t>(c)];
    extra.push_back(sum);
    extra.push_back(v >= 0.0L ? std::sqrt(static_cast<double>(v)) : NA);
    labels += " @";
  }
  results->values().resize(static_cast<size_t>(k));
  results->values().insert(results->values().end(), lagValues.begin(), lagValues.end());
  results->extraArray = std::move(extra);
  equation.setPdlLabels(labels);
}

}  // namespace tamrix
