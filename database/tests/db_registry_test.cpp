// The registry of named databases: the "txDB.ini" lines as they are read
// and written, the sealed passwords and the older scramble, alias
// derivation and the specification texts.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <memory>
#include <string>

#include "database/database_links_service.h"
#include "database/db_io_specification.h"
#include "database/db_registry.h"
#include "database/db_spec_dialog.h"
#include "objects/databases/database_links.h"
#include "platform/testing/test_support.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/scripted_backend.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_filters.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Takes the database registry from its text form up to its dialogs: reading and writing lines,
// sealing passwords, deriving aliases, resolving specifications, merging on save and editing
// through scripted answers. The registry from databaseRegistry(), the open entries, the default
// database and the thread error are shared state, so the fixture resets them and points the ini
// folder at a directory of its own. A locally built txDBRegistry has separate entries, but such
// registries still meet in the file that save() and load() use. Dialog tests queue their answers
// in order before the call, because the whole exchange runs inside it.
class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing::freshTestPath("registry");
    std::filesystem::create_directories(folder_);
    // save() and load() find their file through this setting, so it is set before a test body
    // runs.
    globalSettings().databaseIniFolder = folder_.string();
    databaseRegistry().loadText({});
    openDatabaseEntries().entries.clear();
    setDefaultDatabase(nullptr);
    threadErrorClear();
  }
  void TearDown() override {
    databaseRegistry().loadText({});
    openDatabaseEntries().entries.clear();
    threadErrorClear();
    // The next test's folder starts empty.
    std::filesystem::remove_all(folder_);
  }
  std::filesystem::path folder_;
};

TEST_F(Registry, HeaderLinesAreAlwaysTheFirstTwo) {
  struct Case {
    const char* text;
    int32_t search;
    int32_t position;
    size_t entries;
  };
  // A header that is missing leaves search at 0 and the position at 2. The position is held
  // between 0 and 2, so 7 becomes 2 and -3 becomes 0, and any entry has to come after two header
  // lines.
  const Case cases[] = {
      {"a.tdb,A,F,1,,,\n", 0, 2, 0},                      // a lone entry line is taken as a header
      {"Search=5\nDefDB=7\nb.tdb,B,T,1,,,\n", 1, 2, 1},  // 5 reads as 1, 7 as 2
      {"Search=0\r\nDefDB=-3\r\nb.tdb,B,F,1,,,\r\n", 0, 0, 1},
      {"DefDB=1\nSearch=1\n", 1, 1, 0},  // the headers in either order
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    txDBRegistry r;
    r.loadText(c.text);
    EXPECT_EQ(r.autoSearch, c.search);
    EXPECT_EQ(r.defaultPosition, c.position);
    EXPECT_EQ(r.entries().size(), c.entries);
  }
}

TEST_F(Registry, EntryLinesSplitOnlyOutsideQuotesAndParentheses) {
  txDBRegistry r;
  // The commas in "/d/a,b.tdb", (x,y) and "u,v" do not split. The quotes are removed from the
  // values while the parentheses stay part of the server text. T and f are the search flag, read
  // as 1 and 0.
  r.loadText("Search=1\nDefDB=2\n\"/d/a,b.tdb\",AB,T,2,(x,y),\"u,v\",\n/d/plain,PL,f,,,,\n");
  ASSERT_EQ(r.entries().size(), 2u);
  const DBRegistryEntry& first = *r.entries()[0];
  EXPECT_EQ(first.name, "/d/a,b.tdb");
  EXPECT_EQ(first.alias, "AB");
  EXPECT_EQ(first.search, 1);
  EXPECT_EQ(first.format, 2);
  EXPECT_EQ(first.server, "(x,y)");
  EXPECT_EQ(first.user, "u,v");
  // Lists the aliases whose search flag is set, each followed by a space. PL has the flag off and
  // is left out.
  EXPECT_EQ(r.searchList, "AB ");
  // An empty format field is a native database with the native extension.
  const DBRegistryEntry& second = *r.entries()[1];
  EXPECT_EQ(second.format, 1);
  EXPECT_EQ(second.name, "/d/plain.tdb");
  EXPECT_EQ(second.search, 0);
}

