/*
 * Reads, checks and writes back the settings of a quantile regression, leaving the kernel,
 * quantile method, bootstrap and weighting to embedded records. initForEquation sets the defaults
 * before it reads, because readOptions changes this record's own fields only for options that are
 * present and recognised. The covariance, sparsity and bandwidth choices between them decide which
 * of the other settings are checked and written. writeOptions leaves out this record's own values
 * where they equal the defaults, so its entries have to be read back onto a record that was reset
 * first.
 */
#include "estimation/dialogs/quantile_reg_options.h"

#include "estimation/equation/option_list_texts.h"
#include "estimation/equation/equation.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace ot = optiontexts;

namespace {

std::unique_ptr<OptionChoiceRecord> cloned(const std::unique_ptr<OptionChoiceRecord>& record) {
  return record != nullptr ? record->clone() : nullptr;
}

// Both bounds are strict: 0.5 passes, while 0 and 1 themselves are rejected along with NA.
bool isUnitInterior(double x) { return !isNA(x) && x > 0.0 && x < 1.0; }

}  // namespace

double QuantileRegOptions::numberReading(const vstring& text) { return ot::numberOf(std::string(text.view())); }

QuantileRegOptions::QuantileRegOptions() : kernel(makeKernelChoice()), quantileMethod(makeQuantileMethodChoice()) {}

// The two record pointers cannot be copied, so the copy clones what they point to and owns its own
// records. This is why the members are listed by hand: a new field has to be added here too, or
// copies would silently carry its default.
QuantileRegOptions::QuantileRegOptions(const QuantileRegOptions& other)
    : quantileText(other.quantileText),
      covarianceMethod(other.covarianceMethod),
      sparsityMethod(other.sparsityMethod),
      bandwidthMethod(other.bandwidthMethod),
      sizeText(other.sizeText),
      bandwidthText(other.bandwidthText),
      kernel(cloned(other.kernel)),
      quantileMethod(cloned(other.quantileMethod)),
      bootstrap(other.bootstrap),
      weights(other.weights) {}

QuantileRegOptions& QuantileRegOptions::operator=(const QuantileRegOptions& other) {
  // The temporary makes its clones before this record is touched, and the defaulted move
  // assignment then takes them over. Assigning from a temporary picks that move operator, so this
  // does not call itself.
  if (this != &other) *this = QuantileRegOptions(other);
  return *this;
}

QuantileRegOptions::~QuantileRegOptions() = default;

void QuantileRegOptions::initForEquation(const Equation& equation) {
  if (kernel != nullptr) kernel->setDefaults();
  if (quantileMethod != nullptr) quantileMethod->setDefaults();
  bootstrap.reset();
  // When the weighting answers false, the function ends with the kernel, quantile method and
  // bootstrap already in their defaults, but with the quantile text and the method fields as they
  // were.
  if (!weights.initForEquation(equation, kWeightNoFrequencyWeights)) return;
  reset();
  readOptions(&equation.options());
}

void QuantileRegOptions::reset() {
  quantileText = "0.5";
  covarianceMethod = kSandwich;
  sparsityMethod = kKernel;
  bandwidthMethod = kHallSheather;
  sizeText = "0.05";
  bandwidthText = "";
}

void QuantileRegOptions::readOptions(const EquationOptions* options) {
  if (threadErrorPending() || options == nullptr) return;
  const std::string quantile = ot::valueOf(*options, "QUANT"_option);
  if (!quantile.empty()) quantileText = ot::nameCased(quantile, 255);
  // COV has to be read ahead of SPMETHOD, since the check below depends on the covariance. After a
  // reset with no COV option the covariance is the sandwich, so SPMETHOD=RESID is passed over and
  // the kernel method stays; with COV=IID it is taken.
  const int32_t cov = ot::indexOfCode(ot::codeOf(*options, "COV"_option), kCovarianceCodes, 3);
  if (cov >= 0) covarianceMethod = cov;
  const int32_t sparsity = ot::indexOfCode(ot::codeOf(*options, "SPMETHOD"_option), kSparsityCodes, 3);
  // The sandwich has no Siddiqui form on residuals.
  if (sparsity >= 0 && !(sparsity == kResidual && covarianceMethod == kSandwich)) sparsityMethod = sparsity;
  if (sparsityMethod == kKernel || sparsityMethod == kResidual) {
    const auto list = ot::commandOptionsOf(*options);
    if (sparsityMethod == kKernel && kernel != nullptr) kernel->readOptions(list);
    if (quantileMethod != nullptr) quantileMethod->readOptions(list);
  }
  const int32_t bw = ot::indexOfCode(ot::codeOf(*options, "BWMETHOD"_option), kBandwidthCodes, 4);
  if (bw >= 0) bandwidthMethod = bw;
  const std::string bandwidth = ot::valueOf(*options, "BW"_option);
  // A bandwidth value wins over the method read just before: BWMETHOD=BF together with BW=0.1 ends
  // as the user-specified bandwidth.
  if (!bandwidth.empty()) {
    bandwidthText = ot::nameCased(bandwidth, 255);
    bandwidthMethod = kUserBandwidth;
  }
  const std::string size = ot::valueOf(*options, "BWSIZE"_option);
  if (!size.empty()) sizeText = ot::nameCased(size, 255);
  if (covarianceMethod == kBootstrap) bootstrap.readOptions(options);
  (void)weights.parseOptions(*options);
}

