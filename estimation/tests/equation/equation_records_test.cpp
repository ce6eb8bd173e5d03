// The records of equations, their estimates and statistics: round trips of
// equations estimated by each method through a file of bare records, the
// record type each is stored under, the option strings behind an empty one,
// the estimation sample option, the older statistics form and damaged
// records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/data_records.h"
#include "data/series/series.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/equation_records.h"
#include "estimation/tests/data_columns.h"
#include "lang/command/command_processor.h"
#include "output/text/text_object.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/records/string_records.h"
#include "runtime/records/work_io_file.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"
#include "workfile/object_factory.h"

namespace tamrix {
namespace {

using testing::readColumns;

// Values equal bit for bit, NA with NA.
bool same(double a, double b) { return (isNA(a) && isNA(b)) || std::memcmp(&a, &b, sizeof a) == 0; }

// Entries are compared by position, so a list that came back with the same keys in another order
// would fail. The count is asserted first because the loop indexes both lists by the first one's
// count.
void expectSameStatistics(const SummaryStatList& a, const SummaryStatList& b) {
  ASSERT_EQ(a.count(), b.count());
  for (int32_t i = 0; i < a.count(); ++i) {
    SCOPED_TRACE("statistic " + std::to_string(a.at(i).slotKey));
    EXPECT_EQ(a.at(i).slotKey, b.at(i).slotKey);
    EXPECT_EQ(a.at(i).catalogueKey, b.at(i).catalogueKey);
    EXPECT_EQ(a.at(i).displayMode, b.at(i).displayMode);
    EXPECT_TRUE(same(a.at(i).value, b.at(i).value));
  }
}

// The sizes and the presence of optional parts are asserted before anything is indexed or
// dereferenced. A failed ASSERT leaves just this helper, and the calling test goes on.
void expectSameEstimates(const EqEstimates& a, const EqEstimates& b) {
  EXPECT_EQ(a.estimationTime(), b.estimationTime());
  ASSERT_EQ(a.coefficientCount(), b.coefficientCount());
  ASSERT_EQ(a.values().size(), b.values().size());
  // The values may be longer than the coefficient count, so they are walked by their own size, and
  // the covariance below by the count.
  for (size_t i = 0; i < a.values().size(); ++i) EXPECT_TRUE(same(a.values()[i], b.values()[i])) << i;
  for (int32_t i = 0; i < a.coefficientCount(); ++i)
    for (int32_t j = 0; j < a.coefficientCount(); ++j)
      EXPECT_TRUE(same(a.covariance(i, j), b.covariance(i, j))) << i << "," << j;
  expectSameStatistics(a.statistics(), b.statistics());
  ASSERT_EQ(a.unweightedStatistics() != nullptr, b.unweightedStatistics() != nullptr);
  if (a.unweightedStatistics() != nullptr)
    expectSameStatistics(*a.unweightedStatistics(), *b.unweightedStatistics());
  EXPECT_EQ(a.extraArray, b.extraArray);
  ASSERT_EQ(a.extraMatrix.has_value(), b.extraMatrix.has_value());
  if (a.extraMatrix) {
    EXPECT_EQ(a.extraMatrix->rows, b.extraMatrix->rows);
    EXPECT_EQ(a.extraMatrix->columns, b.extraMatrix->columns);
    EXPECT_EQ(a.extraMatrix->cells, b.extraMatrix->cells);
  }
  EXPECT_EQ(a.namedValues, b.namedValues);
  EXPECT_EQ(a.weightingOrder, b.weightingOrder);
  EXPECT_EQ(a.weightingFactor, b.weightingFactor);
  EXPECT_EQ(a.sampleText, b.sampleText);
  ASSERT_EQ(a.lineCount(), b.lineCount());
  for (int32_t i = 0; i < a.lineCount(); ++i) EXPECT_EQ(a.headerLine(i), b.headerLine(i)) << i;
}

// Texts that may be absent are compared in two steps, first whether both are there and then what
// they say, so that an absent text and an empty one count as different.
void expectSameEquations(const Equation& a, const Equation& b) {
  EXPECT_EQ(a.method(), b.method());
  EXPECT_EQ(a.mainMethod(), b.mainMethod());
  EXPECT_EQ(a.specification(), b.specification());
  EXPECT_EQ(a.sampleText(), b.sampleText());
  EXPECT_EQ(a.instrumentSpec(), b.instrumentSpec());
  EXPECT_EQ(a.varianceSpec(), b.varianceSpec());
  EXPECT_EQ(a.trendSpec(), b.trendSpec());
  EXPECT_EQ(a.stepwiseList(), b.stepwiseList());
  EXPECT_EQ(a.options(), b.options());
  EXPECT_EQ(a.dependentText(), b.dependentText());
  EXPECT_EQ(a.dependentFormula(), b.dependentFormula());
  EXPECT_EQ(a.estimationIsSpecification(), b.estimationIsSpecification());
  ASSERT_EQ(a.estimationEquation() != nullptr, b.estimationEquation() != nullptr);
  if (a.estimationEquation() != nullptr) {
    EXPECT_EQ(*a.estimationEquation(), *b.estimationEquation());
  }
  ASSERT_EQ(a.forecastingEquation() != nullptr, b.forecastingEquation() != nullptr);
  if (a.forecastingEquation() != nullptr) {
    EXPECT_EQ(*a.forecastingEquation(), *b.forecastingEquation());
  }
  EXPECT_EQ(a.seriesFormula(), b.seriesFormula());
  EXPECT_EQ(a.coefficientLabels(), b.coefficientLabels());
  EXPECT_EQ(a.regressorLabels(), b.regressorLabels());
  EXPECT_EQ(a.trailingLabels(), b.trailingLabels());
  EXPECT_EQ(a.pdlLabels(), b.pdlLabels());
  EXPECT_EQ(a.estimated(), b.estimated());
  EXPECT_EQ(a.estimateVersion(), b.estimateVersion());
  EXPECT_EQ(a.optionText(), b.optionText());
  EXPECT_EQ(a.estimationCommandText(), b.estimationCommandText());
  ASSERT_EQ(a.estimates() != nullptr, b.estimates() != nullptr);
  if (a.estimates() != nullptr) {
    // Estimates point back to their equation. After a copy or a read they have to point to the new
    // one, or the pointer would outlive the equation it came from.
    EXPECT_EQ(b.estimates()->owner(), &b);
    expectSameEstimates(*a.estimates(), *b.estimates());
  }
}

// The bytes are put together lowest first, whatever the byte order of the machine: 05 00 00 00
// gives 5 and FD FF FF FF gives -3. The caller must leave four bytes after the offset.
int32_t loadI32(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t v = 0;
  for (int k = 0; k < 4; ++k) v |= uint32_t{bytes[at + k]} << (8 * k);
  return static_cast<int32_t>(v);
}

// The shift is done on the unsigned value, so negative counts are written bit for bit: -3 becomes
// FD FF FF FF.
void storeI32(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
  for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * k));
}

