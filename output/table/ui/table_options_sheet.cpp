/*
 * Builds and runs the sheet, the font dialog and the spreadsheet display dialogs from constant
 * control templates. showTableOptions reads the block into one TableOptionsResult; the pages hold
 * references into it, and their exchangeData moves values between the controls and that result.
 * When the pages have saved, on Apply or on OK, applyNow writes the result to the table and lays
 * out its open window again. chooseFontDialog runs FontPage alone and merges the edited parts into
 * the caller's font. The request dialogs work on a FormatTransfer of their own, taken from the
 * request's values and put back into its record.
 */
#include "output/table/ui/table_options_sheet.h"

#include "gui/dialogs/control_lookup.h"
#include "output/table/ui/format_controls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/property_sheet.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/windows/nob_window.h"
#include "output/table/table.h"
#include "output/table/table_options.h"
#include "output/table/ui/table_window.h"
#include "platform/draw/font_metrics.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/display_format.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Each entry gives id, kind, caption and the rectangle as x, y, width, height. Controls that code
// has to find carry a formatctl id; plain captions carry -1. The ids are shared with
// kSerFormatControls, so the same formatui helpers can fill and read either layout.
constexpr ControlTemplate kFormatControls[] = {
    {-1, ControlKind::Static, "Numeric display", {7, 7, 60, 8}},
    {formatctl::kFormat, ControlKind::ComboBox, "", {7, 18, 100, 80}},
    {formatctl::kDigitsLabel, ControlKind::Static, "Decimal places:", {112, 20, 62, 8}},
    {formatctl::kDigits, ControlKind::Edit, "", {176, 18, 24, 12}},
    {formatctl::kCommaOrDayFirst, ControlKind::CheckBox, "Comma as decimal", {7, 36, 90, 10}},
    {formatctl::kThousands, ControlKind::CheckBox, "Thousands separator", {100, 36, 90, 10}},
    {formatctl::kParentheses, ControlKind::CheckBox, "Parens for negative", {7, 50, 90, 10}},
    {formatctl::kTrailingPercent, ControlKind::CheckBox, "Trailing %", {100, 50, 90, 10}},
    {formatctl::kDateLabel, ControlKind::Static, "Date format", {7, 66, 60, 8}},
    {formatctl::kDatePicture, ControlKind::ComboBox, "", {70, 64, 130, 80}},
    {formatctl::kTwoDigitYear, ControlKind::CheckBox, "Two digit year", {7, 80, 90, 10}},
    {-1, ControlKind::Static, "Justification", {7, 98, 60, 8}},
    {formatctl::kJustification, ControlKind::ComboBox, "", {70, 96, 60, 60}},
    {-1, ControlKind::Static, "Indent", {140, 98, 30, 8}},
    {formatctl::kIndent, ControlKind::Edit, "", {172, 96, 28, 12}},
    {-1, ControlKind::Static, "Column width:", {7, 116, 60, 8}},
    {formatctl::kWidth, ControlKind::Edit, "", {70, 114, 40, 12}},
    {-1, ControlKind::Static, "Row height:", {7, 132, 60, 8}},
    {formatctl::kRowHeight, ControlKind::Edit, "", {70, 130, 40, 12}},
    {formatctl::kVertical, ControlKind::ComboBox, "", {120, 130, 60, 60}},
};
constexpr DialogTemplate kFormatTemplate{"TAB_NUMFORMAT", "Format", {210, 150},
                                         "MS Shell Dlg",  8,        kFormatControls};
const gui::DialogTemplateRegistration kFormatRegistered{kFormatTemplate};

