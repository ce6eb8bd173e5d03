/*
 * Carries the kernel options between three forms: the option list of a command, the spec objects
 * that keep numbers as text, and the binary record the computations read. KernelSpec does the
 * shared work, and the density and regression specs delegate to it and add their own options.
 * Commands go through readOptions, then validate, then toSetting or toRecord, while fromSetting
 * and fromRecord lead back from a record and optionText writes the options out again. Nearly all
 * of these do nothing while a thread error is pending, so an output argument may be left
 * unchanged.
 */
#include "graph/smoothing/kernel_spec.h"

#include <algorithm>
#include <array>

#include "runtime/missing_value.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

bool KernelSetting::equals(const KernelSetting& o) const {
  // The bandwidth and the endpoints are NA when automatic, so two automatic settings must compare
  // as equal there.
  return kernel == o.kernel && bothNAOrEqual(bandwidth, o.bandwidth) && gridPoints == o.gridPoints &&
         linearBinning == o.linearBinning && userBandwidth == o.userBandwidth && bracketed == o.bracketed &&
         bothNAOrEqual(endpoints, o.endpoints);
}

const char* KernelSpec::kernelName(int32_t index, bool shortName) {
  if (index < 0 || index >= kKernelCount) return "";
  return shortName ? kShortNames[index] : kLongNames[index];
}

// An option that is absent leaves its field alone, except for the flags bracketed and exact, which
// are set anew by each call. The list must have all kCommandOptionSlots entries, because the last
// loop visits every slot.
void KernelSpec::readOptions(OptionList list) {
  if (threadErrorPending() || list == nullptr) return;
  const std::string k = spectext::lowerValue("k", list);
  // A key that matches none of the seven leaves the kernel as it was; "n" gives index 5, the
  // normal kernel.
  for (int32_t i = 0; !k.empty() && i < kKernelCount; ++i) {
    if (k == kKeys[i]) {
      kernel = i;
      break;
    }
  }
  const std::string b = spectext::value("b", list);
  if (!b.empty()) {
    bandwidthText = spectext::fieldText(b, kSpecTextChars);
    userBandwidth = 1;
  }
  // A bare b is asked for separately from b with a value, so both can be given: a bandwidth of
  // 0.4, bracketed.
  bracketed = spectext::present("b", list) ? 1 : 0;
  const std::string g = spectext::value("ngrid", list);
  if (!g.empty()) gridText = spectext::fieldText(g, kSpecTextChars);
  exact = spectext::present("x", list) ? 1 : 0;
  const std::string e = spectext::value("ends", list);
  if (!e.empty()) {
    endpointText = spectext::fieldText(e, kSpecTextChars);
    userEndpoints = 1;
  }
  // A bare number is the grid size; a word that is no number is not an error.
  for (int32_t i = 0; i < kCommandOptionSlots; ++i) {
    vstring option;
    option.assignView(spectext::at(list, i));
    option.lowerCaseAll();
    // These are the forms handled above. Other words, such as fill, go on to the number reading
    // and fail there.
    if (option.isEmpty() || option.findChar('=') != 0 || option.equalsChars("b") || option.equalsChars("x"))
      continue;
    const int32_t n = spectext::integerKeepingError(std::string(option.view()));
    // The return at the top ensures that this clearing cannot drop an error the caller already
    // had.
    if (threadErrorPending()) {
      clearThreadErrorUnlessBreak();
      continue;
    }
    // This loop runs after the named options, so a bare 200 wins over ngrid=50. Zero and negative
    // numbers are not marked as taken. The text is stored together with the number already read
    // from it.
    if (n > 0) {
      gridText.setRead(spectext::fieldText(option.view(), kSpecTextChars), n);
      spectext::taken(spectext::at(list, i));
    }
  }
}

void KernelSpec::readOptions(std::span<const vstring> options) {
  if (threadErrorPending() || options.empty()) return;
  // The readers take the command's whole table of option slots.
  std::array<vstring, kCommandOptionSlots> slots;
  const size_t n = std::min(options.size(), slots.size());
  for (size_t i = 0; i < n; ++i) slots[i] = options[i];
  readOptions(slots.data());
}

// The 0 returned while an error is pending lies outside the range validate accepts.
int32_t KernelSpec::gridPoints() const { return threadErrorPending() ? 0 : static_cast<int32_t>(gridText.value()); }