// Two bytes, low one first: 400 is 0x0190 and is stored as 90 01.
void storeI16(std::vector<uint8_t>& bytes, size_t at, int16_t value) {
  bytes[at] = static_cast<uint8_t>(value & 0xFF);
  bytes[at + 1] = static_cast<uint8_t>((static_cast<uint16_t>(value) >> 8) & 0xFF);
}

// Offsets in the equation's fixed part: the first command text, the results reference, the method
// code, the estimated flag and the option count.
constexpr size_t kFirstCommandAt = 6 * 18;
// A stored reference takes 18 bytes and eight of them come first, so the results reference starts
// at byte 144.
constexpr size_t kResultsAt = 8 * 18;
// After the results reference come the four bytes of the method code, which puts the flag at 144 +
// 18 + 4 = 166.
constexpr size_t kFlagAt = kResultsAt + 18 + 4;
// The flag takes two bytes, so the count is at 168 and the first option reference at 172. These
// offsets have to follow any change to the order of fields in the record.
constexpr size_t kOptionCountAt = kFlagAt + 2;
// In the estimates' fixed part: the first label count.
constexpr size_t kLabelCountAt = 6 * 18 + 4;

// The page and the file object are members, so the page with its 25 observations exists before
// SetUp fills it. Tests estimate in that page, write to file_ and read back through the same
// registered readers that a workfile uses.
class EquationRecords : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    // The readers are registered before anything is read: buildRecordObject picks one by the type
    // code in the reference, and equations refer to text and statistics records of their own.
    registerDataObjectRecords();
    registerTextRecordReader();
    registerEquationRecordReaders();
    const auto data = readColumns(std::string(tamrixTestDataDirectory()) + "/ls_small.csv", 3);
    // The names follow the order of the columns in the data file. The values are copied without a
    // bounds check, so a column must not be longer than the page's 25 observations.
    const char* names[] = {"Y", "X1", "X2"};
    for (size_t j = 0; j < 3; ++j) {
      series* s = series::constructNamed(vstring(names[j]), true, true, serieskind::kNumeric);
      ASSERT_NE(s, nullptr);
      for (size_t i = 0; i < data[j].size(); ++i) s->elements()[i] = data[j][i];
    }
    // Z serves as an additional instrument and WT as the weight series. As 1 plus a square, WT is
    // at least 1, so the weighted fit meets no zero or negative weight.
    run("series z = x1 * x2 + x2 ^ 2");
    run("series wt = 1 + x1 ^ 2");
    ASSERT_EQ(currentThreadErrorCode(), 0);
    ASSERT_TRUE(file_.create(testing::testRunDirectory() / "equations.bin"));
  }
  // The command processor is shared by the tests of the program, so its program mode is switched
  // off before the next one runs.
  void TearDown() override {
    theCommandProcessor().setInProgram(false);
    ThreadErrorFixture::TearDown();
  }
  static void run(const char* text) {
    vstring line(text);
    theCommandProcessor().dispatch(line, nullptr, false);
  }
  // The name EQR is used again by each call and the equation belongs to the page, so a pointer
  // from an earlier call should not be used after a later one. The result is null if the name is
  // not found or is not an equation.
  Equation* estimate(const std::string& command) {
    run(("equation eqr." + command).c_str());
    EXPECT_EQ(currentThreadErrorCode(), 0) << command;
    nobject* o = page_->findObject(vstring("EQR"), 0, false);
    // The error of the command was checked above; whatever the lookup left is removed so that it
    // does not count against the next step.
    threadErrorClear();
    return dynamic_cast<Equation*>(o);
  }
  // The object is held by one pointer until its type is known. If it is an equation, ownership
  // passes to the result; if not, it is deleted here and the caller gets null.
  std::unique_ptr<Equation> read(const ObjRef& ref) {
    std::unique_ptr<object> built(buildRecordObject(file_, ref, nullptr));
    auto* equation = dynamic_cast<Equation*>(built.get());
    if (equation != nullptr) (void)built.release();
    return std::unique_ptr<Equation>(equation);
  }
  ObjRef write(Equation& equation) {
    ObjRef ref;
    equation.write(file_, ref);
    EXPECT_EQ(currentThreadErrorCode(), 0);
    return ref;
  }
  // The record's fixed and trailing bytes.
  std::vector<uint8_t> bytesOf(const ObjRef& ref) {
    // The size of a reference covers both parts, so the trailing bytes start at size minus
    // trailingSize.
    std::vector<uint8_t> bytes(static_cast<size_t>(ref.size));
    EXPECT_TRUE(file_.readAt(ref.position, ref.size, bytes.data()));
    return bytes;
  }
  // A copy of the record with its bytes changed, appended to the file.
  ObjRef rewritten(const ObjRef& ref, const std::vector<uint8_t>& bytes) {
    // The split between the fixed and the trailing part is taken from the old reference, so the
    // changed bytes must have the length it states. The old record is left as it is and can still
    // be read afterwards.
    const auto fixed = static_cast<int32_t>(ref.size - ref.trailingSize);
    ObjRef out;
    (void)file_.writeRecord(out, ref.type, bytes.data(), fixed, bytes.data() + fixed, ref.trailingSize);
    return out;
  }
  testing::CreatedWorkfile page_{"u 25"};
  workIOFile file_;
};