// The order at the end matters: kSeriesPageControls cuts off the last three entries, so "Apply to
// underlying series", OK and Cancel have to stay last, and a control added after them would change
// what the series page shows.
constexpr ControlTemplate kSerFormatControls[] = {
    {-1, ControlKind::Static, "Numeric display", {7, 7, 60, 8}},
    {formatctl::kFormat, ControlKind::ComboBox, "", {7, 18, 100, 80}},
    {formatctl::kDigitsLabel, ControlKind::Static, "Decimal places:", {112, 20, 62, 8}},
    {formatctl::kDigits, ControlKind::Edit, "", {176, 18, 24, 12}},
    {formatctl::kCommaOrDayFirst, ControlKind::CheckBox, "Comma as decimal", {7, 36, 90, 10}},
    {formatctl::kThousands, ControlKind::CheckBox, "Thousands separator", {100, 36, 90, 10}},
    {formatctl::kParentheses, ControlKind::CheckBox, "Parens for negative", {7, 50, 90, 10}},
    {formatctl::kTrailingPercent, ControlKind::CheckBox, "Trailing %", {100, 50, 90, 10}},
    {formatctl::kDateLabel, ControlKind::Static, "Date format", {7, 66, 60, 8}},
    {formatctl::kDatePicture, ControlKind::ComboBox, "", {70, 64, 130, 80}},
    {formatctl::kTwoDigitYear, ControlKind::CheckBox, "Two digit year", {7, 80, 90, 10}},
    {-1, ControlKind::Static, "Justification", {7, 98, 60, 8}},
    {formatctl::kJustification, ControlKind::ComboBox, "", {70, 96, 60, 60}},
    {-1, ControlKind::Static, "Indent", {140, 98, 30, 8}},
    {formatctl::kIndent, ControlKind::Edit, "", {172, 96, 28, 12}},
    {-1, ControlKind::Static, "Width in units of numeric characters:", {7, 116, 130, 8}},
    {formatctl::kWidth, ControlKind::Edit, "", {140, 114, 40, 12}},
    {formatctl::kReset, ControlKind::Button, "Reset to Spreadsheet Defaults", {7, 134, 120, 14}},
    {formatctl::kApplyToSeries,
     ControlKind::CheckBox,
     "Apply to underlying series",
     {7, 152, 120, 10},
     gui::kHidden},
    {1, ControlKind::DefaultButton, "OK", {140, 134, 30, 14}},
    {2, ControlKind::Button, "Cancel", {174, 134, 30, 14}},
};
constexpr DialogTemplate kSerFormatTemplate{
    formatctl::kSeriesTemplate, "Display Format", {210, 168}, "MS Shell Dlg", 8, kSerFormatControls};
const gui::DialogTemplateRegistration kSerFormatRegistered{kSerFormatTemplate};
// The alpha and group dialogs use the same control list as the series dialog. What differs between
// them is decided at run time from the Kind, in SerDisplayDialog::onInitialise.
constexpr DialogTemplate kAlphaFormatTemplate{
    formatctl::kAlphaTemplate, "Display Format", {210, 168}, "MS Shell Dlg", 8, kSerFormatControls};
const gui::DialogTemplateRegistration kAlphaFormatRegistered{kAlphaFormatTemplate};
constexpr DialogTemplate kGroupFormatTemplate{
    formatctl::kGroupTemplate, "Display Format", {210, 168}, "MS Shell Dlg", 8, kSerFormatControls};
const gui::DialogTemplateRegistration kGroupFormatRegistered{kGroupFormatTemplate};
// A series' display page of its "Properties" sheet: the dialog's controls
// without "Apply to underlying series", OK and Cancel.
constexpr std::span<const ControlTemplate> kSeriesPageControls =
    std::span(kSerFormatControls).first(std::size(kSerFormatControls) - 3);
// The two series page templates have no registration object beside them as the others do;
// registerSeriesDisplayPages has to run before a sheet asks for them by name.
constexpr DialogTemplate kSeriesPageTemplate{
    formatctl::kSeriesPageTemplateName, "Display", {210, 160}, "MS Shell Dlg", 8, kSeriesPageControls};
constexpr DialogTemplate kSeriesAlphaPageTemplate{
    formatctl::kSeriesAlphaPageTemplateName, "Display", {210, 160}, "MS Shell Dlg", 8, kSeriesPageControls};

// Face, style and size are combo boxes that FontPage makes editable, so a value outside the list
// can be typed. The two "Auto" captions are replaced by the colour's text when the page is built.
constexpr ControlTemplate kFontControls[] = {
    {-1, ControlKind::Static, "Font", {7, 7, 60, 8}},
    {tableoptions::kFace, ControlKind::ComboBox, "", {7, 18, 110, 80}},
    {-1, ControlKind::Static, "Style", {122, 7, 40, 8}},
    {tableoptions::kStyle, ControlKind::ComboBox, "", {122, 18, 50, 60}},
    {-1, ControlKind::Static, "Size", {176, 7, 30, 8}},
    {tableoptions::kSize, ControlKind::ComboBox, "", {176, 18, 30, 80}},
    {tableoptions::kStrikeOut, ControlKind::CheckBox, "Stri&keout", {7, 40, 60, 10}},
    {tableoptions::kUnderline, ControlKind::CheckBox, "&Underline", {70, 40, 60, 10}},
    {tableoptions::kFillLabel, ControlKind::Static, "Fill:", {7, 58, 20, 8}},
    {tableoptions::kFill, ControlKind::Button, "Auto", {30, 56, 60, 14}},
    {-1, ControlKind::Static, "Text:", {100, 58, 20, 8}},
    {tableoptions::kText, ControlKind::Button, "Auto", {124, 56, 60, 14}},
};
constexpr DialogTemplate kFontTemplate{"FONT_PAGE", "Font/Color", {210, 150}, "MS Shell Dlg",
                                       8,           kFontControls};
