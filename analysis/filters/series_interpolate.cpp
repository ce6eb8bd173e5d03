/*
 * Fills missing observations of a series from the known values around them and delivers the result
 * as a new series. Settings come from command options or the dialog, are validated, and then drive
 * a loop over the sample's cross-sections. For each one the included values are gathered into a
 * compact vector, interpolated as one stretch and written back to their page positions. The result
 * is either shown untitled in a window or stored under its name with a command text in its
 * history. Errors travel through the thread's pending error, which is tested between steps.
 */
#include "analysis/filters/series_interpolate.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "analysis/filters/filter_output.h"
#include "analysis/filters/filter_support.h"
#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "lang/command/command_processor.h"
#include "objects/dependency_spec.h"
#include "objects/keywords/option_words.h"
#include "objects/object_names.h"
#include "objects/object_view_services.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_scan.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

// The view code of the menu entry; the procedure code is the command's.
constexpr int32_t kMenuViewCode = 43;

std::string upperCopy(std::string_view text) { return asciiUpperCopy(text); }

std::string trimmed(std::string_view text) { return trimmedText(text, BlankSet::kCSpace); }

// Working values of one stretch: the forward and backward passes.
struct Neighbours {
  // For a missing point, dist counts the steps from the last known value and gap is the distance
  // between the known values on both sides. In 2, NA, NA, 8, 10 the two NAs have dist 1 and 2, and
  // both have gap 3.
  std::vector<int32_t> dist, gap;
  // prev and next are the nearest known values; pp and nn are the known values one further out,
  // which the splines need. For the NAs in 2, NA, NA, 8, 10 they are prev 2, next 8, pp 2 and nn
  // 10.
  std::vector<double> prev, next, pp, nn;
};

// Needs at least one value, because it reads x[0] and x[n - 1] directly; interpolateStretch
// returns early on an empty stretch. The forward pass must finish first, as the backward pass
// derives gap from dist.
Neighbours findNeighbours(std::span<const double> x) {
  const size_t n = x.size();
  Neighbours w;
  w.dist.resize(n);
  w.gap.resize(n);
  w.prev.resize(n);
  w.next.resize(n);
  w.pp.resize(n);
  w.nn.resize(n);
  w.prev[0] = x[0];
  w.dist[0] = isNA(x[0]) ? 1 : 0;
  w.pp[0] = w.prev[0];
  for (size_t j = 1; j < n; ++j) {
    if (isNA(x[j])) {
      w.dist[j] = w.dist[j - 1] + 1;
      w.prev[j] = w.prev[j - 1];
      w.pp[j] = w.pp[j - 1];
    } else {
      w.dist[j] = 0;
      w.prev[j] = x[j];
      // prev[j - 1] is the known value before this one, or NA when only missing values came
      // earlier.
      w.pp[j] = w.prev[j - 1];
    }
  }
  w.next[n - 1] = x[n - 1];
  w.gap[n - 1] = isNA(x[n - 1]) ? w.dist[n - 1] : 1;
  w.nn[n - 1] = w.next[n - 1];
  // The test decrements k, so the body runs from n - 2 down to 0 without the unsigned index
  // wrapping; with n = 1 it does not run.
  for (size_t k = n - 1; k-- > 0;) {
    if (isNA(x[k])) {
      w.next[k] = w.next[k + 1];
      // The last NA of a run knows the full distance, its own dist plus one; the NAs before it
      // copy that gap.
      w.gap[k] = isNA(x[k + 1]) ? w.gap[k + 1] : w.dist[k] + 1;
      w.nn[k] = w.nn[k + 1];
    } else {
      w.next[k] = x[k];
      w.gap[k] = 1;
      w.nn[k] = w.next[k + 1];
    }
  }
  return w;
}

// Interpolates on the logarithms, so 1 and 100 give 10 at t = 0.5, and -1 and -100 give -10. Ends
// of opposite sign, or a zero end, have no common logarithm scale and give NA.
double logLinear(double p1, double p2, double t) {
  if (p1 > 0 && p2 > 0) return std::exp((1 - t) * std::log(p1) + t * std::log(p2));
  if (p1 < 0 && p2 < 0) return -std::exp((1 - t) * std::log(-p1) + t * std::log(-p2));
  return NA;
}