// The commands cover both record types that these fits use. Under method LS the covariance choice
// alone moves the equation from type 19 to type 113, while the fixed part stays at 660 bytes.
TEST_F(EquationRecords, EstimatedEquationsComeBackWhole) {
  struct Case {
    const char* command;
    int16_t recordType;
  };
  const Case cases[] = {
      {"ls y c x1 x2", 19},
      {"ls(w=wt, wtype=ivar, wscale=none) y c x1 x2", 19},
      {"ls(cov=hac, covkern=parz) y c x1 x2", 113},
      {"tsls y c x1 @ c x2 z", 19},
      {"gmm y c x1 @ c x2 z", 113},
      {"liml y c x1 @ c x2 z", 113},
      {"ls y = c(1) + c(2) * x1 + c(3) * x2 ^ 2", 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Equation* eq = estimate(c.command);
    ASSERT_NE(eq, nullptr);
    ASSERT_NE(eq->estimates(), nullptr);
    EXPECT_EQ(eq->recordType(), c.recordType);
    // A copy, because writing may convert options for the record; the comparison after the write
    // shows that the equation in memory kept its own.
    const EquationOptions before = eq->options();
    const ObjRef ref = write(*eq);
    EXPECT_EQ(ref.type, c.recordType);
    EXPECT_EQ(ref.size - ref.trailingSize, 660);
    EXPECT_EQ(eq->options(), before);
    std::unique_ptr<Equation> back = read(ref);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    ASSERT_NE(back, nullptr);
    expectSameEquations(*eq, *back);
  }
  // The lag terms of PDL variables, in a copy and through the file.
  Equation* eq = estimate("ls y c x1 x2");
  ASSERT_NE(eq, nullptr);
  eq->setPdlLabels(std::string("X1(0) X1(-1) @"));
  // Comparing the original with the copy, and then with what the copy gives after a round trip,
  // covers the copying code and the record code with the same labels.
  std::unique_ptr<nobject> copied(eq->copy(vstring()));
  auto* copy = dynamic_cast<Equation*>(copied.get());
  ASSERT_NE(copy, nullptr);
  expectSameEquations(*eq, *copy);
  std::unique_ptr<Equation> back = read(write(*copy));
  ASSERT_NE(back, nullptr);
  expectSameEquations(*eq, *back);
  // The weighted fit keeps its unweighted statistics, GMM its weighting matrix.
  EXPECT_NE(estimate("ls(w=wt, wtype=ivar, wscale=none) y c x1 x2")->estimates()->unweightedStatistics(),
            nullptr);
  EXPECT_GT(estimate("gmm y c x1 @ c x2 z")->estimates()->weightingOrder, 0);
}

// An equation that was never estimated has no results to refer to, and it must come back without
// any, and without an error.
TEST_F(EquationRecords, UnestimatedEquationAndOptionsBehindAnEmptyOne) {
  Equation empty;
  std::unique_ptr<Equation> back = read(write(empty));
  ASSERT_NE(back, nullptr);
  expectSameEquations(empty, *back);

  // Option 2 set behind an empty option 1 survives; a packed list is stored
  // with its own count.
  struct Case {
    EquationOptions options;
    int32_t stored;
  };
  // The stored count is the position of the last option in use, not the number of options that are
  // set. With the second and fifth filled it is 5, and the empty ones in between are stored too;
  // with the first two filled it is 2.
  Case cases[2];
  cases[0].options[1] = "ARCH=2";
  cases[0].options[4] = "B";
  cases[0].stored = 5;
  cases[1].options[0] = "COV=WHITE";
  cases[1].options[1] = "NODF";
  cases[1].stored = 2;
  for (const Case& c : cases) {
    Equation eq;
    eq.options() = c.options;
    const ObjRef ref = write(eq);
    EXPECT_EQ(loadI32(bytesOf(ref), kOptionCountAt), c.stored);
    back = read(ref);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->options(), c.options);
  }
}

