// The pages of the options sheet that act on the running program's windows:
// the colour theme and button bars, the window behaviour flags with the
// choice of how a file opened from the desktop is served, and the four
// program fonts.

#include <QComboBox>
#include <QListWidget>
#include <QPalette>
#include <cmath>
#include <string>

#include "app/shell/file_associations.h"
#include "app/ui/global_option_pages.h"
#include "app/ui/global_options_sheet.h"
#include "app/ui/status_bar.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/look/color_theme.h"
#include "gui/look/program_fonts.h"
#include "gui/windows/window_collection.h"
#include "output/table/table_entries.h"
#include "output/table/ui/table_options_sheet.h"
#include "platform/ui/qt/qt_fonts.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/ui_port.h"
#include "runtime/settings/settings_keys.h"
#include "runtime/settings/settings_store.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
namespace id = globalopt;

constexpr int32_t kColorThemeKey = 121;
// Shown by WinOptionDialog when the double-click choice changes; the other flags on that page take
// effect without it.
constexpr std::string_view kRestartForStartup = "Tamrix must be restarted for startup options to take effect";

// A doubled ampersand in a label shows as one character; a single one would mark the next letter
// as the keyboard shortcut.
constexpr ControlTemplate kThemeControls[] = {
    {-1, ControlKind::Static, "Basic theme", {7, 7, 100, 8}},
    {id::kBasicTheme, ControlKind::ListBox, "", {7, 18, 100, 80}},
    {-1, ControlKind::Static, "Caption bar && borders", {115, 7, 124, 8}},
    {id::kCaptionStyle, ControlKind::ComboBox, "", {115, 18, 124, 80}},
    {-1, ControlKind::Static, "Background && status bar", {115, 40, 124, 8}},
    {id::kBackground, ControlKind::ComboBox, "", {115, 51, 124, 100}},
    {id::kButtonBars, ControlKind::CheckBox, "Display button bars", {7, 108, 150, 10}},
};
constexpr DialogTemplate kThemeTemplate{"GLOBAL_WINTHEME", "", {246, 150}, "MS Shell Dlg", 8, kThemeControls};

// The check boxes have consecutive ids because exchangeData computes them from kWarnFirst and
// kOneUntitledFirst. The warning column has no workfile row, so its boxes are one place behind the
// untitled column for the same window kind.
constexpr ControlTemplate kWindowControls[] = {
    {-1, ControlKind::GroupBox, "Warn on close", {5, 2, 118, 96}},
    {-1, ControlKind::Static, "Warn before closing untitled window and deleting object", {9, 11, 110, 24}},
    {id::kWarnFirst, ControlKind::CheckBox, "Series - Matrices - Coefficients", {9, 36, 112, 9}},
    {id::kWarnFirst + 1, ControlKind::CheckBox, "Groups", {9, 46, 112, 9}},
    {id::kWarnFirst + 2, ControlKind::CheckBox, "Tables - Graphs", {9, 56, 112, 9}},
    {id::kWarnFirst + 3, ControlKind::CheckBox, "Equation-Sys-VAR-Pool-Model", {9, 66, 112, 9}},
    {id::kWarnFirst + 4, ControlKind::CheckBox, "Programs - Text", {9, 76, 112, 9}},
    {-1, ControlKind::GroupBox, "Allow only one untitled", {126, 2, 117, 96}},
    {-1, ControlKind::Static, "Allow only one untitled window per object type - Replace on new object",
     {130, 11, 110, 24}},
    {id::kOneUntitledFirst, ControlKind::CheckBox, "Workfiles ", {130, 36, 111, 9}},
    {id::kOneUntitledFirst + 1, ControlKind::CheckBox, "Series - Matrices - Coefficients", {130, 46, 111, 9}},
    {id::kOneUntitledFirst + 2, ControlKind::CheckBox, "Groups", {130, 56, 111, 9}},
    {id::kOneUntitledFirst + 3, ControlKind::CheckBox, "Tables - Graphs", {130, 66, 111, 9}},
    {id::kOneUntitledFirst + 4, ControlKind::CheckBox, "Equation-Sys-VAR-Pool-Model", {130, 76, 111, 9}},
    {id::kOneUntitledFirst + 5, ControlKind::CheckBox, "Programs - Text", {130, 86, 111, 9}},
    {-1, ControlKind::GroupBox, "Keyboard focus", {5, 100, 118, 34}},
    {id::kFocusCommand, ControlKind::RadioButton, "Command Window", {9, 110, 100, 9}, gui::kGroupStart},
    {id::kFocusActive, ControlKind::RadioButton, "Active Window", {9, 121, 100, 9}},
    {-1, ControlKind::GroupBox, "File open on double click", {126, 100, 117, 48}},
    {id::kOpenInNew, ControlKind::RadioButton, "Open in new Tamrix session/window", {130, 109, 111, 17},
     gui::kGroupStart},
    {id::kOpenInExisting, ControlKind::RadioButton, "Open in existing Tamrix session (when possible)",
     {130, 128, 111, 17}},
};
constexpr DialogTemplate kWindowTemplate{"GLOBAL_WINDOWOPTIONS", "", {246, 150}, "MS Shell Dlg", 8,
                                         kWindowControls};

