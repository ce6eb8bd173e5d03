// The "General Options" sheet offscreen, answered by script over a settings
// file of the test's own: the page it opens on, what each page's OK writes
// to "Tamrix32.ini" (read back from the file) and to the per-user product
// settings, the pages that refuse and keep the sheet open, and the
// per-save "Workfile Save" dialog.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/shell/frame_commands.h"
#include "app/ui/global_option_pages.h"
#include "app/ui/global_options_sheet.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/look/color_theme.h"
#include "output/table/ui/table_options_sheet.h"
#include "platform/com/class_registry.h"
#include "platform/com/guid.h"
#include "platform/com/process_progid_reset.h"
#include "platform/settings/ini_file.h"
#include "platform/testing/test_own_folder.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/process_heap.h"
#include "runtime/records/save_choices.h"
#include "runtime/records/save_prompt.h"
#include "runtime/type_codes.h"
#include "runtime/settings/registry_paths.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/settings_keys.h"
#include "runtime/settings/settings_store.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;
namespace id = globalopt;

// Stands for an absent key or setting, so a comparison can tell one that was never written from
// one written as an empty string.
constexpr const char* kMissing = "(missing)";
// A test that writes a further product setting must add its name here, because SetUp and TearDown
// save and put back just these. The last entry is a number, not a folder.
constexpr const char* kProductFolders[] = {"TempPath", "HelpPath", "IniPath", "DBIniPath", "reserve_mem"};

using SheetAction = std::function<void(GlobalPropertySheet&)>;

// A test writes a starting file with load(), answers the sheet through runSheet(), then compares
// the file (stored), the per-user settings (product) and the settings in memory. SetUp has already
// loaded an empty "Options" section, so only tests that need other starting values call load()
// themselves.
class GlobalOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    threadErrorClear();
    // The settings file is written, and synced, at every change: on a
    // memory file system where there is one.
    folder_ = testing::memoryTestPath(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder is named after the running test, so each test has its own "Tamrix32.ini".
    fs::create_directories(folder_);
    // One entry is pushed for each name, found or not, because TearDown pairs the two lists by
    // index. A setting that could not be read is kept as an empty string and written back as one.
    for (const char* name : kProductFolders) {
      std::string value;
      savedProduct_.push_back(readProductSetting(name, value) ? value : std::string());
    }
    // The remembered position outlives a sheet, so without this a test would open on the page
    // where an earlier one pressed OK.
    lastGlobalOptionsPosition().clear();
    // The theme is kept in the options, as the windowed start installs it.
    previousThemeStore_ = gui::installColorThemeStore({storedColorTheme, storeColorTheme});
    load("");
  }
  void TearDown() override {
    for (size_t i = 0; i < std::size(kProductFolders); ++i) (void)writeProductSetting(kProductFolders[i], savedProduct_[i]);
    (void)gui::installColorThemeStore(previousThemeStore_);
    threadErrorClear();
  }

  // Starts the settings from a file of these "Options" lines.
  void load(const std::string& optionLines) {
    // The folder is set before the store is made and loaded, so that the load reads the file
    // written here. The file is replaced whole: keys written by an earlier OK in the same test are
    // gone, which the tests that loop over cases rely on.
    globalSettings().iniFolder = folder_.string();
    testing::writeFileBytes(folder_ / "Tamrix32.ini", "[Options]\r\n" + optionLines);
    SettingsStore store(globalSettings());
    store.loadAtStart();
    store.readMessageFont();
    // The folders the "File locations" page checks exist.
    Settings& s = globalSettings();
    // Set after the load, so that these values stand whatever the load put there.
    s.defaultDataFolder = s.tempFolder = s.databaseIniFolder = folder_.string();
  }
  // Loads the file anew on each call, so it sees what is on disk and not what the settings hold in
  // memory. A file that cannot be loaded gives its own word, so it is not mistaken for an absent
  // key.
  std::string stored(int32_t key, int32_t section = settingssection::kOptions) const {
    platform::IniFile file(folder_ / "Tamrix32.ini");
    if (!file.load()) return "(unreadable)";
    return file.value(settingsSectionName(section), settingsKeyName(key)).value_or(kMissing);
  }
  static std::string product(const char* name) {
    std::string value;
    return readProductSetting(name, value) ? value : kMissing;
  }

  // Runs the sheet from the menu's entry: `act` on it, then the button.
  // False when the button left the sheet open.
  bool runSheet(const SheetAction& act, int32_t button = 1, std::vector<gui::ScriptedDialog> inner = {}) {
    // Queues the answer first and then runs the sheet, which calls `act` while it is open. Button
    // 1 is OK and 2 is Cancel. The result is whether unexpected() stayed empty, so a further
    // dialog that no script awaited gives false as well as a sheet that did not close.
    gui::ScriptedDialogs dialogs;
    dialogs.expect({"GLOBAL_SHEET", {}, button, [&](gui::ModalWindow& w) {
                      // The cast is to a reference, so a window of another type throws
                      // std::bad_cast here instead of being used as a sheet.
                      auto& sheet = dynamic_cast<GlobalPropertySheet&>(w);
                      act(sheet);
                    }});
    // Dialogs opened from within the sheet are queued behind it, in the order they will appear.
    // The check on pending() then fails the test if one of them never opened.
    for (gui::ScriptedDialog& d : inner) dialogs.expect(std::move(d));
    runGlobalOptions(nullptr);
    EXPECT_EQ(dialogs.pending(), 0u);
    return dialogs.unexpected().empty();
  }
  // Shows the page of the position and fills its controls.
  static void fill(GlobalPropertySheet& sheet, const char* position,
                   const std::vector<std::pair<int32_t, std::string>>& fields) {
    // A failed ASSERT leaves only this function: the calling lambda goes on and the button is
    // still pressed. Controls are filled in the order listed, which matters where one field
    // governs another.
    ASSERT_TRUE(sheet.showPosition(position)) << position;
    for (const auto& [control, text] : fields) EXPECT_TRUE(sheet.fillItem(control, text)) << control << " " << text;
  }
  // Searches every message since the test began, not just those of the last sheet. A test that
  // expects the same text more than once has to compare the number of messages too.
  bool messageShown(std::string_view text) {
    for (const ui::ShownMessage& m : ui_->shownMessages()) {
      if (m.text.find(text) != std::string::npos) return true;
    }
    return false;
  }

  // The members are built before SetUp and destroyed after TearDown in reverse order, so ui_ goes
  // first and keep_ last. TearDown can therefore still use all of them.
  SettingsScope keep_;
  fs::path folder_;
  std::vector<std::string> savedProduct_;
  gui::ColorThemeStore previousThemeStore_;
  testing::ScopedScriptedUi ui_;
};