const gui::DialogTemplateRegistration kFontRegistered{kFontTemplate};

// The line buttons have empty captions because BorderPage gives them pictures drawn by
// borderPicture. Their ids must also stand in kBorderButtons, or a button gets neither a picture
// nor a click handler.
constexpr ControlTemplate kBorderControls[] = {
    {-1, ControlKind::GroupBox, "Presets", {7, 4, 196, 40}},
    {tableoptions::kAll, ControlKind::Button, "", {20, 16, 22, 20}},
    {tableoptions::kOutside, ControlKind::Button, "", {70, 16, 22, 20}},
    {tableoptions::kInside, ControlKind::Button, "", {120, 16, 22, 20}},
    {tableoptions::kInsideLabel, ControlKind::Static, "Inside", {146, 22, 30, 8}},
    {-1, ControlKind::GroupBox, "Border", {7, 48, 196, 74}},
    {tableoptions::kTop, ControlKind::Button, "", {20, 60, 22, 18}},
    {tableoptions::kBottom, ControlKind::Button, "", {20, 96, 22, 20}},
    {tableoptions::kLeft, ControlKind::Button, "", {60, 96, 22, 20}},
    {tableoptions::kRight, ControlKind::Button, "", {140, 96, 22, 20}},
    {tableoptions::kInsideVertical, ControlKind::Button, "", {100, 96, 22, 20}},
    {tableoptions::kInsideHorizontal, ControlKind::Button, "", {20, 78, 22, 16}},
    {tableoptions::kDoubleLine,
     ControlKind::CheckBox,
     "Double horizontal lines through cell",
     {7, 128, 180, 10}},
};
constexpr DialogTemplate kBorderTemplate{"TAB_BORDERS",  "Borders/Lines", {210, 150}, "MS Shell Dlg", 8,
                                         kBorderControls};
const gui::DialogTemplateRegistration kBorderRegistered{kBorderTemplate};

// The "Format" page. It writes straight into the FormatTransfer it was given, so that object has
// to outlive the page; in showTableOptions it is the format part of the shared result.
class FormatPage final : public gui::PropertyPage {
 public:
  explicit FormatPage(FormatTransfer& f) : PropertyPage("TAB_NUMFORMAT"), f_(f), behaviour_(*this) {
    behaviour_.connect();
  }

  // Row height and vertical alignment are moved here by hand, next to readTransfer and
  // showTransfer, because the spreadsheet dialogs share those two helpers but have no such
  // controls.
  bool exchangeData(bool save) override {
    if (save) {
      formatui::readTransfer(*this, f_);
      f_.rowHeight = formatui::editText(*this, formatctl::kRowHeight);
      f_.vertical = formatui::comboChoice(*this, formatctl::kVertical);
      return true;
    }
    // The order counts: showTransfer sets the controls first, then the behaviour is told the
    // opening format, and last the date pictures are filled. That list depends on the state of the
    // comma/day-first box, which is read back from the control.
    formatui::showTransfer(*this, f_);
    formatui::setEditText(*this, formatctl::kRowHeight, f_.rowHeight);
    formatui::fillCombo(*this, formatctl::kVertical, {"Top", "Center", "Bottom"}, f_.vertical);
    behaviour_.opened(f_.format);
    formatui::fillCombo(
        *this, formatctl::kDatePicture,
        datePicturesOf(f_.format, formatui::triState(*this, formatctl::kCommaOrDayFirst) == kStateOn),
        f_.datePicture);
    return true;
  }

 private:
  FormatTransfer& f_;
  formatui::FormatBehaviour<FormatPage> behaviour_;
};

// The spreadsheet "Display Format" dialog: the format controls without row
// height and vertical alignment; the alpha template keeps only width,
// justification and indent; "Reset to Spreadsheet Defaults" shows the
// program's default format without its width.
class SerDisplayDialog final : public gui::RequestDialog {
 public:
  enum class Kind { kSeries, kAlpha, kGroup };
  // The request's values are unpacked into f_ here, before any control is filled; onInitialise
  // then shows f_, and exchangeData packs it again for the caller.
  SerDisplayDialog(const ui::DialogRequest& request, QWidget* owner, Kind kind)
      : RequestDialog(request, owner),
        alpha_(kind == Kind::kAlpha),
        group_(kind == Kind::kGroup),
        behaviour_(*this) {
    takeFormatTransfer(request.values, f_);
  }