TEST_F(Registry, WritingKeepsEveryFieldAndWritesFormat24AsNative) {
  txDBRegistry r;
  r.loadText("Search=1\nDefDB=0\n\"/d/a,b.tdb\",AB,T,24,srv,me,\n");
  // The name gets its quotes back because it contains a comma; without them the line would split
  // inside the name when read again.
  EXPECT_EQ(r.saveText(), "Search=1\nDefDB=0\n\"/d/a,b.tdb\",AB,T,1,srv,me,\n");
  txDBRegistry again;
  // Reading the written text again shows that the quoting and the changed format survive a round
  // trip.
  again.loadText(r.saveText());
  ASSERT_EQ(again.entries().size(), 1u);
  EXPECT_EQ(again.entries()[0]->name, "/d/a,b.tdb");
  EXPECT_EQ(again.entries()[0]->format, 1);
}

TEST_F(Registry, PasswordsAreSealedAndNeverWrittenInClear) {
  DBRegistryEntry e;
  e.name = "/d/x.tdb";
  e.alias = "X";
  e.format = 1;
  e.password = "Tr0ub4dor&3";
  const std::string line = e.toText();
  EXPECT_EQ(line.find("Tr0ub4dor"), std::string::npos);
  // The password is the last field and its sealed form has no comma, so the text after the last
  // comma is the whole field.
  const std::string field = line.substr(line.rfind(',') + 1);
  ASSERT_FALSE(field.empty());
  // A leading quote marks the older scrambled form, so a sealed field must not begin with one.
  EXPECT_NE(field.front(), '"');
  EXPECT_EQ(field.find_first_not_of("0123456789abcdef"), std::string::npos) << field;
  const std::optional<DBRegistryEntry> back = DBRegistryEntry::fromText(line);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->password, "Tr0ub4dor&3");

  // A field sealed under another key (or changed) does not open: no
  // password, so that the login prompt asks.
  std::string other = field;
  // Picks a digit that surely differs: '0' becomes '1' and anything else becomes '0'. The field is
  // still valid hexadecimal, so it is refused because its content changed, not because of its
  // form.
  other[other.size() - 1] = other.back() == '0' ? '1' : '0';
  EXPECT_EQ(openPasswordField(other), "");
  // Text that is not hexadecimal gives an empty password as well, not a failure the caller has to
  // handle.
  EXPECT_EQ(openPasswordField("zz"), "");
  // An empty password is an empty field.
  e.password.clear();
  EXPECT_TRUE(e.toText().ends_with(","));
}

TEST_F(Registry, TheOlderScrambleOpensOnlyWithItsSetting) {
  // Factors 3 and 2 by position, addends 5, 7, 1 in turn: 'A' (65) is
  // stored as 65 * 3 + 5 = 200 and 'B' (66) as 66 * 2 + 7 = 139.
  const std::optional<LegacyScramble> s = parseLegacyScramble("3 2 5 7 1");
  ASSERT_TRUE(s);
  std::string field = "\"";
  // 200 and 139 do not fit a signed char, so the bytes may be negative here. They have to be read
  // as unsigned for (200 - 5) / 3 = 65 and (139 - 7) / 2 = 66 to come out.
  field.push_back(static_cast<char>(65 * 3 + 5));
  field.push_back(static_cast<char>(66 * 2 + 7));
  field.push_back('"');
  EXPECT_EQ(unscrambleLegacyPassword(field, *s), "AB");
  EXPECT_EQ(unscrambleLegacyPassword("\"\"", *s), "");
  // A single number is not enough for a scramble, so the result is empty.
  EXPECT_FALSE(parseLegacyScramble("3"));
  // Without the setting an older field gives no password.
  EXPECT_EQ(openPasswordField(field), "");
}

