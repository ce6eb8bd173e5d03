// Commands executed into rowsets over the quarterly database that the suite
// program provider_fixtures.prg writes: GDP = 100 + quarter number from 0
// (1990Q1 to 1992Q4), CONS = 50 + the same with 1990Q3 missing, REGION
// "north", M the 3 x 3 matrix 1..9 by columns, S the symmetric matrix of
// the lower triangle 1..6 by columns, V = (7, 8, 9), G a group, and the
// annual YEARLY (1990-1992). The values
// expected follow from those formulas.
#include <gtest/gtest.h>

#include "dbengine/api/tx_dbase.h"
#include <cmath>
#include <cstddef>

#include "oledb/column_source.h"
#include "oledb/prov_rowset.h"
#include "oledb/prov_session.h"
#include "oledb/prov_source.h"
#include "oledb/tests/provider_test_support.h"
#include "platform/com/error_info.h"

namespace tamrix::oledb {
namespace {

using platform::ComResult;
using platform::ObjectPtr;
using testing::textProperty;
using testing::unsignedProperty;
using Texts = std::vector<std::string>;

// Each test gets a session on a fresh data source over provq.tdb. Its run() sends a text through a
// new command and returns the rowset with the result and message of that execution, which the
// static readers then take apart.
class Commands : public ::testing::Test {
 protected:
  void SetUp() override { open({}); }
  // SetUp calls this without extra properties; a test calls it again to continue with a data
  // source that has others set.
  void open(std::vector<Property> more) {
    ASSERT_FALSE(testing::programFixtures().empty()) << "provider_fixtures.prg failed";
    // The old session is released before the assignment to init_ drops the source it came from.
    session_.reset();
    init_ = testing::initialisedSource(testing::programFixtures() + "/provq.tdb", std::move(more));
    ASSERT_TRUE(init_);
    session_ = testing::sessionOf<GetDataSource>(*init_.get(), kIidGetDataSource);
    ASSERT_TRUE(session_);
  }
  // Executes the text as a command; the rowset, or empty with the error.
  ObjectPtr<Rowset> run(const std::string& text, ComResult* result = nullptr, std::string* error = nullptr) {
    ObjectPtr<DbCreateCommand> create = session_.query<DbCreateCommand>(kIidDbCreateCommand);
    ObjectPtr<CommandText> command;
    EXPECT_EQ(create->createCommand(nullptr, kIidCommandText, command.putVoid()), platform::kComOk);
    EXPECT_EQ(command->setCommandText(kDbGuidDefault, text.c_str()), platform::kComOk);
    // Error information outlives the call that set it, so it is cleared before execute; whatever
    // comTakeErrorInfo returns afterwards belongs to this execution.
    platform::comClearErrorInfo();
    ObjectPtr<Rowset> rowset;
    int64_t rows = -1;
    const ComResult r = command->execute(nullptr, kIidRowset, &rows, rowset.putVoid());
    if (result != nullptr) *result = r;
    const auto info = platform::comTakeErrorInfo();
    if (error != nullptr) *error = info ? info->description : "";
    return rowset;
  }
  static Texts names(Rowset& rowset) {
    std::vector<ColumnInfo> columns;
    EXPECT_EQ(rowset.getColumnInfo(columns), platform::kComOk);
    Texts out;
    for (const ColumnInfo& c : columns) out.push_back(c.name);
    return out;
  }
  static int64_t rows(Rowset& rowset) {
    int64_t n = -1;
    EXPECT_EQ(rowset.getRowCount(n), platform::kComOk);
    return n;
  }
  // Rows and columns count from 0 here, while the ordinals of a ColumnBinding count from 1.
  static Cell cell(Rowset& rowset, int64_t row, int32_t column) {
    Cell c;
    EXPECT_EQ(rowset.getCell(row, column, c), platform::kComOk);
    return c;
  }