// The tree of the sheet, in its order.
TEST_F(GlobalOptionsTest, TheTreeListsThePagesInOrderAndOpensOnAppearanceFirst) {
  std::vector<std::string> top;
  ASSERT_TRUE(runSheet([&](GlobalPropertySheet& sheet) {
    for (int i = 0; i < sheet.tree().topLevelItemCount(); ++i)
      top.push_back(sheet.tree().topLevelItem(i)->text(0).toStdString());
    EXPECT_EQ(sheet.tree().currentPage(), sheet.pageAt("0 0"));
    // Positions count from zero at each level: "2 3" is the fourth child of the third top entry,
    // the page the alpha truncation test fills.
    EXPECT_EQ(sheet.tree().topLevelItem(2)->child(3)->text(0).toStdString(), "Alpha truncation");
    EXPECT_EQ(sheet.pageAt("2"), nullptr);  // a group has no page of its own
  }, 2));
  EXPECT_EQ(top, (std::vector<std::string>{"Windows", "Fonts", "Series and Alphas", "Spreadsheets", "Data storage",
                                           "Date representation", "Estimation options", "Programs",
                                           "External program interface", "Network proxy server", "File locations",
                                           "Advanced system options"}));
}

// The Appearance page's labels name the fields with a plain ampersand: no
// letter is marked, so none is underlined and no "&&" shows.
TEST_F(GlobalOptionsTest, TheAppearanceLabelsShowOneAmpersand) {
  std::vector<std::string> labels;
  ASSERT_TRUE(runSheet([&](GlobalPropertySheet& sheet) {
    for (const QLabel* label : sheet.pageAt("0 0")->findChildren<QLabel*>()) {
      // Qt treats "&" in a label as a shortcut mark only when the label has a buddy. The suffix
      // makes such a label differ from the expected text, so the comparison checks both the
      // wording and the absence of a buddy.
      if (label->text().contains('&')) labels.push_back(label->text().toStdString() + (label->buddy() ? " (buddy)" : ""));
    }
  }, 2));
  // Sorted so that the comparison does not depend on the order in which the page created its
  // labels.
  std::sort(labels.begin(), labels.end());
  EXPECT_EQ(labels, (std::vector<std::string>{"Background & status bar", "Caption bar & borders"}));
}

