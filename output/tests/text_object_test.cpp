// Text objects: line reading under every line-end convention, line counts,
// the line-start table, equation lines, normalisation, buffer growth, files,
// the SAVE/APPEND/CLEAR procedures, @-members and the type-33 record.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "lang/command/command_processor.h"
#include "objects/object_view_services.h"
#include "output/text/memory_report.h"
#include "output/text/text_object.h"
#include "output/text/text_pane_link.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/text/code_page.h"
#include "runtime/files/file_names.h"
#include "runtime/member_value.h"
#include "runtime/program_state.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/type_codes.h"
#include "workfile/object_factory.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

// Builds texts in memory, applies one TextObject operation at a time and compares the resulting
// bytes, lines, counts or error code. Plain cases call the object directly. The command cases go
// through commandCode and runCommand, and the record cases write to a workIOFile and come back
// through buildRecordObject. Failures show in the calling thread's error code, so a case that
// expects one clears it with threadErrorClear before going on. The command and record fixtures
// extend TextObjectTest, and small doubles take the place of the edit pane and the window system.
std::unique_ptr<TextObject> textOf(const std::string& bytes) {
  auto t = std::make_unique<TextObject>();
  t->appendBuffer(bytes);
  return t;
}

vstring textObjectPath(const fs::path& path) { return vstring(path.c_str()); }

class TextObjectTest : public testing::ThreadErrorFixture {};

// Each row reads a whole text with one mode and compares the collected lines. The limit passed is
// 0, which cuts no line here. With "a\r\n\r\nb", mode 1 yields "a", "" and "b", while mode 0
// passes over the empty line and yields "a" and "b".
TEST_F(TextObjectTest, ReadingLinesUnderEachConvention) {
  const struct {
    const char* name;
    std::string text;
    int32_t mode;
    bool keepTabs;
    std::vector<std::string> lines;
  } cases[] = {
      {"blank lines and blanks skipped in mode 0", "\r\n\r\n  x  \r\n", 0, false, {"x"}},
      {"empty lines kept in mode 1", "a\r\n\r\nb", 1, false, {"a", "", "b"}},
      {"empty lines skipped in mode 0", "a\r\n\r\nb", 0, false, {"a", "b"}},
      {"a first empty line is consumed as the line end at the read position",
       "\r\nab\r\ncd",
       1,
       false,
       {"ab", "cd"}},
      {"LF CR is one line end", "a\n\rb", 1, false, {"a", "b"}},
      {"lone CR and lone LF", "a\rb\nc", 1, false, {"a", "b", "c"}},
      {"a final line end opens no line", "a\r\n", 1, false, {"a"}},
      {"vertical tab ends a line", "a\vb", 1, false, {"a", "b"}},
      {"trailing blanks and controls trimmed", "ab \t\x01\r\n", 1, false, {"ab"}},
      {"keepTabs keeps the line whole", "ab \t\r\n", 1, true, {"ab \t"}},
      {"keepTabs stops the mode-0 skip at a tab", "  \tx", 0, true, {"\tx"}},
      {"bytes from 0x80 are characters", "\xA0\xE9t\xE9", 0, false, {"\xA0\xE9t\xE9"}},
      {"empty text", "", 1, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = textOf(c.text);
    std::vector<std::string> lines;
    // A null pointer marks the end of the text, while an empty line comes back as a pointer to an
    // empty string. A loop that stopped on empty content would end the "a", "", "b" row after its
    // first line.
    for (const vstring* line = t->readNextLine(c.mode, 0, c.keepTabs); line != nullptr;
         line = t->readNextLine(c.mode, 0, c.keepTabs)) {
      // The line is copied before the next read, so the comparison does not depend on the returned
      // pointer keeping its content.
      lines.emplace_back(line->view());
    }
    EXPECT_EQ(lines, c.lines);
  }
}

// Reading changes the stored bytes here. The byte that replaces the vertical tab depends on
// whether the read reaches it from inside a line or starts on it, so both positions are tried.
TEST_F(TextObjectTest, VerticalTabsAreRewrittenAsTheyAreRead) {
  auto inside = textOf("a\vb");
  while (inside->readNextLine(1, 0, false) != nullptr) {
  }
  EXPECT_EQ(inside->view(), "a\nb") << "met inside a line it becomes LF";
  auto atStart = textOf("a\r\n\vb");
  // Offset 3 lies past "a", CR and LF, which makes the vertical tab the first byte the next read
  // meets.
  atStart->setReadPosition(3);
  const vstring* line = atStart->readNextLine(1, 0, false);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(atStart->view().substr(3, 1), "\r") << "at the read position it becomes CR";
}

// With a limit of 3 the six-letter line comes back as its first three characters. Only that first
// piece is checked.
TEST_F(TextObjectTest, ReadingStopsAtTheLimit) {
  auto t = textOf("abcdef\r\n");
  const vstring* line = t->readNextLine(1, 3, false);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->view(), "abc");
}

