/*
 * Turns the option words of a component plot into settings, checks them, and computes the numbers
 * that a loadings plot, scores plot or biplot is drawn from. readOptions stores texts and modes
 * without judging them, so validate has to pass before the numeric getters are relied on.
 * ComponentPlotSource joins scores and loadings for one pair of columns: scoreRanges gives the
 * box, loadingScale fits the loadings to it, and extendRangesByLoadings widens the box to hold
 * them. Drawing goes through one builder pointer, which has to be installed before
 * buildComponentPlot can return a plot.
 */
#include "stats/pca/component_plot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/number_format.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

bool present(std::span<const vstring> options, const char* word) {
  const auto slots = commandOptionSlots(options);
  return !slots.empty() && hasOptionWord(slots.data(), static_cast<int32_t>(slots.size()), word);
}

// Returns an owning string that outlives the local slots. Callers take an empty result to mean
// that the option was not given.
std::string valueOf(std::span<const vstring> options, const char* name) {
  const auto slots = commandOptionSlots(options);
  if (slots.empty()) return {};
  return std::string(optionValue(name, slots.data(), static_cast<int32_t>(slots.size())).view());
}

// The result is false on both paths, so validate can report and leave in one statement. Command
// mode raises a thread error carrying only the detail; otherwise the full sentence goes to the
// status line.
bool refuse(bool commandMode, const std::string& detail, const std::string& sentence) {
  if (commandMode) {
    threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(), vstring(detail.c_str()));
  } else {
    ui::setStatusText(sentence);
  }
  return false;
}

}  // namespace

// An option that is absent leaves its field as it was, so the defaults of the class survive. An
// unknown MULT or LABELS word is likewise ignored.
void ComponentPlotOptions::readOptions(const std::string& componentText, std::span<const vstring> options) {
  const std::string scale = valueOf(options, "SCALE");
  if (!scale.empty()) {
    // Mode 3 is assumed first and replaced when a keyword matches. SCALE=normscores gives mode 1
    // through the plural form, while SCALE=0.3 matches nothing, stays at mode 3 and becomes the
    // weight text.
    scalingMode = 3;
    for (size_t i = 0; i < scalingKeywords.size(); ++i) {
      if (asciiEqualsNoCase(scale, scalingKeywords[i]) || asciiEqualsNoCase(scale, scalingKeywords[i] + "s")) {
        scalingMode = static_cast<int32_t>(i);
        break;
      }
    }
    if (scalingMode == 3) userWeightText = scale.substr(0, 255);
  }
  if (!componentText.empty()) componentList = componentText.substr(0, 4095);
  if (present(options, "NOCENTER")) centre = false;
  const std::string mult = valueOf(options, "MULT");
  for (size_t i = 0; i < multipleKeywords.size(); ++i) {
    if (asciiEqualsNoCase(mult, multipleKeywords[i])) multipleMode = static_cast<int32_t>(i);
  }
  if (present(options, "CPNORM")) adjustSampleSize = false;
  const std::string labels = valueOf(options, "LABELS");
  for (size_t i = 0; i < labelKeywords.size(); ++i) {
    if (asciiEqualsNoCase(labels, labelKeywords[i])) labelMode = static_cast<int32_t>(i);
  }
  // Has to follow the LABELS loop: the probability is read only when outliers are the observations
  // to label.
  if (labelMode == 0) {
    if (const std::string p = valueOf(options, "LABELPROB"); !p.empty()) outlierProbText = p.substr(0, 255);
  }
  if (const std::string a = valueOf(options, "AUTOSCALE"); !a.empty()) {
    axisScaleMode = 0;
    axisScaleText = a.substr(0, 255);
  }
  // Read after AUTOSCALE, so USERSCALE wins when both are given; they share one text field.
  if (const std::string u = valueOf(options, "USERSCALE"); !u.empty()) {
    axisScaleMode = 1;
    axisScaleText = u.substr(0, 255);
  }
}

