/*
 * Checks the base ObjectServer through two small servers derived from it. One overrides little
 * more than the format functions, so the other calls land in the base class, where they either
 * refuse with a db_exception or run a harmless default. The second adds open_record,
 * get_record_handle and close_record over a map of byte images, which lets the base
 * store_data_object and fetch_data_object run from end to end. A store or fetch opens the record
 * first, then moves the object form through the stream, and closes last; an open that throws is
 * not followed by a close.
 */
#include "dbengine/server/object_server.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/model/data_object.h"
#include "dbengine/tests/index_test_support.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/error_messages.h"

namespace tamrix {
namespace {

using testing::cs;

// A server that implements only what every server must.
class BareServer : public ObjectServer {
 public:
  // The arguments are read back in DefaultsThatWork: "db" as database_name, "me" as user and the
  // final 1 as write_access.
  BareServer() : ObjectServer(cs("db"), cs(""), cs("me"), cs("secret"), 1) {}
  int32_t get_format_id() override { return 99; }
  counted_string get_format_name() override { return cs("Test Store"); }
  void check_format() override {}
  void get_attribute_list(counted_string& list, const counted_string&, int32_t,
                          const counted_string&) override {
    list = cs("name");
  }
};

// Records kept as byte images in memory: what a server that stores objects
// as records gives the default fetch and store.
class RecordServer : public BareServer {
 public:
  // The size goes both ways: a writer passes in the length it is about to write, and a reader gets
  // back the length of the stored image. Both mode checks throw before any member is changed, so a
  // refused open leaves the previous stream, key and counters as they were.
  void open_record(const counted_string& name, int32_t mode, int32_t write, int32_t& size,
                   const counted_string*) override {
    const std::string key(name.view());
    const bool exists = records.count(key) != 0;
    if (mode == recordmode::kExisting && !exists) throw db_exception::with_text(501, name);
    if (mode == recordmode::kNew && exists) throw db_exception::with_text(502, name);
    current = key;
    writing = write != 0;
    // Saved for the tests, which compare it with the bytes that really arrive.
    requested = size;
    stream = std::make_unique<ram_file>(name, 64);
    if (!writing) {
      stream->write(records[key].data(), static_cast<int32_t>(records[key].size()));
      // The write above leaves the position at the end of the image, so without this seek a reader
      // would find nothing to read.
      stream->seek(0);
      size = static_cast<int32_t>(records[key].size());
    }
  }
  void close_record() override {
    // The map changes here and not while the stream is written, so until the close the old image
    // stays in place. After a read nothing is copied back.
    if (writing) records[current] = std::string(stream->data(), static_cast<size_t>(stream->length()));
    // Counts closes after reads as well as after writes.
    ++closed;
  }
  seekable_stream& get_record_handle() override { return *stream; }

