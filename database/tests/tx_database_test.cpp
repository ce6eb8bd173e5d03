// The database object: the attribute text of query records, the type words,
// queries over a real native database, names and the caption.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/startup/engine_services.h"
#include "data/matrix/matrix.h"
#include "data/series/series.h"
#include "database/db_engine_host.h"
#include "database/db_io_specification.h"
#include "database/object_store.h"
#include "database/tx_database.h"
#include "dbengine/api/tx_dbase.h"
#include "output/text/text_object.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/win_file_specification.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/object_image.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

// Builds the text from numeric codes because an escape written straight before a digit, such as
// byte 6 before "1990:1", could take the digits into itself.
std::string bytes(std::initializer_list<int> codes) {
  std::string s;
  for (const int c : codes) s.push_back(static_cast<char>(c));
  return s;
}

TEST(AttributeText, KnownColumnsCarryTheirWidthsAndDatesLoseTheirTail) {
  // Five columns give only three widths: name and type contribute none, so the first width, 6,
  // belongs to freq, and start and end get 10 each.
  const std::vector<int32_t> widths = columnWidthsOf("name, type, freq, start, end");
  EXPECT_EQ(widths, (std::vector<int32_t>{6, 10, 10}));
  // The flags run parallel to the fields of the record, not to the five query columns: the
  // frequency is no date, the start and the end are. Each separator is byte 1 followed by the
  // width of the field just ended, so 6 comes after Q and 10 after the start; the last width does
  // not appear.
  const bool dates[] = {false, true, true};
  EXPECT_EQ(attributeTextOf("Q,1990:1,2010:4", widths, dates),
            "Q" + bytes({1, 6}) + "1990:1" + bytes({1, 10}) + "2010:4");
  // A field flagged as a date is cut at its first blank: "1990:01 00:00" keeps "1990:01" and
  // "2001:12 x" keeps "2001:12".
  EXPECT_EQ(attributeTextOf("M,1990:01 00:00,2001:12 x", widths, dates),
            "M" + bytes({1, 6}) + "1990:01" + bytes({1, 10}) + "2001:12");
}

TEST(AttributeText, AnUnknownFieldEndsTheWidthsAndQuotesComeOff) {
  // The unknown column label stands before freq, so the scan stops with nothing collected,
  // although freq alone would have a width. In the next call units stops it after three widths,
  // and freq is again not reached.
  EXPECT_TRUE(columnWidthsOf("name, type, label, freq").empty());
  EXPECT_EQ(columnWidthsOf("last_update, obs, is_generated, units, freq"), (std::vector<int32_t>{16, 9, 4}));
  // Without widths the fields are joined by a comma and a blank. The comma inside the quotes does
  // not split the first field, and its doubled quotes become single ones. A tab turns into " -- "
  // before USD but into a plain blank before the bracketed "[1]".
  EXPECT_EQ(attributeTextOf("\"Gross, \"\"real\"\"\",bn\tUSD,x\t[1]", {}, {}), "Gross, \"real\", bn -- USD, x [1]");
}

TEST(TypeWords, MapToObjectTypes) {
  struct Case {
    const char* word;
    bool dated;
    int32_t code;
  };
  // Only group depends on the dated flag here, 30 with it and 34 without. The words are compared
  // with their case: "Series" falls to 199, the same code as the unknown "widget".
  const Case cases[] = {{"series", true, 44}, {"alpha", true, 15},    {"group", true, 30}, {"group", false, 34},
                        {"sspace", true, 13}, {"statespace", true, 13}, {"Series", true, 199}, {"widget", true, 199}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(objectTypeOfWord(c.word, c.dated), c.code);
  }
}

// Gives each test a newly created database file and the registry entry that leads to it. The entry
// is what ties the objects together: a txDatabase, a DBIOSpecification and the registry all reach
// the same database through entry_, while the direct engine calls use path_.
class DatabaseObject : public ::testing::Test {
 protected:
  void SetUp() override {
    startDatabaseEngine();
    // The pending error belongs to the thread, not to a database, so one left by an earlier test
    // would make the checks of threadErrorPending here fail.
    threadErrorClear();
    path_ = testing::freshTestPath("Macro.tdb").string();
    entry_.name = path_;
    entry_.format = 1;
    entry_.alias = "MACRO";
    ASSERT_TRUE(txDatabase::create(entry_, -1, "", "", ""));
  }
  void TearDown() override {
    // The test body's own txDatabase objects are already destroyed at this point. What remains is
    // the shared list of open databases and its entries, which would otherwise carry over into the
    // next test.
    closeAllOpenDatabases();
    openDatabaseEntries().entries.clear();
    threadErrorClear();
  }
  // Stores a series of four quarters through the engine's C functions, with a handle opened and
  // closed here, so no txDatabase learns of it; a listing shows it only after a query. An ASSERT
  // that fails leaves this helper, not the test that called it.
  void write(const char* name) {
    int h = -1;
    ASSERT_EQ(open_database_ex(&h, 1, path_.c_str(), 0, 1, 0, "", "", ""), 0);
    const double values[4] = {1, 2, 3, 4};
    ASSERT_EQ(write_series_by_name(h, name, 0, "", "Q\t1990Q1", values, 4, 2, 0), 0) << get_errmsg();
    ASSERT_EQ(close_database(h), 0);
  }
  std::string path_;
  DBRegistryEntry entry_;
};