  ObjectPtr<DbInitialize> init_;
  ObjectPtr<GetDataSource> session_;
};

struct CommandCase {
  const char* text;
  Texts columns;
  int64_t rows;
  const char* error;  // "" for success
};

// The sample cases count quarters: 1991q1 to 1991q4 is 4 rows, and 1989q3 to 1990q2 is also 4
// though two lie before the data. Names match without regard to case and come back in lower case.
// A pattern passes over objects that cannot be fetched, so g* finds gdp but not the group, and *g
// finds nothing; naming the group outright is an error. A matrix gives columns C1 to C3, a vector
// one column under its own name, and neither comes with @date.
TEST_F(Commands, ItemsBecomeColumnsOrFailWithTheirMessage) {
  const CommandCase cases[] = {
      {"GDP", {"@date", "gdp"}, 12, ""},
      {"<data> gdp cons", {"@date", "gdp", "cons"}, 12, ""},
      {"<DATA>gdp @enddate", {"@date", "gdp", "@enddate"}, 12, ""},
      {"c*", {"@date", "cons"}, 12, ""},
      {"gdp @smpl 1991q1 1991q4", {"@date", "gdp"}, 4, ""},
      {"gdp @smpl 1989q3 1990q2", {"@date", "gdp"}, 4, ""},
      {"gdp @smpl @all", {"@date", "gdp"}, 12, ""},
      {"m", {"C1", "C2", "C3"}, 3, ""},
      {"v", {"v"}, 3, ""},
      {"select GDP", {}, 0, "'select' could not be found."},
      {"g", {}, 0, "'g' is not a series/group/vector/coef/matrix object."},
      {"g*", {"@date", "gdp"}, 12, ""},
      {"*g", {}, 0, "No objects selected."},
      {"9x", {}, 0, "'9x' is not a valid object name."},
      {"@dates", {}, 0, "'@dates' is not a valid command."},
      {"@date", {}, 0, "At least one series must be specified."},
      {"v @date", {}, 0, "Vector/Matrix objects must be fetched separately."},
      {"m @smpl 1990 1991", {}, 0, "Vector/Matrix objects cannot have a sample filter specified."},
      {"gdp @smpl 1990q1", {}, 0,
       "Date filter '1990q1' must include both a start date and end date (e.g. '1999 2000')."},
      {"gdp @smpl 1990q1 1991q1 1992q1", {}, 0, "Only start date and end date can be specified (e.g. '1999 2000')."},
      {"gdp @smpl 1992q1 1991q1", {}, 0, "Start date '1992q1' must be before or equal to end date '1991q1'."},
      {"gdp @smpl nonsense 1991q1", {}, 0, "Start date 'nonsense' is invalid for frequency 'Q'."},
      {"gdp yearly", {}, 0, "Objects with different frequencies cannot be retrieved together. 'A' 'Q'"},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.text);
    ComResult result = 0;
    std::string error;
    ObjectPtr<Rowset> rowset = run(c.text, &result, &error);
    // Compared for successes too: they must leave no error information, which run reports as an
    // empty text.
    EXPECT_EQ(error, c.error);
    if (std::string(c.error).empty()) {
      ASSERT_EQ(result, platform::kComOk);
      EXPECT_EQ(names(*rowset.get()), c.columns);
      EXPECT_EQ(rows(*rowset.get()), c.rows);
    } else {
      EXPECT_TRUE(platform::comFailed(result));
      EXPECT_FALSE(rowset);
    }
  }
}

// Row r is quarter r from 1990Q1, and @date is column 0 with the requested items after it in
// order. For r = 5 the year is 1990 + 5 / 4 = 1991, the first month 1 + 3 * 1 = 4 and the last
// month 6, with 30 days; @strdate formats that quarter as 1991Q2.
TEST_F(Commands, NumbersDatesAndMissingValuesReadAsTheirTypes) {
  ObjectPtr<Rowset> rowset = run("gdp cons @enddate @strdate(\"YYYY[Q]Q\")");
  ASSERT_TRUE(rowset);
  std::vector<ColumnInfo> columns;
  ASSERT_EQ(rowset->getColumnInfo(columns), platform::kComOk);
  ASSERT_EQ(columns.size(), 5u);
  EXPECT_EQ(columns[0].type, kDbTypeDbDate);
  EXPECT_EQ(columns[1].type, kDbTypeR8);
  EXPECT_EQ(columns[4].type, kDbTypeStr);
  EXPECT_EQ(columns[4].size, 256u);
  for (int64_t r = 0; r < 12; ++r) {
    SCOPED_TRACE(r);
    const Cell date = cell(*rowset.get(), r, 0);
    ASSERT_FALSE(date.isNull);
    EXPECT_EQ(date.date.year, 1990 + r / 4);
    EXPECT_EQ(date.date.month, 1 + 3 * (r % 4));
    EXPECT_EQ(date.date.day, 1);
    const Cell end = cell(*rowset.get(), r, 3);
    EXPECT_EQ(end.date.month, 3 + 3 * (r % 4));
    // March and December, the ends of the first and last quarter, have 31 days; June and September
    // have 30.
    EXPECT_EQ(end.date.day, (r % 4 == 0 || r % 4 == 3) ? 31 : 30);
    EXPECT_EQ(cell(*rowset.get(), r, 1).number, 100.0 + r);
    EXPECT_EQ(cell(*rowset.get(), r, 2).isNull, r == 2) << "CONS is missing in 1990Q3 only";
  }
  EXPECT_EQ(cell(*rowset.get(), 5, 4).text, "1991Q2");
}

// The consumer's row buffer of the accessor test.
struct BoundRow {
  DbDate date;
  size_t dateLength = 0;
  uint32_t dateStatus = 0;
  double gdp = 0;
  size_t gdpLength = 0;
  uint32_t gdpStatus = 0;
  char cons[3] = {};
  size_t consLength = 0;
  uint32_t consStatus = 0;
};

TEST_F(Commands, AccessorsBindCellsIntoTheConsumersBuffer) {
  ObjectPtr<Rowset> rowset = run("gdp cons");
  ASSERT_TRUE(rowset);
  ObjectPtr<RowsetAccessor> access = rowset.query<RowsetAccessor>(kIidRowsetAccessor);
  ASSERT_TRUE(access);
  // Spells out the offsets because the provider knows the buffer only through them: it writes at
  // the row's address plus each offset. The room matters for text, so the date and the number pass
  // 0.
  const auto bind = [](uint32_t ordinal, uint16_t type, size_t value, size_t length, size_t status, size_t room) {
    ColumnBinding b;
    b.ordinal = ordinal;
    b.type = type;
    b.valueOffset = value;
    b.lengthOffset = length;
    b.statusOffset = status;
    b.maxLength = room;
    return b;
  };
  const ColumnBinding bindings[] = {
      bind(1, kDbTypeDbDate, offsetof(BoundRow, date), offsetof(BoundRow, dateLength), offsetof(BoundRow, dateStatus), 0),
      bind(2, kDbTypeR8, offsetof(BoundRow, gdp), offsetof(BoundRow, gdpLength), offsetof(BoundRow, gdpStatus), 0),
      // Two characters and the terminator: "50" fits, "100" would not.
      bind(3, kDbTypeStr, offsetof(BoundRow, cons), offsetof(BoundRow, consLength), offsetof(BoundRow, consStatus),
           sizeof(BoundRow::cons))};
  uint32_t accessor = 0;
  ASSERT_EQ(access->createAccessor(bindings, accessor), platform::kComOk);
  std::vector<uint64_t> handles;
  ASSERT_EQ(access->getNextRows(3, handles), platform::kComOk);
  ASSERT_EQ(handles.size(), 3u);
  BoundRow row;
  ASSERT_EQ(access->getData(handles[0], accessor, &row), platform::kComOk);
  EXPECT_EQ(row.date.year, 1990);
  EXPECT_EQ(row.date.month, 1u);
  EXPECT_EQ(row.gdp, 100.0);
  EXPECT_STREQ(row.cons, "50");
  EXPECT_EQ(row.consStatus, kCellStatusOk);
  // The same buffer is filled again. For a missing cell the status tells, so the text in cons has
  // no meaning then; GDP of that row is 100 + 2.
  ASSERT_EQ(access->getData(handles[2], accessor, &row), platform::kComOk);
  EXPECT_EQ(row.consStatus, kCellStatusIsNull) << "CONS of 1990Q3 is missing";
  EXPECT_EQ(row.gdp, 102.0);

  BoundRow untouched;
  // GDP bound as text into three bytes. "100" needs four with its terminator, so two characters
  // and the terminator are written, the length reports the full 3 and the status says truncated.
  ColumnBinding wide = bind(2, kDbTypeStr, offsetof(BoundRow, cons), offsetof(BoundRow, consLength),
                            offsetof(BoundRow, consStatus), sizeof(BoundRow::cons));
  uint32_t narrow = 0;
  ASSERT_EQ(access->createAccessor({&wide, 1}, narrow), platform::kComOk);
  ASSERT_EQ(access->getData(handles[0], narrow, &untouched), platform::kComOk);
  EXPECT_STREQ(untouched.cons, "10") << "cut to the consumer's room";
  EXPECT_EQ(untouched.consLength, 3u);
  EXPECT_EQ(untouched.consStatus, kCellStatusTruncated);
  EXPECT_EQ(untouched.gdp, 0.0) << "nothing written outside the binding";

  std::string error;
  // Clears the error information first, so the message compared must come from this getData call.
  const auto failure = [&](ComResult expected, const char* message, uint64_t handle, uint32_t which) {
    platform::comClearErrorInfo();
    EXPECT_EQ(access->getData(handle, which, &row), expected) << message;
    const auto info = platform::comTakeErrorInfo();
    EXPECT_EQ(info ? info->description : "", message);
  };
  // Creating an accessor with ordinal 0 succeeds; the refusal comes only when data is read through
  // it.
  const ColumnBinding bookmark = bind(0, kDbTypeR8, 0, 0, 0, 0);
  uint32_t bookmarkAccessor = 0;
  ASSERT_EQ(access->createAccessor({&bookmark, 1}, bookmarkAccessor), platform::kComOk);
  failure(kDbBadOrdinal, "CTamrixProvRowset::GetData: returned DB_E_BADORDINAL because pBindCur->iOrdinal > m_iColCount",
          handles[0], bookmarkAccessor);
  failure(kDbBadRowHandle, "CTamrixProvRowset::GetData: returned DB_E_BADROWHANDLE because of a null hRow", 0, accessor);
  failure(kDbBadAccessorHandle,
          "CTamrixProvRowset::GetData: returned DB_E_BADACCESSORHANDLE because m_rgBindings.Lookup returned false",
          handles[0], 999);
  // A released handle is unknown from then on, which gives a different message from that of the
  // null handle.
  ASSERT_EQ(access->releaseRows(handles), platform::kComOk);
  failure(kDbBadRowHandle,
          "CTamrixProvRowset::GetData: returned DB_E_BADROWHANDLE because pT->m_rgRowHandles.Lookup returned false",
          handles[0], accessor);
  std::vector<uint64_t> rest;
  // Three of the 12 rows were fetched above, so 9 remain; asking for 20 returns those with
  // kDbEndOfRowset. Releasing rows does not move the fetch position.
  EXPECT_EQ(access->getNextRows(20, rest), kDbEndOfRowset);
  EXPECT_EQ(rest.size(), 9u);
}

TEST_F(Commands, AlphaSeriesReadAsTexts) {
  ObjectPtr<Rowset> rowset = run("region");
  ASSERT_TRUE(rowset);
  std::vector<ColumnInfo> columns;
  ASSERT_EQ(rowset->getColumnInfo(columns), platform::kComOk);
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[1].type, kDbTypeStr);
  for (int64_t r = 0; r < 12; ++r) EXPECT_EQ(cell(*rowset.get(), r, 1).text, "north");
}

