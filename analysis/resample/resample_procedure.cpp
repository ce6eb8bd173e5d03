/*
 * Fills new or existing series with rows drawn from the input series. The series and group entries
 * copy their values into plain vectors and pass them to one shared routine, which reads the
 * options, makes the outputs, splits the observations by cross-section, draws a plan and copies
 * values by it. One drawn observation serves all inputs of a row, so values that stood together
 * stay together. Failures travel as the pending thread error, which is why lookups that may fail
 * harmlessly clear it before going on.
 */
#include "analysis/resample/resample_procedure.h"

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>

#include "analysis/filters/filter_support.h"
#include "analysis/resample/resample_dialog.h"
#include "analysis/resample/resample_options.h"
#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "lang/command/command_processor.h"
#include "objects/dependency_spec.h"
#include "objects/page.h"
#include "runtime/text/text_helpers.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/random/thread_generators.h"
#include "runtime/text/vstring.h"
#include "runtime/text/wildcard_pattern.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "stats/resample/resample_draws.h"

namespace tamrix {
namespace {

void failWithTexts(int32_t code, const std::string& subject, const std::string& detail) {
  threadErrorSetWithTexts(code, vstring(subject.c_str()), vstring(detail.c_str()));
}

// Blank text gives an empty list, which outputNames reads as no names given.
std::vector<std::string> tokens(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string t; in >> t;) out.push_back(t);
  return out;
}

// The observations a sample text selects on the page.
bool observationsOf(const std::string& text, std::vector<int32_t>& out) {
  std::unique_ptr<sample> s = currentSampleCopy();
  if (s == nullptr) return false;
  s->setFromText(vstring(text.c_str()), 0, false);
  if (threadErrorPending()) return false;
  out.clear();
  // The result is in ascending order without duplicates, which the binary search and the range
  // test in copyNARows rely on. A sample that selects nothing is still a success with an empty
  // list.
  for (int32_t obs = s->firstObservation(); obs <= s->lastObservation(); ++obs) {
    if (obs >= 0 && s->isIncluded(obs)) out.push_back(obs);
  }
  return true;
}

// The cross-section of every observation of a panel page; empty when the
// draws are not made by cross-section.
std::vector<int32_t> crossSectionKeys(bool byCrossSection, int32_t obsCount) {
  if (!byCrossSection) return {};
  std::unique_ptr<sample> page = currentSampleCopy();
  if (page == nullptr) return {};
  // Ranges include their last observation and are cut to obsCount. With ranges 0 to 9 and 10 to 19
  // and an obsCount of 15, observations 0 to 9 get key 0 and 10 to 14 get key 1. An observation in
  // no range keeps key 0.
  std::vector<int32_t> keys(static_cast<size_t>(obsCount), 0);
  const int32_t count = page->crossSectionCount();
  for (int32_t cs = 0; cs < count; ++cs) {
    int32_t first = 0;
    int32_t last = -1;
    if (!page->crossSectionRange(cs, first, last)) continue;
    for (int32_t obs = std::max(first, 0); obs <= last && obs < obsCount; ++obs) keys[obs] = cs;
  }
  return keys;
}

// Observations split by key in key order (one group without keys), and
// the key of each group.
ObservationGroups splitByKey(const std::vector<int32_t>& observations, const std::vector<int32_t>& keys,
                             std::vector<int32_t>& groupKeys) {
  // Members keep their incoming order within a group. Observations 3, 4, 10 with keys 0, 0, 1 give
  // the groups {3, 4} and {10} and the group keys {0, 1}. No observations give no groups at all.
  std::map<int32_t, std::vector<int32_t>> byKey;
  for (int32_t obs : observations) byKey[keys.empty() ? 0 : keys[obs]].push_back(obs);
  ObservationGroups groups;
  groupKeys.clear();
  for (auto& [key, members] : byKey) {
    groupKeys.push_back(key);
    groups.push_back(std::move(members));
  }
  return groups;
}

// One NA in one input is enough, and an observation past the end of an input's values counts as
// NA.
bool anyNA(std::span<const ResampleInput> inputs, int32_t obs) {
  return std::any_of(inputs.begin(), inputs.end(), [obs](const ResampleInput& in) {
    return static_cast<size_t>(obs) >= in.values.size() || isNA(in.values[obs]);
  });
}

// With "fixna": the output observations that are input observations with an
// NA keep the inputs' values there (the NAs stay where they were) and are
// not drawn for.
void copyNARows(std::span<const ResampleInput> inputs, std::vector<series*>& outputs, std::vector<int32_t>& out,
                const std::vector<int32_t>& in) {
  // Samples that do not overlap have no rows to keep, and the empty tests must come first because
  // front and back need an element.
  if (out.empty() || in.empty() || out.back() < in.front() || in.back() < out.front()) return;
  std::vector<int32_t> kept;
  for (int32_t obs : out) {
    // With input observations 3, 4, 5, output observations 4, 5, 6 and an NA at 4, row 4 is copied
    // from all inputs and {5, 6} remain to be drawn for.
    if (std::binary_search(in.begin(), in.end(), obs) && anyNA(inputs, obs)) {
      for (size_t j = 0; j < inputs.size(); ++j) outputs[j]->elements()[obs] = inputs[j].values[obs];
    } else {
      kept.push_back(obs);
    }
  }
  out = std::move(kept);
}

// The output series of the names: existing series are overwritten, others
// made; every observation starts NA.
bool makeOutputs(const std::vector<std::string>& names, std::span<const ResampleInput> inputs,
                 std::vector<series*>& outputs) {
  Page* page = currentPage();
  // All names are checked before the first series is made or overwritten, so a bad name later in
  // the list does not leave earlier outputs already emptied. A name that is not found is fine,
  // hence the cleared error.
  for (const std::string& name : names) {
    nobject* existing = page->findObject(vstring(name.c_str()), 0, false);
    threadErrorClear();
    if (existing != nullptr && existing->typeCode() != typecode::kSeries) {
      failWithTexts(errorcode::kWrongType, name, std::string());
      return false;
    }
    for (const ResampleInput& in : inputs) {
      // The comparison ignores case, so an input cannot be chosen as its own output.
      if (asciiUpperCopy(in.name) == asciiUpperCopy(name)) {
        failWithTexts(errorcode::kAlreadyExists, in.name, std::string());
        return false;
      }
    }
  }
  outputs.clear();
  for (const std::string& name : names) {
    series* s = series::forNumericOutput(vstring(name.c_str()), errorcode::kAlreadyExists);
    if (s == nullptr || threadErrorPending()) return false;
    // fill_n gets a count of at least 0. Observations that are never drawn for keep this NA.
    std::fill_n(s->elements(), std::max(s->elementCount(), 0), NA);
    outputs.push_back(s);
  }
  return true;
}

// Names given by the caller win and are used as they stand. Otherwise each input name goes through
// the pattern: X with "*_B" becomes X_B. If the pattern cannot be applied, its text is appended to
// the name.
std::vector<std::string> outputNames(std::span<const ResampleInput> inputs, const std::string& names,
                                     const std::string& pattern) {
  std::vector<std::string> out = tokens(names);
  if (!out.empty()) return out;
  for (const ResampleInput& in : inputs) {
    std::string made;
    if (!applyWildcardPatterns(made, in.name, "*", pattern, true)) made = in.name + pattern;
    out.push_back(asciiUpperCopy(made));
  }
  return out;
}

// The dialog while prompting: shown until the settings pass; false when
// it was cancelled.
bool promptUntilValid(ResampleOptions& o) {
  // The error of the last check is cleared before the dialog is shown again. The settings object
  // is the same in every round, so the other entries survive and a refilled field appears with its
  // default.
  for (;;) {
    clearThreadErrorUnlessBreak();
    if (!runBootstrapDialog(o)) return false;
    std::string message;
    if (o.validate(true, message) != 0) return true;
  }
}

}  // namespace