TEST_F(DatabaseObject, ANewObjectHasNoQueryAndItsCaptionNamesTheDatabase) {
  txDatabase db(entry_, false);
  ASSERT_FALSE(threadErrorPending());
  EXPECT_EQ(db.queryHeader(), "No Query");
  // The select list and the order have their defaults from construction on, even though no query
  // has run and the header says so.
  EXPECT_EQ(db.selectList(), "name, type");
  EXPECT_EQ(db.orderClause(), "name");
  EXPECT_EQ(db.captionText(), "Tamrix Database: MACRO - (" + asciiLowerCopy(path_) + ")");
  // Constructing the object enters it among the open databases: the lookup by registry entry gives
  // back this very object, not another one for the same file.
  EXPECT_EQ(findOpenDatabase(entry_), &db);
}

TEST_F(DatabaseObject, ShowAllListsEveryObjectInNameOrder) {
  // Written against the alphabet, so that CPI before GDP in the listing shows the sorting and not
  // the order of storing.
  write("gdp");
  write("cpi");
  txDatabase db(entry_, false);
  ASSERT_TRUE(db.showAll(false));
  EXPECT_EQ(db.queryHeader(), "Select name, type Order By name");
  const std::vector<dbEntry*> entries = db.entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_STREQ(entries[0]->name(), "CPI");
  EXPECT_STREQ(entries[1]->name(), "GDP");
  EXPECT_EQ(entries[1]->objectType(), 44);
  EXPECT_EQ(entries[1]->status(), dbEntry::kPlain);
  // With no selection passed in, the names of the whole listing are given, in lower case and two
  // blanks apart, though the entries themselves hold capitals. With fifty entries the same call
  // gives nothing.
  EXPECT_EQ(db.selectedNames({}), "cpi  gdp");
  // A where clause makes a later store mark the listing out of date.
  db.setQuery("name, type", "name matches g*", "name");
  db.runQuery(true, false);
  ASSERT_FALSE(threadErrorPending());
  EXPECT_EQ(db.entries().size(), 1u);
  db.addEntryForObject("new", 44, true);
  EXPECT_EQ(db.queryHeader(), "Out of date query");
}

TEST_F(DatabaseObject, ThePackProcedurePacksAndListsAgain) {
  write("gdp");
  // No query runs before the pack, and constructing the object lists nothing, so the one entry
  // found afterwards comes from the procedure's own listing.
  txDatabase db(entry_, false);
  (void)db.runProc(kPackProcedure, {}, vstring());
  EXPECT_FALSE(threadErrorPending());
  ASSERT_EQ(db.entries().size(), 1u) << "the listing is shown again";
}

TEST_F(DatabaseObject, ObjectsCopyWithinAndBetweenDatabasesAskingBeforeOverwriting) {
  write("gdp");
  DBRegistryEntry other;
  other.name = testing::freshTestPath("Other.tdb").string();
  other.format = 1;
  other.alias = "OTHER";
  ASSERT_TRUE(txDatabase::create(other, -1, "", "", ""));
  txDatabase source(entry_, false);
  txDatabase destination(other, false);

  // The name goes in and comes back through the same variable: "gdp2" returns as "GDP2", the form
  // it was stored under. The second copy therefore asks for "GDP2", finds it taken and returns 1
  // with the thread error set.
  std::string name = "gdp2";
  EXPECT_EQ(source.copyObject(nullptr, "gdp", false, name), 0);
  EXPECT_EQ(name, "GDP2");
  EXPECT_EQ(source.copyObject(nullptr, "gdp", false, name), 1) << "the name is in use";
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kObjectExists);
  threadErrorClear();
  // Reading a field of gdp2 shows that the copy is really in the database. A missing object gives
  // the same kind of result, a text, so callers have to compare it with "Not available".
  EXPECT_NE(source.objectFields("gdp2", "freq", ",", true), "Not available");
  EXPECT_EQ(source.objectFields("nothing", "freq", ",", true), "Not available");
  threadErrorClear();

  // Into another database: a second copy of the name is asked about; the
  // answer 164 leaves what is there.
  ui::ScriptedUiBackend* dialogs = nullptr;
  auto scripted = std::make_unique<ui::ScriptedUiBackend>();
  // The backend is about to be moved into the port, so the plain pointer is taken first; it stays
  // valid only until the previous backend is put back.
  dialogs = scripted.get();
  auto previous = ui::installUiBackend(std::move(scripted));
  int32_t answer = 0;
  int32_t nameAnswer = 0;
  // The destination is still empty, so this copy has nothing to overwrite and no message is
  // scripted for it. The destination's listing gains its entry without a query being run.
  destination.copyObjectInto(source, "gdp", "gdp", answer, nameAnswer, &destination);
  EXPECT_FALSE(threadErrorPending());
  ASSERT_EQ(destination.entries().size(), 1u);
  EXPECT_STREQ(destination.entries()[0]->name(), "GDP");
  // Now GDP exists in the destination, the question comes up, and its answer 160 is handed back
  // through the answer variable for the caller to keep.
  dialogs->expectMessage("MSG_QUESTION_YANC", 160);
  destination.copyObjectInto(source, "gdp", "gdp", answer, nameAnswer, &destination);
  EXPECT_EQ(answer, 160);
  EXPECT_FALSE(threadErrorPending());
  // An answer given beforehand stands in for the dialog: no message is scripted for this call, and
  // the copy ends without an error.
  int32_t protect = 164;
  destination.copyObjectInto(source, "gdp2", "gdp", protect, nameAnswer, &destination);
  EXPECT_FALSE(threadErrorPending());
  (void)ui::installUiBackend(std::move(previous));
  EXPECT_EQ(destination.objectNamesMatching("*", ""), "gdp ");
}