TEST_F(Commands, AFilterBeforeTheDataGivesNullObjectCells) {
  ObjectPtr<Rowset> rowset = run("gdp @smpl 1989q3 1990q2");
  ASSERT_TRUE(rowset);
  // The filter starts two quarters before GDP does. Rows 0 and 1 are 1989Q3 and 1989Q4, with a
  // date but no value; row 2 is 1990Q1, where the series begins with 100.
  const Cell first = cell(*rowset.get(), 0, 0);
  EXPECT_EQ(first.date.year, 1989);
  EXPECT_EQ(first.date.month, 7);
  EXPECT_TRUE(cell(*rowset.get(), 0, 1).isNull);
  EXPECT_TRUE(cell(*rowset.get(), 1, 1).isNull);
  EXPECT_EQ(cell(*rowset.get(), 2, 1).number, 100.0);
  EXPECT_EQ(cell(*rowset.get(), 3, 1).number, 101.0);
}

TEST_F(Commands, MatricesGiveOneColumnEachAndTheSymmetricUpperCellsAreNull) {
  ObjectPtr<Rowset> general = run("m");
  ASSERT_TRUE(general);
  for (int32_t c = 0; c < 3; ++c) {
    // The numbers run down the columns: column 1, row 2 holds 1 + 3 * 1 + 2 = 6.
    for (int64_t r = 0; r < 3; ++r) EXPECT_EQ(cell(*general.get(), r, c).number, 1.0 + 3 * c + r);
  }
  std::string error;
  // A sample of @all sets no limits, so a matrix accepts it where a range of dates is refused.
  ObjectPtr<Rowset> symmetric = run("s @smpl @all", nullptr, &error);
  ASSERT_TRUE(symmetric) << error;
  // Lower triangle 1..6 by columns: column 1 holds 1 2 3, column 2 holds 4 5
  // from the diagonal, column 3 holds 6.
  const double expected[3][3] = {{1, 2, 3}, {0, 4, 5}, {0, 0, 6}};
  for (int32_t c = 0; c < 3; ++c) {
    for (int64_t r = 0; r < 3; ++r) {
      SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
      const Cell got = cell(*symmetric.get(), r, c);
      EXPECT_EQ(got.isNull, r < c);
      // The expected array is indexed by column first. Its zeros above the diagonal only fill the
      // array; those cells must be null and are not compared.
      if (r >= c) {
        EXPECT_EQ(got.number, expected[c][r]);
      }
    }
  }
}