// The version matters for some methods and not for others: code 6 is stored as 113 at version 7000
// but as 19 at 6000, while code 19 takes 113 even at 6000. Codes 16 and 17 go to type 102.
TEST_F(EquationRecords, RecordTypeOfEachMethod) {
  struct Case {
    int32_t code;
    int16_t version;
    int16_t type;
  };
  // A plain ARCH equation fits the classic record; quantile regression and
  // stepwise least squares have their own record.
  const Case cases[] = {{1, 7000, 19},  {1, 6000, 19},  {38, 7000, 19}, {16, 7000, 102}, {17, 7000, 102},
                        {6, 7000, 113}, {6, 6000, 19},  {18, 7000, 113}, {19, 6000, 113}, {20, 7000, 113},
                        {2, 7000, 19},  {12, 7000, 19}, {15, 4000, 19}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " at " + std::to_string(c.version));
    Equation eq;
    eq.setMethodCode(c.code);
    eq.setEstimateVersion(c.version);
    EXPECT_EQ(eq.recordType(), c.type);
  }
}

// An ARCH equation with conversions installed: the record holds the
// converted options, memory keeps its own, reading converts back.
TEST_F(EquationRecords, ArchConversionsWorkOnTheRecordOnly) {
  const EquationRecordHooks saved = equationRecordHooks();
  EquationRecordHooks& hooks = equationRecordHooks();
  hooks.archFitsClassicRecord = [](const Equation&) { return true; };
  hooks.archBackcastFitsOlderRecords = [](const Equation&) { return true; };
  // The two conversions undo each other: "LETTERS:" has 8 characters, and substr(8) takes them off
  // again. "ARCH=1" is therefore easy to recognise in the file by its prefix.
  hooks.archOptionsToLetters = [](EquationOptions& o) { o[0] = "LETTERS:" + o[0]; };
  hooks.archLettersToOptions = [](EquationOptions& o) { o[0] = o[0].substr(8); };
  // Dropping the second option shortens the stored list from two to one, and the reading side puts
  // the same text back. That makes both the count below and the final comparison sensitive to a
  // hook that was not called.
  hooks.dropBackcastOptions = [](EquationOptions& o) { o[1].clear(); };
  hooks.addBackcastForZ = [](EquationOptions& o) { o[1] = "BACKCAST=0.7"; };
  Equation eq;
  eq.setMethodCode(38);
  eq.options()[0] = "ARCH=1";
  eq.options()[1] = "BACKCAST=0.7";
  const EquationOptions before = eq.options();
  EXPECT_EQ(eq.recordType(), 19);
  const ObjRef ref = write(eq);
  EXPECT_EQ(eq.options(), before);
  EXPECT_EQ(loadI32(bytesOf(ref), kOptionCountAt), 1);
  // The option references start right after the four bytes of the count, so this one is at 168 + 4
  // = 172 in the record.
  const ObjRef first = file_.readObjectRefAt(ref.position + static_cast<int32_t>(kOptionCountAt) + 4);
  EXPECT_EQ(readStringRecord(file_, first).view(), "LETTERS:ARCH=1");
  // Unestimated, the equation reads back as least squares; the options
  // still went through the conversions of its record type.
  std::unique_ptr<Equation> back = read(ref);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->options(), before);
  hooks = saved;
}