TEST_F(DatabaseObject, AStoredObjectIsAnnouncedToTheOpenObjectOfItsDatabase) {
  txDatabase db(entry_, false);
  ASSERT_TRUE(db.showAll(false));
  ASSERT_TRUE(db.entries().empty());
  // The specification is built apart from the txDatabase; the shared registry entry alone leads
  // the announcement to the open object. Nothing is written to the file in this test, so the new
  // entry comes from the announcement and its type 44 from the series passed in.
  DBIOSpecification spec(entry_, -1);
  spec.setName(vstring("gdp"));
  series stored(serieskind::kNumeric);
  spec.announceStored(nullptr);
  EXPECT_TRUE(db.entries().empty());
  spec.announceStored(&stored);
  ASSERT_EQ(db.entries().size(), 1u);
  EXPECT_STREQ(db.entries()[0]->name(), "GDP");
  EXPECT_EQ(db.entries()[0]->objectType(), 44);
  spec.announceStored(&stored);
  EXPECT_EQ(db.entries().size(), 1u) << "the entry is replaced";
}

// A stored object replaces the listing's entry of its name, whatever the
// listing went through before: a name deleted, renamed (in another case
// too) or listed anew is found again, and one never listed is added once,
// in name order.
TEST_F(DatabaseObject, AStoredObjectReplacesItsEntryAfterDeletesAndRenames) {
  write("gdp");
  write("cpi");
  write("old");
  txDatabase db(entry_, false);
  auto names = [&] {
    std::string out;
    for (const dbEntry* e : db.entries()) out += std::string(out.empty() ? "" : " ") + e->name();
    return out;
  };
  // Before any listing the entries stand in the order they came.
  db.addEntryForObject("old", 44, false);
  db.addEntryForObject("gdp", 44, false);
  ASSERT_TRUE(db.renameEntries("old", "elder"));
  db.addEntryForObject("elder", 44, false);
  db.addEntryForObject("gdp", 44, false);
  EXPECT_EQ(names(), "ELDER GDP");
  // renameEntries changes the stored object as well as the listing, so the name has to be turned
  // back before showAll can read OLD from the database.
  ASSERT_TRUE(db.renameEntries("elder", "old"));
  ASSERT_TRUE(db.showAll(false));
  ASSERT_EQ(names(), "CPI GDP OLD");
  db.addEntryForObject("gdp", 44, false);
  db.addEntryForObject("new", 44, false);
  EXPECT_EQ(names(), "CPI GDP NEW OLD");
  ASSERT_TRUE(db.deleteEntries("cpi", false));
  // Once CPI is deleted, the first call has to add it anew and the second has to find that new
  // entry; a lookup still holding the deleted one would lose it or list it twice.
  db.addEntryForObject("cpi", 44, false);
  db.addEntryForObject("cpi", 44, false);
  EXPECT_EQ(names(), "CPI GDP NEW OLD");
  ASSERT_TRUE(db.renameEntries("old", "older"));
  // Both spellings must reach the entry that was OLD a moment ago, so a stale key or a comparison
  // by case would show here as a second OLDER.
  db.addEntryForObject("older", 44, false);
  db.addEntryForObject("Older", 44, false);
  EXPECT_EQ(names(), "CPI GDP NEW OLDER");
  // Listed anew from the database, which holds GDP and OLDER.
  ASSERT_TRUE(db.showAll(false));
  db.addEntryForObject("gdp", 44, false);
  EXPECT_EQ(names(), "GDP OLDER");
}

// An unsorted listing (a program's stores before any query) keeps the
// order the entries came in, a stored object's entry moving to the end:
// checked against a plain list that takes out the first entry of the name
// and appends, over stores of new names, of listed names in another case,
// and enough stores over listed names that the emptied places are closed.
TEST_F(DatabaseObject, AStoreOverListedObjectsMovesTheirEntriesToTheEndInTheOrderStored) {
  txDatabase db(entry_, false);
  std::vector<std::string> expected;
  auto store = [&](const std::string& name) {
    db.addEntryForObject(name, 44, false);
    const std::string upper = asciiUpperCopy(name);
    // The flag ends the removal after one match. A name cannot stand in the plain list twice
    // anyway, because each store takes the old one out before it appends.
    std::erase_if(expected, [&, done = false](const std::string& e) mutable {
      return !done && (done = e == upper);
    });
    expected.push_back(upper);
  };
  auto names = [&] {
    std::vector<std::string> out;
    for (const dbEntry* e : db.entries()) out.emplace_back(e->name());
    return out;
  };
  // The names s0 to s299 are all new here, so this first pass only appends; the rounds below then
  // store over them.
  for (int i = 0; i < 300; ++i) store("s" + std::to_string(i));
  ASSERT_EQ(names(), expected);
  struct Round {
    int first, step, count;
    const char* prefix;
  };
  // Each round stores count names, starting at first and going on by step. The first one covers
  // s0, s3 up to s297; the second runs S299, S292 down to S26, which have to be matched with the
  // lower-case stores of the same names.
  for (const Round& r : std::initializer_list<Round>{{0, 3, 100, "s"},     // every third, well past the gaps closed
                                                     {299, -7, 40, "S"},   // backwards, in capitals
                                                     {5, 1, 10, "x"},      // new names between
                                                     {0, 1, 300, "s"},     // all of them: the places are closed
                                                     {0, 3, 30, "s"},      // the moved entries moved again
                                                     {1, 2, 120, "s"}}) {  // half the list
    for (int k = 0, i = r.first; k < r.count; ++k, i += r.step) store(r.prefix + std::to_string(i));
    ASSERT_EQ(names(), expected) << "after the round from " << r.prefix << r.first;
  }
  // The 300 names of the start and the ten from x5 to x14; the other rounds only moved entries.
  EXPECT_EQ(db.entries().size(), 310u);
}

