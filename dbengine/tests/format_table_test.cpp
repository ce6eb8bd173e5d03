/*
 * Checks the table of database formats from the outside: the order in which formats are offered,
 * the ids, flags and kinds behind their names, the way from a file name or type text to a format,
 * the attribute texts, and the server that a format creates. Built-in rows come first and
 * registered extensions follow them, so many checks walk the table by index until a null entry
 * ends it. The extension registry, the Haver check and the settings outlive a single test. The
 * fixture therefore resets the first two around each test, and the settings test empties the
 * values it wrote.
 */
#include "dbengine/server/format_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "dbengine/drivers/givewin_client.h"
#include "dbengine/drivers/rats_file.h"
#include "dbengine/drivers/stacked_file.h"
#include "dbengine/drivers/tolven_client.h"
#include "dbengine/exports/format_servers.h"
#include "dbengine/native/personal_server.h"
#include "dbengine/native/record_file.h"
#include "dbengine/online/datastream2_client.h"
#include "dbengine/online/datastream_client.h"
#include "dbengine/online/factset_client.h"
#include "dbengine/online/odbc_client.h"
#include "dbengine/server/callback_client.h"
#include "dbengine/server/extension_registry.h"
#include "dbengine/tests/index_test_support.h"
#include "platform/settings/registry.h"
#include "platform/testing/test_support.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/error_messages.h"

namespace tamrix {
namespace {

using testing::cs;

// The list is an array of ids that a 0 entry ends, so 0 cannot be the id of a listed format.
// Copying it into a vector lets a test compare the whole order at once and show both sides on
// failure.
std::vector<int32_t> listed() {
  std::vector<int32_t> ids;
  for (const int32_t* id = format_list(); *id != 0; ++id) ids.push_back(*id);
  return ids;
}

// Builds a row with just enough filled in to register. Name and type are both made from the id, so
// 52 gives "Ext52", while the description is what decides the place in the list. Fields not set
// here keep their defaults, among them required_version, which one test raises.
format_row_values extension(int32_t id, const char* description) {
  format_row_values v;
  v.id = id;
  v.name = cs("Ext" + std::to_string(id));
  v.description = cs(description);
  v.type = cs("Ext" + std::to_string(id));
  v.dbidlabel = cs("Database");
  return v;
}

class FormatTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registered rows would stay for the next test and shift list positions, the row count and the
    // capacity, so they are cleared before as well as after each test.
    clear_registered_formats();
    (void)install_haver_file_check(nullptr);
  }
  void TearDown() override {
    clear_registered_formats();
    (void)install_haver_file_check(nullptr);
  }
};

TEST_F(FormatTable, OffersTheBuiltInFormatsInTheirOrder) {
  // The offered list is shorter than the table and ordered differently: 20 ids here against 25
  // rows below. Formats 18 and 27, for example, have rows but are not offered.
  EXPECT_EQ(listed(),
            (std::vector<int32_t>{1, 24, 25, 26, 22, 15, 10, 19, 21, 2, 11, 23, 3, 20, 4, 12, 7, 5, 6, 8}));
  // Indexes start at 0, so 24 is the last of 25 built-in rows and 25 gives null. The loops in the
  // later tests depend on that null to stop.
  ASSERT_NE(format_table_entry(24), nullptr);
  EXPECT_EQ(format_table_entry(24)->id, 27);
  EXPECT_EQ(format_table_entry(25), nullptr);
  EXPECT_EQ(format_table_entry(6)->id, 8) << "rows keep the table's order, not the ids'";
  EXPECT_EQ(find_format(13), nullptr);
  EXPECT_EQ(format_display_name(17).view(), "");
  EXPECT_EQ(format_from_type_name("tamrix6"), 24);
  // Fame and Fame Server share the short type F, as the attribute text of format 11 shows, so
  // moving row 11 ahead of row 2 would change this answer. The lower-case letter shows that case
  // does not matter.
  EXPECT_EQ(format_from_type_or_short_type("f"), 2) << "the first row in table order wins";
  EXPECT_EQ(format_from_type_or_short_type("nothing"), 0);
}