 protected:
  // The base class initialises first, then the behaviour is connected and the values shown. Hiding
  // for the alpha kind comes last, so that nothing done by showTransfer or opened can bring those
  // controls back.
  void onInitialise() override {
    RequestDialog::onInitialise();
    behaviour_.connect();
    formatui::showTransfer(*this, f_);
    behaviour_.opened(f_.format);
    // Only a group's members have series behind them.
    showItem(formatctl::kApplyToSeries, group_);
    // The box is ticked only for a group whose stored state is exactly on; a mixed state therefore
    // opens unticked.
    if (auto* box = formatui::checkOf(*this, formatctl::kApplyToSeries))
      box->setChecked(group_ && f_.applyToSeries == kStateOn);
    // The controls are disabled as well as hidden, so they are out of reach for the keyboard too.
    if (alpha_) {
      for (const int32_t id :
           {formatctl::kFormat, formatctl::kDigits, formatctl::kDigitsLabel, formatctl::kCommaOrDayFirst,
            formatctl::kThousands, formatctl::kParentheses, formatctl::kTrailingPercent,
            formatctl::kDatePicture, formatctl::kDateLabel, formatctl::kTwoDigitYear}) {
        enableItem(id, false);
        showItem(id, false);
      }
    }
  }
  // Loading has nothing to do, since onInitialise has already shown f_. Saving reads the controls
  // into f_ and then writes f_ to the request's record, which is where the caller finds the
  // answer.
  bool exchangeData(bool save) override {
    if (!save) return true;
    formatui::readTransfer(*this, f_);
    // For a series or an alpha the answer is 0 whatever the hidden box holds: with group_ false
    // the condition fails before isChecked counts.
    if (auto* box = formatui::checkOf(*this, formatctl::kApplyToSeries))
      f_.applyToSeries = group_ && box->isChecked() ? 1 : 0;
    putFormatTransfer(f_, record());
    return true;
  }
  // Reset is handled here and goes no further, so the dialog stays open and nothing is stored
  // until OK. Other ids, OK and Cancel among them, go on to the base class.
  void onCommand(int32_t id) override {
    if (id == formatctl::kReset) {
      DisplayFormat defaults;
      defaults.init();
      FormatTransfer reset = FormatTransfer::fromDisplayRecord(defaults, false, 0);
      // The fresh transfer knows nothing of the objects being formatted, so allAlpha is carried
      // over from the old one before f_ is replaced.
      reset.allAlpha = f_.allAlpha;
      f_ = reset;
      formatui::showTransfer(*this, f_);
      behaviour_.opened(f_.format);
      return;
    }
    RequestDialog::onCommand(id);
  }

 private:
  bool alpha_;
  bool group_;
  FormatTransfer f_;
  formatui::FormatBehaviour<SerDisplayDialog> behaviour_;
};

// The picture of a border button: a cell frame with the button's lines.
QIcon borderPicture(int32_t id, bool on) {
  // The frame runs from 3 to 20 in both directions with its middle lines at 12. A dotted grey grid
  // is drawn first so that the button's own lines, drawn over it with a two-pixel pen, can be
  // placed by eye. For kInsideVertical that is one line at x 12 from y 3 to y 20.
  QPixmap pixmap(24, 24);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  p.setPen(QPen(QColor(192, 192, 192), 1, Qt::DotLine));
  p.drawRect(3, 3, 17, 17);
  p.drawLine(12, 3, 12, 20);
  p.drawLine(3, 12, 20, 12);
  // Black lines mean the button is on, light grey that it is off.
  p.setPen(QPen(on ? Qt::black : QColor(160, 160, 160), 2));
  const auto outline = [&p] { p.drawRect(3, 3, 17, 17); };
  const auto inside = [&p] {
    p.drawLine(12, 3, 12, 20);
    p.drawLine(3, 12, 20, 12);
  };
  switch (id) {
    case tableoptions::kAll:
      outline();
      inside();
      break;
    case tableoptions::kOutside: outline(); break;
    case tableoptions::kInside: inside(); break;
    case tableoptions::kTop: p.drawLine(3, 3, 20, 3); break;
    case tableoptions::kBottom: p.drawLine(3, 20, 20, 20); break;
    case tableoptions::kLeft: p.drawLine(3, 3, 3, 20); break;
    case tableoptions::kRight: p.drawLine(20, 3, 20, 20); break;
    case tableoptions::kInsideVertical: p.drawLine(12, 3, 12, 20); break;
    case tableoptions::kInsideHorizontal: p.drawLine(3, 12, 20, 12); break;
    default: break;
  }
  // An off button also gets a short red stroke in its lower right corner, so the state does not
  // rest on the shade of grey alone.
  if (!on) {
    p.setPen(QPen(Qt::red, 1));
    p.drawLine(18, 18, 22, 22);
  }
  return QIcon(pixmap);
}