int32_t resampleSeriesList(std::span<const ResampleInput> inputs, const std::string& listName,
                           std::vector<series*>& outputs, std::string& groupName, const std::string& names,
                           std::span<const vstring> options, bool prompt) {
  if (threadErrorPending()) return -1;
  if (currentPage() == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return -1;
  }
  ResampleOptions o;
  o.init(options);
  // The PROMPT word asks for the dialog just as the caller's flag does, but neither has an effect
  // where no user can be asked.
  if ((prompt || o.prompt) && ui::canAskUser()) {
    if (!promptUntilValid(o)) {
      threadErrorSet(errorcode::kSilentStop);
      return -2;
    }
  }
  if (threadErrorPending()) return -1;
  // A block text that does not evaluate gives 0 and is treated as 1, which means single
  // observations.
  const int32_t block = std::max(o.blockLength(), 1);
  groupName = o.groupName;
  Page* page = currentPage();
  std::vector<double> weights;
  if (!o.weightName.empty()) {
    const std::string weightName = asciiUpperCopy(o.weightName);
    // An object of another type fails the cast and is reported as not defined, like a missing one.
    auto* w = dynamic_cast<series*>(page->findObject(vstring(weightName.c_str()), 0, false));
    if (w == nullptr) {
      threadErrorClear();
      failWithTexts(errorcode::kNotDefined, weightName, std::string());
      return -1;
    }
    // The weights are indexed by observation of the page, not by position in the sample. They are
    // copied before makeOutputs runs, because an output of the same name would be filled with NA.
    weights.resize(static_cast<size_t>(std::max(w->elementCount(), 0)));
    for (size_t i = 0; i < weights.size(); ++i) weights[i] = w->valueAt(static_cast<int32_t>(i));
  }

  const std::vector<std::string> names_ = outputNames(inputs, names, o.namePattern);
  if (names_.size() != inputs.size()) {
    threadErrorSet(errorcode::kNamesDoNotMatch);
    return -1;
  }
  // From here on the outputs exist, so a later failure returns with them in place but without
  // drawn values.
  if (!makeOutputs(names_, inputs, outputs)) return -1;

  std::vector<int32_t> outObs;
  std::vector<int32_t> inObs;
  if (!observationsOf(o.outputSample, outObs) || !observationsOf(o.inputSample, inObs)) return -1;
  // This must run before the NAs are erased from inObs, because it finds the rows to keep by
  // looking them up there. Afterwards both NA modes that exclude NAs share the same erasing step,
  // which drops a row for all inputs if one of them has an NA.
  if (o.naMode == resamplena::kFixNA) copyNARows(inputs, outputs, outObs, inObs);
  if (o.naMode != resamplena::kWithNA) {
    std::erase_if(inObs, [&](int32_t obs) { return anyNA(inputs, obs); });
  }

  const int32_t obsCount = outputs.empty() ? 0 : outputs[0]->elementCount();
  const std::vector<int32_t> keys = crossSectionKeys(o.isPanel && !o.acrossCrossSections, obsCount);
  std::vector<int32_t> outKeys;
  std::vector<int32_t> inKeys;
  const ObservationGroups outGroups = splitByKey(outObs, keys, outKeys);
  ObservationGroups inGroups = splitByKey(inObs, keys, inKeys);
  if (block > 1) {
    // Block starts are found within each group, so that no block runs
    // from one cross-section into the next.
    bool anyStart = false;
    // From here a group holds only observations that can start a block. A group left without one
    // is not yet a failure, so its error is cleared; the procedure fails only when no group has a
    // start.
    for (auto& g : inGroups) {
      g = excludeIncompleteBlocks(g, block);
      anyStart = anyStart || !g.empty();
      threadErrorClear();
    }
    if (!anyStart) {
      failWithTexts(errorcode::kInsufficientObservations, std::string(),
                    "in input sample after excluding missing blocks");
      return -1;
    }
  }
  std::vector<int32_t> map = matchGroupKeys(outKeys, inKeys);
  // Each entry is the index of an input group or -1. An input group that has been emptied counts
  // as no match: if group 1 is empty, {0, 1} becomes {0, -1}. One remaining match is enough to go
  // on.
  for (size_t k = 0; k < map.size(); ++k) {
    if (map[k] >= 0 && inGroups[map[k]].empty()) map[k] = -1;
  }
  if (std::none_of(map.begin(), map.end(), [](int32_t m) { return m >= 0; })) {
    failWithTexts(errorcode::kInsufficientObservations, std::string(), "in input sample");
    return -1;
  }
  std::vector<std::vector<double>> cum;
  if (!weights.empty()) {
    // This comes after the block step, so with blocks the cumulative weights cover only the
    // possible block starts.
    cum = groupCumulativeWeights(weights, inGroups);
    if (threadErrorPending()) return -1;
  }
  if ((o.withoutReplacement || block > 1) &&
      !checkResampleGroups(o.withoutReplacement, block > 1, outGroups, inGroups, map)) {
    return -1;
  }
  // The first argument asks for replacement, hence the negation.
  const ResamplePlan plan = resampleGroups(!o.withoutReplacement, outGroups, inGroups, map, block, cum,
                                           currentRandomGenerator(), kKeepSeed);
  if (threadErrorPending()) return -1;
  // Entry i of a drawn list belongs to entry i of the output group, and the same source row is
  // used for every input. A negative or too large source gives NA.
  for (size_t k = 0; k < outGroups.size(); ++k) {
    const std::vector<int32_t>& drawn = plan.drawn[k];
    for (size_t i = 0; i < drawn.size(); ++i) {
      const int32_t to = outGroups[k][i];
      for (size_t j = 0; j < inputs.size(); ++j) {
        const int32_t from = drawn[i];
        outputs[j]->elements()[to] =
            from >= 0 && static_cast<size_t>(from) < inputs[j].values.size() ? inputs[j].values[from] : NA;
      }
    }
  }
  // The line is built from the settings in force, including those changed in the dialog. Quoted
  // parts such as sample texts keep their case.
  vstring line((listName.empty() ? o.commandText() : listName + "." + o.commandText()).c_str());
  line.lowerCaseOutsideQuotes();
  const vstring sampleText(o.outputSample.c_str());
  for (series* out : outputs) {
    out->notifyDependents(kUpdateValuesChanged, false);
    out->recordHistory(line, &sampleText);
  }
  return threadErrorPending() ? -1 : 0;
}

