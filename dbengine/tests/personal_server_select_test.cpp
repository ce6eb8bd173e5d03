/*
 * Checks record selection on a personal_server by storing small series, querying them, and
 * comparing the result with an answer worked out separately, often by filtering and sorting a
 * plain list of the records. A selection is set by select_records_by_query and then stepped
 * through by calls that return 0 at its end; the pass calls also open or read the record they
 * reach. A record left open is read through its stream and closed before the next step. The tests
 * share no records: each makes its own server, and failures are compared as numeric codes and, in
 * places, their argument text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dbengine/native/personal_server.h"
#include "dbengine/tests/native_server_support.h"

namespace tamrix {
namespace {

using nativetest::argumentOf;
using nativetest::codeOf;
using nativetest::cs;
using nativetest::everyRecord;
using nativetest::fetchObject;
using nativetest::NativeServerTest;
using nativetest::RecordFields;
using nativetest::selectedNames;
using nativetest::series;
using nativetest::storeObject;
using nativetest::valuesOf;

using ServerSelection = NativeServerTest;

// The names of the records that pass the test, in id order.
template <class Test>
std::vector<RecordFields> filtered(personal_server& server, Test test) {
  std::vector<RecordFields> records = everyRecord(server);
  // remove_if keeps the survivors in their former order, so the id order of everyRecord carries
  // through. Comparisons with selections that name no order depend on this.
  records.erase(
      std::remove_if(records.begin(), records.end(), [&](const RecordFields& r) { return !test(r); }),
      records.end());
  return records;
}

// Keeps the order and any duplicates of the input, so the result can be compared directly with an
// ordered selection.
std::vector<std::string> namesOf(const std::vector<RecordFields>& records) {
  std::vector<std::string> names;
  for (const RecordFields& r : records) names.push_back(r.name);
  return names;
}

// Sets the stamp of a record's "last_write" in the record file itself.
void setLastWrite(record_file& file, int32_t id, int32_t stamp) {
  // The present header is read into the view first because the whole header is written back; the
  // fields other than "last_write" then keep their values.
  record_view view(file.layout());
  file.read_record_header(id, view);
  const int32_t row = file.layout().find(cs("last_write"));
  // The field value points at the parameter's own bytes rather than holding a number, so stamp has
  // to stay alive until the view has been set.
  record_view_set(view, row, field_value{fieldtype::kStamp, reinterpret_cast<uint8_t*>(&stamp)}, 0);
  file.rewrite_record_header(id, view);
}

// Of the eight objects four pass: cpi and xgdp miss the pattern, which must match from the start
// of the name, while GDPA (20) and gdp_fr (50) miss the frequency, as q stands for 40. In name
// order '_' comes before 'z', so gdp_us precedes gdpz.
TEST_F(ServerSelection, ObjectsStoredByNameAreSelectedByNamePatternAndFrequencyInNameOrder) {
  auto server = create();
  const struct {
    const char* name;
    int32_t frequency;
  } objects[] = {{"gdp_us", 40}, {"cpi", 40},  {"gdp_uk", 40}, {"GDPA", 20},
                 {"gdp_de", 40}, {"gdpz", 40}, {"xgdp", 40},   {"gdp_fr", 50}};
  for (const auto& o : objects) storeObject(*server, o.name, series(o.name, o.frequency, {1, 2}));

  const std::vector<std::string> expected = {"gdp_de", "gdp_uk", "gdp_us", "gdpz"};
  EXPECT_EQ(selectedNames(*server, "name matches gdp* and freq = q", "name"), expected);

  // The same against a plain filter and sort of every record.
  std::vector<std::string> brute = namesOf(filtered(*server, [](const RecordFields& r) {
    return r.name.rfind("gdp", 0) == 0 && r.frequency == dbfreq::kQuarterly;
  }));
  // This comparison has to come before brute is sorted, while it still holds id order: gdp_us,
  // gdp_uk, gdp_de, gdpz. The sort and the reverse below then turn the same list into the two name
  // orders.
  EXPECT_EQ(selectedNames(*server, "name matches gdp* and freq = q"), brute) << "without order: id order";
  std::sort(brute.begin(), brute.end());
  EXPECT_EQ(brute, expected);
  std::reverse(brute.begin(), brute.end());
  EXPECT_EQ(selectedNames(*server, "name matches gdp* and freq = q", "name DESC"), brute);

  // A query the indexes cannot answer at all is tested record by record.
  EXPECT_EQ(selectedNames(*server, "freq = a or freq = m", "name"),
            (std::vector<std::string>{"gdp_fr", "gdpa"}));
  // A pattern that matches no record gives an empty selection and no error, unlike the malformed
  // pattern on the next line, which raises 900.
  EXPECT_EQ(selectedNames(*server, "name matches nothing*"), std::vector<std::string>{});
  EXPECT_EQ(codeOf([&] { (void)selectedNames(*server, "name matches ("); }), 900);
  EXPECT_EQ(codeOf([&] { (void)selectedNames(*server, "nosuch = 1 and name = x", "name"); }), 0)
      << "unknown names are custom attributes";
}

// A record's bytes read through the open record's stream.
std::string openRecordBytes(ObjectServer& server, int32_t size) {
  // The caller passes the size that the opening call reported. An empty record skips the read, and
  // the record is closed in either case, so each call needs a record opened anew.
  std::string bytes(static_cast<size_t>(size), '\0');
  if (size > 0) server.get_record_handle().read_block(bytes.data(), size);
  server.close_record();
  return bytes;
}

TEST_F(ServerSelection, EachSelectedRecordOpensInThePassAsItOpensByName) {
  auto server = create();
  for (const char* name : {"gdp_us", "cpi", "gdp_uk", "gdp_de"})
    storeObject(*server, name, series(name, 40, {1, 2, static_cast<double>(std::strlen(name))}));
  // No order is given, so the names come in id order, here the order of storing: gdp_us, gdp_uk,
  // gdp_de. cpi is stored between them to make the pass skip a record.
  const std::vector<std::string> listed = selectedNames(*server, "name matches gdp*");
  ASSERT_EQ(listed.size(), 3u);

  // Against each record opened by its name; the selection's listed fields
  // do not change what the pass gives for the name.
  for (const char* fields : {"name", "name,freq"}) {
    server->select_records_by_query(cs(fields), cs("name matches gdp*"), cs(""));
    std::vector<std::string> names;
    std::vector<std::string> bytes;
    char buffer[128];
    int32_t length = 0;
    int32_t size = -1;
    // Each step that returns nonzero leaves its record open. openRecordBytes in the body reads and
    // closes it before the condition asks for the next one.
    while (server->open_next_selected_record(buffer, sizeof buffer, &length, cs(","), size, nullptr) != 0) {
      // The text is taken by the reported length, so nothing here relies on a terminating zero in
      // the buffer.
      names.emplace_back(buffer, static_cast<size_t>(length));
      bytes.push_back(openRecordBytes(*server, size));
    }
    EXPECT_EQ(names, listed) << fields;
    ASSERT_EQ(bytes.size(), listed.size());
    for (size_t i = 0; i < listed.size(); ++i) {
      int32_t byName = 0;
      server->open_record(cs(listed[i]), recordmode::kExisting, 0, byName, nullptr);
      EXPECT_EQ(bytes[i], openRecordBytes(*server, byName)) << listed[i];
    }
  }
  char buffer[128];
  int32_t length = 0;
  int32_t size = -1;
  // A first record that is current already (its header not read again) opens
  // as the others do.
  int32_t current = 0;
  server->open_record(cs(listed[0]), recordmode::kExisting, 0, current, nullptr);
  const std::string currentBytes = openRecordBytes(*server, current);
  server->select_records_by_query(cs("name"), cs("name matches gdp*"), cs(""));
  ASSERT_EQ(server->open_next_selected_record(buffer, sizeof buffer, &length, cs(","), size, nullptr), 1);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), listed[0]);
  EXPECT_EQ(openRecordBytes(*server, size), currentBytes);
  // One of the three selected records has been passed, so the selection is dropped here before
  // another one is made.
  server->abort_selection();

  // The same by the interface's default, through read_record_information
  // and open_record.
  server->select_records_by_query(cs("name"), cs("name matches gdp*"), cs(""));
  // The qualified name turns off virtual dispatch for this call, so the body in ObjectServer runs
  // on the same server object. Without the qualifier this would repeat the check above.
  ASSERT_EQ(
      server->ObjectServer::open_next_selected_record(buffer, sizeof buffer, &length, cs(","), size, nullptr),
      1);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), listed[0]);
  const std::string passed = openRecordBytes(*server, size);
  server->abort_selection();
  int32_t byName = 0;
  server->open_record(cs(listed[0]), recordmode::kExisting, 0, byName, nullptr);
  EXPECT_EQ(passed, openRecordBytes(*server, byName));

  // A server refused reading refuses the pass too, naming the record.
  server->set_access_flags(0x10000);
  // Making the selection is outside codeOf because it is expected to succeed under these flags;
  // the refusal, 512, comes when the pass tries to open the first record. This part stands last
  // since the flags are not set back.
  server->select_records_by_query(cs("name"), cs("name matches gdp*"), cs(""));
  EXPECT_EQ(codeOf([&] {
              (void)server->open_next_selected_record(buffer, sizeof buffer, &length, cs(","), size, nullptr);
            }),
            512);
}

// A pass that reads each record it reaches into room it is given: a record
// that fits is read and closed, a larger one is left open to be read
// through its stream, and both give what the record opened by its name
// gives; by the native server's own path and by the interface's default.
TEST_F(ServerSelection, APassReadsTheRecordsThatFitItsRoomAndLeavesTheOthersOpen) {
  auto server = create();
  const std::vector<std::string> names = {"gdp_a", "gdp_b", "gdp_c"};
  // The series hold 1, 31 and 61 values, so the records grow in size from gdp_a to gdp_c and a
  // room can be chosen that divides them.
  for (size_t i = 0; i < names.size(); ++i)
    storeObject(*server, names[i], series(names[i], 40, std::vector<double>(1 + 30 * i, 2.5 + i)));
  std::vector<std::string> byName;
  for (const std::string& name : names) {
    int32_t size = 0;
    server->open_record(cs(name), recordmode::kExisting, 0, size, nullptr);
    byName.push_back(openRecordBytes(*server, size));
  }
  // The rooms below are built around the middle size. Were two sizes equal, a room of middle - 1
  // could no longer separate gdp_a from gdp_b.
  ASSERT_LT(byName[0].size(), byName[1].size());
  ASSERT_LT(byName[1].size(), byName[2].size());
  const auto middle = static_cast<int32_t>(byName[1].size());
  for (const bool native : {true, false}) {
    // Rooms of -1 and 0 leave every record open. With middle - 1 only gdp_a fits, with middle
    // gdp_b fits to the last byte and gdp_c does not, and 1 << 16 is the full length of data, the
    // largest room that may be passed.
    for (const int32_t room : {-1, 0, middle - 1, middle, 1 << 16}) {
      server->select_records_by_query(cs("name"), cs("name matches gdp*"), cs(""));
      std::string data(1 << 16, '\x7f');
      char buffer[128];
      int32_t length = 0;
      int32_t size = -1;
      for (size_t i = 0;; ++i) {
        // The fill is renewed before each read, so a changed first byte must come from this read
        // and not from a smaller record read earlier into the same room.
        std::fill(data.begin(), data.end(), '\x7f');
        const int32_t found =
            native ? server->read_next_selected_record(buffer, sizeof buffer, &length, cs(","), size, nullptr,
                                                       data.data(), room)
                   : server->ObjectServer::read_next_selected_record(buffer, sizeof buffer, &length, cs(","),
                                                                     size, nullptr, data.data(), room);
        // The loop has no bound of its own and ends here. At the end i must be 3, which shows that
        // no record was left out; the assertion after this block stops a pass that gives too many.
        if (found == 0) {
          EXPECT_EQ(i, names.size());
          break;
        }
        ASSERT_LT(i, names.size());
        const std::string what = names[i] + " room " + std::to_string(room) + (native ? "" : " default");
        EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), names[i]) << what;
        EXPECT_EQ(size, static_cast<int32_t>(byName[i].size())) << what;
        // A record that fits must already be closed, which shows in get_record_handle raising 601.
        // One that does not fit must leave the room untouched and still be open; reading it
        // through openRecordBytes also closes it for the next step.
        if (size <= room) {
          EXPECT_EQ(data.substr(0, byName[i].size()), byName[i]) << what;
          EXPECT_EQ(codeOf([&] { (void)server->get_record_handle(); }), 601) << what << ": left open";
        } else {
          EXPECT_EQ(data[0], '\x7f') << what << ": read past its room";
          EXPECT_EQ(openRecordBytes(*server, size), byName[i]) << what;
        }
      }
    }
  }
}

// A pass goes on over records that the same server replaces between two of
// its reads: each gives what it holds when it is reached.
TEST_F(ServerSelection, APassReadsRecordsReplacedBetweenItsReads) {
  auto server = create();
  const std::vector<std::string> names = {"gdp_de", "gdp_uk", "gdp_us"};
  for (const std::string& name : names) storeObject(*server, name, series(name, 40, {1, 2}));
  // The selection is made once, while the three records still hold two values each. A pass that
  // kept the contents from this moment would fail the size checks at the end.
  server->select_records_by_query(cs("name"), cs("name matches gdp*"), cs(""));
  char buffer[128];
  int32_t length = 0;
  int32_t size = -1;
  std::vector<std::string> passed;
  while (server->open_next_selected_record(buffer, sizeof buffer, &length, cs(","), size, nullptr) != 0) {
    // The bytes are added before the loop below so that it starts at the next record. After gdp_de
    // is read the other two are stored with 3 values, and after gdp_uk the last one with 4, so the
    // pass reads 2, 3 and 4 values.
    passed.push_back(openRecordBytes(*server, size));
    // The records still to come are stored again, longer, after each read.
    for (size_t j = passed.size(); j < names.size(); ++j)
      storeObject(*server, names[j], series(names[j], 40, std::vector<double>(passed.size() + 2, 7.0)));
  }
  ASSERT_EQ(passed.size(), names.size());
  // No record is stored again after the pass has read it, so opening it by name now must still
  // give the bytes the pass gave. The growing sizes prove that the replacements were seen.
  for (size_t i = 0; i < names.size(); ++i) {
    int32_t byName = 0;
    server->open_record(cs(names[i]), recordmode::kExisting, 0, byName, nullptr);
    EXPECT_EQ(passed[i], openRecordBytes(*server, byName)) << names[i];
    if (i > 0) {
      EXPECT_GT(passed[i].size(), passed[i - 1].size()) << names[i];
    }
  }
}

TEST_F(ServerSelection, OrderByTextsSortSmallSelectionsInMemory) {
  {
    // The inner scopes keep the uses of the database apart: the server is gone before the record
    // file is opened directly, and the file object is gone before open() brings up a server that
    // reads the changed stamps.
    auto server = create();
    for (int32_t i = 0; i < 30; ++i) {
      storeObject(*server, "s" + std::to_string(i), series("s", i % 3 == 0 ? 20 : 40, {1}));
    }
  }
  // Stamps out of id order, some equal.
  {
    record_file file(cs(path("db.tdb")), kOpenExisting, true, 0, cs(""), 1);
    // The offsets run from 0 to 10 and repeat every 11 ids: id 0 gets 0, id 1 gets 7, id 2 gets 3,
    // id 8 gets 1, and ids 0, 11 and 22 share one stamp. Ascending order thus begins 0, 11, 22, 8,
    // 19.
    for (int32_t id = 0; id < 30; ++id) setLastWrite(file, id, 1500000000 + (id * 7) % 11);
  }
  auto server = open();
  std::vector<RecordFields> records = everyRecord(*server);
  // The sort must be stable, as records with equal stamps are expected in id order.
  std::stable_sort(records.begin(), records.end(),
                   [](const RecordFields& a, const RecordFields& b) { return a.lastWrite < b.lastWrite; });
  const std::vector<std::string> ascending = namesOf(records);
  // Descending is the exact reverse of ascending, ties included: ids 22, 11, 0 close the list in
  // that order. A separate stable sort by falling stamp would leave the ties in rising id order
  // and not match.
  std::vector<std::string> descending(ascending.rbegin(), ascending.rend());
  EXPECT_EQ(selectedNames(*server, "", "last_write"), ascending);
  EXPECT_EQ(selectedNames(*server, "", "last_write desc"), descending);
  EXPECT_EQ(selectedNames(*server, "", "last_write desc and more"), descending)
      << "the third token is not read";

  // The filter applies before the sort.
  std::vector<std::string> annual;
  // records is already in stamp order, so picking out the annual ones keeps them in the order the
  // filtered selection must have.
  for (const RecordFields& r : records) {
    if (r.frequency == dbfreq::kAnnual) annual.push_back(r.name);
  }
  EXPECT_EQ(selectedNames(*server, "freq = a", "last_write"), annual);

  struct Case {
    const char* orderBy;
    int32_t error;
    const char* argument;
  };
  // After the field name "desc" is accepted but "asc" is refused, so ascending order is asked for
  // by leaving the word out. An unknown field is an error here, although a query or a field list
  // accepts it.
  const Case cases[] = {{"last_write asc", 900, "'order by' expression invalid"},
                        {"description", 900, "'order by' not supported for field 'description'"},
                        {"nosuch", 400, "nosuch"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orderBy);
    // The order is tried twice, once for the code and once for the argument, because each helper
    // runs the call for itself. The read that follows must then find no selection.
    EXPECT_EQ(codeOf([&] { (void)selectedNames(*server, "", c.orderBy); }), c.error);
    EXPECT_EQ(argumentOf([&] { (void)selectedNames(*server, "", c.orderBy); }), c.argument);
    char buffer[16];
    int32_t length = 0;
    EXPECT_EQ(server->read_record_information(buffer, sizeof buffer, &length, cs(",")), 0)
        << "no half-ordered selection is left";
  }
}

TEST_F(ServerSelection, LargeSelectionsOnAnIndexedFieldTakeTheIndexOrder) {
  auto server = create();
  std::vector<std::pair<int32_t, std::string>> byObs;
  for (int32_t i = 0; i < 200; ++i) {
    const std::string name = "r" + std::to_string(i);
    // The count runs from 1 to 23, out of step with the ids: records 0, 1 and 2 hold 1, 15 and 6
    // values. With 200 records each count occurs 8 or 9 times, so the order of ties is tested as
    // well.
    const int32_t obs = (i * 37) % 23 + 1;
    storeObject(*server, name,
                series(name, i % 2 == 0 ? 40 : 20, std::vector<double>(static_cast<size_t>(obs), 1.0)));
    byObs.emplace_back(obs, name);
  }
  // The index is attached after the records are stored, so it has to be filled from records that
  // exist already.
  server->attach_index(cs("obs"), 0);
  ASSERT_EQ(server->test_if_field_is_indexed(cs("obs")), 1);

  // byObs is in storing order and the sort is stable, so equal counts are expected in that order,
  // and in its reverse when descending. keep must choose the same records as the query text, since
  // it is the only filter on the expected side.
  auto expectOrder = [&](const std::string& query, auto keep, bool descending) {
    std::vector<std::pair<int32_t, std::string>> expected;
    for (size_t i = 0; i < byObs.size(); ++i) {
      if (keep(static_cast<int32_t>(i))) expected.push_back(byObs[i]);
    }
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    if (descending) std::reverse(expected.begin(), expected.end());
    std::vector<std::string> names;
    for (const auto& e : expected) names.push_back(e.second);
    EXPECT_EQ(selectedNames(*server, query, descending ? "obs desc" : "obs"), names) << query;
  };
  auto all = [](int32_t) { return true; };
  auto quarterly = [](int32_t i) { return i % 2 == 0; };
  // Counts 1 and 2 fall on records 0, 23, 46 and so on and on 5, 28, 51 and so on, nine of each,
  // so 18 of the 200 are left.
  auto few = [](int32_t i) { return (i * 37) % 23 + 1 <= 2; };
  expectOrder("name matches *", all, false);
  expectOrder("name matches *", all, true);
  // The index orders the ids; the filter is still applied while reading.
  expectOrder("freq = q", quarterly, false);
  // Few enough ids to sort in memory.
  expectOrder("obs <= 2", few, true);
}

TEST_F(ServerSelection, ReadingASelectionToItsEndAndRereading) {
  auto server = create();
  for (const char* name : {"a", "b", "c"}) storeObject(*server, name, series(name, 40, {1}));
  char buffer[64];
  int32_t length = 0;
  auto text = [&] { return std::string(buffer, static_cast<size_t>(length)); };

  server->select_records_by_query(cs("name, freq"), cs("name matches *"), cs("name"));
  // A new selection has no current record until its first read, so rereading raises 601.
  EXPECT_EQ(codeOf([&] { (void)server->reread_record_information(buffer, 64, &length, cs(";")); }), 601);
  ASSERT_EQ(server->read_record_information(buffer, sizeof buffer, &length, cs(";")), 1);
  EXPECT_EQ(text(), "a;Q");
  // Selecting one record by name makes it current without moving the selection.
  server->select_record_by_name(buffer, sizeof buffer, &length, cs(";"), cs("name"), cs("c"), cs(""));
  EXPECT_EQ(text(), "c");
  // Rereading follows the current record, now c, and not the place in the selection, which still
  // stands after a. The field list of the call by name stays in force too: this read and the later
  // ones give the name alone, without ";Q".
  ASSERT_EQ(server->reread_record_information(buffer, sizeof buffer, &length, cs(";")), 1);
  EXPECT_EQ(text(), "c");
  ASSERT_EQ(server->read_record_information(buffer, sizeof buffer, &length, cs(";")), 1);
  EXPECT_EQ(text(), "b");
  ASSERT_EQ(server->read_record_information(buffer, sizeof buffer, &length, cs(";")), 1);
  EXPECT_EQ(text(), "c");
  // Reading past the end may be repeated and returns 0 each time. It also leaves no current
  // record, so the reread below raises 601 although c was read just before.
  EXPECT_EQ(server->read_record_information(buffer, sizeof buffer, &length, cs(";")), 0);
  EXPECT_EQ(server->read_record_information(buffer, sizeof buffer, &length, cs(";")), 0);
  EXPECT_EQ(codeOf([&] { (void)server->reread_record_information(buffer, 64, &length, cs(";")); }), 601);

  // A buffer too small takes what fits and learns the full length.
  server->select_record_by_name(buffer, 3, &length, cs(";"), cs("name, freq, obs"), cs("a"), cs(""));
  // The full text is "a;Q;1", 5 characters. With room for 3, all three bytes hold text and none is
  // kept for a terminator, so the reported length must not be used to read the buffer here.
  EXPECT_EQ(length, 5);
  EXPECT_EQ(std::string(buffer, 3), "a;Q");
  EXPECT_EQ(codeOf([&] {
              server->select_record_by_name(buffer, 64, &length, cs(";"), cs("name"), cs("zz"), cs(""));
            }),
            501);
  // An unknown name in a field list is accepted, while two names without a comma between them are
  // a syntax error, 900.
  EXPECT_EQ(codeOf([&] { server->select_records_by_query(cs("name, nosuch"), cs(""), cs("")); }), 0);
  EXPECT_EQ(codeOf([&] { server->select_records_by_query(cs("name freq"), cs(""), cs("")); }), 900);
}

TEST_F(ServerSelection, RecordInformationListsTheFieldsOfTheRecordsType) {
  auto server = create();
  data_record r = series("gdp", 40, {1, 2});
  // Attributes are written as a name in brackets, the value and a tab. The tab inside the
  // description is not followed by a bracket and belongs to the value, which makes it the test for
  // separators within values.
  r.attribute_text.text = cs("[Description] Line one\tline two\t[Units] usd\t[Region] north\t");
  storeObject(*server, "gdp", r);

  counted_string tabbed;
  server->get_record_information(tabbed, cs("\t"), cs("gdp"), cs(""));
  const std::string withTabs(tabbed.view());
  EXPECT_NE(withTabs.find("Name: gdp\t"), std::string::npos) << withTabs;
  EXPECT_NE(withTabs.find("Freq: Q"), std::string::npos) << withTabs;
  // A value that holds the separator is quoted.
  EXPECT_NE(withTabs.find("Description: \"Line one\tline two\"\t"), std::string::npos) << withTabs;
  EXPECT_NE(withTabs.find("Units: usd"), std::string::npos) << withTabs;
  EXPECT_NE(withTabs.find("Region: north"), std::string::npos) << withTabs;
  EXPECT_EQ(withTabs.find("Source:"), std::string::npos) << "empty values are left out";

  counted_string commas;
  server->get_record_information(commas, cs(","), cs("gdp"), cs(""));
  const std::string withCommas(commas.view());
  // With a comma as separator the tab in the description needs no quotes. It is turned into a line
  // break and three spaces instead, so no tab is left in the text.
  EXPECT_EQ(withCommas.find('\t'), std::string::npos);
  EXPECT_NE(withCommas.find("Description: Line one\r\n   line two"), std::string::npos) << withCommas;
  EXPECT_EQ(codeOf([&] { server->get_record_information(commas, cs(","), cs("none"), cs("")); }), 501);
}

TEST_F(ServerSelection, AttributeUpdatesKeepNamesUniqueAndIndexesInStep) {
  auto server = create();
  for (const char* name : {"gdp", "cpi"}) storeObject(*server, name, series(name, 40, {1}));
  // With this field indexed, an update of it has to change the index as well as the record; the
  // selections on other_access and check_all_indexes below would show the two drifting apart.
  server->attach_index(cs("other_access"), 0);
  auto field = [&](const char* name, const char* list) {
    char buffer[128];
    int32_t length = 0;
    server->select_record_by_name(buffer, sizeof buffer, &length, cs(";"), cs(list), cs(name), cs(""));
    return std::string(buffer, static_cast<size_t>(length));
  };

  // Run before the update, this shows that no record has the value from the start, so the later
  // match must come from update_record.
  EXPECT_EQ(selectedNames(*server, "other_access = r+"), std::vector<std::string>{});
  server->update_record(cs("other_access = r+"), cs("gdp"));
  EXPECT_EQ(field("gdp", "other_access"), "r+");
  EXPECT_EQ(selectedNames(*server, "other_access = r+"), std::vector<std::string>{"gdp"});
  EXPECT_EQ(server->check_all_indexes(), 1);

  struct Case {
    const char* assignments;
    int32_t error;
  };
  // The name cpi belongs to the other record, and CPI counts as the same name, so both raise 502.
  // No record is called log, yet it is refused with its own code, 500. The item without an equals
  // sign is a syntax error, 900.
  const Case refused[] = {{"obs = 12", 402},   {"name = cpi", 502},      {"name = CPI", 502},
                          {"name = log", 500}, {"owner_access r+", 900}, {"nosuch = 1", 400}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.assignments);
    EXPECT_EQ(codeOf([&] { server->update_record(cs(c.assignments), cs("gdp")); }), c.error);
    // A refused update must leave the record under its old name and with its one value, which also
    // lets the next case start from the same state.
    EXPECT_EQ(field("gdp", "name, obs"), "gdp;1");
    EXPECT_EQ(server->check_all_indexes(), 1);
  }
  // The missing record is reported before the assignment is judged: obs would raise 402 on a
  // record that exists.
  EXPECT_EQ(codeOf([&] { server->update_record(cs("obs = 1"), cs("nosuch")); }), 501);

  // Items before an error stay applied, and their index follows.
  EXPECT_EQ(codeOf([&] { server->update_record(cs("other_access = w+, obs = 2"), cs("cpi")); }), 402);
  EXPECT_EQ(field("cpi", "other_access"), "w+");
  EXPECT_EQ(selectedNames(*server, "other_access = w+"), std::vector<std::string>{"cpi"});
  EXPECT_EQ(server->check_all_indexes(), 1);

  // A rename through the name field moves the name index entry.
  server->update_record(cs("name = gdp2"), cs("gdp"));
  // The old name must no longer be found and the new one must lead to the same data, the single
  // value 1.
  int32_t id = -1;
  EXPECT_FALSE(server->find_record(cs("gdp"), id));
  EXPECT_TRUE(server->find_record(cs("gdp2"), id));
  EXPECT_EQ(valuesOf(fetchObject(*server, "gdp2")), (std::vector<double>{1}));
  EXPECT_EQ(server->check_all_indexes(), 1);
}

// Units is given in brackets like a custom attribute but is already part of the layout list, so it
// is not added again. Record c has no attribute text and adds nothing.
TEST_F(ServerSelection, TheAttributeListNamesTheLayoutAndTheCustomAttributesOnceEach) {
  auto server = create();
  data_record a = series("a", 40, {1});
  a.attribute_text.text = cs("[Region] north\t[Base Year] 1990\t");
  data_record b = series("b", 40, {1});
  b.attribute_text.text = cs("[Base Year] 2000\t[Units] usd\t[Sector] farms\t");
  storeObject(*server, "a", a);
  storeObject(*server, "b", b);
  storeObject(*server, "c", series("c", 40, {1}));
  const std::string layout =
      "last_write,last_update,name,type,freq,start,end,obs,display_name,description,source,units,remarks,"
      "history,first_write,convert_lohi,convert_hilo";
  counted_string list;
  server->get_attribute_list(list, cs(""), 0, cs(","));
  // With 0 as the third argument the custom attributes are left out, although the empty query
  // covers records that have some.
  EXPECT_EQ(list.view(), layout);
  server->get_attribute_list(list, cs(""), 1, cs(","));
  // Custom names follow the layout in the order they are first met: Region and Base Year from a,
  // then Sector from b, whose Base Year is not repeated.
  EXPECT_EQ(list.view(), layout + ",Region,Base Year,Sector");
  server->get_attribute_list(list, cs("name = b"), 1, cs(","));
  // The query limits which records are searched for custom names, so Region, found only in a,
  // drops out while the layout part stays whole.
  EXPECT_EQ(list.view(), layout + ",Base Year,Sector");
}

}  // namespace
}  // namespace tamrix
