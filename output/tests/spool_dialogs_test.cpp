// The spool window's dialogs answered by script: each typed value against
// the setting it stores or the error it reports, with the dialog asked again
// on a bad value and nothing applied after the failing step.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/startup/engine_services.h"
#include "objects/label_record.h"
#include "objects/page.h"
#include "output/spool/spool_dialogs.h"
#include "output/spool/spool_object.h"
#include "output/table/table_options.h"
#include "output/text/text_object.h"
#include "platform/testing/test_support.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using spooldlg::kAddObjectTemplate;
using spooldlg::kAddSpoolTemplate;
using spooldlg::kAttrFont;
using spooldlg::kAttrTemplate;
using spooldlg::kComments;
using spooldlg::kCommentTemplate;
using spooldlg::kDisplayModeTemplate;
using spooldlg::kDisplayName;
using spooldlg::kDuplicateNameTemplate;
using spooldlg::kFileName;
using spooldlg::kFileSaveTemplate;
using spooldlg::kFileType;
using spooldlg::kFixedWidthFlag;
using spooldlg::kGraphBox;
using spooldlg::kGraphMode;
using spooldlg::kHeightText;
using spooldlg::kHorizontalIndent;
using spooldlg::kHorizontalMargin;
using spooldlg::kIncludeTitles;
using spooldlg::kName;
using spooldlg::kNameTemplate;
using spooldlg::kObjectAttrTemplate;
using spooldlg::kPrompt;
using spooldlg::kRatioValue;
using spooldlg::kSpacing;
using spooldlg::kTableBox;
using spooldlg::kTableMode;
using spooldlg::kText;
using spooldlg::kVerticalIndent;
using spooldlg::kVerticalMargin;
using spooldlg::kWidthBox;

// Makes a one-line text object that the tests pass on to a spool. A null name leaves it unnamed,
// and appending then gives it a numbered name such as UNTITLED07.
TextObject* textNamed(const char* name, const char* line) {
  auto* t = new TextObject();
  if (name != nullptr) t->copyNameIntoHeader(name);
  t->appendLine(vstring(line), true, false);
  return t;
}

std::unique_ptr<SpoolViewObject> spoolOf(std::vector<const char*> names) {
  std::unique_ptr<SpoolViewObject> s(SpoolViewObject::constructEmpty());
  // EXPECT is used here because the ASSERT macros return without a value and so can't stand in a
  // function that returns one.
  for (const char* n : names) EXPECT_TRUE(s->appendObject(textNamed(n, "line"), -1, -1, true, true, nullptr));
  return s;
}

// Builds an answer holding just the listed controls. A control left out keeps what the dialog
// showed when it opened.
ui::DialogValues texts(std::vector<std::pair<int32_t, std::string>> fields) {
  ui::DialogValues v;
  for (auto& [id, text] : fields) v.setText(id, text);
  return v;
}

// The codes of the error boxes shown, by their texts.
bool shown(testing::ScopedScriptedUi& ui, const std::string& text) {
  // Part of the text is enough for a match, so a box may say more than the words looked for.
  for (const ui::ShownMessage& m : ui->shownMessages()) {
    if (m.text.find(text) != std::string::npos) return true;
  }
  return false;
}

class SpoolDialogs : public testing::ThreadErrorFixture {};

