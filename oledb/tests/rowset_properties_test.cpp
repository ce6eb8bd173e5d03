// A rowset's own properties and accessors: a command's rowset starts with
// the command's property values and its accessors (under their handles); a
// table opened by name and a schema rowset start with the defaults and take
// the property sets the consumer passes, failing only for a required one
// that cannot be set; a rowset names the object that made it. Over the
// quarterly database of the suite program provider_fixtures.prg (GDP =
// 100 + quarter number from 0, 1990Q1 to 1992Q4).
#include <gtest/gtest.h>

#include <cstddef>

#include "oledb/prov_session.h"
#include "oledb/tests/provider_test_support.h"

namespace tamrix::oledb {
namespace {

using platform::ComResult;
using platform::ObjectPtr;

// Options default to required, so a property that cannot be set makes the request fail unless a
// case passes kPropOptionsOptional.
Property boolProperty(uint32_t id, bool on, uint32_t options = kPropOptionsRequired) {
  Property p;
  p.id = id;
  p.options = options;
  p.value = platform::variantOfBool(on);
  return p;
}

// The rowset's value of one DBPROPSET_ROWSET property, as its RowsetInfo
// reads it; empty (with a failure) when the rowset does not serve it.
Variant rowsetValue(Unknown& rowset, uint32_t id) {
  ObjectPtr<RowsetInfo> info;
  EXPECT_EQ(rowset.queryInterface(kIidRowsetInfo, info.putVoid()), platform::kComOk);
  Variant v;
  if (!info) return v;
  const PropertyIdSet asked[] = {{kPropSetRowset, {id}}};
  std::vector<PropertySet> read;
  EXPECT_EQ(info->getProperties(asked, read), platform::kComOk) << "property " << id;
  // The value is swapped out, not copied, so that clearPropertySets afterwards meets only the
  // empty Variant left in its place and not the one returned.
  if (!read.empty() && !read[0].properties.empty()) std::swap(v, read[0].properties[0].value);
  clearPropertySets(read);
  return v;
}

class RowsetProperties : public testing::QuarterlySession {
 protected:
  // Sends all properties as one DBPROPSET_ROWSET set. The status of each property is lost with the
  // cleared sets, so a caller sees the overall result only.
  ComResult setOnCommand(DbProperties& command, std::vector<Property> properties) {
    std::vector<PropertySet> sets{PropertySet{kPropSetRowset, std::move(properties)}};
    const ComResult r = command.setProperties(sets);
    clearPropertySets(sets);
    return r;
  }
};

// Follows one command through two rowsets to show what is taken over at execute: the property
// values and accessors of that moment. What a rowset does to its accessors does not reach the
// command.
TEST_F(RowsetProperties, ACommandsRowsetStartsWithItsValuesAndAccessors) {
  ObjectPtr<CommandText> command;
  ASSERT_EQ(session_->createCommand(nullptr, kIidCommandText, command.putVoid()), platform::kComOk);
  ASSERT_EQ(command->setCommandText(kDbGuidDefault, "gdp"), platform::kComOk);
  ObjectPtr<DbProperties> properties = command.query<DbProperties>(kIidCommandProperties);
  ASSERT_EQ(setOnCommand(*properties.get(), {boolProperty(kPropBookmarks, true), boolProperty(kPropCanHoldRows, false)}),
            platform::kComOk);
  // GDP read as a number through an accessor made on the command.
  ObjectPtr<Accessor> commandAccessors = command.query<Accessor>(kIidAccessor);
  ASSERT_TRUE(commandAccessors);
  ColumnBinding gdp;
  // Ordinals count from 1 and @date is the first column, so GDP is 2. With kBindValue alone only
  // the value is written, so a bare double serves as the row buffer below.
  gdp.ordinal = 2;
  gdp.type = kDbTypeR8;
  gdp.parts = kBindValue;
  uint32_t handle = 0;
  ASSERT_EQ(commandAccessors->createAccessor({&gdp, 1}, handle), platform::kComOk);

  ObjectPtr<Rowset> rowset;
  ASSERT_EQ(command->execute(nullptr, kIidRowset, nullptr, rowset.putVoid()), platform::kComOk);
  EXPECT_EQ(rowsetValue(*rowset.get(), kPropBookmarks).boolean, platform::kVariantTrue) << "the command's value";
  EXPECT_EQ(rowsetValue(*rowset.get(), kPropCanHoldRows).boolean, 0) << "the command's value";
  EXPECT_EQ(rowsetValue(*rowset.get(), kPropCanFetchBackwards).boolean, platform::kVariantTrue) << "a default";
  ObjectPtr<RowsetInfo> info = rowset.query<RowsetInfo>(kIidRowsetInfo);
  std::vector<PropertySet> all;
  ASSERT_EQ(info->getProperties({}, all), platform::kComOk);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].properties.size(), 15u) << "the set the command and its rowsets share";
  clearPropertySets(all);