viewObject* resampleSeriesProc(series& s, std::span<const vstring> options, const vstring& names, bool prompt) {
  if (threadErrorPending()) return nullptr;
  ResampleInput in;
  in.name = s.hasName() ? std::string(s.nameTempString().view()) : std::string(s.columnLabel(0).view());
  // The values are copied up front, so the drawing never reads the series itself.
  in.values.resize(static_cast<size_t>(std::max(s.elementCount(), 0)));
  for (size_t i = 0; i < in.values.size(); ++i) in.values[i] = s.valueAt(static_cast<int32_t>(i));
  std::vector<series*> outputs;
  std::string groupName;
  (void)resampleSeriesList({&in, 1}, in.name, outputs, groupName, std::string(names.view()), options, prompt);
  return nullptr;
}

viewObject* resampleGroupProc(series_list& group, std::span<const vstring> options, const vstring& names,
                              bool prompt) {
  if (threadErrorPending()) return nullptr;
  const int32_t rows = group.rowCount();
  std::vector<ResampleInput> inputs(static_cast<size_t>(std::max(group.count(), 0)));
  for (int32_t j = 0; j < group.count(); ++j) {
    ResampleInput& in = inputs[static_cast<size_t>(j)];
    in.name = std::string(group.memberText(j).view());
    in.values.resize(static_cast<size_t>(std::max(rows, 0)));
    for (int32_t i = 0; i < rows; ++i) {
      const double* x = group.elementAddress(j, i);
      // A member without an element at this row supplies NA, so all inputs have the same length.
      in.values[static_cast<size_t>(i)] = x != nullptr ? *x : NA;
    }
  }
  if (threadErrorPending()) return nullptr;
  const std::string listName = group.hasName() ? std::string(group.nameTempString().view()) : std::string();
  std::vector<series*> outputs;
  std::string groupName;
  if (resampleSeriesList(inputs, listName, outputs, groupName, std::string(names.view()), options, prompt) != 0) {
    return nullptr;
  }
  // A program gets a group only when it names one; outside a program an unnamed request gets a
  // free name starting from GROUP.
  if (groupName.empty() && commandProcessorState().programRunning) return nullptr;
  auto made = std::make_unique<series_list>(static_cast<int32_t>(outputs.size()));
  for (series* s : outputs) (void)made->addMember(s, 0, false, -1, false, nullptr);
  if (threadErrorPending()) return nullptr;
  const vstring name(asciiUpperCopy(groupName.empty() ? std::string(freeObjectName("GROUP").view()) : groupName).c_str());
  // The group is let go only once the renaming has succeeded; on a failure the unique_ptr destroys
  // it here.
  if (made->rename(name, true, true) && !threadErrorPending()) (void)made.release();
  return nullptr;
}