TEST_F(Commands, MaxRowsAndTheIdentifierColumnSetting) {
  // Replaces the data source that SetUp opened. The limit applies to the rows left by the sample
  // filter: all 12 quarters exceed 10, while 1990q1 to 1991q4 is 8 and passes.
  open({unsignedProperty(PROVPROP_MAXROWS, 10)});
  std::string error;
  ComResult result = 0;
  EXPECT_FALSE(run("gdp", &result, &error));
  EXPECT_EQ(error, "Maximum return limit exceeded (12 rows found).");
  EXPECT_TRUE(run("gdp @smpl 1990q1 1991q4"));

  // Switching the identifier series off removes the leading @date column, so gdp becomes column 0.
  Property noId;
  noId.id = PROVPROP_INCLUDEIDSERIES;
  noId.value = platform::variantOfBool(false);
  open({noId});
  ObjectPtr<Rowset> rowset = run("gdp");
  ASSERT_TRUE(rowset);
  EXPECT_EQ(names(*rowset.get()), Texts{"gdp"});
}

TEST_F(Commands, ADirectoryQueryListsObjectsAsTexts) {
  ObjectPtr<Rowset> rowset = run("<META>select name, type where type=series order by name");
  ASSERT_TRUE(rowset);
  EXPECT_EQ(names(*rowset.get()), (Texts{"name", "type"}));
  // The three series are cons, gdp and yearly; REGION holds texts and is not listed under
  // type=series. A directory query does not mind frequencies, so yearly may stand beside the
  // quarterly series.
  ASSERT_EQ(rows(*rowset.get()), 3);
  EXPECT_EQ(cell(*rowset.get(), 0, 0).text, "cons");
  EXPECT_EQ(cell(*rowset.get(), 1, 0).text, "gdp");
  EXPECT_EQ(cell(*rowset.get(), 2, 0).text, "yearly");
  EXPECT_EQ(cell(*rowset.get(), 1, 1).text, "series");
  std::string error;
  EXPECT_FALSE(run("<meta>where x select a", nullptr, &error));
  EXPECT_EQ(error, "'where' keyword encountered before 'select'");
}

