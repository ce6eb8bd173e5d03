// The two entries of the panel cointegration tests: COINT of a group on a
// panel page and COINT of a pool. Each makes the sections of its data,
// checks them and runs the chosen test.

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "analysis/filters/filter_support.h"
#include "analysis/panelcoint/panel_coint_dialog.h"
#include "analysis/panelcoint/panel_coint_test.h"
#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "estimation/pool/pool.h"
#include "objects/status_message.h"
#include "output/table/table.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/text/word_list.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// Whether the entry asks in its dialog: prompts allowed for the command (or
// asked for with PROMPT) and a user to answer.
bool dialogWanted(std::span<const vstring> options) {
  // promptAllowed takes a bare pointer, so it is handed a full array of kCommandOptionSlots
  // entries: unused slots stay empty, and options beyond that count are dropped.
  std::array<vstring, kCommandOptionSlots> slots;
  for (size_t i = 0; i < options.size() && i < slots.size(); ++i) slots[i].assign(options[i]);
  return promptAllowed(slots.data()) && ui::canAskUser();
}

Table* runTest(PanelCointTest& work, int32_t testType) {
  // No test is run until validate accepts the data, and a table is built only after its run
  // succeeds. The default branch takes Fisher for every test type other than the two named.
  if (work.validate() == 0) return nullptr;
  switch (testType) {
    case kPanelCointPedroni: return work.runPedroni() ? work.pedroniTable() : nullptr;
    case kPanelCointKao: return work.runKao() ? work.kaoTable() : nullptr;
    default: return work.runFisher() ? work.fisherTable() : nullptr;
  }
}

