/*
 * Runs the classification of a series from command words to stored result. classifyEntry passes
 * the call to classifyProc, which collects the settings, asks the user when needed, and reads the
 * source through its lag into a value vector and a list of sample observations. classifyByOptions
 * builds the grid for the chosen method and fills codes, indexed by observation, and labels,
 * indexed by category. The output series is stored once that has succeeded, then the value map and
 * the description are added. Failures travel as the thread's pending error, tested between the
 * steps.
 */
#include "analysis/classify/classify_procedure.h"

#include <algorithm>
#include <cfloat>
#include <memory>

#include "analysis/classify/classify_dialog.h"
#include "analysis/classify/classify_options.h"
#include "lang/command/command_processor.h"
#include "objects/page.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "analysis/filters/filter_output.h"
#include "analysis/filters/filter_support.h"
#include "data/matrix/number_list.h"
#include "data/series/series.h"
#include "data/valmap/value_map.h"
#include "data/views/view_entries.h"
#include "runtime/error_codes.h"
#include "sets/samples/sample.h"
#include "runtime/missing_value.h"
#include "sets/lists/var_list.h"
#include "tabulation/quantiles.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "stats/classify/bin_grid.h"

namespace tamrix {
namespace {

inline constexpr int32_t kLabelDigits = 10;

void fail(int32_t code, const std::string& subject, const std::string& detail) {
  threadErrorSetWithTexts(code, vstring(subject.c_str()), vstring(detail.c_str()));
}

// Codes are made before labels, and an error in the first step ends the work. observations holds
// indices into values, and codes arrives with one slot per value, preset to NA.
bool runGrid(const BaseGrid& grid, std::span<const double> values, std::span<const int32_t> observations,
             int32_t encoding, std::vector<double>& codes, std::vector<std::string>& labels) {
  if (threadErrorPending()) return false;
  SortedSampleView view;
  view.values = values;
  view.order = observations;
  view.total = static_cast<double>(observations.size());
  classifyValues(view, codes, grid, encoding);
  if (threadErrorPending()) return false;
  return grid.makeLabels(labels, true, kLabelDigits);
}

// The values of the observations that are not NA.
std::vector<double> presentValues(std::span<const double> values, std::span<const int32_t> observations) {
  std::vector<double> present;
  for (int32_t obs : observations) {
    if (!isNA(values[obs])) present.push_back(values[obs]);
  }
  return present;
}

// Cuts of 10 and 20 become the four limits -DBL_MAX, 10, 20 and DBL_MAX, so three bins, and values
// beyond the outer cuts still have a bin. The cuts stay in the order given; they are not sorted
// here.
std::vector<double> withOpenEnds(const std::vector<double>& cuts) {
  std::vector<double> limits;
  limits.reserve(cuts.size() + 2);
  limits.push_back(-DBL_MAX);
  limits.insert(limits.end(), cuts.begin(), cuts.end());
  limits.push_back(DBL_MAX);
  return limits;
}

// An unnamed source borrows a free name, from which the default output names and the description
// are built.
std::string sourceNameOf(series& s) {
  if (s.hasName()) return std::string(s.nameTempString().view());
  return std::string(freeObjectName("SER").view());
}

std::string firstToken(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  // When no space follows the word, find gives npos and the count reaches past the end, where
  // substr stops by itself.
  return text.substr(first, text.find(' ', first) - first);
}

void attachValueMap(series& output, const ClassifyOptTrans& options, const std::vector<std::string>& labels) {
  Page* page = currentPage();
  if (page == nullptr) return;
  vstring name(options.valMapName.c_str());
  name.upperCaseAll();
  // A taken name is replaced by a free one made from it, so the object that holds it is left
  // alone.
  if (page->findObject(name, 0, false) != nullptr) name = freeObjectName(std::string(name.view()).c_str());
  // Cleared here so that the test after constructNamed sees an error of the construction, not one
  // left by the name search.
  threadErrorClear();
  ValMap* map = ValMap::constructNamed(name, true, true);
  if (map == nullptr || threadErrorPending()) return;
  const bool naFirst = !labels.empty() && labels[0] == "NA";
  for (size_t i = 0; i < labels.size(); ++i) {
    // Value 0 belongs to the NA category. Labels NA, A, B get 0, 1, 2, and labels A, B without it
    // get 1, 2, so an interval keeps its number either way.
    const size_t value = naFirst ? i : i + 1;
    if (!map->addEntry(vstring(std::to_string(value).c_str()), vstring(labels[i].c_str()), true, true)) return;
  }
  map->rebuildIndexes();
  (void)output.attachValMap(name, false, false);
}

}  // namespace

bool classifyByOptions(std::span<const double> values, std::span<const int32_t> observations,
                       const ClassifyOptTrans& options, std::vector<double>& codes,
                       std::vector<std::string>& labels) {
  if (threadErrorPending()) return false;
  codes.assign(values.size(), NA);
  // The effective settings are read instead of the fields, so a range error or edge encoding
  // chosen for another method does not reach quantiles.
  const bool keepNA = options.effectiveKeepNA();
  const bool rangeError = options.effectiveRangeError();
  const int32_t encoding = options.encodingUsed();
  const std::vector<double> present = presentValues(values, observations);
  switch (options.method) {
    case binmethod::kStep:
    case binmethod::kBins: {
      double start = options.startValue();
      double end = options.endValue();
      if (!present.empty()) {
        const auto [low, high] = std::minmax_element(present.begin(), present.end());
        // A blank end is taken from the data: values from 100 to 200 give a start of 95 and an end
        // of 210. With no values present it stays NA.
        if (isNA(start)) start = 0.95 * *low;
        if (isNA(end)) end = 1.05 * *high;
      }
      if (options.method == binmethod::kStep) {
        const EqualSpacedGrid grid(start, options.stepValue(), end, options.rightClosed, keepNA, rangeError);
        return runGrid(grid, values, observations, encoding, codes, labels);
      }
      const int32_t bins = options.countInteger();
      // Without data a blank end is still NA here, and no bin width can be worked out from it.
      if (isNA(start) || isNA(end)) {
        fail(errorcode::kMissingValue, std::string(), "in grid specification");
        return false;
      }
      if (bins <= 0) {
        fail(errorcode::kFewCategories, std::string(), "defined by grid");
        return false;
      }
      // The width follows from the count: 0 to 100 in 5 bins gives 20. bins is known to be
      // positive by now, so the division is defined.
      const EqualSpacedGrid grid = EqualSpacedGrid::withCount(start, (end - start) / bins, bins,
                                                              options.rightClosed, keepNA, rangeError);
      return runGrid(grid, values, observations, encoding, codes, labels);
    }
    case binmethod::kQuantiles: {
      const int32_t count = options.countInteger();
      if (count <= 1) {
        fail(errorcode::kIllegalSpecification, std::string(),
             "for grid. Number of quantiles must be greater than 1.");
        return false;
      }
      std::vector<double> sorted = present;
      std::vector<double> cuts;
      // count quantiles need count - 1 cuts: for 4 they stand at 0.25, 0.5 and 0.75, and the open
      // ends complete four bins. The cast below keeps g / count from being an integer division,
      // which would give 0.
      for (int32_t g = 1; g < count; ++g) {
        const double q = quantileOfValues(static_cast<int32_t>(sorted.size()), sorted.data(),
                                          static_cast<double>(g) / count, options.quantileMethod, false);
        cuts.push_back(q);
      }
      const UnEqualSpacedGrid grid(withOpenEnds(cuts), options.rightClosed, keepNA, false);
      return runGrid(grid, values, observations, encoding, codes, labels);
    }
    default: {
      std::vector<double> limits;
      // A zero return ends the call before a grid is built from the limits.
      if (parseNumberListToVector(limits, vstring(options.limitsText.c_str()), vstring("for limit values"), 1,
                                  true) == 0) {
        return false;
      }
      const UnEqualSpacedGrid grid(withOpenEnds(limits), options.rightClosed, keepNA, rangeError);
      return runGrid(grid, values, observations, encoding, codes, labels);
    }
  }
}

viewObject* classifyProc(series& source, std::span<const vstring> options, const vstring& arguments,
                         int32_t lag) {
  if (threadErrorPending()) return nullptr;
  std::unique_ptr<sample> range = currentSampleCopy();
  if (range == nullptr) return nullptr;
  const std::string sourceName = sourceNameOf(source);
  ClassifyOptTrans settings(sourceName);
  // Set before validate, which refuses an empty sample; parse does not fill this text from the
  // command.
  settings.sampleText = std::string(range->describeForOutput(false, vstring(), true).view());
  settings.parse(options, std::string(arguments.view()));
  std::string message;
  const bool words = std::any_of(options.begin(), options.end(), [](const vstring& w) { return !w.isEmpty(); });
  const bool asked = std::any_of(options.begin(), options.end(), [](const vstring& w) {
    vstring upper(w);
    upper.upperCaseAll();
    return upper.view() == "PROMPT";
  });
  // The tests run from left to right, so validate is reached when options were given without
  // PROMPT. A failure there opens the dialog with its sentence as status text; a call without
  // options opens it with no message.
  if (interactivePromptAllowed(options.empty() ? nullptr : options.data()) && ui::canAskUser() &&
      (!words || asked || !settings.validate(false, message))) {
    for (;;) {
      if (!message.empty()) ui::setStatusText(message);
      // settings keeps what was typed, so after a failed check the dialog comes back with the same
      // texts. Cancel leaves through a pending error, as the null return alone is also what
      // success gives.
      if (!runClassifyDialog(settings)) {
        ui::clearStatusText();
        threadErrorSet(errorcode::kSilentStop);
        return nullptr;
      }
      if (settings.validate(false, message)) break;
    }
    ui::clearStatusText();
  }
  // Checked in command mode, which sets the pending error. A call that could not ask the user gets
  // its first check here.
  if (!settings.validate(true, message)) {
    if (commandProcessorState().programRunning) {
      // Copied out before the error is set anew, so the new code still carries the detail of the
      // setting that failed.
      const vstring detail = threadErrorRecord().detail;
      threadErrorSetWithTexts(errorcode::kIncompleteInBatch, vstring(), detail);
    }
    return nullptr;
  }
  vstring outputName(settings.outputName.c_str());
  // A bad output name stops here, before the values are read and classified.
  checkFilterOutputName(outputName, typecode::kSeries, &source);
  if (threadErrorPending()) return nullptr;

  // The source as a one-member list: the list reads a lagged or led member
  // at its shifted observation, NA past the page's ends.
  series_list member(1);
  (void)member.addMember(&source, lag, false, -1, false, nullptr);
  if (threadErrorPending()) return nullptr;
  std::vector<double> values(static_cast<size_t>(std::max(source.elementCount(), 0)));
  for (size_t i = 0; i < values.size(); ++i) {
    const double* at = member.elementAddress(0, static_cast<int32_t>(i));
    values[i] = at != nullptr ? *at : NA;
  }
  std::vector<int32_t> observations;
  for (int32_t obs = range->firstObservation(); obs <= range->lastObservation(); ++obs) {
    // Tested against the value count, because presentValues indexes values without a test of its
    // own. An observation outside the source is passed over, not reported.
    if (obs >= 0 && static_cast<size_t>(obs) < values.size() && range->isIncluded(obs)) observations.push_back(obs);
  }
  std::vector<double> codes;
  std::vector<std::string> labels;
  // Classified into a temporary first, so that a failure never leaves a
  // new, half-written series in the page.
  if (!classifyByOptions(values, observations, settings, codes, labels)) return nullptr;
  std::unique_ptr<BaseMatrix> made = series::constructEmpty();
  if (made == nullptr || threadErrorPending()) return nullptr;
  double* out = made->elements();
  // The smaller of both sizes keeps the copy inside either buffer.
  const auto n = std::min<size_t>(codes.size(), static_cast<size_t>(std::max(made->elementCount(), 0)));
  std::copy_n(codes.begin(), n, out);
  const vstring sampleText = range->describeForOutput(false, vstring(), true);
  storeFilterOutput(outputName, typecode::kSeries, made, vstring(), sampleText);
  if (threadErrorPending()) return nullptr;
  // The later steps work on the object the page holds under this name, not on made, which was
  // handed to storeFilterOutput.
  auto* output = dynamic_cast<series*>(currentPage()->findObject(outputName, 0, false));
  if (output == nullptr) return nullptr;

  if (settings.valueMapWanted()) {
    attachValueMap(*output, settings, labels);
  } else {
    (void)output->attachValMap(vstring(), false, false);
  }
  if (threadErrorPending()) return nullptr;

  // The description repeats the call in command form, such as "Created by x.classify(method=bins)
  // 5".
  std::string line = "Created by ";
  vstring lowered(sourceName.c_str());
  lowered.lowerCaseAll();
  line += lowered.view();
  line += ".classify";
  const std::string optionText = settings.optionText();
  if (!optionText.empty()) line += "(" + optionText + ")";
  std::string argumentText = settings.argumentText();
  // For index codes the first word is kept: "5 0 100 @ x_ct x_mp" becomes "5". Edge and midpoint
  // codes keep the whole text.
  if (settings.method == binmethod::kQuantiles || settings.encoding == 0) argumentText = firstToken(argumentText);
  if (!argumentText.empty()) line += " " + argumentText;
  output->setDescriptionLabel(vstring(line.c_str()));
  return nullptr;
}

namespace {

viewObject* classifyEntry(const ViewEntryCall& call) {
  auto* s = dynamic_cast<series*>(call.object);
  if (s == nullptr) return nullptr;
  // classifyProc takes a reference, so a call without arguments needs an object that exists; such
  // calls share this one.
  static const vstring none;
  return classifyProc(*s, call.options, call.arguments != nullptr ? *call.arguments : none);
}

}  // namespace

// Until this has run, the kClassify entry does not lead to classifyEntry.
void registerClassifyEntry() { (void)installViewEntry(ViewEntry::kClassify, classifyEntry); }

}  // namespace tamrix