// Walks one command through its states: without text, with text but not executed, with an open
// rowset, and after that rowset is gone. While the rowset is open the text and the properties are
// locked with kDbObjectOpen; releasing it unlocks both.
TEST_F(Commands, TheCommandKeepsItsTextWhileARowsetIsOpen) {
  ObjectPtr<DbCreateCommand> create = session_.query<DbCreateCommand>(kIidDbCreateCommand);
  ObjectPtr<CommandText> command;
  ASSERT_EQ(create->createCommand(nullptr, kIidCommandText, command.putVoid()), platform::kComOk);
  std::string text;
  EXPECT_EQ(command->getCommandText(nullptr, text), kDbNoCommand);
  void* none = nullptr;
  EXPECT_EQ(command->execute(nullptr, kIidRowset, nullptr, &none), kDbNoCommand);
  ASSERT_EQ(command->setCommandText(kDbGuidDefault, "gdp"), platform::kComOk);
  // With a null interface id no rowset is asked for, so a null result pointer is accepted.
  EXPECT_EQ(command->execute(nullptr, platform::kNullGuid, nullptr, nullptr), platform::kComOk)
      << "nothing executed";
  EXPECT_EQ(command->cancel(), platform::kComOk) << "nothing runs: nothing to cancel";
  // The command answers for its session.
  EXPECT_EQ(command->getDbSession(kIidDbCreateCommand, nullptr), platform::kComInvalidArgument);
  ObjectPtr<DbCreateCommand> again;
  ASSERT_EQ(command->getDbSession(kIidDbCreateCommand, again.putVoid()), platform::kComOk);
  EXPECT_EQ(again.get(), create.get());
  std::vector<ColumnInfo> columns;
  ASSERT_EQ(command->getColumnInfo(columns), platform::kComOk);
  EXPECT_TRUE(columns.empty()) << "no execute yet";
  ObjectPtr<Rowset> rowset;
  ASSERT_EQ(command->execute(nullptr, kIidRowset, nullptr, rowset.putVoid()), platform::kComOk);
  EXPECT_EQ(command->setCommandText(kDbGuidDefault, "cons"), kDbObjectOpen);
  // The command describes its rowset's columns, and still does after it goes.
  std::vector<ColumnInfo> ofRowset;
  ASSERT_EQ(rowset->getColumnInfo(ofRowset), platform::kComOk);
  ASSERT_EQ(command->getColumnInfo(columns), platform::kComOk);
  ASSERT_EQ(columns.size(), ofRowset.size());
  ASSERT_FALSE(columns.empty());
  EXPECT_EQ(columns.back().name, ofRowset.back().name);
  ObjectPtr<DbProperties> properties = command.query<DbProperties>(kIidCommandProperties);
  ASSERT_TRUE(properties);
  const auto setBookmarks = [&](bool on) {
    Property p;
    p.id = kPropBookmarks;
    p.value = platform::variantOfBool(on);
    std::vector<PropertySet> sets{PropertySet{kPropSetRowset, {p}}};
    const ComResult r = properties->setProperties(sets);
    clearPropertySets(sets);
    return r;
  };
  EXPECT_EQ(setBookmarks(true), kDbObjectOpen);
  rowset.reset();
  ASSERT_EQ(command->getColumnInfo(columns), platform::kComOk);
  EXPECT_EQ(columns.size(), ofRowset.size());
  EXPECT_EQ(setBookmarks(true), platform::kComOk);
  std::vector<PropertySet> read;
  ASSERT_EQ(properties->getProperties({}, read), platform::kComOk);
  ASSERT_EQ(read.size(), 1u);
  ASSERT_EQ(read[0].properties.size(), 15u);
  // The positions are pinned as well: Bookmarks is entry 7 and Fetch Backwards entry 10, counted
  // from 0, of the 15 that an unrestricted read returns.
  EXPECT_EQ(read[0].properties[7].id, kPropBookmarks);
  EXPECT_EQ(read[0].properties[7].value.boolean, platform::kVariantTrue);
  EXPECT_EQ(read[0].properties[10].value.boolean, platform::kVariantTrue) << "Fetch Backwards";
  clearPropertySets(read);
  Property readOnly;
  readOnly.id = kPropIAccessor;
  readOnly.value = platform::variantOfBool(false);
  std::vector<PropertySet> refused{PropertySet{kPropSetRowset, {readOnly}}};
  EXPECT_EQ(properties->setProperties(refused), kDbErrorsOccurred);
  // The whole request fails, and the status of the single property tells why: it is known but
  // read-only.
  EXPECT_EQ(refused[0].properties[0].status, PropStatus::kNotSettable);
  clearPropertySets(refused);
  ObjectPtr<DbProperties> sessionProperties = session_.query<DbProperties>(kIidSessionProperties);
  ASSERT_TRUE(sessionProperties);
  const PropertyIdSet isolation[] = {{kPropSetSession, {kPropSessAutoCommitIsoLevels}}};
  ASSERT_EQ(sessionProperties->getProperties(isolation, read), platform::kComOk);
  EXPECT_EQ(read[0].properties[0].value.i4, 0);
  clearPropertySets(read);
  EXPECT_EQ(command->setCommandText(kDbGuidDefault, "cons"), platform::kComOk);
  // Starts as some other id, so the check afterwards shows that getCommandText replaced it with
  // the dialect in use. The text is returned all the same.
  Guid dialect = kIidRowset;
  EXPECT_EQ(command->getCommandText(&dialect, text), kDbDialectIgnored);
  EXPECT_EQ(dialect, kDbGuidDefault);
  EXPECT_EQ(text, "cons");
  // A dialect must be named: the null id is refused, and so is SQL, with a result of its own.
  EXPECT_EQ(command->setCommandText(platform::kNullGuid, "x"), kDbDialectNotSupported);
  EXPECT_EQ(command->setCommandText(kDbGuidSql, "select gdp from x"), kDbSqlDialectRefused);

  ObjectPtr<OpenRowset> open = session_.query<OpenRowset>(kIidOpenRowset);
  ObjectPtr<Rowset> byName;
  ASSERT_EQ(open->openRowset(nullptr, "cons", {}, kIidRowset, byName.putVoid()), platform::kComOk);
  EXPECT_EQ(names(*byName.get()), (Texts{"@date", "cons"}));
  EXPECT_EQ(open->openRowset(nullptr, "cons", {}, platform::kNullGuid, nullptr), platform::kComNoInterface);
  // The rowset byName is still open here, so an open rowset does not keep the session's database
  // open.
  EXPECT_EQ(static_cast<CTamrixProvSession*>(session_.get())->databaseHandle(), -1) << "closed after each execution";
}