// Three states are walked through: OK on "6" stores the position, Cancel on "2 3" leaves "6" in
// place, and OK on the fonts page stores a position with a second number.
TEST_F(GlobalOptionsTest, TheSheetReopensOnThePageOfTheLastOkAndCancelKeepsIt) {
  ASSERT_TRUE(runSheet([](GlobalPropertySheet& sheet) { ASSERT_TRUE(sheet.showPosition("6")); }));
  EXPECT_EQ(lastGlobalOptionsPosition(), "6");
  ASSERT_TRUE(runSheet([](GlobalPropertySheet& sheet) {
    EXPECT_EQ(sheet.tree().currentPage(), sheet.pageAt("6"));
    ASSERT_TRUE(sheet.showPosition("2 3"));
  }, 2));
  EXPECT_EQ(lastGlobalOptionsPosition(), "6");
  // The fonts page remembers the font being edited too.
  ASSERT_TRUE(runSheet([](GlobalPropertySheet& sheet) {
    ASSERT_TRUE(sheet.showPosition("1"));
    static_cast<GlobalFontDialog*>(sheet.pageAt("1"))->selectFontToEdit(2);
  }));
  // Here the second number is the font being edited and not a child page: the sheet reopens on
  // page "1" with font 2 selected.
  EXPECT_EQ(lastGlobalOptionsPosition(), "1 2");
  ASSERT_TRUE(runSheet([](GlobalPropertySheet& sheet) {
    auto* fonts = static_cast<GlobalFontDialog*>(sheet.pageAt("1"));
    EXPECT_EQ(sheet.tree().currentPage(), fonts);
    EXPECT_EQ(fonts->fontToEdit(), 2);
  }, 2));
}

// OK on pages left as they were: the words come back in their exact form,
// and the pages that write only changes write nothing.
TEST_F(GlobalOptionsTest, AnOkWithoutChangesWritesTheWordsInTheirExactForm) {
  // Each starting value differs from what OK writes. The 0 comes back as 257, which is 1 for the
  // average going down plus 256 x 1 for the constant match going up. Of 9 = 8 + 1 only the 1
  // returns, and of 1032 = 1024 + 8 only the 8.
  load("FrequencyConversion=0\r\nSeries Table=9\r\nWF Storage Options=1032\r\n");
  std::string shownDown;
  std::string shownUp;
  ASSERT_TRUE(runSheet([&](GlobalPropertySheet& sheet) {
    ASSERT_TRUE(sheet.showPosition("2 0"));
    shownDown = sheet.itemText(id::kFreqDown);
    shownUp = sheet.itemText(id::kFreqUp);
    ASSERT_TRUE(sheet.showPosition("3 0"));
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(sheet.item(id::kSeriesInSample))->isChecked());
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(sheet.item(id::kSeriesLabels))->isChecked());
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(sheet.item(id::kSeriesEdit))->isChecked());
  }));
  EXPECT_EQ(shownDown, "Average observations");
  EXPECT_EQ(shownUp, "Constant-match average");
  EXPECT_EQ(stored(settingskey::kFrequencyConversion), "257");
  EXPECT_EQ(stored(settingskey::kSeriesTable), "1");
  EXPECT_EQ(stored(settingskey::kWorkfileStorage), "8");  // only the page's three bits
  EXPECT_EQ(stored(121), kMissing);                         // "Color Theme"
  for (const int32_t key : {settingskey::kTableFontHeight, settingskey::kMessageFontHeight, settingskey::kProxyServer,
                            settingskey::kProxyPassword}) {
    EXPECT_EQ(stored(key), kMissing) << settingsKeyName(key);
  }
  EXPECT_FALSE(messageShown("restart"));
}

