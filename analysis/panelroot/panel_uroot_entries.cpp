// The entries of the panel unit-root tests: a series on a panel page, a
// group whose members are the cross-sections and a pool's series, each
// run through the work of panel_uroot_work.h.

#include "analysis/panelroot/panel_uroot_work.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <utility>

#include "analysis/filters/filter_support.h"
#include "analysis/panelroot/panel_uroot_dialog.h"
#include "analysis/panelroot/pool_unit_root.h"
#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "lang/command/command_processor.h"
#include "objects/status_message.h"
#include "output/table/table.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix {

using panelroot::failWith;
using panelroot::PanelUrootWork;

namespace {

std::unique_ptr<sample> pageSample() { return currentSampleCopy(); }

Table* runWork(PanelUrootWork& work, PanelUrootSpec& spec, const std::string& title) {
  const workfile* page = activePage();
  const bool made = work.init(spec);
  // SAVE= names the matrix of one run only.
  spec.saveName.clear();
  if (!made || !work.validate() || !work.runTests()) return nullptr;
  return work.showResults(title, *page);
}

// The options of an entry: reset when a program runs without PROMPT.
bool prepareSpec(PanelUrootSpec& spec, std::span<const vstring> options) {
  if (threadErrorPending()) return false;
  bool prompt = false;
  for (const vstring& o : options)
    if (o.equalsChars("PROMPT")) prompt = true;
  if (!prompt && !interactivePromptAllowed(nullptr)) spec.reset();
  return spec.parseOptions(options);
}

// Whether the entry asks in its dialog: prompts allowed for the command (or
// asked for with PROMPT) and a user to answer.
bool dialogWanted(std::span<const vstring> options) {
  std::array<vstring, kCommandOptionSlots> slots;
  for (size_t i = 0; i < options.size() && i < slots.size(); ++i) slots[i].assign(options[i]);
  return promptAllowed(slots.data()) && ui::canAskUser();
}

// The non-NA observations of a series in a sample.
int32_t sampleCount(const series& s, const sample& smp) {
  int32_t n = 0;
  for (int32_t r = 0; r < s.obsCount(); ++r)
    if (smp.isIncluded(r) && std::isfinite(s.valueAt(r))) ++n;
  return n;
}

// The smallest count over members; -1 without members.
int32_t smallestCount(const std::vector<series*>& members) {
  std::unique_ptr<sample> smp = pageSample();
  if (smp == nullptr || members.empty()) return -1;
  int32_t n = -1;
  for (const series* m : members) {
    const int32_t k = sampleCount(*m, *smp);
    n = n < 0 ? k : std::min(n, k);
  }
  return n;
}

}  // namespace

Table* panelUnitRootView(series& s, std::span<const vstring> options) {
  PanelUrootSpec& spec = panelUrootSpec(PanelUrootKind::kPanelSeries);
  if (!prepareSpec(spec, options)) return nullptr;
  spec.balanced = 0;
  spec.objectName = std::string(s.nameTempString().view());
  workfile* page = activePage();
  std::unique_ptr<sample> smp = pageSample();
  if (page == nullptr || smp == nullptr) return nullptr;
  if (dialogWanted(options)) {
    const int32_t sections = page->crossSectionCount();
    const std::function<int32_t(const std::string&)> observations = [&](const std::string&) {
      // Counting every cross-section of a very wide panel would keep the
      // dialog waiting.
      return sections <= 1000 ? std::max(crossSectionMinObs(s, *smp), 0) : 0;
    };
    // Opened from a window the first time, the series starts from user lags
    // with the default lag of its data.
    if (spec.dialogShown == 0 && !commandProcessorState().programRunning) {
      spec.automaticLags = 0;
      spec.userLags = 1;
      spec.userLagText = std::to_string(panelUrootDefaultLag(observations(std::string())));
    }
    spec.dialogShown = 1;
    if (!runPanelUrootDialog(PanelUrootKind::kPanelSeries, spec, observations, {})) return nullptr;
    spec.balanced = 0;
  }
  PanelUrootWork work;
  work.panel = true;
  work.objectName = spec.objectName;
  const int32_t n = page->crossSectionCount();
  std::unique_ptr<sample> own = pageSample();
  if (own == nullptr) return nullptr;
  for (int32_t k = 0; k < n; ++k) {
    int32_t first = 0;
    int32_t last = -1;
    CrossSectionData c;
    (void)crossSectionSample(s, k, *smp, *own, nullptr);
    // Every row of the cross-section is kept for the lags; the rows its
    // own sample holds are the ones tested.
    if (smp->crossSectionRange(k, first, last)) {
      for (int32_t r = std::max(first, 0); r <= last && r < s.obsCount(); ++r) {
        const double v = s.valueAt(r);
        c.values.push_back(std::isfinite(v) ? v : NA);
        c.included.push_back(own->isIncluded(r) ? 1 : 0);
      }
    }
    c.label = std::string(page->structure().crossSectionLabel(k).view());
    work.sections.push_back(std::move(c));
  }
  work.workSample = std::move(smp);
  return runWork(work, spec, "Panel Unit Root Test");
}