// The option is cut together with the comma before it, so it stays when it is the sole one in its
// brackets. It is put back where a BACKCAST option is present; the text with just M=1 stays
// without it, and a text that still has it is not given a second one.
TEST_F(EquationRecords, EstimationSampleOption) {
  const struct {
    const char* text;
    const char* stripped;
    const char* restored;
  } cases[] = {
      {"Y C AR(1) [BACKCAST=2,ESTSMPL=\"2 25\"]", "Y C AR(1) [BACKCAST=2]",
       "Y C AR(1) [BACKCAST=2,ESTSMPL=\"2 25\"]"},
      {"Y C MA(1) [ESTSMPL=\"2 25\"]", "Y C MA(1) [ESTSMPL=\"2 25\"]", "Y C MA(1) [ESTSMPL=\"2 25\"]"},
      {"Y C MA(1) [M=1,ESTSMPL=\"2 25\"]", "Y C MA(1) [M=1]", "Y C MA(1) [M=1]"},
      {"Y C X", "Y C X", "Y C X"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string stripped = stripEstimationSampleOption(c.text);
    EXPECT_EQ(stripped, c.stripped);
    EXPECT_EQ(restoreEstimationSampleOption(stripped, "2 25"), c.restored);
  }
}

TEST_F(EquationRecords, EstimationSampleOptionComesBackFromTheResults) {
  Equation* eq = estimate("ls y c x1 x2");
  ASSERT_NE(eq, nullptr);
  // The sample has to match the one in the text, because the reader rebuilds the option from the
  // results and not from the stored command.
  eq->estimates()->sampleText = "2 25";
  const std::string text = "Y C MA(1) [BACKCAST=2,ESTSMPL=\"2 25\"]";
  eq->setRepresentation(false, text, std::nullopt);
  const ObjRef ref = write(*eq);
  // The file holds the text without the option.
  const ObjRef stored = file_.readObjectRefAt(ref.position + static_cast<int32_t>(kFirstCommandAt));
  EXPECT_EQ(readStringRecord(file_, stored).view(), "Y C MA(1) [BACKCAST=2]");
  std::unique_ptr<Equation> back = read(ref);
  ASSERT_NE(back, nullptr);
  expectSameEquations(*eq, *back);
  EXPECT_EQ(*back->estimationEquation(), text);
}

// Setting a key that is present replaces its value in place, so two calls for key 3 and one for
// key 7 leave two entries. NA normally deletes the entry, and display mode 1 keeps it; the round
// trip then shows that a kept NA and its mode are stored as well.
TEST_F(EquationRecords, StatisticSetterOfTheRecordEditsItsList) {
  summary_stat stat;
  stat.setValue(0.5, 3);
  stat.setValue(2.0, 3);  // overwrites, no second entry
  stat.setValue(1.0, 7);
  ASSERT_EQ(stat.list.count(), 2);
  EXPECT_EQ(stat.list.getValue(3), 2.0);
  stat.setValue(NA, 3);  // NA removes the key...
  EXPECT_EQ(stat.list.count(), 1);
  EXPECT_EQ(stat.list.indexOf(3), -1);
  stat.setValue(NA, 7, kSameCatalogueKey, 1);  // ...unless it is always shown
  ASSERT_EQ(stat.list.count(), 1);
  EXPECT_TRUE(isNA(stat.list.getValue(7)));
  EXPECT_EQ(stat.list.at(0).displayMode, 1);
  ObjRef ref;
  stat.write(file_, ref);
  std::unique_ptr<object> built(buildRecordObject(file_, ref, nullptr));
  auto* back = dynamic_cast<summary_stat*>(built.get());
  ASSERT_NE(back, nullptr);
  expectSameStatistics(stat.list, back->list);
}

TEST_F(EquationRecords, StatisticsAndTheirOlderForm) {
  SummaryStatList list;
  list.setValue(0.75, 0);
  list.setValue(-12.5, 10);
  list.setValue(3.0, 13);
  list.setValue(1.5, 9);
  list.setValue(NA, 14, kSameCatalogueKey, 1);
  list.setValue(0.25, 124);
  for (const bool empty : {true, false}) {
    SCOPED_TRACE(empty ? "empty" : "six entries");
    summary_stat stat(empty ? SummaryStatList() : list);
    ObjRef ref;
    stat.write(file_, ref);
    EXPECT_EQ(ref.type, 101);
    // An empty list is stored as just the two bytes of its count. Six entries take 26 * 6 = 156
    // bytes.
    EXPECT_EQ(ref.size, empty ? 2 : 26 * 6);
    std::unique_ptr<object> built(buildRecordObject(file_, ref, nullptr));
    auto* back = dynamic_cast<summary_stat*>(built.get());
    ASSERT_NE(back, nullptr);
    expectSameStatistics(stat.list, back->list);
  }
  // The older form: keys 10 to 13 one place down, key 9 left out, the rest
  // by label; read only from files of version 800492 or older.
  summary_stat stat(list);
  ObjRef ref;
  // The older form is a fixed row of 21 doubles, 168 bytes, in which the position says which
  // statistic it is.
  stat.writeLegacy(file_, ref);
  EXPECT_EQ(ref.type, 18);
  EXPECT_EQ(ref.trailingSize, 8 * 21);
  std::vector<uint8_t> bytes(static_cast<size_t>(ref.trailingSize));
  ASSERT_TRUE(file_.readAt(ref.trailingPosition(), ref.trailingSize, bytes.data()));
  double element9 = 0.0;
  // Key 10 moves down to position 9, at byte 72, so the -12.5 is expected there. That place is
  // taken, which is why key 9 is not stored and reads as NA below.
  std::memcpy(&element9, bytes.data() + 8 * 9, 8);
  EXPECT_EQ(element9, -12.5);
  for (const int16_t minor : {492, 493}) {
    SCOPED_TRACE(minor);
    // Major 8 and minor 492 make version 800492, the last one for which the older form is read. At
    // 493 the same record gives an object with an empty list and not a missing object.
    file_.header().setVersion(8, minor);
    std::unique_ptr<object> built(buildRecordObject(file_, ref, nullptr));
    auto* back = dynamic_cast<summary_stat*>(built.get());
    ASSERT_NE(back, nullptr);
    if (minor == 493) {
      EXPECT_EQ(back->list.count(), 0);
      continue;
    }
    EXPECT_EQ(back->list.getValue(0), 0.75);
    EXPECT_EQ(back->list.getValue(10), -12.5);
    EXPECT_EQ(back->list.getValue(13), 3.0);
    EXPECT_TRUE(isNA(back->list.getValue(9)));
    EXPECT_EQ(back->list.getValue(124), 0.25);
  }
}

TEST_F(EquationRecords, OlderGenerationsAndFlagsWithoutResults) {
  Equation* eq = estimate("tsls y c x1 @ c x2 z");
  ASSERT_NE(eq, nullptr);
  const double r2 = eq->estimates()->statistics().getValue(0);
  // The values 7 and 1 are set by hand so that their origin shows: 7 must turn up under key 124
  // after reading, and the 1 under key 127 must be gone.
  eq->estimates()->statistics().setValue(7.0, 16);
  eq->estimates()->statistics().setValue(1.0, 127);
  // An equation estimated by an older generation gets statistic 124 from
  // statistic 16 and loses 123, 127 and 130.
  eq->setEstimateVersion(6000);
  // The version is lowered just for this write and set back at once, so that the records written
  // further down are those of a current equation.
  ObjRef ref = write(*eq);
  eq->setEstimateVersion(kEstimateVersion);
  std::unique_ptr<Equation> back = read(ref);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->estimates()->statistics().getValue(124), 7.0);
  EXPECT_TRUE(isNA(back->estimates()->statistics().getValue(127)));
  EXPECT_EQ(back->estimates()->statistics().getValue(0), r2);

  // A flag without results, or results without the flag: unestimated least squares.
  ref = write(*eq);
  std::vector<uint8_t> bytes = bytesOf(ref);
  // The results reference is still in the record here, and the flag alone is cleared. The reader
  // then ignores the results and falls back from two-stage least squares to method 1.
  storeI16(bytes, kFlagAt, 0);
  back = read(rewritten(ref, bytes));
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(back->estimated());
  EXPECT_EQ(back->estimates(), nullptr);
  EXPECT_EQ(back->method(), 1);
  Equation empty;
  // Method 2 is chosen so that the fall back to 1 is visible; with the default method the last
  // check would show nothing.
  empty.setMethodCode(2);
  ref = write(empty);
  bytes = bytesOf(ref);
  storeI16(bytes, kFlagAt, 1);
  back = read(rewritten(ref, bytes));
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(back->estimated());
  EXPECT_EQ(back->method(), 1);
}

