// The session's schema rowsets over the suite program's quarterly database
// (rowset_test.cpp names its objects) and over an empty database made here.
#include <gtest/gtest.h>

#include <filesystem>

#include "dbengine/api/tx_dbase.h"
#include "oledb/prov_source.h"
#include "oledb/tests/provider_test_support.h"
#include "platform/com/error_info.h"
#include "platform/testing/test_support.h"

namespace tamrix::oledb {
namespace {

using platform::ComResult;
using platform::ObjectPtr;
using testing::textProperty;
using testing::unsignedProperty;
using Texts = std::vector<std::string>;

// A test calls open() before anything else, because rowset() uses session_ without checking it. It
// may call open() again to move to another database, which replaces both the source and the
// session.
class Schemas : public ::testing::Test {
 protected:
  void open(const std::string& path, std::vector<Property> more = {}) {
    // The old session goes before its source is replaced. It also leaves session_ null if the next
    // assertion fails, since ASSERT_TRUE returns from open() only and the test body runs on.
    session_.reset();
    init_ = testing::initialisedSource(path, std::move(more));
    ASSERT_TRUE(init_);
    session_ = testing::sessionOf<DbSchemaRowset>(*init_.get(), kIidDbSchemaRowset);
    ASSERT_TRUE(session_);
  }
  static std::string quarterly() { return testing::programFixtures() + "/provq.tdb"; }
  // Takes the restrictions by value and clears them whether the call succeeds or not, so a test
  // can pass freshly made text variants inline. Error info is cleared first, so what a test takes
  // afterwards comes from this request.
  ComResult rowset(const Guid& schema, std::vector<Variant> restrictions, ObjectPtr<Rowset>& out) {
    platform::comClearErrorInfo();
    const ComResult r = session_->getRowset(nullptr, schema, restrictions, {}, kIidRowset, out.putVoid());
    for (Variant& v : restrictions) (void)platform::variantClear(v);
    return r;
  }
  // The texts of one column, row by row ("NULL" for a NULL cell).
  static Texts column(Rowset& rowset, int32_t c) {
    int64_t rows = 0;
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns Texts.
    EXPECT_EQ(rowset.getRowCount(rows), platform::kComOk);
    Texts out;
    for (int64_t r = 0; r < rows; ++r) {
      Cell cell;
      EXPECT_EQ(rowset.getCell(r, c, cell), platform::kComOk);
      out.push_back(cell.isNull ? "NULL" : std::string(cell.text));
    }
    return out;
  }