// The first flag counts blank lines and the second leaves out those at the end. "a\r\n\r\n\r\n"
// has three line ends: 3 with blank lines, 1 once the two trailing empty ones are dropped. A line
// of only blanks and tabs is blank too, so "a\r\n \t\r\nb\r\n" goes from 3 to 2. LF CR closes one
// line, LF LF two.
TEST_F(TextObjectTest, CountingLines) {
  const struct {
    std::string text;
    bool withBlank, dropTrailing;
    int32_t count;
  } cases[] = {
      {"a\rb", true, false, 1},  // only a is closed by a line end
      {"a\r\n\r\n\r\n", true, true, 1},
      {"a\r\n\r\n\r\n", true, false, 3},
      {"a\r\n\r\n\r\n", false, false, 1},
      {"a\r\n \t\r\nb\r\n", true, false, 3},
      {"a\r\n \t\r\nb\r\n", false, false, 2},
      {"\n\r", true, false, 1},
      {"\n\n", true, false, 2},
      {"", true, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    EXPECT_EQ(textOf(c.text)->countLines(c.withBlank, c.dropTrailing), c.count);
  }
}

// Trailing blanks and control bytes go first, then the text is closed with two CR LF pairs. A lone
// CR inside the text becomes CR LF, but a lone LF stays as it is. A NUL ends the text, so "a\0b"
// keeps only its "a".
TEST_F(TextObjectTest, NormalisingLineEnds) {
  const struct {
    std::string text;
    std::string normalised;
  } cases[] = {
      {"a\rb", "a\r\nb\r\n\r\n"},
      {"", "\r\n\r\n"},
      {"a\nb", "a\nb\r\n\r\n"},
      {"x\v", "x\r\n\r\n"},
      {"a\r\n  \t\r\n\x01", "a\r\n\r\n"},
      {"\xE9  ", "\xE9\r\n\r\n"},
      {std::string("a\0b", 3), "a\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    auto t = textOf(c.text);
    t->normaliseLineEnds();
    EXPECT_EQ(t->view(), c.normalised);
    // Normalising leaves room for six bytes beyond the text. The empty text becomes two CR LF
    // pairs, so its length is 4 and its capacity 10.
    EXPECT_EQ(t->capacity(), t->length() + 6);
  }
  // The result is "a\r\nb\r\n\r\n" with three line ends. Counting blank lines gives 3, and leaving
  // out the empty last one gives 2.
  auto t = textOf("a\rb");
  t->normaliseLineEnds();
  EXPECT_EQ(t->countLines(true, false), 3);
  EXPECT_EQ(t->countLines(false, false), 2);
}

// Growth by a fifth at any length: a text of ten megabytes is copied a
// bounded number of times as it grows, where growth by a fixed amount past
// some length would copy it once every few lines.
TEST_F(TextObjectTest, AppendingGrowsByAFifthAtAnyLength) {
  TextObject t;
  const vstring line(std::string(100, 'x').c_str());
  int32_t previous = t.capacity();
  int32_t growths = 0;
  for (int32_t i = 0; i < 100000; ++i) {
    // The room this append needs is the present length, 102 bytes for the line with its CR LF, and
    // one for the terminator.
    const int64_t need = int64_t{t.length()} + 102 + 1;
    // This has to be worked out before the append, because appendLine changes the length and may
    // change the capacity as well.
    const bool grows = t.capacity() < need;
    t.appendLine(line, true, false);
    if (!grows) {
      // An append that fits must leave the capacity alone. ASSERT stops at the first mismatch,
      // where EXPECT could report the same failure on many thousands of passes.
      ASSERT_EQ(t.capacity(), previous);
      continue;
    }
    ++growths;
    // The fifth is added to the bytes needed, not to the old capacity. The first line needs 103
    // bytes, so the capacity becomes 123, the whole part of 123.6.
    ASSERT_EQ(t.capacity(), static_cast<int64_t>(std::floor(1.2 * static_cast<double>(need))))
        << "at length " << t.length();
    previous = t.capacity();
  }
  // The length is exactly 100,000 times 102 bytes, so the terminator is not counted in it.
  ASSERT_EQ(t.length(), 100000 * 102);
  // log base 1.2 of 10.2 MB over the first line's 103 bytes is 63.
  EXPECT_GT(growths, 10);
  // Growth in fixed steps would break this bound: steps of 100,000 bytes would need about 102
  // copies to reach 10.2 million.
  EXPECT_LE(growths, 70);
  // The last 104 bytes are the CR LF of the line before, the 100 letters and the line's own CR LF.
  // This shows that the final growth and append joined up without a gap.
  EXPECT_EQ(t.view().substr(t.length() - 104), "\r\n" + std::string(100, 'x') + "\r\n");
  // terminateText gives back the spare room, leaving the text and one byte for its NUL.
  t.terminateText();
  EXPECT_EQ(t.capacity(), t.length() + 1);
}

// The second argument of appendLine asks for a closing CR LF and the third for unquoting, which
// removes the outer quotes and turns each doubled quote into one. The second call turns both off,
// so "plain" ends the text without a line end.
TEST_F(TextObjectTest, AppendLineUnquotesWhenAsked) {
  TextObject t;
  t.appendLine(vstring("\"say \"\"hi\"\"\""), true, true);
  t.appendLine(vstring("plain"), false, false);
  EXPECT_EQ(t.view(), "say \"hi\"\r\nplain");
}

TEST_F(TextObjectTest, SetFromCStringCountsTheTerminator) {
  TextObject t;
  t.setFromCString("abc");
  EXPECT_EQ(t.length(), 4);
  // The buffer starts as four x's, so a NUL in the last place must have been written by
  // copyTextTo. The call is given no size, so the buffer has to hold length() bytes, here 4.
  char saved[4] = {'x', 'x', 'x', 'x'};
  t.copyTextTo(saved);
  EXPECT_EQ(std::string(saved, 4), std::string("abc\0", 4));
}

// lineAt counts from 0, includes blank lines and keeps leading blanks. It returns an empty string
// both for a blank line and for an index past the end, so only the error code tells them apart:
// index 1 leaves it at 0, index 3 sets 2135.
TEST_F(TextObjectTest, LinesByIndex) {
  auto t = textOf("one\r\n\r\n  three\r\nfour");
  EXPECT_EQ(t->lineAt(0).view(), "one");
  EXPECT_EQ(t->lineAt(1).view(), "");
  EXPECT_EQ(t->lineAt(2).view(), "  three");
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(t->lineAt(3).view(), "") << "a last line without a line end is no counted line";
  EXPECT_EQ(currentThreadErrorCode(), 2135);
  threadErrorClear();

  auto leading = textOf("\r\nsecond\r\n");
  EXPECT_EQ(leading->lineAt(0).view(), "") << "a text that begins with a line end has an empty first line";
  EXPECT_EQ(leading->lineAt(1).view(), "second");
}

// SetLineStarts must build the table before lineAtStart or currentLineIndex can be used; without
// it both record 157. The table holds only lines with content, so this text of four lines has
// three entries: a, b and c.
TEST_F(TextObjectTest, LineStartTableOfNonBlankLines) {
  auto t = textOf("a\r\n\r\n  b\r\nc\r\n");
  EXPECT_EQ(t->lineAtStart(0, false), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 157);
  threadErrorClear();
  // The 0 returned here is also the index of the first line, so a caller has to look at the error
  // code to know that there is no table.
  EXPECT_EQ(t->currentLineIndex(), 0);
  EXPECT_EQ(currentThreadErrorCode(), 157);
  threadErrorClear();

  ASSERT_EQ(t->SetLineStarts(0), 3);
  // Index 1 is "b", because the empty line between has no entry. The line comes without its
  // leading blanks, which lineAt would keep.
  const vstring* b = t->lineAtStart(1, false);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->view(), "b");
  // Fetching a line also makes it the current one, so the index follows lineAtStart forwards and
  // back again.
  EXPECT_EQ(t->currentLineIndex(), 1);
  EXPECT_EQ(t->lineAtStart(0, false)->view(), "a");
  EXPECT_EQ(t->currentLineIndex(), 0);
  // With three entries the last valid index is 2. An index beyond it records 4135, which differs
  // from the 157 of a missing table.
  EXPECT_EQ(t->lineAtStart(3, false), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 4135);
  threadErrorClear();

  // The append leaves the first line where it was, yet even index 0 is refused until SetLineStarts
  // has run again.
  t->appendLine(vstring("d"), true, false);
  EXPECT_EQ(t->lineAtStart(0, false), nullptr) << "a change drops the table";
  EXPECT_EQ(currentThreadErrorCode(), 157);
}

// Four of the nine lines come back. The comment, the blank line and the lines beginning with
// @param, inst and @deriv are passed over. What is returned has lost its trailing remark, leading
// control bytes and trailing blanks: "\x01x(-1) = 2   " becomes "x(-1) = 2".
TEST_F(TextObjectTest, EquationLinesPassOverCommentsAndSpecificationWords) {
  auto t = textOf(
      "' a comment\r\n"
      "@param c(1) 0.5\r\n"
      "y = c(1)*x ' trailing remark\r\n"
      "\r\n"
      "inst z w\r\n"
      "@deriv(c1) c1 = 2\r\n"
      "(a) = b\r\n"
      "\x01x(-1) = 2   \r\n"
      "unmatched( = 3\r\n");
  std::vector<std::string> lines;
  for (const vstring* line = t->firstEquationLine(); line != nullptr; line = t->nextEquationLine()) {
    lines.emplace_back(line->view());
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"y = c(1)*x", "(a) = b", "x(-1) = 2", "unmatched( = 3"}));
  EXPECT_EQ(currentThreadErrorCode(), 0) << "an unmatched parenthesis in the first word is no error";
}