TEST_F(Registry, AliasesAreDerivedFromTheBaseName) {
  struct Case {
    const char* text;
    bool typed;
    int32_t limit;
    const char* alias;
  };
  // The folder, the extension and leading digits go, then the rest is upper-cased and cut: "2010
  // sales" gives SALES, and "Quarterly_Macro$Data" at 8 gives QUARTERL. A limit of 40 still yields
  // 15 letters, so 15 is the ceiling. "1234" leaves nothing and falls back to DB.
  const Case cases[] = {
      {"c:\\data\\2010 sales.tdb", false, 8, "SALES"},
      {"/data/Quarterly_Macro$Data.tdb", false, 8, "QUARTERL"},
      {"averyveryverylongname", true, 15, "AVERYVERYVERYLO"},
      {"averyveryverylongname", true, 40, "AVERYVERYVERYLO"},
      {"/data/1234.tdb", false, 8, "DB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(deriveDatabaseAlias(c.text, c.typed, c.limit), c.alias);
    EXPECT_FALSE(threadErrorPending());
  }
}

TEST_F(Registry, ATakenAliasIsNumberedOrRefused) {
  txDBRegistry& r = databaseRegistry();
  // Registers NAME and NAME1 to NAME3, so the first free number is 4, and a 14-letter alias for
  // the case where a number needs room.
  std::string text = "Search=0\nDefDB=2\n/d/name.tdb,NAME,F,1,,,\n";
  for (int i = 1; i <= 3; ++i) text += "/d/n" + std::to_string(i) + ".tdb,NAME" + std::to_string(i) + ",F,1,,,\n";
  text += "/d/l.tdb,ABCDEFGHIJKLMN,F,1,,,\n";
  r.loadText(text);
  EXPECT_EQ(deriveDatabaseAlias("/e/name.tdb", false, 8), "NAME4");
  EXPECT_EQ(deriveDatabaseAlias("abcdefghijklmn", false, 15), "ABCDEFGHIJKLM1") << "cut to 13 before the number";
  // A typed alias is not renumbered. The taken name comes back unchanged together with a thread
  // error, so the returned text alone does not tell a caller that the alias is free.
  EXPECT_EQ(deriveDatabaseAlias("name", true, 15), "NAME");
  EXPECT_EQ(currentThreadErrorCode(), kAliasInUseError);
}

TEST_F(Registry, SpecificationsFindRegisteredEntries) {
  txDBRegistry& r = databaseRegistry();
  r.loadText("Search=0\nDefDB=2\n/d/macro.tdb,MACRO,F,1,,ann,\n");
  const vstring sameUser[] = {"U=ann"};
  // The options agree with the registered entry, so the result is that very entry and not a copy.
  // A change made through it would change the registry.
  EXPECT_EQ(parseDatabaseEntrySpec("macro", sameUser), r.entries()[0].get());
  const vstring otherUser[] = {"U=bob", "P=pw"};
  bool resolved = false;
  // Another user gives a separate entry with the registered name and the new login, leaving the
  // registered one alone. The checks on it come before the temporary entries are dropped.
  const DBRegistryEntry* copy = parseDatabaseEntrySpec("MACRO", otherUser, &resolved);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, r.entries()[0].get());
  EXPECT_TRUE(resolved);
  EXPECT_EQ(copy->user, "bob");
  EXPECT_EQ(copy->password, "pw");
  EXPECT_EQ(copy->name, "/d/macro.tdb");
  dropTemporaryDatabaseEntries();
  EXPECT_TRUE(openDatabaseEntries().entries.empty());
}

TEST_F(Registry, TypeOptionsNameFormatsByLetterOrShortName) {
  // The letter R and the short name "rats" both give format 5, whose extension is added to a bare
  // name: "/d/x" becomes "/d/x.rat". The option key is accepted as T or TYPE, in either case.
  const vstring letter[] = {"T=R"};
  const DBRegistryEntry* rats = parseDatabaseEntrySpec("/d/x", letter);
  ASSERT_NE(rats, nullptr);
  EXPECT_EQ(rats->format, 5);
  EXPECT_EQ(rats->name, "/d/x.rat");
  const vstring shortName[] = {"TYPE=rats"};
  const DBRegistryEntry* again = parseDatabaseEntrySpec("/d/y", shortName);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->format, 5);
  const vstring unknown[] = {"type=nosuch"};
  // An unknown type gives null and an error that names the text, instead of falling back to the
  // native format.
  EXPECT_EQ(parseDatabaseEntrySpec("/d/z", unknown), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kUnrecognizedFormat);
  EXPECT_NE(std::string(formatThreadErrorMessage(false).view()).find("nosuch"), std::string::npos);
}