double QuantileRegOptions::quantileValue() const { return quantileText.value(); }

double QuantileRegOptions::sizeParameter() const {
  return bandwidthMethod == kHallSheather || bandwidthMethod == kChamberlain ? sizeText.value() : NA;
}

double QuantileRegOptions::bandwidthValue() const {
  return bandwidthMethod == kUserBandwidth ? bandwidthText.value() : NA;
}

void QuantileRegOptions::writeSeedOption(EquationOptions& options) const {
  if (threadErrorPending()) return;
  bootstrap.seed.fillOptionList(&options, "BT");
}

int32_t QuantileRegOptions::validate(bool report) const {
  if (threadErrorPending()) return 0;
  if (!isUnitInterior(quantileValue()))
    return ot::reportInvalid(report, 1310, "Quantile value", "", ot::kValidValuePrefix,
                             "for the quantile (must be greater than 0 and less than 1).");
  // The method is tested before the value because sizeParameter answers NA for Bofinger and
  // user-specified bandwidths, which would otherwise be rejected for a size they do not use.
  if ((bandwidthMethod == kHallSheather || bandwidthMethod == kChamberlain) && !isUnitInterior(sizeParameter()))
    return ot::reportInvalid(report, 1310, "Size parameter for bandwidth selection", "", ot::kValidValuePrefix,
                             "for the size parameter (must be greater than 0 and less than 1).");
  if (bandwidthMethod == kUserBandwidth) {
    const double h = bandwidthValue();
    // Written as a negated comparison so that a NaN is refused as well; h <= 0.0 would let it
    // through.
    if (isNA(h) || !(h > 0.0))
      return ot::reportInvalid(report, 713, "", "for the bandwidth (must be greater than 0).", ot::kValidValuePrefix,
                               "for the bandwidth (must be greater than 0).");
  }
  if (covarianceMethod == kBootstrap && bootstrap.validate(report) == 0) return 0;
  return weights.validate(true);
}

int32_t QuantileRegOptions::writeOptions(EquationOptions* options, int32_t entry) const {
  if (threadErrorPending() || options == nullptr) return entry;
  EquationOptions& o = *options;
  const auto upper = [](std::string_view text) { return ot::upperOutsideQuotes(text); };
  const double q = quantileValue();
  // The value is compared, not the text, so "1/2" is left out just as "0.5" is. A text that does
  // not evaluate is still written, so it is not mistaken for the default when the options are read
  // again.
  if (isNA(q) || q != 0.5) entry = ot::put(o, entry, upper(optionSettingText("QUANT", quantileText.view())));
  entry = weights.writeOptions(o, entry);
  if (covarianceMethod != kSandwich) entry = ot::put(o, entry, "COV=" + upper(kCovarianceCodes[covarianceMethod]));
  if (sparsityMethod != kKernel) entry = ot::put(o, entry, "SPMETHOD=" + upper(kSparsityCodes[sparsityMethod]));
  // Each part of an embedded record's text takes an entry of its own: one
  // entry "K=E,NGRID=100" would read back as the kernel "e,ngrid=100".
  if (sparsityMethod == kKernel && kernel != nullptr) entry = ot::putParts(o, entry, upper(kernel->optionText()));
  if ((sparsityMethod == kKernel || sparsityMethod == kResidual) && quantileMethod != nullptr)
    entry = ot::putParts(o, entry, upper(quantileMethod->optionText()));
  // Hall-Sheather needs no entry, being the default. The user-specified method needs none either,
  // because readOptions selects it whenever it finds a BW value.
  if (bandwidthMethod == kBofinger || bandwidthMethod == kChamberlain)
    entry = ot::put(o, entry, "BWMETHOD=" + upper(kBandwidthCodes[bandwidthMethod]));
  if (bandwidthMethod == kUserBandwidth)
    entry = ot::put(o, entry, upper(optionSettingText("BW", bandwidthText.view())));
  if (bandwidthMethod == kHallSheather || bandwidthMethod == kChamberlain) {
    const double size = sizeParameter();
    if (isNA(size) || size != 0.05) entry = ot::put(o, entry, upper(optionSettingText("BWSIZE", sizeText.view())));
  }
  if (covarianceMethod == kBootstrap) entry = bootstrap.writeOptions(options, entry);
  return entry;
}

}  // namespace tamrix