constexpr ControlTemplate kFontControls[] = {
    {-1, ControlKind::Static, "Font to Edit:", {7, 7, 100, 8}},
    {id::kFontToEdit, ControlKind::ListBox, "", {7, 18, 232, 44}},
    {-1, ControlKind::GroupBox, "Sample", {7, 66, 232, 40}},
    {id::kFontSample, ControlKind::Static, "", {13, 78, 220, 24}},
    {id::kFontChoose, ControlKind::Button, "&Font...", {7, 112, 60, 14}},
    {-1, ControlKind::Static, "See 'Graphics Defaults...' to set default graph fonts.", {7, 134, 232, 8}},
};
constexpr DialogTemplate kFontTemplate{"GLOBAL_WINDOWFONT", "", {246, 150}, "MS Shell Dlg", 8, kFontControls};

// The templates are compile-time constants, so they are ready when this initialiser runs.
// GlobalFontDialog's constructor refers to the flag.
const bool kGlobalWindowPagesRegistered = [] {
  for (const DialogTemplate* t : {&kThemeTemplate, &kWindowTemplate, &kFontTemplate})
    gui::registerDialogTemplate(*t);
  return true;
}();

// Works on one packed theme word: bits 0 to 3 hold the basic theme, 4 to 7 the caption style and 8
// to 15 the background. "Silver", "Vista style" and "Charcoal" are rows 3, 2 and 3, giving 3 + 32
// + 768 = 803.
class GlobalWinThemeDialog final : public GlobalOptionPage {
 public:
  // working_ copies read_, which relies on read_ being declared first, since members initialise in
  // declaration order. A missing theme entry reads as 0, the first row of each list.
  explicit GlobalWinThemeDialog(gui::TreePropertySheet& sheet)
      : GlobalOptionPage("GLOBAL_WINTHEME", sheet),
        read_(SettingsStore(globalSettings()).readInt(settingssection::kOptions, kColorThemeKey, 0)),
        working_(read_),
        buttonBar_(globalSettings().buttonBar != 0 ? 1 : 0) {}

  bool apply() override {
    // An untouched theme isn't applied again. The result is ignored, so a failure here doesn't
    // hold back the button bar change or the sheet.
    if (working_ != read_) (void)gui::applyColorTheme(working_);
    // The live setting is reduced to 0 or 1 before comparing, so another nonzero value doesn't
    // pass for a change and make the windows redo their bars.
    if (buttonBar_ != (globalSettings().buttonBar != 0 ? 1 : 0)) {
      globalSettings().buttonBar = buttonBar_;
      gui::WindowCollection windows;
      if (buttonBar_ != 0) {
        windows.showButtonBarAll();
      } else {
        windows.removeButtonBarAll();
      }
      writeOption(settingskey::kButtonBar, buttonBar_);
    }
    return true;
  }