TEST_F(Registry, TheDefaultDatabaseAnswersItsAliasInAnyCase) {
  DBRegistryEntry e;
  e.name = "/d/def.tdb";
  e.alias = "DEF";
  e.format = 1;
  setDefaultDatabase(&e);
  // The registry is empty here, so the default database alone can answer. It does so under the
  // reserved alias in either case and under its own alias.
  for (const char* alias : {"_DEF_DB_", "_def_db_", "def"}) {
    SCOPED_TRACE(alias);
    const DBRegistryEntry* found = lookupDatabaseByAlias(alias, 0, true);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, "/d/def.tdb");
  }
  // With the last argument false the default database is left out, so the reserved alias finds
  // nothing even though a default is set.
  EXPECT_EQ(lookupDatabaseByAlias("_DEF_DB_", 0, false), nullptr);
  setDefaultDatabase(nullptr);
  EXPECT_EQ(lookupDatabaseByAlias("_DEF_DB_", 0, true), nullptr);
}

// Two programs that each read the registry, then change it and write it:
// neither loses what the other added or brings back what it removed.
TEST_F(Registry, TwoWritersKeepEachOthersChanges) {
  const auto entry = [](const char* name, const char* alias) {
    auto e = std::make_unique<DBRegistryEntry>();
    e->name = name;
    e->alias = alias;
    e->format = 1;
    return e;
  };
  // Reads the file into a fresh registry on each call, so the result shows what was stored and not
  // what either writer holds in memory.
  const auto aliasesInFile = [&]() {
    txDBRegistry read;
    read.load();
    std::string aliases;
    for (const auto& e : read.entries()) aliases += e->alias + " ";
    return aliases;
  };
  txDBRegistry first;
  first.loadText("Search=0\nDefDB=2\n");
  first.entries().push_back(entry("/d/old.tdb", "OLD"));
  ASSERT_TRUE(first.save());
  // Both registries now know OLD. From here each one changes its own list without reading the
  // other's.
  txDBRegistry second;
  second.load();
  first.entries().push_back(entry("/d/a.tdb", "A"));
  ASSERT_TRUE(first.save());
  second.entries().push_back(entry("/d/b.tdb", "B"));
  ASSERT_TRUE(second.save());
  // The second writer never loaded A, yet its save keeps it: its own OLD and B come first, then
  // the entry found in the file.
  EXPECT_EQ(aliasesInFile(), "OLD B A ");
  // The second removes OLD; the first, which still lists it, adds C.
  second.entries().erase(second.entries().begin());
  ASSERT_TRUE(second.save());
  first.entries().push_back(entry("/d/c.tdb", "C"));
  ASSERT_TRUE(first.save());
  // The first writer still held OLD, A and C. OLD is gone from the file and is not brought back,
  // and B is taken over after its own entries.
  EXPECT_EQ(aliasesInFile(), "A C B ");
}

TEST_F(Registry, SaveAndLoadGoThroughTheFileInTheDatabaseFolder) {
  txDBRegistry& r = databaseRegistry();
  r.loadText("Search=1\nDefDB=1\n/d/a.tdb,A,T,1,,,\n");
  r.entries()[0]->password = "pw";
  ASSERT_TRUE(r.save());
  const std::string bytes = testing::readFileBytes(folder_ / kRegistryFileName);
  // The compared text stops at the comma before the password, whose sealed form is checked by
  // reading it back below.
  EXPECT_TRUE(bytes.starts_with("Search=1\nDefDB=1\n/d/a.tdb,A,T,1,,,"));
  EXPECT_EQ(bytes.find("pw\n"), std::string::npos);
  // Empties the memory first, so the entry checked next can have come only from the file.
  r.loadText({});
  r.load();
  ASSERT_EQ(r.entries().size(), 1u);
  EXPECT_EQ(r.entries()[0]->password, "pw");
  // A missing file is an empty registry without an error.
  std::filesystem::remove(folder_ / kRegistryFileName);
  // The entry loaded earlier is still in memory, so this also shows that load() replaces the list
  // and does not add to it.
  r.load();
  EXPECT_TRUE(r.entries().empty());
  EXPECT_FALSE(threadErrorPending());
}

