// The views of a value map: the editor, the summary of values and labels,
// the series that use the map, and the sort order dialog.

#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/valmap/valmap_table.h"
#include "data/valmap/value_map.h"
#include "objects/keywords/value_map_command_codes.h"
#include "objects/object_list.h"
#include "objects/page.h"
#include "output/table/dense_table.h"
#include "output/text/text_object.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr const char* kRule = "====================================================";
// Dialog value number under which the sort order goes in and comes back; its values are the orders
// sortEntries takes, 0 to 2.
constexpr int32_t kSortRadio = 3650;
constexpr uint16_t kRuleRow = 4;

std::string countText(int32_t n) { return std::to_string(n); }

}  // namespace

// Counts over all entries, including the fixed ones at 0 (blank) and 1 (NA), then writes the
// totals as text lines. The caller takes over the returned object; null when an error is already
// pending.
viewObject* ValMap::statisticsView() {
  if (threadErrorPending()) return nullptr;
  const int32_t n = entryCount();
  // Marks entries whose label has been counted, so a label shared by several entries counts once,
  // at the first of them.
  std::vector<bool> met(static_cast<size_t>(n), false);
  int32_t labels = 0;
  int32_t numericLabels = 0;
  int32_t numeric = 0;
  int32_t intervals = 0;
  for (int32_t i = 0; i < n; ++i) {
    const ValLabel& e = entry(i);
    if (!e.isText()) {
      ++numeric;
      if (e.kind != valkind::kSingle) ++intervals;
    }
    // Must stay below the numeric counts: an entry with a repeated label is still a value of its
    // own.
    if (met[static_cast<size_t>(i)]) continue;
    // A new distinct label: later entries with exactly this label are met.
    ++labels;
    bool hasNumeric = false;
    for (int32_t j = i; j < n; ++j) {
      if (entry(j).label.view() != e.label.view()) continue;
      met[static_cast<size_t>(j)] = true;
      if (!entry(j).isText()) hasNumeric = true;
    }
    if (hasNumeric) ++numericLabels;
  }
  // The text summary leaves out the NA entry, so its label is taken off too, unless the blank
  // entry has the same one. A new map has the labels "" and "NA": n = 2, labels = 2, textLabels =
  // 1, which reads as one-to-one.
  const bool naRepeatsBlank = n >= 2 && entry(1).label.view() == entry(0).label.view();
  const int32_t textLabels = naRepeatsBlank ? labels : labels - 1;

  auto text = std::make_unique<TextObject>();
  const auto line = [&](const std::string& s) { text->appendLine(vstring(s.c_str()), true, false); };
  line(hasName() ? "Summary of " + std::string(name()) : std::string("Summary"));
  line(kRule);
  line(countText(n) + " values are mapped into " + countText(labels) + " unique labels.");
  line("This includes the text value <blank> and the numeric value <NA>.");
  line("");
  line("");
  line("Numeric Value Map");
  line(kRule);
  std::string numericLine = countText(numeric - intervals) + " values";
  if (intervals > 0) numericLine += " and " + countText(intervals) + (intervals > 1 ? " intervals" : " interval");
  line(numericLine + " are mapped into " + countText(numericLabels) + " unique labels.");
  // One interval is enough for many-to-one, since it covers many numbers. Without intervals the
  // counts decide: 1 and 2 both labelled "Low", plus NA, give 3 values and 2 labels, so "many".
  line(std::string("Numeric Value to Label map is ") +
       (intervals == 0 && numericLabels == numeric ? "one" : "many") + "-to-one.");
  line("");
  line("");
  line("Text Value Map");
  line(kRule);
  line(countText(n - 1) + " values are mapped into " + countText(textLabels) + " unique labels.");
  line(std::string("Text Value to Label map is ") + (n - 1 == textLabels ? "one" : "many") + "-to-one.");
  return text.release();
}

// Finds series by the map name they carry, not by the map they point at, and only on the current
// page. An unnamed map, or no current page, gives a table with a total of 0.
viewObject* ValMap::usageView() {
  if (threadErrorPending()) return nullptr;
  std::vector<std::string> numericNames;
  std::vector<std::string> alphaNames;
  if (const Page* page = currentPage(); page != nullptr && hasName()) {
    const objectList& objects = page->objects();
    for (int32_t i = 0; i < objects.count() && !threadErrorPending(); ++i) {
      auto* s = dynamic_cast<series*>(objects.at(i));
      if (s == nullptr || !s->valMapName().equalsChars(name())) continue;
      const std::string seriesName(s->nameTempString().view());
      (dynamic_cast<seriesAlpha*>(s) != nullptr ? alphaNames : numericNames).push_back(seriesName);
    }
  }
  const auto total = static_cast<int32_t>(numericNames.size() + alphaNames.size());
  auto table = std::make_unique<DenseTable>();
  // The 10 extra rows are three heading lines and a rule, then a title and two rules for each of
  // two sections. Three series in both sections fill exactly 13 rows; a change to the layout below
  // must change this number.
  table->constructSized(1, total + 10, 400, false);
  int32_t r = 0;
  const auto put = [&](const std::string& s) { table->setText(0, r++, vstring(s.c_str()), 0); };
  put("Series using valmap " + std::string(hasName() ? name() : ""));
  put(std::string(formatDateTimeStamp(0).view()));
  put("Total number of series: " + countText(total));
  table->setRowFlags(r++, kRuleRow);
  // An empty section takes no rows, not even its title.
  const auto section = [&](const char* title, const std::vector<std::string>& names) {
    if (names.empty()) return;
    put(std::string(title) + " (" + countText(static_cast<int32_t>(names.size())) + ")");
    table->setRowFlags(r++, kRuleRow);
    for (const std::string& s : names) put(s);
    table->setRowFlags(r++, kRuleRow);
  };
  section("Numeric series", numericNames);
  section("Alpha series", alphaNames);
  // Hides the three rows left over for each section that was empty.
  table->hideRowsFrom(r);
  if (threadErrorPending()) return nullptr;
  return table.release();
}

// Answers 1 once the user confirms, even if the order is unchanged, and 0 on cancel, with the map
// untouched.
int32_t ValMap::runSortDialog() {
  ui::DialogRequest request;
  request.templateName = "VALMAP_SORT";
  request.values.setNumber(kSortRadio, sortOrder_);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return 0;
  const int32_t order = answer.values.number(kSortRadio, sortOrder_);
  // An answer outside 0 to 2 keeps the current order.
  sortOrder_ = order >= 0 && order <= 2 ? order : sortOrder_;
  sortEntries(sortOrder_);
  // The lookup indexes hold entry positions, which the sort has just moved; without this, lookups
  // would search in the wrong order.
  rebuildIndexes();
  return 1;
}

viewObject* ValMap::runView(int32_t code, int32_t /*flags*/) {
  if (threadErrorPending()) return nullptr;
  // A negative code asks for the view last used.
  if (code < 0) code = lastViewCode();
  switch (code) {
    case valmapcommand::kSpreadsheet: return new ValMapTable(*this);
    case valmapcommand::kStats: return statisticsView();
    // The editor is created only after the sort has finished; a cancelled dialog opens nothing.
    case valmapcommand::kSort: return runSortDialog() == 1 ? new ValMapTable(*this) : nullptr;
    case valmapcommand::kUsage: return usageView();
    default: return nullptr;
  }
}

}  // namespace tamrix