namespace {

// The run over member series, each a cross-section.
Table* runSeriesList(const std::vector<std::pair<series*, std::string>>& members, PanelUrootSpec& spec,
                     const std::string& title) {
  std::unique_ptr<sample> smp = pageSample();
  if (smp == nullptr) return nullptr;
  PanelUrootWork work;
  work.panel = false;
  work.objectName = spec.objectName;
  for (const auto& [member, label] : members) {
    CrossSectionData c;
    for (int32_t r = 0; r < member->obsCount(); ++r) {
      const double v = member->valueAt(r);
      c.values.push_back(std::isfinite(v) ? v : NA);
      c.included.push_back(smp->isIncluded(r) ? 1 : 0);
    }
    c.label = label;
    work.sections.push_back(std::move(c));
  }
  work.workSample = std::move(smp);
  return runWork(work, spec, title);
}

PoolSeriesExpander& poolExpander() {
  static PoolSeriesExpander expander = nullptr;
  return expander;
}

// The series a pool series name expands to, with their names; false with
// the error set when the name does not expand.
bool expandPoolSeries(const nobject& pool, const std::string& name,
                      std::vector<std::pair<series*, std::string>>& members) {
  members.clear();
  if (poolExpander() == nullptr) {
    threadErrorSet(errorcode::kNotYetImplemented);
    return false;
  }
  Page* page = currentPage();
  vstring names;
  if (page == nullptr || !poolExpander()(pool, vstring(name.c_str()), names)) return false;
  std::string word;
  const std::string text = std::string(names.view()) + " ";
  for (char c : text) {
    if (c != ' ') {
      word += c;
      continue;
    }
    if (word.empty()) continue;
    auto* s = dynamic_cast<series*>(page->findObject(vstring(word.c_str()), 0, true));
    if (s == nullptr) {
      if (!threadErrorPending()) threadErrorSet(errorcode::kIllegalVariableList);
      return false;
    }
    members.emplace_back(s, word);
    word.clear();
  }
  return true;
}

std::vector<series*> seriesOf(const std::vector<std::pair<series*, std::string>>& members) {
  std::vector<series*> out;
  for (const auto& m : members) out.push_back(m.first);
  return out;
}

}  // namespace

Table* groupUnitRootView(series_list& g, std::span<const vstring> options) {
  PanelUrootSpec& spec = panelUrootSpec(PanelUrootKind::kGroup);
  if (!prepareSpec(spec, options)) return nullptr;
  spec.objectName = std::string(g.nameTempString().view());
  std::vector<std::pair<series*, std::string>> members;
  for (int32_t i = 0; i < g.memberCount(); ++i) {
    auto* member = dynamic_cast<series*>(g.memberAt(i));
    if (member == nullptr) {
      threadErrorSet(errorcode::kIllegalVariableList);
      return nullptr;
    }
    members.emplace_back(member, std::string(g.memberDisplayName(i).view()));
  }
  if (dialogWanted(options)) {
    spec.dialogShown = 1;
    const std::vector<series*> list = seriesOf(members);
    const std::function<int32_t(const std::string&)> observations = [&](const std::string&) {
      return smallestCount(list);
    };
    if (!runPanelUrootDialog(PanelUrootKind::kGroup, spec, observations, {})) return nullptr;
  }
  return runSeriesList(members, spec, "Group Unit Root Test");
}

PoolSeriesExpander installPoolSeriesExpander(PoolSeriesExpander expander) {
  const PoolSeriesExpander previous = poolExpander();
  poolExpander() = expander;
  return previous;
}

Table* poolUnitRootView(const nobject& pool, const vstring& poolSeriesName,
                        std::span<const vstring> options) {
  if (threadErrorPending()) return nullptr;
  workfile* page = activePage();
  if (page == nullptr) return nullptr;
  if (page->crossSectionCount() > 1) {
    threadErrorSetWithTexts(errorcode::kPanelStructure,
                            vstring("Pool unit root testing is not available in a"),
                            vstring("workfile with a panel structure"));
    return nullptr;
  }
  PanelUrootSpec& spec = panelUrootSpec(PanelUrootKind::kPool);
  if (!prepareSpec(spec, options)) return nullptr;
  vstring typed(poolSeriesName);
  typed.upperCaseOutsideQuotes();
  std::string name(typed.view());
  const bool ask = dialogWanted(options);
  if (name.empty() && !ask) {
    failWith(errorcode::kSyntax, "missing required argument in UROOT");
    return nullptr;
  }
  // The dialog starts from the typed name, else from the one last used.
  if (!name.empty() || !ask) spec.objectName = name;
  std::vector<std::pair<series*, std::string>> members;
  if (ask) {
    spec.dialogShown = 1;
    const std::function<int32_t(const std::string&)> observations = [&](const std::string& typedName) {
      std::vector<std::pair<series*, std::string>> found;
      if (!expandPoolSeries(pool, typedName, found)) return -1;
      return smallestCount(seriesOf(found));
    };
    const std::function<bool(const PanelUrootSpec&)> accept = [&](const PanelUrootSpec& shown) {
      if (expandPoolSeries(pool, shown.objectName, members) && !members.empty()) return true;
      threadErrorClear();
      showStatusMessage(vstring("Please specify the name of a valid pool series"));
      return false;
    };
    if (!runPanelUrootDialog(PanelUrootKind::kPool, spec, observations, accept)) return nullptr;
    name = spec.objectName;
  }
  if (name.empty()) {
    failWith(errorcode::kSyntax, ", UROOT requires a name of a valid pool series");
    return nullptr;
  }
  if (!ask && !expandPoolSeries(pool, name, members)) return nullptr;
  if (members.empty()) {
    failWith(errorcode::kSyntax, ", UROOT requires a name of a valid pool series");
    return nullptr;
  }
  return runSeriesList(members, spec, "Pool Unit Root Test");
}

namespace {

viewObject* groupEntry(const ViewEntryCall& call) {
  auto* g = dynamic_cast<series_list*>(call.object);
  if (g == nullptr) return nullptr;
  return groupUnitRootView(*g, call.options);
}
}  // namespace

void registerPanelUnitRootEntries() { (void)installViewEntry(ViewEntry::kGroupUnitRoot, groupEntry); }

}  // namespace tamrix