 protected:
  // Fills the lists, then connects them, so filling can't alter working_. Row numbers are stored
  // in the theme word, which fixes the order of all three lists.
  void onInitialise() override {
    fillList(id::kBasicTheme, {"Light Blue", "Medium Blue", "Teal", "Silver", "Black", "Brown", "XP Theme Derived",
                               "Tamrix Classic"});
    fillList(id::kCaptionStyle, {"Default", "Tamrix rounded", "Vista style", "Operating system drawn"});
    fillList(id::kBackground, {"Theme default color", "Light Gray", "Gray", "Charcoal", "Black", "Light Blue",
                               "Medium Blue", "Dark Blue", "Teal"});
    // A pick replaces its bits of the working word at once.
    if (auto* list = qobject_cast<QListWidget*>(item(id::kBasicTheme))) {
      QObject::connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 means nothing is selected and must not reach the mask, where it would become 15.
        // Picking "Black", row 4, turns 803 into 804 and leaves caption and background alone.
        if (row >= 0) working_ = (working_ & ~0xF) | (row & 0xF);
      });
    }
    if (auto* combo = qobject_cast<QComboBox*>(item(id::kCaptionStyle))) {
      QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (row >= 0) working_ = (working_ & ~0xF0) | ((row & 0xF) << 4);
      });
    }
    if (auto* combo = qobject_cast<QComboBox*>(item(id::kBackground))) {
      QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this](int row) {
        // The background has eight bits, and the mask keeps anything above bit 15 as it was read.
        if (row >= 0) working_ = (working_ & ~0xFF00) | ((row & 0xFF) << 8);
      });
    }
  }
  bool exchangeData(bool save) override {
    // There is no saving branch for the lists, because their handlers have already put each pick
    // into working_.
    if (!save) {
      int32_t basic = working_ & 0xF;
      int32_t caption = (working_ >> 4) & 0xF;
      int32_t background = (working_ >> 8) & 0xFF;
      // Setting a row can fire the handlers, which would write into working_. All three fields are
      // therefore taken out before the first list is touched, and the whole word is put back
      // afterwards, so a stored value without a row survives being shown.
      const int32_t kept = working_;
      controls().exchangeListIndex(false, id::kBasicTheme, basic);
      controls().exchangeListIndex(false, id::kCaptionStyle, caption);
      controls().exchangeListIndex(false, id::kBackground, background);
      // Showing the word is no pick.
      working_ = kept;
    }
    controls().exchangeCheck(save, id::kButtonBars, buttonBar_);
    return true;
  }

 private:
  int32_t read_;
  int32_t working_;
  int32_t buttonBar_;
};

// Edits a private copy of the settings, so nothing live changes until apply. The double-click
// choice is kept apart from that copy, since it is written under its own key and needs a restart
// message.
class WinOptionDialog final : public GlobalOptionPage {
 public:
  explicit WinOptionDialog(gui::TreePropertySheet& sheet)
      : GlobalOptionPage("GLOBAL_WINDOWOPTIONS", sheet),
        readChoice_(globalSettings().singleInstance != 0 ? 1 : 0),
        choice_(readChoice_) {
    copy_.assign(globalSettings());
    // The window flags are read from the store over the copied settings, so the page starts from
    // what is saved.
    SettingsStore(copy_).readWindowFlags();
    // The first button, position 0, is "Command Window", so the position is the reverse of the
    // flag.
    focus_ = copy_.commandFocus != 0 ? 0 : 1;
  }

  // Writes the flags, brings the live settings into line and then deals with the double-click
  // choice. Each early exit returns true, so the sheet isn't held open.
  bool apply() override {
    copy_.commandFocus = focus_ == 0 ? 1 : 0;
    // The two focus flags are kept as opposites: exactly one of them is 1.
    copy_.editFocus = focus_ == 0 ? 0 : 1;
    // A failed write leaves the live settings untouched and skips the double-click choice as well.
    if (!SettingsStore(copy_).writeWindowFlags()) return true;  // the error shows after the sheet
    // The live settings are read back from the store rather than copied from copy_, which brings
    // in the window flags without overwriting other settings that changed while the page was open.
    SettingsStore(globalSettings()).readWindowFlags();
    // The message and the switch below are for a real change of choice, not for each apply.
    if (choice_ == readChoice_) return true;
    globalSettings().singleInstance = choice_;
    writeOption(settingskey::kSingleInstance, choice_);
    (void)ui::messageBox("REG_MSG_OK", kRestartForStartup);
    // Called after the new value is in the live settings and handed to writeOption; 1 stands for
    // opening in the existing session.
    singleInstanceSwitched(choice_ == 1);
    // Makes the new choice the reference, so applying again without a change doesn't repeat the
    // message.
    readChoice_ = choice_;
    return true;
  }

 protected:
  bool exchangeData(bool save) override {
    gui::TemplateControls& c = controls();
    // Starts at 1 because kind 0, workfiles, has no warning box. Kind 1 then maps to kWarnFirst
    // itself, hence the minus one.
    for (int32_t kind = 1; kind < kUntitledWindowKinds; ++kind) {
      c.exchangeCheck(save, id::kWarnFirst + kind - 1, copy_.untitledWindows[static_cast<size_t>(kind)].warnOnClose);
    }
    // This column does include workfiles, so the kind is added to the first id directly.
    for (int32_t kind = 0; kind < kUntitledWindowKinds; ++kind) {
      c.exchangeCheck(save, id::kOneUntitledFirst + kind, copy_.untitledWindows[static_cast<size_t>(kind)].oneUntitled);
    }
    c.exchangeRadio(save, id::kFocusCommand, focus_);
    c.exchangeRadio(save, id::kOpenInNew, choice_);
    return true;
  }