// The sections of a group on a panel page: one per cross-section.
std::vector<CointSection> panelSections(const std::vector<series*>& members, const std::string& names,
                                        const sample& smp, const workfile& page) {
  std::vector<CointSection> out;
  // A page without cross-sections still gives one section, which covers the whole length of the
  // first member.
  const int32_t n = std::max(page.crossSectionCount(), 1);
  for (int32_t k = 0; k < n; ++k) {
    CointSection s;
    s.number = k + 1;
    s.seriesText = names;
    s.levels.resize(members.size());
    int32_t first = 0;
    int32_t last = members.empty() ? -1 : members[0]->obsCount() - 1;
    // A cross-section without a range gets last = first - 1, so the loop below runs zero times and
    // the section is kept without rows; the section numbers stay in step with the page.
    if (page.crossSectionCount() > 0 && !smp.crossSectionRange(k, first, last)) last = first - 1;
    // Rows outside the sample are kept and flagged rather than skipped, so neighbouring rows
    // remain neighbouring observations and row i of each column matches inSample[i]. A member that
    // ends before row r gives NA.
    for (int32_t r = std::max(first, 0); r <= last; ++r) {
      for (size_t c = 0; c < members.size(); ++c)
        s.levels[c].push_back(r < members[c]->obsCount() ? members[c]->valueAt(r) : NA);
      s.inSample.push_back(smp.isIncluded(r) ? 1 : 0);
    }
    s.label = page.crossSectionCount() > 0 ? std::string(page.structure().crossSectionLabel(k).view())
                                           : std::to_string(k + 1);
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace

Table* groupPanelCointView(series_list& g, const std::string& arguments, std::span<const vstring> options) {
  if (threadErrorPending()) return nullptr;
  if (g.memberCount() < 2) {
    threadErrorSet(errorcode::kMoreThanOneSeries);
    return nullptr;
  }
  PanelCointOptions& record = panelCointOptions(PanelCointKind::kGroup);
  const bool prompt = dialogWanted(options);
  // The record keeps its settings between calls, so a prompt starts from the last ones, without
  // the old save name, while a command starts from a reset record.
  if (prompt) record.saveName.clear();
  else record.reset();
  // Bad options end a command here. With a prompt the user can correct them in the dialog, so the
  // error is cleared below; left pending, it would make runPanelCointDialog return false at once.
  if (!record.parse(arguments, options) && !prompt) return nullptr;
  threadErrorClear();
  record.isPool = 0;
  // Needed before the dialog opens, since its test list depends on the count.
  record.seriesCount = g.memberCount();
  // The Pedroni test takes at most 7 series.
  if (record.seriesCount > 7 && record.testType == kPanelCointPedroni) record.testType = kPanelCointKao;
  if (prompt) {
    const bool accepted = runPanelCointDialog(record, false);
    showStatusMessage(vstring());
    if (!accepted) return nullptr;
  }
  workfile* page = activePage();
  std::unique_ptr<sample> smp = currentSampleCopy();
  if (page == nullptr || smp == nullptr) return nullptr;
  std::vector<series*> members;
  std::vector<std::string> names;
  std::string text;
  for (int32_t i = 0; i < g.memberCount(); ++i) {
    // One member that is not a series fails the whole view, so names and members stay parallel.
    auto* member = dynamic_cast<series*>(g.memberAt(i));
    if (member == nullptr) {
      threadErrorSet(errorcode::kIllegalVariableList);
      return nullptr;
    }
    members.push_back(member);
    names.emplace_back(g.memberDisplayName(i).view());
    text += (i > 0 ? " " : "") + names.back();
  }
  std::vector<CointSection> sections = panelSections(members, text, *smp, *page);
  PanelCointTest work(*smp, record, names, std::move(sections));
  return runTest(work, record.testType);
}

namespace {

// The listed names of a pool's COINT: pool series ("?") as they stand,
// groups by their members, other names as ordinary series.
bool poolVariableNames(const std::string& text, std::vector<std::string>& names) {
  names.clear();
  Page* page = currentPage();
  // A word with "?" skips the lookup, since it stands for one series per identifier. A group's
  // name is replaced by the display names of its members.
  for (const std::string& word : whitespaceWords(asciiUpperCopy(text))) {
    if (word.find('?') == std::string::npos && page != nullptr) {
      if (auto* group = dynamic_cast<series_list*>(page->findObject(vstring(word.c_str()), 0, false))) {
        for (int32_t i = 0; i < group->memberCount(); ++i) names.emplace_back(group->memberDisplayName(i).view());
        continue;
      }
      // The name is kept even when the lookup finds no group, so an error the lookup may have left
      // must not stop the run.
      threadErrorClear();
    }
    names.push_back(word);
  }
  // Checked after groups are expanded, so the list "G X" fails when G holds X. Case is folded
  // again because members' display names did not pass through the upper-casing above.
  for (size_t i = 0; i < names.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (asciiUpperCopy(names[i]) == asciiUpperCopy(names[j])) {
        threadErrorSetWithTexts(errorcode::kDuplicateName, vstring(names[i].c_str()),
                                vstring("in variable list"));
        return false;
      }
  return true;
}

// With the identifier "_US", "GDP?" becomes "GDP_US". The search goes on after the inserted text,
// so a "?" inside the identifier cannot make it loop for ever.
std::string withIdentifier(std::string name, const std::string& id) {
  for (size_t at = name.find('?'); at != std::string::npos; at = name.find('?', at + id.size()))
    name.replace(at, 1, id);
  return name;
}

// One section per identifier: the pool series of that identifier (a
// series that does not exist leaves its section without data).
std::vector<CointSection> poolSections(const std::vector<std::string>& names, const std::vector<std::string>& ids,
                                       const sample& smp, const workfile& page) {
  std::vector<CointSection> out;
  int32_t number = 0;
  for (const std::string& id : ids) {
    CointSection s;
    s.number = ++number;
    s.label = id;
    std::vector<const series*> found;
    // A name without "?" comes out the same for each identifier, so an ordinary series is repeated
    // in every section.
    for (const std::string& name : names) {
      const std::string actual = withIdentifier(name, id);
      s.seriesText += (s.seriesText.empty() ? "" : " ") + actual;
      // A missing series is stored as null so that positions in found still match names and the
      // columns of levels.
      found.push_back(dynamic_cast<const series*>(page.findObject(vstring(actual.c_str()), 0, false)));
      threadErrorClear();
    }
    const int32_t rows = smp.obsCount();
    // Columns start as NA over all rows, so a missing series, or the rows past the end of a
    // shorter one, need no further handling.
    s.levels.assign(names.size(), std::vector<double>(static_cast<size_t>(rows), NA));
    for (size_t c = 0; c < found.size(); ++c)
      if (found[c] != nullptr)
        for (int32_t r = 0; r < rows && r < found[c]->obsCount(); ++r) s.levels[c][static_cast<size_t>(r)] = found[c]->valueAt(r);
    for (int32_t r = 0; r < rows; ++r) s.inSample.push_back(smp.isIncluded(r) ? 1 : 0);
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace

Table* poolPanelCointView(Pool& pool, const std::string& arguments, std::span<const vstring> options) {
  if (threadErrorPending()) return nullptr;
  workfile* page = activePage();
  if (page == nullptr) return nullptr;
  if (page->isPanel()) {
    threadErrorSetWithTexts(errorcode::kPanelStructure,
                            vstring("Pool cointegration testing is not available in a"),
                            vstring("workfile with a panel structure"));
    return nullptr;
  }
  PanelCointOptions& record = panelCointOptions(PanelCointKind::kPool);
  const bool prompt = dialogWanted(options);
  // With a prompt the arguments may be empty, because the dialog can supply the series; a command
  // has no other source for them and fails before the record is reset.
  if (prompt) {
    record.saveName.clear();
  } else if (whitespaceWords(arguments).empty()) {
    threadErrorSetWithTexts(errorcode::kSyntax, vstring(), vstring("missing required argument in COINT"));
    return nullptr;
  } else {
    record.reset();
  }
  if (!record.parse(arguments, options) && !prompt) return nullptr;
  threadErrorClear();
  record.isPool = 1;
  record.poolIds = pool.crossSectionIds();
  record.rewindPoolIds();
  std::unique_ptr<sample> smp = currentSampleCopy();
  if (smp == nullptr) return nullptr;
  // Without a prompt the body runs once. With one it repeats until a table is made, the user
  // cancels, or a run fails with no error pending. Names and sections are built anew each time
  // because the dialog may have changed the series text.
  for (;;) {
    if (prompt && !runPanelCointDialog(record, true)) {
      // Cancelling drops the settings, so the next prompt starts from a reset record, whereas the
      // group's entry keeps them.
      threadErrorClear();
      record.reset();
      return nullptr;
    }
    std::vector<std::string> names;
    Table* table = nullptr;
    // A duplicate name leaves table null with the error pending, and so takes the same way out as
    // a failed test.
    if (poolVariableNames(record.seriesText, names)) {
      std::vector<CointSection> sections = poolSections(names, pool.identifiers(), *smp, *page);
      PanelCointTest work(*smp, record, names, std::move(sections));
      table = runTest(work, record.testType);
    }
    if (table != nullptr) return table;
    if (!prompt || !threadErrorPending()) return nullptr;
    // The dialog opens again with the settings as the user left them.
    showThreadError();
    // runPanelCointDialog returns false while an error is pending, so without this the loop would
    // end as if the user had cancelled, and the settings would be lost.
    threadErrorClear();
  }
}

namespace {

viewObject* groupEntry(const ViewEntryCall& call) {
  auto* g = dynamic_cast<series_list*>(call.object);
  if (g == nullptr) return nullptr;
  const Page* page = currentPage();
  // Without a panel page the call is passed on to the ordinary cointegration view of a group.
  if (page == nullptr || !page->isPanel()) return runViewEntry(ViewEntry::kGroupCointegration, call);
  const std::string arguments = call.arguments != nullptr ? std::string(call.arguments->view()) : std::string();
  return groupPanelCointView(*g, arguments, call.options);
}

}  // namespace

void registerPanelCointEntries() {
  (void)installViewEntry(ViewEntry::kGroupPanelCointegration, groupEntry);
  (void)installPoolCointegrationView([](Pool& pool, const std::string& arguments, std::span<const vstring> options) {
    // The cast gives the lambda the return type viewObject* instead of Table*.
    return static_cast<viewObject*>(poolPanelCointView(pool, arguments, options));
  });
}

}  // namespace tamrix