bool ComponentPlotOptions::validate(bool commandMode) const {
  const double w = loadingWeight();
  if (isNA(w) || w < 0 || w > 1) {
    const std::string detail = "for the user loading weight.";
    return refuse(commandMode, detail, "Please enter a valid keyword or number from 0 to 1 " + detail);
  }
  // With the other label modes outlierProbability is NA by design, so testing it there would
  // refuse valid options.
  if (labelMode == 0) {
    const double p = outlierProbability();
    // Both ends are excluded: at 0 the chi-square cut-off would be infinite and nothing could
    // exceed it, at 1 it would be 0.
    if (isNA(p) || p <= 0 || p >= 1) {
      threadErrorClear();
      const std::string detail = "for the outlier probability.";
      return refuse(commandMode, detail, "Please enter a valid number between 0 and 1 " + detail);
    }
  }
  const double scale = axisScale();
  if (isNA(scale) || scale <= 0) {
    const std::string detail = "for the variable scale parameter";
    return refuse(commandMode, detail, "Please enter a valid value " + detail);
  }
  return true;
}

double ComponentPlotOptions::loadingWeight() const {
  switch (scalingMode) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 0.5;
    default: return userWeightText.value();
  }
}

double ComponentPlotOptions::axisScale() const { return axisScaleText.value(); }

double ComponentPlotOptions::outlierProbability() const { return labelMode == 0 ? outlierProbText.value() : NA; }

// Translates the option's 0, 1 and 2 into the codes ComponentPlotRequest::mode uses. readOptions
// stores no other value, so the default is reached only when the field is set directly.
int32_t ComponentPlotOptions::multipleGraphMode() const {
  switch (multipleMode) {
    case 0: return 6;
    case 1: return 7;
    case 2: return 9;
    default: return 2;
  }
}

double autoLoadingScale(double xmin, double xmax, double ymin, double ymax, std::span<const double> pairLoadings) {
  if (isNA(xmin) || isNA(xmax) || isNA(ymin) || isNA(ymax)) return 1;
  const double xr = std::max(std::fabs(xmin), std::fabs(xmax));
  const double yr = std::max(std::fabs(ymin), std::fabs(ymax));
  const double corner = std::sqrt(xr * xr + yr * yr);
  double smallest = NA;
  for (size_t i = 0; i + 1 < pairLoadings.size(); i += 2) {
    const double length = std::hypot(pairLoadings[i], pairLoadings[i + 1]);
    // A zero loading has no direction to scale, and dividing by its length would not give a finite
    // ratio.
    if (length == 0) continue;
    const double ratio = corner / length;
    // The smallest ratio belongs to the longest line, so every shorter line ends nearer the
    // origin.
    if (isNA(smallest) || ratio < smallest) smallest = ratio;
  }
  return isNA(smallest) ? 1.05 : 1.05 * smallest;
}

// Returns with the ranges untouched when there are no loadings or x is 0. An NA bound is replaced
// rather than compared, so a plot without scores gets its box from the loadings alone.
void extendRangesByLoadings(double& xmin, double& xmax, double& ymin, double& ymax,
                            std::span<const double> pairLoadings, double x) {
  if (pairLoadings.empty() || x == 0) return;
  double lx = 0, hx = 0, ly = 0, hy = 0;
  bool first = true;
  for (size_t i = 0; i + 1 < pairLoadings.size(); i += 2) {
    const double a = pairLoadings[i], b = pairLoadings[i + 1];
    lx = first ? a : std::min(lx, a);
    hx = first ? a : std::max(hx, a);
    ly = first ? b : std::min(ly, b);
    hy = first ? b : std::max(hy, b);
    first = false;
  }
  auto widen = [](double& low, double& high, double lo, double hi) {
    // Clamping against 0 keeps the origin in view: scaled loadings from 0.5 to 1.5 ask for the
    // range 0 to 1.5.
    const double newLow = std::min(lo, 0.0), newHigh = std::max(hi, 0.0);
    low = isNA(low) ? newLow : std::min(low, newLow);
    high = isNA(high) ? newHigh : std::max(high, newHigh);
  };
  widen(xmin, xmax, x * lx, x * hx);
  widen(ymin, ymax, x * ly, x * hy);
}

// The NA row ends each line, so that one variable's tip is not joined to the next variable's
// origin. Variable 1 fills rows 3 to 5, with its tip in row 4, elements 8 and 9.
std::vector<double> loadingLineSegments(std::span<const double> pairLoadings, double x) {
  const size_t p = pairLoadings.size() / 2;
  std::vector<double> out(6 * p, 0.0);
  for (size_t i = 0; i < p; ++i) {
    // With x = 0 the tip keeps the zero fill, whatever the loading holds.
    if (x != 0) {
      out[(3 * i + 1) * 2] = x * pairLoadings[2 * i];
      out[(3 * i + 1) * 2 + 1] = x * pairLoadings[2 * i + 1];
    }
    out[(3 * i + 2) * 2] = NA;
    out[(3 * i + 2) * 2 + 1] = NA;
  }
  return out;
}