 private:
  // apply writes this whole object's window flags, so the checks bind straight to its
  // untitledWindows entries.
  Settings copy_;
  int32_t readChoice_;
  int32_t choice_;
  int32_t focus_ = 0;
};

// The font entries of the "Font to Edit:" list, with their settings.
struct FontEntry {
  const char* label;
  // A pointer to member lets the same loops read and write each font of whichever Settings object
  // they are given.
  FontDescription Settings::*font;
  // First of four consecutive keys: height, then weight, italic and face name at plus 1, 2 and 3.
  int32_t heightKey;
};
// An entry's position is at once its list row, its index in fonts_ and the number used in
// kWriteOrder. Moving or adding an entry means updating kWriteOrder, kMessageBoxEntry and the
// four-element array in apply.
constexpr FontEntry kFontEntries[] = {
    {"Spreadsheets & Table defaults", &Settings::tableFont, settingskey::kTableFontHeight},
    {"List windows - Workfiles, Databases & Models", &Settings::workfileFont, settingskey::kWorkfileFontHeight},
    {"Editors - Text objects", &Settings::editorFont, settingskey::kEditorFontHeight},
    {"Message boxes", &Settings::messageBoxFont, settingskey::kMessageFontHeight},
};
constexpr int32_t kMessageBoxEntry = 3;
// The order in which the fonts are written.
constexpr int32_t kWriteOrder[] = {1, 2, 0, 3};
constexpr int32_t kScreenDotsPerInch = 96;

// a x b / c rounded to the nearest, halves away from zero.
int32_t mulDiv(int32_t a, int32_t b, int32_t c) {
  // The product is formed in double, so it can't overflow as an int32_t product could.
  return static_cast<int32_t>(std::lround(static_cast<double>(a) * b / c));
}

// Used both to hand a font to the picker and to compare fonts in apply. Italic is reduced to 0 or
// 1 so that differing nonzero values don't count as a change.
TableFont tableFontOf(const FontDescription& d) {
  TableFont f;
  f.height = static_cast<int16_t>(d.heightPoints);
  f.weight = static_cast<int16_t>(d.weight);
  f.italic = static_cast<uint8_t>(d.italic != 0 ? 1 : 0);
  f.charSet = d.charset;
  f.quality = d.quality;
  f.pitchAndFamily = d.pitchAndFamily;
  f.setFaceName(d.face);
  return f;
}

// Takes back the fields that tableFontOf sets; any other field of the description keeps its
// default.
FontDescription descriptionOf(const TableFont& f) {
  FontDescription d;
  d.heightPoints = f.height;
  d.weight = f.weight;
  d.italic = f.italic;
  d.charset = f.charSet;
  d.quality = f.quality;
  d.pitchAndFamily = f.pitchAndFamily;
  d.face = std::string(f.faceName());
  return d;
}

}  // namespace

// Takes working copies of the four fonts, so picks stay private until apply.
GlobalFontDialog::GlobalFontDialog(gui::TreePropertySheet& sheet) : GlobalOptionPage("GLOBAL_WINDOWFONT", sheet) {
  (void)kGlobalWindowPagesRegistered;
  for (size_t i = 0; i < fonts_.size(); ++i) fonts_[i] = globalSettings().*kFontEntries[i].font;
  FontDescription& message = fonts_[kMessageBoxEntry];
  // A negative height is in pixels and is turned into points for display: -12 gives 12 * 72 / 96 =
  // 9. The flag makes apply convert back; a height that is already positive stays as it is.
  if (message.heightPoints < 0) {
    message.heightPoints = -mulDiv(message.heightPoints, 72, kScreenDotsPerInch);
    messageHeightInPixels_ = true;
  }
}

void GlobalFontDialog::onInitialise() {
  if (auto* list = qobject_cast<QListWidget*>(item(globalopt::kFontToEdit))) {
    for (const FontEntry& entry : kFontEntries) list->addItem(ui::qt::toQString(entry.label));
    // The first row is selected before the connection exists, so the handler doesn't run for it;
    // the showSample call at the end covers that case.
    list->setCurrentRow(0);
    QObject::connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
      // Qt reports row -1 when the list loses its selection. Refusing it keeps current_ a valid
      // index, which showSample and onCommand use unchecked.
      if (row < 0 || row >= static_cast<int>(fonts_.size())) return;
      current_ = row;
      showSample();
    });
  }
  showSample();
}

// Reports the list's own row, and -1 if the control is absent or nothing is selected.
int32_t GlobalFontDialog::fontToEdit() const {
  const auto* list = qobject_cast<const QListWidget*>(item(globalopt::kFontToEdit));
  return list != nullptr ? list->currentRow() : -1;
}

