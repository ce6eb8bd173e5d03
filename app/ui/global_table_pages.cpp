// The spreadsheet pages of the options sheet: the layout words new series,
// group and table spreadsheets start with, and the program's default number
// display (format, digits, separators, justification and indent).

#include <QComboBox>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/ui/global_option_pages.h"
#include "app/ui/global_options_sheet.h"
#include "gui/dialogs/dialog_template.h"
#include "runtime/settings/settings_keys.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
namespace id = globalopt;

// Only controls the code reads or fills carry an id; labels and frames use -1. The three series
// radio buttons must stay together with kGroupStart on the first, because exchangeData names just
// that button and gets back a position, which indexes kSeriesBits.
constexpr ControlTemplate kLayoutControls[] = {
    {-1, ControlKind::Static, "Objects maintain their own spreadsheet options. This dialog sets startup options for new objects.",
     {7, 2, 232, 16}},
    {-1, ControlKind::GroupBox, "Series spreadsheet", {7, 19, 114, 78}},
    {id::kSeriesInSample, ControlKind::RadioButton, "One column - data &in sample", {12, 29, 106, 9}, gui::kGroupStart},
    {id::kSeriesAllData, ControlKind::RadioButton, "&One column - all data", {12, 40, 106, 9}},
    {id::kSeriesMultiple, ControlKind::RadioButton, "&Multiple columns - all data", {12, 51, 106, 9}},
    {id::kSeriesLabels, ControlKind::CheckBox, "Include object &Labels", {12, 67, 106, 9}},
    {id::kSeriesEdit, ControlKind::CheckBox, "&Edit mode on", {12, 80, 106, 9}},
    {-1, ControlKind::GroupBox, "Group spreadsheet", {125, 19, 114, 52}},
    {id::kGroupInSample, ControlKind::CheckBox, "Include only data in &sample", {130, 29, 106, 9}},
    {id::kGroupTranspose, ControlKind::CheckBox, "&Transpose - data in rows", {130, 41, 106, 9}},
    {id::kGroupEdit, ControlKind::CheckBox, "&Edit mode on", {130, 53, 106, 9}},
    {-1, ControlKind::GroupBox, "Frozen tables", {125, 73, 114, 26}},
    {id::kDenseEdit, ControlKind::CheckBox, "&Edit mode on", {130, 84, 106, 9}},
    {-1, ControlKind::Static, "Spreadsheet display order", {7, 102, 110, 8}},
    {id::kSortOrder, ControlKind::ComboBox, "", {7, 112, 114, 60}},
    {-1, ControlKind::Static, "Individual object settings can be changed from the objects spreadsheet view.",
     {7, 132, 232, 16}},
};
// The name here must match the one TableDefaultDialog passes to its base class, as that string is
// the link between page and template.
constexpr DialogTemplate kLayoutTemplate{"GLOBAL_SPREADSHEET", "", {246, 150}, "MS Shell Dlg", 8,
                                         kLayoutControls};

constexpr ControlTemplate kDisplayControls[] = {
    {-1, ControlKind::Static, "Objects maintain their own spreadsheet options. This dialog sets startup options for new objects.",
     {7, 2, 232, 16}},
    {-1, ControlKind::GroupBox, "Numeric display", {7, 19, 232, 64}},
    {id::kFormat, ControlKind::ComboBox, "", {13, 30, 110, 80}},
    {id::kDigitsLabel, ControlKind::Static, "Number of chars:", {130, 32, 64, 8}},
    {id::kDigits, ControlKind::Edit, "", {196, 30, 30, 12}},
    {id::kThousands, ControlKind::CheckBox, "Thousand separator", {13, 48, 100, 9}},
    {id::kCommaDecimal, ControlKind::CheckBox, "Comma as decimal", {13, 60, 100, 9}},
    {id::kParens, ControlKind::CheckBox, "Parens for negative", {13, 72, 100, 9}},
    {-1, ControlKind::GroupBox, "Justification", {7, 87, 232, 30}},
    {id::kJustification, ControlKind::ComboBox, "", {13, 98, 70, 60}},
    {-1, ControlKind::Static, "Indent:", {120, 100, 30, 8}},
    {id::kIndent, ControlKind::Edit, "", {152, 98, 30, 12}},
    {-1, ControlKind::Static, "Individual object settings can be changed from the objects spreadsheet view.",
     {7, 124, 232, 16}},
};
constexpr DialogTemplate kDisplayTemplate{"GLOBAL_SPREADSHEET_DISP", "", {246, 150}, "MS Shell Dlg", 8,
                                          kDisplayControls};