TEST_F(FormatTable, EveryFlagBitOfTheRowsHasOneName) {
  // The flags words as numbers, so that no change of a bit's name changes
  // what a row carries; together the rows set every bit a built-in row has.
  const struct {
    int32_t id;
    int32_t flags;
  } words[] = {{1, 0x20044},  {3, 0x0014},   {10, 0x2004F}, {11, 0x2034C}, {15, 0x0244},
               {19, 0xC0094}, {22, 0xC009B}, {23, 0x0018},  {24, 0x20024}};
  // The rows listed here use 13 different bits between them, while 14 names follow below. One name
  // therefore stands for a bit that none of these rows sets.
  for (const auto& w : words) {
    SCOPED_TRACE(w.id);
    ASSERT_NE(find_format(w.id), nullptr);
    EXPECT_EQ(find_format(w.id)->flags, w.flags);
  }
  // The link format is told apart by its kind, a field of its own beside the flags, so it is
  // checked separately.
  ASSERT_NE(find_format(TX_FORMAT_ID_LINK), nullptr);
  EXPECT_EQ(find_format(TX_FORMAT_ID_LINK)->kind, formatkind::kLink);

  const int32_t names[] = {TX_FORMAT_NEEDS_PASSWORD, TX_FORMAT_NEEDS_USER,         TX_FORMAT_NAMED_DATABASES,
                           TX_FORMAT_NEEDS_SERVER,   TX_FORMAT_READ_ONLY,          TX_FORMAT_CREATE_ONLY,
                           TX_FORMAT_CREATABLE,      TX_FORMAT_BROWSER_SEARCH,     TX_FORMAT_TAKES_USER,
                           TX_FORMAT_TAKES_PASSWORD, TX_FORMAT_LISTS_DATABASES,    TX_FORMAT_SHORT_LOCKING,
                           TX_FORMAT_NO_SEARCH_ALL,  TX_FORMAT_NO_ATTRIBUTE_SEARCH};
  // Collects the bits already taken by a name; at the end it is the mask of all named bits.
  int32_t named = 0;
  for (const int32_t bit : names) {
    SCOPED_TRACE(bit);
    EXPECT_NE(bit, 0);
    // Subtracting 1 and masking clears the lowest set bit, so a single bit leaves 0: 0x40 & 0x3F
    // is 0, but 0x14 & 0x13 leaves 0x10. Zero would pass this line too, which is why it is ruled
    // out just before.
    EXPECT_EQ(bit & (bit - 1), 0) << "one bit a name";
    // This has to come before the bit is added to the mask, or each name would collide with
    // itself.
    EXPECT_EQ(named & bit, 0) << "one name a bit";
    named |= bit;
  }
  // Masking with ~named leaves the bits of a row that have no name. The loop runs to the null
  // entry, so a newly added row is covered without a change here.
  for (int32_t i = 0; const format_row* row = format_table_entry(i); ++i)
    EXPECT_EQ(row->flags & ~named, 0) << row->id;
}