// At probability 0.1 the threshold is about 4.605. With both weights 1, scores (2, 1) give 5 and
// are flagged, while (2, 0.5) give 4.25 and are not. An NA distance is not an outlier, and entries
// beyond the shorter span stay false.
std::vector<bool> outlierMask(std::span<const double> first, std::span<const double> second, double weightFirst,
                              double weightSecond, double probability) {
  const double threshold = chiSquareQuantile(1 - probability, 2);
  std::vector<bool> out(first.size(), false);
  for (size_t i = 0; i < first.size() && i < second.size(); ++i) {
    const double d = weightFirst * first[i] * first[i] + weightSecond * second[i] * second[i];
    out[i] = !isNA(d) && d > threshold;
  }
  return out;
}

namespace {

// Constant initialisation makes this null before any dynamic initialiser runs, so a builder
// installed during start-up cannot be overwritten.
constinit ComponentPlotBuilder componentPlotBuilder = nullptr;

// Rows outside the column and NA values are skipped; both bounds stay NA when nothing usable is
// left.
void columnRange(std::span<const double> column, std::span<const int32_t> rows, double& low, double& high) {
  low = NA;
  high = NA;
  for (const int32_t r : rows) {
    if (r < 0 || static_cast<size_t>(r) >= column.size()) continue;
    const double v = column[static_cast<size_t>(r)];
    if (isNA(v)) continue;
    low = isNA(low) ? v : std::min(low, v);
    high = isNA(high) ? v : std::max(high, v);
  }
}

}  // namespace

// The column count reads the member loadings after values has been moved into it, so loadings must
// stay declared before columns. The division drops a remainder: 10 values for 4 variables make 2
// columns.
LoadingsPlotData::LoadingsPlotData(std::vector<double> values, int32_t p, std::vector<std::string> variableNames,
                                   double scaleValue, bool automatic, bool lines)
    : loadings(std::move(values)),
      variables(p),
      columns(p > 0 ? static_cast<int32_t>(loadings.size()) / p : 0),
      names(std::move(variableNames)),
      scale(scaleValue),
      autoscale(automatic),
      lineMode(lines) {
  for (int32_t j = 0; j < columns; ++j) {
    double low = NA, high = NA;
    for (int32_t i = 0; i < variables; ++i) {
      const double v = at(i, j);
      if (isNA(v)) continue;
      low = isNA(low) ? v : std::min(low, v);
      high = isNA(high) ? v : std::max(high, v);
    }
    columnMin.push_back(low);
    columnMax.push_back(high);
  }
}

// Empty when either position lies past the last loadings column, which can happen because a source
// may have more score columns than loadings columns. Positions must not be negative.
std::vector<double> LoadingsPlotData::pairLoadings(std::array<int32_t, 2> pair) const {
  std::vector<double> out;
  if (empty() || pair[0] >= columns || pair[1] >= columns) return out;
  out.reserve(2 * static_cast<size_t>(variables));
  for (int32_t i = 0; i < variables; ++i) {
    out.push_back(at(i, pair[0]));
    out.push_back(at(i, pair[1]));
  }
  return out;
}

std::vector<double> LoadingsPlotData::lineSegments(std::array<int32_t, 2> pair, double x) const {
  const std::vector<double> pl = pairLoadings(pair);
  return lineMode ? loadingLineSegments(pl, x) : pl;
}

// The two tips start at elements 2 and 8 of the 12. When the element is not in the table the tip
// stays at the origin, so the shape of the result does not change.
std::vector<double> LoadingsPlotData::axisSegments(std::array<int32_t, 2> pair, double x) const {
  std::vector<double> out(12, 0.0);
  for (int32_t c = 0; c < 2; ++c) {
    const auto row = static_cast<size_t>(3 * c + 1) * 2;
    if (pair[c] < variables && pair[0] < columns && pair[1] < columns) {
      out[row] = x * at(pair[c], pair[0]);
      out[row + 1] = x * at(pair[c], pair[1]);
    }
    out[row + 2] = NA;
    out[row + 3] = NA;
  }
  return out;
}