// Values are typed in inches and stored in whole tenths, cut rather than rounded: 4.99 becomes 49.
// The accepted range is 0 to 5 inches with both ends included. Spacing is checked and stored
// before the margins are looked at, so a bad margin leaves the new spacing in place.
TEST_F(SpoolDialogs, SpoolPropertiesCheckSpacingThenMargins) {
  struct Case {
    const char* spacing;
    const char* vertical;
    const char* horizontal;
    int32_t spacingTenths;  // -1: refused
    int32_t top;            // -1: refused
    int32_t left;
    const char* message;
  };
  // The rows refused for spacing have good margins, and those refused for a margin have a good
  // spacing of 1.5, so each message can have just one cause. An empty box counts as a bad value,
  // not as zero.
  const Case cases[] = {
      {"5", "0", "0.5", 50, 0, 5, nullptr},
      {"0", "5", "4.99", 0, 50, 49, nullptr},
      {"5.1", "1", "1", -1, -1, -1, "Invalid vertical spacing."},
      {"-1", "1", "1", -1, -1, -1, "Invalid vertical spacing."},
      {"x", "1", "1", -1, -1, -1, "Invalid vertical spacing."},
      {"1.5", "6", "1", 15, -1, -1, "Invalid margin value."},
      {"1.5", "1", "", 15, -1, -1, "Invalid margin value."},
      {"3.14159", "1", "1", 31, 10, 10, nullptr},  // the box holds three characters: "3.1"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spacing);
    std::unique_ptr<SpoolViewObject> s = spoolOf({"A"});
    // The flag is cleared first so that finding it set afterwards proves the dialog wrote it.
    s->setOptions(s->options() & ~spooloption::kComments);
    testing::ScopedScriptedUi ui;
    ui::DialogValues answer = texts({{kSpacing, c.spacing}, {kVerticalMargin, c.vertical}, {kHorizontalMargin, c.horizontal}});
    answer.setNumber(kComments, 1);
    ui->expectDialog(kAttrTemplate, ui::kAnswerOk, answer);
    // A refused value brings the dialog up again, so the script needs a second answer. Cancel ends
    // the loop and makes the whole call return false.
    if (c.message != nullptr) ui->expectDialog(kAttrTemplate, ui::kAnswerCancel);
    const bool ok = runSpoolAttrDialog(*s);
    EXPECT_EQ(ok, c.message == nullptr);
    EXPECT_EQ(ui->pendingAnswers(), 0u);
    // The flags are written first and stay when a number is refused.
    EXPECT_NE(s->options() & spooloption::kComments, 0);
    // A row with spacing 15 and margins -1 checks that the spacing was kept although the margins
    // were refused.
    if (c.spacingTenths >= 0) {
      EXPECT_EQ(s->verticalSpacing(), c.spacingTenths);
    }
    if (c.top >= 0) {
      EXPECT_EQ(s->topMargin(), c.top);
      EXPECT_EQ(s->leftMargin(), c.left);
    }
    if (c.message != nullptr) {
      EXPECT_TRUE(shown(ui, c.message));
      ASSERT_EQ(ui->dialogRequests().size(), 2u);
      EXPECT_EQ(ui->dialogRequests()[1].values.text(kSpacing), c.spacing) << "asked again on what was typed";
    }
  }
}

// The properties' "Font" button opens the font dialog on the names font
// with white as its colour; the spool takes the font at once, and keeps it
// when the properties are then cancelled.
TEST_F(SpoolDialogs, TheFontButtonSetsTheNamesFontAtOnce) {
  // These are static so that the lambda below can reach them without a capture.
  static int64_t colourSeen = -1;
  static std::string faceSeen;
  // The installed font dialog is shared by the whole process. The one it replaces is kept and put
  // back at the end, so that later tests don't run this lambda.
  const FontDialog previous = installFontDialog([](TableFont& font, int64_t& colour) {
    colourSeen = colour;
    faceSeen = std::string(font.faceName());
    font.setFaceName("Courier New");
    font.height = 14;
    return true;
  });
  std::unique_ptr<SpoolViewObject> s = spoolOf({"A"});
  const std::string before(s->namesFont().faceName());
  const int32_t lineBefore = s->namesLineHeightAtZoom();
  testing::ScopedScriptedUi ui;
  // The first answer is the button's own id, not OK or Cancel. The font is chosen and applied, the
  // properties open a second time, and the Cancel queued next closes them with false.
  ui->expectDialog(kAttrTemplate, kAttrFont);
  ui->expectDialog(kAttrTemplate, ui::kAnswerCancel);
  EXPECT_FALSE(runSpoolAttrDialog(*s));
  EXPECT_EQ(ui->pendingAnswers(), 0u) << "the properties open again after the font";
  EXPECT_EQ(colourSeen, 0xFFFFFF);
  EXPECT_EQ(faceSeen, before);
  EXPECT_EQ(s->namesFont().faceName(), "Courier New");
  EXPECT_EQ(s->namesFont().height, 14);
  EXPECT_GT(s->namesLineHeightAtZoom(), lineBefore) << "14 points against the 9 of the table font";

  // A cancelled font dialog leaves the font; none installed opens nothing.
  (void)installFontDialog([](TableFont&, int64_t&) { return false; });
  EXPECT_FALSE(chooseSpoolNamesFont(*s));
  (void)installFontDialog(nullptr);
  EXPECT_FALSE(chooseSpoolNamesFont(*s));
  EXPECT_EQ(s->namesFont().height, 14);
  (void)installFontDialog(previous);
}