TEST(AdvancedQuery, SelectWordsAreOrderedAndQuotedTextKeepsItsCase) {
  struct Case {
    const char* select;
    const char* where;
    const char* order;
    bool descending;
    const char* wantSelect;
    const char* wantWhere;
    const char* wantOrder;
    bool extra;
  };
  // The select list comes out in a fixed order and not as typed: name and type lead even when they
  // were not asked for, and units goes before label. Empty words and those beginning with a star
  // are left out. Letters are lowered except between quotes, so "GDP*" keeps its capitals while
  // FREQ=Q becomes freq=q.
  const Case cases[] = {
      {"Name, *, Label, Units", "", "Name", false, "name, type, units, label", "", "name", true},
      {"name,type", "Name Matches \"GDP*\" and FREQ=Q", "last_update", true, "name, type",
       "name matches \"GDP*\" and freq=q", "last_update desc", false},
      {"Description, freq,, *x", "", "name", false, "name, type, freq, description", "", "name", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.select);
    const AdvancedQueryClauses q = advancedQueryClauses(c.select, c.where, c.order, c.descending);
    EXPECT_EQ(q.select, c.wantSelect);
    EXPECT_EQ(q.where, c.wantWhere);
    EXPECT_EQ(q.order, c.wantOrder);
    EXPECT_EQ(q.extraColumns, c.extra);
  }
}

TEST_F(DatabaseObject, TheAdvancedQueryDialogRunsItsQueryAndCancelKeepsTheList) {
  write("gdp");
  write("cpi");
  txDatabase db(entry_, false);
  ASSERT_TRUE(db.showAll(false));
  auto scripted = std::make_unique<ui::ScriptedUiBackend>();
  ui::ScriptedUiBackend& dialogs = *scripted;
  auto previous = ui::installUiBackend(std::move(scripted));
  ui::DialogValues answer;
  answer.setText(kAdvancedSelectEdit, "Name, Freq");
  answer.setText(kAdvancedWhereEdit, "NAME MATCHES G*");
  answer.setText(kAdvancedOrderEdit, "Name");
  answer.setNumber(kAdvancedDescendingCheck, 1);
  // The scripted dialogs are used up in this order: the first advancedQuery gets OK with the typed
  // clauses, the second gets Cancel. All checks come after both, so they also show that Cancel
  // left the query and the list alone.
  dialogs.expectDialog("DB_AdvancedQuery", ui::kAnswerOk, answer);
  dialogs.expectDialog("DB_AdvancedQuery", ui::kAnswerCancel);
  const bool ran = db.advancedQuery(false);
  const bool cancelled = db.advancedQuery(false);
  (void)ui::installUiBackend(std::move(previous));
  EXPECT_TRUE(ran) << currentThreadErrorCode();
  EXPECT_FALSE(cancelled);
  // The typed "Name, Freq" gains type, the unquoted pattern is lowered, and the ticked box adds
  // desc to the order. The lowered g* still finds the entry GDP.
  EXPECT_EQ(db.queryHeader(), "Select name, type, freq Where name matches g* Order By name desc");
  // The mode tells how the last query was made: 2 after the advanced dialog, 1 after the easy one.
  EXPECT_EQ(db.queryMode(), 2);
  ASSERT_EQ(db.entries().size(), 1u);
  EXPECT_STREQ(db.entries()[0]->name(), "GDP");
}

// Outside a program a copy asks for its destination in the specification
// dialog, starting from the source's name without its extension; Cancel
// copies nothing and reports nothing.
TEST_F(DatabaseObject, ACopyOutsideAProgramAsksForItsDestination) {
  write("gdp");
  const bool wasRunning = commandProcessorState().programRunning;
  // This shared flag decides whether the copy asks at all. It is put back at the end, as other
  // tests run in the same process.
  commandProcessorState().programRunning = false;
  // The copy is several files (copied.tdb, copied.e0 ...): a fresh folder
  // holds them, so none is there from an earlier round.
  const std::filesystem::path destination = testing::freshTestPath("copy-destination");
  std::filesystem::create_directories(destination);
  const std::string copied = (destination / "copied.tdb").string();
  {
    // The scripted dialogs live only in this block, so the earlier backend is in place again
    // before the rest of the test goes on.
    testing::ScopedScriptedUi ui;
    ui::DialogValues named;
    // Field 340 carries the path both ways: it takes the typed destination here, and further down
    // it is read for the name the dialog started with.
    named.setText(340, copied);
    ui->expectDialog("DB_NewFile", ui::kAnswerCancel);
    ui->expectDialog("DB_NewFile", ui::kAnswerOk, named);
    DBIOSpecification spec(entry_, -1);
    int32_t format = 0;
    EXPECT_FALSE(spec.copyDatabase("", &format, {}));
    EXPECT_FALSE(threadErrorPending());
    EXPECT_TRUE(spec.copyDatabase("", &format, {})) << currentThreadErrorCode();
    const std::vector<ui::DialogRequest> asked = ui->dialogRequests();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].caption, "Copy Destination");
    // The four characters cut off are ".tdb".
    EXPECT_EQ(asked[0].values.text(340), path_.substr(0, path_.size() - 4));
  }
  commandProcessorState().programRunning = wasRunning;
  EXPECT_TRUE(std::filesystem::exists(copied));
}