double KernelSpec::bandwidth() const {
  return userBandwidth != 0 && !threadErrorPending() ? bandwidthText.value() : NA;
}

double KernelSpec::endpointAdjustment() const {
  // endpointText holds "2" even when nothing was given, so the flag decides, and NA tells the
  // record that the adjustment is automatic.
  return userEndpoints != 0 ? endpointText.value() : NA;
}

// Returns 1 when all settings are usable. The numbers are evaluated from their texts here, not
// when the options are read, so toSetting should follow a successful call.
int32_t KernelSpec::validate(int32_t commandMode) const {
  if (threadErrorPending()) return 0;
  const int32_t n = gridPoints();
  if (n < 1 || n > kMaxGridPoints) {
    return spectext::reportInvalid(commandMode, kValidValuePrefix,
                                   "for the number of grid points (must be greater than 0 and less than " +
                                       spectext::decimal(kMaxGridPoints) + ").");
  }
  // An automatic bandwidth reads as NA, which the test inside would reject, so only a given one is
  // checked.
  if (userBandwidth != 0) {
    const double h = bandwidth();
    if (isNA(h) || h <= 0)
      return spectext::reportInvalid(commandMode, kPositiveValuePrefix, "for the user-specified bandwidth.");
  }
  if (userEndpoints != 0) {
    const double e = endpointAdjustment();
    if (isNA(e) || e <= 0) {
      return spectext::reportInvalid(commandMode, kPositiveValuePrefix,
                                     "for the user-specified endpoint adjustment.");
    }
  }
  return 1;
}

std::string KernelSpec::optionText() const {
  if (threadErrorPending()) return {};
  // fromSetting copies the kernel byte unchecked, so an index outside the table is written as the
  // first key.
  std::string text = std::string("k=") + (kernel >= 0 && kernel < kKernelCount ? kKeys[kernel] : kKeys[0]);
  spectext::appendSetting(text, "ngrid", gridText.view());
  if (userBandwidth != 0) spectext::appendSetting(text, "b", bandwidthText.view());
  if (bracketed != 0) spectext::appendPart(text, "b");
  if (exact != 0) spectext::appendPart(text, "x");
  if (userEndpoints != 0) spectext::appendSetting(text, "ends", endpointText.view());
  return text;
}

void KernelSpec::summarize(SummaryLines& lines) const {
  if (threadErrorPending()) return;
  lines.push_back(std::string("Kernel: ") + kernelName(kernel, false));
  lines.push_back("Number of grid points: " + std::string(gridText.view()));
  std::string h = userBandwidth != 0 ? "Bandwidth: " + std::string(bandwidthText.view()) : std::string("Bandwidth: Tamrix");
  if (bracketed != 0) h += " (bracketed)";
  lines.push_back(h);
  lines.emplace_back(exact != 0 ? "Evaluation: Exact" : "Evaluation: Linear binning");
}

void KernelSpec::fromSetting(const KernelSetting& s) {
  if (threadErrorPending()) return;
  kernel = s.kernel;
  if (s.userBandwidth == 0) {
    userBandwidth = 0;
    bandwidthText = "";
  } else {
    userBandwidth = 1;
    if (!isNA(s.bandwidth)) bandwidthText = g12Text(s.bandwidth);
  }
  gridText = spectext::decimal(s.gridPoints);
  // The record stores linear binning and the spec stores exact evaluation, so the flag is inverted
  // here and in toSetting.
  exact = s.linearBinning == 0 ? 1 : 0;
  bracketed = s.bracketed;
  // The record has no separate flag for given endpoints; a value that is not NA serves as one.
  // Otherwise the default text is restored, so a reused spec keeps nothing from an earlier record.
  if (!isNA(s.endpoints)) {
    endpointText = g12Text(s.endpoints);
    userEndpoints = 1;
  } else {
    endpointText = "2";
    userEndpoints = 0;
  }
}

void KernelSpec::toSetting(KernelSetting& s) const {
  if (threadErrorPending()) return;
  // The kernel is narrowed to a byte with no range check.
  s.kernel = static_cast<uint8_t>(kernel);
  s.userBandwidth = static_cast<uint8_t>(userBandwidth);
  s.bandwidth = bandwidth();
  s.endpoints = endpointAdjustment();
  s.gridPoints = gridPoints();
  s.linearBinning = exact == 0 ? 1 : 0;
  s.bracketed = bracketed == 1 ? 1 : 0;
}