// Each combo decides whether its box is read. Entry 0 takes a width limit from 0.5 to 20 inches,
// entry 1 ignores the box, and entry 2 takes a fixed width. One bad box refuses the whole dialog.
TEST_F(SpoolDialogs, DisplayModeLimitsAreInclusiveAndOnlyTheRootChanges) {
  struct Case {
    int32_t graphCombo;  // mode - 1
    const char* graphBox;
    int32_t tableCombo;
    const char* tableBox;
    bool accepted;
  };
  // In the refused rows just one of the two boxes is at fault, since the other combo stands at
  // entry 1 with an empty box. The first row sits on both ends of the range at once: 0.5 for
  // graphs and 20 for tables.
  const Case cases[] = {
      {0, "0.5", 0, "20", true},   {0, "0.49", 1, "", false}, {0, "20.01", 1, "", false},
      {2, "6", 1, "", true},       {1, "", 0, "0.4", false},  {1, "", 1, "", true},
      {2, "abc", 1, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.graphBox) + "/" + c.tableBox);
    std::unique_ptr<SpoolViewObject> s = spoolOf({"A"});
    testing::ScopedScriptedUi ui;
    ui::DialogValues answer = texts({{kGraphBox, c.graphBox}, {kTableBox, c.tableBox}});
    answer.setNumber(kGraphMode, c.graphCombo);
    answer.setNumber(kTableMode, c.tableCombo);
    ui->expectDialog(kDisplayModeTemplate, ui::kAnswerOk, answer);
    if (!c.accepted) ui->expectDialog(kDisplayModeTemplate, ui::kAnswerCancel);
    EXPECT_EQ(runDisplayModeDialog(*s), c.accepted);
    EXPECT_EQ(shown(ui, "Invalid window width limit."), !c.accepted);
    if (!c.accepted) continue;
    // 4 is the type code of graphs and 5 that of tables. Combo entries count from 0 and modes from
    // 1, hence the added 1.
    EXPECT_EQ(s->displayModeOf(4), c.graphCombo + 1);
    EXPECT_EQ(s->displayModeOf(5), c.tableCombo + 1);
    if (c.graphCombo == 0) {
      // Widths are typed in inches and kept in tenths, so 0.5 is stored as 5.
      EXPECT_DOUBLE_EQ(s->graphWidthLimit(), std::stod(c.graphBox) * 10);
    }
    if (c.graphCombo == 2) {
      // The row for this mode types 6 inches, which is 60 tenths.
      EXPECT_DOUBLE_EQ(s->graphFixedWidth(), 60);
    }
    if (c.tableCombo == 0) {
      EXPECT_DOUBLE_EQ(s->tableWidthLimit(), 200);
    }
  }
  std::unique_ptr<SpoolViewObject> root = spoolOf({});
  // The child has to be appended for the refusal to apply: a spool on its own is a root and would
  // open the dialog. It is also the root's only member, which is what makes the cast of member 0
  // below valid.
  ASSERT_TRUE(root->appendObject(SpoolViewObject::constructNamed(vstring("CHILD"), false), -1, 1.0, true, false,
                                 nullptr));
  testing::ScopedScriptedUi ui;
  EXPECT_FALSE(runDisplayModeDialog(*static_cast<SpoolViewObject*>(root->member(0))));
  EXPECT_TRUE(ui->dialogRequests().empty()) << "no dialog on a child spool";
  EXPECT_TRUE(shown(ui, "The display mode can not be changed while editing an object."));
}

// The two indents are checked before the width, against 0 to 5 inches; the width must lie in 1 to
// 30 inches. A refusal shows its message and asks again, just as the spool's own properties do.
TEST_F(SpoolDialogs, MemberPropertiesCheckIndentsThenWidth) {
  struct Case {
    const char* horizontal;
    const char* vertical;
    const char* width;
    const char* message;  // null: accepted
  };
  // The rows test just outside the ranges (5.5, -0.1, 0.99, 30.5) and on two of the upper ends (a
  // vertical indent of 5, a width of 30).
  const Case cases[] = {
      {"0.5", "5", "2", nullptr},
      {"5.5", "0", "2", "Invalid indentation value."},
      {"0", "-0.1", "2", "Invalid indentation value."},
      {"0", "0", "0.99", "Invalid window size."},
      {"0", "0", "30.5", "Invalid window size."},
      {"0", "0", "30", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.horizontal) + " " + c.vertical + " " + c.width);
    std::unique_ptr<SpoolViewObject> s = spoolOf({"A", "B"});
    testing::ScopedScriptedUi ui;
    ui->expectDialog(kObjectAttrTemplate, ui::kAnswerOk,
                     texts({{kHorizontalIndent, c.horizontal}, {kVerticalIndent, c.vertical}, {kWidthBox, c.width}}));
    if (c.message != nullptr) ui->expectDialog(kObjectAttrTemplate, ui::kAnswerCancel);
    EXPECT_EQ(runMemberPropertiesDialog(*s, 0, 1.0), c.message == nullptr);
    EXPECT_EQ(ui->pendingAnswers(), 0u);
    if (c.message != nullptr) {
      EXPECT_TRUE(shown(ui, c.message));
      EXPECT_EQ(s->entry(0)->horizontalIndent, 0) << "nothing stored";
      continue;
    }
    // Indents are kept in whole tenths by cutting. The tiny addend stops a product that lands a
    // hair below a whole number from being cut to the tenth below it.
    EXPECT_EQ(s->entry(0)->horizontalIndent, static_cast<int32_t>(std::stod(c.horizontal) * 10 + 1e-9));
    EXPECT_EQ(s->entry(0)->verticalIndent, static_cast<int32_t>(std::stod(c.vertical) * 10 + 1e-9));
    // The scale makes the member (width + 0.01) inches wide at its natural width, 96 pixels an inch.
    const double expected = (std::stod(c.width) + 0.01) * 96;
    // Own scale times natural width gives pixels. A typed width of 2 has to come out as 2.01 x 96
    // = 192.96 pixels, whatever the natural width of the text is.
    EXPECT_NEAR(s->memberOwnScale(0, 0) * s->naturalWidthOf(0), expected, 1e-6);
  }
}