// Control bytes other than white space and Ctrl-Z make a file unacceptable, but only within its
// first 1,600 bytes. A byte 2 at offset 1,599 gives error 141, and the same byte at offset 1,600
// is loaded with the rest.
TEST_F(TextObjectTest, LoadingChecksWhatTheFileHolds) {
  const struct {
    const char* name;
    std::string bytes;
    int32_t error;
  } cases[] = {
      {"plain", "abc\r\n", 0},
      {"white space and Ctrl-Z", "a\tb\f\v\r\n\x1A", 0},
      {"one control byte", "\x01", 141},
      {"short file with a NUL", std::string("ab\0", 3), 141},
      {"Ctrl-Z alone", "\x1A", 0},
      {"control byte past 1,600", std::string(1600, 'x') + "\x02", 0},
      {"control byte at 1,599", std::string(1599, 'x') + "\x02", 141},
      {"empty", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = testing::freshTestPath("loaded.txt");
    testing::writeFileBytes(file, c.bytes);
    // Starting from "kept" shows two things: a successful load replaces the text instead of adding
    // to it, and a refused one leaves it alone.
    auto t = textOf("kept");
    const int32_t ok = t->loadFromFile(textObjectPath(file), false, false, true);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    if (c.error == 0) {
      EXPECT_EQ(ok, 1);
      EXPECT_EQ(t->view(), c.bytes);
    } else {
      EXPECT_EQ(ok, 0);
      EXPECT_EQ(t->view(), "kept") << "a refused file leaves the text";
      EXPECT_EQ(threadErrorRecord().detail.view(), file.string());
    }
    threadErrorClear();
  }
  auto t = textOf("kept");
  // A file that does not exist records 9, so a caller can tell it from one refused for its
  // content, which records 141.
  EXPECT_EQ(t->loadFromFile(textObjectPath(testing::freshTestPath("absent.txt")), false, false, true), 0);
  EXPECT_EQ(currentThreadErrorCode(), 9);
}

TEST_F(TextObjectTest, SavingWritesTheTextWholeAndClearsModified) {
  testing::ScopedScriptedUi ui;
  const fs::path file = testing::freshTestPath("saved.txt");
  auto t = textOf("line one\r\nline two");
  // The bytes are written as they stand, and no line end is added after "line two".
  EXPECT_EQ(t->saveToFile(textObjectPath(file)), 1);
  EXPECT_EQ(testing::readFileBytes(file), "line one\r\nline two");
  EXPECT_FALSE(t->isModified());

  const fs::path stored = testing::freshTestPath("stored.txt");
  testing::writeFileBytes(stored, "old");
  // With the last argument false, storeTo will not replace an existing file: it returns 0, records
  // 802 and leaves "old" on disk. The same call with true overwrites it.
  EXPECT_EQ(t->storeTo(textObjectPath(stored), vstring(), false), 0);
  EXPECT_EQ(currentThreadErrorCode(), 802);
  threadErrorClear();
  EXPECT_EQ(testing::readFileBytes(stored), "old");
  EXPECT_EQ(t->storeTo(textObjectPath(stored), vstring(), true), 1);
  EXPECT_EQ(testing::readFileBytes(stored), "line one\r\nline two");
}

// The programRunning flag lives outside the fixture, so TearDown has to reset it, or later tests
// in the same process would run with it still set.
class TextCommandsTest : public TextObjectTest {
 protected:
  void SetUp() override {
    TextObjectTest::SetUp();
    commandProcessorState().programRunning = true;  // no questions
  }
  void TearDown() override {
    commandProcessorState().programRunning = false;
    TextObjectTest::TearDown();
  }
  // Runs a text object's command word with options and arguments.
  void run(TextObject& t, const char* word, std::vector<vstring> options, const char* arguments) {
    // A negative code stops run() before runCommand is reached. ASSERT leaves only this helper, so
    // the calling test carries on. The result of runCommand is dropped because the tests judge by
    // the thread's error code and the text.
    const int32_t code = t.commandCode(vstring(word));
    ASSERT_GE(code, 0) << word;
    (void)t.runCommand(code, options, vstring(arguments));
  }
  testing::TestPage page_;
  // It lives as long as the test, because cases of this fixture change defaultDataFolder in the
  // global settings.
  SettingsScope settings_;
};

// Names are resolved against defaultDataFolder. One without an extension gets that of its format,
// so "Page" becomes "Page.htm", while "Case.Keep" keeps its own although RTF is written.
TEST_F(TextCommandsTest, SaveOptionsChooseTheFormatOrFail) {
  globalSettings().defaultDataFolder = testing::testRunDirectory().string();
  testing::ScopedScriptedUi ui;
  auto t = textOf("a\\b {c}\r\n");
  const struct {
    const char* name;
    std::vector<vstring> options;
    const char* file;
    int32_t error;
    const char* written;
    const char* startsWith;
  } cases[] = {
      {"text by default", {}, "Saved_Text", 0, "Saved_Text.txt", "a\\b {c}\r\n"},
      {"rtf", {vstring("T=RTF")}, "Case.Keep", 0, "Case.Keep", "{\\rtf1"},
      {"html with a sign", {vstring("+T=htm")}, "Page", 0, "Page.htm", "<!DOCTYPE"},
      {"an option is compared with T exactly", {vstring("t=rtf")}, "bad", 1522, nullptr, nullptr},
      {"an unknown type", {vstring("T=XLS")}, "bad", 160, nullptr, nullptr},
      {"an option not of the type", {vstring("X=TXT")}, "bad", 1522, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A file left by an earlier run could satisfy the check below even if nothing was saved now.
    if (c.written != nullptr) fs::remove(testing::testRunDirectory() / c.written);
    run(*t, "save", c.options, c.file);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    threadErrorClear();
    // Rows that expect an error name no output file, so there is nothing to read back.
    if (c.written == nullptr) continue;
    const std::string bytes = testing::readFileBytes(testing::testRunDirectory() / c.written);
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // a prefix.
    EXPECT_EQ(bytes.rfind(c.startsWith, 0), 0u) << bytes;
  }
  run(*t, "save", {}, "");
  EXPECT_EQ(currentThreadErrorCode(), 0) << "the missing name is shown at once";
  ASSERT_FALSE(ui->shownMessages().empty());
  EXPECT_NE(ui->shownMessages().back().text.find("Filename not specified."), std::string::npos);
}

// The steps build on one text, so each expectation includes what the earlier appends left behind.
TEST_F(TextCommandsTest, AppendClearAndMembers) {
  globalSettings().defaultDataFolder = testing::testRunDirectory().string();
  TextObject t;
  // Blanks around the argument and the outer quotes are dropped, each doubled quote becomes one,
  // and the line is closed with CR LF.
  run(t, "append", {}, "  \"first \"\"line\"\"\"  ");
  run(t, "append", {}, "second");
  EXPECT_EQ(t.view(), "first \"line\"\r\nsecond\r\n");

  // With FILE the argument names a file in the default data folder. Its lone CR becomes CR LF and
  // two CR LF pairs close the text, the same form that normaliseLineEnds produces.
  testing::writeFileBytes(testing::freshTestPath("more.txt"), "third\rfourth");
  run(t, "append", {vstring("FILE")}, "more.txt");
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(t.view(), "first \"line\"\r\nsecond\r\nthird\r\nfourth\r\n\r\n");

  testing::writeFileBytes(testing::freshTestPath("binary.dat"), "ab\x03");
  run(t, "append", {vstring("FILE")}, "binary.dat");
  EXPECT_EQ(currentThreadErrorCode(), 141);
  threadErrorClear();
  // A missing file records 1035 through this command, where loadFromFile called directly records
  // 9.
  run(t, "append", {vstring("FILE")}, "no_such_file.txt");
  EXPECT_EQ(currentThreadErrorCode(), 1035);
  threadErrorClear();
  // The five lines are first, second, third, fourth and the empty one left by the closing pair of
  // line ends.
  EXPECT_EQ(t.countLines(true, false), 5) << "failed appends add nothing";

  MemberValue value;
  t.evaluateMemberByWord(value, vstring("@linecount"));
  ASSERT_TRUE(value.number.has_value());
  EXPECT_EQ(*value.number, 5);
  // @line counts from 1, so @line(3) is what lineAt returns for index 2. With five lines, @line(6)
  // is out of range, records 2135 and marks the value as not valid.
  t.evaluateMemberByWord(value, vstring("@line(3)"));
  ASSERT_NE(value.text, nullptr);
  EXPECT_EQ(value.text->view(), "third");
  t.evaluateMemberByWord(value, vstring("@line($2)"));
  ASSERT_NE(value.text, nullptr);
  EXPECT_EQ(value.text->view(), "second") << "a leading dollar sign is allowed";
  t.evaluateMemberByWord(value, vstring("@line(6)"));
  EXPECT_EQ(currentThreadErrorCode(), 2135);
  EXPECT_FALSE(value.valid);
  threadErrorClear();
  t.evaluateMemberByWord(value, vstring("@line"));
  ASSERT_NE(value.text, nullptr);
  EXPECT_EQ(value.text->view(), "") << "no argument, no line";

  run(t, "clear", {}, "");
  EXPECT_EQ(t.length(), 0);
  // One byte is left for the terminator.
  EXPECT_EQ(t.capacity(), 1);
}

// A text object stays one text: a line beyond the code page makes the whole
// text UTF-8, and later lines of the code page join it as UTF-8.
TEST_F(TextCommandsTest, AppendedLinesKeepTheTextInOneForm) {
  TextObject t;
  run(t, "append", {}, "caf\xE9");
  EXPECT_EQ(t.view(), "caf\xE9\r\n") << "the code page's text stays in it";
  // These bytes are UTF-8 for characters the code page does not hold, so the line already stored
  // is converted as well: its E9 becomes C3 A9.
  run(t, "append", {}, "\xE6\x97\xA5\xE6\x9C\xAC");
  EXPECT_EQ(t.view(), "caf\xC3\xA9\r\n\xE6\x97\xA5\xE6\x9C\xAC\r\n");
  // The text is UTF-8 by now, so the single code page byte EF is stored as C3 AF and the earlier
  // lines stay as they were.
  run(t, "append", {}, "na\xEFve");
  EXPECT_EQ(t.view(), "caf\xC3\xA9\r\n\xE6\x97\xA5\xE6\x9C\xAC\r\nna\xC3\xAFve\r\n");
  EXPECT_TRUE(platform::isUtf8ProgramText(t.view()));
}

// A pane double: an edit control holding the live text.
class EditControl final : public TextPaneLink {
 public:
  bool hasPendingEdits() const override { return dirty; }
  // Taking the text clears the flag, so no edits are pending until the next change.
  std::string takeText() override {
    dirty = false;
    return text;
  }
  // The double keeps no caret, so an insertion lands at the end just as an append does.
  void insertAtCaret(std::string_view t) override { edit(text + std::string(t)); }
  void appendAtEnd(std::string_view t) override { edit(text + std::string(t)); }
  void clearAll() override { edit(""); }
  // All changes go through here, so text put in by the object counts as a pending edit in the same
  // way as typed text.
  void edit(std::string t) {
    text = std::move(t);
    dirty = true;
  }
  std::string text;
  bool dirty = false;
};

TEST_F(TextCommandsTest, AShowingPaneHoldsTheLiveText) {
  TextObject t;
  EditControl pane;
  t.setPane(&pane);
  pane.edit("typed\r\n");
  EXPECT_EQ(t.readFirstLine(1)->view(), "typed") << "edits are taken back before reading";
  EXPECT_TRUE(t.isModified());
  // The append has to keep what was typed and reach the pane as well, because the pane and the
  // object each hold a copy. Both are compared below.
  run(t, "append", {}, "\"more\"");
  EXPECT_EQ(pane.text, "typed\r\nmore\r\n");
  EXPECT_EQ(t.view(), "typed\r\nmore\r\n");
  run(t, "clear", {}, "");
  EXPECT_EQ(pane.text, "");
  EXPECT_EQ(t.length(), 0);
  // The pane is declared after the text and so is destroyed first. Detaching it keeps the text
  // from holding a pointer to a destroyed pane.
  t.setPane(nullptr);
}

// The record, written into a file of bare records and read back through the
// object factory.
class TextRecordTest : public TextObjectTest {
 protected:
  // The reader is registered before any record is read, because read() gives buildRecordObject
  // only the file and the reference. If the file cannot be created, the ASSERT keeps the test body
  // from running.
  void SetUp() override {
    TextObjectTest::SetUp();
    registerTextRecordReader();
    ASSERT_TRUE(file_.create(testing::testRunDirectory() / "texts.bin"));
  }
  // buildRecordObject hands over an object of the base type. If it is a TextObject, ownership
  // passes to the returned pointer through release(); otherwise it is deleted here and the caller
  // gets null, as for a refused record.
  std::unique_ptr<TextObject> read(const ObjRef& ref) {
    std::unique_ptr<object> built(buildRecordObject(file_, ref, nullptr));
    auto* text = dynamic_cast<TextObject*>(built.get());
    if (text != nullptr) (void)built.release();
    return std::unique_ptr<TextObject>(text);
  }
  // Stores the given bytes directly, so a test can choose a length or layout without going through
  // TextObject::write.
  ObjRef rawRecord(const std::vector<uint8_t>& fixed, const std::string& trailing) {
    ObjRef ref;
    (void)file_.writeRecord(ref, recordtype::kTextObject, fixed.data(), static_cast<int32_t>(fixed.size()),
                            trailing.data(), static_cast<int32_t>(trailing.size()));
    return ref;
  }
  workIOFile file_;
};

// Lays out two zero bytes, the length in four bytes with the lowest first, and optionally two
// 16-bit flags, which makes 6 or 10 bytes. A length of 3 without flags gives 00 00 03 00 00 00.
std::vector<uint8_t> fixedPart(int32_t length, bool withFlags, int16_t noWrap = 0, int16_t fixedFont = 0) {
  std::vector<uint8_t> out = {0, 0};
  // The length is shifted as an unsigned value, so -1 is laid down as four FF bytes.
  for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(length) >> (8 * b)));
  if (withFlags) {
    for (const int16_t v : {noWrap, fixedFont}) {
      out.push_back(static_cast<uint8_t>(v & 0xFF));
      out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
  }
  return out;
}

TEST_F(TextRecordTest, TheRecordComesBackWithItsFlags) {
  auto t = textOf("first\r\nsecond \xE9\r\n");
  t->setNoWrap(true);
  t->setFixedFont(true);
  ObjRef ref;
  t->write(file_, ref);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(ref.type, 33);
  // ref.size covers both parts of the record. Without the trailing text 10 bytes remain: 2 + 4 for
  // the start and the length, and 2 for each flag.
  EXPECT_EQ(ref.size - ref.trailingSize, 10);
  EXPECT_EQ(ref.trailingSize, t->length() + 1);
  std::unique_ptr<TextObject> back = read(ref);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->view(), t->view());
  EXPECT_TRUE(back->noWrap());
  EXPECT_TRUE(back->fixedFont());
  EXPECT_FALSE(back->isModified());
  EXPECT_EQ(back->typeCode(), typecode::kText);
}