// In line mode the label goes to the tip, the middle row of each group of three: with first = 0,
// three variables are named in rows 1, 4 and 7. Labels that no longer fit are dropped.
std::vector<std::string> LoadingsPlotData::writeLabels(int32_t rows, int32_t first,
                                                       std::span<const int32_t> list) const {
  std::vector<std::string> out(static_cast<size_t>(std::max(rows, 0)));
  const int32_t step = lineMode ? 3 : 1;
  int32_t row = first + (lineMode ? 1 : 0);
  for (const int32_t v : list) {
    if (row < 0 || row >= rows) break;
    out[static_cast<size_t>(row)] = static_cast<size_t>(v) < names.size() ? names[static_cast<size_t>(v)]
                                                                            : "C" + std::to_string(v + 1);
    row += step;
  }
  return out;
}

std::vector<std::string> LoadingsPlotData::writeAllLabels(int32_t rows) const {
  std::vector<int32_t> all(static_cast<size_t>(variables));
  for (int32_t i = 0; i < variables; ++i) all[static_cast<size_t>(i)] = i;
  return writeLabels(rows, 0, all);
}

// The ranges cover the plotted rows only, so an observation left out of the list does not stretch
// the axes. plotted reads columns and observations, which are set by the time the body runs.
ScoresPlotData::ScoresPlotData(std::vector<std::vector<double>> values, bool seriesOfPage, std::vector<int32_t> obs,
                               int32_t mode, double probability, std::vector<double> columnWeights)
    : columns(std::move(values)),
      pageSeries(seriesOfPage),
      observations(std::move(obs)),
      labelMode(mode),
      weights(std::move(columnWeights)),
      outlierProbability(probability) {
  const std::vector<int32_t> rows = plotted();
  for (const auto& column : columns) {
    double low = NA, high = NA;
    columnRange(column, rows, low, high);
    columnMin.push_back(low);
    columnMax.push_back(high);
  }
}

// An empty list stands for every row, counted from the first column.
std::vector<int32_t> ScoresPlotData::plotted() const {
  if (!observations.empty() || columns.empty()) return observations;
  std::vector<int32_t> all(columns.front().size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int32_t>(i);
  return all;
}

// Flag i belongs to the i-th plotted observation, not to row i: with observations 5 and 9, flag 1
// speaks for row 9. Scores that cannot be read arrive as NA and are not flagged.
std::vector<bool> ScoresPlotData::outlierMask(std::array<int32_t, 2> pair) const {
  const std::vector<int32_t> rows = plotted();
  const std::vector<double> values = copyPairColumns(pair, rows);
  std::vector<double> first(rows.size()), second(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    first[i] = values[2 * i];
    second[i] = values[2 * i + 1];
  }
  auto weight = [&](int32_t j) { return static_cast<size_t>(j) < weights.size() ? weights[static_cast<size_t>(j)] : 1.0; };
  // The qualifier is needed because the member of the same name hides the free function.
  return tamrix::outlierMask(first, second, weight(pair[0]), weight(pair[1]), outlierProbability);
}

std::vector<bool> ScoresPlotData::labelMask(std::array<int32_t, 2> pair) const {
  if (labelMode == 0) return outlierMask(pair);
  return std::vector<bool>(plotted().size(), labelMode == 1);
}

// Rows and mask both follow the order of plotted, so one index serves both and each list keeps
// that order.
void ScoresPlotData::splitObservations(std::array<int32_t, 2> pair, std::vector<int32_t>& labelled,
                                       std::vector<int32_t>& unlabelled) const {
  labelled.clear();
  unlabelled.clear();
  const std::vector<int32_t> rows = plotted();
  const std::vector<bool> mask = labelMask(pair);
  for (size_t i = 0; i < rows.size(); ++i) (mask[i] ? labelled : unlabelled).push_back(rows[i]);
}

// Starting from NA keeps one output row per requested row, even when the row or column does not
// exist; callers depend on that alignment.
std::vector<double> ScoresPlotData::copyPairColumns(std::array<int32_t, 2> pair, std::span<const int32_t> rows) const {
  std::vector<double> out(2 * rows.size(), NA);
  for (int32_t c = 0; c < 2; ++c) {
    if (pair[c] < 0 || pair[c] >= columnCount()) continue;
    const std::vector<double>& column = columns[static_cast<size_t>(pair[c])];
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i] >= 0 && static_cast<size_t>(rows[i]) < column.size()) out[2 * i + c] = column[static_cast<size_t>(rows[i])];
    }
  }
  return out;
}

int32_t ComponentPlotSource::columnCount() const { return std::max(scores.columnCount(), loadings.columns); }

