#include "stats/pca/component_plot.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/ui/ui_port.h"
#include "runtime/missing_value.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

constexpr int32_t kIllegalSpecification = 713;
constexpr int32_t kOptionSlots = 20;

std::span<const vstring> slotsOf(std::span<const vstring> options) {
  return options.first(std::min<size_t>(options.size(), kOptionSlots));
}

bool present(std::span<const vstring> options, const char* word) {
  const auto slots = slotsOf(options);
  return !slots.empty() && optionPresent(word, slots.data(), static_cast<int32_t>(slots.size()));
}

std::string valueOf(std::span<const vstring> options, const char* name) {
  const auto slots = slotsOf(options);
  if (slots.empty()) return {};
  return std::string(optionValue(name, slots.data(), static_cast<int32_t>(slots.size())).view());
}

double quietNumber(const std::string& text) {
  if (text.empty()) return NA;
  const double v = evaluateNumber(vstring(text.c_str()));
  if (threadErrorPending()) {
    threadErrorClear();
    return NA;
  }
  return v;
}

bool refuse(bool commandMode, const std::string& detail, const std::string& sentence) {
  if (commandMode) {
    threadErrorSetWithTexts(kIllegalSpecification, vstring(), vstring(detail.c_str()));
  } else {
    ui::setStatusText(sentence);
  }
  return false;
}

}  // namespace

void ComponentPlotOptions::readOptions(const std::string& componentText, std::span<const vstring> options) {
  const std::string scale = valueOf(options, "SCALE");
  if (!scale.empty()) {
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
  if (labelMode == 0) {
    if (const std::string p = valueOf(options, "LABELPROB"); !p.empty()) outlierProbText = p.substr(0, 255);
  }
  if (const std::string a = valueOf(options, "AUTOSCALE"); !a.empty()) {
    axisScaleMode = 0;
    axisScaleText = a.substr(0, 255);
  }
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
  if (labelMode == 0) {
    const double p = outlierProbability();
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
    default: return quietNumber(userWeightText);
  }
}

double ComponentPlotOptions::axisScale() const { return quietNumber(axisScaleText); }

double ComponentPlotOptions::outlierProbability() const { return labelMode == 0 ? quietNumber(outlierProbText) : NA; }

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
    if (length == 0) continue;
    const double ratio = corner / length;
    if (isNA(smallest) || ratio < smallest) smallest = ratio;
  }
  return isNA(smallest) ? 1.05 : 1.05 * smallest;
}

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
    const double newLow = std::min(lo, 0.0), newHigh = std::max(hi, 0.0);
    low = isNA(low) ? newLow : std::min(low, newLow);
    high = isNA(high) ? newHigh : std::max(high, newHigh);
  };
  widen(xmin, xmax, x * lx, x * hx);
  widen(ymin, ymax, x * ly, x * hy);
}

std::vector<double> loadingLineSegments(std::span<const double> pairLoadings, double x) {
  const size_t p = pairLoadings.size() / 2;
  std::vector<double> out(6 * p, 0.0);
  for (size_t i = 0; i < p; ++i) {
    if (x != 0) {
      out[(3 * i + 1) * 2] = x * pairLoadings[2 * i];
      out[(3 * i + 1) * 2 + 1] = x * pairLoadings[2 * i + 1];
    }
    out[(3 * i + 2) * 2] = NA;
    out[(3 * i + 2) * 2 + 1] = NA;
  }
  return out;
}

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

}  // namespace tamrix