TEST_F(DatabaseObject, TheRegistryEntryViewRegistersTheDatabase) {
  const std::string iniFolder = globalSettings().databaseIniFolder;
  // The registry is pointed at a fresh folder, so that registering the entry leaves the user's own
  // settings alone. The folder has to exist before the view runs.
  globalSettings().databaseIniFolder = testing::freshTestPath("dbini").string();
  std::filesystem::create_directories(globalSettings().databaseIniFolder);
  // An emptied registry makes sure that the entry found at the end was put there by the dialog. It
  // is emptied again afterwards, before the old folder is restored.
  databaseRegistry().loadText({});
  txDatabase db(entry_, false);
  auto scripted = std::make_unique<ui::ScriptedUiBackend>();
  ui::ScriptedUiBackend& dialogs = *scripted;
  auto previous = ui::installUiBackend(std::move(scripted));
  ui::DialogValues answer;
  answer.setText(1172, "MACRO");
  answer.setNumber(1177, 1);
  answer.setText(340, path_);
  dialogs.expectDialog("DB_RegEntry", ui::kAnswerOk, answer);
  (void)db.runView(28, 0);
  (void)ui::installUiBackend(std::move(previous));
  EXPECT_FALSE(threadErrorPending());
  bool found = false;
  // The entry was typed as MACRO and is found as macro; an index of zero or more means that it is
  // there.
  EXPECT_GE(databaseRegistry().findEntry("macro", 0, &found), 0);
  databaseRegistry().loadText({});
  globalSettings().databaseIniFolder = iniFolder;
}

TEST(EasyQuery, ConditionsJoinPatternsAndTickedTypeGroups) {
  FilterDialogValues v;
  EXPECT_EQ(easyQueryCondition(v, true), "");
  // Blanks separate the patterns, and each is lowered and quoted by itself: "G* Cpi" becomes "g*"
  // "cpi" behind a single name matches.
  v.namePatterns = "G* Cpi";
  EXPECT_EQ(easyQueryCondition(v, true), "name matches \"g*\" \"cpi\"");
  v.descriptionPattern = "*Price*";
  v.boxes[0] = true;  // series
  v.boxes[1] = true;  // alphas
  EXPECT_EQ(easyQueryCondition(v, true),
            "name matches \"g*\" \"cpi\" and description matches \"*price*\" and (type=series or type=alpha)");
  // With false as the second argument the ticked boxes are passed over and only the patterns
  // count.
  EXPECT_EQ(easyQueryCondition(v, false), "name matches \"g*\" \"cpi\" and description matches \"*price*\"");
  // A lone star would match every name, so it gives no condition at all. Box 3 stands for three
  // types at once, and all types are joined by or inside one pair of parentheses, so that they
  // hold together beside the and of the patterns.
  v.namePatterns = "*";
  v.descriptionPattern = "";
  v.boxes[1] = false;
  v.boxes[3] = true;  // groups, samples and value maps
  EXPECT_EQ(easyQueryCondition(v, true), "(type=series or type=group or type=sample or type=valmap)");
}

TEST_F(DatabaseObject, TheEasyQueryDialogSelectsByTheFilter) {
  write("gdp");
  write("cpi");
  txDatabase db(entry_, false);
  // The filter dialog is a replaceable function that fills in the values and returns true for OK.
  // For another template it returns false, which easyQuery takes as Cancel.
  auto previous = installObjectFilterDialog([](const char* templateName, FilterDialogValues& values) {
    if (std::string(templateName) != "DB_EasyQuery") return false;
    values.namePatterns = "G*";
    values.boxes = {};
    values.boxes[0] = true;
    values.options = {1, 0, 0, 0, 0, 0};
    return true;
  });
  const bool ran = db.easyQuery(false);
  (void)installObjectFilterDialog([](const char*, FilterDialogValues&) { return false; });
  const bool cancelled = db.easyQuery(false);
  (void)installObjectFilterDialog(std::move(previous));
  EXPECT_TRUE(ran) << currentThreadErrorCode();
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(db.queryHeader(), "Select name, type, freq Where name matches \"g*\" and (type=series) Order By name");
  EXPECT_EQ(db.queryMode(), 1);
  ASSERT_EQ(db.entries().size(), 1u);
  EXPECT_STREQ(db.entries()[0]->name(), "GDP");
}