  ObjectPtr<RowsetAccessor> access = rowset.query<RowsetAccessor>(kIidRowsetAccessor);
  std::vector<uint64_t> rows;
  ASSERT_EQ(access->getNextRows(2, rows), platform::kComOk);
  double value = 0;
  ASSERT_EQ(access->getData(rows[1], handle, &value), platform::kComOk) << "the command's accessor, its handle";
  // The second row is quarter number 1, hence 100 + 1.
  EXPECT_EQ(value, 101.0);
  uint32_t own = 0;
  ASSERT_EQ(access->createAccessor({&gdp, 1}, own), platform::kComOk);
  EXPECT_NE(own, handle) << "the rowset's own accessors follow the copied ones";
  ASSERT_EQ(access->releaseAccessor(handle), platform::kComOk);
  // Releasing the copied handle ends it for this rowset only; the second rowset below reads
  // through the same handle again.
  EXPECT_EQ(access->getData(rows[1], handle, &value), kDbBadAccessorHandle);

  // The rowset names its command, which is not a session.
  ObjectPtr<CommandText> maker;
  ASSERT_EQ(info->getSpecification(kIidCommandText, maker.putVoid()), platform::kComOk);
  EXPECT_EQ(maker.get(), command.get());
  ObjectPtr<GetDataSource> notSession;
  // A session would answer kIidGetDataSource, as it does for the rowsets opened by name and by
  // schema further down.
  EXPECT_EQ(info->getSpecification(kIidGetDataSource, notSession.putVoid()), platform::kComNoInterface);

  // A later rowset takes the command's values of then; the accessor
  // released on the first rowset is still the command's.
  info.reset();
  access.reset();
  rowset.reset();
  // The pointers to the first rowset are dropped beforehand, because a command refuses new
  // property values with kDbObjectOpen while its rowset is open. Only Bookmarks is sent;
  // CanHoldRows keeps the false set earlier, as the second rowset shows.
  ASSERT_EQ(setOnCommand(*properties.get(), {boolProperty(kPropBookmarks, false)}), platform::kComOk);
  ASSERT_EQ(command->execute(nullptr, kIidRowset, nullptr, rowset.putVoid()), platform::kComOk);
  EXPECT_EQ(rowsetValue(*rowset.get(), kPropBookmarks).boolean, 0);
  EXPECT_EQ(rowsetValue(*rowset.get(), kPropCanHoldRows).boolean, 0);
  access = rowset.query<RowsetAccessor>(kIidRowsetAccessor);
  ASSERT_EQ(access->getNextRows(1, rows), platform::kComOk);
  ASSERT_EQ(access->getData(rows[0], handle, &value), platform::kComOk);
  // A new rowset starts at its first row, quarter number 0, so the value is 100 again.
  EXPECT_EQ(value, 100.0);
}

// One fetch of a fetch sequence: the count asked for, the result and the
// rows (from 1) handed out; release: the rows are released afterwards.
struct Fetch {
  // Negative counts fetch backwards, and the rows then come in descending order.
  int64_t count;
  ComResult result;
  std::vector<uint64_t> rows;
  bool release = true;
};