// Runs during static initialisation, so both templates are registered by name before a page is
// built. The constructor mentions the otherwise unread constant to mark it as used.
const bool kRegistered = [] {
  gui::registerDialogTemplate(kLayoutTemplate);
  gui::registerDialogTemplate(kDisplayTemplate);
  return true;
}();

Settings& settings() { return globalSettings(); }

// The series radio buttons' bits, in the template's order.
constexpr int32_t kSeriesBits[] = {1, 0, 8};

// Holds the three option words unpacked into one member per control. In the series word 1 means in
// sample, 2 edit mode, 4 labels left out and 8 multiple columns; the group word uses 1 for sample,
// 2 for edit mode and 8 for transpose.
class TableDefaultDialog final : public GlobalOptionPage {
 public:
  explicit TableDefaultDialog(gui::TreePropertySheet& sheet) : GlobalOptionPage("GLOBAL_SPREADSHEET", sheet) {
    (void)kRegistered;
    const Settings& s = settings();
    const int32_t series = s.seriesTableOptions;
    // Bit 1 is tested first and wins if bit 8 is set too: a word of 9 shows the in-sample button,
    // and apply then stores 1.
    seriesKind_ = (series & 1) != 0 ? 0 : (series & 8) != 0 ? 2 : 1;
    // The label bit is inverted: 4 set means no labels, so a word of 0 shows the box ticked.
    labels_ = (series & 4) == 0 ? 1 : 0;
    seriesEdit_ = (series & 2) != 0 ? 1 : 0;
    groupInSample_ = (s.groupTableOptions & 1) != 0 ? 1 : 0;
    transpose_ = (s.groupTableOptions & 8) != 0 ? 1 : 0;
    groupEdit_ = (s.groupTableOptions & 2) != 0 ? 1 : 0;
    denseEdit_ = (s.denseTableOptions & 2) != 0 ? 1 : 0;
    sortOrder_ = s.spreadsheetSortOrder;
  }

  // Builds each word anew from the members, so bits without a control on this page are dropped.
  // The live settings change first, then the same values go to writeOption.
  bool apply() override {
    Settings& s = settings();
    // Multiple columns without labels and with edit mode gives 8 + 4 + 2 = 14. The clamp keeps the
    // array index valid: a position of -1 would count as the first button.
    s.seriesTableOptions = kSeriesBits[std::clamp(seriesKind_, 0, 2)] + (labels_ != 0 ? 0 : 4) + (seriesEdit_ != 0 ? 2 : 0);
    s.groupTableOptions = (groupInSample_ != 0 ? 1 : 0) + (transpose_ != 0 ? 8 : 0) + (groupEdit_ != 0 ? 2 : 0);
    s.denseTableOptions = denseEdit_ != 0 ? 2 : 0;
    // A list without a selected row gives a negative index, which is stored as row 0, ascending.
    s.spreadsheetSortOrder = std::max(sortOrder_, 0);
    writeOption(settingskey::kSeriesTable, s.seriesTableOptions);
    writeOption(settingskey::kGroupTable, s.groupTableOptions);
    writeOption(settingskey::kDenseTable, s.denseTableOptions);
    writeOption(settingskey::kSpreadsheetSortOrder, s.spreadsheetSortOrder);
    return true;
  }

 protected:
  // The row number itself is the stored sort order, so these two texts can't be swapped without
  // changing what saved settings mean.
  void onInitialise() override { fillList(id::kSortOrder, {"Observations ascend", "Observations descend"}); }
  // Moves values both ways: with save false the members go to the controls, with save true the
  // controls go to the members. apply reads the members alone, so it depends on a saving pass
  // having run before it.
  bool exchangeData(bool save) override {
    gui::TemplateControls& c = controls();
    c.exchangeRadio(save, id::kSeriesInSample, seriesKind_);
    c.exchangeCheck(save, id::kSeriesLabels, labels_);
    c.exchangeCheck(save, id::kSeriesEdit, seriesEdit_);
    c.exchangeCheck(save, id::kGroupInSample, groupInSample_);
    c.exchangeCheck(save, id::kGroupTranspose, transpose_);
    c.exchangeCheck(save, id::kGroupEdit, groupEdit_);
    c.exchangeCheck(save, id::kDenseEdit, denseEdit_);
    c.exchangeListIndex(save, id::kSortOrder, sortOrder_);
    return true;
  }