TEST_F(DatabaseObject, TheNextFreeNameCountsFromTheStart) {
  write("abc01");
  write("abc02");
  write("abc03");
  txDatabase db(entry_, false);
  // The start is read and written: from 0 the count begins at 1, passes the three names in use and
  // comes back as 4. A start of 12 is free at once and gives ABC12.
  int32_t start = 0;
  EXPECT_EQ(db.nextFreeName("abc", &start), "ABC04");
  EXPECT_EQ(start, 4);
  start = 12;
  EXPECT_EQ(db.nextFreeName("abc", &start), "ABC12");
  // An empty stem falls back to VAR, and the start may be null, in which case the count begins at
  // 1. Numbers below ten are padded to two digits.
  EXPECT_EQ(db.nextFreeName("", nullptr), "VAR01");
}

TEST_F(DatabaseObject, FiftyEntriesWithoutASelectionGiveNoNames) {
  // Three-digit numbers, 100 to 149, keep the name order equal to the order of counting, so the
  // first two entries are S100 and S101.
  for (int i = 0; i < 50; ++i) write(("s" + std::to_string(100 + i)).c_str());
  txDatabase db(entry_, false);
  ASSERT_TRUE(db.showAll(false));
  EXPECT_EQ(db.entries().size(), 50u);
  EXPECT_EQ(db.selectedNames({}), "");
  // An explicit selection is still written out: the empty result above depends on the length of
  // the listing only when nothing is selected.
  std::vector<dbEntry*> two = {db.entries()[0], db.entries()[1]};
  EXPECT_EQ(db.selectedNames(two), "s100  s101");
}

TEST_F(DatabaseObject, NamesMatchingAPatternComeFromTheEngine) {
  write("gdp");
  write("gnp");
  write("cpi");
  DBIOSpecification spec(entry_, -1);
  EXPECT_EQ(spec.objectNamesMatching("G*", "series"), "gdp gnp ");
  // The type words are separated by blanks, and an object of either type counts. The names come in
  // the order they were stored, cpi last, and each is followed by a blank, the last one too.
  EXPECT_EQ(spec.objectNamesMatching("*", "series matrix"), "gdp gnp cpi ");
  // A quote in the pattern cannot end the name pattern: the engine refuses
  // the text instead of listing everything.
  EXPECT_EQ(spec.objectNamesMatching("x\" or name matches \"*", ""), "");
  EXPECT_TRUE(threadErrorPending());
  threadErrorClear();
  EXPECT_EQ(spec.objectNamesMatching("*", "matrix"), "");
  // The question mark stands for one character, so gdp and gnp both go and cpi stays.
  ASSERT_TRUE(spec.deleteObjects("g?p"));
  EXPECT_EQ(spec.objectNamesMatching("*", ""), "cpi ");
}

// A STORE asks whether an object of the name is there by the name index:
// the answer is the name pattern's, name by name.
TEST_F(DatabaseObject, ANameIsFoundByTheIndexAsTheNamePatternFindsIt) {
  write("gdp");
  write("x_1");
  DBIOSpecification spec(entry_, -1);
  // The names lie close around the two stored ones: other cases, the shorter g and gd, the longer
  // gdpx, and x_2, which differs from x_1 only in its last character.
  for (const char* name : {"gdp", "GDP", "Gdp", "gnp", "x_1", "X_1", "x_2", "g", "gdpx", "gd", "1x"}) {
    const bool byPattern = !spec.objectNamesMatching(name, "").empty();
    EXPECT_FALSE(threadErrorPending()) << name;
    EXPECT_EQ(spec.holdsObjectNamed(name), byPattern) << name;
    EXPECT_FALSE(threadErrorPending()) << name;
    threadErrorClear();
  }
  // The loop compares the two ways only with each other and would pass if both gave the same wrong
  // answer; these two lines fix what the answer has to be.
  EXPECT_TRUE(spec.holdsObjectNamed("gdp"));
  EXPECT_FALSE(spec.holdsObjectNamed("gnp"));
}

// The steps of one store share one specification: a step whose read finds
// no record of the name leaves it closed, as a specification of its own
// would be, so that the next step opens the database for what it does.
TEST_F(DatabaseObject, AStoreStepThatFindsNoRecordLeavesItsSpecificationClosed) {
  write("gdp");
  DBIOSpecification spec(entry_, -1);
  {
    // The step works on the shared specification under a name of its own. Its block ends before
    // the shared one is looked at, so the check sees the state the step leaves behind.
    BorrowedDBIOSpecification step(spec);
    step.setName(vstring("gnp"));
    EXPECT_FALSE(step.openForRead(true));
    EXPECT_TRUE(threadErrorPending());
    threadErrorClear();
  }
  EXPECT_FALSE(spec.isOpen());
  {
    BorrowedDBIOSpecification step(spec);
    step.setName(vstring("gdp"));
    ASSERT_TRUE(step.openForRead(true));
    EXPECT_GT(step.length(), 0);
  }
  // A step that did find its record leaves the specification closed as well, once its block ends.
  EXPECT_FALSE(spec.isOpen());
  EXPECT_FALSE(threadErrorPending());
}