TEST_F(Registry, TheEntryDialogAddsAnUnregisteredAliasAndUpdatesARegisteredOne) {
  txDBRegistry& r = databaseRegistry();
  auto scripted = std::make_unique<ui::ScriptedUiBackend>();
  ui::ScriptedUiBackend& dialogs = *scripted;
  auto previous = ui::installUiBackend(std::move(scripted));
  const std::string path = (folder_ / "Sales.tdb").string();
  ui::DialogValues answer;
  // 1172 is the alias, 1173 the search flag and 340 the name. The alias is typed in small letters
  // and stored as SALES.
  answer.setText(1172, "sales");
  answer.setNumber(1173, 1);
  answer.setNumber(1177, 1);
  answer.setText(340, path);
  dialogs.expectDialog("DB_RegEntry", ui::kAnswerOk, answer);
  DBRegistryEntry entry;
  entry.name = path;
  entry.format = 1;
  // The results are kept in variables and mostly checked after the previous backend is back in
  // place.
  const bool added = r.editEntryFor(entry);
  ASSERT_EQ(r.entries().size(), 1u);
  // The entry of that alias now opens the dialog again and is updated.
  answer.setNumber(1173, 0);
  dialogs.expectDialog("DB_RegEntry", ui::kAnswerOk, answer);
  // The alias is already registered, so the entry is changed in place: the count stays at one and
  // the search flag becomes 0.
  const bool updated = r.editEntryFor(*r.entries()[0]);
  dialogs.expectDialog("DB_RegEntry", ui::kAnswerCancel);
  const bool cancelled = r.editEntryFor(*r.entries()[0]);
  (void)ui::installUiBackend(std::move(previous));
  EXPECT_TRUE(added);
  EXPECT_TRUE(updated);
  EXPECT_FALSE(cancelled);
  ASSERT_EQ(r.entries().size(), 1u);
  EXPECT_EQ(r.entries()[0]->alias, "SALES");
  EXPECT_EQ(r.entries()[0]->search, 0);
  // Clears the memory so that the reload shows whether the dialog itself wrote the file.
  r.loadText({});
  r.load();
  ASSERT_EQ(r.entries().size(), 1u) << "the file was written";
  EXPECT_EQ(r.entries()[0]->alias, "SALES");
}