void GlobalFontDialog::selectFontToEdit(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(fonts_.size())) return;
  if (auto* list = qobject_cast<QListWidget*>(item(globalopt::kFontToEdit))) list->setCurrentRow(index);
  // Set here as well as in the handler, because selecting the row that is already current sends no
  // signal and a missing list sends none either.
  current_ = index;
  showSample();
}

void GlobalFontDialog::showSample() {
  const FontDescription& f = fonts_[static_cast<size_t>(current_)];
  // Weights from 600 up are named bold, so semi-bold fonts are too; the stored weight itself isn't
  // changed.
  std::string style = f.weight >= 600 ? (f.italic != 0 ? "Bold Italic" : "Bold") : (f.italic != 0 ? "Italic" : "Regular");
  setItemText(globalopt::kFontSample, f.face + ", " + std::to_string(f.heightPoints) + " pt, " + style);
  // The sample is written in the font itself, black on white.
  if (QWidget* sample = item(globalopt::kFontSample)) {
    sample->setFont(ui::qt::toQFont(gui::screenFontOf(f)));
    // Without this a plain widget doesn't paint its palette's window colour, and the white below
    // would not show.
    sample->setAutoFillBackground(true);
    QPalette colours = sample->palette();
    colours.setColor(QPalette::Window, Qt::white);
    colours.setColor(QPalette::WindowText, Qt::black);
    sample->setPalette(colours);
  }
}

void GlobalFontDialog::onCommand(int32_t control) {
  if (control != globalopt::kFontChoose) {
    // Commands of other controls go to the base class, so its handling isn't lost.
    GlobalOptionPage::onCommand(control);
    return;
  }
  // The picker edits the font being edited; its colour is the sample's
  // black text on white.
  TableFont chosen = tableFontOf(fonts_[static_cast<size_t>(current_)]);
  // The picker needs a colour to work with, but the value is dropped afterwards: program fonts
  // store none.
  int64_t colour = 0;
  // When the picker returns false, the font being edited stays as it was.
  if (!chooseFontDialog(chosen, colour, this)) return;
  fonts_[static_cast<size_t>(current_)] = descriptionOf(chosen);
  showSample();
}

// Converts a copy, so fonts_ keeps its points and a second apply doesn't convert twice. If no font
// differs, nothing is written or refreshed.
bool GlobalFontDialog::apply() {
  std::array<FontDescription, 4> stored = fonts_;
  if (messageHeightInPixels_) {
    FontDescription& message = stored[kMessageBoxEntry];
    // Back to negative pixels: 9 points give 9 * 96 / 72 = 12, stored as -12. This must precede
    // the comparison, which needs both sides in the same unit.
    message.heightPoints = -mulDiv(message.heightPoints, kScreenDotsPerInch, 72);
  }
  bool same = true;
  // Stops at the first difference, since one changed font is enough for all four to be stored.
  for (size_t i = 0; i < stored.size() && same; ++i) {
    same = logFontsEqual(tableFontOf(stored[i]), tableFontOf(globalSettings().*kFontEntries[i].font));
  }
  if (same) return true;
  // All fonts are in place before the measuring calls below, which work on the live settings
  // rather than on the copy.
  for (size_t i = 0; i < stored.size(); ++i) globalSettings().*kFontEntries[i].font = stored[i];
  (void)measureFontMetrics(globalSettings().workfileFont);
  (void)measureFontMetrics(globalSettings().editorFont);
  (void)measureFontMetrics(globalSettings().tableFont);
  for (const int32_t i : kWriteOrder) {
    const FontDescription& f = stored[static_cast<size_t>(i)];
    const int32_t key = kFontEntries[i].heightKey;
    // The height goes out in its stored unit, so a message font read in pixels is also written in
    // pixels.
    writeOption(key, f.heightPoints);
    writeOption(key + 1, f.weight);
    writeOption(key + 2, f.italic);
    writeOptionText(key + 3, f.face);
  }
  // Comes after the live fonts are set, so code that reads them in response finds the new ones;
  // the windows are refreshed last for the same reason.
  gui::programFontsChanged();
  gui::WindowCollection().refreshNowAll(nullptr);
  return true;
}

// Gives callers the page as its base class, keeping the dialog type private to this source.
std::unique_ptr<GlobalOptionPage> makeAppearancePage(gui::TreePropertySheet& sheet) {
  return std::make_unique<GlobalWinThemeDialog>(sheet);
}
std::unique_ptr<GlobalOptionPage> makeWindowBehaviourPage(gui::TreePropertySheet& sheet) {
  return std::make_unique<WinOptionDialog>(sheet);
}

}  // namespace tamrix