// A record a store writes holds, byte for byte, the image the object
// writes into a file of its own: for a series, an alpha series, a group, a
// matrix, an equation and a table formatted once in memory, and for a
// series too large to hold there, measured first and formatted into the
// record (and written over a smaller stored copy of its name).
TEST_F(DatabaseObject, ARecordHoldsTheImageTheObjectWritesIntoAFile) {
  // The commands that make matrices, equations and tables.
  static const bool installed = [] {
    installEngineServices();
    return true;
  }();
  (void)installed;
  const std::filesystem::path folder = testing::freshTestPath("images");
  std::filesystem::create_directories(folder);
  // The record's bytes, read back through a specification of its own.
  const auto recordBytes = [&](const char* name) {
    DBIOSpecification reader(entry_, -1);
    reader.setName(vstring(name));
    std::string bytes;
    if (!reader.openForRead(true)) return bytes;
    bytes.resize(static_cast<size_t>(reader.length()));
    reader.seekForRead(0, 0);
    // A short read empties the result, which then cannot equal an image of more than 100 bytes, so
    // it shows up as a failed comparison.
    if (reader.readBytes(bytes.data(), static_cast<int32_t>(bytes.size())) != static_cast<int32_t>(bytes.size()))
      bytes.clear();
    return bytes;
  };
  const auto storedAsInAFile = [&](const char* name) {
    SCOPED_TRACE(name);
    nobject* o =
        dynamic_cast<nobject*>(activePage()->findObject(vstring(asciiUpperCopy(name).c_str()), 0, false));
    ASSERT_NE(o, nullptr);
    StoreDestination destination(vstring(path_.c_str()));
    ASSERT_EQ(storeObjectWhole(*o, vstring(name), destination, true), 1) << currentThreadErrorCode();
    const std::filesystem::path file = folder / (std::string(name) + ".img");
    ASSERT_TRUE(storeObjectImage(std::make_unique<WinFileSpecification>(vstring(file.c_str())), *o));
    const std::string image = testing::readFileBytes(file);
    // Two empty texts would be equal too; the lower limit rules out that nothing was written on
    // either side.
    EXPECT_GT(image.size(), 100u);
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both images on failure, and these
    // can be megabytes of raw bytes.
    EXPECT_TRUE(recordBytes(name) == image) << "a record of " << recordBytes(name).size() << " bytes for an image of "
                                            << image.size();
  };
  {
    testing::CreatedWorkfile page("m 2000m1 2009m12");
    // The order matters: the group needs s and words, the equation needs s, and the table is
    // frozen from the equation.
    const char* lines[] = {"series s = 100 + @trend", "alpha words = \"w\" + @str(@trend)", "group g s words",
                           "equation eq.ls s c @trend", "freeze(tb) eq", "series big = @trend"};
    for (const char* line : lines) ASSERT_EQ(testing::runCommandLine(line), 0) << line;
    auto* mm = new Matrix(3, 4, true);
    ASSERT_TRUE(mm->assignName(vstring("MM"), true, true));
    // Twelve different values, from -2 up to 3.5 in steps of a half, so that elements stored in
    // the wrong place change the bytes.
    for (size_t i = 0; i < mm->elementSpan().size(); ++i) mm->elementSpan()[i] = 0.5 * static_cast<double>(i) - 2;
    for (const char* name : {"s", "words", "g", "mm", "eq", "tb", "big"}) storedAsInAFile(name);
  }
  // 600,000 values: an image above the four megabytes held in memory.
  testing::CreatedWorkfile page("u 600000");
  ASSERT_EQ(testing::runCommandLine("series big = @trend / 7"), 0);
  storedAsInAFile("big");
  EXPECT_GT(recordBytes("big").size(), size_t{4} << 20);
}

TEST_F(DatabaseObject, LinkOptionsShowSecondsAndStoreMilliseconds) {
  {
    int h = -1;
    ASSERT_EQ(open_database_ex(&h, 1, path_.c_str(), 0, 1, 0, "", "", ""), 0);
    // The engine counts in milliseconds, the dialog in seconds: 60000 and 30000 have to appear as
    // 60 and 30.
    ASSERT_EQ(set_timeout_info(h, 60000, 30000), 0);
    ASSERT_EQ(set_cache_control_info(h, 1, 2000), 0);
    ASSERT_EQ(close_database(h), 0);
  }
  txDatabase db(entry_, false);
  auto scripted = std::make_unique<ui::ScriptedUiBackend>();
  ui::ScriptedUiBackend& dialogs = *scripted;
  auto previous = ui::installUiBackend(std::move(scripted));
  ui::DialogValues typed;
  typed.setText(kLinkDaysEdit, "3");
  typed.setText(kLinkKilobytesEdit, "500");
  typed.setText(kLinkConnectEdit, "45");
  // The blank in front and the letter behind are ignored, so this reads as 20 seconds and is
  // stored as 20000.
  typed.setText(kLinkConversationEdit, " 20s");
  // A reset first: the dialog comes back with what was typed.
  dialogs.expectDialog("DB_LINK_OPTIONS", kLinkResetCache, typed);
  // No values are scripted for the second dialog, so OK accepts what it shows, which is what was
  // typed before the reset.
  dialogs.expectDialog("DB_LINK_OPTIONS", ui::kAnswerOk);
  const bool stored = db.editLinkOptions();
  const std::vector<ui::DialogRequest> requests = dialogs.dialogRequests();
  (void)ui::installUiBackend(std::move(previous));
  EXPECT_TRUE(stored) << currentThreadErrorCode();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].values.text(kLinkConnectEdit), "60");
  EXPECT_EQ(requests[0].values.text(kLinkConversationEdit), "30");
  EXPECT_EQ(requests[0].values.text(kLinkDaysEdit), "1");
  EXPECT_EQ(requests[1].values.text(kLinkConnectEdit), "45");
  int h = -1;
  // A handle opened after the dialog reads the settings back from the database and not from the
  // object that edited them.
  ASSERT_EQ(open_database_ex(&h, 1, path_.c_str(), 0, 0, 0, "", "", ""), 0);
  int connect = 0, conversation = 0, days = 0, kilobytes = 0;
  EXPECT_EQ(get_timeout_info(h, &connect, &conversation), 0);
  EXPECT_EQ(get_cache_control_info(h, &days, &kilobytes), 0);
  (void)close_database(h);
  EXPECT_EQ(connect, 45000);
  EXPECT_EQ(conversation, 20000);
  EXPECT_EQ(days, 3);
  EXPECT_EQ(kilobytes, 500);
}

