/*
 * Checks that queries answered through index files return the same records as a scan of the
 * records themselves. A fixture keeps the records in a map and makes each change both there and in
 * the index files, so the two sides describe the same data. A query then takes two paths: compiled
 * whole and evaluated on each record, or split so that index_query answers one part and the
 * remainder is evaluated on the ids it returned. The id lists are compared in order as well as in
 * content. The remaining tests call index_query directly, for the errors it raises and for the
 * record count it is given.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dbengine/query/content_index.h"
#include "dbengine/query/field_index_file.h"
#include "dbengine/query/field_query.h"
#include "dbengine/query/index_maintenance.h"
#include "dbengine/query/index_registry.h"
#include "dbengine/query/indexed_expr_splitter.h"
#include "dbengine/query/record_view.h"
#include "dbengine/query/rid_list_interpreter.h"
#include "dbengine/tests/index_test_support.h"
#include "dbengine/tests/query_records.h"
#include "runtime/common/host_channel.h"

namespace tamrix {
namespace {

using testing::codeOf;
using testing::idsOf;

using testing::layout400;

using testing::rowOf;

using testing::quiet;

// Records kept in memory beside their index files: "name", "freq" and
// "obs" have field indexes, "description" a content index; "units" has
// none. Queries are answered from the indexes and by a scan of the records.
class IndexedRecords : public testing::IndexFolderTest {
 protected:
  // The registry has to be set up first, because the helpers below get their file names from it.
  // The context points at the texts so that linked fields can be read when a value is formatted or
  // a query evaluated.
  void SetUp() override {
    IndexFolderTest::SetUp();
    set_status_handler(quiet);
    context.record_file = &texts;
    index_registry_init(registry, layout400(), pathOf("MyBase"));
    // Numbers are handed out in this order, so "name" gets 0, "freq" 1, "obs" 2 and "description"
    // 3. The number ends the file name, which a later test relies on.
    for (const char* field : {"name", "freq", "obs", "description"}) {
      (void)index_registry_assign(registry, rowOf(field));
      const int32_t row = rowOf(field);
      const counted_string file = index_registry_file_name(registry, row);
      // A text link is indexed by the words of its text, the other fields by their value. The
      // created object lives only for its block; later helpers open the file again by name.
      if (layout400().row(row).type == fieldtype::kTextLink) {
        content_index created(file, kCreateNew, true, 0);
      } else {
        field_index_file created(layout400().row(row).type, file, kCreateNew, true, 0);
      }
    }
  }
  void TearDown() override { set_status_handler(nullptr); }

  // The list must not be empty: the distribution includes its upper bound, and size() - 1 would
  // wrap around for a size of 0.
  std::string pick(const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
  }

  // Every record gets a description with at least one word that is not a
  // stop word, so that "*" means the same to the index and to a scan.
  void addRecord(int32_t id) {
    auto view = std::make_unique<record_view>(layout400());
    testing::setField(*view, "name", pick({"gdp_", "gdpq", "cpi_", "x_gdp", "rate"}) + std::to_string(id));
    testing::setField(*view, "freq", pick({"q", "a", "m"}));
    // Ids 0 to 249 give the values 0 to 22, so each value is shared by 10 or 11 records and one
    // key of the "obs" index carries several ids.
    testing::setField(*view, "obs", std::to_string(id % 23));
    testing::setLink(*view, texts, "units", pick({"dollars", "euro", "index"}));
    std::string description = pick({"inflation", "output", "euro"});
    // Draws may repeat, so a text such as "inflation the inflation of" puts the same word into the
    // content index twice for one record.
    for (int i = 0; i < 3; ++i)
      description += " " + pick({"the", "outlook", "dollar", "inflation", "gdp", "of"});
    testing::setLink(*view, texts, "description", description);
    for (const char* field : {"name", "freq", "obs"}) {
      // The key is read back from the view, so the fields have to be set before this loop.
      field_index_file file(layout400().row(rowOf(field)).type, fileOf(field), kOpenExisting, true, 0);
      field_index_insert(file, record_view_field(*view, rowOf(field)), id);
    }
    content_index words(fileOf("description"), kOpenExisting, true, 0);
    content_index_add(words, textOf(*view, "description"), id);
    records[id] = std::move(view);
  }

  // Takes the keys and words from the stored view, which still has the values that were indexed.
  // The map entry goes last, since erasing it destroys the view that the reference names.
  void removeRecord(int32_t id) {
    record_view& view = *records.at(id);
    for (const char* field : {"name", "freq", "obs"}) {
      field_index_file file(layout400().row(rowOf(field)).type, fileOf(field), kOpenExisting, true, 0);
      field_index_remove(file, record_view_field(view, rowOf(field)), id);
    }
    content_index words(fileOf("description"), kOpenExisting, true, 0);
    content_index_remove(words, textOf(view, "description"), id);
    records.erase(id);
  }

  void renameRecord(int32_t id, const std::string& name) {
    record_view& view = *records.at(id);
    // Setting the new name overwrites the bytes in the view, so the old key is copied out first.
    // The update needs both: the old key to find the entry and the new one to replace it.
    uint8_t old[64];
    std::memcpy(old, record_view_field(view, rowOf("name")).data, 64);
    testing::setField(view, "name", name);
    field_index_file file(fieldtype::kKey64, fileOf("name"), kOpenExisting, true, 0);
    field_index_update(file, field_value{fieldtype::kKey64, old}, record_view_field(view, rowOf("name")), id);
  }

  void redescribeRecord(int32_t id, const std::string& description) {
    record_view& view = *records.at(id);
    // The old text must be read before the link is set, because afterwards the view leads to the
    // new text and the old words could no longer be taken out of the index.
    const counted_string old = textOf(view, "description");
    testing::setLink(view, texts, "description", description);
    content_index words(fileOf("description"), kOpenExisting, true, 0);
    content_index_update(words, old, counted_string(description), id);
  }

  counted_string fileOf(const char* field) { return index_registry_file_name(registry, rowOf(field)); }

  counted_string textOf(record_view& view, const char* field) {
    // The longest description is "inflation" four times with three blanks, 39 characters, so the
    // buffer has ample room.
    char buffer[512];
    int32_t failed = 0;
    const int32_t n =
        field_value_format(record_view_field(view, rowOf(field)), buffer, sizeof buffer, context, failed);
    return counted_string(buffer, n);
  }

  int32_t count() const { return static_cast<int32_t>(records.size()); }

  // The reference answer: uses no index and walks the map, so the ids come out in ascending order.
  std::vector<int32_t> scan(const std::string& query) {
    field_query compiled;
    field_query_compile(compiled, layout400(), counted_string(query), false);
    EXPECT_EQ(compiled.failed, 0) << query << ": " << compiled.error.view();
    std::vector<int32_t> ids;
    for (const auto& [id, view] : records) {
      if (field_query_evaluate(compiled, *view, context)) ids.push_back(id);
    }
    return ids;
  }

  // The indexed part answered from the indexes, its rest tested on each
  // record of that answer, as the server selects.
  std::vector<int32_t> answer(const std::string& query) {
    indexed_expr_splitter splitter(registry, counted_string(query), false);
    EXPECT_TRUE(splitter.parse()) << query << ": " << splitter.error_text().view();
    // For "name matches gdp* and units matches dollars" the indexed part is the test on "name" and
    // the rest the test on "units". For "not (units matches euro and freq = q)" there is no
    // indexed part, and the whole query is left to the rest.
    const counted_string indexed = splitter.split_indexed_part();
    std::vector<int32_t> candidates;
    if (indexed.is_set()) {
      candidates = idsOf(index_query(registry, indexed, count()));
    } else {
      // Without an indexed part nothing narrows the choice, so every record is a candidate.
      for (const auto& entry : records) candidates.push_back(entry.first);
    }
    field_query rest;
    field_query_compile(rest, layout400(), splitter.split_rest_part(), false);
    std::vector<int32_t> ids;
    for (const int32_t id : candidates) {
      // An id without a record makes at() throw, so a stale entry left in an index fails the test
      // instead of being passed over.
      if (field_query_evaluate(rest, *records.at(id), context)) ids.push_back(id);
    }
    return ids;
  }

  void expectAnswersAgree(const char* stage) {
    const char* queries[] = {
        "name = gdp_3",
        "name matches gdp*",
        "name matches \"gd* and not gdp_1*\"",
        "name matches gdp* and freq = q",
        "freq = q",
        "not freq = q",
        "not name = gdp_3",
        "name <> cpi_2",
        "freq = q and obs > 10",
        "obs >= 5 and obs < 9 or freq = a",
        "obs <= 3 and not (freq = m or name matches x*)",
        "description matches inflation",
        "description matches \"infl* and not outlook\"",
        "description matches \"euro or dollar\"",
        "description matches *",
        "name matches gdp* and units matches dollars",
        "not (units matches euro and freq = q)",
        "[obs] = 7 or description matches gd?",
        "name = gdp*",
        "name = GDP?1*",
        "name <> gdp* and freq = q",
        "not name = ?pi_* or obs < 4",
    };
    for (const char* query : queries) {
      SCOPED_TRACE(std::string(stage) + ": " + query);
      // The vectors are compared element by element, so the index path must also deliver its ids
      // in ascending order and without duplicates.
      const std::vector<int32_t> expected = scan(query);
      EXPECT_EQ(answer(query), expected);
    }
    // A pattern after "=" or "<>" tests the whole name: for names, whose
    // words are whole, as "matches" does (and the same without case).
    const std::vector<int32_t> gdp = scan("name matches gdp*");
    // Guards the comparisons below, which would also hold if each list were empty. A name such as
    // "x_gdp7" belongs to none of the lists for gdp*, as the pattern has to fit from the first
    // character.
    EXPECT_FALSE(gdp.empty());
    EXPECT_EQ(scan("name = gdp*"), gdp);
    EXPECT_EQ(scan("name = GDP*"), gdp);
    EXPECT_EQ(scan("name <> gdp*"), scan("not name matches gdp*"));
    EXPECT_EQ(scan("name = \"gdp*\""), std::vector<int32_t>{}) << "a quoted constant is the name itself";
  }

  index_registry registry;
  testing::TableRecordFile texts;
  field_context context;
  // Keyed by record id. The ordered map gives scans their ascending ids, and its size is the
  // record count passed to the index functions.
  std::map<int32_t, std::unique_ptr<record_view>> records;
  // The fixed seed starts afresh for each test, since every test gets a new fixture object.
  std::mt19937 random{8675309};
};

// Every query of a table answers with the same records from the indexes as
// from a scan of the records, while records come and go and the index
// files are packed and reordered.
TEST_F(IndexedRecords, IndexAnswersAgreeWithAScan) {
  for (int32_t id = 0; id < 250; ++id) addRecord(id);
  expectAnswersAgree("built");
  for (int32_t step = 0; step < 120; ++step) {
    // Ids 250 to 299 do not exist at first, so drawing one adds a record. An id removed earlier
    // can be drawn again and is then added anew with other values.
    const int32_t id = std::uniform_int_distribution<int32_t>(0, 299)(random);
    if (records.count(id) == 0) {
      addRecord(id);
    } else if (step % 4 == 0) {
      // Adding 1000 keeps new names apart from those built from ids: step 8 may give "gdp_1008",
      // which "gdp_1*" matches.
      renameRecord(id, pick({"gdp_", "cpi_", "zz"}) + std::to_string(1000 + step));
    } else if (step % 4 == 1) {
      redescribeRecord(id, pick({"euro dollar", "the outlook", "gdp inflation"}));
    } else {
      // Steps with remainder 2 or 3 end here, so removals are tried about twice as often as
      // renames or new descriptions.
      removeRecord(id);
    }
  }
  expectAnswersAgree("changed");
  for (const char* field : {"name", "freq", "obs", "description"}) {
    // Packing and checking both take the current number of records, which the steps above have
    // changed from 250.
    index_pack(registry, rowOf(field), count(), false);
    ASSERT_TRUE(index_check(registry, rowOf(field), count())) << field;
  }
  expectAnswersAgree("packed");
  // Only the field indexes are reordered; "description" has a content index, which this function
  // does not handle.
  for (const char* field : {"name", "freq", "obs"}) {
    field_index_reorder_file(layout400().row(rowOf(field)).type, fileOf(field));
  }
  expectAnswersAgree("reordered");
}

TEST_F(IndexedRecords, RefusesWhatTheIndexesCannotAnswer) {
  for (int32_t id = 0; id < 20; ++id) addRecord(id);
  struct Case {
    const char* query;
    int32_t code;
    const char* message;
  };
  // "units" is a field of the layout without an index and gives 900, while "region" is no field at
  // all and gives 400 with the bare name as its argument.
  const Case cases[] = {
      {"description = x", 900, "incompatible operator on field"},
      {"description matches the", 900, "'the' is not a valid keyword"},
      {"description matches gd-*", 900, "'gd-*' is not a valid pattern"},
      {"freq = zz", 900, "bad field constant 'zz'"},
      {"name gdp_1", 900, "missing relational operator"},
      {"units = dollars", 900, "'units' has no index file"},
      {"region = europe", 400, "region"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    // Runs twice, once for the code and once for the argument. If nothing were raised, these would
    // be 0 and an empty text, and both checks would fail.
    const auto run = [&] { (void)index_query(registry, counted_string(c.query), count()); };
    EXPECT_EQ(codeOf(run), c.code);
    EXPECT_EQ(testing::argumentOf(run), c.message);
  }
  EXPECT_EQ(idsOf(index_query(registry, counted_string(""), count())), std::vector<int32_t>{});
}

TEST_F(IndexedRecords, AnIndexOutOfStepWithTheRecordsIsNotUsed) {
  for (int32_t id = 0; id < 20; ++id) addRecord(id);
  // The indexes hold 20 records and the query claims 21. A field index, a content index and a
  // "not" must each notice the difference.
  for (const char* query : {"freq = q", "description matches inflation", "not obs = 3"}) {
    SCOPED_TRACE(query);
    const auto run = [&] { (void)index_query(registry, counted_string(query), count() + 1); };
    EXPECT_EQ(codeOf(run), kErrorIndexWrongCount);
  }
  // A count that is too low, 19 for 20 records, is refused as well, and the error names the index
  // file concerned.
  EXPECT_EQ(testing::argumentOf([&] { (void)index_query(registry, counted_string("freq = q"), 19); }),
            std::string(fileOf("freq").view()));
  EXPECT_EQ(std::string(fileOf("freq").view()), (folder / "MyBase.e1").string());
}

// Without a "name" index, "not" takes every record from the first indexed
// field, here a content index.
TEST_F(IndexedRecords, NotTakesEveryRecordFromTheFirstIndexedField) {
  for (int32_t id = 0; id < 30; ++id) addRecord(id);
  // After these releases "description" is the only field with an index, so the full set of records
  // can come only from there. That set is complete because addRecord gives each description a word
  // that gets indexed.
  index_registry_release(registry, rowOf("name"));
  index_registry_release(registry, rowOf("freq"));
  index_registry_release(registry, rowOf("obs"));
  EXPECT_EQ(idsOf(index_query(registry, counted_string("not description matches inflation"), count())),
            scan("not description matches inflation"));
  // With no index left there is nothing to take every record from, and the query is refused with
  // the name of its own field.
  index_registry_release(registry, rowOf("description"));
  EXPECT_EQ(
      testing::argumentOf([&] { (void)index_query(registry, counted_string("not name = x"), count()); }),
      "'name' has no index file");
}

}  // namespace
}  // namespace tamrix