TEST_F(Registry, TheRegistryDialogSavesOnOkAndCancelLeavesTheFileAsItWas) {
  txDBRegistry& r = databaseRegistry();
  auto scripted = std::make_unique<ui::ScriptedUiBackend>();
  ui::ScriptedUiBackend& dialogs = *scripted;
  auto previous = ui::installUiBackend(std::move(scripted));
  for (const char* name : {"Sales.tdb", "Costs.tdb"}) {
    // The answer gives a name and no alias, so the alias comes from the file name: Sales.tdb is
    // stored as SALES.
    ui::DialogValues entryAnswer;
    entryAnswer.setText(340, (folder_ / name).string());
    // The list dialog opens again after each Add. Two rounds of list and entry dialog plus the
    // closing OK make the five requests counted below.
    dialogs.expectDialog("DB_Reg", kRegistryAdd);
    dialogs.expectDialog("DB_RegEntry", ui::kAnswerOk, entryAnswer);
  }
  ui::DialogValues ok;
  ok.setNumber(kRegistryAutoSearch, 1);
  ok.setNumber(kRegistryPosition, 0);
  dialogs.expectDialog("DB_Reg", ui::kAnswerOk, ok);
  const bool stored = r.runRegistryDialog();
  // Copied before the second run, because the backend goes on collecting requests and the first
  // run is checked on its own.
  const std::vector<ui::DialogRequest> firstRun = dialogs.dialogRequests();
  const std::string savedFile = [&] {
    std::ifstream in(r.filePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();

  // Removing both and toggling, then Cancel.
  ui::DialogValues first;
  // Row 0 serves for both removals: once the first entry is gone, the second has moved up to that
  // row. Each removal asks for confirmation.
  first.setNumber(kRegistryList, 0);
  dialogs.expectDialog("DB_Reg", kRegistryRemove, first);
  dialogs.expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  dialogs.expectDialog("DB_Reg", kRegistryRemove, first);
  dialogs.expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  dialogs.expectDialog("DB_Reg", ui::kAnswerCancel);
  const bool cancelled = r.runRegistryDialog();
  const std::vector<ui::DialogRequest> all = dialogs.dialogRequests();
  (void)ui::installUiBackend(std::move(previous));

  EXPECT_TRUE(stored);
  EXPECT_FALSE(cancelled);
  ASSERT_EQ(firstRun.size(), 5u);
  EXPECT_EQ(firstRun[4].values.text(kRegistryList).find('\n') != std::string::npos, true) << "two rows";
  // The second run adds three list dialogs. The two confirmations are messages and are not counted
  // among the dialogs.
  ASSERT_EQ(all.size(), firstRun.size() + 3);
  EXPECT_EQ(all.back().values.text(kRegistryList), "") << "both were gone before Cancel";
  std::ifstream in(r.filePath(), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), savedFile);
  // Cancel brings back the entries in memory as well as leaving the file alone, although both had
  // been removed while the dialog was open.
  ASSERT_EQ(r.entries().size(), 2u);
  EXPECT_EQ(r.entries()[0]->alias, "SALES");
  EXPECT_EQ(r.autoSearch, 1);
  EXPECT_EQ(r.defaultPosition, 0);
}

TEST_F(Registry, TheEntryDialogProposesAFourLetterAliasForAnEntryWithoutOne) {
  auto scripted = std::make_unique<ui::ScriptedUiBackend>();
  ui::ScriptedUiBackend& dialogs = *scripted;
  auto previous = ui::installUiBackend(std::move(scripted));
  // Cancel is enough here, because the proposed alias is read from the values the dialog was
  // opened with.
  dialogs.expectDialog("DB_RegEntry", ui::kAnswerCancel);
  DBRegistryEntry entry;
  entry.name = (folder_ / "2010 sales.tdb").string();
  entry.format = 1;
  DatabaseSpecRecord record;
  entry.toRecord(record);
  (void)databaseRegistry().askEntry(record);
  const std::vector<ui::DialogRequest> requests = dialogs.dialogRequests();
  (void)ui::installUiBackend(std::move(previous));
  ASSERT_EQ(requests.size(), 1u);
  // "2010 sales" loses its digits and the space and is then cut to four letters, giving SALE.
  EXPECT_EQ(requests[0].values.text(1172), "SALE");
}

// Link texts take the registered alias, found by alias in any case or by
// the database's name; an unregistered file database keeps its path.
TEST_F(Registry, LinkTextsTakeTheRegisteredAlias) {
  databaseRegistry().loadText("Search=1\nDefDB=2\n/d/macro.tdb,MACRO,T,1,,,\n");
  // Takes the current service out and keeps it, so that it can be put back at the end. The real
  // service is installed after that.
  auto previous = installDatabaseLinks(nullptr);
  installDatabaseLinksService();
  struct Case {
    const char* given;
    const char* want;
  };
  // The object name is upper-cased in each row, while an unregistered path keeps its letters as
  // given.
  const Case cases[] = {
      {"macro::gdp", "MACRO::GDP"},
      {"Macro::Gdp", "MACRO::GDP"},
      {"/d/macro.tdb::gdp", "MACRO::GDP"},
      {"/d/other.tdb::cpi", "/d/other.tdb::CPI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    // The text is resolved in place, so it needs a variable of its own that can be compared
    // afterwards.
    vstring text(c.given);
    EXPECT_EQ(databaseLinks().resolveLinkText(text), kLinkTextResolved);
    EXPECT_EQ(std::string(text.view()), c.want);
    EXPECT_EQ(currentThreadErrorCode(), 0);
    // Drops what this row may have left among the open entries, so that the next one starts
    // without it.
    dropTemporaryDatabaseEntries();
  }
  (void)installDatabaseLinks(std::move(previous));
}

// The specification dialog's registry buttons: "Add to Registry" needs an
// alias and overwrites a registered one only after the question; "Browse
// Registry" fills the record from the chosen entry. The dialog opens again
// after each.
TEST_F(Registry, TheSpecificationDialogAddsToAndBrowsesTheRegistry) {
  databaseRegistry().loadText("Search=0\nDefDB=2\n/d/macro.tdb,MACRO,F,1,,,\n");
  testing::ScopedScriptedUi ui;
  ui::DialogValues noAlias;
  noAlias.setText(kSpecName, "/d/sales.tdb");
  noAlias.setText(kSpecAlias, "");
  // Gives the alias alone. The name typed in the round before is still in the dialog, which is why
  // the overwritten entry ends up with /d/sales.tdb.
  ui::DialogValues taken;
  taken.setText(kSpecAlias, "macro");
  ui::DialogValues chosen;
  chosen.setNumber(kRegBrowseList, 0);
  ui->expectDialog("DB_NewFile", kSpecAddToRegistry, noAlias);
  ui->expectMessage("MSG_ERROR", ui::kAnswerOk);
  ui->expectDialog("DB_NewFile", kSpecAddToRegistry, taken);
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  ui->expectDialog("DB_NewFile", kSpecBrowseRegistry);
  ui->expectDialog("DB_RegBrowse", kRegBrowseSelect, chosen);
  ui->expectDialog("DB_NewFile", ui::kAnswerOk);
  DatabaseSpecRecord record;
  // Starts from a third name, so the final /d/sales.tdb cannot be a leftover of the record's first
  // value.
  copyRecordField(record.name, "/d/other.tdb");
  EXPECT_EQ(runDatabaseSpecDialog(record, specmode::kSpecification), 1);
  const std::vector<ui::ShownMessage>& shown = ui->shownMessages();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[0].text.find("A Database Alias (short name) must be provided"), std::string::npos);
  EXPECT_EQ(shown[1].text,
            "MACRO is the Alias for a registered database.\r\n\r\nDo you want to overwrite MACRO in the database "
            "registry?");
  // Still one entry: Yes replaces the entry that has the alias and does not add a second one.
  ASSERT_EQ(databaseRegistry().entries().size(), 1u);
  EXPECT_EQ(databaseRegistry().entries()[0]->name, "/d/sales.tdb") << "overwritten after Yes";
  EXPECT_TRUE(std::filesystem::exists(databaseRegistry().filePath()));
  // The browse chose the (overwritten) entry.
  EXPECT_STREQ(record.name, "/d/sales.tdb");
  EXPECT_STREQ(record.alias, "MACRO");
  EXPECT_EQ(record.linkMode, -1);
}

// A new database's password is asked a second time; a different one is
// error 803 and the dialog again, Cancel there cancels the whole.
TEST_F(Registry, ANewDatabasePasswordIsAskedTwice) {
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancelled" : "confirmed");
    testing::ScopedScriptedUi ui;
    ui::DialogValues typed;
    typed.setText(kSpecPassword, "secret");
    ui::DialogValues wrong;
    // Differs from the first password in the case of one letter, so the comparison has to respect
    // case.
    wrong.setText(1300, "secreT");
    ui::DialogValues right;
    right.setText(1300, "secret");
    ui->expectDialog("DB_NewFile", ui::kAnswerOk, typed);
    ui->expectDialog("DB_PasswordDlg", ui::kAnswerOk, wrong);
    // No password is typed this time. The one from the first round stays in the dialog and is
    // verified against the second answer.
    ui->expectDialog("DB_NewFile", ui::kAnswerOk);
    ui->expectDialog("DB_PasswordDlg", cancel ? ui::kAnswerCancel : ui::kAnswerOk, right);
    DatabaseSpecRecord record;
    copyRecordField(record.name, "/d/Fresh.tdb");
    // Cancel in the verification gives 2, while a confirmed password gives 1.
    EXPECT_EQ(runDatabaseSpecDialog(record, specmode::kNewDatabase), cancel ? 2 : 1);
    ASSERT_EQ(ui->shownMessages().size(), 1u);
    EXPECT_NE(ui->shownMessages()[0].text.find("The passwords do not match"), std::string::npos);
    const std::vector<ui::DialogRequest> asked = ui->dialogRequests();
    ASSERT_EQ(asked.size(), 4u);
    // The prompt shows the name without folder and extension: "/d/Fresh.tdb" becomes "Fresh".
    EXPECT_EQ(asked[1].values.text(1302), "Please verify the password for Fresh");
    EXPECT_EQ(asked[0].caption, "New Database");
  }
}