TEST_F(TextRecordTest, OlderRecordsHaveNoFlags) {
  // The version in the file's header decides which layout the reader expects. It is set before
  // reading, so the 6-byte fixed part without flags is accepted and noWrap stays off.
  file_.header().setVersion(8, 432);
  std::unique_ptr<TextObject> back = read(rawRecord(fixedPart(3, false), std::string("abc\0", 4)));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->view(), "abc");
  EXPECT_FALSE(back->noWrap());
}

// A length that is negative or larger than the trailing block gives error 51 and no object. One
// that fits decides where the text ends: 2 over "abcd" gives "ab". A length equal to the block is
// accepted even when no NUL follows.
TEST_F(TextRecordTest, LengthsTheTrailingBlockDoesNotHoldAreRefused) {
  const struct {
    const char* name;
    int32_t length;
    std::string trailing;
    int32_t error;
    const char* text;
  } cases[] = {
      {"negative", -1, std::string("ab\0", 3), 51, nullptr},
      {"beyond the block", 9, std::string("ab\0", 3), 51, nullptr},
      {"huge", 0x7FFFFFF0, "x", 51, nullptr},
      {"the NUL is forced at the length", 2, "abcd", 0, "ab"},
      {"the whole block without its NUL", 3, "abc", 0, "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TextObject> back = read(rawRecord(fixedPart(c.length, true), c.trailing));
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    if (c.text == nullptr) {
      EXPECT_EQ(back, nullptr);
    } else {
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->view(), c.text);
    }
    threadErrorClear();
  }
}