// Ties a control id of the page to the button that BorderButtons knows. Both loops of BorderPage
// run over this table, so a new border button needs an entry here as well as in the template.
struct ButtonOf {
  int32_t id;
  BorderButtons::Button button;
};
constexpr ButtonOf kBorderButtons[] = {
    {tableoptions::kAll, BorderButtons::kAll},
    {tableoptions::kOutside, BorderButtons::kOutside},
    {tableoptions::kInside, BorderButtons::kInside},
    {tableoptions::kTop, BorderButtons::kTop},
    {tableoptions::kBottom, BorderButtons::kBottom},
    {tableoptions::kLeft, BorderButtons::kLeft},
    {tableoptions::kRight, BorderButtons::kRight},
    {tableoptions::kInsideVertical, BorderButtons::kVertical},
    {tableoptions::kInsideHorizontal, BorderButtons::kHorizontal},
};

// The "Borders/Lines" page. BorderButtons keeps the on and off state of the line buttons; the page
// forwards clicks to it and draws what it reports.
class BorderPage final : public gui::PropertyPage {
 public:
  explicit BorderPage(BorderTransfer& b) : PropertyPage("TAB_BORDERS"), b_(b), buttons_(b) {
    for (const ButtonOf& k : kBorderButtons) {
      auto* button = qobject_cast<QPushButton*>(item(k.id));
      // A control that is missing, or is no push button, is skipped, so the page still works with
      // a template that lacks one.
      if (button == nullptr) continue;
      button->setVisible(buttons_.isShown(k.button));
      // The table entry is captured by value, because the loop's reference is gone when the click
      // arrives. The pictures are all drawn again afterwards, since a preset such as kAll covers
      // the same lines as the single buttons.
      QObject::connect(button, &QPushButton::clicked, this, [this, k] {
        buttons_.click(k.button);
        showButtons();
      });
    }
    formatui::showControl(*this, tableoptions::kInsideLabel, buttons_.isShown(BorderButtons::kInside));
    showButtons();
  }

  // Only the double-line box is moved here. The line buttons take effect in buttons_ at the click
  // and have nothing left to transfer.
  bool exchangeData(bool save) override {
    if (save) {
      b_.doubleLine = formatui::triState(*this, tableoptions::kDoubleLine);
    } else {
      formatui::setTriState(*this, tableoptions::kDoubleLine, b_.doubleLine);
    }
    return true;
  }

 private:
  void showButtons() {
    for (const ButtonOf& k : kBorderButtons) {
      auto* button = qobject_cast<QPushButton*>(item(k.id));
      if (button != nullptr) button->setIcon(borderPicture(k.id, buttons_.isOn(k.button)));
    }
  }

  BorderTransfer& b_;
  BorderButtons buttons_;
};

// A colour holds red in its lowest byte, then green, then blue; a negative value means none was
// chosen. So 255 gives "#FF0000" and 0xFF0000 gives "#0000FF". The text needs seven characters and
// a terminator, which fits the 16 bytes.
std::string colourText(int64_t colour) {
  if (colour < 0) return "Auto";
  char text[16];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<unsigned>(colour & 0xFF),
                static_cast<unsigned>((colour >> 8) & 0xFF), static_cast<unsigned>((colour >> 16) & 0xFF));
  return text;
}