// "Browse Files": the chosen file's type gives the format (FAME's type
// shows every file, a type of several extensions leaves it to the name, else
// native) and the name that format's extension; the login is emptied and the
// alias typed so far kept. Without a choice the format is the opened one.
TEST_F(Registry, BrowseFilesTakesTheFormatOfTheChosenType) {
  // ".DAT" is matched in any case and gives format 3. An empty extension gives format 2, and
  // "prices" gains ".db". With the long list the name decides: "macro.in7" gives 7, while "macro"
  // has no extension and becomes native with ".tdb". An empty path stands for a cancelled browse.
  struct Case {
    const char* path;
    const char* extension;
    int32_t format;
    const char* name;
  } cases[] = {
      {"/d/q/Sales.dat", ".DAT", 3, "/d/q/Sales.dat"},
      {"/d/f/prices", "", 2, "/d/f/prices.db"},
      {"/d/q/macro.in7", "*.tdb;*.dat;*.db;*.fdb;*.tsd;*.trl;*.in7;*.tsp;*.rat;*.dds", 7, "/d/q/macro.in7"},
      {"/d/q/macro", "*.tdb;*.dat;*.db;*.fdb;*.tsd;*.trl;*.in7;*.tsp;*.rat;*.dds", 1, "/d/q/macro.tdb"},
      {"", "", 24, "/d/old.tdb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Both modes treat the chosen file alike. They differ in the file dialog, which opens an
    // existing file for a specification but not for a new database.
    for (const int32_t mode : {specmode::kSpecification, specmode::kNewDatabase}) {
      testing::ScopedScriptedUi ui;
      ui::DialogValues typed;
      typed.setText(kSpecAlias, "old6");
      typed.setText(kSpecUser, "ann");
      typed.setNumber(kSpecFormat, 1);  // the list moved before the browse
      ui->expectDialog("DB_NewFile", kSpecBrowseFiles, typed);
      ui::FileDialogAnswer chosen;
      chosen.path = c.path;
      chosen.chosenExtension = c.extension;
      ui->expectFileDialog(chosen);
      ui->expectDialog("DB_NewFile", ui::kAnswerOk);
      DatabaseSpecRecord record;
      copyRecordField(record.name, "/d/old.tdb");
      // Differs from the typed 1, so the cancelled case can tell the format the dialog was opened
      // with from the one the list was moved to.
      record.format = 24;
      EXPECT_EQ(runDatabaseSpecDialog(record, mode), 1);
      EXPECT_TRUE(ui->unexpectedMessages().empty());
      ASSERT_EQ(ui->fileDialogs().size(), 1u);
      EXPECT_EQ(ui->fileDialogs()[0].kind, kDatabaseFiles);
      EXPECT_EQ(ui->fileDialogs()[0].open, mode == specmode::kSpecification);
      EXPECT_EQ(ui->fileDialogs()[0].initialName, "/d/old.tdb");
      EXPECT_EQ(record.format, c.format);
      EXPECT_STREQ(record.name, c.name);
      EXPECT_STREQ(record.alias, "OLD6");
      // The typed user goes with a chosen file and stays when the browse was cancelled; the alias,
      // upper-cased, survives both.
      EXPECT_STREQ(record.user, c.path[0] != '\0' ? "" : "ann");
      // The reopened dialog shows what the browse chose.
      EXPECT_EQ(ui->dialogRequests().back().values.text(kSpecName), c.name);
    }
  }
}

// The bank browse fetches the server's list under its status text and hands
// it to the tree; the chosen bank comes back as the name, Cancel keeps it.
TEST_F(Registry, BankBrowseShowsTheServersListAndTakesTheChosenBank) {
  for (const bool confirm : {true, false}) {
    testing::ScopedScriptedUi ui;
    ui::DialogValues picked;
    // The same pick is queued for Cancel too, so CPI in that round shows that the dialog's value
    // is dropped unless it was confirmed.
    picked.setText(kBankChosenName, "GDP");
    ui->expectDialog("DB_BROWSEBANKS", confirm ? ui::kAnswerOk : ui::kAnswerCancel, picked);
    std::string server = "srv", user = "ann", password = "pw", name = "CPI";
    // The name goes in as the starting bank and comes back as the chosen one, and the return value
    // says whether a choice was made.
    EXPECT_EQ(browseBanks(1, server, user, password, name), confirm);
    EXPECT_TRUE(ui->unexpectedMessages().empty());
    EXPECT_EQ(name, confirm ? "GDP" : "CPI");
    ASSERT_FALSE(ui->statusTexts().empty());
    EXPECT_EQ(ui->statusTexts().front(), "Fetching bank list...");
    ASSERT_EQ(ui->dialogRequests().size(), 1u);
    EXPECT_EQ(ui->dialogRequests()[0].values.text(kBankChosenName), "CPI") << "the tree starts on the given bank";
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }
}

}  // namespace
}  // namespace tamrix