TEST_F(FormatTable, EveryFormatIdAndKindThatHostsCompareHasOneName) {
  // Each name against its row's id and name as numbers and texts, so that a
  // name moved to another row fails; the engine's own names (its format ids
  // or its drivers' ids) are the same.
  const struct {
    // The first two fields are constants from two sets of headers, and the other three are
    // literals. Comparing both constants with the literal catches a change made to the two of them
    // together, which comparing them with each other would miss.
    int32_t named;
    int32_t engine;
    int32_t id;
    const char* row;
    int32_t kind;
  } ids[] = {
      {TX_FORMAT_ID_NATIVE, formatid::kNative, 1, "Tamrix TDB", 0},
      {TX_FORMAT_ID_FAME, formatid::kFame, 2, "Fame", 0},
      {TX_FORMAT_ID_HAVER, formatid::kHaver, 3, "Haver", 0},
      {TX_FORMAT_ID_TSD, stackedformat::kTsd, 4, "Tolven TSD", 0},
      {TX_FORMAT_ID_RATS, kRatsFormatId, 5, "Rats 4.x", 0},
      {TX_FORMAT_ID_RATS_PORTABLE, stackedformat::kRatsPortable, 6, "Rats Portable", 0},
      {TX_FORMAT_ID_GIVEWIN, kGivewinFormatId, 7, "GiveWin/PcGive", 0},
      {TX_FORMAT_ID_TSP_PORTABLE, stackedformat::kTsp, 8, "TSP Portable", 0},
      {TX_FORMAT_ID_KVBBASE, formatid::kKvbbase, 10, "KVBBase", 1},
      {TX_FORMAT_ID_DDS, stackedformat::kDds, 12, "Dumpbank format", 0},
      {TX_FORMAT_ID_FAME_SERVER, formatid::kFameServer, 11, "Fame Server", 1},
      {TX_FORMAT_ID_LINK, formatid::kLink, 15, "KVBPro Link", 2},
      {TX_FORMAT_ID_WORKFILE, formatid::kWorkfile, 18, "Tamrix WF", 0},
      {TX_FORMAT_ID_ECOWIN, formatid::kEcowin, 19, "EcoWin", 1},
      {TX_FORMAT_ID_FACTSET, kFactsetFormatId, 21, "FactSet", 1},
      {TX_FORMAT_ID_DATASTREAM_XML, kDatastreamXmlFormatId, 22, "DatastreamXML", 1},
      {TX_FORMAT_ID_NATIVE_V6, formatid::kNative6, 24, "Tamrix v6", 0},
      {TX_FORMAT_ID_NATIVE_V6, recordfile::kOlderFormatId, 24, "Tamrix v6", 0},
      {TX_FORMAT_ID_DATASTREAM, kDatastreamFormatId, 26, "Datastream", 1},
      // The databases of the relational driver are reported as KVBBase ones.
      {TX_FORMAT_ID_KVBBASE, kOdbcAnsweredFormatId, 10, "KVBBase", 1},
      // Rows that only the engine compares: its name and its driver's.
      {formatid::kTolvenBank, kTolvenFormatId, 25, "Tolven BNK", 0},
      {formatid::kCallback, kCallbackFormatId, 27, "Callback", 0},
  };
  for (const auto& c : ids) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(c.named, c.id);
    EXPECT_EQ(c.engine, c.id);
    // The row is found through the constant, so a constant that points at a different row shows up
    // in the name and kind below.
    const format_row* row = find_format(c.named);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->name, c.row);
    EXPECT_EQ(row->kind, c.kind);
  }

  const struct {
    int32_t named;
    int32_t engine;
    int32_t kind;
  } kinds[] = {{TX_FORMAT_KIND_FILE, formatkind::kFile, 0},
               {TX_FORMAT_KIND_SERVER, formatkind::kServer, 1},
               {TX_FORMAT_KIND_LINK, formatkind::kLink, 2}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    EXPECT_EQ(k.named, k.kind);
    EXPECT_EQ(k.engine, k.kind);
  }

  // The extension ids are the ten past every built-in row, one for each
  // extension the registry takes.
  EXPECT_EQ(TX_FORMAT_ID_FIRST_EXTENSION, 50);
  EXPECT_EQ(TX_FORMAT_ID_LAST_EXTENSION, 59);
  EXPECT_EQ(formatid::kFirstExtension, 50);
  EXPECT_EQ(formatid::kLastExtension, 59);
  // Both ends belong to the range: 59 - 50 + 1 is 10. Raising the maximum means moving the last id
  // along with it.
  EXPECT_EQ(TX_FORMAT_ID_LAST_EXTENSION - TX_FORMAT_ID_FIRST_EXTENSION + 1, kMaximumExtensions);
  // A built-in id of 50 or more would fall into the range for extensions, and an id could then
  // mean two formats.
  for (int32_t i = 0; const format_row* row = format_table_entry(i); ++i) EXPECT_LT(row->id, 50) << row->name;
}