// A cubic Hermite curve that equals p1 at t = 0 and p2 at t = 1. The end slopes are (p2 - p0) and
// (p3 - p1), both scaled by 1 - tension, so tension 1 flattens them. For 0, 2, 4, 10 at t = 0.5,
// tension 0 gives 2.5 and tension 1 gives 3.
double cardinal(double p0, double p1, double p2, double p3, double t, double tension) {
  const double t2 = t * t;
  const double t3 = t2 * t;
  return (2 * t3 - 3 * t2 + 1) * p1 + (t3 - 2 * t2 + t) * (1 - tension) * (p2 - p0) + (-2 * t3 + 3 * t2) * p2 +
         (t3 - t2) * (1 - tension) * (p3 - p1);
}

// The request's fields in the dialog and back; Cancel is false.
bool askInterpolation(InterpolationSettings& settings) {
  ui::DialogRequest request;
  request.templateName = "INTERPOLATE";
  // The method names in code order; the en dash is the code page's byte 0x96.
  request.values.setText(interpolation::kMethodList,
                         "Linear\nLog-Linear\nCatmull\x96Rom Spline\nCardinal Spline");
  // An unknown method from the command is shown as Linear, so the dialog opens on a valid choice.
  request.values.setNumber(interpolation::kMethodList, settings.method >= interpolation::kInvalid
                                                           ? interpolation::kLinear
                                                           : settings.method);
  request.values.setText(interpolation::kOutputEdit, settings.outputName);
  request.values.setText(interpolation::kSampleEdit, settings.sampleText);
  request.values.setText(interpolation::kTensionEdit, settings.tensionText);
  request.values.setNumber(interpolation::kInsertSourceCheck, settings.insertSource ? 1 : 0);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  // Cancel returns before any field of the settings is written.
  if (!answer.confirmed()) return false;
  const int32_t index = answer.values.number(interpolation::kMethodList, interpolation::kInvalid);
  // An answer outside the list becomes kInvalid, which the caller's second validation then
  // reports.
  settings.method =
      index >= interpolation::kLinear && index < interpolation::kInvalid ? index : interpolation::kInvalid;
  settings.outputName = trimmed(answer.values.text(interpolation::kOutputEdit));
  settings.sampleText = trimmed(answer.values.text(interpolation::kSampleEdit));
  settings.tensionText = answer.values.text(interpolation::kTensionEdit);
  settings.insertSource = answer.values.number(interpolation::kInsertSourceCheck, 1) != 0;
  return true;
}

// The included observations of one cross-section of the sample (the whole
// page when it has none), ascending.
std::vector<int32_t> includedObservations(const sample& range, int32_t crossSection, int32_t length) {
  // These bounds cover the whole page and stay in force for a sample with a single section;
  // otherwise crossSectionRange replaces them. A section without a range gives an empty list,
  // which the caller skips. The bounds are then cut to the page before use.
  int32_t a = 0;
  int32_t b = length - 1;
  if (range.crossSectionCount() > 1 && !range.crossSectionRange(crossSection, a, b)) return {};
  b = std::min(b, length - 1);
  std::vector<int32_t> at;
  for (int32_t i = std::max(a, 0); i <= b; ++i) {
    if (range.isIncluded(i)) at.push_back(i);
  }
  return at;
}

// Positions 3, 4, 5 have no break and 3, 5 have one. A list of none or one has none either.
bool hasBreak(const std::vector<int32_t>& at) {
  for (size_t k = 1; k < at.size(); ++k) {
    if (at[k] != at[k - 1] + 1) return true;
  }
  return false;
}

std::unique_ptr<sample> interpolationSample(const std::string& text) {
  // Typed text is applied to a copy, so the current sample itself is not altered; empty text
  // leaves the copy as it is.
  std::unique_ptr<sample> range = currentSampleCopy();
  if (range == nullptr) return nullptr;
  if (!text.empty()) range->setFromTypedText(vstring(text.c_str()), 2, false);
  if (threadErrorPending()) return nullptr;
  return range;
}

viewObject* interpolateEntry(const ViewEntryCall& call) {
  auto* s = dynamic_cast<series*>(call.object);
  if (s == nullptr) return nullptr;
  // An empty string that outlives the call, for when the entry is called without arguments.
  static const vstring none;
  return interpolateSeries(*s, call.options, call.arguments != nullptr ? *call.arguments : none,
                           call.code == kMenuViewCode);
}

}  // namespace