// The "Font/Color" page. It compares what the controls hold at saving with what they held at
// loading, and reports only real changes, so that a block of mixed fonts keeps the parts the user
// left alone.
class FontPage final : public gui::PropertyPage {
 public:
  // Without fill the page picks a font and its text colour alone.
  FontPage(const FontSelectionState& start, TableOptionsResult& r, bool withFill = true)
      : PropertyPage("FONT_PAGE"), start_(start), r_(r), fill_(start.fillColour), text_(start.textColour) {
    // Without fill both the button and its label are hidden. The button is still wired below, but
    // fillChanged_ then stays false, so no fill is reported.
    formatui::showControl(*this, tableoptions::kFill, withFill);
    formatui::showControl(*this, tableoptions::kFillLabel, withFill);
    for (const int32_t id : {tableoptions::kFace, tableoptions::kSize, tableoptions::kStyle}) {
      QComboBox* combo = gui::comboOf(*this, id);
      if (combo == nullptr) continue;
      combo->setEditable(true);
      // A typed text equal to an entry (case aside) selects it.
      QObject::connect(combo, &QComboBox::editTextChanged, this, [combo](const QString& text) {
        std::vector<std::string> rows;
        for (int i = 0; i < combo->count(); ++i) rows.push_back(ui::qt::fromQString(combo->itemText(i)));
        const int32_t found = completedEntry(rows, ui::qt::fromQString(text));
        // No match leaves the typed text as it is. A match that is already the current row also
        // stops here, so ordinary typing is not disturbed.
        if (found < 0 || found == combo->currentIndex()) return;
        // Setting the index rewrites the edit text, which would call this same handler again; the
        // blocker prevents that. The caret is remembered and put back, limited to the length of
        // the new text, so typing can go on where it was.
        const QSignalBlocker quiet(combo);
        QLineEdit* edit = combo->lineEdit();
        const int caret = edit != nullptr ? edit->cursorPosition() : 0;
        combo->setCurrentIndex(found);
        if (edit != nullptr) edit->setCursorPosition(std::min(caret, static_cast<int>(edit->text().size())));
      });
    }
    colourButton(tableoptions::kFill, fill_, fillChanged_);
    colourButton(tableoptions::kText, text_, textChanged_);
  }

  bool exchangeData(bool save) override {
    if (save) {
      // The start texts used here are set by the loading branch, so the page must have been loaded
      // once before it is saved.
      const std::string face = formatui::editText(*this, tableoptions::kFace);
      const std::string size = formatui::editText(*this, tableoptions::kSize);
      const std::string style = formatui::editText(*this, tableoptions::kStyle);
      r_.fontEdited = face != startFace_ || size != startSize_ || style != startStyle_;
      r_.font = start_.font;
      r_.font.setFaceName(face);
      // Text that is no number reads as 0 and a negative size is raised to 0: "12" gives 12, ""
      // and "abc" give 0.
      r_.font.height = static_cast<int16_t>(std::max(0, std::atoi(size.c_str())));
      r_.font.weight = static_cast<int16_t>(fontWeightOfStyle(style));
      // "Italic" and "Bold Italic" both contain the word and give 1; "Regular" and "Bold" give 0.
      r_.font.italic = style.find("Italic") != std::string::npos ? 1 : 0;
      r_.fontMask = fontPartMask(face, r_.font.height, style);
      r_.underline = formatui::triState(*this, tableoptions::kUnderline);
      // The check is against the opening state, so a mixed box that was not touched counts as
      // unchanged and the cells keep their different settings.
      r_.underlineChanged = r_.underline != start_.underline;
      r_.strikeOut = formatui::triState(*this, tableoptions::kStrikeOut);
      r_.strikeOutChanged = r_.strikeOut != start_.strikeOut;
      // The colour counts only when a picker was confirmed. Otherwise the flag is false, and the
      // value beside it, raised to 0 for "Auto", carries no meaning.
      r_.fillChosen = fillChanged_ && fill_ >= 0;
      r_.fill = static_cast<uint32_t>(std::max<int64_t>(fill_, 0));
      r_.textChosen = textChanged_ && text_ >= 0;
      r_.text = static_cast<uint32_t>(std::max<int64_t>(text_, 0));
      return true;
    }
    faces_ = draw::installedFontFamilies();
    const std::vector<std::string>& faces = faces_;
    // These three texts are what saving compares with. A height of 0 or less and a negative weight
    // become empty text, so a block without a common size or style opens with the field blank.
    startFace_ = std::string(start_.font.faceName());
    startSize_ = start_.font.height > 0 ? std::to_string(start_.font.height) : std::string();
    startStyle_ =
        start_.font.weight < 0 ? std::string() : fontStyleText(start_.font.weight, start_.font.italic != 0);
    // Position of the text in the list, or -1 when it is not there.
    const auto at = [](const std::vector<std::string>& rows, const std::string& text) {
      const auto found = std::find(rows.begin(), rows.end(), text);
      return found == rows.end() ? -1 : static_cast<int32_t>(found - rows.begin());
    };
    formatui::fillCombo(*this, tableoptions::kFace, faces, at(faces, startFace_));
    // The face is written into the edit field even when no installed family matches it. Otherwise
    // the field would differ from startFace_ at saving and an untouched font would be reported as
    // edited.
    if (QComboBox* combo = gui::comboOf(*this, tableoptions::kFace))
      combo->setEditText(ui::qt::toQString(startFace_));
    const std::vector<std::string> sizes = fontSizeEntries(startSize_);
    formatui::fillCombo(*this, tableoptions::kSize, sizes, at(sizes, startSize_));
    const std::vector<std::string> styles = {"Regular", "Bold", "Italic", "Bold Italic"};
    formatui::fillCombo(*this, tableoptions::kStyle, styles, at(styles, startStyle_));
    if (QComboBox* combo = gui::comboOf(*this, tableoptions::kStyle))
      combo->setEditText(ui::qt::toQString(startStyle_));
    formatui::setTriState(*this, tableoptions::kUnderline, start_.underline);
    formatui::setTriState(*this, tableoptions::kStrikeOut, start_.strikeOut);
    return true;
  }