TEST_F(SpoolDialogs, MemberPropertiesShowTheSizeInInches) {
  std::unique_ptr<SpoolViewObject> s = spoolOf({"A"});
  testing::ScopedScriptedUi ui;
  ui->expectDialog(kObjectAttrTemplate, ui::kAnswerCancel);
  EXPECT_FALSE(runMemberPropertiesDialog(*s, 0, 1.0));
  ASSERT_EQ(ui->dialogRequests().size(), 1u);
  const ui::DialogValues& v = ui->dialogRequests()[0].values;
  // Sizes are shown in inches cut to hundredths: 250 pixels would be 2.604 inches and appear as
  // 2.60.
  const double width = std::trunc(s->memberWidth(0, -1) / 96.0 * 100) / 100;
  const double height = std::trunc(s->memberHeight(0, -1) / 96.0 * 100) / 100;
  EXPECT_NEAR(std::stod(v.text(kWidthBox)), width, 1e-9);
  EXPECT_NEAR(std::stod(v.text(kHeightText)), height, 1e-9);
  // The ratio is taken from the two cut figures, not from the pixels, so it agrees with the
  // numbers the user sees.
  EXPECT_NEAR(std::stod(v.text(kRatioValue)), width / height, 1e-9);
  EXPECT_EQ(v.number(kFixedWidthFlag), 0) << "a text object is never in fixed width";
}

// A dialog called while an error is already pending has to return at once, without opening, and
// must neither clear nor replace that error.
TEST_F(SpoolDialogs, NoDialogShowsWhileAnErrorIsPending) {
  std::unique_ptr<SpoolViewObject> s = spoolOf({"A", "B"});
  testing::ScopedScriptedUi ui;
  // No answers are scripted, because none of these calls may get as far as asking. The append
  // dialog returns a count, so it is compared with 0 to fit the others.
  const std::function<bool()> dialogs[] = {
      [&] { return runSpoolAttrDialog(*s); },         [&] { return runDisplayModeDialog(*s); },
      [&] { return runMemberNameDialog(*s, 0); },     [&] { return runMemberCommentDialog(*s, 0); },
      [&] { return runAppendObjectsDialog(*s) > 0; },
  };
  for (const auto& run : dialogs) {
    threadErrorSet(1519);
    EXPECT_FALSE(run());
    EXPECT_TRUE(ui->dialogRequests().empty());
    EXPECT_EQ(currentThreadErrorCode(), 1519) << "the error stays for its owner to show";
    // The error is cleared after each call so that the next one starts from the state set at the
    // top of the loop.
    threadErrorClear();
  }
  EXPECT_EQ(std::string(s->member(0)->name()), "A");
}