// The words that interpolationCommandText writes (LOG, CR, CS) must stay readable here, so that a
// recorded command selects the same method again.
int32_t interpolationMethodOf(std::string_view word) {
  const std::string w = upperCopy(trimmed(word));
  if (w == "LINEAR" || w == "LIN") return interpolation::kLinear;
  if (w == "LOGLIN" || w == "LOG") return interpolation::kLogLinear;
  if (w == "CARDSPLINE" || w == "CS") return interpolation::kCardinal;
  if (w == "CATMULL" || w == "CR") return interpolation::kCatmullRom;
  return interpolation::kInvalid;
}

double interpolationTension(std::string_view text) {
  const std::string t = trimmed(text);
  if (t.empty()) return 0.1;
  const vstring v(t.c_str());
  // NA as a result means unusable text and is what validateInterpolation tests for.
  if (!v.isNumericText()) return NA;
  // NA passes the number check but reads as 0, as the C library reads it.
  if (v.equalsIgnoreCase("NA")) return 0.0;
  return scanCNumber(t.c_str());
}

// Tension is checked for the cardinal spline alone; with another method a bad text is ignored.
// With report false this serves as a quiet probe to decide whether to open the dialog.
bool validateInterpolation(const InterpolationSettings& settings, bool report) {
  if (settings.method < interpolation::kLinear || settings.method >= interpolation::kInvalid) {
    if (report) threadErrorSet(interpolation::kInvalidType);
    return false;
  }
  if (settings.method == interpolation::kCardinal && isNA(interpolationTension(settings.tensionText))) {
    if (report) threadErrorSet(interpolation::kInvalidTension);
    return false;
  }
  if (!settings.outputName.empty()) {
    const vstring name(upperCopy(settings.outputName).c_str());
    if (isValidObjectName(name, report) != 0) return false;
  }
  return true;
}

// Defaults are left out: linear writes no TYPE and a tension text of 0.1 is not written. Source X,
// cardinal, tension 0.5 and output y give X.IPOLATE(TYPE=CS TENSION=0.5) Y.
std::string interpolationCommandText(const vstring& sourceName, const InterpolationSettings& settings) {
  std::string text(sourceName.view());
  text += ".IPOLATE";
  switch (settings.method) {
    case interpolation::kLogLinear: text += "(TYPE=LOG)"; break;
    case interpolation::kCatmullRom: text += "(TYPE=CR)"; break;
    case interpolation::kCardinal:
      text += "(TYPE=CS";
      if (settings.tensionText != "0.1") text += " TENSION=" + settings.tensionText;
      text += ")";
      break;
    default: break;
  }
  text += " ";
  text += upperCopy(settings.outputName);
  return text;
}

void interpolateStretch(std::span<const double> x, int32_t method, double tension, std::span<double> out) {
  if (x.empty()) return;
  const Neighbours w = findNeighbours(x);
  for (size_t i = 0; i < x.size(); ++i) {
    if (!isNA(x[i])) {
      out[i] = x[i];
      continue;
    }
    const double p1 = w.prev[i];
    const double p2 = w.next[i];
    // One side has no known value, so the point lies before the first or after the last one and is
    // not extrapolated.
    if (isNA(p1) || isNA(p2)) {
      out[i] = NA;
      continue;
    }
    // The fraction of the way from p1 to p2. In 2, NA, NA, 8 it is 1/3 and then 2/3, and the
    // linear method gives 4 and 6.
    const double t = static_cast<double>(w.dist[i]) / w.gap[i];
    switch (method) {
      case interpolation::kLinear: out[i] = (1 - t) * p1 + t * p2; break;
      case interpolation::kLogLinear: out[i] = logLinear(p1, p2, t); break;
      case interpolation::kCatmullRom:
      case interpolation::kCardinal: {
        // A gap next to the stretch's first or last known value has no outer
        // neighbour; the end value stands in for it, as the forward pass
        // already does for a stretch that starts with a known value.
        const double p0 = isNA(w.pp[i]) ? p1 : w.pp[i];
        const double p3 = isNA(w.nn[i]) ? p2 : w.nn[i];
        out[i] = cardinal(p0, p1, p2, p3, t, method == interpolation::kCatmullRom ? 0.0 : tension);
        break;
      }
      default: out[i] = NA; break;
    }
    // A result that overflowed is stored as missing.
    if (!std::isfinite(out[i])) out[i] = NA;
  }
}

