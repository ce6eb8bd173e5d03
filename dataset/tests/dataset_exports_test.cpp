// The exports over a dataset of the tests' own: the operations that the
// exports carry themselves (column checks, sort orders, element
// conversion, the call trace) seen through the C interface.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dataset/api/dataset_exports.h"
#include "dataset/base/dataset.h"
#include "dataset/exports/export_frame.h"
#include "runtime/common/db_exception.h"

namespace tamrix::dataset {
namespace {

struct Column {
  const char* name;
  const char* label;
  int32_t type;
};

// A table of given columns and one row of elements of their types.
class ColumnsDataset final : public Dataset {
 public:
  // The body reads columns_, since the parameter has been moved from by then. The row is made
  // before the column types are set, as those calls address its columns. Each column gets width 4,
  // on which the truncation test below depends.
  explicit ColumnsDataset(std::vector<Column> columns) : columns_(std::move(columns)) {
    makeRow(static_cast<int32_t>(columns_.size()));
    for (size_t i = 0; i < columns_.size(); ++i)
      setColumnType(static_cast<int32_t>(i), columns_[i].type, 4, 0, "");
  }
  int32_t getFormatId() const override { return 113; }
  int32_t getTableCount() override { return 1; }
  bool getTableInfo(counted_string&, counted_string&, int32_t&, int32_t) override { return false; }
  void openTable(const counted_string&, int32_t, int32_t) override {}
  void closeTable() override {}
  int32_t getVarCount() override { return static_cast<int32_t>(columns_.size()); }
  // Does not check the index, so the range check seen by the tests has to happen in the export
  // before this is called. Apart from name, label and type, the columns describe themselves alike.
  void getVar(DsVariable& variable, int32_t index) override {
    const Column& c = columns_[static_cast<size_t>(index)];
    variable.type = c.type;
    variable.width = 4;
    variable.setFormat("f.2");
    variable.name = counted_string(c.name);
    variable.label = counted_string(c.label);
    variable.valueLabelTable = counted_string("label01");
  }
  void setVarCount(int32_t) override {}
  // Only records what arrived and leaves columns_ unchanged, so a test can see which index, name
  // and width came through the C interface.
  void setVar(const DsVariable& variable, int32_t index) override {
    lastSet = index;
    setName = std::string(variable.name.view());
    setWidth = variable.width;
  }
  void commitHeader() override {}
  int32_t getRowCount() override { return 1; }
  void seekRow(int32_t) override {}
  int32_t getNextRowIndex() override { return 0; }
  bool readRow() override { return false; }
  void writeRow() override {}

  // Stays -1 until setVar is reached.
  int32_t lastSet = -1;
  std::string setName;
  int32_t setWidth = 0;