  std::map<std::string, std::string> records;
  std::unique_ptr<ram_file> stream;
  std::string current;
  bool writing = false;
  int32_t requested = -1;
  int32_t closed = 0;
};

// Each row pairs a call with the first part of the refusal's arguments. The semicolon ending the
// words is the separator between the two arguments, so the row "clear;" must give "clear;Test
// Store". The locals exist to bind the reference and pointer parameters.
TEST(ObjectServer, UnsupportedOperationsRefuseWithTheirWordsAndTheFormat) {
  BareServer s;
  BareServer other;
  counted_string t;
  int32_t i = 0, j = 0;
  int64_t l = 0;
  char buffer[8];
  const counted_string x = cs("x");
  void* pointer = nullptr;
  const std::vector<std::pair<const char*, std::function<void()>>> table = {
      {"get custom user interface for;", [&] { s.get_custom_gui(&pointer, 0); }},
      {"run custom gui in;", [&] { (void)s.run_custom_gui(x, t, &pointer); }},
      {"set passwords for;", [&] { s.set_passwords(x, x); }},
      {"set description for;", [&] { s.set_description(x); }},
      {"get description for;", [&] { (void)s.get_description(); }},
      {"get summary information for;", [&] { (void)s.get_summary_information(); }},
      {"get stats for;", [&] { s.get_stats(i, l, j, l, i); }},
      {"set link information for;", [&] { s.set_link_information(1, x, x, x, x); }},
      {"get link information for;", [&] { s.get_link_information(i, t, t, t, t); }},
      {"get link type for;", [&] { (void)s.get_link_type(); }},
      {"set timeout info for;", [&] { s.set_timeout_info(60000, 30000); }},
      {"get timeout info for;", [&] { s.get_timeout_info(i, j); }},
      {"test link for;", [&] { s.test_link(); }},
      {"set cache control info for;", [&] { s.set_cache_control_info(1, 2000); }},
      {"get cache control info for;", [&] { s.get_cache_control_info(i, j); }},
      {"reset cache for;", [&] { s.reset_cache(); }},
      {"prune;", [&] { s.prune(50); }},
      {"clear;", [&] { s.clear(); }},
      {"set security info for;", [&] { s.set_security_info(x, x, x, x, 0); }},
      {"add user for;", [&] { s.add_user(x, x, x); }},
      {"add group for;", [&] { s.add_group(x, x, x, x); }},
      {"get indexed field list for;", [&] { s.get_indexed_field_list(t, x); }},
      {"test if field is indexed for;", [&] { (void)s.test_if_field_is_indexed(x); }},
      {"attach index to;", [&] { s.attach_index(x, 0); }},
      {"detach index from;", [&] { s.detach_index(x); }},
      {"check index for;", [&] { (void)s.check_index(x); }},
      {"detach all indexes from;", [&] { s.detach_all_indexes(); }},
      {"check all indexes for;", [&] { (void)s.check_all_indexes(); }},
      {"repair all indexes for;", [&] { (void)s.repair_all_indexes(); }},
      {"rebuild all indexes for;", [&] { (void)s.rebuild_all_indexes(1); }},
      {"delete record from;", [&] { s.delete_record(x); }},
      {"delete record by pattern from;", [&] { s.delete_record_by_pattern(i, j, x); }},
      {"delete record by query from;", [&] { s.delete_record_by_query(i, j, x); }},
      {"copy record in;", [&] { s.copy_record(x, x, 0); }},
      {"copy record by pattern in;", [&] { s.copy_record_by_pattern(i, j, x, x, 0); }},
      {"copy record by query in;", [&] { s.copy_record_by_query(i, j, x, x, 0); }},
      {"transfer record from;", [&] { s.transfer_record(x, other, x, 0); }},
      {"transfer record by pattern from;", [&] { s.transfer_record_by_pattern(i, j, x, other, x, 0); }},
      {"transfer record by query from;", [&] { s.transfer_record_by_query(i, j, x, other, x, 0); }},
      {"rename record in;", [&] { s.rename_record(x, x); }},
      {"rename record by pattern in;", [&] { s.rename_record_by_pattern(i, j, x, x); }},
      {"rename record by query in;", [&] { s.rename_record_by_query(i, j, x, x); }},
      {"update record in;", [&] { s.update_record(x, x); }},
      {"update record by query in;", [&] { s.update_record_by_query(i, j, x, x); }},
      {"get last record name in;", [&] { (void)s.get_last_record_name(); }},
      {"open record in;", [&] { s.open_record(x, 0, 0, i, nullptr); }},
      {"close record in;", [&] { s.close_record(); }},
      {"get record handle in;", [&] { (void)s.get_record_handle(); }},
      {"select record by name in;", [&] { s.select_record_by_name(buffer, 8, &i, x, x, x, x); }},
      {"select records by query in;", [&] { s.select_records_by_query(x, x, x); }},
      {"read record information from;", [&] { (void)s.read_record_information(buffer, 8, &i, x); }},
      {"reread record information from;", [&] { (void)s.reread_record_information(buffer, 8, &i, x); }},
      {"abort selection in;", [&] { s.abort_selection(); }},
      {"get record information from;", [&] { s.get_record_information(t, x, x, x); }},
      {"get id series from;", [&] { s.get_id_series(t, x, &i); }},
      {"pack;", [&] { s.pack(); }},
      {"check;", [&] { (void)s.check(); }},
      {"repair;", [&] { s.repair(); }},
      {"rebuild into;", [&] { s.rebuild_into(x, x); }},
  };
  // Guards against a row dropped by accident; the number has to move with the table when an
  // operation is added or removed.
  EXPECT_EQ(table.size(), 59u);
  for (const auto& [words, call] : table) {
    SCOPED_TRACE(words);
    try {
      call();
      // ADD_FAILURE rather than FAIL, so that one call that does not refuse still lets the
      // remaining rows run.
      ADD_FAILURE() << "no refusal";
    } catch (const db_exception& e) {
      EXPECT_EQ(e.code, 1506);
      EXPECT_EQ(e.arguments.view(), std::string(words) + "Test Store");
      EXPECT_EQ(e.separator, ';');
    }
  }
}

TEST(ObjectServer, ARefusalReadsAsAMessageNamingTheOperationAndTheFormat) {
  BareServer s;
  try {
    s.set_passwords(cs("a"), cs("a"));
    FAIL();
  } catch (const db_exception& e) {
    EXPECT_EQ(db_exception_message(e).view(), "cannot set passwords for Test Store format databases");
  }
  // Starts as a non-null pointer, so the null found afterwards proves that the call clears its
  // output before it throws.
  void* gui = &s;
  EXPECT_THROW(s.get_custom_gui(&gui, 0), db_exception);
  EXPECT_EQ(gui, nullptr);
}

TEST(ObjectServer, DefaultsThatWork) {
  BareServer s;
  EXPECT_FALSE(s.on_idle(3));
  EXPECT_FALSE(s.get_name_substitutes().is_set());
  counted_string name = cs("a b");
  // Zero means the name was not changed: the base class has no naming rule, and even a blank is
  // kept.
  EXPECT_EQ(s.make_legal_name(name), 0);
  EXPECT_EQ(name.view(), "a b");
  EXPECT_EQ(s.get_page_count(), 1);
  counted_string pages;
  // Any value but a likely default would do; finding 7 again shows that the base class does not
  // write the index.
  int32_t index = 7;
  s.get_page_list(pages, cs(","), &index);
  EXPECT_EQ(pages.view(), "<default>");
  EXPECT_EQ(index, 7);
  s.get_page_list(pages, cs(","), nullptr);
  // Upper case is accepted here, while the loop below refuses the empty name and "<default>x", so
  // the comparison ignores case but covers the whole name.
  s.set_active_page(cs("<DEFAULT>"));
  for (const char* page : {"", "Q1", "<default>x"}) {
    try {
      s.set_active_page(cs(page));
      ADD_FAILURE() << page;
    } catch (const db_exception& e) {
      EXPECT_EQ(e.code, 1611);
      EXPECT_EQ(db_exception_message(e).view(), "page '" + std::string(page) + "' could not be found");
    }
  }
  s.set_memcache_mode(-1, 1);
  EXPECT_EQ(s.refresh_memcache(1, counted_string("a"), counted_string("Q"), 4, 5, 6), 0);
  EXPECT_EQ(s.flush_memcache(1, 2, 3, 4, 5), 0);
  s.spare_operation();
  EXPECT_EQ(s.database_name.view(), "db");
  EXPECT_EQ(s.user.view(), "me");
  EXPECT_EQ(s.write_access, 1);
}

TEST(ObjectServer, ObjectsAreStoredAndFetchedThroughTheRecordOperations) {
  RecordServer s;
  data_record r;
  r.type = 44;
  r.frequency = 20;
  r.start = db_date{1990001, 20};
  r.end = db_date{1992001, 20};
  r.observations = 3;
  r.value_kind = valuekind::kDoubles;
  const double v[] = {1, 2, kDbMissing};
  r.values = shared_buffer_create_from(8, 3, v);
  s.store_data_object(cs("gdp"), r, 0);
  // The caller announces 298 bytes to open_record and then writes exactly that many, so a server
  // may reserve its space from the announced size.
  EXPECT_EQ(s.requested, 298);
  EXPECT_EQ(s.records["gdp"].size(), 298u);
  EXPECT_EQ(s.closed, 1);
  try {
    s.store_data_object(cs("gdp"), r, 0);
    FAIL();
  } catch (const db_exception& e) {
    EXPECT_EQ(e.code, 502);  // the record operation's failure passes through
  }
  // With 1 as the last argument the existing record is replaced; the same call with 0 was refused
  // just above.
  s.store_data_object(cs("gdp"), r, 1);

  data_record back;
  s.fetch_data_object(cs("gdp"), back, nullptr);
  // The record stored was given no name, so this one comes from the name passed to the calls.
  EXPECT_EQ(back.name.view(), "gdp");
  EXPECT_EQ(back.end, r.end);
  EXPECT_EQ(back.values.count(), 3);
  EXPECT_EQ(*static_cast<const double*>(shared_buffer_element(back.values, 2)), kDbMissing);
  // Two successful stores and one fetch make three; the store refused with 502 never got as far as
  // a close.
  EXPECT_EQ(s.closed, 3);
  try {
    s.fetch_data_object(cs("cpi"), back, nullptr);
    FAIL();
  } catch (const db_exception& e) {
    EXPECT_EQ(e.code, 501);
  }
  // A damaged record fails in the object form's reader.
  s.records["bad"] = std::string(50, 'x');
  // Opening succeeds because the record exists; the 50 bytes are rejected when they are parsed,
  // hence 510 and not 501.
  try {
    s.fetch_data_object(cs("bad"), back, nullptr);
    FAIL();
  } catch (const db_exception& e) {
    EXPECT_EQ(e.code, 510);
  }
}

}  // namespace
}  // namespace tamrix