 private:
  // Shows the colour on the button and wires the picker. The click handler keeps references to
  // colour and changed, so callers have to pass members of the page and not local variables.
  void colourButton(int32_t id, int64_t& colour, bool& changed) {
    auto* button = qobject_cast<QPushButton*>(item(id));
    if (button == nullptr) return;
    button->setText(ui::qt::toQString(colourText(colour)));
    QObject::connect(button, &QPushButton::clicked, this, [this, button, &colour, &changed] {
      // Without a colour the picker opens on white.
      const QColor initial =
          colour < 0 ? QColor(Qt::white)
                     : QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                              static_cast<int>((colour >> 16) & 0xFF));
      const QColor chosen = QColorDialog::getColor(initial, this);
      // Cancelling the picker returns an invalid colour; the old one and its changed flag then
      // stay as they were.
      if (!chosen.isValid()) return;
      // Packed in the order colourText unpacks: red 255, green 128, blue 0 gives 255 + 128 * 256 =
      // 33023, shown as "#FF8000".
      colour = chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
      changed = true;
      button->setText(ui::qt::toQString(colourText(colour)));
    });
  }

  // Both are references to objects of the function that runs the dialog, and must live as long as
  // the page.
  const FontSelectionState& start_;
  TableOptionsResult& r_;
  // The page's working colours, negative for "Auto"; the flags below record that a picker was
  // confirmed for them.
  int64_t fill_;
  int64_t text_;
  bool fillChanged_ = false;
  bool textChanged_ = false;
  std::vector<std::string> faces_;
  std::string startFace_;
  std::string startSize_;
  std::string startStyle_;
};

// The table's open window shows what the sheet applied at once.
void redrawTableWindow(const Table& table) {
  // A table without an open window, or whose window shows some other pane, is left alone.
  gui::TNOBWindow* window = gui::findWindowOfObject(table);
  auto* pane = window != nullptr ? dynamic_cast<gui::TTableSubWindow*>(window->pane()) : nullptr;
  if (pane != nullptr) pane->relayoutAll();
}

// The sheet whose Apply changes the cells as OK does, while it stays open.
class TableOptionsSheet final : public gui::TabSheet {
 public:
  TableOptionsSheet(QWidget* owner, int32_t startPage, std::function<void()> applied)
      : TabSheet(tableoptions::kCaption, owner, startPage), applied_(std::move(applied)) {}

 protected:
  // The base class handles the command first, which is what makes the pages save. If Apply is
  // still enabled afterwards, the pages did not hand over their data and the cells are not
  // touched.
  void onCommand(int32_t id) override {
    TabSheet::onCommand(id);
    // The pages took their data when Apply went grey again.
    if (id == gui::kApplyButtonId && !item(gui::kApplyButtonId)->isEnabled()) applied_();
  }

 private:
  std::function<void()> applied_;
};

}  // namespace