  ObjectPtr<DbInitialize> init_;
  ObjectPtr<DbSchemaRowset> session_;
};

TEST_F(Schemas, TheFourSchemasWithTheirRestrictionMasks) {
  open(quarterly());
  std::vector<Guid> schemas;
  std::vector<uint32_t> masks;
  ASSERT_EQ(session_->getSchemas(schemas, masks), platform::kComOk);
  EXPECT_EQ(schemas, (std::vector<Guid>{kSchemaCatalogs, kSchemaTables, kSchemaColumns, kSchemaProviderTypes}));
  // The masks run parallel to the schemas. Only the columns schema has one: 4 is binary 100, so
  // bit 2 stands for the restriction at index 2, the table name.
  EXPECT_EQ(masks, (std::vector<uint32_t>{0, 0, 4, 0}));
  ObjectPtr<Rowset> types;
  ASSERT_EQ(rowset(kSchemaProviderTypes, {}, types), platform::kComOk);
  std::vector<ColumnInfo> columns;
  ASSERT_EQ(types->getColumnInfo(columns), platform::kComOk);
  EXPECT_EQ(columns.size(), 21u);
  // The provider types rowset has its full set of columns but no rows, so the loop in column()
  // never runs.
  EXPECT_EQ(column(*types.get(), 0), Texts{});
}

TEST_F(Schemas, CatalogsAreThePages) {
  open(quarterly());
  ObjectPtr<Rowset> pages;
  // The catalogs schema takes a text restriction although its mask is 0, whereas the tables schema
  // refuses one.
  ASSERT_EQ(rowset(kSchemaCatalogs, {platform::variantOfText("ignored")}, pages), platform::kComOk);
  EXPECT_EQ(column(*pages.get(), 0), Texts{"<default>"}) << "a format without pages";
  EXPECT_EQ(column(*pages.get(), 1), Texts{"<default>"});
  open(std::string(TAMRIX_ENGINE_DATA_DIR) + "/wf_pages.wf1");
  ASSERT_EQ(rowset(kSchemaCatalogs, {}, pages), platform::kComOk);
  EXPECT_EQ(column(*pages.get(), 0), (Texts{"Page1", "Page2"}));
}

TEST_F(Schemas, TablesListFetchableObjectsByTheObjectTypes) {
  // One setting of the two source properties with the rows it should give: names[i] and kinds[i]
  // describe the same row, in rowset order.
  struct Case {
    const char* types;
    uint32_t maxObjects;
    Texts names;
    Texts kinds;
  };
  // "series" brings the ALPHA object along, and "vector" brings the matrix and the sym. A limit of
  // 0 does not cut the list, as all three vector-like objects come back, while a limit of 2 keeps
  // the first two of the seven names.
  const Case cases[] = {
      {"all", 4000, {"cons", "gdp", "m", "region", "s", "v", "yearly"},
       {"SERIES", "SERIES", "MATRIX", "ALPHA", "SYM", "VECTOR", "SERIES"}},
      {"series", 4000, {"cons", "gdp", "region", "yearly"}, {"SERIES", "SERIES", "ALPHA", "SERIES"}},
      {"vector", 0, {"m", "s", "v"}, {"MATRIX", "SYM", "VECTOR"}},
      {"all", 2, {"cons", "gdp"}, {"SERIES", "SERIES"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.types) + " " + std::to_string(c.maxObjects));
    open(quarterly(), {textProperty(PROVPROP_OBJECTTYPES, c.types), unsignedProperty(PROVPROP_MAXOBJECTS, c.maxObjects)});
    ObjectPtr<Rowset> tables;
    ASSERT_EQ(rowset(kSchemaTables, {}, tables), platform::kComOk);
    EXPECT_EQ(column(*tables.get(), 2), c.names);
    EXPECT_EQ(column(*tables.get(), 3), c.kinds);
    for (const int32_t nullColumn : {0, 1, 4, 6, 7, 8}) {
      for (const std::string& cell : column(*tables.get(), nullColumn)) EXPECT_EQ(cell, "NULL") << nullColumn;
    }
  }
}

TEST_F(Schemas, TablesOfAnEmptyDatabaseAreNone) {
  open(testing::emptyDatabase("schema-empty.tdb"));
  ObjectPtr<Rowset> tables;
  // No objects at all is a status of its own with a description, not an empty rowset.
  EXPECT_EQ(rowset(kSchemaTables, {}, tables), kDbNoTable);
  const auto info = platform::comTakeErrorInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->description, "Could not find any series/group/vector/coef/matrix objects.");
}

TEST_F(Schemas, RestrictionsAreCheckedByPosition) {
  open(quarterly());
  const auto text = [](const char* t) { return platform::variantOfText(t); };
  ObjectPtr<Rowset> out;
  EXPECT_EQ(rowset(kSchemaTables, {text("x")}, out), platform::kComInvalidArgument);
  // All five values are empty, so it is their count alone that is refused.
  EXPECT_EQ(rowset(kSchemaTables, {{}, {}, {}, {}, {}}, out), platform::kComInvalidArgument) << "five";
  // The valid name at index 2 does not make up for the text at index 0.
  EXPECT_EQ(rowset(kSchemaColumns, {text("x"), {}, text("gdp")}, out), platform::kComInvalidArgument);
  // Index 2 is the right place, but the value has to be a text.
  EXPECT_EQ(rowset(kSchemaColumns, {{}, {}, platform::variantOfInt(3)}, out), platform::kComInvalidArgument);
  EXPECT_EQ(rowset(kSchemaProviderTypes, {{}, {}, {}}, out), platform::kComInvalidArgument);
  // An interface id serves here as a GUID that matches none of the four schemas.
  EXPECT_EQ(rowset(kIidRowset, {}, out), platform::kComInvalidArgument) << "no schema";

  ASSERT_EQ(rowset(kSchemaColumns, {{}, {}, text("gdp")}, out), platform::kComOk);
  EXPECT_EQ(column(*out.get(), 2), Texts{"gdp"});
  EXPECT_EQ(column(*out.get(), 3), Texts{"gdp"});
  Cell ordinal;
  ASSERT_EQ(out->getCell(0, 6, ordinal), platform::kComOk);
  EXPECT_EQ(ordinal.integer, 1);
  Variant null;
  null.type = platform::kVtNull;
  // Three ways of naming no table: a null, an empty text, and a list that stops before index 2.
  // Each succeeds with no rows; none is taken as a request for the columns of every table.
  for (std::vector<Variant> none : {std::vector<Variant>{{}, {}, null}, std::vector<Variant>{{}, {}, text("")},
                                    std::vector<Variant>{{}, {}}}) {
    ASSERT_EQ(rowset(kSchemaColumns, none, out), platform::kComOk);
    EXPECT_EQ(column(*out.get(), 2), Texts{});
  }
}

}  // namespace
}  // namespace tamrix::oledb
