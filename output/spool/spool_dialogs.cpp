/*
 * Puts a spool's settings, its members' names, sizes and comments, and the objects to add before
 * the user in modal dialogs, then carries accepted answers over to the spool. A function fills a
 * request from current values, runs it through runSpoolDialog and changes the spool after OK.
 * Where input can be refused, the answer's values go back into the request, so the next round
 * shows what the user typed. The pending thread error is shared state: while one is set, the next
 * dialog answers Cancel without appearing. Lengths are typed in inches but mostly kept in tenths,
 * with inchesText and tenthsOf converting between them.
 */
#include "output/spool/spool_dialogs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "objects/label_record.h"
#include "objects/nobject.h"
#include "objects/object_names.h"
#include "output/sinks/output_filter.h"
#include "output/spool/spool_object.h"
#include "output/table/table_options.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/number_scan.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// What an edit box of capacity n hands back: its first n - 1 characters.
std::string limited(const std::string& text, int32_t capacity) {
  // The missing character is the place of a terminating null, so a capacity of 5 keeps four
  // characters. A capacity of 1 or less gives an empty text, because the max keeps the count from
  // going negative before the cast to size_t.
  return text.substr(0, static_cast<size_t>(std::max(capacity - 1, 0)));
}

// Tenths of an inch shown in inches.
std::string inchesText(double tenths) { return g12Text(tenths / 10.0); }

// A number typed in a box; false when the text is not one.
bool readNumber(const std::string& text, double& value) {
  // The empty test comes first and leaves value untouched, so a caller should start it at a known
  // number and use it only after true.
  if (text.empty() || !isNumericText(text.c_str())) return false;
  const char* end = nullptr;
  value = scanCNumber(text.c_str(), &end);
  // Nothing consumed means no number was found, and the finite test keeps infinities and NaN out
  // of the range checks and conversions that follow.
  return end != text.c_str() && std::isfinite(value);
}

// Both bounds are allowed. The value is also written when it is out of range, so it means
// something only when the result is true.
bool readInches(const std::string& text, double low, double high, double& value) {
  return readNumber(text, value) && value >= low && value <= high;
}

// Digits beyond a tenth are dropped, not rounded: 1.25 inches gives 12.5 and is kept as 12. The
// small addition stops a product that lands just under a whole tenth from losing that tenth.
int32_t tenthsOf(double inches) { return static_cast<int32_t>(std::trunc(inches * 10.0 + 1e-9)); }

// A dialog is not shown while an error is pending: it answers Cancel.
ui::DialogAnswer runSpoolDialog(const ui::DialogRequest& request) {
  // The request's own values are handed back, so a caller that copies the answer into its request
  // loses nothing. This is also how the retry loops end if an error stays pending: they see Cancel
  // and return false.
  if (threadErrorPending()) return ui::DialogAnswer{ui::kAnswerCancel, request.values};
  return ui::runModalDialog(request);
}

// Raises the code as the thread error and shows it at once, the same route by which errors left by
// the spool's setters are shown.
void report(int32_t code) {
  threadErrorSet(code);
  showThreadError();
}

// Cuts a number's text after two decimals.
std::string twoDecimals(std::string text) {
  // Text after the second decimal is cut without rounding: "2.3456" becomes "2.34", while "2.3"
  // and "2" stay as they are.
  const size_t dot = text.find('.');
  if (dot != std::string::npos && text.size() > dot + 3) text.resize(dot + 3);
  return text;
}