struct FetchCase {
  const char* what;
  std::vector<Property> properties;
  std::vector<Fetch> fetches;
};

// The rows show where the position stands. In the first case it is after row 3; -2 then gives 3
// and 2 and leaves it after row 1, so the next single fetch gives 2 again. Asking for 5 back from
// there yields the two rows that exist and kDbEndOfRowset, and a further step back yields none.
// After 20 forwards it stands behind row 12, which -1 returns. In the other cases a refused fetch
// hands out nothing and leaves the position alone: the next one gives row 3, or row 2.
TEST_F(RowsetProperties, FetchingFollowsTheFetchAndHoldProperties) {
  // GDP has 12 rows; the next fetch position lies between rows.
  const FetchCase cases[] = {
      {"forwards then backwards",
       {},
       {{3, platform::kComOk, {1, 2, 3}},
        {-2, platform::kComOk, {3, 2}},
        {1, platform::kComOk, {2}},
        {-5, kDbEndOfRowset, {2, 1}},
        {-1, kDbEndOfRowset, {}},
        {20, kDbEndOfRowset, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {-1, platform::kComOk, {12}}}},
      {"no backwards fetch",
       {boolProperty(kPropCanFetchBackwards, false)},
       {{2, platform::kComOk, {1, 2}}, {-1, kDbCantFetchBackwards, {}}, {1, platform::kComOk, {3}}}},
      {"rows not held",
       {boolProperty(kPropCanHoldRows, false)},
       {{1, platform::kComOk, {1}, false},
        {1, kDbRowsNotReleased, {}, true},
        {1, platform::kComOk, {2}, true},
        {-1, platform::kComOk, {2}}}},
  };
  for (const FetchCase& c : cases) {
    SCOPED_TRACE(c.what);
    ObjectPtr<CommandText> command;
    // Each case gets its own command, so neither properties nor the position carry over.
    ASSERT_EQ(session_->createCommand(nullptr, kIidCommandText, command.putVoid()), platform::kComOk);
    ASSERT_EQ(command->setCommandText(kDbGuidDefault, "gdp"), platform::kComOk);
    ObjectPtr<DbProperties> properties = command.query<DbProperties>(kIidCommandProperties);
    ASSERT_EQ(setOnCommand(*properties.get(), c.properties), platform::kComOk);
    ObjectPtr<RowsetAccessor> access;
    ASSERT_EQ(command->execute(nullptr, kIidRowsetAccessor, nullptr, access.putVoid()), platform::kComOk);
    // Collects rows across fetches that are not released at once. In the last case row 1 stays
    // held through the refused fetch and is released after it, which lets the third fetch succeed.
    std::vector<uint64_t> held;
    for (size_t i = 0; i < c.fetches.size(); ++i) {
      SCOPED_TRACE(i);
      const Fetch& f = c.fetches[i];
      std::vector<uint64_t> rows;
      EXPECT_EQ(access->getNextRows(f.count, rows), f.result);
      EXPECT_EQ(rows, f.rows);
      held.insert(held.end(), rows.begin(), rows.end());
      if (f.release) {
        // After a fetch that gave no rows the list can be empty; releasing nothing must succeed as
        // well.
        ASSERT_EQ(access->releaseRows(held), platform::kComOk);
        held.clear();
      }
    }
  }
}

struct RequestCase {
  const char* what;
  std::vector<Property> properties;
  ComResult result;
  std::vector<PropStatus> statuses;
};

TEST_F(RowsetProperties, TablesByNameAndSchemaRowsetsTakeTheRequestedProperties) {
  // An id that neither property set contains, so its status is kNotSupported whichever rowset is
  // asked for.
  constexpr uint32_t kUnknownId = 7777;
  // "Hold Rows" is settable in both sets and TRUE by default.
  const RequestCase cases[] = {
      {"none", {}, platform::kComOk, {}},
      {"a settable one", {boolProperty(kPropCanHoldRows, false)}, platform::kComOk, {PropStatus::kOk}},
      {"a read-only one at its own value", {boolProperty(kPropIRowset, true)}, platform::kComOk, {PropStatus::kOk}},
      {"an optional one that is not there",
       {boolProperty(kPropCanHoldRows, false), boolProperty(kUnknownId, true, kPropOptionsOptional)},
       kDbErrorsOccurredButSome,
       {PropStatus::kOk, PropStatus::kNotSupported}},
      {"a required one that is not there", {boolProperty(kUnknownId, true)}, kDbErrorsOccurred,
       {PropStatus::kNotSupported}},
      {"a read-only one changed", {boolProperty(kPropIAccessor, false)}, kDbErrorsOccurred,
       {PropStatus::kNotSettable}},
  };
  ObjectPtr<OpenRowset> open = session_.query<OpenRowset>(kIidOpenRowset);
  ObjectPtr<DbSchemaRowset> schemas = session_.query<DbSchemaRowset>(kIidDbSchemaRowset);
  for (const RequestCase& c : cases) {
    for (const bool bySchema : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (bySchema ? ", schema rowset" : ", table by name"));
      // The case's properties are copied for each run, because the call writes statuses into the
      // sets it is given.
      std::vector<PropertySet> sets{PropertySet{kPropSetRowset, c.properties}};
      ObjectPtr<Rowset> rowset;
      const ComResult r = bySchema ? schemas->getRowset(nullptr, kSchemaCatalogs, {}, sets, kIidRowset, rowset.putVoid())
                                   : open->openRowset(nullptr, "gdp", sets, kIidRowset, rowset.putVoid());
      EXPECT_EQ(r, c.result);
      // kDbErrorsOccurredButSome counts as success here: an optional property that fails still
      // leaves a rowset, and a failed required one does not.
      EXPECT_EQ(static_cast<bool>(rowset), !platform::comFailed(c.result)) << "a failed request makes no rowset";
      for (size_t i = 0; i < c.statuses.size(); ++i) EXPECT_EQ(sets[0].properties[i].status, c.statuses[i]) << i;
      clearPropertySets(sets);
      if (!rowset) continue;
      // In the cases that name CanHoldRows it comes first and is set to false, so looking at the
      // first property is enough. A new case must keep that order.
      const bool holdSet = !c.properties.empty() && c.properties[0].id == kPropCanHoldRows;
      EXPECT_EQ(rowsetValue(*rowset.get(), kPropCanHoldRows).boolean, holdSet ? 0 : platform::kVariantTrue);
      ObjectPtr<RowsetInfo> info = rowset.query<RowsetInfo>(kIidRowsetInfo);
      ObjectPtr<GetDataSource> maker;
      EXPECT_EQ(info->getSpecification(kIidGetDataSource, maker.putVoid()), platform::kComOk)
          << "made by the session";
    }
  }
}

// The schema rowset's set is smaller than that of a command's rowset, 11 properties against 15,
// and here it takes an integer value.
TEST_F(RowsetProperties, ASchemaRowsetHasItsOwnSet) {
  ObjectPtr<DbSchemaRowset> schemas = session_.query<DbSchemaRowset>(kIidDbSchemaRowset);
  Property most;
  most.id = kPropMaxRows;
  most.value = platform::variantOfInt(5);
  std::vector<PropertySet> sets{PropertySet{kPropSetRowset, {most}}};
  ObjectPtr<Rowset> rowset;
  ASSERT_EQ(schemas->getRowset(nullptr, kSchemaTables, {}, sets, kIidRowset, rowset.putVoid()), platform::kComOk);
  clearPropertySets(sets);
  EXPECT_EQ(rowsetValue(*rowset.get(), kPropMaxRows).i4, 5);
  ObjectPtr<RowsetInfo> info = rowset.query<RowsetInfo>(kIidRowsetInfo);
  std::vector<PropertySet> all;
  ASSERT_EQ(info->getProperties({}, all), platform::kComOk);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].properties.size(), 11u);
  clearPropertySets(all);
}

}  // namespace
}  // namespace tamrix::oledb
