// The program's answers to the side libraries' option queries, over real
// workfiles: setting queries, the workfile queries with their sizes, and
// the words and buffers that get no answer.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/matrix/vec_alpha.h"
#include "data/string/string_object.h"
#include "database/db_engine_host.h"
#include "dbengine/api/tx_dbase.h"
#include "import/tests/import_page_fixture.h"
#include "import/transfer/host_option_callback.h"
#include "runtime/settings/settings.h"

namespace tamrix {
namespace {

// Asks hostOptionCallback directly with query words and buffers, and at the end through the
// database engine with the callback installed. The meaning of the result depends on the query:
// setting queries give 1 when the buffer was written and 0 when not, while workfile queries give 0
// when written, 1 for a name that is not found, and the needed size as a negative number when the
// buffer is too small. The objects asked about live on pages the fixture makes.
class HostOptionCallback : public testing::ImportPageFixture {
 protected:
  // The text answer of a query into a buffer of the capacity.
  static int ask(const char* query, std::string& out, int capacity = 4096) {
    // The filler is not zero, so a terminator the callback failed to write shows up as extra
    // characters in the text. The spare byte lies beyond the capacity that is told to the
    // callback.
    std::vector<char> buffer(static_cast<size_t>(capacity) + 1, '\x7f');
    const int result = hostOptionCallback(buffer.data(), capacity, query);
    // A negative result carries a size and no text, so the text comes back empty. The scan for the
    // terminator is bounded by the buffer.
    out = result == 0 || result == 1 ? std::string(buffer.data(), strnlen(buffer.data(), buffer.size())) : "";
    return result;
  }
};

TEST_F(HostOptionCallback, SettingQueriesAnswerOneWhenWritten) {
  globalSettings().dayFirstDates = 1;
  char buffer[8];
  // With this fill, zeros in bytes 4 to 7 can only come from the callback.
  std::memset(buffer, 0x55, sizeof buffer);
  EXPECT_EQ(hostOptionCallback(buffer, 8, "DATESTYLE"), 1);
  int32_t style = 0;
  // Copied instead of cast, because a char array need not be aligned for an int32_t.
  std::memcpy(&style, buffer, 4);
  EXPECT_EQ(style, 1);
  EXPECT_EQ(std::string(buffer + 4, 4), std::string(4, '\0')) << "the rest of the buffer is zeroed";
  globalSettings().dayFirstDates = 0;
  // Three bytes cannot hold the four-byte setting, and a setting query reports that as 0, without
  // a size.
  EXPECT_EQ(hostOptionCallback(buffer, 3, "DATESTYLE"), 0);

  std::string text;
  EXPECT_EQ(ask("APPINFO", text, 80), 1);
  EXPECT_EQ(text.rfind("Tamrix7 ", 0), 0u);
  EXPECT_NE(text.find(" (pid="), std::string::npos);
  EXPECT_EQ(ask("APPINFO", text, 5), 0) << "too small";
  // The folder is a global setting. The checks before the restore are EXPECTs, which do not leave
  // the test when they fail.
  const std::string folder = globalSettings().tempFolder;
  globalSettings().tempFolder = "/tmp/tamrix-temp";
  EXPECT_EQ(ask("GETTEMPDIR", text), 1);
  EXPECT_EQ(text, "/tmp/tamrix-temp");
  globalSettings().tempFolder = folder;

  char record[16];
  EXPECT_EQ(hostOptionCallback(record, 16, "GETDEFDISPLAYFORMAT"), 1);
  EXPECT_EQ(hostOptionCallback(record, 15, "GETDEFDISPLAYFORMAT"), 0);
  EXPECT_EQ(hostOptionCallback(record, 16, "datestyle"), 0) << "query words are compared with case";
  EXPECT_EQ(hostOptionCallback(record, 16, nullptr), 0);
  EXPECT_EQ(hostOptionCallback(record, 16, "NOSUCHWORD x"), 0);
}

TEST_F(HostOptionCallback, WorkfileQueriesAnswerTextsAndSizes) {
  workfile& first = page("q 2001q1 2025q4");
  workbook* book = first.workbookOf();
  book->setBookName(vstring("MACRO"));
  // 25 years of four quarters; the sizes checked below, such as 800 bytes of data, follow from
  // this count.
  ASSERT_EQ(first.obsCount(), 100);
  series* gdp = numeric("GDP", std::vector<double>(100, 2.5));
  gdp->setDescriptionLabel(vstring("Gross product"));
  (void)alpha("NAME", {"ab", "c"});
  std::string text;
  EXPECT_EQ(ask("WORKBOOKS", text), 0);
  EXPECT_EQ(text, "MACRO");
  EXPECT_EQ(ask("PAGES MAC*", text), 0);
  EXPECT_EQ(text, "MACRO::" + std::string(first.name())) << "no \"::\": every page of the matching workfiles";
  EXPECT_EQ(ask("PAGESPEC", text), 0);
  EXPECT_EQ(text, "MACRO::" + std::string(first.name()));
  EXPECT_EQ(ask("PAGEFREQ", text, 120), 0);
  EXPECT_NE(text.find("2001-01-01"), std::string::npos) << text;
  // A pattern without a match is a successful, empty answer, unlike an unknown object name, which
  // gives 1.
  EXPECT_EQ(ask("NAMES \"nothing*\"", text), 0);
  EXPECT_EQ(text, "");
  EXPECT_EQ(ask("NAMES \"g*\"", text), 0);
  EXPECT_EQ(text, "GDP");

  std::string attributes;
  ASSERT_EQ(ask("ATTR gdp", attributes), 0);
  EXPECT_EQ(attributes.rfind("[Type] ", 0), 0u) << attributes;
  EXPECT_NE(attributes.find("[Obs] 100\t"), std::string::npos) << attributes;
  EXPECT_NE(attributes.find("[Description] Gross product\t"), std::string::npos) << attributes;
  const int n = static_cast<int>(attributes.size());
  // n characters and the terminator need n + 1 bytes, so a capacity of n falls one short and n + 1
  // is just enough.
  EXPECT_EQ(ask("ATTR gdp", text, n), -(n + 1)) << "one byte short: the complement of the length";
  EXPECT_EQ(ask("ATTR gdp", text, n + 1), 0);
  EXPECT_EQ(text, attributes);

  int32_t words[4] = {};
  EXPECT_EQ(hostOptionCallback(reinterpret_cast<char*>(words), 16, "DATAATTR gdp"), 0);
  // The second word is the width of one element in bytes and the third the number of elements: 100
  // doubles of 8 bytes. The first is 2 for this numeric series and 4 for the text objects below.
  EXPECT_EQ(std::vector<int32_t>(words, words + 4), (std::vector<int32_t>{2, 8, 100, 1}));
  EXPECT_EQ(hostOptionCallback(reinterpret_cast<char*>(words), 15, "DATAATTR gdp"), -16);
  std::vector<double> values(100);
  // 100 values of 8 bytes need 800. Exactly 800 is enough, since data carries no terminator.
  EXPECT_EQ(hostOptionCallback(reinterpret_cast<char*>(values.data()), 400, "DATA gdp"), -800);
  EXPECT_EQ(hostOptionCallback(reinterpret_cast<char*>(values.data()), 800, "DATA gdp"), 0);
  EXPECT_EQ(values[99], 2.5);
  EXPECT_EQ(hostOptionCallback(reinterpret_cast<char*>(words), 16, "DATAATTR name"), 0);
  EXPECT_EQ(words[0], 4);
  EXPECT_EQ(hostOptionCallback(reinterpret_cast<char*>(words), 16, "DATA nosuch"), 1);

  // A string gives its characters without a NUL, a string vector its
  // fixed-width cells.
  auto* label = new StringObj(vstring("hello"));
  ASSERT_TRUE(label->rename(vstring("LABEL"), true, true));
  EXPECT_EQ(hostOptionCallback(reinterpret_cast<char*>(words), 16, "DATAATTR label"), 0);
  EXPECT_EQ(std::vector<int32_t>(words, words + 4), (std::vector<int32_t>{4, 5, 1, 1}));
  char chars[16] = {};
  // The five characters of "hello" are all that is needed, so the size asked for is 5 and not 6.
  EXPECT_EQ(hostOptionCallback(chars, 4, "DATA label"), -5);
  EXPECT_EQ(hostOptionCallback(chars, 16, "DATA label"), 0);
  EXPECT_EQ(std::string(chars, 5), "hello");
  auto* codes = new vecAlpha(3, 2);
  (void)codes->setElementText(0, "ab");
  (void)codes->setElementText(2, "c");
  ASSERT_TRUE(codes->rename(vstring("CODES"), true, true));
  EXPECT_EQ(hostOptionCallback(reinterpret_cast<char*>(words), 16, "DATAATTR codes"), 0);
  EXPECT_EQ(std::vector<int32_t>(words, words + 4), (std::vector<int32_t>{4, 2, 3, 1}));
  EXPECT_EQ(hostOptionCallback(chars, 16, "DATA codes"), 0);
  EXPECT_EQ(std::string(chars, 2), "ab");
  // Cells are two bytes wide, so element 2 starts at byte 4. Element 1 was never set but still
  // takes up bytes 2 and 3.
  EXPECT_EQ(chars[4], 'c');
  EXPECT_EQ(ask("PAGESPEC NOSUCHBOOK", text), 1);
}

// The database engine's driver of the host's workfiles asks through the
// same callback: the pages and identifiers it reads are the workfile's.
TEST_F(HostOptionCallback, TheEnginesWorkfileDriverReadsThroughIt) {
  workfile& first = page("a 2001 2004");
  workbook* book = first.workbookOf();
  book->setBookName(vstring("MACRO"));
  (void)numeric("GDP", {1, 2, 3, 4});
  startDatabaseEngine();
  // The setter hands back the callback it replaces, which the last statement of the test installs
  // again.
  const tx_dbase_option_callback previous = set_option_callback(hostOptionCallback);
  int handle = -1;
  ASSERT_EQ(open_database_ex(&handle, 27, "MACRO", 0, 0, 0, "", "", ""), 0);
  int count = 0;
  EXPECT_EQ(get_page_count(handle, &count), 0);
  EXPECT_EQ(count, 1);
  char pages[256] = {};
  int length = 0, active = -1;
  EXPECT_EQ(get_page_list(handle, pages, sizeof pages - 1, &length, &active), 0);
  EXPECT_EQ(std::string(pages, static_cast<size_t>(length)), std::string(first.name()));
  EXPECT_EQ(close_database(handle), 0);
  (void)set_option_callback(previous);
}

}  // namespace
}  // namespace tamrix