viewObject* interpolateSeries(series& source, std::span<const vstring> options, const vstring& arguments,
                              bool fromMenu) {
  if (threadErrorPending()) return nullptr;
  const vstring* opts = options.empty() ? nullptr : options.data();
  const auto n = static_cast<int32_t>(std::min<size_t>(options.size(), kCommandOptionSlots));

  InterpolationSettings settings;
  // Options count only for a command; from the menu the settings keep their defaults until the
  // dialog fills them.
  if (!fromMenu) {
    settings.outputName = firstToken(arguments.view());
    const vstring& type = optionValue("TYPE"_option, opts, n);
    if (!type.isEmpty()) settings.method = interpolationMethodOf(type.view());
    const vstring& tension = optionValue("TENSION"_option, opts, n);
    if (!tension.isEmpty()) settings.tensionText = std::string(tension.view());
    // F=NA makes the result start from an empty series instead of a copy of the source.
    settings.insertSource = !optionValue("F"_option, opts, n).equalsIgnoreCase("NA");
  }
  const bool prompt = hasOptionWord(opts, n, "PROMPT"_option);
  const bool canAsk = (prompt || interactivePromptAllowed(opts)) && ui::canAskUser();
  // The dialog opens from the menu, on PROMPT, or when the command's request is invalid and
  // someone can be asked. An invalid command that cannot ask falls through to the reporting
  // validation below.
  if (fromMenu || prompt || (!validateInterpolation(settings, false) && canAsk)) {
    if (!askInterpolation(settings)) {
      threadErrorSet(errorcode::kSilentStop);
      return nullptr;
    }
  }
  // Validated again because the dialog may have changed the settings; this time the error is left
  // pending.
  if (!validateInterpolation(settings, true)) return nullptr;
  if (!settings.outputName.empty()) {
    vstring name(settings.outputName.c_str());
    checkFilterOutputName(name, typecode::kSeries, &source);
    if (threadErrorPending()) return nullptr;
  }
  const double tension =
      settings.method == interpolation::kCardinal ? interpolationTension(settings.tensionText) : 0.0;

  // The starting content decides what observations outside the sample hold at the end, since the
  // loop below writes only to included ones.
  std::unique_ptr<series> result = settings.insertSource ? series::constructCopy(source) : series::constructEmpty();
  if (result == nullptr || threadErrorPending()) return nullptr;
  std::unique_ptr<sample> range = interpolationSample(settings.sampleText);
  if (range == nullptr) return nullptr;

  const std::span<double> values = result->elementSpan();
  const auto length = static_cast<int32_t>(values.size());
  const int32_t sections = std::max(range->crossSectionCount(), 1);
  // A panel's sample is checked for breaks on its first cross-section only.
  if (hasBreak(includedObservations(*range, 0, length))) {
    threadErrorSet(errorcode::kBreaksInSample);
    return nullptr;
  }
  std::vector<double> x;
  std::vector<double> filled;
  // Each cross-section is a stretch of its own, so no gap is bridged from one to the next: if one
  // ends 5, NA and the next starts NA, 9, both NAs stay.
  for (int32_t c = 0; c < sections; ++c) {
    const std::vector<int32_t> at = includedObservations(*range, c, length);
    if (at.empty()) continue;
    x.resize(at.size());
    filled.resize(at.size());
    for (size_t k = 0; k < at.size(); ++k) x[k] = source.valueAt(at[k]);
    interpolateStretch(x, settings.method, tension, filled);
    // The index list maps the packed values back to their page positions.
    for (size_t k = 0; k < at.size(); ++k) values[static_cast<size_t>(at[k])] = filled[k];
    if (threadErrorPending()) return nullptr;
  }

  if (settings.outputName.empty()) {
    series* shown = result.release();
    // A window that was opened takes over the series; if none was, it is still owned here and must
    // be deleted.
    if (!objectViewServices().showInNewWindow(*shown)) delete shown;
    return nullptr;
  }
  const vstring name(upperCopy(settings.outputName).c_str());
  const vstring command(interpolationCommandText(source.nameTempString(), settings).c_str());
  // A series of the name is replaced, asking only where someone can answer;
  // another kind of object under it was refused before anything was computed.
  series* placed = result.release();
  (void)placed->replaceOrName(name, false, canAsk, &source);
  // Without a name the series was not placed, so it is still owned here and is deleted.
  if (threadErrorPending() || !placed->hasName()) {
    delete placed;
    return nullptr;
  }
  // Dependents are told only after the series stands under its name.
  placed->notifyDependents(kUpdateValuesChanged, true);
  placed->recordHistory(command, nullptr);
  // Null is returned on success as well, so a caller has to look at the thread's error to tell
  // failure apart.
  return nullptr;
}

void registerInterpolationEntry() { (void)installViewEntry(ViewEntry::kInterpolate, interpolateEntry); }

}  // namespace tamrix