TEST(CommandsOnPages, ThePagesTimeIndexSeriesIsReadForTheDateColumn) {
  // Page2 of the engine's two-page workfile: undated, GDP of 7 8 9, naming
  // ID1 and DATEID as its identifier series, ID1 the time index, without
  // holding either (dbengine/tests/data/make_workfile_fixtures.py).
  const std::string workfile = std::string(TAMRIX_ENGINE_DATA_DIR) + "/wf_pages.wf1";
  const auto execute = [](DbInitialize& source, std::string& error) {
    ObjectPtr<DbCreateCommand> session = testing::sessionOf<DbCreateCommand>(source, kIidDbCreateCommand);
    ObjectPtr<CommandText> command;
    EXPECT_EQ(session->createCommand(nullptr, kIidCommandText, command.putVoid()), platform::kComOk);
    EXPECT_EQ(command->setCommandText(kDbGuidDefault, "gdp"), platform::kComOk);
    platform::comClearErrorInfo();
    ObjectPtr<Rowset> rowset;
    (void)command->execute(nullptr, kIidRowset, nullptr, rowset.putVoid());
    const auto info = platform::comTakeErrorInfo();
    error = info ? info->description : "";
    return rowset;
  };
  std::string error;
  // Page2 is selected through the initial catalog property. Fetching gdp there also needs the time
  // index ID1 for the date column, and since the page lacks it the whole command fails.
  ObjectPtr<DbInitialize> source = testing::initialisedSource(workfile, {textProperty(kPropInitCatalog, "Page2")});
  ASSERT_TRUE(source);
  EXPECT_FALSE(execute(*source.get(), error));
  // With position 0 rfind matches only at the start, so this tests the prefix and leaves the rest
  // of the message open.
  EXPECT_EQ(error.rfind("Reading 'ID1' failed. ", 0), 0u) << error;

  Property noId;
  noId.id = PROVPROP_INCLUDEIDSERIES;
  noId.value = platform::variantOfBool(false);
  // Without the date column ID1 is not needed, so the same command succeeds on the same page.
  source = testing::initialisedSource(workfile, {textProperty(kPropInitCatalog, "Page2"), noId});
  ASSERT_TRUE(source);
  ObjectPtr<Rowset> rowset = execute(*source.get(), error);
  ASSERT_TRUE(rowset) << error;
  int64_t rows = 0;
  ASSERT_EQ(rowset->getRowCount(rows), platform::kComOk);
  ASSERT_EQ(rows, 3);
  for (int64_t r = 0; r < 3; ++r) {
    Cell cell;
    ASSERT_EQ(rowset->getCell(r, 0, cell), platform::kComOk);
    EXPECT_EQ(cell.number, 7.0 + r);
  }
}

