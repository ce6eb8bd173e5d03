/*
 * Reads a kernel and bandwidth choice from option words into one HacSettings, and turns it back
 * into option words or a line of output. Parsing refuses nothing: a word it cannot place is stored
 * as an unknown code, so validate has to run before the settings are computed with. The list of
 * offered methods is derived from the kernel and is rebuilt separately by setOfferedMethods.
 * Descriptions are built in a temporary string that a caller must copy to keep.
 */
#include "stats/longrun/hac_settings.h"

#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_edit.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "stats/longrun/hac_kernels.h"
#include "stats/longrun/option_words.h"

namespace tamrix {
namespace {

namespace words = longrun_words;

// Set by validate when an automatic bandwidth rule is combined with the Daniell kernel.
constexpr int32_t kAutomaticBandwidthRefused = 1916;

// "*" stands for a lag length left to the Newey-West rule; other text is a lag that was given
// explicitly.
bool isRuleLag(const vstring& text) { return text.equalsChars("*"); }

}  // namespace

HacSettings::HacSettings(std::span<const vstring> options, const vstring& prefix, int32_t modeBits)
    : userBandwidthText(evaluateOptionNumber), neweyWestLagText("*"), mode(modeBits), bandwidthUsed(NA) {
  parseOptions(options, prefix, false);
  // Has to follow the parsing, because the list depends on the kernel that was read.
  setOfferedMethods();
}

// Alternative spellings are tried in turn and the first that has a value wins. A setting whose
// words are absent keeps its present value, so a second call changes just what it names; the
// integer flag is the exception.
void HacSettings::parseOptions(std::span<const vstring> options, const vstring& prefix, bool allowQ) {
  if (threadErrorPending() || options.empty()) return;
  vstring word = words::value(options, prefix, "kern");
  if (word.isEmpty()) word = words::value(options, prefix, "kernel");
  // Set before the kernel word is applied, so an explicit word overrides it: "q" together with
  // "kern=bart" gives Bartlett.
  if (allowQ && words::present(options, vstring(), "q")) kernel = kHacKernelQuadraticSpectral;
  if (!word.isEmpty()) {
    word.lowerCaseAll();
    kernel = hacKernelFromName(word);
  }
  if (kernel == kHacKernelUser) {
    const vstring name = words::value(options, prefix, "kernwgt");
    if (!name.isEmpty()) userKernelName = words::cut(name, kHacUserKernelNameLength);
  }

  vstring bandwidth = words::value(options, prefix, "bw");
  if (bandwidth.isEmpty()) bandwidth = words::value(options, prefix, "b");
  if (bandwidth.isEmpty()) bandwidth = words::value(options, prefix, "band");
  if (!bandwidth.isEmpty()) {
    const vstring given = words::cut(bandwidth, kHacBandwidthTextLength);
    // A number is tried before a method name: "4" becomes a user bandwidth of 4, while "andrews"
    // does not evaluate and is looked up as a word.
    const double value = evaluateOptionNumber(given);
    if (!isNA(value)) {
      userBandwidthText.setRead(given.view(), value);
      bandwidthMethod = kHacBandwidthUser;
    } else {
      bandwidth.lowerCaseAll();
      // The word "user" also matches here; it selects the method but leaves userBandwidthText as
      // it was.
      bandwidthMethod = hacBandwidthMethodFromName(bandwidth);
      if (bandwidthMethod == kHacBandwidthNeweyWest) {
        const vstring lag = words::value(options, prefix, "nwlag");
        // Text that is not all digits leaves neweyWestLagText unchanged, so by default the "*"
        // rule stays in force.
        if (!lag.isEmpty() && lag.isDigitString()) neweyWestLagText = words::cut(lag, kHacBandwidthTextLength);
      }
    }
  }
  // Assigned on each parse that gets this far, so options without the word clear a flag set
  // earlier.
  integerBandwidth = words::present(options, prefix, "bwint") ? 1 : 0;
}

// The position passes through each put call, so the words land one after another. Parzen with the
// Andrews rule gives "kern=parz" and "bw=andrews" under the prefix; Bartlett with the fixed
// Newey-West bandwidth needs no word, since parsing into fresh settings yields the same choice.
int32_t HacSettings::writeOptions(std::span<vstring> slots, int32_t start, const vstring& prefix,
                                  bool upperCase) const {
  int32_t at = start;
  if (kernel != kHacKernelBartlett) {
    at = words::put(slots, at, prefix, vstring("kern=").concatChars(hacKernelShortName(kernel)), upperCase);
  }
  if (kernel == kHacKernelUser) {
    at = words::putSetting(slots, at, prefix, "kernwgt", words::nameCased(userKernelName), upperCase);
  }
  if (bandwidthMethod == kHacBandwidthUser) {
    at = words::putSetting(slots, at, prefix, "bw", words::nameCased(userBandwidthText.text()), upperCase);
  } else if (bandwidthMethod == kHacBandwidthAndrews || bandwidthMethod == kHacBandwidthNeweyWest) {
    at = words::put(slots, at, prefix, vstring("bw=").concatChars(hacBandwidthMethodShortName(bandwidthMethod)),
                    upperCase);
  }
  if (bandwidthMethod == kHacBandwidthNeweyWest && !isRuleLag(neweyWestLagText)) {
    at = words::putSetting(slots, at, prefix, "nwlag", words::nameCased(neweyWestLagText), upperCase);
  }
  if (integerBandwidth != 0) at = words::put(slots, at, prefix, vstring("bwint"), upperCase);
  return at;
}

// The checks run in order and the first failure ends them, so at most one problem is reported per
// call. The range tests on kernel and method come before the tests that depend on a particular
// code.
int32_t HacSettings::validate(bool reportAsError) const {
  if (kernel == kHacKernelUnknown || kernel < 0 || kernel > kHacKernelUnknown) {
    return words::refuse(reportAsError, errorcode::kIllegalSpecification, "for the kernel function.",
                         "Illegal specification ");
  }
  // The user kernel needs both the mode bit and, in the next check, a name that is more than
  // blanks.
  if (kernel == kHacKernelUser && (mode & kHacModeUserKernel) == 0) {
    return words::refuse(
        reportAsError, errorcode::kIllegalSpecification,
        "for the kernel function. User specified kernels are not supported in this procedure.",
        "Please enter a valid specification ");
  }
  if (kernel == kHacKernelUser && trimmedCopy(userKernelName).isEmpty()) {
    return words::refuse(reportAsError, errorcode::kInvalidSpecification,
                         "for the user-specified kernel function. You must provide a name for the kernel "
                         "weight vector.",
                         "Please enter a valid name ");
  }
  if (bandwidthMethod < 0 || bandwidthMethod >= kHacBandwidthUnknown) {
    return words::refuse(reportAsError, errorcode::kInvalidSpecification, "for the kernel bandwidth.",
                         "Please enter a valid specification ");
  }
  if (bandwidthMethod == kHacBandwidthUser) {
    // A bandwidth of exactly 0 passes; a missing or negative one does not.
    const double value = userBandwidth();
    if (isNA(value) || value < 0.0) {
      return words::refuse(reportAsError, errorcode::kInvalidSpecification,
                           "for the user-specified bandwidth (must be greater than or equal to 0)",
                           "Please enter a valid value ");
    }
  }
  if (bandwidthMethod == kHacBandwidthNeweyWest && !isRuleLag(neweyWestLagText)) {
    // Tested before the conversion, so that toInt sees digits only.
    if (!neweyWestLagText.isDigitString()) {
      return words::refuse(reportAsError, errorcode::kInvalidSpecification,
                           "for the user-specified lag length (must be an integer)",
                           "Please enter a valid value ");
    }
    if (neweyWestLagText.toInt() < 0) {
      return words::refuse(reportAsError, errorcode::kInvalidSpecification,
                           "for the user-specified lag length", "Please enter a valid value ");
    }
  }
  // The lag rule has no exponent for this kernel: only a given lag serves.
  if (bandwidthMethod == kHacBandwidthNeweyWest && isRuleLag(neweyWestLagText) &&
      kernel == kHacKernelTruncatedUniform) {
    return words::refuse(reportAsError, errorcode::kInvalidSpecification, "for the kernel bandwidth.",
                         "Please enter a valid specification ");
  }
  // Mirrors setOfferedMethods, which leaves both automatic rules out of the list for Daniell.
  if ((bandwidthMethod == kHacBandwidthAndrews || bandwidthMethod == kHacBandwidthNeweyWest) &&
      kernel == kHacKernelDaniell) {
    if (reportAsError) threadErrorSet(kAutomaticBandwidthRefused);
    return 0;
  }
  return 1;
}

// The offered methods still belong to the former kernel afterwards; call setOfferedMethods when
// the list is needed.
void HacSettings::assign(const HacSettings& other) {
  kernel = other.kernel;
  userKernelName = other.userKernelName;
  bandwidthMethod = other.bandwidthMethod;
  userBandwidthText = other.userBandwidthText;
  neweyWestLagText = other.neweyWestLagText;
  integerBandwidth = other.integerBandwidth;
  mode = other.mode;
  bandwidthUsed = other.bandwidthUsed;
  lagUsed = other.lagUsed;
}

double HacSettings::userBandwidth() const {
  // The text may still hold a number from an earlier choice, so it counts only while the user
  // method is selected.
  if (bandwidthMethod != kHacBandwidthUser) return NA;
  return userBandwidthText.value();
}

vstring& HacSettings::describe(double bandwidth, int32_t lag, int32_t integerFlag) const {
  if (bandwidthMethod == kHacBandwidthUser) {
    // An NA bandwidth means the caller has no computed value to show, so the one the user gave is
    // shown instead.
    return hacDescriptionText(bandwidthMethod, kernel, isNA(bandwidth) ? userBandwidth() : bandwidth, lag,
                              integerFlag, userKernelName);
  }
  return hacDescriptionText(bandwidthMethod, kernel, bandwidth, lag, integerFlag, vstring());
}

// The count leaves out the closing marker: Daniell stores 0, 3, 4 with a count of 2, the other
// kernels 0 to 4 with a count of 4. Run it again after a change of kernel.
void HacSettings::setOfferedMethods() {
  if (kernel == kHacKernelDaniell) {
    offeredMethodCount = 2;
    offeredMethods.initThree(kHacBandwidthFixedNeweyWest, kHacBandwidthUser, kHacBandwidthUnknown);
  } else {
    offeredMethodCount = 4;
    offeredMethods.initFive(kHacBandwidthFixedNeweyWest, kHacBandwidthAndrews, kHacBandwidthNeweyWest,
                            kHacBandwidthUser, kHacBandwidthUnknown);
  }
}

// For example, Parzen with method 2, bandwidth 3.5, lag 4 and the integer flag gives "Parzen
// kernel, Integer Newey-West automatic bandwidth = 3.5000, NW automatic lag length = 4". Kernel
// "none" stops after "None kernel".
vstring& hacDescriptionText(int32_t method, int32_t kernel, double bandwidth, int32_t lag, int32_t integerFlag,
                            const vstring& userKernelText) {
  vstring& out = nextTempString().clear();
  if (kernel >= kHacKernelNone && kernel <= kHacKernelUser) {
    out.appendChars(hacKernelLongName(kernel)).appendChars(" kernel");
    const vstring user(trimmedCopy(userKernelText));
    if (kernel == kHacKernelUser && !user.isEmpty()) {
      vstring upper(user);
      upper.upperCaseAll();
      out.appendChars(" = ").append(upper);
    }
  }
  if (kernel != kHacKernelNone) {
    // The text is empty here when the kernel code is outside the table; the test avoids a leading
    // comma.
    if (!out.isEmpty()) out.appendChars(", ");
    if (integerFlag != 0) out.appendChars("Integer ");
    if (method >= kHacBandwidthFixedNeweyWest && method <= kHacBandwidthUser) {
      out.appendChars(hacBandwidthMethodOutputText(method));
    }
    out.appendChars(" bandwidth");
    if (!isNA(bandwidth)) out.appendChars(" = ").append(formatFixed(bandwidth, 4));
    if (method == kHacBandwidthNeweyWest && lag > 0) {
      out.appendChars(", NW automatic lag length = ").append(formatFixed(lag, 0));
    }
  }
  return out;
}

}  // namespace tamrix