// Names are put in upper case before they are checked, so "b" clashes with member B. Each round's
// prompt gives the reason the previous answer was refused, which is why the clash over B appears
// in the second request and the illegal name in the third.
TEST_F(SpoolDialogs, RenameAsksAgainUntilTheNameIsFree) {
  std::unique_ptr<SpoolViewObject> s = spoolOf({"A", "B"});
  testing::ScopedScriptedUi ui;
  ui->expectDialog(kNameTemplate, ui::kAnswerOk, texts({{kName, "b"}}));
  ui->expectDialog(kNameTemplate, ui::kAnswerOk, texts({{kName, "1bad"}}));
  ui->expectDialog(kNameTemplate, ui::kAnswerOk, texts({{kName, "c"}, {kDisplayName, "Shown as C"}}));
  EXPECT_TRUE(runMemberNameDialog(*s, 0));
  const auto& asked = ui->dialogRequests();
  // The size must be certain here, since the lines below index all three requests.
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].values.text(kPrompt), "Enter new object names:");
  EXPECT_EQ(asked[0].values.text(kName), "A");
  EXPECT_EQ(asked[1].values.text(kPrompt), "\"B\" already exists. Please choose another name.");
  EXPECT_EQ(asked[2].values.text(kPrompt), "\"1BAD\" is an illegal or reserved name. Please choose another name.");
  EXPECT_EQ(std::string(s->member(0)->name()), "C");
  EXPECT_EQ(std::string(s->member(0)->labelRecord()->displayName.view()), "Shown as C");
  // Keeping the same name is no clash with itself.
  ui->expectDialog(kNameTemplate, ui::kAnswerOk);
  EXPECT_TRUE(runMemberNameDialog(*s, 1));
  EXPECT_EQ(ui->pendingAnswers(), 0u);
}