TEST_F(DatabaseObject, TheStatisticsViewIsTheEnginesSummaryAsText) {
  write("gdp");
  txDatabase db(entry_, false);
  std::unique_ptr<viewObject> view(db.runView(25, 0));
  ASSERT_NE(view, nullptr) << currentThreadErrorCode();
  auto* text = dynamic_cast<TextObject*>(view.get());
  ASSERT_NE(text, nullptr);
  int h = -1;
  ASSERT_EQ(open_database_ex(&h, 1, path_.c_str(), 0, 0, 0, "", "", ""), 0);
  char summary[1024] = {};
  int length = 0;
  // One byte less than the buffer holds is offered, so the zero that ends the text is still there
  // at full length.
  ASSERT_EQ(get_summary_info(h, summary, 1023, &length), 0);
  (void)close_database(h);
  // Searching backwards from position 0 can only match at the very start, so this checks how the
  // text begins.
  EXPECT_EQ(std::string(text->view()).rfind("Database Description:", 0), 0u);
  EXPECT_EQ(std::string(text->view()), std::string(summary));
}

// The alias map view lists the pairs sorted; an edited text goes back into
// the map and its file, upper-cased, after Yes (or unasked in a program); No
// keeps the map. A second reading of the saved file shows what was written.
TEST_F(DatabaseObject, TheAliasMapViewListsThePairsAndAnEditUpdatesTheMap) {
  const std::string previousFile = globalSettings().objectAliasFile;
  // The map's file is redirected before the txDatabase is constructed, so the pairs go into a test
  // file.
  globalSettings().objectAliasFile = testing::freshTestPath("aliases.ini").string();
  txDatabase db(entry_, false);
  ASSERT_NE(db.aliasMap(), nullptr);
  // Added in reverse, so that AA_OLD standing first in the view shows the sorting.
  ASSERT_TRUE(db.addNameMapping("ZZ_OLD", "ZZOLD"));
  ASSERT_TRUE(db.addNameMapping("AA_OLD", "AAOLD"));
  std::unique_ptr<viewObject> view(db.runView(26, 0));
  ASSERT_NE(view, nullptr) << currentThreadErrorCode();
  auto* text = dynamic_cast<TextObject*>(view.get());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text->view()), "AA_OLD=AAOLD\r\nZZ_OLD=ZZOLD\r\n");
  EXPECT_FALSE(text->isModified());

  // Loads the file into a map of its own for every check, so it sees what was saved and not what
  // the open object holds in memory.
  auto savedMap = [&] {
    tx_alias_map* read = alias_map_create();
    EXPECT_EQ(alias_map_load(read, globalSettings().objectAliasFile.c_str(), entry_.name.c_str()), 0);
    char buffer[256] = {};
    int length = 0;
    (void)alias_map_write_to_buffer(read, buffer, 255, &length);
    alias_map_destroy(read);
    return std::string(buffer);
  };
  // The cases run one after the other on the same map. No leaves both pairs; Yes replaces the
  // whole map, so AA_OLD and ZZ_OLD are gone; in a program the new text replaces it again without
  // a question.
  struct Case {
    int32_t answer;
    bool program;
    const char* want;
  } cases[] = {
      {ui::kAnswerNo, false, "AA_OLD=AAOLD\r\nZZ_OLD=ZZOLD\r\n"},
      {ui::kAnswerYes, false, "CPI_Q=CPIQ\r\n"},
      {0, true, "GDP_Q=GDPQ\r\n"},
  };
  const char* edits[] = {"cpi_q=cpiq\r\n", "cpi_q=cpiq\r\n", "gdp_q=gdpq\r\n"};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.want);
    testing::ScopedScriptedUi ui;
    // In a program no message is scripted, so a question asked there would be listed among the
    // unexpected ones.
    if (!c.program) ui->expectMessage("MSG_QUESTION_YN", c.answer);
    commandProcessorState().programRunning = c.program;
    EXPECT_EQ(db.updateAliasMap(edits[i]), c.answer != ui::kAnswerNo);
    commandProcessorState().programRunning = false;
    EXPECT_TRUE(ui->unexpectedMessages().empty());
    if (!c.program) {
      ASSERT_EQ(ui->shownMessages().size(), 1u);
      EXPECT_EQ(ui->shownMessages()[0].text, "Changes have been made. Do you want to update the Alias Map?");
    }
    EXPECT_EQ(savedMap(), c.want);
    // This asks the open object's own map, beside the file checked above. An unknown name gives an
    // empty text, which is the answer for CPI_Q after No.
    EXPECT_EQ(db.mapToStoredName(c.program ? "GDP_Q" : "CPI_Q"), c.answer == ui::kAnswerNo ? "" : (c.program ? "GDPQ" : "CPIQ"));
  }
  globalSettings().objectAliasFile = previousFile;
}

}  // namespace
}  // namespace tamrix