namespace {

// The command gives its option slots, empty ones included.
bool hasWords(std::span<const vstring> options) {
  return std::any_of(options.begin(), options.end(), [](const vstring& o) { return !o.isEmpty(); });
}

viewObject* seriesEntry(const ViewEntryCall& call) {
  auto* s = dynamic_cast<series*>(call.object);
  if (s == nullptr) return nullptr;
  static const vstring none;
  // The dialog is requested only when every option slot is empty, so a command with at least one
  // word runs without it unless that word is PROMPT.
  const bool prompt = !hasWords(call.options) && interactivePromptAllowed(nullptr);
  return resampleSeriesProc(*s, call.options, call.arguments != nullptr ? *call.arguments : none, prompt);
}

viewObject* groupEntry(const ViewEntryCall& call) {
  auto* g = dynamic_cast<series_list*>(call.object);
  if (g == nullptr) return nullptr;
  static const vstring none;
  const bool prompt = !hasWords(call.options) && interactivePromptAllowed(nullptr);
  return resampleGroupProc(*g, call.options, call.arguments != nullptr ? *call.arguments : none, prompt);
}

}  // namespace

void registerResampleEntries() {
  (void)installViewEntry(ViewEntry::kResample, seriesEntry);
  (void)installViewEntry(ViewEntry::kGroupResample, groupEntry);
}

}  // namespace tamrix