bool showTableOptions(Table& table, const CellBlock& block, QWidget* owner) {
  (void)kFormatRegistered;
  (void)kFontRegistered;
  (void)kBorderRegistered;
  // One result serves the whole run. The pages change its parts in place, so values from a page
  // the user never opened are the ones read from the block.
  TableOptionsResult result;
  result.format = FormatTransfer::fromRange(table, block);
  result.borders = BorderTransfer::fromRange(table, block);
  const FontSelectionState font = FontSelectionState::fromRange(table, block);
  // The double-line state is read with the font but edited on the borders page, so it is copied
  // into the border transfer here and back out of it in applyNow.
  result.borders.doubleLine = font.doubleLine;
  result.underline = font.underline;
  result.strikeOut = font.strikeOut;

  // Used by both Apply and OK. It holds references to the caller's table and block and to the
  // local result, which is sound because the modal run ends before this function returns.
  const auto applyNow = [&table, &block, &result] {
    result.doubleLine = result.borders.doubleLine;
    (void)applyTableOptions(table, block, result);
    redrawTableWindow(table);
  };
  auto sheet = std::make_unique<TableOptionsSheet>(owner, table.optionsPage(), applyNow);
  // The raw pointer is needed because the sheet itself is moved into runModalDialog below.
  gui::TabSheet* kept = sheet.get();
  sheet->addPage(std::make_unique<FormatPage>(result.format));
  sheet->addPage(std::make_unique<FontPage>(font, result));
  sheet->addPage(std::make_unique<BorderPage>(result.borders));
  int32_t lastPage = table.optionsPage();
  // The page number is picked up when the dialog finishes, while the sheet still exists. It is
  // stored in the table after Cancel as well, so the next sheet opens there.
  QObject::connect(kept, &QDialog::finished, kept,
                   [kept, &lastPage](int) { lastPage = kept->currentPage(); });
  const int32_t answer = gui::runModalDialog(std::move(sheet));
  table.setOptionsPage(lastPage);
  // False means only that OK was not the answer; cells changed earlier by Apply stay changed.
  if (answer != ui::kAnswerOk) return false;
  applyNow();
  return true;
}

// Neither font nor colour is written before OK, so a cancelled dialog leaves the caller's values
// untouched.
bool chooseFontDialog(TableFont& font, int64_t& colour, QWidget* owner) {
  FontSelectionState start;
  start.font = font;
  // A single font has no mixed state, so any nonzero flag becomes on.
  start.underline = font.underline != 0 ? kStateOn : kStateOff;
  start.strikeOut = font.strikeOut != 0 ? kStateOn : kStateOff;
  start.textColour = colour;
  TableOptionsResult result;
  auto sheet = std::make_unique<gui::TabSheet>(tableoptions::kFontCaption, owner, 0);
  sheet->addPage(std::make_unique<FontPage>(start, result, false));
  if (gui::runModalDialog(std::move(sheet)) != ui::kAnswerOk) return false;
  TableFont chosen = font;
  // Starts from the caller's font and takes over just the parts named in the mask; with no edit
  // the face, size and style stay exactly as given.
  if (result.fontEdited) chosen = fontWithParts(chosen, result.font, result.fontMask);
  // The state is stored as a byte of the font, so it is taken only when it changed and is plainly
  // on or off.
  if (result.underlineChanged && result.underline != kStateMixed)
    chosen.underline = static_cast<uint8_t>(result.underline);
  if (result.strikeOutChanged && result.strikeOut != kStateMixed)
    chosen.strikeOut = static_cast<uint8_t>(result.strikeOut);
  if (result.textChosen) colour = result.text;
  font = chosen;
  return true;
}

void registerSeriesDisplayPages() {
  // The initialiser of a static local runs once, so later calls do not register the templates
  // again.
  static const bool registered = [] {
    gui::registerDialogTemplate(kSeriesPageTemplate);
    gui::registerDialogTemplate(kSeriesAlphaPageTemplate);
    return true;
  }();
  (void)registered;
}

void installTableOptionsSheet() {
  (void)kSerFormatRegistered;
  (void)kAlphaFormatRegistered;
  (void)kGroupFormatRegistered;
  using Kind = SerDisplayDialog::Kind;
  // The template name decides the Kind: all three names lead to the same class, which adapts its
  // controls when it initialises.
  gui::registerRequestDialog(formatctl::kSeriesTemplate,
                             [](const ui::DialogRequest& request, QWidget* owner) {
                               return std::make_unique<SerDisplayDialog>(request, owner, Kind::kSeries);
                             });
  gui::registerRequestDialog(formatctl::kAlphaTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<SerDisplayDialog>(request, owner, Kind::kAlpha);
  });
  gui::registerRequestDialog(formatctl::kGroupTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<SerDisplayDialog>(request, owner, Kind::kGroup);
  });
  (void)installCellFormatDialog(
      [](Table& table, const CellBlock& block) { return showTableOptions(table, block, nullptr); });
  (void)installFontDialog(
      [](TableFont& font, int64_t& colour) { return chooseFontDialog(font, colour, nullptr); });
}

}  // namespace tamrix