// The packed lower triangle of a symmetric matrix spread over its columns,
// as execute spreads it, with a missing value tested where it is read.
TEST(ColumnSources, SymmetricColumnsHoldTheirRowsFromTheDiagonal) {
  auto values = std::make_shared<std::vector<double>>(std::vector<double>{1, 2, 3, 4, 1e-37, 6});
  // Column c starts at its diagonal, so it holds 3 - c values: elements 0 to 2, then 3 and 4, then
  // 5.
  const int32_t starts[] = {0, 3, 5};
  const int32_t counts[] = {3, 2, 1};
  for (int32_t c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    ColumnSource column;
    column.symmetric = column.matrixColumn = true;
    column.rows = column.columns = 3;
    column.columnIndex = c;
    column.values = values;
    column.valueStart = starts[c];
    column.count = counts[c];
    for (int64_t r = 0; r < 3; ++r) {
      // Above the diagonal, where r < c, there is no stored value and valueAt gives null.
      // Otherwise the index is starts[c] + r - c; for column 1, row 2 that is 3 + 2 - 1 = 4, the
      // element 1e-37.
      const double* v = column.valueAt(r);
      EXPECT_EQ(v == nullptr, r < c) << r;
      if (v != nullptr) {
        EXPECT_EQ(*v, (*values)[static_cast<size_t>(starts[c] + r - c)]);
      }
    }
    // For a missing value valueAt still points at the stored 1e-37; isMissing is what treats it as
    // absent. Row 2 exists in all three columns, so the answers differ only through the value.
    EXPECT_EQ(column.isMissing(2), c == 1) << "1e-37 is the engine's missing value";
  }
}

// Not-a-number, infinity and 1e-37 are missing. Size alone is no criterion: 1e300 and -3.5e38 lie
// outside the range of a float and are still values, as is 0.
TEST(ColumnSources, MissingValuesAreTheEnginesOwn) {
  EXPECT_TRUE(isMissingValue(std::nan("")));
  EXPECT_TRUE(isMissingValue(HUGE_VAL));
  EXPECT_FALSE(isMissingValue(1e300)) << "beyond single precision, a value still";
  EXPECT_FALSE(isMissingValue(-3.5e38));
  EXPECT_TRUE(isMissingValue(1e-37));
  // 1e-37 rounded to a float and widened again is not the same double as 1e-37, so one plain
  // comparison of doubles would not recognise both forms.
  EXPECT_TRUE(isMissingValue(static_cast<double>(1e-37f)));
  EXPECT_FALSE(isMissingValue(3.5));
  EXPECT_FALSE(isMissingValue(0));
}

}  // namespace
}  // namespace tamrix::oledb