 private:
  // These starting values are all replaced in the constructor; seriesKind_ is a button position,
  // not a bit of the series word.
  int32_t seriesKind_ = 1;
  int32_t labels_ = 1;
  int32_t seriesEdit_ = 0;
  int32_t groupInSample_ = 0;
  int32_t transpose_ = 0;
  int32_t groupEdit_ = 0;
  int32_t denseEdit_ = 0;
  int32_t sortOrder_ = 0;
};

// A format code, not a digit count: it is row 1 of the format list plus one, and apply compares it
// with the code it is about to store.
constexpr int32_t kSignificantDigits = 2;
// Fits the single byte that holds the indent.
constexpr int32_t kLargestIndent = 199;
// Fits the low four bits of the number word, which could hold at most 15.
constexpr int32_t kLargestDigits = 14;
// Justification codes by list index ("Auto", "Left", "Center", "Right").
constexpr int32_t kJustificationCodes[] = {1, 0, 4, 2};
// The ticks' bits: thousands, comma, parentheses.
constexpr int32_t kThousandsBit = 4096;
// The three tick bits lie above the count (bits 0 to 3) and the format code (bits 4 to 7), so the
// parts can be added without a carry.
constexpr int32_t kCommaBit = 8192;
constexpr int32_t kParensBit = 16384;

// The number a text begins with when its first character is a digit.
std::optional<int32_t> leadingNumber(const std::string& text) {
  // The test refuses leading blanks and signs that strtol would accept, so " 5" and "-5" give
  // nothing while "12abc" gives 12. The cast matters because isdigit is undefined for negative
  // char values.
  if (text.empty() || std::isdigit(static_cast<unsigned char>(text.front())) == 0) return std::nullopt;
  // The cap keeps an enormous number within int32_t where long is wider. The result is still far
  // above both limits, so the callers reject it instead of seeing a wrapped small value.
  return static_cast<int32_t>(std::min(std::strtol(text.c_str(), nullptr, 10), 1L << 30));
}

// Edits the packed number word, plus settings[0] for the indent and settings[1] for the
// justification code. Indent and digit count stay as text until apply, which keeps the old value
// when the text is refused.
class TableDisplayDialog final : public GlobalOptionPage {
 public:
  explicit TableDisplayDialog(gui::TreePropertySheet& sheet) : GlobalOptionPage("GLOBAL_SPREADSHEET_DISP", sheet) {
    const DisplayFormat& f = settings().defaultDisplayFormat;
    // Going through uint16_t avoids sign extension, so the shifts and masks see just the sixteen
    // stored bits.
    const int32_t word = static_cast<uint16_t>(f.numberWord);
    indentText_ = std::to_string(f.settings[0]);
    // Stored codes start at 1 and list rows at 0. A word of 4147 is 4096 + 3 * 16 + 3: thousands
    // ticked, code 3 so row 2 "Fixed decimal", and a count of 3.
    format_ = ((word >> 4) & 0xF) - 1;
    // A code of 0 or above 4 has no row, and -1 stands for that; apply then leaves the stored code
    // alone.
    if (format_ < 0 || format_ > 3) format_ = -1;
    digitsText_ = std::to_string(word & 0xF);
    thousands_ = (word & kThousandsBit) != 0 ? 1 : 0;
    comma_ = (word & kCommaBit) != 0 ? 1 : 0;
    parens_ = (word & kParensBit) != 0 ? 1 : 0;
    const int32_t code = f.settings[1];
    // The inverse of kJustificationCodes: 0 is row 1, 4 is row 2, 2 is row 3, and everything else,
    // including 1, shows as "Auto". Change the two together.
    justification_ = code == 0 ? 1 : code == 2 ? 3 : code == 4 ? 2 : 0;
  }