TEST_F(GlobalOptionsTest, AlphaTruncationTakesOneToAThousand) {
  struct Case {
    const char* typed;
    bool closes;
    const char* written;
  };
  // Refusing and writing are separate: "1500" keeps the sheet open and yet 1000 is written, while
  // "0" and "-5" keep it open and write nothing. An empty field is accepted and leaves the key
  // absent.
  const Case cases[] = {{"0", false, kMissing}, {"-5", false, kMissing}, {"1500", false, "1000"},
                        {"", true, kMissing},   {"5", true, "5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    load("");
    // Messages pile up over the cases, so the count before the run shows whether this case raised
    // one. The text search alone would be satisfied by an earlier case.
    const size_t before = ui_->shownMessages().size();
    EXPECT_EQ(runSheet([&](GlobalPropertySheet& sheet) { fill(sheet, "2 3", {{id::kAlphaLength, c.typed}}); }),
              c.closes);
    EXPECT_EQ(stored(settingskey::kAlphaTruncate), c.written);
    EXPECT_EQ(ui_->shownMessages().size() > before, !c.closes);
    if (!c.closes) {
      EXPECT_TRUE(messageShown("Invalid alpha truncation length"));
    }
    // The other pages were applied all the same.
    EXPECT_EQ(stored(settingskey::kFrequencyConversion), "257");
  }
}

TEST_F(GlobalOptionsTest, ConvergenceAndIterationsAreHeldInTheirRange) {
  struct Case {
    const char* convergence;
    const char* iterations;
    double stored;
    int32_t iterationsStored;
  };
  // Convergence is held between 1e-24 and 0.2, so "5" becomes 0.2 and "1e-30" becomes 1e-24; "NA"
  // also ends at the lower bound. Iterations have a floor of 1, so "0" and "-3" both give 1, while
  // 500 passes unchanged.
  const Case cases[] = {{"NA", "0", 1e-24, 1}, {"5", "-3", 0.2, 1}, {"1e-30", "25", 1e-24, 25},
                        {"0.001", "500", 0.001, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.convergence);
    ASSERT_TRUE(runSheet([&](GlobalPropertySheet& sheet) {
      fill(sheet, "6", {{id::kConvergence, c.convergence}, {id::kMaxIterations, c.iterations}, {id::kFavourSpeed, "1"}});
    }));
    // Compared as a number, so the test does not fix how the file spells a value such as 1e-24.
    EXPECT_DOUBLE_EQ(std::strtod(stored(settingskey::kConvergence).c_str(), nullptr), c.stored);
    EXPECT_DOUBLE_EQ(globalSettings().convergence, c.stored);
    EXPECT_EQ(stored(settingskey::kMaxIterations), std::to_string(c.iterationsStored));
    EXPECT_EQ(stored(settingskey::kEstimationOptions), "1");
  }
}

// Both data storage pages write the one word; the store bits are applied
// first and the fetch bits on top of them.
TEST_F(GlobalOptionsTest, StoreAndFetchPagesShareOneWord) {
  load("DB Storage Options=1262\r\n");  // 1024 + 238
  ASSERT_TRUE(runSheet([](GlobalPropertySheet& sheet) {
    fill(sheet, "4 1", {{id::kStoreGroupOnly, "1"}, {id::kStorePrompt, "0"}, {id::kStoreDouble, "1"}});
    fill(sheet, "4 2", {{id::kFetchSeriesOnly, "1"}, {id::kFetchPrompt, "0"}});
  }));
  // 1262 is 1024 + 128 + 64 + 32 + 8 + 4 + 2. The choices on the two pages clear 128, 64, 8 and 2,
  // while 1024 belongs to neither page and must survive, which leaves 1060. A page that wrote the
  // word from its own controls alone would lose the other's bits.
  EXPECT_EQ(stored(settingskey::kDatabaseStorage), std::to_string(1024 + 4 + 32));
}

TEST_F(GlobalOptionsTest, FrequencyConversionAndDatesAreWrittenAsChosen) {
  ASSERT_TRUE(runSheet([](GlobalPropertySheet& sheet) {
    fill(sheet, "2 0", {{id::kFreqDown, "Sum observations"}, {id::kFreqUp, "No up conversions"}, {id::kFreqNaFlag, "1"}});
    fill(sheet, "5", {{id::kDayFirst, "1"}, {id::kColonDelimiter, "1"}});
  }));
  // The sum choice is 2, the NA tick adds 128, and the up conversion sits in the next byte, where
  // "No up conversions" is 7: 2 + 128 + 1792 = 1922.
  EXPECT_EQ(stored(settingskey::kFrequencyConversion), std::to_string(2 + 128 + 256 * 7));
  EXPECT_EQ(stored(settingskey::kDateFormat), "1");
  EXPECT_EQ(stored(settingskey::kFrequencyInDateFormat), "0");
  EXPECT_EQ(globalSettings().dateOrderHint(), 0x24);
}

TEST_F(GlobalOptionsTest, ThemeFieldsMakeOneWordAndButtonBarsAreWrittenWhenChanged) {
  ASSERT_TRUE(runSheet([](GlobalPropertySheet& sheet) {
    fill(sheet, "0 0", {{id::kBasicTheme, "Black"}, {id::kCaptionStyle, "Vista style"}, {id::kButtonBars, "0"}});
  }));
  EXPECT_EQ(stored(121), "36");
  // The theme in use has to follow the OK at once, so the same word is expected there as in the
  // file.
  EXPECT_EQ(gui::themeColors().value, 36);
  EXPECT_EQ(stored(settingskey::kButtonBar), "0");
  EXPECT_EQ(globalSettings().buttonBar, 0);
}

TEST_F(GlobalOptionsTest, WindowFlagsAreWrittenAndTheDoubleClickChoiceAsksForARestart) {
  const fs::path share = folder_ / "share";
  const char* before = std::getenv("XDG_DATA_HOME");
  // The value is copied because setenv may invalidate the pointer that getenv returned. After
  // this, `before` serves only to tell whether the variable was set at all.
  const std::string kept = before != nullptr ? before : "";
  // XDG_DATA_HOME names the user's own data folder. It is pointed into the test folder before the
  // sheet runs, so that whatever the OK puts there does not land in the real one.
  setenv("XDG_DATA_HOME", share.c_str(), 1);
  ASSERT_TRUE(runSheet([](GlobalPropertySheet& sheet) {
    fill(sheet, "0 1", {{id::kWarnFirst + 1, "0"}, {id::kFocusActive, "1"}, {id::kOpenInExisting, "1"}});
  }));
  // The control's offset is one less than the window's index: the tick at kWarnFirst + 1 belongs
  // to key kWarnWorkFile + 2 and to untitledWindows[2].
  EXPECT_EQ(stored(settingskey::kWarnWorkFile + 2), "0");  // "WarnList"
  EXPECT_EQ(globalSettings().untitledWindows[2].warnOnClose, 0);
  // The stored flag is the reverse of the tick: choosing focus on the active window writes 0.
  EXPECT_EQ(stored(settingskey::kCommandFocus), "0");
  EXPECT_EQ(globalSettings().commandFocus, 0);
  EXPECT_EQ(stored(settingskey::kSingleInstance), "1");
  ASSERT_EQ(ui_->shownMessages().size(), 1u);
  EXPECT_EQ(ui_->shownMessages()[0].style, "REG_MSG_OK");
  EXPECT_EQ(ui_->shownMessages()[0].text, "Tamrix must be restarted for startup options to take effect");
  // The same choice again asks nothing.
  ASSERT_TRUE(runSheet([](GlobalPropertySheet&) {}));
  EXPECT_EQ(ui_->shownMessages().size(), 1u);
  // A variable that was not set is removed again, since an empty value is not the same as none.
  if (before != nullptr) {
    setenv("XDG_DATA_HOME", kept.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
}

// The message-box font keeps a pixel height: -13 pixels are 10 points on
// the screen's 96 dots per inch (13 x 72 / 96 = 9.75, rounded) and go back
// as -13 (10 x 96 / 72 = 13.3).
TEST_F(GlobalOptionsTest, AChangedFontRewritesAllSixteenKeysAndKeepsTheMessageFontInPixels) {
  load("MBH=-13\r\nMBW=400\r\nMBI=0\r\nMBHFont=Tahoma\r\n");
  std::string sample;
  ASSERT_TRUE(runSheet(
      [&](GlobalPropertySheet& sheet) {
        ASSERT_TRUE(sheet.showPosition("1"));
        auto* fonts = static_cast<GlobalFontDialog*>(sheet.pageAt("1"));
        // Font 3 is the message font and font 2 the editor font. The sample is read while 3 is
        // selected, because the selection decides which font it describes; the button then changes
        // the face of font 2.
        fonts->selectFontToEdit(3);
        sample = sheet.itemText(id::kFontSample);
        fonts->selectFontToEdit(2);
        EXPECT_TRUE(sheet.clickButton(id::kFontChoose));
      },
      1, {gui::ScriptedDialog(tableoptions::kFontCaption, {{tableoptions::kFace, "Liberation Serif"}})}));
  EXPECT_EQ(sample, "Tahoma, 10 pt, Regular");
  EXPECT_EQ(stored(settingskey::kEditorFontHeight + 3), "Liberation Serif");
  EXPECT_EQ(globalSettings().editorFont.face, "Liberation Serif");
  // Each font has four keys in a row, from the height to the face at + 3, so four fonts make
  // sixteen. Only the editor font was changed, yet the keys of all four must now be present.
  for (const int32_t first : {settingskey::kTableFontHeight, settingskey::kWorkfileFontHeight,
                              settingskey::kEditorFontHeight, settingskey::kMessageFontHeight}) {
    for (int32_t k = first; k < first + 4; ++k) EXPECT_NE(stored(k), kMissing) << settingsKeyName(k);
  }
  EXPECT_EQ(stored(settingskey::kEditorFontHeight), "9");
  // The script changed only a face, so the heights must come through as they were. This one passes
  // through whole points and would drift if the two roundings did not cancel.
  EXPECT_EQ(stored(settingskey::kMessageFontHeight), "-13");
  EXPECT_EQ(stored(settingskey::kMessageFontHeight + 3), "Tahoma");
}

// The default display word: format code in bits 4-7, digits in 0-3, the
// ticks 4096, 8192, 16384; the justification code plus 16 x the indent.
TEST_F(GlobalOptionsTest, DataDisplayFollowsTheDigitAndIndentRules) {
  struct Case {
    const char* format;
    const char* digits;
    const char* indent;
    const char* justification;
    bool parens;
    int32_t word;
    int32_t justificationWord;
  };
  // Starting from fixed characters with 9 digits, indent 2, "Auto".
  const Case cases[] = {
      {"Fixed decimal", "0", "2", "Auto", false, 3 * 16 + 2, 1 + 32},
      {"Significant digits", "0", "2", "Auto", false, 2 * 16, 1 + 32},
      {"Fixed characters", "15", "200", "Auto", false, 16 + 9, 1 + 32},
      {"Fixed characters", "99", "0", "Left", false, 16 + 9, 0},
      {"Fixed decimal", "4", "3", "Right", false, 3 * 16 + 4, 50},
      {"Scientific notation", "4", "2", "Center", true, 16452, 4 + 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + c.digits + " " + c.indent);
    // Reloaded for every case, because the expected words depend on the starting ones: 25 is 16 +
    // 9 and 33 is 1 + 32.
    load("Table NumbFormat=25\r\nTable Justification=33\r\n");
    ASSERT_TRUE(runSheet([&](GlobalPropertySheet& sheet) {
      fill(sheet, "3 1",
           {{id::kFormat, c.format}, {id::kDigits, c.digits}, {id::kIndent, c.indent},
            {id::kJustification, c.justification}, {id::kParens, c.parens ? "1" : "0"}});
      EXPECT_EQ(sheet.itemText(id::kDigitsLabel),
                std::string(c.format) == "Fixed decimal"      ? "Decimal places:"
                : std::string(c.format) == "Fixed characters" ? "Number of chars:"
                                                              : "Number of digits:");
    }));
    EXPECT_EQ(stored(settingskey::kTableNumberFormat), std::to_string(c.word));
    EXPECT_EQ(stored(settingskey::kTableJustification), std::to_string(c.justificationWord));
  }
}

TEST_F(GlobalOptionsTest, FoldersAreCheckedAsTypedAndStoredWithTheirCase) {
  const fs::path data = folder_ / "Data Files";
  const fs::path temp = folder_ / "Temp";
  fs::create_directories(data);
  fs::create_directories(temp);
  (void)writeProductSetting("TempPath", "");
  struct Case {
    std::string typed;
    std::string kept;
  };
  // One trailing slash or backslash is dropped before storing, but "/" alone must stay, as cutting
  // it would leave an empty path.
  const Case cases[] = {{data.string() + "/", data.string()}, {data.string() + "\\", data.string()}, {"/", "/"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(runSheet([&](GlobalPropertySheet& sheet) { fill(sheet, "10", {{id::kDataPath, c.typed}}); }));
    EXPECT_EQ(stored(settingskey::kPath, settingssection::kPosition), c.kept);
    EXPECT_EQ(globalSettings().defaultDataFolder, c.kept);
  }
  // Only the temporary folder changed: stored, no restart.
  ASSERT_TRUE(runSheet([&](GlobalPropertySheet& sheet) { fill(sheet, "10", {{id::kTempPath, temp.string()}}); }));
  EXPECT_EQ(product("TempPath"), temp.string());
  EXPECT_EQ(globalSettings().tempFolder, temp.string());
  // The search covers all messages so far, so this also shows that the data folder changes above
  // asked for no restart.
  EXPECT_FALSE(messageShown("restart"));
  // The same folder in other letters names no folder here.
  std::string upper = data.string();
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char may hold for bytes above 127.
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_FALSE(runSheet([&](GlobalPropertySheet& sheet) {
    fill(sheet, "10", {{id::kTempPath, upper}, {id::kDataPath, data.string()}});
  }));
  EXPECT_TRUE(messageShown("Path does not exist"));
  EXPECT_TRUE(messageShown(upper));
  // The refused path did not replace the folder stored by the earlier OK.
  EXPECT_EQ(product("TempPath"), temp.string());
  // The help folder needs a restart and rewrites the database folder too.
  (void)writeProductSetting("DBIniPath", "");
  ASSERT_TRUE(runSheet([&](GlobalPropertySheet& sheet) { fill(sheet, "10", {{id::kHelpPath, data.string()}}); }));
  EXPECT_EQ(product("HelpPath"), data.string());
  // The setting was blanked just before, so a match with the folder in memory shows that the
  // change of the help folder wrote it.
  EXPECT_EQ(product("DBIniPath"), globalSettings().databaseIniFolder);
  EXPECT_TRUE(messageShown("You will have to restart Tamrix"));
}

TEST_F(GlobalOptionsTest, ReserveAndThreadChangesAskForARestartEachTime) {
  // The setting is a code and not the amount shown: 25 is displayed as 400, while choosing 350
  // stores 3, which a later sheet displays as 350 again.
  ASSERT_TRUE(writeProductSetting("reserve_mem", "25"));
  ASSERT_TRUE(runSheet([](GlobalPropertySheet& sheet) {
    ASSERT_TRUE(sheet.showPosition("11"));
    EXPECT_EQ(sheet.itemText(id::kReserveMemory), "400");
    EXPECT_EQ(sheet.itemText(id::kPoolThreads), "Auto");
    fill(sheet, "11", {{id::kReserveMemory, "350"}, {id::kMaxObservations, "8"}});
  }));
  EXPECT_EQ(product("reserve_mem"), "3");
  EXPECT_EQ(reserveMemSetting(), 3);
  // The field counts in millions, so 8 typed is 8000000 stored.
  EXPECT_EQ(stored(settingskey::kMaxObservations), "8000000");
  EXPECT_EQ(globalSettings().maxObservations, 8000000);
  EXPECT_TRUE(messageShown("Tamrix must be restarted for the change in reserve memory to take effect."));
  // The second run types the value that the first one stored, and the message is still expected,
  // exactly one more each time. This differs from the double-click choice, which asks only when it
  // changes.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const size_t before = ui_->shownMessages().size();
    ASSERT_TRUE(runSheet([](GlobalPropertySheet& sheet) { fill(sheet, "11", {{id::kPoolThreads, "4"}}); }));
    EXPECT_EQ(stored(settingskey::kPoolThreads), "4");
    ASSERT_EQ(ui_->shownMessages().size(), before + 1);
    EXPECT_EQ(ui_->shownMessages().back().text, "Tamrix must be restarted for the change in thread use to take effect.");
  }
  // "Reset to Tamrix Defaults" only sets the controls.
  ASSERT_TRUE(runSheet([](GlobalPropertySheet& sheet) {
    ASSERT_TRUE(sheet.showPosition("11"));
    EXPECT_TRUE(sheet.clickButton(id::kResetDefaults));
    EXPECT_EQ(sheet.itemText(id::kMaxObservations), "4");
    // The reset puts observations and threads back but leaves the reserve at 350. The sheet is
    // then cancelled, so none of this is written.
    EXPECT_EQ(sheet.itemText(id::kReserveMemory), "350");
    EXPECT_EQ(sheet.itemText(id::kPoolThreads), "Auto");
  }, 2));
}

TEST_F(GlobalOptionsTest, ProxyValuesAreWrittenOnlyWhenChangedAndThePasswordSealed) {
  ASSERT_TRUE(runSheet([](GlobalPropertySheet& sheet) {
    fill(sheet, "9", {{id::kProxyServer, "proxy.example:8080"}, {id::kProxyPassword, "s3cret"}});
  }));
  EXPECT_EQ(stored(settingskey::kProxyServer), "proxy.example:8080");
  // The user field was left alone, so its key must not appear even though its neighbours on the
  // page were written.
  EXPECT_EQ(stored(settingskey::kProxyUser), kMissing);
  const std::string sealed = stored(settingskey::kProxyPassword);
  // The plain word must not occur in the stored text. Reading it back through readScrambled then
  // shows that the stored form can still be turned into the password.
  EXPECT_EQ(sealed.find("s3cret"), std::string::npos);
  EXPECT_EQ(SettingsStore(globalSettings()).readScrambled(settingssection::kOptions, settingskey::kProxyPassword),
            "s3cret");
}

// The ProgID lists are filled once per sheet, from what the class registry
// knows when the page first shows.
TEST_F(GlobalOptionsTest, TheExternalProgramPageReadsTheClassRegistryOnce) {
  // Registrations last for the whole process, so on a repeated run this name would already be in
  // the first list and the check that the list is filled once would mean nothing.
  platform::forgetProcessProgIdForTest("MATLAB.Later.1");  // an earlier round registered it
  const platform::Guid clsid = *platform::parseGuid("{6A0E1F52-3C55-4B7E-9A43-2D1F0C8E7B11}");
  ASSERT_TRUE(platform::registerProcessProgId("MATLAB.Application", clsid));
  ASSERT_TRUE(platform::registerProcessProgId("Matlab.Desktop.9", clsid));
  // One the class registry file names, and one that is no MATLAB class.
  const platform::Guid fileClass = *platform::parseGuid("{6A0E1F52-3C55-4B7E-9A43-2D1F0C8E7B12}");
  ASSERT_TRUE(platform::registerServerLibrary(fileClass, "MATLAB.FromFile.1", (folder_ / "libnone.so").string()));
  // Shares its class id with the MATLAB entries and is still expected to be left out, so the list
  // is chosen by name and not by class. "Matlab.Desktop.9" shows that letter case does not count.
  ASSERT_TRUE(platform::registerProcessProgId("Other.Application", clsid));
  std::vector<std::string> first;
  std::vector<std::string> second;
  const auto entries = [](GlobalPropertySheet& sheet) {
    std::vector<std::string> rows;
    auto* list = qobject_cast<QComboBox*>(sheet.item(id::kMatlabProgId));
    // A control that is not found gives an empty list, which fails the comparison later instead of
    // crashing here.
    for (int i = 0; list != nullptr && i < list->count(); ++i) rows.push_back(list->itemText(i).toStdString());
    return rows;
  };
  ASSERT_TRUE(runSheet([&](GlobalPropertySheet& sheet) {
    ASSERT_TRUE(sheet.showPosition("8"));
    // Lets the event loop run for 50 ms, so that work the page puts off until after it is shown
    // can finish before the list is read.
    QTest::qWait(50);
    first = entries(sheet);
    // Registered while the sheet is open; the page is then left and shown again. A list filled on
    // each showing would pick up the new name and differ from the first.
    ASSERT_TRUE(platform::registerProcessProgId("MATLAB.Later.1", clsid));
    ASSERT_TRUE(sheet.showPosition("9"));
    ASSERT_TRUE(sheet.showPosition("8"));
    QTest::qWait(50);
    second = entries(sheet);
    fill(sheet, "8", {{id::kUpperCaseNames, "1"}});
  }));
  EXPECT_TRUE(platform::unregisterServerLibrary(fileClass));
  EXPECT_EQ(first, (std::vector<std::string>{"MATLAB.Application", "Matlab.Desktop.9", "MATLAB.FromFile.1"}));
  EXPECT_EQ(second, first);
  EXPECT_EQ(stored(settingskey::kExternalInterfaceCase), "1");
  // No ProgID was chosen, so OK stored the first entry of the list.
  EXPECT_EQ(stored(settingskey::kMatlabProgId), "MATLAB.Application");
}

// The program suite's options_sheet_settings runs under the options this
// OK writes: its settings file must be exactly what the sheet wrote.
TEST_F(GlobalOptionsTest, TheSheetWritesTheSettingsOfTheSuiteProgram) {
  ASSERT_TRUE(runSheet([](GlobalPropertySheet& sheet) {
    fill(sheet, "2 0", {{id::kFreqDown, "Sum observations"}});
    fill(sheet, "2 3", {{id::kAlphaLength, "5"}});
  }));
  EXPECT_EQ(stored(settingskey::kAlphaTruncate), "5");
  EXPECT_EQ(stored(settingskey::kFrequencyConversion), "258");
  ASSERT_TRUE(fs::exists(TAMRIX_OPTIONS_PROGRAM_INI));
  platform::IniFile written(folder_ / "Tamrix32.ini");
  platform::IniFile suite(fs::path(TAMRIX_OPTIONS_PROGRAM_INI));
  ASSERT_TRUE(written.load());
  ASSERT_TRUE(suite.load());
  // Every named key is compared, and a key absent from both files counts as equal. If the sheet
  // starts writing another key, or a different value, the suite's file has to change with it or
  // this fails.
  for (int32_t key = 0; key < settingskey::kCount; ++key) {
    const std::string_view name = settingsKeyName(key);
    if (name.empty()) continue;
    EXPECT_EQ(written.value("Options", name), suite.value("Options", name)) << name;
  }
}

TEST_F(GlobalOptionsTest, TheSaveDialogHandsBackItsBitsAndStoresOnlyThePromptBit) {
  load("WF Storage Options=776\r\n");  // 0x308
  // 0x308 is 0x200 for compression, 0x100 for single precision and 8 for the prompt. With double
  // precision chosen and the prompt off, the caller gets 0x200, while the file loses only the 8
  // and holds 0x300.
  int32_t flags = 0x308;
  gui::ScriptedDialogs dialogs;
  dialogs.expect({"WF_SAVEOPT", {}, 1, [](gui::ModalWindow& w) {
                    for (const int32_t c : {id::kSinglePrecision, id::kCompression, id::kPromptOnSave})
                      EXPECT_TRUE(qobject_cast<QAbstractButton*>(w.item(c))->isChecked()) << c;
                  }});
  EXPECT_EQ(runWorkfileSaveOptions(flags), 1);
  EXPECT_EQ(flags, 0x308);
  dialogs.expect({"WF_SAVEOPT", {{id::kPromptOnSave, "0"}, {id::kDoublePrecision, "1"}}, 1});
  EXPECT_EQ(runWorkfileSaveOptions(flags), 1);
  EXPECT_EQ(flags, 0x200);
  EXPECT_EQ(stored(settingskey::kWorkfileStorage), std::to_string(0x300));
  // The prompt tick is set before Cancel, so unchanged flags and an unchanged file show that the
  // dialog's contents were dropped.
  dialogs.expect({"WF_SAVEOPT", {{id::kPromptOnSave, "1"}}, 2});
  EXPECT_EQ(runWorkfileSaveOptions(flags), 0);
  EXPECT_EQ(flags, 0x200);
  EXPECT_EQ(stored(settingskey::kWorkfileStorage), std::to_string(0x300));
  EXPECT_TRUE(dialogs.unexpected().empty());
}

// A save that asks takes the dialog's precision and compression; Cancel
// stops the save.
TEST_F(GlobalOptionsTest, TheSaveQuestionIsTheDialog) {
  // Makes the dialog the prompt that seriesSavePrompt() returns. That prompt is shared by the
  // process and outlives the test, which is why it is taken off again at the end.
  installWorkfileSaveDialog();
  gui::ScriptedDialogs dialogs;
  SaveChoices choices;  // double precision, no compression
  dialogs.expect({"WF_SAVEOPT", {{id::kSinglePrecision, "1"}, {id::kCompression, "1"}}, 1});
  EXPECT_TRUE(seriesSavePrompt().ask(choices));
  EXPECT_EQ(choices.precisionRecordType, recordtype::kSeriesSingle);
  EXPECT_TRUE(choices.compression);
  dialogs.expect({"WF_SAVEOPT", {}, 2});
  EXPECT_FALSE(seriesSavePrompt().ask(choices));
  EXPECT_TRUE(dialogs.unexpected().empty());
  (void)installSeriesSavePrompt(nullptr);
}

}  // namespace
}  // namespace tamrix
