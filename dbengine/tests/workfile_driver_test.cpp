// Workfile files served as read-only databases: the pages of the chain, the
// objects of each page with their values (plain, floats, packed numbers and
// packed texts, matrices, strings, scalars), lookups by page and name, scans
// over one or all pages, the refused writes, and damaged files. The fixtures
// are written from the file format by data/make_workfile_fixtures.py.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "dbengine/core/keyword_tables.h"
#include "dbengine/exports/database_operations.h"
#include "dbengine/exports/format_servers.h"
#include "dbengine/query/db_date.h"
#include "dbengine/server/alias_map.h"
#include "dbengine/server/format_table.h"
#include "dbengine/server/txwf_client.h"
#include "dbengine/tests/native_server_support.h"
#include "runtime/common/error_messages.h"

namespace tamrix {
namespace {

using nativetest::cs;
using nativetest::valuesOf;

// Joins the leaf to the fixture directory as it stands and adds no extension. Clients are given
// the bare stem ("wf_pages"), while create_server and the file copy below are given the full name
// ("wf_pages.wf1").
std::string workfileFixture(const std::string& leaf) {
  return std::string(TAMRIX_TEST_DATA_DIR) + "/" + leaf;
}

using testing::codeOf;

// Cuts the record's byte buffer into cells of element_width bytes, one text per cell: 32 bytes at
// width 8 give four texts. strnlen stops at the cell's end, so a text that fills its cell without
// a closing zero does not run into the next one.
std::vector<std::string> textsOf(const data_record& r) {
  std::vector<std::string> out;
  const auto* bytes =
      static_cast<const char*>(r.bytes.count() > 0 ? shared_buffer_element(r.bytes, 0) : nullptr);
  // The width is tested before the division, so a record without a width gives an empty list
  // instead of dividing by zero. An empty buffer gives a count of 0, and the null pointer above is
  // then never used.
  for (int32_t i = 0; r.element_width > 0 && i < r.bytes.count() / r.element_width; ++i) {
    const char* text = bytes + static_cast<ptrdiff_t>(i) * r.element_width;
    out.emplace_back(text, strnlen(text, static_cast<size_t>(r.element_width)));
  }
  return out;
}

// Runs a whole scan and returns "name@page" for each record, in the order the scan gives them. The
// one record is reused for every step, so its name and page are copied out before the next call.
std::vector<std::string> scanNames(txwf_client& client, const std::string& pattern) {
  std::vector<std::string> names;
  client.begin_scan(cs(pattern), cs("name"));
  record_header record;
  record_header_init(record);
  while (client.next_record(record)) {
    names.push_back(std::string(record.name.view()) + "@" + std::string(record.page.view()));
  }
  record_header_destroy(record);
  return names;
}

// Reads one object by name. An error leaves as an exception, which the tests turn into a code with
// codeOf. The call can also change which page the client has loaded, and the lookup tests rely on
// that.
data_record readObject(txwf_client& client, const std::string& name) {
  data_record record;
  data_record_init(record);
  client.read_object(cs(name), record, nullptr);
  return record;
}

// GoogleTest builds a new fixture object for each test, so an active page, a loaded page or an
// open scan left by one test does not reach the next.
class WorkfileDriver : public ::testing::Test {
 protected:
  txwf_client client{cs(workfileFixture("wf_pages")), 0, 0};
};

TEST_F(WorkfileDriver, PagesComeFromTheChainWithTheirIdentifierSeries) {
  EXPECT_EQ(client.page_count(), 2);
  int32_t active = -1;
  EXPECT_EQ(std::string(client.page_list(cs(","), &active).view()), "Page1,Page2");
  EXPECT_EQ(active, 0);
  // Starts at a value the call would not give, so that the -1 below proves the position was
  // written for a page without identifier series.
  int32_t position = 7;
  EXPECT_EQ(std::string(client.id_series(cs("|"), &position).view()), "");
  EXPECT_EQ(position, -1);
  EXPECT_NE(std::string(client.info_text().view()).find("1990"), std::string::npos)
      << client.info_text().view();

  // The blanks around the name and its upper case are deliberate: the page is found as Page2 all
  // the same.
  client.set_active_page(cs(" PAGE2 "));
  EXPECT_EQ(client.active_page(), 1);
  // Stored ID1 then DATEID with ID1 current: listed last to first, counted so.
  EXPECT_EQ(std::string(client.id_series(cs("|"), &position).view()), "DATEID,ID1");
  EXPECT_EQ(position, 1);
  // A failed change of page must leave the active page as it was, which the next check confirms.
  EXPECT_EQ(codeOf([&] { client.set_active_page(cs("Page9")); }), kErrorPageNotFound);
  EXPECT_EQ(client.active_page(), 1);
}

TEST_F(WorkfileDriver, ObjectsReadBackTheirStoredValues) {
  const data_record gdp = readObject(client, "gdp");
  EXPECT_EQ(gdp.type, dbtype::kSeries);
  EXPECT_EQ(gdp.frequency, dbfreq::kQuarterly);
  EXPECT_EQ(gdp.start, (db_date{1990091, 40}));
  EXPECT_EQ(valuesOf(gdp), (std::vector<double>{1.5, 2.25, 3.0, 4.0}));
  EXPECT_EQ(std::string(gdp.dependency_spec.view()), "gdp_link");
  EXPECT_EQ(gdp.dependency_type, 5);
  EXPECT_EQ(std::string(gdp.page.view()), "Page1");
  // The attribute text of a read object is the raw stored form, bracketed field names with tabs
  // between the fields. The header test below checks the same text split into description and
  // units.
  EXPECT_EQ(std::string(gdp.attribute_text.text.view()), "[Description] Gross product\t[Units] bn");

  // Packed numbers: 100.5, NA, 101.25 twice; NA becomes the engine's missing value.
  EXPECT_EQ(valuesOf(readObject(client, "CONS")), (std::vector<double>{100.5, kDbMissing, 101.25, 101.25}));
  const data_record names = readObject(client, "names");
  EXPECT_EQ(names.element_width, 8);
  EXPECT_EQ(textsOf(names), (std::vector<std::string>{"north", "south", "north", "east"}));
  const data_record m = readObject(client, "m");
  EXPECT_EQ(m.rows, 2);
  EXPECT_EQ(m.columns, 2);
  EXPECT_EQ(valuesOf(m), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(textsOf(readObject(client, "s")), (std::vector<std::string>{"hello"}));
  // A scalar is read as stored: its NaN stays NaN.
  const std::vector<double> x = valuesOf(readObject(client, "x"));
  // Fatal on purpose, since x[0] is read next. The NaN needs isnan because it compares unequal to
  // itself, whereas kDbMissing can stand in the expected vectors above and compare equal.
  ASSERT_EQ(x.size(), 1u);
  EXPECT_TRUE(std::isnan(x[0]));
  // Floats of the second page.
  EXPECT_EQ(valuesOf(readObject(client, "Page2\\GDP")), (std::vector<double>{7, 8, 9}));
}

TEST_F(WorkfileDriver, HeadersCarryTheParsedAttributes) {
  record_header header;
  record_header_init(header);
  // The page and the name are joined by a dot here and by a backslash in the other tests; both
  // forms reach the object.
  client.read_header(cs("Page1.GDP"), header, nullptr);
  EXPECT_EQ(std::string(header.description.text.view()), "Gross product");
  EXPECT_EQ(std::string(header.units.text.view()), "bn");
  EXPECT_EQ(header.observations, 4);
  // The end belongs to the last of the four quarterly observations, counted from the start 1990091
  // that the previous test reads.
  EXPECT_EQ(header.end, (db_date{1991001, 40}));
  record_header_destroy(header);
}

TEST_F(WorkfileDriver, ALookupOnAnotherPageKeepsTheActivePageAndNamesAreIndexed) {
  (void)readObject(client, "Page2\\GDP");
  // The loaded page is the one last read from, while the active page is the one that names without
  // a page part refer to. Reading from Page2 moves the first to 1 and leaves the second at 0.
  EXPECT_EQ(client.loaded_page(), 1);
  EXPECT_EQ(client.active_page(), 0);
  // No page part: the active page again, letters in any case.
  EXPECT_EQ(valuesOf(readObject(client, "gDp")), (std::vector<double>{1.5, 2.25, 3.0, 4.0}));
  EXPECT_EQ(client.loaded_page(), 0);
  // The walk to GDP read CONS on the way; it is found again with one entry read.
  const int64_t before = client.entries_read();
  (void)readObject(client, "cons");
  EXPECT_EQ(client.entries_read() - before, 1);
}

// The cases run in the order of the table on one client, and each must fail with its own code. The
// lambdas hold the client, the record and the long name by reference, so nothing is called until
// the loop below.
TEST_F(WorkfileDriver, BadNamesAndEveryWriteAreRefused) {
  const std::string longName(31, 'a');
  struct Case {
    const char* what;
    std::function<void()> action;
    int32_t code;
  };
  data_record record;
  data_record_init(record);
  const std::vector<Case> cases = {
      {"31-character name", [&] { (void)readObject(client, longName); }, kErrorIllegalObjectName},
      {"missing object", [&] { (void)readObject(client, "nothere"); }, kErrorObjectMissing},
      {"missing page", [&] { (void)readObject(client, "Page9\\gdp"); }, kErrorPageNotFound},
      {"write", [&] { client.write_object(record, 2); }, kErrorUnsupportedOperation},
      {"delete", [&] { client.delete_object(cs("gdp")); }, kErrorUnsupportedOperation},
      {"rename", [&] { client.rename_object(cs("gdp"), cs("gnp")); }, kErrorUnsupportedOperation},
      {"copy", [&] { client.copy_object(cs("gdp"), cs("gnp"), 1); }, kErrorUnsupportedOperation},
  };
  for (const Case& c : cases) EXPECT_EQ(codeOf(c.action), c.code) << c.what;
  // The long name fails before any reading.
  EXPECT_EQ(client.loaded_page(), 0);
}

// Without a page part the scan stays on the active page and gives bare names. With one, it gives
// names that carry their page, taking the pages in chain order.
TEST_F(WorkfileDriver, ScansVisitTheActivePageOrEveryMatchingPage) {
  EXPECT_EQ(scanNames(client, "*"), (std::vector<std::string>{"CONS@Page1", "GDP@Page1", "M@Page1",
                                                              "NAMES@Page1", "S@Page1", "X@Page1"}));
  EXPECT_EQ(scanNames(client, "*\\*"),
            (std::vector<std::string>{"Page1\\CONS@Page1", "Page1\\GDP@Page1", "Page1\\M@Page1",
                                      "Page1\\NAMES@Page1", "Page1\\S@Page1", "Page1\\X@Page1",
                                      "Page2\\GDP@Page2"}));
  EXPECT_EQ(scanNames(client, "PAGE2\\g*"), (std::vector<std::string>{"Page2\\GDP@Page2"}));
  // A page pattern that matches nothing gives an empty scan, not the page error that reading an
  // object from a missing page raises.
  EXPECT_TRUE(scanNames(client, "nopage\\*").empty());
}

TEST_F(WorkfileDriver, AScanStopsWhereTheSortedDirectoryPassesThePattern) {
  client.begin_scan(cs("gdp*"), cs("name"));
  record_header record;
  record_header_init(record);
  ASSERT_TRUE(client.next_record(record));
  EXPECT_EQ(std::string(record.name.view()), "GDP");
  // Taken after GDP has been returned, so the entries read to reach it are not counted in the
  // difference.
  const int64_t before = client.entries_read();
  EXPECT_FALSE(client.next_record(record));
  // Only M was read after GDP: it sorts after "gdp", so NAMES, S, X were not.
  EXPECT_EQ(client.entries_read() - before, 1);
  // A finished scan stays finished when it is asked again.
  EXPECT_FALSE(client.next_record(record));
  record_header_destroy(record);
}

TEST(WorkfileFiles, AnOldSinglePageFileIsNamedAfterTheFile) {
  txwf_client client(cs(workfileFixture("wf_single")), 0, 0);
  int32_t active = -1;
  EXPECT_EQ(std::string(client.page_list(cs(","), &active).view()), "wf_single");
  const data_record a = readObject(client, "a");
  EXPECT_EQ(valuesOf(a), (std::vector<double>{10, 20}));
  EXPECT_EQ(a.frequency, dbfreq::kQuarterly);
  EXPECT_EQ(a.start, (db_date{1985001, 40}));
}

// The expected values are those of Page1 in the wf_pages fixture, so plain doubles, a date, packed
// numbers and texts must all come out the same from the other byte order.
TEST(WorkfileFiles, ABigEndianFileReadsEveryNumberSwapped) {
  txwf_client client(cs(workfileFixture("wf_big_endian")), 0, 0);
  EXPECT_EQ(client.page_count(), 1);
  const data_record gdp = readObject(client, "gdp");
  EXPECT_EQ(valuesOf(gdp), (std::vector<double>{1.5, 2.25, 3.0, 4.0}));
  EXPECT_EQ(gdp.start, (db_date{1990091, 40}));
  EXPECT_EQ(std::string(gdp.dependency_spec.view()), "gdp_link");
  EXPECT_EQ(valuesOf(readObject(client, "cons")), (std::vector<double>{100.5, kDbMissing, 101.25, 101.25}));
  EXPECT_EQ(textsOf(readObject(client, "s")), (std::vector<std::string>{"hello"}));
}

TEST(WorkfileFiles, ANewerPageReplacesItsNamesAndScansKeepToTheStoredOrder) {
  txwf_client client(cs(workfileFixture("wf_version_800616")), 0, 0);
  int32_t position = 0;
  // A1 A2 A3 (current A3), then B1 (current B1) replacing from the first.
  EXPECT_EQ(std::string(client.id_series(cs(","), &position).view()), "A3,A2,B1");
  EXPECT_EQ(position, 2);
  // Stored AAB before A_B; lower-cased, "aab" sorts after "a_": the scan
  // must not stop there.
  EXPECT_EQ(scanNames(client, "a_*"), (std::vector<std::string>{"A_B@Main"}));
  EXPECT_EQ(valuesOf(readObject(client, "a_b")), (std::vector<double>{2}));
}

TEST(WorkfileFiles, DamagedFilesGiveTheFormatErrorNamingTheDatabase) {
  for (const char* leaf :
       {"wf_truncated", "wf_directory_count_beyond_file", "wf_page_entry_not_a_page", "wf_page_chain_loop"}) {
    // Written as a try block because the message is checked as well as the code. Reaching
    // ADD_FAILURE means the damaged file opened; that failure is not fatal, so the remaining files
    // are still tried.
    try {
      txwf_client client(cs(workfileFixture(leaf)), 0, 0);
      ADD_FAILURE() << leaf;
    } catch (const db_exception& e) {
      EXPECT_EQ(e.code, kErrorFileFormat) << leaf;
      EXPECT_NE(std::string(db_exception_message(e).view()).find(leaf), std::string::npos)
          << db_exception_message(e).view();
    }
  }
  // A packed block longer than the file: the page opens, the object does not read.
  txwf_client client(cs(workfileFixture("wf_packed_block_beyond_file")), 0, 0);
  EXPECT_EQ(codeOf([&] { (void)readObject(client, "cons"); }), kErrorFileFormat);
  // The failed read must leave the client usable: another object on the same page still reads in
  // full.
  EXPECT_EQ(valuesOf(readObject(client, "gdp")), (std::vector<double>{1.5, 2.25, 3.0, 4.0}));
}

class WorkfileDatabase : public nativetest::NativeServerTest {};

TEST_F(WorkfileDatabase, OpeningForCreationOrWritingIsRefusedAndTouchesNothing) {
  const std::string copy = path("data.wf1");
  // Works on a copy in the test's own directory, so that a driver which did write could not spoil
  // the fixture the other tests share.
  std::filesystem::copy_file(workfileFixture("wf_pages.wf1"), copy);
  // Opens the file anew at each call and reads it in binary, so the comparison below sees what is
  // on disk at that moment, byte for byte.
  const auto bytes = [&] {
    std::ifstream in(copy, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = bytes();
  EXPECT_EQ(codeOf([&] { txwf_client(cs(path("data")), 3, 0); }), kErrorCannotCreate);
  EXPECT_EQ(codeOf([&] { txwf_client(cs(path("data")), 0, 1); }), kErrorCannotWrite);
  EXPECT_EQ(codeOf([&] { (void)create_server(18, cs(copy), 3, 1, 0, cs(""), cs(""), cs("")); }),
            kErrorCannotCreate);
  EXPECT_EQ(bytes(), before);
  // Establishes that the file is absent first, so the same check after the failed opening shows
  // that opening a missing database does not create it.
  EXPECT_FALSE(std::filesystem::exists(path("other.wf1")));
  EXPECT_NE(codeOf([&] { txwf_client(cs(path("other")), 0, 0); }), 0);
  EXPECT_FALSE(std::filesystem::exists(path("other.wf1")));
}

TEST_F(WorkfileDatabase, ASavedWorkfileOpensThroughCreateServerAndTransfersItsObjects) {
  std::unique_ptr<ObjectServer> workfile =
      create_server(18, cs(workfileFixture("wf_pages.wf1")), 0, 0, 0, cs(""), cs(""), cs(""));
  EXPECT_EQ(workfile->get_format_id(), 18);
  // Only the active page is listed: GDP appears once although Page2 holds one too.
  EXPECT_EQ(std::string(list_all_names(*workfile, cs(""), cs(""), cs(",")).view()), "CONS,GDP,M,NAMES,S,X");
  auto native = create();
  // The empty target name keeps the source name, since the object is fetched from the native
  // database as "gdp" below.
  workfile->transfer_record(cs("gdp"), *native, cs(""), 0);
  workfile->transfer_record(cs("cons"), *native, cs(""), 0);
  data_record gdp = nativetest::fetchObject(*native, "gdp");
  // The description and units are checked only after this call, which fills them from the
  // attribute text that came with the record.
  record_header_parse_attribute_text(gdp);
  EXPECT_EQ(valuesOf(gdp), (std::vector<double>{1.5, 2.25, 3.0, 4.0}));
  EXPECT_EQ(gdp.frequency, dbfreq::kQuarterly);
  EXPECT_EQ(std::string(gdp.description.text.view()), "Gross product");
  EXPECT_EQ(std::string(gdp.units.text.view()), "bn");
  EXPECT_EQ(valuesOf(nativetest::fetchObject(*native, "cons")),
            (std::vector<double>{100.5, kDbMissing, 101.25, 101.25}));
}

}  // namespace
}  // namespace tamrix