TEST_F(FormatTable, TheBuiltInFormatsFoundThroughTheirOwnBrowserAreTheNamedOnes) {
  // The database window picks the browser's bar for these ids by name.
  std::vector<int32_t> browsed;
  // The loop is bounded by the built-in count and does not test for null, so the count must not
  // exceed the rows the table has. The ids come out in table order: 19, 21, 22, 26.
  for (int32_t i = 0; i < kBuiltInFormatCount; ++i) {
    const format_row* row = format_table_entry(i);
    if ((row->flags & TX_FORMAT_BROWSER_SEARCH) != 0) browsed.push_back(row->id);
  }
  EXPECT_EQ(browsed, (std::vector<int32_t>{TX_FORMAT_ID_ECOWIN, TX_FORMAT_ID_FACTSET,
                                           TX_FORMAT_ID_DATASTREAM_XML, TX_FORMAT_ID_DATASTREAM}));
}

TEST_F(FormatTable, FileNamesGiveTheirFormat) {
  struct Case {
    const char* name;
    int32_t format;
  };
  // Outer blanks and the case of the extension are ignored. A missing, empty or unknown extension
  // falls back to the native format 1. A name in angle brackets means the callback format 27,
  // unless a dot follows the opening bracket. "x.dat" gives 0 because the fixture has installed no
  // check that could accept it as a Haver file.
  const Case cases[] = {
      {"data/Prices.tdb", 1}, {"  PRICES.TDB  ", 1}, {"x.db", 2},      {"x.tsd", 4},  {"x.RAT", 5},
      {"x.trl", 6},           {"x.tsp", 8},          {"x.In7", 7},     {"x.mat", 9},  {"x.dds", 12},
      {"x.dir", 16},          {"x.edp", 14},         {"x.WF1", 18},    {"x.fdb", 20}, {"x.bnk", 25},
      {"noextension", 1},     {"ends.", 1},          {"x.unknown", 1}, {"<>", 27},    {"<remote>", 27},
      {"<.hidden>", 1},       {" <host> ", 27},      {"x.dat", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(format_from_file_name(cs(c.name)), c.format) << c.name;
}

TEST_F(FormatTable, HaverFilesAreTheOnesItsCheckAccepts) {
  (void)install_haver_file_check([](const counted_string& name) { return name.view() == "good.dat"; });
  // The installed function decides about ".dat" names. A refused one gives 0 and not the native
  // format that unknown extensions fall back to.
  EXPECT_EQ(format_from_file_name(cs("good.dat")), 3);
  // The extension is recognized in capitals as well, so this name is a Haver candidate that the
  // check turns down.
  EXPECT_EQ(format_from_file_name(cs("other.DAT")), 0);
}

TEST_F(FormatTable, ExtensionsAreStrippedAndAddedWithoutCaseKeepingTheName) {
  EXPECT_EQ(strip_format_extension(1, cs("Folder/My.TDB")).view(), "Folder/My");
  // The extension has to match as a whole: ".tdbx" merely begins with ".tdb", so nothing is cut.
  EXPECT_EQ(strip_format_extension(1, cs("Folder/My.tdbx")).view(), "Folder/My.tdbx");
  // An extension that is already there in any case counts as present, so it is neither doubled nor
  // respelled.
  EXPECT_EQ(add_format_extension(1, cs("My.Tdb")).view(), "My.Tdb");
  EXPECT_EQ(add_format_extension(1, cs("My")).view(), "My.tdb");
  EXPECT_EQ(add_format_extension(10, cs("My")).view(), "My") << "a format without an extension";
  EXPECT_EQ(strip_format_extension(10, cs("My.tdb")).view(), "My.tdb");
}

TEST_F(FormatTable, WebServiceServersAreSettingsWithTheVendorsAddressesAsDefaults) {
  const struct Case {
    int32_t id;
    const char* setting;
    const char* fallback;
  } cases[] = {
      {22, "DatastreamXML Server", "product.datastream.com/zappy"},
      {23, "FRED Server", "api.stlouisfed.org/fred"},
      {26, "Datastream Server", "dataworks.thomson.com/Dataworks/Enterprise/1.0/webServiceClient.asmx"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    // An empty setting counts as not set. Writing it first makes the default appear whatever value
    // was stored before the test.
    ASSERT_TRUE(platform::writeRegistryValue(platform::kProductKeyPath, c.setting, ""));
    const format_row* before = find_format(c.id);
    EXPECT_STREQ(before->server, c.fallback);
    ASSERT_TRUE(platform::writeRegistryValue(platform::kProductKeyPath, c.setting, "https://127.0.0.1:9/x"));
    // The row is looked up again after the write, and the new address shows at once. A table
    // filled a single time at start would still give the default here.
    EXPECT_STREQ(find_format(c.id)->server, "https://127.0.0.1:9/x");
    // The comma closes the searched text, so an address with something more behind it would not
    // match.
    EXPECT_NE(format_attribute_text(c.id, 0).view().find("server=https://127.0.0.1:9/x,"),
              std::string_view::npos);
    // The table's own walk sees the same row.
    for (int32_t i = 0; const format_row* row = format_table_entry(i); ++i) {
      if (row->id == c.id) {
        EXPECT_STREQ(row->server, "https://127.0.0.1:9/x");
      }
    }
    // Settings outlive the test, so the value is emptied again and the default must come back.
    ASSERT_TRUE(platform::writeRegistryValue(platform::kProductKeyPath, c.setting, ""));
    EXPECT_STREQ(find_format(c.id)->server, c.fallback);
  }
}

TEST_F(FormatTable, AttributeTextsFollowTheRows) {
  // Parts are joined by commas and a row's absent fields are left out. The list of extensions
  // contains commas itself, which is why it stands in quotes.
  EXPECT_EQ(format_attribute_text(3, 0).view(),
            "name=Haver,description=Haver Database,type=Haver,shorttype=H,ext=dat,extlist=\"dat,idx,lok\","
            "nocreate,readonly,login");
  EXPECT_EQ(format_attribute_text(27, 0).view(),
            "name=Callback,description=Callback,type=Callback,nocreate,readonly,dbidlabel=<callback>,login");
  // The address is taken from the row and not written out, so this check holds for whatever the
  // setting currently says.
  EXPECT_EQ(format_attribute_text(23, 0).view(),
            "name=FRED,description=FRED Database,type=FRED,shorttype=X,server=" +
                std::string(find_format(23)->server) + ",nocreate,readonly,login=server");
  // An empty server address still yields "server=", unlike the extension fields, which vanish when
  // the row has none.
  EXPECT_EQ(format_attribute_text(11, 0).view(),
            "name=Fame Server,description=Fame Server Database,type=Fame,shorttype=F,server=,locking=short,"
            "login=server|user|pass|dbid");
  // An id without a row gives an empty text and no exception, so a caller has to test for empty.
  EXPECT_EQ(format_attribute_text(99, 0).view(), "");
  EXPECT_EQ(format_attribute_text(55, 1).view(), "") << "an extension id without a row";
}

TEST_F(FormatTable, RegisteredFormatsJoinTheListByKindAndDescription) {
  (void)register_format(extension(50, "Zeta Data File"));
  (void)register_format(extension(51, "Aardvark Service"));
  (void)register_format(extension(52, "Alpha Data File"));
  (void)register_format(extension(53, "Jupiter Service"));
  // Taken after all four registrations, because each one can shift the positions of those before
  // it.
  const std::vector<int32_t> ids = listed();
  // Position of an id in the list; an id that is not listed gives the list's length. The resulting
  // order begins 1, 24, 25, 51, 26, and further on runs 20, 53, 52, 4, with 50 at the very end.
  const auto at = [&ids](int32_t id) { return std::find(ids.begin(), ids.end(), id) - ids.begin(); };
  EXPECT_EQ(at(51), at(25) + 1) << "a service that sorts before every other goes right after the head";
  EXPECT_EQ(at(53), at(20) + 1) << "after the last entry from the end that sorts before it";
  EXPECT_EQ(at(52), at(53) + 1) << "a file format goes after every format that is not one";
  EXPECT_EQ(ids.back(), 50) << "'Zeta Data File' sorts after 'TSP Portable File'";
  // The table itself is not sorted: the row registered first takes the first index after the
  // built-in ones, although the list shows it last.
  EXPECT_EQ(format_table_entry(25)->id, 50);
  EXPECT_EQ(format_display_name(52).view(), "Ext52");
}

TEST_F(FormatTable, RegistryGrowsTenSlotsAtATimeAndRefusesNewerExtensions) {
  format_row_values newer = extension(50, "Newer");
  // Asks for a higher version than the engine offers, so registration has to throw.
  newer.required_version = 71;
  try {
    (void)register_format(newer);
    FAIL() << "a newer extension registered";
  } catch (const db_exception& e) {
    EXPECT_EQ(db_exception_message(e).view(),
              "Ext50 database extension requires a more recent version of Tamrix");
  }
  // The refusal must come before a slot is taken, or the counts in the loop below would be off by
  // one.
  EXPECT_EQ(registered_format_count(), 0);
  for (int32_t i = 0; i < 11; ++i) {
    (void)register_format(extension(50 + i, "Service"));
    // Ten rows, i from 0 to 9, fit into the first ten slots. The eleventh, at i = 10, makes the
    // capacity 20.
    EXPECT_EQ(registered_format_capacity(), i < 10 ? 10 : 20);
  }
  format_row_values changed = extension(55, "Changed Service");
  changed.name = cs("Renamed");
  // The row to change is found by its id, so even its name can be replaced.
  ASSERT_NE(update_registered_format(changed), nullptr);
  EXPECT_EQ(format_display_name(55).view(), "Renamed");
  // An update does not add: an id that was not registered gives null.
  EXPECT_EQ(update_registered_format(extension(70, "None")), nullptr);
}

TEST_F(FormatTable, CreatesTheNativeServerAndRefusesFormatsWithoutADriver) {
  // The server makes created.tdb: a fresh folder holds it, so it is new.
  const std::filesystem::path folder = testing::freshTestPath("created");
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "created").string();
  // Format 0 leaves the choice to the file name. The blanks around the name and the capital ".TDB"
  // are there to be removed, so that the database name below equals the plain path.
  std::unique_ptr<ObjectServer> server =
      create_server(0, cs(" " + path + ".TDB "), 1, 1, 0, cs(""), cs(""), cs(""));
  EXPECT_EQ(server->get_format_id(), 1);
  EXPECT_EQ(server->database_name.view(), path);
  // Destroying the first server before the next is made matters: a plain assignment would build
  // the second one while the first still had the file.
  server.reset();
  server = create_server(1, cs(path), 0, 0, 0, cs(""), cs(""), cs(""));
  EXPECT_EQ(server->write_access, 0);

  struct Case {
    int32_t format;
    const char* name;
    const char* message;
  };
  // The first two names have nothing left as a file name, the second once its extension is
  // stripped, as the empty quotes in its message show. Ids 49 and 50 lie on either side of the
  // start of the extension range, and neither has a row here.
  const Case refusals[] = {
      {1, "folder\\", "'folder\\' is not a legal file name"},
      {1, ".tdb", "'' is not a legal file name"},
      {49, "unknown",
       "database format not found: database extension may be missing, broken or not supported by this "
       "version of "
       "Tamrix"},
      {50, "ext",
       "database format not found: database extension may be missing, broken or not supported by this "
       "version of Tamrix"},
  };
  for (const Case& c : refusals) {
    try {
      (void)create_server(c.format, cs(c.name), 0, 0, 0, cs(""), cs(""), cs(""));
      // ADD_FAILURE records the error and goes on, so the remaining cases still run.
      ADD_FAILURE() << c.name << " made a server";
    } catch (const db_exception& e) {
      EXPECT_EQ(db_exception_message(e).view(), c.message) << c.name;
      if (e.code == kErrorFormatNotFound) {
        // Here the exception carries the id that was asked for as text, "49" or "50".
        EXPECT_EQ(e.arguments.view(), std::to_string(c.format));
      }
    }
  }
}

}  // namespace
}  // namespace tamrix
