// What every session, command and rowset answers beside its own work: its
// site (the object that made it, until a consumer sets another), which
// column types it converts into which bindings, and whether two row handles
// stand for one row. Over the quarterly database of the suite program
// provider_fixtures.prg (GDP = 100 + quarter number from 0).
#include <gtest/gtest.h>

#include "oledb/prov_session.h"
#include "oledb/row_accessors.h"
#include "oledb/tests/provider_test_support.h"

namespace tamrix::oledb {
namespace {

using platform::ComResult;
using platform::ObjectPtr;

// The identity of an object: its IUnknown.
Unknown* identityOf(Unknown& object) {
  void* identity = nullptr;
  EXPECT_EQ(object.queryInterface(platform::kIidUnknown, &identity), platform::kComOk);
  auto* unknown = static_cast<Unknown*>(identity);
  // Drops the reference that queryInterface added, so the result is a borrowed pointer. It is for
  // comparing only, and the object has to be kept alive by the caller.
  if (unknown != nullptr) unknown->release();
  return unknown;
}

// The identity of an object's site; null when it has none.
Unknown* siteOf(Unknown& object) {
  ObjectPtr<ObjectWithSite> withSite;
  EXPECT_EQ(object.queryInterface(kIidObjectWithSite, withSite.putVoid()), platform::kComOk);
  if (!withSite) return nullptr;
  ObjectPtr<Unknown> site;
  // A failing getSite is read as "no site", so a maker that was never set and one that was cleared
  // both come back as null.
  if (withSite->getSite(platform::kIidUnknown, site.putVoid()) != platform::kComOk) return nullptr;
  // The ObjectPtr holding this goes out of scope on return; callers compare the pointer and must
  // not call through it.
  return site.get();
}

// The base fixture supplies the open data source init_ and the session session_ that the tests
// below build on.
class ObjectSites : public testing::QuarterlySession {};

TEST_F(ObjectSites, EachObjectsSiteIsItsMakerUntilAConsumerSetsAnother) {
  ObjectPtr<CommandText> command;
  ASSERT_EQ(session_->createCommand(nullptr, kIidCommandText, command.putVoid()), platform::kComOk);
  ASSERT_EQ(command->setCommandText(kDbGuidDefault, "gdp"), platform::kComOk);
  ObjectPtr<Rowset> executed;
  ASSERT_EQ(command->execute(nullptr, kIidRowset, nullptr, executed.putVoid()), platform::kComOk);
  // The second way to a rowset: opened by name straight from the session, with no command between,
  // so its expected site differs from that of the executed one.
  ObjectPtr<OpenRowset> open = session_.query<OpenRowset>(kIidOpenRowset);
  ObjectPtr<Rowset> byName;
  ASSERT_EQ(open->openRowset(nullptr, "gdp", {}, kIidRowset, byName.putVoid()), platform::kComOk);

  // Both sides are reduced to IUnknown first. COM promises one IUnknown pointer per object, while
  // pointers to two other interfaces of the same object may differ.
  EXPECT_EQ(siteOf(*session_.get()), identityOf(*init_.get())) << "the session's site is its data source";
  EXPECT_EQ(siteOf(*command.get()), identityOf(*session_.get())) << "the command's is its session";
  EXPECT_EQ(siteOf(*executed.get()), identityOf(*command.get())) << "an executed rowset's is its command";
  EXPECT_EQ(siteOf(*byName.get()), identityOf(*session_.get())) << "a table opened by name has the session";

  ObjectPtr<ObjectWithSite> withSite = executed.query<ObjectWithSite>(kIidObjectWithSite);
  ASSERT_EQ(withSite->setSite(session_.get()), platform::kComOk);
  EXPECT_EQ(siteOf(*executed.get()), identityOf(*session_.get())) << "a consumer's site replaces the maker";
  ASSERT_EQ(withSite->setSite(nullptr), platform::kComOk);
  // Starts as a non-null value, so the null check after the failed call proves that getSite itself
  // cleared the output.
  void* none = &none;
  EXPECT_EQ(withSite->getSite(platform::kIidUnknown, &none), platform::kComFailed) << "no site";
  EXPECT_EQ(none, nullptr);
  // The site is still absent here, so this also fixes which answer wins: a null output pointer is
  // reported as such and not as a missing site.
  EXPECT_EQ(withSite->getSite(platform::kIidUnknown, nullptr), platform::kComNullPointer);
  // The rowset still reads: its own work does not go through its site.
  int64_t rows = 0;
  EXPECT_EQ(executed->getRowCount(rows), platform::kComOk);
  EXPECT_EQ(rows, 12);
}

// canConvert answers what GetData does: for every pair of a cell type and a
// binding type, a conversion is offered exactly when a cell of that type
// converts without kCellStatusCantConvert.
TEST(ConvertTypes, WhatIsOfferedIsWhatGetDataConverts) {
  // The base cell. The other three are copied from it, so they inherit isNull = false and number =
  // 12.5 and change only their type and the value field that goes with it.
  Cell number;
  number.type = kDbTypeR8;
  number.isNull = false;
  number.number = 12.5;
  Cell text = number;
  text.type = kDbTypeStr;
  text.text = "12.5";
  Cell whole = number;
  whole.type = kDbTypeI4;
  whole.integer = 7;
  Cell date = number;
  date.type = kDbTypeDbDate;
  date.date = CellDate{1990, 4, 1};
  const uint16_t bindings[] = {kDbTypeStr,  kDbTypeWStr,   kDbTypeR8,          kDbTypeI4,  kDbTypeI2,
                               kDbTypeUi4,  kDbTypeDbDate, kDbTypeDbTimestamp, kDbTypeBool, kDbTypeGuid};
  // Four cells against ten bindings give 40 pairs, each checked in both directions: a conversion
  // offered but not done fails, and so does one done but not offered.
  for (const Cell* cell : {&number, &text, &whole, &date}) {
    for (const uint16_t to : bindings) {
      SCOPED_TRACE(std::to_string(cell->type) + " to " + std::to_string(to));
      ColumnBinding binding;
      binding.type = to;
      // Must not exceed the size of the buffer below, since it is the room that the conversion is
      // told it has.
      binding.maxLength = 64;
      unsigned char buffer[64] = {};
      size_t length = 0;
      // Only kCellStatusCantConvert counts as a refusal; a cell that ends with any other status
      // still counts as converted.
      const bool converts = convertCellInto(*cell, binding, buffer, length) != kCellStatusCantConvert;
      EXPECT_EQ(canConvertColumn(cell->type, to, kConvertColumn, true) == platform::kComOk, converts);
    }
  }
}

TEST_F(ObjectSites, ConvertTypeRefusesFlagsThatAreNoneAndAskingARowsetAboutParameters) {
  ObjectPtr<CommandText> command;
  ASSERT_EQ(session_->createCommand(nullptr, kIidCommandText, command.putVoid()), platform::kComOk);
  ASSERT_EQ(command->setCommandText(kDbGuidDefault, "gdp"), platform::kComOk);
  ObjectPtr<ConvertType> commandConvert = command.query<ConvertType>(kIidConvertType);
  ObjectPtr<Rowset> rowset;
  ASSERT_EQ(command->execute(nullptr, kIidRowset, nullptr, rowset.putVoid()), platform::kComOk);
  ObjectPtr<ConvertType> rowsetConvert = rowset.query<ConvertType>(kIidConvertType);
  // Both pointers are dereferenced in the loop, so a missing interface has to end the test here.
  ASSERT_TRUE(commandConvert && rowsetConvert);
  struct Case {
    const char* what;
    uint32_t flags;
    ComResult onRowset;
    ComResult onCommand;
  };
  // Every case asks about R8 to Str, a pair that converts, so the flags alone decide the answer.
  // With kConvertParameter the rowset rejects the question itself, while the command accepts it
  // and answers no with kComAlready.
  const Case cases[] = {
      {"a column", kConvertColumn, platform::kComOk, platform::kComOk},
      {"a long column from a variant", kConvertIsLong | kConvertFromVariant, platform::kComOk, platform::kComOk},
      {"a parameter", kConvertParameter, kDbBadConvertFlag, platform::kComAlready},
      {"a flag that is none", 0x40, kDbBadConvertFlag, kDbBadConvertFlag},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rowsetConvert->canConvert(kDbTypeR8, kDbTypeStr, c.flags), c.onRowset);
    EXPECT_EQ(commandConvert->canConvert(kDbTypeR8, kDbTypeStr, c.flags), c.onCommand);
  }
  // The flag is valid here and the types are what fails: a date does not convert to R8, so the
  // answer is kComAlready and not kDbBadConvertFlag.
  EXPECT_EQ(rowsetConvert->canConvert(kDbTypeDbDate, kDbTypeR8, kConvertColumn), platform::kComAlready);
}

TEST_F(ObjectSites, TwoHandlesAreOneRowOnlyWhenTheyAreOneHandleTheRowsetHolds) {
  ObjectPtr<CommandText> command;
  ASSERT_EQ(session_->createCommand(nullptr, kIidCommandText, command.putVoid()), platform::kComOk);
  ASSERT_EQ(command->setCommandText(kDbGuidDefault, "gdp"), platform::kComOk);
  ObjectPtr<RowsetAccessor> access;
  ASSERT_EQ(command->execute(nullptr, kIidRowsetAccessor, nullptr, access.putVoid()), platform::kComOk);
  // Queried from the same rowset that hands out the rows, because a handle means something only to
  // the rowset that holds it.
  ObjectPtr<RowsetIdentity> identity = access.query<RowsetIdentity>(kIidRowsetIdentity);
  ASSERT_TRUE(identity);
  std::vector<uint64_t> rows;
  ASSERT_EQ(access->getNextRows(2, rows), platform::kComOk);
  // Guards the indexing of rows[0] and rows[1] below.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(identity->isSameRow(rows[0], rows[0]), platform::kComOk);
  EXPECT_EQ(identity->isSameRow(rows[0], rows[1]), platform::kComAlready);
  EXPECT_EQ(identity->isSameRow(rows[0], 0), kDbBadRowHandle) << "a null handle";
  const uint64_t released = rows[1];
  // Gives back only the second row. The first is still held, so the kDbBadRowHandle that follows
  // can come only from the released handle.
  ASSERT_EQ(access->releaseRows({&released, 1}), platform::kComOk);
  EXPECT_EQ(identity->isSameRow(rows[0], released), kDbBadRowHandle) << "a released handle";
}

}  // namespace
}  // namespace tamrix::oledb