void KernelDensitySpec::readOptions(OptionList list) {
  if (threadErrorPending() || list == nullptr) return;
  // FILL and NOFILL are read as a pair (FILL wins over NOFILL), so that
  // both are asked for whichever is written.
  const bool filled = spectext::present("fill", list);
  const bool unfilled = spectext::present("nofill", list);
  // With neither word present, fill keeps its value.
  if (filled)
    fill = 1;
  else if (unfilled)
    fill = 0;
  kernel.readOptions(list);
  legend.readOptions(list);
}

std::string KernelDensitySpec::optionText() const {
  if (threadErrorPending()) return {};
  std::string text = kernel.optionText();
  // NOFILL is not written, as a new spec already starts with fill at 0.
  if (fill == 1) spectext::appendPart(text, "fill");
  spectext::appendPart(text, legend.optionText());
  return text;
}

void KernelRegSpec::readOptions(OptionList list) {
  if (threadErrorPending() || list == nullptr) return;
  kernel.readOptions(list);
  const std::string d = spectext::value("d", list);
  if (!d.empty()) {
    degreeText = spectext::fieldText(d, kSpecTextChars);
    // Any d selects the polynomial method, even d=1. Such a spec has method 2 and degree 1, is
    // stored as byte 1 and comes back from fromRecord as method 1: the same fit without a d in its
    // text.
    method = kPolynomial;
  }
  const std::string s = spectext::value("s", list);
  if (!s.empty()) resultName = spectext::fieldText(s, kSpecNameChars);
  legend.readOptions(list);
}

int32_t KernelRegSpec::degree() const {
  if (threadErrorPending()) return 0;
  // Methods 0 and 1 are their own degrees, so degreeText is ignored for them.
  return method == 0 || method == 1 ? method : static_cast<int32_t>(degreeText.value());
}

int32_t KernelRegSpec::validate(int32_t commandMode) const {
  if (kernel.validate(commandMode) == 0) return 0;
  if (method == kPolynomial) {
    const int32_t d = degree();
    if (d < 0 || d > kMaxPolynomialDegree) {
      return spectext::reportInvalid(commandMode, kValidValuePrefix,
                                     "for the degree of polynomial (must be between 0 and " +
                                         spectext::decimal(kMaxPolynomialDegree) + ").");
    }
  }
  return 1;
}

std::string KernelRegSpec::optionText() const {
  if (threadErrorPending()) return {};
  std::string text = kernel.optionText();
  // The degree is written as evaluated, whereas the grid size and the bandwidth are written as
  // typed.
  if (method == kPolynomial) spectext::appendPart(text, "d=" + spectext::decimal(degree()));
  if (!resultName.empty()) spectext::appendSetting(text, "s", resultName);
  spectext::appendPart(text, legend.optionText());
  return text;
}

void KernelRegSpec::summarize(SummaryLines& lines) const {
  if (threadErrorPending()) return;
  kernel.summarize(lines);
  if (method == kPolynomial) lines.push_back("Polynomial degree: " + spectext::decimal(degree()));
}

void KernelRegSpec::fromRecord(const KernelSetting& setting, uint8_t degreeByte, uint8_t legendByte) {
  if (threadErrorPending()) return;
  kernel.fromSetting(setting);
  // Byte 3 gives the polynomial method with the text "3"; bytes 0 and 1 become the method itself,
  // and the text returns to its default. resultName is not part of the record and stays as it is.
  if (degreeByte >= 2) {
    degreeText = spectext::decimal(degreeByte);
    method = kPolynomial;
  } else {
    method = degreeByte;
    degreeText = "2";
  }
  legend.choice = legendByte;
}

void KernelRegSpec::toRecord(KernelSetting& setting, uint8_t& degreeByte, uint8_t& legendByte) const {
  if (threadErrorPending()) return;
  kernel.toSetting(setting);
  degreeByte = static_cast<uint8_t>(degree());
  legendByte = static_cast<uint8_t>(legend.choice);
}

}  // namespace tamrix