 private:
  std::vector<Column> columns_;
};

DsVarRecord record(int32_t type, int32_t width = 0) {
  // Value-initialised, so members not set here, such as the format text, start as zeros.
  DsVarRecord r{};
  r.type = type;
  r.width = width;
  return r;
}

std::string lastMessage() {
  // Zero-filled, so the result is an empty string if nothing is written to it.
  char text[300] = {};
  DsGetErrMsg(text, sizeof text, nullptr);
  return text;
}

TEST(ColumnExports, DescriptionsAndTheColumnIndex) {
  ColumnsDataset dataset({{"b", "", DsTypeDouble}, {"A", "", DsTypeVarChar}, {"c", "", DsTypeDateDays}});
  char name[8], label[8], table[4];
  DsVarRecord out{};
  ASSERT_EQ(DsGetVar(&dataset, 1, name, 8, label, 8, table, 4, &out), 0);
  EXPECT_STREQ(name, "A");
  // "label01" needs seven characters and the buffer has four. No terminator is written, so the
  // text must be read by length and not as a C string.
  EXPECT_EQ(std::string(table, 4), "labe") << "cut to its capacity without a NUL";
  EXPECT_EQ(out.type, DsTypeVarChar);
  EXPECT_EQ(out.width, 4);
  EXPECT_STREQ(out.format, "f.2");
  // Resets the error so that the number and message read below belong to the next call.
  DsClearError();
  // Three columns make 2 the last valid index; 3 is the first one out of range.
  EXPECT_EQ(DsGetVar(&dataset, 3, name, 8, label, 8, table, 4, &out), 1);
  EXPECT_EQ(DsGetErrno(), DS_ERROR_BAD_COLUMN);
  EXPECT_EQ(lastMessage(), "column index 3 out of range");
  const DsVarRecord given = record(DsTypeChar, 12);
  EXPECT_EQ(DsSetVar(&dataset, -1, "x", "", "", &given), 1);
  EXPECT_EQ(dataset.lastSet, -1);
  // A null label table name is accepted, and the index, name and width reach setVar unchanged.
  ASSERT_EQ(DsSetVar(&dataset, 2, "income", "", nullptr, &given), 0);
  EXPECT_EQ(dataset.lastSet, 2);
  EXPECT_EQ(dataset.setName, "income");
  EXPECT_EQ(dataset.setWidth, 12);
  DsClearError();
}

TEST(ColumnExports, SortOrdersByNameClassOrLabel) {
  ColumnsDataset dataset({{"delta", "Z", DsTypeDouble},
                          {"Alpha", "y", DsTypeVarChar},
                          {"charlie", "y", DsTypeDateDays},
                          {"bravo", "Z", DsTypeInt32},
                          {"echo", "", DsTypeChar}});
  struct Case {
    int kind;
    bool descending;
    std::vector<int> order;
  };
  // Descending reverses the main key only; ties still run by ascending name. For kind 2 the labels
  // ascend as "", y, y, Z, Z, giving echo, Alpha, charlie, bravo, delta. Descending puts the Z
  // pair first, yet bravo (3) still precedes delta (0).
  const Case cases[] = {
      {0, false, {1, 3, 2, 0, 4}},  // by name, letters without case
      {0, true, {4, 0, 2, 3, 1}},
      {1, false, {1, 4, 3, 0, 2}},  // texts, numbers, dates; names within each class
      {1, true, {2, 3, 0, 1, 4}},
      {2, false, {4, 1, 2, 3, 0}},  // by label, then name
      {2, true, {3, 0, 1, 2, 4}},
      {7, false, {0, 1, 2, 3, 4}},  // no order for another kind
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << (c.descending ? " descending" : ""));
    // Filled with -1, which is no column index, so a slot left unwritten shows up in the
    // comparison.
    std::vector<int> order(5, -1);
    ASSERT_EQ(DsGetVarSortOrder(&dataset, order.data(), 5, c.kind, c.descending ? 1 : 0), 0);
    EXPECT_EQ(order, c.order);
  }
  int order[4] = {-1, -1, -1, -1};
  // The full order is sorted and then cut: two entries give Alpha (1) and bravo (3). Sorting just
  // the first two columns would give 1 and 0.
  ASSERT_EQ(DsGetVarSortOrder(&dataset, order, 2, 0, 0), 0);
  EXPECT_EQ(order[0], 1);
  EXPECT_EQ(order[1], 3);
  EXPECT_EQ(order[2], -1) << "no more than the count asked for";
}

TEST(ElementExports, ConvertBetweenTheRowAndTheHost) {
  ColumnsDataset dataset({{"n", "", DsTypeInt16}, {"t", "", DsTypeVarChar}});
  const DsVarRecord asDouble = record(DsTypeDouble);
  int result = -1;
  const double x = 2.5;
  // The return value tells only whether the call worked; a loss in conversion is reported through
  // result. The Int16 column keeps 2 of the 2.5.
  ASSERT_EQ(DsWriteElem(&dataset, &result, 0, &asDouble, &x, 0), 0);
  EXPECT_EQ(result, DsConvFractionDropped);
  double back = 0;
  int state = -1;
  ASSERT_EQ(DsReadElem(&dataset, &result, 0, &asDouble, &back, &state), 0);
  EXPECT_EQ(back, 2.0);
  EXPECT_EQ(state, 0);
  // State 9 marks the value as missing, so the 2.5 passed with it is not what comes back.
  ASSERT_EQ(DsWriteElem(&dataset, &result, 0, &asDouble, &x, 9), 0);
  ASSERT_EQ(DsReadElem(&dataset, &result, 0, &asDouble, &back, &state), 0);
  EXPECT_EQ(state, 9) << "a missing value travels as missing";
  EXPECT_TRUE(std::isnan(back));
  // A text longer than the element's width is cut; the host retries wider.
  const DsVarRecord text = record(DsTypeVarChar, 10);
  // The column is four wide, so "abcd" is what the row holds; the read below then cuts that to
  // three letters.
  ASSERT_EQ(DsWriteElem(&dataset, &result, 1, &text, "abcdefgh", 0), 0);
  EXPECT_EQ(result, DsConvTruncated);
  char out[3] = {};
  const DsVarRecord narrow = record(DsTypeChar, 3);
  ASSERT_EQ(DsReadElem(&dataset, &result, 1, &narrow, out, &state), 0);
  EXPECT_EQ(result, DsConvTruncated);
  // The three letters fill the buffer and leave no room for a terminator.
  EXPECT_EQ(std::string(out, 3), "abc");
  // Text into a number is no failure of the call: it returns 0, and the refusal stands in result
  // and state.
  ASSERT_EQ(DsReadElem(&dataset, &result, 1, &asDouble, &back, &state), 0);
  EXPECT_EQ(result, DsConvNotConvertible);
  EXPECT_EQ(state, DsStateInvalid);
  DsClearError();
  EXPECT_EQ(DsReadElem(&dataset, &result, 2, &asDouble, &back, &state), 1);
  EXPECT_EQ(DsGetErrno(), DS_ERROR_BAD_COLUMN);
  // A missing record is refused with 1, in the same way as a bad index.
  EXPECT_EQ(DsReadElem(&dataset, &result, 0, nullptr, &back, &state), 1);
  DsVarRecord chosen = record(DsTypeChar, 3);
  // -5 rules out the unsigned types and 200 exceeds the 127 of Int8, which leaves Int16. The width
  // stays at the 3 it came with, since an integer choice does not set it.
  ASSERT_EQ(DsSelectNumberFormat(&dataset, 0, -5, 200, 0, &chosen), 0);
  EXPECT_EQ(chosen.type, DsTypeInt16);
  EXPECT_EQ(chosen.width, 3);
  DsClearError();
}

// keepLine receives nothing but the line, so the lines are gathered here at namespace level. Each
// test clears the vector before looking at it.
std::vector<std::string> traced;
// Copies the text into a string of its own, so it does not depend on the caller's buffer
// afterwards.
void keepLine(const char* line) { traced.emplace_back(line); }

TEST(CallTrace, LinesForEachExportWithPasswordsBlanked) {
  traced.clear();
  const CallTraceHook previous = setCallTraceHook(keepLine);
  Dataset* handle = nullptr;
  EXPECT_EQ(DsOpenDataset(&handle, 105, "C:\\db.mdb", 0, 1, "server", "user", "secret", 10, 30, 0), 1);
  // Serves as both list outputs, since the test looks at the trace lines and not at the lists.
  char list[8];
  (void)DsListDatasets(109, "srv", "me", "secret", list, 8, list, 8);
  (void)DsDeleteDataset(109, "dsn", "srv", "me", "secret");
  (void)DsInitialize();
  (void)setCallTraceHook(previous);
  // The earlier hook is already back in place at this point. A failing ASSERT leaves the test at
  // once, so restoring it later could be skipped.
  ASSERT_GE(traced.size(), 7u);
  // The handle and the final 0 do not appear in the line, the access argument 1 is shown as
  // READ_WRITE, and the password becomes an empty pair of quotes.
  EXPECT_EQ(traced[0], "DsOpenDataset(105, 'C:\\db.mdb', 0, 'READ_WRITE', 'server', 'user', '', 10, 30)...");
  EXPECT_EQ(traced[1], "file 'C:\\db.mdb' does not exist.\n");
  // rfind with position 0 tests for a prefix; the remainder of this line is not compared.
  EXPECT_EQ(traced[2].rfind("DsListDatasets(109, srv, me, , ", 0), 0u) << traced[2];
  EXPECT_EQ(traced[3], "ok.\n");
  EXPECT_EQ(traced[4], "DsDeleteDataset(109, dsn, srv, me, )...");
  EXPECT_EQ(traced[5], "ok.\n");
  EXPECT_EQ(traced[6], "DsInitialize()...");
  // Looks through the whole trace, including lines that the checks above do not compare in full.
  for (const std::string& line : traced) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
  DsClearError();
}

// Each export names itself in its trace line as its callers name it, and
// a failure is traced after it as the last error's message.
TEST(CallTrace, EachExportTracesItsOwnName) {
  // One buffer serves the text outputs of each call, split where there are several: DsGetVar takes
  // 4, 4 and 8 of the 16 bytes.
  char text[16];
  int number = 0;
  // Hides the helper function of the same name within this test.
  DsVarRecord record{};
  // The lambdas capture nothing, so they convert to one plain function pointer type and exports
  // with different parameters fit a single table. Each passes a null dataset together with
  // otherwise usable arguments, so that the handle is what fails. A new export that takes a
  // dataset handle can be covered by adding a row.
  const struct {
    const char* name;
    int (*call)(char*, int*, DsVarRecord*);
  } cases[] = {
      {"DsGetDatasetFormat", [](char*, int* n, DsVarRecord*) { return DsGetDatasetFormat(nullptr, n); }},
      {"DsGetOdbcConnectString",
       [](char* b, int*, DsVarRecord*) { return DsGetOdbcConnectString(nullptr, b, 16); }},
      {"DsBuildSqlQuery", [](char* b, int*, DsVarRecord*) { return DsBuildSqlQuery(nullptr, b, 16); }},
      {"DsMakeQuotedIdentifier",
       [](char* b, int*, DsVarRecord*) { return DsMakeQuotedIdentifier(nullptr, b, 16, "x"); }},
      {"DsGetTableCount", [](char*, int* n, DsVarRecord*) { return DsGetTableCount(nullptr, n); }},
      {"DsGetDefaultTable", [](char*, int* n, DsVarRecord*) { return DsGetDefaultTable(nullptr, n); }},
      {"DsGetTableInfo",
       [](char* b, int* n, DsVarRecord*) { return DsGetTableInfo(nullptr, b, 8, b + 8, 8, n, 0); }},
      {"DsOpenTable", [](char*, int*, DsVarRecord*) { return DsOpenTable(nullptr, "t", 0, 0); }},
      {"DsCloseTable", [](char*, int*, DsVarRecord*) { return DsCloseTable(nullptr); }},
      {"DsDeleteTable", [](char*, int*, DsVarRecord*) { return DsDeleteTable(nullptr, "t", 0); }},
      {"DsGetOpenTableInfo",
       [](char* b, int* n, DsVarRecord*) { return DsGetOpenTableInfo(nullptr, b, 16, n); }},
      {"DsSetOpenTableInfo", [](char*, int*, DsVarRecord*) { return DsSetOpenTableInfo(nullptr, "t", 1); }},
      {"DsGetVarCount", [](char*, int* n, DsVarRecord*) { return DsGetVarCount(nullptr, n); }},
      {"DsGetVar",
       [](char* b, int*, DsVarRecord* r) { return DsGetVar(nullptr, 0, b, 4, b + 4, 4, b + 8, 8, r); }},
      {"DsGetVarSortOrder",
       [](char*, int* n, DsVarRecord*) { return DsGetVarSortOrder(nullptr, n, 1, 0, 0); }},
      {"DsSetVarCount", [](char*, int*, DsVarRecord*) { return DsSetVarCount(nullptr, 1); }},
      {"DsSetVar", [](char*, int*, DsVarRecord* r) { return DsSetVar(nullptr, 0, "a", "b", "", r); }},
      {"DsSelectNumberFormat",
       [](char*, int*, DsVarRecord* r) { return DsSelectNumberFormat(nullptr, 0, 0, 0, 0, r); }},
      {"DsCommitHeader", [](char*, int*, DsVarRecord*) { return DsCommitHeader(nullptr); }},
      {"DsGetRowCount", [](char*, int* n, DsVarRecord*) { return DsGetRowCount(nullptr, n); }},
      {"DsReadRow", [](char*, int* n, DsVarRecord*) { return DsReadRow(nullptr, n); }},
      {"DsWriteRow", [](char*, int*, DsVarRecord*) { return DsWriteRow(nullptr); }},
  };
  const CallTraceHook previous = setCallTraceHook(keepLine);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared per case, so the two lines counted below come from this call alone.
    traced.clear();
    EXPECT_EQ(c.call(text, &number, &record), 1);
    EXPECT_EQ(DsGetErrno(), DS_ERROR_INVALID_HANDLE);
    // ASSERT, because both lines are indexed below.
    ASSERT_EQ(traced.size(), 2u);
    // The bracket is part of the prefix, so a line for DsGetVarCount cannot pass for DsGetVar.
    EXPECT_EQ(traced[0].rfind(std::string(c.name) + "(", 0), 0u) << traced[0];
    EXPECT_EQ(traced[0].substr(traced[0].size() - 3), "...");
    // The last error text has to be compared before DsClearError resets it.
    EXPECT_EQ(traced[1], std::string(lastErrorText()) + ".\n");
    DsClearError();
  }
  (void)setCallTraceHook(previous);
}

}  // namespace
}  // namespace tamrix::dataset