// Seven unnamed members take the numbers 01 to 07 and leave the counter at 7. Renaming UNTITLED07
// frees the number the counter stands on, so it steps back to 6.
TEST_F(SpoolDialogs, RenamingTheLastUntitledMemberGivesItsNumberBack) {
  std::unique_ptr<SpoolViewObject> s = spoolOf({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
  ASSERT_EQ(std::string(s->member(6)->name()), "UNTITLED07");
  ASSERT_EQ(s->untitledCounter(), 7);
  testing::ScopedScriptedUi ui;
  ui->expectDialog(kNameTemplate, ui::kAnswerOk, texts({{kName, "last"}}));
  ASSERT_TRUE(runMemberNameDialog(*s, 6));
  EXPECT_EQ(s->untitledCounter(), 6);
  // Renaming UNTITLED01 must leave the counter at 6. Stepping back to 5 would make 06 the next
  // number, and a member still has that name.
  ui->expectDialog(kNameTemplate, ui::kAnswerOk, texts({{kName, "first"}}));
  ASSERT_TRUE(runMemberNameDialog(*s, 0));
  EXPECT_EQ(s->untitledCounter(), 6) << "UNTITLED01 is not the counter's number";
}

// The typed text is split at CR LF and wherever a line reaches 80 characters, and each piece is
// stored as a separate remark.
TEST_F(SpoolDialogs, CommentLinesAreCutAtEightyCharacters) {
  struct Case {
    std::string typed;
    std::vector<std::string> lines;
  };
  const std::string a100(100, 'a');
  const std::string b80(80, 'b');
  // 100 characters give lines of 80 and 20. 300 characters give 80 + 80 + 80 + 15, which is 255 in
  // all, so the last 45 are dropped. A break typed right after the 80th character finds a new line
  // already begun and closes it empty.
  const Case cases[] = {
      {a100, {std::string(80, 'a'), std::string(20, 'a')}},
      {"one\r\ntwo", {"one", "two"}},
      // A full line runs on: the break after it starts an empty line.
      {b80 + "\r\nx", {b80, "", "x"}},
      {std::string(300, 'c'), {std::string(80, 'c'), std::string(80, 'c'), std::string(80, 'c'), std::string(15, 'c')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.substr(0, 12));
    std::unique_ptr<SpoolViewObject> s = spoolOf({"A", "B"});
    testing::ScopedScriptedUi ui;
    ui->expectDialog(kCommentTemplate, ui::kAnswerOk, texts({{kText, c.typed}}));
    ASSERT_TRUE(runMemberCommentDialog(*s, 0));
    const LabelRecord* labels = s->member(0)->labelRecord();
    // The loop below reads through this pointer, so the test has to stop here if no label record
    // was made.
    ASSERT_NE(labels, nullptr);
    std::vector<std::string> got;
    for (int32_t k = 0; k < labels->remarks.count(); ++k) got.emplace_back(labels->remarks.at(k)->view());
    EXPECT_EQ(got, c.lines);
  }
  std::unique_ptr<SpoolViewObject> s = spoolOf({"A"});
  testing::ScopedScriptedUi ui;
  // The second half checks the way back: a stored comment of two lines is opened again and then
  // cancelled.
  ui->expectDialog(kCommentTemplate, ui::kAnswerOk, texts({{kText, "x\r\ny"}}));
  ASSERT_TRUE(runMemberCommentDialog(*s, 0));
  ui->expectDialog(kCommentTemplate, ui::kAnswerCancel);
  EXPECT_FALSE(runMemberCommentDialog(*s, 0));
  EXPECT_EQ(ui->dialogRequests()[1].values.text(kText), "x\r\ny") << "the lines joined with CR LF";
  // The comment query joins the lines with a bare LF, whereas the dialog's text box uses CR LF.
  EXPECT_EQ(s->memberComment(0), "x\ny") << "Cancel changes nothing";
}

// Objects the Append dialog finds by name: a stand-in for a page.
std::map<std::string, std::string>& sourceObjects() {
  // The lookup below is installed as a plain function and gets nothing but the name, so the tests
  // hand it their objects through this static map.
  static std::map<std::string, std::string> objects;
  return objects;
}

// Creates a new object at each successful lookup, which the caller receives. An unknown name sets
// error 1548 and returns null, the two signs of failure that the append dialog has to turn into a
// message.
nobject* objectFromPage(const vstring& reference) {
  // The map is searched by exact case. Its keys are in upper case because that is how the typed
  // names arrive: "a" is found as A.
  const auto it = sourceObjects().find(std::string(reference.view()));
  if (it == sourceObjects().end()) {
    threadErrorSet(1548);
    return nullptr;
  }
  return textNamed(it->first.c_str(), it->second.c_str());
}

// Names are taken in order. A is appended, B isn't found, and C is never tried although it exists,
// so the count returned is 1 and what was already appended stays.
TEST_F(SpoolDialogs, AppendStopsAtTheFirstNameThatDoesNotExist) {
  sourceObjects() = {{"A", "first"}, {"C", "third"}};
  const SpoolMemberSource before = installSpoolMemberSource(objectFromPage);
  std::unique_ptr<SpoolViewObject> s = spoolOf({});
  testing::ScopedScriptedUi ui;
  // A name may be typed in quotes or without them; the quotes are not part of it.
  ui->expectDialog(kAddObjectTemplate, ui::kAnswerOk, texts({{kText, "\"a\" b c"}}));
  EXPECT_EQ(runAppendObjectsDialog(*s), 1);
  ASSERT_EQ(s->memberCount(), 1);
  EXPECT_EQ(std::string(s->member(0)->name()), "A");
  ASSERT_EQ(ui->shownMessages().size(), 1u);
  EXPECT_NE(ui->shownMessages()[0].text.find("B does not exist"), std::string::npos) << ui->shownMessages()[0].text;
  // The dialog has shown the error itself, so it must not leave it pending for the caller to
  // report a second time.
  EXPECT_FALSE(threadErrorPending());

  // The two blanks between the names count as one separator. Otherwise an empty third name would
  // turn up and the count would not be 2.
  ui->expectDialog(kAddSpoolTemplate, ui::kAnswerOk, texts({{kText, "inner  other"}}));
  EXPECT_EQ(runNewSpoolsDialog(*s), 2);
  ASSERT_EQ(s->memberCount(), 3);
  EXPECT_EQ(std::string(s->member(1)->name()), "INNER");
  // 18 is the type code a spool reports, so the new members are spools and not texts.
  EXPECT_EQ(s->member(2)->typeCode(), 18);
  (void)installSpoolMemberSource(before);
}

// The PROMPT option makes the save ask first. What the dialog returns then replaces both the path
// and the type passed in the call: the file is written as Chosen.rtf, and given.txt never appears.
TEST_F(SpoolDialogs, SavePromptTakesTheDialogsNameAndType) {
  registerSpoolObject();
  std::unique_ptr<SpoolViewObject> s = spoolOf({"A"});
  s->copyNameIntoHeader("MySpool");
  EXPECT_NE(SpoolSaveOptions::defaultsFor(*s).path.find("MySpool.txt"), std::string::npos)
      << "the default name keeps its case";
  const std::filesystem::path dir = testing::freshTestPath("spool_prompt");
  std::filesystem::create_directories(dir);
  // The name is typed without an extension, so that the .rtf found on disk can only come from the
  // chosen file type.
  const std::string target = (dir / "Chosen").string();
  testing::ScopedScriptedUi ui;
  ui::DialogValues answer = texts({{kFileName, target}});
  answer.setNumber(kFileType, 2);
  answer.setNumber(kIncludeTitles, 1);
  ui->expectDialog(kFileSaveTemplate, ui::kAnswerOk, answer);
  const vstring prompt("PROMPT");
  ASSERT_TRUE(s->saveToDisk(false, std::span<const vstring>(&prompt, 1), (dir / "given.txt").string()));
  EXPECT_EQ(ui->dialogRequests()[0].values.number(kFileType), 1) << "text shows entry 1";
  EXPECT_TRUE(std::filesystem::exists(target + ".rtf"));
  EXPECT_FALSE(std::filesystem::exists(dir / "given.txt"));
  ui->expectDialog(kFileSaveTemplate, ui::kAnswerCancel);
  // Cancel returns false just as a failure would. The pending error, absent here, is what lets a
  // caller tell the two apart.
  EXPECT_FALSE(s->saveToDisk(false, std::span<const vstring>(&prompt, 1), (dir / "other.txt").string()));
  EXPECT_FALSE(threadErrorPending()) << "declining is no error";
  EXPECT_FALSE(std::filesystem::exists(dir / "other.txt"));
}

// An extension already there is replaced whatever the flag says; the flag decides whether a
// missing one is added. Only the part after the last slash is looked at, so the dot in /a.b is no
// extension, and a path that ends in a slash has no file name to extend.
TEST(SpoolFileNames, TheExtensionFollowsTheType) {
  EXPECT_EQ(withSpoolFileExtension("out.txt", ".rtf", false), "out.rtf");
  EXPECT_EQ(withSpoolFileExtension("/a.b/Out", ".csv", true), "/a.b/Out.csv");
  EXPECT_EQ(withSpoolFileExtension("/a.b/Out", ".csv", false), "/a.b/Out");
  EXPECT_EQ(withSpoolFileExtension("/dir/", ".csv", true), "/dir/");
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// Member commands typed by the user (no program running) ask where a
// program would fail: REMOVE and FLATTEN ask first, a taken or illegal NAME
// or APPEND name opens the name dialog, and a MOVE asks first and then, on
// a clash in the destination, for a distinct name.
class TypedSpoolCommands : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    testing::ThreadErrorFixture::SetUp();
    // The static's initialiser runs once in the process, so the services are installed for the
    // first test and not again for later ones.
    static const bool installed = [] {
      installEngineServices();
      return true;
    }();
    (void)installed;
    page_ = std::make_unique<testing::CreatedWorkfile>(testing::undatedOf(2));
    // Creates the page objects TA and TB, each with one line, which every case appends to its
    // spool.
    for (const char* line : {"text ta", "do ta.append x", "text tb", "do tb.append y"}) {
      ASSERT_EQ(testing::runCommandLine(line), 0) << line;
    }
  }
  void TearDown() override {
    // The workfile is closed before the base fixture finishes, the reverse of the order in SetUp.
    page_.reset();
    testing::ThreadErrorFixture::TearDown();
  }
  // The members of the spool S, or of its child spool SUB (APPEND's copy).
  static std::vector<std::string> names(const std::string& spool) {
    auto* s = dynamic_cast<SpoolViewObject*>(activePage()->findObject(vstring("S"), 0, false));
    // Any argument other than SUB lists the members of S itself.
    if (s != nullptr && spool == "SUB") {
      SpoolViewObject* top = s;
      // The pointer is cleared before the search, so a missing SUB gives an empty list and not the
      // members of S.
      s = nullptr;
      for (int32_t i = 0; i < top->memberCount(); ++i) {
        if (std::string(top->member(i)->name()) == "SUB") s = dynamic_cast<SpoolViewObject*>(top->member(i));
      }
    }
    std::vector<std::string> out;
    if (s == nullptr) return out;
    for (int32_t i = 0; i < s->memberCount(); ++i) out.emplace_back(s->member(i)->name());
    return out;
  }
  std::unique_ptr<testing::CreatedWorkfile> page_;
};

// Each case types one command and compares four things: the answers used up, the members of S, the
// members of SUB, and the question asked. The refused cases expect both lists as they were before.
TEST_F(TypedSpoolCommands, AskWhereAProgramWouldFail) {
  struct Case {
    const char* line;
    std::function<void(ui::ScriptedUiBackend&)> script;
    std::vector<std::string> spool;  // S's members after
    std::vector<std::string> sub;    // its child spool's members after
    const char* asked;               // the question or the dialog's message
  };
  const auto message = [](int32_t answer) {
    // The answer is captured by value because the returned function runs long after this call has
    // ended.
    return [answer](ui::ScriptedUiBackend& b) { b.expectMessage("MSG_QUESTION_YN", answer); };
  };
  const auto nameDialog = [](int32_t button, const char* name) {
    // The captured name is a bare pointer. That works because the cases pass string literals,
    // which live as long as the program.
    return [=](ui::ScriptedUiBackend& b) { b.expectDialog(kNameTemplate, button, texts({{kName, name}})); };
  };
  const Case cases[] = {
      {"s.remove ta",
       message(ui::kAnswerNo),
       {"TA", "TB", "SUB"},
       {"TA"},
       "Are you sure you want to remove TA?"},
      {"s.remove ta", message(ui::kAnswerYes), {"TB", "SUB"}, {"TA"}, "Are you sure you want to remove TA?"},
      {"s.flatten sub",
       message(ui::kAnswerNo),
       {"TA", "TB", "SUB"},
       {"TA"},
       "Are you sure you want to flatten the spool labeled SUB?"},
      {"s.name ta tb",
       nameDialog(ui::kAnswerOk, "fresh"),
       {"FRESH", "TB", "SUB"},
       {"TA"},
       "\"TB\" already exists. Please choose another name."},
      {"s.name ta 1bad",
       nameDialog(ui::kAnswerCancel, "1bad"),
       {"TA", "TB", "SUB"},
       {"TA"},
       "\"1BAD\" is an illegal or reserved name. Please choose another name."},
      {"s.append(name=tb) ta",
       nameDialog(ui::kAnswerOk, "tc"),
       {"TA", "TB", "SUB", "TC"},
       {"TA"},
       "\"TB\" already exists. Please choose another name."},
      {"s.append(name=tb) ta",
       nameDialog(ui::kAnswerCancel, "tb"),
       {"TA", "TB", "SUB"},
       {"TA"},
       "\"TB\" already exists. Please choose another name."},
      {"s.move(loc=sub, offset=last) ta",
       [](ui::ScriptedUiBackend& b) {
         // The order matters: the move is confirmed first, and only then does the clash with the
         // TA already in SUB come up. Answering "moved" puts the object there as MOVED.
         b.expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
         b.expectDialog(kDuplicateNameTemplate, ui::kAnswerOk, texts({{kName, "moved"}}));
       },
       {"TB", "SUB"},
       {"TA", "MOVED"},
       "Object of name 'TA' already exists.  Please select a distinct object name. (Note: Display names do "
       "not have "
       "to be unique.)"},
      {"s.move(loc=sub, offset=last) ta",
       [](ui::ScriptedUiBackend& b) {
         b.expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
         // Cancelling the name after saying Yes gives up the whole move, so TA is still in S.
         b.expectDialog(kDuplicateNameTemplate, ui::kAnswerCancel);
       },
       {"TA", "TB", "SUB"},
       {"TA"},
       "Object of name 'TA' already exists."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Each case on a spool as the fixture made it.
    // Set up as a program would: nobody is asked.
    commandProcessorState().programRunning = true;
    // On the first pass there is no spool yet and nothing to delete. Later passes remove both, so
    // that "spool s" and "spool sub" start from empty ones.
    if (!names("S").empty()) {
      ASSERT_EQ(testing::runCommandLine("delete s sub"), 0);
    }
    // SUB gets its member before it is appended to S. S holds a copy, so anything added to the
    // page's SUB afterwards would not reach it.
    for (const char* line :
         {"spool s", "do s.append ta tb", "spool sub", "do sub.append ta", "do s.append sub"}) {
      ASSERT_EQ(testing::runCommandLine(line), 0) << line;
    }
    // From here on commands count as typed by the user, which is what makes them ask where they
    // would otherwise fail.
    commandProcessorState().programRunning = false;
    // Made after the set-up commands, so that it records the messages of the tested command alone.
    testing::ScopedScriptedUi ui;
    c.script(*ui.operator->());
    // The command returns 0 even when the user says No or cancels: declining is not a failure.
    EXPECT_EQ(testing::runCommandLine(std::string("do ") + c.line), 0);
    EXPECT_EQ(ui->pendingAnswers(), 0u);
    EXPECT_TRUE(ui->unexpectedMessages().empty());
    EXPECT_EQ(names("S"), c.spool);
    EXPECT_EQ(names("SUB"), c.sub);
    // The question may come as a message box or as a dialog's prompt, so both are searched. A box
    // must match in full, while a prompt need only begin with the text, which lets the last case
    // give just its first sentence.
    bool found = false;
    for (const ui::ShownMessage& m : ui->shownMessages()) found = found || m.text == c.asked;
    for (const ui::DialogRequest& d : ui->dialogRequests()) {
      found = found || d.values.text(kPrompt).rfind(c.asked, 0) == 0;
    }
    EXPECT_TRUE(found) << "asked " << c.asked;
  }
}

}  // namespace
}  // namespace tamrix