// Leading, trailing and repeated blanks yield no empty tokens, and line breaks count as blanks, so
// names may stand on separate lines. The casts to unsigned char are needed because isspace is
// undefined for negative char values.
std::vector<std::string> blankTokens(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    const size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

// Strips one pair of enclosing quotes. The length test keeps a lone quote, which is both front and
// back of its token, from being taken for a pair. Since blankTokens has split the text before,
// quotes do not hold a name with blanks together.
std::string withoutQuotes(std::string token) {
  if (token.size() >= 2 && token.front() == '"' && token.back() == '"') return token.substr(1, token.size() - 2);
  return token;
}

std::string memberName(const nobject* m) { return m != nullptr && m->hasName() ? std::string(m->name()) : std::string(); }

// Index where the last path component begins: 0 without a slash, and the length of the name when
// it ends in one.
size_t fileNameStart(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

// Loops until the settings are accepted or the user leaves. The font button runs its own dialog
// and returns to this one with the unsaved entries kept. Returns true only after flags, spacing
// and margins have all been taken.
bool runSpoolAttrDialog(SpoolViewObject& spool) {
  struct Flag {
    int32_t id;
    int32_t bit;
  };
  // Pairs a check box with its option bit. Both the filling of the dialog and the reading of the
  // answer walk this table, so a new flag needs one entry here.
  static constexpr Flag kFlags[] = {
      {spooldlg::kBorders, spooloption::kBorders}, {spooldlg::kTableTitles, spooloption::kTableTitles},
      {spooldlg::kNames, spooloption::kTitles},    {spooldlg::kComments, spooloption::kComments},
      {spooldlg::kMargins, spooloption::kMargins}, {spooldlg::kDisplayNames, spooloption::kDisplayNames}};
  ui::DialogRequest request;
  request.templateName = spooldlg::kAttrTemplate;
  for (const Flag& f : kFlags) request.values.setNumber(f.id, (spool.options() & f.bit) != 0 ? 1 : 0);
  request.values.setText(spooldlg::kSpacing, inchesText(spool.verticalSpacing()));
  request.values.setText(spooldlg::kVerticalMargin, inchesText(spool.topMargin()));
  request.values.setText(spooldlg::kHorizontalMargin, inchesText(spool.leftMargin()));
  request.values.setNumber(spooldlg::kRootFlag, spool.parentSpool() == nullptr ? 1 : 0);
  // Borders belong to the root spool only: a child keeps its bit whatever the box says.
  const bool root = spool.parentSpool() == nullptr;
  for (;;) {
    const ui::DialogAnswer answer = runSpoolDialog(request);
    if (answer.button == spooldlg::kAttrFont) {
      // The font is the spool's at once, whatever the properties' answer.
      request.values = answer.values;
      (void)chooseSpoolNamesFont(spool);
      continue;
    }
    if (answer.button != ui::kAnswerOk) return false;
    request.values = answer.values;
    // Starts from the current options so that bits without a check box in the table survive the
    // update.
    int32_t options = spool.options();
    for (const Flag& f : kFlags) {
      if (f.id == spooldlg::kBorders && !root) continue;
      options = answer.values.number(f.id, 0) != 0 ? (options | f.bit) : (options & ~f.bit);
    }
    spool.setOptions(options);
    double spacing = 0;
    // Spacing may be 0 to 5 inches, which reaches the setter as 0 to 50 tenths.
    if (!readInches(limited(answer.values.text(spooldlg::kSpacing), spooldlg::kAttrTextCapacity), 0, 5,
                    spacing)) {
      report(spoolerror::kBadSpacing);
      continue;
    }
    spool.setVerticalSpacing(tenthsOf(spacing));
    // A setter reports failure through the thread error, not through a result. It has to be shown
    // before the loop goes round, since runSpoolDialog does not open a dialog while an error is
    // pending.
    if (threadErrorPending()) {
      showThreadError();
      continue;
    }
    double top = 0;
    double left = 0;
    if (!readInches(limited(answer.values.text(spooldlg::kVerticalMargin), spooldlg::kAttrTextCapacity), 0, 5,
                    top) ||
        !readInches(limited(answer.values.text(spooldlg::kHorizontalMargin), spooldlg::kAttrTextCapacity), 0,
                    5, left)) {
      report(spoolerror::kBadMargin);
      continue;
    }
    spool.setMargins(tenthsOf(left), tenthsOf(top));
    if (threadErrorPending()) {
      showThreadError();
      continue;
    }
    spool.invalidateSizes();
    spool.touch();
    return true;
  }
}

// Returns false when no font dialog is installed or the user declines it, and the spool's font is
// then unchanged. The dialog starts from the current font; the colour it also takes is not stored.
bool chooseSpoolNamesFont(SpoolViewObject& spool) {
  const FontDialog dialog = fontDialog();
  if (dialog == nullptr) return false;
  TableFont font = spool.namesFont();
  int64_t colour = 0xFFFFFF;
  if (!dialog(font, colour)) return false;
  spool.setNamesFont(font);
  return true;
}

// Display modes can be changed on a root spool only; a child gets an error before any dialog
// opens. Mode 1 carries a width limit, graph mode 3 a fixed width, and mode 2 needs no number, so
// its box starts empty.
bool runDisplayModeDialog(SpoolViewObject& spool) {
  if (spool.parentSpool() != nullptr) {
    report(spoolerror::kDisplayModeWhileEditing);
    return false;
  }
  // The spool counts modes from 1 and the dialog from 0, hence the subtraction below and the
  // addition when the answer is read. Clamping keeps a stored mode outside the offered choices
  // from selecting a button that does not exist.
  const int32_t graphMode = std::clamp(spool.displayModeOf(typecode::kGraph), 1, 3);
  const int32_t tableMode = std::clamp(spool.displayModeOf(typecode::kTable), 1, 2);
  ui::DialogRequest request;
  request.templateName = spooldlg::kDisplayModeTemplate;
  request.values.setNumber(spooldlg::kGraphMode, graphMode - 1);
  request.values.setNumber(spooldlg::kTableMode, tableMode - 1);
  request.values.setText(spooldlg::kGraphLimitText, inchesText(spool.graphWidthLimit()).substr(0, 7));
  request.values.setText(spooldlg::kGraphFixedText, inchesText(spool.graphFixedWidth()).substr(0, 4));
  request.values.setText(spooldlg::kTableLimitText, inchesText(spool.tableWidthLimit()).substr(0, 7));
  request.values.setText(spooldlg::kGraphBox, graphMode == 1 ? request.values.text(spooldlg::kGraphLimitText)
                                              : graphMode == 3
                                                  ? request.values.text(spooldlg::kGraphFixedText)
                                                  : std::string());
  request.values.setText(spooldlg::kTableBox,
                         tableMode == 1 ? request.values.text(spooldlg::kTableLimitText) : std::string());
  request.values.setNumber(spooldlg::kResetNative, 0);
  for (;;) {
    const ui::DialogAnswer answer = runSpoolDialog(request);
    if (answer.button != ui::kAnswerOk) return false;
    request.values = answer.values;
    const int32_t newGraph = std::clamp(answer.values.number(spooldlg::kGraphMode, 0), 0, 2) + 1;
    const int32_t newTable = std::clamp(answer.values.number(spooldlg::kTableMode, 0), 0, 1) + 1;
    const bool reset = answer.values.number(spooldlg::kResetNative, 0) != 0;
    double graphResult = 0;
    double tableResult = 0;
    // Both boxes are read whatever the modes are; a failed read matters only if the chosen mode
    // uses that number, which graphOk and tableOk decide.
    const bool graphRead = readNumber(answer.values.text(spooldlg::kGraphBox).substr(0, 6), graphResult);
    const bool tableRead = readNumber(answer.values.text(spooldlg::kTableBox).substr(0, 6), tableResult);
    // Unlike tenthsOf, this keeps fractions of a tenth: 6.25 inches is passed on as 62.5.
    graphResult *= 10;
    tableResult *= 10;
    // Limits are compared in tenths; 0.5 and 20 inches are allowed.
    const auto inRange = [](double tenths) { return tenths >= 5 - 1e-9 && tenths <= 200 + 1e-9; };
    const bool graphOk = newGraph == 2 || (graphRead && inRange(graphResult));
    const bool tableOk = newTable == 2 || (tableRead && inRange(tableResult));
    // A reset applies neither modes nor widths from this answer, so unusable text in the boxes
    // does not stop it.
    if (!reset && (!graphOk || !tableOk)) {
      report(spoolerror::kBadDisplayLimit);
      continue;
    }
    if (!reset) {
      spool.setDisplayMode(typecode::kGraph, newGraph);
      if (newGraph == 1) spool.setWidthLimit(typecode::kGraph, graphResult, true);
      if (newGraph == 3) spool.setFixedWidth(typecode::kGraph, graphResult);
      spool.setDisplayMode(typecode::kTable, newTable);
      if (newTable == 1) spool.setWidthLimit(typecode::kTable, tableResult, true);
    } else {
      spool.resetOwnScales(0);
    }
    // An error from the setters is shown but does not reopen the dialog: the sizes are still
    // invalidated and the result is true.
    if (threadErrorPending()) showThreadError();
    spool.invalidateSizes();
    spool.touch();
    return true;
  }
}

// Edits one member's width and indents. Sizes are shown in inches cut to hundredths, while a
// changed width is stored as a scale against the member's natural width. Returns false when the
// index has no entry or member.
bool runMemberPropertiesDialog(SpoolViewObject& owner, int32_t index, double paneZoom) {
  WinInfo* e = owner.entry(index);
  nobject* m = owner.member(index);
  if (e == nullptr || m == nullptr) return false;
  // The factors are per tenth of an inch, so ten times a factor is the number of units in an inch,
  // and dividing a size by it gives inches.
  const double hppi = spoolHorizontalFactor() * 10.0;
  const double vppi = spoolVerticalFactor() * 10.0;
  const double heightInches = std::trunc(owner.memberHeight(index, -1) * paneZoom / vppi * 100.0) / 100.0;
  const double widthInches = std::trunc(owner.memberWidth(index, -1) / hppi * 100.0) / 100.0;
  // Kept for the comparison after OK, which tells whether the user edited the width.
  const std::string widthShown = twoDecimals(g12Text(widthInches));
  // A member with no height gets the ratio 1, which avoids dividing by zero.
  const double ratio = heightInches > 0 ? widthInches / heightInches : 1.0;
  const int32_t type = m->typeCode();
  const bool fixedWidth =
      (type == typecode::kGraph || type == typecode::kTable) && owner.displayModeOf(type) == 3;

  ui::DialogRequest request;
  request.templateName = spooldlg::kObjectAttrTemplate;
  request.values.setText(spooldlg::kWidthBox, widthShown);
  request.values.setText(spooldlg::kHeightText, twoDecimals(g12Text(heightInches)));
  request.values.setText(spooldlg::kRatioText, g12Text(ratio).substr(0, 6));
  request.values.setText(spooldlg::kRatioValue, g12Text(ratio));
  request.values.setText(spooldlg::kHorizontalIndent, inchesText(e->horizontalIndent));
  request.values.setText(spooldlg::kVerticalIndent, inchesText(e->verticalIndent));
  request.values.setNumber(spooldlg::kFixedWidthFlag, fixedWidth ? 1 : 0);
  for (;;) {
    const ui::DialogAnswer answer = runSpoolDialog(request);
    if (answer.button != ui::kAnswerOk) return false;
    request.values = answer.values;
    double horizontal = 0;
    double vertical = 0;
    if (!readInches(limited(answer.values.text(spooldlg::kHorizontalIndent), spooldlg::kIndentCapacity), 0, 5,
                    horizontal) ||
        !readInches(limited(answer.values.text(spooldlg::kVerticalIndent), spooldlg::kIndentCapacity), 0, 5,
                    vertical)) {
      report(spoolerror::kBadIndent);
      continue;
    }
    const std::string widthText = limited(answer.values.text(spooldlg::kWidthBox), spooldlg::kSizeCapacity);
    double width = 0;
    if (!readInches(widthText, 1, 30, width)) {
      report(spoolerror::kBadWidth);
      continue;
    }
    // The texts are compared, not the numbers. The shown width is already cut to two decimals, so
    // applying it unedited would shift the scale a little each time the dialog is accepted.
    if (widthText != widthShown) {
      const int32_t native = owner.naturalWidthOf(index);
      // The natural width is the divisor of the new scale, so a member without one keeps its
      // scale. With a natural width of 8 inches and 4 typed, the scale becomes 4.01 / 8, or
      // 0.50125.
      if (native > 0) {
        e->clearCachedSizes();
        (void)owner.setMemberScale(index, (width + 0.01) / (native / hppi), 0);
      }
    }
    owner.setMemberHorizontalIndent(index, tenthsOf(horizontal));
    owner.setMemberVerticalIndent(index, tenthsOf(vertical));
    if (threadErrorPending()) showThreadError();
    // Scale and indents are in place by now, so sizes computed after this point are based on the
    // new values.
    owner.clearMemberSizes();
    owner.invalidateSizes();
    owner.touch();
    return true;
  }
}

// Returns the text to show the user, or an empty string when the name can be used. The member at
// exceptIndex is left out of the duplicate test, so it may keep its own name. Duplicates are
// tested first, so a name that is both taken and illegal is reported as taken.
std::string spoolNameProblem(const SpoolViewObject& owner, const std::string& name, int32_t exceptIndex) {
  if (!owner.isMemberNameFree(name, exceptIndex))
    return "\"" + name + "\" already exists. Please choose another name.";
  if (isValidObjectName(vstring(name.c_str()), false) != 0) {
    // The refusal is told in the returned text instead. An error left pending would make the next
    // runSpoolDialog answer Cancel, and the user could not correct the name.
    threadErrorClear();
    return "\"" + name + "\" is an illegal or reserved name. Please choose another name.";
  }
  return {};
}

// Asks until the name is usable or the user cancels. The name is written only on success, but
// display is overwritten at each OK, even when the name is then refused, so callers should use
// both only after true. The optional sawIllegal is set to true and never reset here, so the caller
// must initialise it.
bool askSpoolMemberName(const SpoolViewObject& owner, int32_t exceptIndex, std::string& name,
                        std::string& display, const std::string& prompt, bool* sawIllegal) {
  ui::DialogRequest request;
  request.templateName = spooldlg::kNameTemplate;
  request.values.setText(spooldlg::kPrompt, prompt);
  request.values.setText(spooldlg::kName, limited(name, spooldlg::kNameCapacity));
  request.values.setText(spooldlg::kDisplayName, limited(display, spooldlg::kNameCapacity));
  for (;;) {
    const ui::DialogAnswer answer = runSpoolDialog(request);
    if (answer.button != ui::kAnswerOk) return false;
    request.values = answer.values;
    const std::string typed =
        asciiUpperCopy(limited(answer.values.text(spooldlg::kName), spooldlg::kNameCapacity));
    display = limited(answer.values.text(spooldlg::kDisplayName), spooldlg::kNameCapacity);
    request.values.setText(spooldlg::kName, typed);
    const std::string problem = spoolNameProblem(owner, typed, exceptIndex);
    if (problem.empty()) {
      name = typed;
      return true;
    }
    // The name was refused although it is free, so it must have been illegal and not a duplicate.
    if (sawIllegal != nullptr && owner.isMemberNameFree(typed, exceptIndex)) *sawIllegal = true;
    // The reason for the refusal takes the place of the prompt, so no separate message box is
    // needed.
    request.values.setText(spooldlg::kPrompt, problem);
  }
}

bool runMemberNameDialog(SpoolViewObject& owner, int32_t index) {
  nobject* m = owner.member(index);
  if (m == nullptr) return false;
  const LabelRecord* labels = m->labelRecord();
  std::string name = memberName(m);
  std::string display = labels != nullptr ? std::string(labels->displayName.view()) : std::string();
  if (!askSpoolMemberName(owner, index, name, display, "Enter new object names:", nullptr)) return false;
  // Read before copyNameIntoHeader replaces it. The accepted name is in upper case, so the old one
  // is raised too before comparing; otherwise a mere difference in case would release a name that
  // is still in use.
  const std::string old = memberName(m);
  if (asciiUpperCopy(old) != name) owner.releaseUntitledName(old);
  m->copyNameIntoHeader(name.c_str());
  owner.setMemberDisplayName(index, display);
  owner.touch();
  return true;
}

// Asks once and does not check the reply: the caller has to test whether the new name is distinct
// and ask again if not. Both texts are left alone on Cancel.
bool askDistinctMemberName(const std::string& oldName, std::string& name, std::string& display) {
  ui::DialogRequest request;
  request.templateName = spooldlg::kDuplicateNameTemplate;
  request.values.setText(spooldlg::kPrompt,
                         "Object of name '" + oldName +
                             "' already exists.  Please select a distinct object name. (Note: Display "
                             "names do not have to be unique.)");
  request.values.setText(spooldlg::kName, limited(name, spooldlg::kNameCapacity));
  request.values.setText(spooldlg::kDisplayName, limited(display, spooldlg::kNameCapacity));
  const ui::DialogAnswer answer = runSpoolDialog(request);
  if (answer.button != ui::kAnswerOk) return false;
  name = asciiUpperCopy(limited(answer.values.text(spooldlg::kName), spooldlg::kNameCapacity));
  display = limited(answer.values.text(spooldlg::kDisplayName), spooldlg::kNameCapacity);
  return true;
}

// Breaks text at CR LF and cuts longer stretches at 80 characters, so 200 characters without a
// break give lines of 80, 80 and 40. Two breaks in a row keep the empty line between them, a break
// at the very end adds none, and empty text gives no lines.
std::vector<std::string> splitCommentLines(const std::string& text) {
  constexpr size_t kLine = 80;
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < text.size()) {
    const size_t crlf = text.find("\r\n", i);
    const size_t end = crlf == std::string::npos ? text.size() : crlf;
    // This is 0 only when i stands on a break, and the skip below then moves past it, so the loop
    // always advances.
    const size_t n = std::min(end - i, kLine);
    lines.push_back(text.substr(i, n));
    i += n;
    // A full line runs on into the next without a break to skip.
    if (n < kLine && i == crlf) i += 2;
  }
  return lines;
}

// Replaces all remarks of a member with the edited text and moves the members after it by the
// change in comment height. Accepting an empty box removes the remarks.
bool runMemberCommentDialog(SpoolViewObject& owner, int32_t index) {
  nobject* m = owner.member(index);
  if (m == nullptr) return false;
  std::string joined;
  if (const LabelRecord* labels = m->labelRecord()) {
    for (int32_t k = 0; k < labels->remarks.count(); ++k) {
      if (k > 0) joined += "\r\n";
      joined += std::string(labels->remarks.at(k)->view());
    }
  }
  ui::DialogRequest request;
  request.templateName = spooldlg::kCommentTemplate;
  request.values.setText(spooldlg::kText, joined);
  const ui::DialogAnswer answer = runSpoolDialog(request);
  if (answer.button != ui::kAnswerOk) return false;
  const bool last = index == owner.memberCount() - 1;
  // Must be measured while the old remarks are still there, since the shift below is the new
  // height less this one. The last member has nothing after it to move, so it skips the measuring.
  const int32_t before = last ? 0 : owner.commentHeight(index);
  m->clearRemarks();
  // Passing true asks for a record even if the member had none, because the loop below uses it
  // without a test.
  LabelRecord* labels = m->labelRecord(true);
  // A multi-line box hands back bare line feeds; the stored form breaks at CR LF.
  std::string typed;
  for (const char c : limited(answer.values.text(spooldlg::kText), spooldlg::kTextCapacity)) {
    // A line feed that already follows a carriage return is left alone, so both "a\nb" and
    // "a\r\nb" end up with a single CR LF. The capacity was applied before this, so the added
    // characters do not push out typed text.
    if (c == '\n' && (typed.empty() || typed.back() != '\r')) typed += '\r';
    typed += c;
  }
  for (const std::string& line : splitCommentLines(typed)) {
    LabelRecord::appendLine(labels->remarks, vstring(line.c_str()));
  }
  if (!last) owner.shiftMembers(index + 1, 0, owner.commentHeight(index) - before);
  owner.touch();
  owner.invalidateSizes();
  return true;
}

// Returns how many objects were appended. Work stops at the first failure, but those appended
// before it stay: with A, B and C typed and B unknown, A is added, C is not tried and the result
// is 1.
int32_t runAppendObjectsDialog(SpoolViewObject& spool) {
  ui::DialogRequest request;
  request.templateName = spooldlg::kAddObjectTemplate;
  request.values.setText(spooldlg::kText, "");
  const ui::DialogAnswer answer = runSpoolDialog(request);
  if (answer.button != ui::kAnswerOk) return 0;
  const SpoolMemberSource source = currentSpoolMemberSource();
  int32_t appended = 0;
  for (const std::string& token :
       blankTokens(limited(answer.values.text(spooldlg::kText), spooldlg::kTextCapacity))) {
    const std::string name = asciiUpperCopy(withoutQuotes(token));
    // Having no source set is treated like a name that does not resolve, so the user gets the same
    // message.
    nobject* made = source != nullptr ? source(vstring(name.c_str())) : nullptr;
    if (made == nullptr) {
      // Names after the first that does not resolve are not tried.
      threadErrorClear();
      // Replaces whatever error the lookup left, so the message names the object that was asked
      // for.
      threadErrorSetWithTexts(errorcode::kDoesNotExist, vstring(name.c_str()), vstring());
      showThreadError();
      break;
    }
    if (!spool.appendObject(made, -1, -1, true, true, nullptr)) {
      showThreadError();
      break;
    }
    ++appended;
  }
  if (appended > 0) spool.touch();
  return appended;
}

// Creates an empty-handed child for each typed name and appends it, stopping at the first failure
// with the earlier ones kept. Names are raised to upper case, but quotes are not stripped as they
// are for existing objects.
int32_t runNewSpoolsDialog(SpoolViewObject& spool) {
  ui::DialogRequest request;
  request.templateName = spooldlg::kAddSpoolTemplate;
  request.values.setText(spooldlg::kText, "");
  const ui::DialogAnswer answer = runSpoolDialog(request);
  if (answer.button != ui::kAnswerOk) return 0;
  int32_t appended = 0;
  for (const std::string& token :
       blankTokens(limited(answer.values.text(spooldlg::kText), spooldlg::kTextCapacity))) {
    SpoolViewObject* child = SpoolViewObject::constructNamed(vstring(asciiUpperCopy(token).c_str()), false);
    if (child == nullptr || !spool.appendObject(child, -1, 1.0, true, false, nullptr)) {
      // No error is raised here: what is shown is the one left by the constructor or by
      // appendObject.
      showThreadError();
      break;
    }
    ++appended;
  }
  if (appended > 0) spool.touch();
  return appended;
}

// Replaces the last extension of the file name, or adds one if asked to. The extension is joined
// on as given, so it must bring its own dot. With ".txt", "report.v2.lst" becomes "report.v2.txt".
// An empty name or one ending in a slash has no file part and comes back unchanged.
std::string withSpoolFileExtension(const std::string& name, const char* extension, bool addWhenMissing) {
  const size_t start = fileNameStart(name);
  if (start >= name.size()) return name;
  const size_t dot = name.find_last_of('.');
  // A dot before the file name belongs to a directory: in "a.b/report" the dot is at 1 and the
  // name starts at 4, so the name counts as having no extension.
  if (dot != std::string::npos && dot >= start) return name.substr(0, dot) + extension;
  return addWhenMissing ? name + extension : name;
}

// Where the user cannot be asked, the options stand as given and the answer is true, so unattended
// saving goes ahead. After Cancel the options are unchanged.
bool runSpoolFileSaveDialog(SpoolViewObject& /*spool*/, SpoolSaveOptions& options) {
  if (!ui::canAskUser()) return true;
  ui::DialogRequest request;
  request.templateName = spooldlg::kFileSaveTemplate;
  request.values.setText(spooldlg::kFileName, options.path);
  // These positions must match the order of kTypes below, which turns the choice back into a
  // format. A format other than CSV or RTF is shown as text.
  request.values.setNumber(spooldlg::kFileType, options.format == outputformat::kCsv   ? 0
                                                : options.format == outputformat::kRtf ? 2
                                                                                       : 1);
  request.values.setNumber(spooldlg::kIncludeTitles, options.titles ? 1 : 0);
  request.values.setNumber(spooldlg::kIncludeComments, options.comments ? 1 : 0);
  const ui::DialogAnswer answer = runSpoolDialog(request);
  if (answer.button != ui::kAnswerOk) return false;
  static constexpr int32_t kTypes[] = {outputformat::kCsv, outputformat::kText, outputformat::kRtf};
  options.path = answer.values.text(spooldlg::kFileName);
  // A missing answer falls back to 1, plain text, and the clamp keeps the index inside the three
  // entries.
  options.format = kTypes[std::clamp(answer.values.number(spooldlg::kFileType, 1), 0, 2)];
  options.titles = answer.values.number(spooldlg::kIncludeTitles, 0) != 0;
  options.comments = answer.values.number(spooldlg::kIncludeComments, 0) != 0;
  return true;
}

}  // namespace tamrix