  // Changes the live format in place and writes two packed options from it. Refused text causes no
  // error: the old indent or count stays and the page still reports success.
  bool apply() override {
    DisplayFormat& f = settings().defaultDisplayFormat;
    if (const std::optional<int32_t> indent = leadingNumber(indentText_); indent && *indent <= kLargestIndent)
      f.settings[0] = static_cast<uint8_t>(*indent);
    // With no row selected the clamp picks "Auto", code 1.
    const int32_t justification = kJustificationCodes[std::clamp(justification_, 0, 3)];
    f.settings[1] = static_cast<uint8_t>(justification);

    int32_t word = static_cast<uint16_t>(f.numberWord);
    // No selected format keeps the code already in the word, so a code unknown to this page, such
    // as 7, survives an apply.
    const int32_t code = format_ >= 0 ? format_ + 1 : (word >> 4) & 0xF;
    int32_t high = code << 4;
    // A tick value of 2 means undecided and keeps the word's own bit; 1 sets it and 0 clears it.
    // The next two lines follow the same rule.
    high += thousands_ == 1 ? kThousandsBit : thousands_ == 2 ? (word & kThousandsBit) : 0;
    high += comma_ == 1 ? kCommaBit : comma_ == 2 ? (word & kCommaBit) : 0;
    high += parens_ == 1 ? kParensBit : parens_ == 2 ? (word & kParensBit) : 0;
    // Keeps just the old count from the previous word. Bits that are neither count, format code
    // nor tick are lost here.
    word = (word & 0xF) | high;
    if (const std::optional<int32_t> digits = leadingNumber(digitsText_); digits && *digits <= kLargestDigits) {
      const int32_t count = code != kSignificantDigits && *digits <= 2 ? 2 : *digits;
      // The count bits are cleared before the new count goes in, otherwise old and new would mix:
      // 5 over 2 would give 7.
      word = (word & ~0xF) | count;
    }
    // The highest bit that can be set is 16384, so the value fits the signed sixteen-bit field
    // without turning negative.
    f.numberWord = static_cast<int16_t>(word);
    writeOption(settingskey::kTableNumberFormat, f.numberWord);
    // The justification code is at most 4 and stays in the low four bits, with the indent above
    // it: "Right" with indent 3 gives 2 + 48 = 50. The indent comes from the format rather than
    // the text, so a refused entry writes the value still in force.
    writeOption(settingskey::kTableJustification, justification + 16 * f.settings[0]);
    return true;
  }

 protected:
  void onInitialise() override {
    // Row order is fixed by the stored code, which is row plus one, and by the label table in
    // showDigitsLabel.
    fillList(id::kFormat, {"Fixed characters", "Significant digits", "Fixed decimal", "Scientific notation"});
    fillList(id::kJustification, {"Auto", "Left", "Center", "Right"});
    if (auto* combo = qobject_cast<QComboBox*>(item(id::kFormat))) {
      // Passing this as context ends the connection when the page is destroyed, so the lambda
      // can't run on a dead page.
      QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this](int row) { showDigitsLabel(row); });
    }
  }
  bool exchangeData(bool save) override {
    gui::TemplateControls& c = controls();
    c.exchangeLimitedText(save, id::kIndent, indentText_, 4);
    c.exchangeListIndex(save, id::kFormat, format_);
    c.exchangeLimitedText(save, id::kDigits, digitsText_, 4);
    c.exchangeCheck(save, id::kThousands, thousands_);
    c.exchangeCheck(save, id::kCommaDecimal, comma_);
    c.exchangeCheck(save, id::kParens, parens_);
    c.exchangeListIndex(save, id::kJustification, justification_);
    // Called directly because Qt sends no index change when the row being shown is already the
    // current one, and the label would then keep its old text.
    if (!save) showDigitsLabel(format_);
    return true;
  }

 private:
  // The digits label names what the count means under the format.
  void showDigitsLabel(int32_t format) {
    static constexpr const char* kLabels[] = {"Number of chars:", "Number of digits:", "Decimal places:",
                                              "Number of digits:"};
    const bool shown = format >= 0 && format <= 3;
    // The range check must come before the table lookup, since -1 is an ordinary value here, for
    // an unknown code or an empty selection.
    if (shown) setItemText(id::kDigitsLabel, kLabels[format]);
    showItem(id::kDigitsLabel, shown);
    // The edit field is hidden with its label, as a count has no meaning without a format.
    showItem(id::kDigits, shown);
  }

  std::string indentText_;
  std::string digitsText_;
  int32_t format_ = 0;
  int32_t thousands_ = 0;
  int32_t comma_ = 0;
  int32_t parens_ = 0;
  int32_t justification_ = 0;
};

}  // namespace

// The page classes live in the unnamed namespace, so other sources build them through these two
// functions and see just the base class.
std::unique_ptr<GlobalOptionPage> makeTableLayoutPage(gui::TreePropertySheet& sheet) {
  return std::make_unique<TableDefaultDialog>(sheet);
}
std::unique_ptr<GlobalOptionPage> makeTableDisplayPage(gui::TreePropertySheet& sheet) {
  return std::make_unique<TableDisplayDialog>(sheet);
}

}  // namespace tamrix