// A stepwise selection record (type 105) too short for its layout is
// damage: the equation loads without it and the file notes the part passed
// over.
TEST_F(EquationRecords, StepwiseSettingsOfAFileArePassedOver) {
  Equation* eq = estimate("ls y c x1 x2");
  ASSERT_NE(eq, nullptr);
  const ObjRef ref = write(*eq);
  std::vector<uint8_t> bytes = bytesOf(ref);
  const int32_t options = loadI32(bytes, kOptionCountAt);
  // The place depends on the number of options. After the four bytes of the count come 18 for each
  // option, four more references, two bytes and one further reference; the next 18 bytes are the
  // reference to replace.
  const size_t optionRecordAt = kOptionCountAt + 4 + 18 * static_cast<size_t>(options) + 4 * 18 + 2 + 18;
  const std::vector<uint8_t> settings(12, 1);
  ObjRef stepwise;
  (void)file_.writeRecord(stepwise, eqrecord::kOptionRecord, settings.data(), 12, nullptr, 0);
  // The reference in the changed copy now points to the short record written above. The equation's
  // other bytes are left alone, so any difference after reading would come from this part.
  stepwise.toBytes(bytes.data() + optionRecordAt);
  // The note must not be set yet, or the check at the end would prove nothing about this read.
  EXPECT_FALSE(file_.takePassedOver());
  std::unique_ptr<Equation> back = read(rewritten(ref, bytes));
  EXPECT_EQ(currentThreadErrorCode(), 0);
  ASSERT_NE(back, nullptr);
  // The equation had no stepwise selection to begin with, so loading it without one gives back the
  // same equation.
  expectSameEquations(*eq, *back);
  EXPECT_TRUE(file_.takePassedOver());
}