// One absent score column makes all four bounds NA, and autoLoadingScale answers those with 1.
std::array<double, 4> ComponentPlotSource::scoreRanges(std::array<int32_t, 2> pair) const {
  std::array<double, 4> r{NA, NA, NA, NA};
  const int32_t m = scores.columnCount();
  if (pair[0] < m && pair[1] < m) {
    r = {scores.columnMin[static_cast<size_t>(pair[0])], scores.columnMax[static_cast<size_t>(pair[0])],
         scores.columnMin[static_cast<size_t>(pair[1])], scores.columnMax[static_cast<size_t>(pair[1])]};
  }
  return r;
}

// Without both scores and loadings there is nothing to fit, so the loadings keep their own units.
// In automatic mode the stored scale is a multiplier: a fit of 5.25 with scale 2 gives 10.5.
// Ranges already widened by loadings can move the corner and so change the fit.
double ComponentPlotSource::loadingScale(const std::array<double, 4>& ranges, std::array<int32_t, 2> pair) const {
  if (scores.columnCount() == 0 || loadings.empty()) return 1;
  if (!loadings.autoscale) return loadings.scale;
  return autoLoadingScale(ranges, pair) * loadings.scale;
}

double ComponentPlotSource::autoLoadingScale(const std::array<double, 4>& ranges, std::array<int32_t, 2> pair) const {
  return tamrix::autoLoadingScale(ranges[0], ranges[1], ranges[2], ranges[3], loadings.pairLoadings(pair));
}

void ComponentPlotSource::extendRangesByLoadings(std::array<double, 4>& ranges, std::array<int32_t, 2> pair,
                                                 double x) const {
  if (loadings.empty()) return;
  tamrix::extendRangesByLoadings(ranges[0], ranges[1], ranges[2], ranges[3], loadings.pairLoadings(pair), x);
}

// Hands back the previous builder, which lets a caller restore it later.
ComponentPlotBuilder installComponentPlotBuilder(ComponentPlotBuilder builder) {
  return std::exchange(componentPlotBuilder, builder);
}

// An error that is already pending is left as it is, and the builder is not called.
viewObject* buildComponentPlot(const ComponentPlotRequest& request) {
  if (threadErrorPending()) return nullptr;
  const ComponentPlotBuilder builder = componentPlotBuilder;
  if (builder == nullptr) {
    threadErrorSet(errorcode::kNotYetImplemented);
    return nullptr;
  }
  return builder(request);
}

std::string componentPlotTitle(const ComponentPlotOptions& options, int32_t which) {
  // Mode 0 is titled orthonormal whatever the sample-size setting. In mode 1 with the adjustment,
  // which = 0, 1, 2 give "Normalized Scores Biplot", "Normalized Scores" and "Loadings (Normalized
  // Scores)".
  const std::string normal =
      options.scalingMode != 0 && options.adjustSampleSize ? "Normalized " : "Orthonormal ";
  switch (options.scalingMode) {
    case 0: {
      const std::string loadings = normal + "Loadings";
      return which == 0 ? loadings + " Biplot" : which == 1 ? "Scores (" + loadings + ")" : loadings;
    }
    case 1: {
      const std::string scores = normal + "Scores";
      return which == 0 ? scores + " Biplot" : which == 1 ? scores : "Loadings (" + scores + ")";
    }
    case 2:
      return std::string("Symmetrically Weighted ") + (which == 0 ? "Biplot" : which == 1 ? "scores" : "loadings");
    default: {
      char w[40];
      formatCNumber(w, sizeof w, cformat::kTwelveDigits, options.loadingWeight());
      return std::string(which == 0 ? "Biplot" : which == 1 ? "Scores" : "Loadings") + " (Loading Weight=" + w + ")";
    }
  }
}

// For scores that EigenAnalysis::projectScores made with a = 1 - alpha, the variance is c^(a - 1)
// lambda^a, and the weight is its reciprocal. That puts the weighted squares on the scale of the
// chi-square cut-off in outlierMask. With alpha 0.5, c 9 and lambda 4 the weight is 3 * 0.5 = 1.5.
std::vector<double> scoreOutlierWeights(std::span<const double> eigenvalues, double alpha, double c) {
  std::vector<double> out;
  for (const double lambda : eigenvalues) {
    out.push_back(alpha == 1 ? c : std::pow(c, alpha) * std::pow(lambda, alpha - 1));
  }
  return out;
}

}  // namespace tamrix
