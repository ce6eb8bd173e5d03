/*
 * Holds the standard bars as tables and builds command bars from them on request. A caption id is
 * the key throughout: it finds a row in kBars, whose item text becomes the command ids of a new
 * CommandBar and whose caption text is fetched separately when the bar is laid out. A second table
 * ties object types to a caption id, file filter, extension, icon and untitled-window rule.
 * installClassBarBindings joins the two in the type bindings, and has to run before
 * classWindowRule can find those rules.
 */
#include "gui/windows/command_bars.h"

#include <deque>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "runtime/files/file_filters.h"
#include "runtime/type_codes.h"

namespace tamrix::gui {

namespace {

// One bar: its key and two texts that run in parallel. The caption words follow the order of the
// commands, and a separator has no word, so adding or removing a command means changing both
// texts.
struct BarRow {
  int32_t captionId;
  // Command ids in order; "|" for a separator.
  const char* items;
  const char* captions;
};

// Row 864 reads 471 View, 787 Proc, 274 Object, a separator, 229 Print, 418 Freeze: six items,
// five words. An item such as 9000 counts as a command and has its word too (trnYear%Chg in row
// 852). The keys run from 850 to 895 without 868 and 891, which find no row.
constexpr BarRow kBars[] = {
    {850, "471 787 274 | 229 24333 231 | 272 226 227 788 242 202",
     "View Proc Object Print Save Details+/- Show  Fetch Store Delete Genr Sample"},
    {851, "471 787 274 1017 | 229 472 418 | 202 218 1000 1053 1003 1004",
     "View Proc Object Properties Print Name Freeze Sample Genr Sheet Graph Stats Ident"},
    {852, "471 787 274 1017 | 229 472 418 | 9000 | 483 481 230 231 284 482 202 218",
     "View Proc Object Properties Print Name Freeze trnYear%Chg Sort Edit+/- Smpl+/- Label+/- Wide+/- Title "
     "Sample "
     "Genr"},
    {853, "471 787 274 | 229 472 418 | 481 231 | 1000 1004 1053",
     "View Proc Object Print Name Freeze Edit+/- Label+/- Sheet Stats Graph"},
    {854, "471 787 274 | 229 472 418 | 202 1000 1009 1002",
     "View Proc Object Print Name Freeze Sample Sheet Stats Spec"},
    {855, "471 787 274 | 229 472 418 | 1217 | 1215 1216 475 | 1214 474",
     "View Proc Object Print Name  Freeze Options AddText Line/Shade Remove Template Zoom"},
    {856, "471 787 274 | 229 472 | 481 1012 1009 482 1013",
     "View Proc Object Print Name Edit+/- CellFmt Grid+/- Title  Comments+/-"},
    {857, "471 787 274 | 229 472 418 | 9000 | 483 284 481 230 482 202",
     "View Proc Object Print Name Freeze TrnYear%Chg Sort Transpose Edit+/- Smpl+/- Title Sample"},
    {858, "471 787 274 | 229 472 418 | 204 212 1001 1003",
     "View Proc Object Print Name Freeze Estimate Forecast Stats Resids"},
    {859, "471 787 274 | 229 472 418 | 204 1001 1004 1003",
     "View Proc Object Print Name Freeze Estimate Stats Impulse Resids"},
    {860, "471 787 274 | 229 472 418 | 212 1031 | 1000 1001 1002",
     "View Proc Object Print Name Freeze Solve Scenarios Equations Variables Text"},
    {861, "471 787 274 | 229 472 418 | 225 204 1000 1001 1003",
     "View Proc Object Print Name Freeze InsertTxt Estimate Spec Stats Resids"},
    {862, "228 | 229 24333 24334 | 24322 24323 24324 225 24351 24352 1001 | 250",
     "Run Print Save  SaveAs Cut Copy Paste InsertTxt Find Replace Wrap+/- Encrypt"},
    {863, "229 24333 24334 24322 24323 24324 24351 24352", "Print Save SaveAs Cut Copy Paste Find Replace"},
    {864, "471 787 274 | 229 418", "View Proc Object Print Freeze"},
    {865, "471 787 274 | 229 472 | 24322 24323 24324 24351 24352",
     "View Proc Object Print Name Cut Copy Paste Find Replace"},
    {866, "471 787 274 | 229 472 418 | 204 1000 1018 1020",
     "View Proc Object Print Name Freeze Estimate Define PoolGenr Sheet"},
    {867, "471 787 274 | 229 472 418 | 481 284 230 1214 482 | 204 1000 1018 202",
     "View Proc Object Print Name Freeze Edit+/- Order+/- Smpl+/- Format Title Estimate Define PoolGenr "
     "Sample"},
    {869, "471 787 274 | 229 472 418 | 481 232 2900 2910 482 202",
     "View Proc Object Print Name Freeze Edit+/- Font TabOptions RowOptions Title Sample"},
    {870, "471 787 274 | 284 | 229 472 418 | 24322 24323 24324 24351 24352",
     "View Proc Object UpdateGroup Print Name Freeze Cut Copy Paste Find Replace"},
    {871, "471 787 274 | 1010 1011 1012 | 472 788 1020",
     "View Proc Object All EasyQuery Query Rename Delete Export"},
    {872, "471 787 274 | 229 472 418 | 1000 204 1001 1035",
     "View Proc Object Print Name Freeze Spec Estimate Stats Forecast"},
    {873, "471 787 274 | 1010 1011 1012 | 1020", "View Proc Object Cache EasyQuery Query Export"},
    {874, "471 787 274 | 229 472 418 | 225 204 1001 1000",
     "View Proc Object Print Name Freeze InsertTxt Estimate Stats Spec"},
    {875, "471 787 274 | 229 472 418 | 481 1219 1002 1217 1218",
     "View Proc Object Print Name Freeze Edit+/- Update Sort Ins Del"},
    {876, "471 787 274 | 1030 1031 | 1020", "View Proc Object Query-Select Query-AppendSelect Export"},
    {877, "471 787 274 486 | 229 472 418 | 9001 | 301 298 299 300 6659",
     "View Proc Object Properties Print Name Freeze TransformXXXx Tree+/- Borders+/- Names+/- Comments+/- "
     "DisplayName+/-"},
    {878, "471 787 274 | 229 472 418 | 204 1031 1019 | 1001",
     "View Proc Object Print Name Freeze Estimate Rotate Score Stats"},
    {879, "471 787 274 | 229 472 418 | 481", "View Proc Object Print Name Freeze Edit+/-"},
    {880, "471 787 274 | 284 | 229 472 418", "View Proc Object UpdateString Print Name Freeze"},
    {881, "471 787 274 | 229 472 418 | 481", "View Proc Object Print Name Freeze Edit+/-"},
    {882, "471 787 274 | 229 472 418 | 1217 1251 | 1215 1216 475 | 1214 474",
     "View Proc Object Print Name Freeze Options Update AddText Line/Shade Remove Template  Zoom"},
    {883, "471 787 274 1017 | 229 472 418 | 9000 | 1217 202 218 1000 1003 1004",
     "View Proc Object Properties Print Name Freeze trnYear%Chg Options Sample Genr Sheet Stats Ident"},
    {884, "471 787 274 | 229 472 418 | 9000 | 1217 1212 202 1000 1009 1002",
     "View Proc Object Print Name Freeze TrnYear%Chg Options Position Sample Sheet Stats Spec"},
    {885, "266 | 229 418 | 24333 24334 | 24322 24323 24324 24351",
     "Clear Print CopyWin Save SaveAs Cut Copy Paste Find"},
    {886, "1706 1707 1712 | 194", "Previous__Ctrl+Up Next__Ctrl+Dn List__Ctrl+J Dock+/-__F4"},
    {887, "471 787 274 | 229 472 418", "View Proc Object Print Name Freeze"},
    {888, "471 787 274 | 1010 1011 1012 | 1030 1031 | 472 788 1020",
     "View Proc Object All EasyQuery Query Browse Browse-Append Rename Delete Export"},
    {889, "471 787 274 | 1011 1012 | 1030 1031 | 472 788 1020",
     "View Proc Object EasyQuery Query Browse Browse-Append Rename Delete Export"},
    {890, "471 787 274 | 1010 | 1030 1031 | 472 788 1020",
     "View Proc Object All Browse Browse-Append Rename Delete Export"},
    {892, "471 787 274 | 1030 1031 | 472 788 1020",
     "View Proc Object Browse Browse-Append Rename Delete Export"},
    {893, "471 787 274 | 1010 | 472 788 1020", "View Proc Object All Rename Delete Export"},
    {894, "471 787 274 | 1011 1012 | 472 788 1020", "View Proc Object EasyQuery Query Rename Delete Export"},
    {895, "471 787 274 | 472 788 1020", "View Proc Object Rename Delete Export"},
};

// Returns the first row with the id. The table is static, so the pointer stays valid for the whole
// run. An id without a row gives null, which the callers turn into an empty text or a null bar.
const BarRow* barRow(int32_t captionId) {
  for (const BarRow& row : kBars)
    if (row.captionId == captionId) return &row;
  return nullptr;
}

// Splits at any run of white space. Row 879, "471 787 274 | 229 472 418 | 481", gives nine
// entries: seven ids, with kBarSeparator at indexes 3 and 7. std::stoi throws on a word that does
// not start with a number, so keep the item texts to numbers and bars.
std::vector<int32_t> commandIdsOf(const char* items) {
  std::vector<int32_t> ids;
  std::istringstream in(items);
  std::string word;
  while (in >> word) ids.push_back(word == "|" ? kBarSeparator : std::stoi(word));
  return ids;
}

// What a class of object windows has in common. The types listed in one row share its
// untitled-window rule, but each gets a bar of its own.
struct ClassRow {
  std::vector<int32_t> typeCodes;
  // Must be a key of kBars, or makeStandardBar hands the binding a null bar.
  int32_t captionId;
  int32_t filterId;
  const char* extension;
  int32_t iconNumber;
  // The kind whose settings pair the class follows; none for a class
  // without an untitled-window rule (value maps).
  std::optional<UntitledWindowKind> ruleKind;
};

// Built afresh on each call; installClassBarBindings reads it once. Keep each type code in one row
// only: for a repeated code, init would run again with the later row's values.
std::vector<ClassRow> classRows() {
  using namespace typecode;
  constexpr UntitledWindowKind kMatrixKind = UntitledWindowKind::kMatrix;
  constexpr UntitledWindowKind kListKind = UntitledWindowKind::kList;
  constexpr UntitledWindowKind kGraphKind = UntitledWindowKind::kGraph;
  constexpr UntitledWindowKind kEquationKind = UntitledWindowKind::kEquation;
  constexpr UntitledWindowKind kWorkfileKind = UntitledWindowKind::kWorkfile;
  return {
      {{kSeries}, 851, kSeriesBankFiles, ".db", 1112, kMatrixKind},
      {{kAlpha}, 851, kSeriesBankFiles, ".dba", 1119, kMatrixKind},
      {{kLink}, 851, kSeriesBankFiles, ".db", 1124, kMatrixKind},
      {{kScalar}, 879, kMatrixBankFiles, ".dbm", 1111, kMatrixKind},
      {{kString}, 880, kMatrixBankFiles, ".dbm", 1106, kMatrixKind},
      {{kStringVector}, 881, kMatrixBankFiles, ".dbm", 1101, kMatrixKind},
      {{kSymmetricMatrix, kMatrix, kVector, kCoefficientVector},
       853,
       kMatrixBankFiles,
       ".dbm",
       1120,
       kMatrixKind},
      {{kGroup, kGroupWithData, kGroupVariant}, 854, kGroupBankFiles, ".dbr", 1113, kListKind},
      {{kValueMap}, 875, kGroupBankFiles, ".dvm", 1116, std::nullopt},
      {{kGraph, kGraphVariant}, 855, kGraphBankFiles, ".dbg", 1122, kGraphKind},
      {{kTable}, 856, kTableBankFiles, ".dbt", 1103, kGraphKind},
      {{kText, kProgram}, 865, kTextFiles, ".txt", 1104, kGraphKind},
      {{kEquation}, 858, kEquationBankFiles, ".dbe", 1123, kEquationKind},
      {{kVar}, 859, kVarBankFiles, ".dbv", 1105, kEquationKind},
      {{kModel}, 860, kModelBankFiles, ".dbl", 1117, kEquationKind},
      {{kSystem}, 861, kSystemBankFiles, ".dbs", 1102, kEquationKind},
      {{kPool}, 866, kEquationBankFiles, ".dbe", 1109, kEquationKind},
      {{kStateSpace}, 872, kStateSpaceBankFiles, ".dbp", 1107, kEquationKind},
      {{kLogLikelihood}, 874, kEquationBankFiles, ".dbe", 1115, kEquationKind},
      {{kSpool}, 877, 830, ".spl", 1121, kGraphKind},
      {{kFactor}, 878, 831, ".dbf", 1114, kEquationKind},
      {{kWorkfile}, 850, kTableBankFiles, "", 1132, kWorkfileKind},
  };
}

}  // namespace

// The view points into the table's string literals, so it outlives any caller. An id without a row
// gives an empty view.
std::string_view barCaptionText(int32_t captionStringId) {
  const BarRow* row = barRow(captionStringId);
  return row != nullptr ? std::string_view(row->captions) : std::string_view();
}

// Makes a new bar on each call, owned by the caller. The bar gets the command ids and the caption
// id but not the words; ButtonBarWnd::layoutBar reads those back through barCaptionText.
std::unique_ptr<CommandBar> makeStandardBar(int32_t captionStringId) {
  const BarRow* row = barRow(captionStringId);
  if (row == nullptr) return nullptr;
  const std::vector<int32_t> ids = commandIdsOf(row->items);
  return std::make_unique<CommandBar>(ids, captionStringId);
}

// Makes one bar per caption id and owns it for the whole run, so callers must not delete it, and
// users of the same id share one strip and its layout.
CommandBar* standaloneBar(int32_t captionStringId) {
  static std::map<int32_t, std::unique_ptr<CommandBar>> bars;
  // An unknown id leaves a null entry behind; the next call finds it null, tries again and returns
  // null again.
  auto& slot = bars[captionStringId];
  if (slot == nullptr) slot = makeStandardBar(captionStringId);
  return slot.get();
}

// The cast holds only for a binding whose second data pointer is a ClassWindowRule or null, which
// is what installClassBarBindings passes to init.
const ClassWindowRule* classWindowRule(const ButtonBarBinding& binding) {
  return static_cast<const ClassWindowRule*>(binding.data2());
}

void installClassBarBindings() {
  static bool installed = false;
  if (installed) return;
  // Set before the loop, so a further call, even one made from inside it, returns at once and does
  // not give the bindings new bars. ButtonBarWnd keeps a plain pointer to its bar.
  installed = true;
  // Each class has its own untitled window: a VAR's does not replace an
  // equation's, though both follow the equations' settings pair. The rules
  // and cells live as long as the bindings that point at them.
  static std::deque<TBaseWindow*> cells;
  // Both are deques because emplace_back leaves references to earlier elements valid; a vector
  // would move its elements as it grew and leave the bindings with dangling pointers.
  static std::deque<ClassWindowRule> rules;
  for (const ClassRow& row : classRows()) {
    const ClassWindowRule* rule = nullptr;
    // One rule and one cell per row: kMatrix and kVector share a cell, while kEquation and kVar
    // follow the same kind but have a cell each. emplace_back() without arguments makes the cell
    // null, so no untitled window is recorded at first.
    if (row.ruleKind) rule = &rules.emplace_back(ClassWindowRule{*row.ruleKind, &cells.emplace_back()});
    for (const int32_t code : row.typeCodes) {
      ButtonBarBinding* binding = classBarBinding(code);
      // A type without words of its own has no binding of its own.
      if (binding == nullptr) continue;
      // The binding's current view words are passed back in, while the other values come from the
      // row. makeStandardBar runs once per type code, so the four matrix types share a rule but
      // not a bar.
      binding->init(binding->viewWords(), makeStandardBar(row.captionId), row.filterId, row.extension,
                    rule != nullptr ? rule->untitledCell : nullptr, rule, row.iconNumber);
    }
  }
}

}  // namespace tamrix::gui