// A window system that keeps what it is asked to show.
class KeptWindows final : public ObjectViewServices {
 public:
  bool showInNewWindow(nobject& object) override {
    // The object arrives by reference, but its ownership is taken over here. It must have been
    // allocated with new, and the caller must not delete it afterwards.
    shown.emplace_back(&object);
    return true;
  }
  std::vector<std::unique_ptr<nobject>> shown;
};

TEST_F(TextObjectTest, TheMemoryReportShowsAsATextObject) {
  std::unique_ptr<TextObject> report(memoryReportText(false));
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->view().rfind("Total Address Space: \t", 0), 0u) << report->view();
  EXPECT_NE(report->view().find("\r\nBlock Allocation\r\n"), std::string_view::npos);

  KeptWindows windows;
  // The earlier services are put back straight after the command and before the first ASSERT that
  // follows. An ASSERT leaves the test at once, and the installed pointer would then outlive the
  // local object it points to.
  ObjectViewServices* previous = installObjectViewServices(&windows);
  executeCommandText("FREMEM", false);
  (void)installObjectViewServices(previous);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  ASSERT_EQ(windows.shown.size(), 1u);
  auto* shown = dynamic_cast<TextObject*>(windows.shown.front().get());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->view().rfind("Total Address Space: \t", 0), 0u);
}

}  // namespace
}  // namespace tamrix