// The record read as a file of an early version reads: the later fields
// lie behind the ones such a file has, in the same order.
TEST_F(EquationRecords, EarlyFilesReadTheirOwnFieldsOnly) {
  Equation* eq = estimate("ls y c x1 x2");
  ASSERT_NE(eq, nullptr);
  eq->estimates()->sampleText = "2 25";
  eq->setRepresentation(false, "Y C X1 X2 [MA=1]", std::string("Y C X1 X2 [MA=1]"));
  // The list is copied before the write, as the values to compare with after the record has been
  // read in its older form.
  const SummaryStatList statistics = eq->estimates()->statistics();
  const ObjRef ref = write(*eq);
  // Only the version in the file's header changes, not a byte of the record. The reader decides by
  // that version which fields it looks at, so the text records, estimates and statistics are all
  // read as an early file would have them.
  file_.header().setVersion(8, 9);
  std::unique_ptr<Equation> back = read(ref);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_NE(back, nullptr);
  // The MA terms take their backcast start from the results' sample, the
  // version code is the one of files that kept none, and the statistics
  // come from the older form, with statistic 124 taken from 16.
  EXPECT_EQ(*back->forecastingEquation(), "Y C X1 X2 [MA=1,BACKCAST=2]");
  EXPECT_EQ(*back->estimationEquation(), "Y C X1 X2 [MA=1]");
  EXPECT_EQ(back->estimateVersion(), 4000);
  EXPECT_FALSE(back->dependentFormula().has_value());
  const SummaryStatList& read = back->estimates()->statistics();
  for (const int32_t key : {0, 1, 8, 10, 11, 16})
    EXPECT_EQ(read.getValue(key), statistics.getValue(key)) << key;
  EXPECT_EQ(read.getValue(124), statistics.getValue(16));
  EXPECT_TRUE(back->estimates()->namedValues.empty());
  // An early file holds at least three and at most ten header lines: a fit with 12 lines comes
  // back with 10, and one with 2 comes back with 3.
  EXPECT_EQ(back->estimates()->lineCount(), std::max(3, std::min(eq->estimates()->lineCount(), 10)));
}

// Error 502 is for data that would run past the end of the record or the file. Error 508 is for
// counts or sizes that cannot be right in themselves: negative ones, an option count of 2^31-1, or
// bytes that do not make whole values.
TEST_F(EquationRecords, DamagedCountsAreFormatErrors) {
  Equation* eq = estimate("ls y c x1 x2");
  ASSERT_NE(eq, nullptr);
  const ObjRef ref = write(*eq);
  const std::vector<uint8_t> good = bytesOf(ref);
  const ObjRef estimatesRef = file_.readObjectRefAt(ref.position + static_cast<int32_t>(kResultsAt));
  ASSERT_EQ(estimatesRef.type, 17);
  const std::vector<uint8_t> estimates = bytesOf(estimatesRef);
  // The count is two bytes, low one first, as storeI16 writes them.
  const int16_t labels = static_cast<int16_t>(estimates[kLabelCountAt] | estimates[kLabelCountAt + 1] << 8);
  // The element count lies behind the label references, so its place depends on how many there
  // are: two bytes for the label count, 18 for each label, then 36 more.
  const size_t elementCountAt = kLabelCountAt + 2 + 18 * static_cast<size_t>(labels) + 36;

  // The equation pointing at a changed copy of its estimates.
  auto withEstimates = [&](std::vector<uint8_t> changed, int32_t trailingSize) {
    // The sizes in the reference and the length of the bytes are changed together, because
    // rewritten copies as many bytes as the reference states. Taking 3 off the trailing size
    // leaves a last coefficient of 5 bytes instead of 8.
    ObjRef copy = estimatesRef;
    copy.size = copy.size - copy.trailingSize + trailingSize;
    copy.trailingSize = trailingSize;
    changed.resize(static_cast<size_t>(copy.size));
    // The changed estimates are appended first, since their new position has to go into the copy
    // of the equation that refers to them.
    const ObjRef moved = rewritten(copy, changed);
    std::vector<uint8_t> equation = good;
    moved.toBytes(equation.data() + kResultsAt);
    return rewritten(ref, equation);
  };
  // A statistics record of 26 bytes claiming n entries.
  auto statisticsRecord = [&](int16_t n) {
    // The count is in the first two bytes and the rest is zero, so apart from the count the record
    // is well formed.
    std::vector<uint8_t> bytes(26, 0);
    storeI16(bytes, 0, n);
    ObjRef out;
    (void)file_.writeRecord(out, eqrecord::kStatistics, bytes.data(), 26, nullptr, 0);
    return out;
  };
  struct Case {
    const char* name;
    ObjRef record;
    int32_t error;
  };
  std::vector<uint8_t> negativeOptions = good;
  storeI32(negativeOptions, kOptionCountAt, -3);
  std::vector<uint8_t> labelsPast = estimates;
  // 400 references of 18 bytes would need 7200 bytes, far more than the record has.
  storeI16(labelsPast, kLabelCountAt, 400);
  std::vector<uint8_t> hugeOptions = good;
  // Multiplied by the 18 bytes of a reference this count no longer fits in 32 bits, so it has to
  // be refused before a size is worked out from it.
  storeI32(hugeOptions, kOptionCountAt, 0x7FFFFFFF);
  std::vector<uint8_t> elementsPast = estimates;
  storeI16(elementsPast, elementCountAt, 32767);
  std::vector<uint8_t> negativeElements = estimates;
  storeI16(negativeElements, elementCountAt, -1);
  const int32_t fixed = static_cast<int32_t>(estimatesRef.size - estimatesRef.trailingSize);
  // 20 million values claimed by a record of a few hundred bytes.
  ObjRef valuesPast = estimatesRef;
  // Just the reference claims the larger size; no such data is written. The reader has to see from
  // the reference and the length of the file that the values cannot be there.
  valuesPast.trailingSize = 160000000;
  valuesPast.size = fixed + valuesPast.trailingSize;
  std::vector<uint8_t> valuesPastEquation = good;
  valuesPast.toBytes(valuesPastEquation.data() + kResultsAt);
  const Case cases[] = {
      {"negative option count", rewritten(ref, negativeOptions), 508},
      {"label count past the record", withEstimates(labelsPast, estimatesRef.trailingSize), 502},
      {"option count 2^31-1", rewritten(ref, hugeOptions), 508},
      {"element count past the record", withEstimates(elementsPast, estimatesRef.trailingSize), 502},
      {"negative element count", withEstimates(negativeElements, estimatesRef.trailingSize), 508},
      {"coefficients past the file", rewritten(ref, valuesPastEquation), 502},
      {"coefficients not whole values", withEstimates(estimates, estimatesRef.trailingSize - 3), 508},
      {"statistics count past the record", statisticsRecord(0x7FFF), 502},
      {"negative statistics count", statisticsRecord(-2), 508},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The error of the case before is cleared, so that the code checked is the one this record
    // raised.
    threadErrorClear();
    std::unique_ptr<object> built(buildRecordObject(file_, c.record, nullptr));
    EXPECT_EQ(currentThreadErrorCode(), c.error);
  }
  threadErrorClear();
  // What was stored before stays: the equation in the page and its record.
  EXPECT_TRUE(eq->estimated());
  // Reading the good record from the same file shows that the damaged copies were added behind it
  // and that the failed reads left nothing in the file object that disturbs a later one.
  std::unique_ptr<Equation> back = read(ref);
  ASSERT_NE(back, nullptr);
  expectSameEquations(*eq, *back);
}

}  // namespace
}  // namespace tamrix
