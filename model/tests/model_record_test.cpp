// The model's workfile record: a round trip at the current version, the
// exact size, hand-built records of the older versions, and damaged ones.
// The hand-built records are laid out here byte by byte from the record's
// field list, independently of the writer.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "model/model.h"
#include "model/model_lines.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"
#include "workfile/object_factory.h"

namespace tamrix {
namespace {

using testing::str;

// Little-endian bytes of a fixed part.
struct Bytes {
  // Holds only the fixed part as it grows. Nothing is padded or aligned, so the order of the calls
  // is the layout of the record.
  std::vector<uint8_t> b;
  void i16(int32_t v) {
    // Keeps the low 16 bits and drops the rest without a check. The cast to unsigned makes the
    // shifts well defined for negative values: -5 gives FB FF, and 0xFFFF gives FF FF, which a
    // signed 16-bit reader sees as -1.
    for (int k = 0; k < 2; ++k) b.push_back(static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF));
  }
  void i32(int32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF));
  }
  void f64(double v) {
    // The bit pattern is copied into an integer and then shifted out, so the bytes come out low
    // end first whatever the byte order of the host.
    uint64_t u = 0;
    std::memcpy(&u, &v, 8);
    for (int k = 0; k < 8; ++k) b.push_back(static_cast<uint8_t>((u >> (8 * k)) & 0xFF));
  }
  // A reference takes ObjRef::kBytes, which the sizes checked below put at 18: a scenario adds 77
  // bytes, made of four references, two 16-bit fields and one byte.
  void ref(const ObjRef& r) {
    uint8_t out[ObjRef::kBytes];
    r.toBytes(out);
    b.insert(b.end(), out, out + ObjRef::kBytes);
  }
};

// One scenario as the record holds it, before the reader interprets it. In these tests role 1
// marks the active scenario, and a writeProtected of 2 marks a built-in one. excludeWhereActuals
// reaches the record only from 8.512 on.
struct StoredScenario {
  const char* name;
  const char* suffix;
  int32_t writeProtected;
  int32_t role;
  uint8_t excludeWhereActuals;
};

// Stands for "claim the real text length". It cannot be -1 or another small negative number,
// because negative lengths such as -5 are themselves test input.
constexpr int32_t kAsWritten = INT32_MIN;

// Gives each test its own open record file. Strings, records and the version in the header all
// live in file_, so a test that changes the version changes how later reads of that file are
// understood.
class ModelRecords : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    registerModelObject();
    // A fatal failure here makes gtest skip the test body, so the tests can use file_ without
    // checking it again.
    ASSERT_TRUE(file_.create(testing::testRunDirectory() / "model_records.bin"));
  }

  // A string record in the file and its reference.
  ObjRef stringRef(const char* text) {
    // An empty string writes nothing and is stored as a default reference, as with the suffix of
    // "Actuals".
    if (*text == '\0') return ObjRef{};
    diskBuffer holder(file_, 99, ObjRef::kBytes);
    ObjRef r;
    holder.writeNestedString(r, vstring(text), 3);
    return r;
  }

  // A record as a file of 8.minor holds it, with the given field 20 and
  // scenarios; fields the version lacks are left out.
  std::unique_ptr<object> readHandBuilt(int16_t minor, double field20, const std::vector<StoredScenario>& stored,
                                        const std::string& text, int32_t claimedScenarios = -1,
                                        int32_t claimedLength = kAsWritten, int32_t trackCount = 9,
                                        int32_t cutBytes = 0) {
    // buildRecordObject receives only the file and the reference, so the version that selects the
    // layout has to be in the header before the record is read. It stays set until the next call
    // changes it.
    file_.header().setVersion(8, minor);
    const int32_t version = 800000 + minor;
    Bytes f;
    f.i16(0);
    // The claimed length goes into the fixed part only. The text block written below keeps its
    // real size, so the two can be made to disagree.
    f.i32(claimedLength != kAsWritten ? claimedLength : static_cast<int32_t>(text.size()));
    // Up to 8.433 the fixed part is just the two fields above, 6 bytes, and field20, the scenarios
    // and the other claims are ignored.
    if (version > 800433) {
      f.ref(ObjRef{});  // no log
      for (int32_t v : {1, 0, 1, 1, 1, 0, 1}) f.i16(v);  // stochastic ... solverKind Newton
      // Only the count changes with trackCount; nine flags follow in any case. A count of 8
      // therefore disagrees with the bytes behind it.
      f.i16(trackCount);
      for (int32_t k = 0; k < 9; ++k) f.i16(k == 0 || k == 5 ? 1 : 0);
      f.i16(0);  // trackAll
      f.i32(250);
      f.f64(1e-6);
      f.ref(stringRef("1950 1960"));
      f.ref(stringRef("Y"));
      f.ref(stringRef("Y Z"));
      f.ref(stringRef(""));
      // The meaning depends on the version: 8.435 holds the confidence level, 0.95, while 8.436
      // and later hold its tail, 0.05. The caller passes the value that suits the version.
      f.f64(field20);
      f.f64(0.1);
      f.f64(2.0);
      for (int32_t v : {1, 1, 0, 1}) f.i16(v);
      f.i32(400);
      for (int32_t v : {0, 5, 1}) f.i16(v);
      f.f64(1e-9);
      // A negative claim means the real count, so a negative count in the record has to be passed
      // as 0xFFFF, which is stored as FF FF.
      f.i16(claimedScenarios >= 0 ? claimedScenarios : static_cast<int32_t>(stored.size()));
      // Each stringRef call writes its string to the file at once, so the strings precede the
      // record that refers to them. A scenario takes 76 bytes here: four references of 18 and two
      // 16-bit fields.
      for (const StoredScenario& s : stored) {
        f.ref(stringRef(s.name));
        f.ref(stringRef(s.suffix));
        f.ref(stringRef("X"));
        f.ref(stringRef(""));
        f.i16(s.writeProtected);
        f.i16(s.role);
      }
      if (version > 800436) {
        f.i16(1);  // verbose
        f.i16(0);  // initExcludedFromActuals
      }
      // The first version with this block is 8.512. With two scenarios the whole fixed part then
      // comes to 226 + 2 * 77 = 380 bytes, the size the writer is held to in the test of two
      // scenarios.
      if (version > 800511) {
        for (int32_t v : {0, 0, 1, 1}) f.i16(v);
        f.ref(stringRef("REPS"));
        // The 77th byte of each scenario lies here, after the whole list and in the same order, so
        // the scenario entries keep the shape they have in older versions.
        for (const StoredScenario& s : stored) f.b.push_back(s.excludeWhereActuals);
      }
    }
    // Cuts from the end of the finished fixed part; the text block is untouched. cutBytes must not
    // exceed the size built so far, since the subtraction is unsigned.
    f.b.resize(f.b.size() - static_cast<size_t>(cutBytes));
    std::string trailing = text;
    // The terminator counts in the trailing size but not in the length field: "y = 1" claims 5 and
    // occupies 6 bytes.
    trailing.push_back('\0');
    ObjRef ref;
    (void)file_.writeRecord(ref, Model::kRecordType, f.b.data(), static_cast<int32_t>(f.b.size()),
                            reinterpret_cast<const uint8_t*>(trailing.data()), static_cast<int32_t>(trailing.size()));
    // Shows that building the record raised no error, so a code seen after the return comes from
    // reading it. It also requires callers to clear an expected error before calling again.
    EXPECT_EQ(currentThreadErrorCode(), 0);
    // The caller owns the result, which is null when the record is refused.
    return std::unique_ptr<object>(buildRecordObject(file_, ref, nullptr));
  }

  workIOFile file_;
  testing::TestPage page_{"a 1950 1970"};
};

// The options are mostly set away from the values a new model has, such as solverKind 1 against 2
// and ciTail 0.1 against 0.05, so a field lost on either side shows up as its default.
TEST_F(ModelRecords, ARoundTripKeepsTextScenariosAndOptions) {
  Model m;
  m.appendLine(vstring("Y = 2*X + 1"), true, false);
  m.appendLine(vstring(":EQ1"), true, false);
  // A new model starts with three scenarios, so index 2 exists without adding one. The pointer is
  // borrowed from the list, which keeps ownership.
  Scenario* one = m.scenarios.at(2);
  one->overrideList = vstring("X");
  one->excludeList = vstring("Y(\"1960 1965\")");
  one->excludeWhereActuals = 1;
  one->writeProtected = 1;
  m.scenarios.active = one;
  m.scenarios.alternate = m.scenarios.at(1);
  m.logLine(vstring("Solved"));
  SolveSpec& s = m.solveSpec;
  s.stochastic = 1;
  s.solverKind = 1;
  s.trackFlags = {1, 1, 1, 1, 0, 0, 1, 0, 0};
  s.maxIterations = 70000;  // beyond 16 bits: stored as 32
  s.ciTail = 0.1;
  s.repetitions = 123456;
  s.roundDigits = 12;
  s.zeroSmallBelow = 0;
  s.sampleText = vstring("1955 1970");
  s.tracedList = vstring("Y");
  s.repetitionPageName = vstring("REPS");
  s.replaceRepetitionPage = 1;
  s.innovationMethod = 1;
  s.orderBlocks = 0;
  s.analyticJacobian = 0;
  s.verbose = 1;
  s.initExcludedFromActuals = 0;
  s.startFromActuals = 0;  // not stored

  ObjRef ref;
  m.write(file_, ref);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(ref.type, 35);
  // 226 bytes do not depend on the scenarios, and each scenario adds 77: with three the fixed part
  // is 457 bytes.
  EXPECT_EQ(ref.fixedSize(), 226 + 77 * 3);
  std::unique_ptr<object> built(buildRecordObject(file_, ref, nullptr));
  auto* back = dynamic_cast<Model*>(built.get());
  ASSERT_NE(back, nullptr) << currentThreadErrorCode();
  EXPECT_EQ(back->view(), m.view());
  // Reading brings the text back without parsing it; that waits for ensureParsed.
  EXPECT_FALSE(back->textParsed());
  EXPECT_NE(std::string(back->messageLog.view()).find("Solved"), std::string::npos);
  ASSERT_EQ(back->scenarios.count(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    const Scenario& a = *m.scenarios.at(i);
    const Scenario& b = *back->scenarios.at(i);
    EXPECT_EQ(str(b.name), str(a.name));
    EXPECT_EQ(str(b.suffix), str(a.suffix));
    EXPECT_EQ(str(b.overrideList), str(a.overrideList));
    EXPECT_EQ(str(b.excludeList), str(a.excludeList));
    EXPECT_EQ(b.excludeWhereActuals, a.excludeWhereActuals);
    EXPECT_EQ(b.writeProtected, a.writeProtected);
    EXPECT_EQ(b.builtIn, a.builtIn);
  }
  // Compares addresses inside the list that was read: the roles must be resolved to the new
  // model's own scenarios, not to those of m.
  EXPECT_EQ(back->scenarios.active, back->scenarios.at(2));
  EXPECT_EQ(back->scenarios.alternate, back->scenarios.at(1));
  const SolveSpec& r = back->solveSpec;
  EXPECT_EQ(r.stochastic, 1);
  EXPECT_EQ(r.solverKind, 1);
  EXPECT_EQ(r.trackFlags, s.trackFlags);
  EXPECT_EQ(r.maxIterations, 70000);
  // Exact comparison is right here, because the double is stored whole and not converted.
  EXPECT_EQ(r.ciTail, 0.1);
  EXPECT_EQ(r.repetitions, 123456);
  EXPECT_EQ(r.roundDigits, 12);
  EXPECT_EQ(r.zeroSmallBelow, 0.0);
  EXPECT_EQ(str(r.sampleText), "1955 1970");
  EXPECT_EQ(str(r.tracedList), "Y");
  EXPECT_EQ(str(r.repetitionPageName), "REPS");
  EXPECT_EQ(r.replaceRepetitionPage, 1);
  EXPECT_EQ(r.innovationMethod, 1);
  EXPECT_EQ(r.orderBlocks, 0);
  EXPECT_EQ(r.analyticJacobian, 0);
  EXPECT_EQ(r.verbose, 1);
  EXPECT_EQ(r.initExcludedFromActuals, 0);
  EXPECT_EQ(r.startFromActuals, 1) << "not part of the record";
}

TEST_F(ModelRecords, TwoScenariosWriteThreeHundredAndEightyBytes) {
  Model m;
  // Leaves two of the three default scenarios, so the fixed part is 226 + 2 * 77 = 380 bytes.
  m.scenarios.remove(m.scenarios.at(2));
  ObjRef ref;
  m.write(file_, ref);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(ref.fixedSize(), 380);
  EXPECT_EQ(ref.trailingSize, 1) << "an empty text is its terminator";
}

TEST_F(ModelRecords, OlderVersionsReadWhatTheyHold) {
  const std::vector<StoredScenario> stored = {
      {"Actuals", "", 2, 0, 0}, {"Baseline", "_0", 2, 0, 1}, {"Mine", "_M", 1, 1, 0}};
  const std::string text = "y = x\r\n";
  struct Case {
    int16_t minor;
    double field20;
    double ciTail;
    int32_t verbose;
    int32_t innovationMethod;
    uint8_t exclude1;
  };
  // The versions sit at the steps of the layout: 437 is the first with the verbose block and 512
  // the first with the exclusion bytes. "Baseline" is given exclusion 1 throughout, yet exclude1
  // is 1 only for 512, as the earlier records have no place for it.
  const Case cases[] = {
      {435, 0.95, 0.05, 0, 0, 0},  // the confidence level
      {436, 0.05, 0.05, 0, 0, 0},  // its tail
      {437, 0.05, 0.05, 1, 0, 0},  // verbose and the initialisation flag
      {512, 0.05, 0.05, 1, 1, 1},  // the Jacobian and repetition fields
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minor);
    std::unique_ptr<object> built = readHandBuilt(c.minor, c.field20, stored, text);
    auto* m = dynamic_cast<Model*>(built.get());
    ASSERT_NE(m, nullptr) << currentThreadErrorCode();
    EXPECT_EQ(m->view(), text);
    // For 8.435 the tail is derived from 0.95, and 1 - 0.95 is not exactly the double 0.05, hence
    // the tolerance.
    EXPECT_NEAR(m->solveSpec.ciTail, c.ciTail, 1e-15);
    EXPECT_EQ(m->solveSpec.solverKind, 1);
    EXPECT_EQ(m->solveSpec.maxIterations, 250);
    EXPECT_EQ(str(m->solveSpec.trackedList), "Y Z");
    EXPECT_EQ(m->solveSpec.verbose, c.verbose);
    // The default is 1 and the stored value is 0, so from 8.437 on, where verbose reads as 1, the
    // expected value turns to 0.
    EXPECT_EQ(m->solveSpec.initExcludedFromActuals, c.verbose != 0 ? 0 : 1);
    EXPECT_EQ(m->solveSpec.innovationMethod, c.innovationMethod);
    EXPECT_EQ(m->scenarios.at(1)->excludeWhereActuals, c.exclude1);
    ASSERT_EQ(m->scenarios.count(), 3) << "the stored list replaces the defaults";
    EXPECT_EQ(str(m->scenarios.at(2)->name), "Mine");
    // Protection 2 of older files marks the built-in scenarios.
    EXPECT_EQ(m->scenarios.at(0)->builtIn, 1);
    // A stored 2 becomes builtIn 1 with no write protection, while the stored 1 of "Mine" remains
    // plain write protection.
    EXPECT_EQ(m->scenarios.at(0)->writeProtected, 0);
    EXPECT_EQ(m->scenarios.at(2)->builtIn, 0);
    EXPECT_EQ(m->scenarios.at(2)->writeProtected, 1);
    EXPECT_EQ(m->scenarios.active, m->scenarios.at(2));
    EXPECT_EQ(m->scenarios.alternate, m->scenarios.active) << "no alternate stored";
  }

  // With a text-only record nothing but the text is read, so the scenarios and options must be
  // those of a new model.
  std::unique_ptr<object> built = readHandBuilt(433, 0, {}, text);
  auto* textOnly = dynamic_cast<Model*>(built.get());
  ASSERT_NE(textOnly, nullptr);
  EXPECT_EQ(textOnly->view(), text);
  EXPECT_EQ(textOnly->scenarios.count(), 3) << "the defaults";
  EXPECT_EQ(textOnly->solveSpec.solverKind, 2);
  EXPECT_EQ(textOnly->solveSpec.ciTail, 0.05);
}

// A text-only record whose fixed part ends past 2^31 - 1, in a sparse file:
// its text is read from behind the fixed part, where it lies.
TEST_F(ModelRecords, ARecordAcrossTwoGibibytesReadsItsText) {
  const std::string text = "y = x\r\n";
  Bytes f;
  f.i16(0);
  f.i32(static_cast<int32_t>(text.size()));
  std::string bytes(f.b.begin(), f.b.end());
  bytes += text;
  bytes.push_back('\0');
  // The start still fits 32 bits, but the end does not: the 6-byte fixed part starts at
  // 2147483645, so the text begins at 2147483651, which is 2^31 + 3.
  const int32_t at = INT32_MAX - 2;
  const std::filesystem::path path = testing::testRunDirectory() / "model_across.bin";
  { std::ofstream(path, std::ios::binary | std::ios::trunc); }
  // Extends the empty file without writing its contents; the 64 spare bytes leave room for the 14
  // bytes of the record.
  std::filesystem::resize_file(path, static_cast<uintmax_t>(at) + 64);
  {
    // Opening for both input and output keeps the extended length; opening for output alone would
    // truncate the file.
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(at);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  workIOFile file;
  ASSERT_TRUE(file.open(path));
  // Version 8.433 makes the 6 bytes the complete fixed part.
  file.header().setVersion(8, 433);
  const auto trailing = static_cast<int32_t>(text.size() + 1);
  // The second number is the total size and the third the trailing part: 14 and 8 for this text of
  // 7 characters and its terminator, which leaves the fixed 6.
  const ObjRef ref{Model::kRecordType, 6 + trailing, trailing, at, 0};
  std::unique_ptr<object> built(buildRecordObject(file, ref, nullptr));
  auto* m = dynamic_cast<Model*>(built.get());
  ASSERT_NE(m, nullptr) << currentThreadErrorCode();
  EXPECT_EQ(m->view(), text);
  // Closed before the removal, since some platforms refuse to delete an open file.
  file.close();
  std::filesystem::remove(path);
}

// A parsed model saves the text its lists state: the keyword lines are
// gone from it, and their effects travel in the scenarios and the options.
TEST_F(ModelRecords, AParsedModelSavesTheTextOfItsLists) {
  Model m;
  for (const char* l : {"@TRACE Y", "y=2*x+1", "", "", "@EXCLUDE 1955 Y", "@ASSIGN @ALL _S", "@identity z=y"})
    m.appendLine(vstring(l), true, false);
  // Parsing before the write is what this test depends on: the saved text then comes from the
  // parsed lists and not from the lines as typed.
  ASSERT_TRUE(m.ensureParsed()) << currentThreadErrorCode();
  ObjRef ref;
  m.write(file_, ref);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  std::unique_ptr<object> built(buildRecordObject(file_, ref, nullptr));
  auto* back = dynamic_cast<Model*>(built.get());
  ASSERT_NE(back, nullptr) << currentThreadErrorCode();
  EXPECT_FALSE(back->textParsed());
  // Of the seven lines three remain: the equations in regenerated form and one blank for the two
  // typed. @TRACE, @EXCLUDE and @ASSIGN have gone.
  EXPECT_EQ(back->allLines(), (std::vector<std::string>{"y = 2 * x + 1", "", "@IDENTITY z = y"}));
  // Checked before the model is parsed again, so these values can only have come from the record's
  // fields. The single year 1955 has become the range "1955 1955".
  EXPECT_EQ(str(back->solveSpec.tracedList), "Y");
  EXPECT_EQ(str(back->scenarios.active->excludeList), "Y(\"1955 1955\")");
  EXPECT_EQ(str(back->scenarios.active->suffix), "_S");
  ASSERT_TRUE(back->ensureParsed());
  EXPECT_EQ(back->equations().count(), 2);
}

// A record of the text alone, as older files and unparsed models hold it,
// opens with that text as it stands and parses to the equations the same
// text gives a new model; keyword lines of files before 800433 are applied
// as it opens.
TEST_F(ModelRecords, ATextAsStoredParsesToItsEquations) {
  const std::string text = "y=2*x+1\r\n\r\n' note\r\n@identity z=y\r\n@INNOV Y 0.5\r\n";
  const auto equationsOf = [](Model& m) {
    std::vector<std::string> out;
    for (const auto& node : m.lineList().nodes)
      for (const ModelEquation& e : node->equations)
        out.push_back(e.endogenous + (e.identity ? " I " : " S ") + e.text + " " + std::to_string(e.innovationSD));
    return out;
  };
  Model fresh;
  fresh.appendBuffer(text);
  ASSERT_TRUE(fresh.ensureParsed());
  const std::vector<std::string> want = equationsOf(fresh);
  ASSERT_EQ(want.size(), 2u);
  // One version on each side of the layout change. The scenarios passed below matter only for 512;
  // 433 ignores them.
  for (const int16_t minor : {433, 512}) {
    SCOPED_TRACE(minor);
    std::unique_ptr<object> built = readHandBuilt(minor, 0.05, {{"Actuals", "", 2, 0, 0}, {"Baseline", "_0", 2, 1, 0}}, text);
    auto* m = dynamic_cast<Model*>(built.get());
    ASSERT_NE(m, nullptr) << currentThreadErrorCode();
    EXPECT_EQ(m->view(), text);
    ASSERT_TRUE(m->ensureParsed());
    EXPECT_EQ(equationsOf(*m), want);
    // Regenerating does change the text: @INNOV moves up under the equation it belongs to, and a
    // blank line separates the note from the identity. The view checked above still shows the text
    // as stored, even after the keyword line in it.
    EXPECT_EQ(m->regeneratedLines(),
              (std::vector<std::string>{"y = 2 * x + 1", "@INNOV Y  0.5", "", "' note", "", "@IDENTITY z = y"}));
  }
  // Before 8.433 the settings are taken out on opening: @TRACE leaves the text and fills
  // tracedList, while the rest, the @INNOV line included, stays as stored.
  std::unique_ptr<object> built = readHandBuilt(432, 0, {}, "@TRACE Y\r\n" + text);
  auto* older = dynamic_cast<Model*>(built.get());
  ASSERT_NE(older, nullptr);
  EXPECT_EQ(older->view(), text);
  EXPECT_EQ(str(older->solveSpec.tracedList), "Y");
}

// Texts older than the text-only records carry their settings as keyword
// lines. A suffix of the older rule (1 to 5 characters) is kept when it
// makes series names; a line that fails is left out and named in the log,
// so the model still parses.
TEST_F(ModelRecords, AnOlderTextIsConvertedAndParses) {
  // The first ASSIGN gives the suffix F. The second, -B, cannot form a series name, so it must
  // fail without disturbing F, and the lines around it must still take effect.
  const std::string text = "ASSIGN @ALL F\r\n@TRACE y\r\nASSIGN @ALL -B\r\ny = 2*x\r\n";
  std::unique_ptr<object> built = readHandBuilt(432, 0, {}, text);
  auto* m = dynamic_cast<Model*>(built.get());
  ASSERT_NE(m, nullptr) << currentThreadErrorCode();
  EXPECT_EQ(m->allLines(), std::vector<std::string>{"y = 2*x"});
  ASSERT_NE(m->scenarios.active, nullptr);
  EXPECT_EQ(str(m->scenarios.active->suffix), "F");
  EXPECT_EQ(str(m->solveSpec.tracedList), "y");
  // A line that fails leaves two entries, the line itself and then a message that mentions the
  // suffix.
  const std::vector<std::string> log = m->messageLog.allLines();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "Line left out of the converted text: ASSIGN @ALL -B");
  EXPECT_NE(log[1].find("-B"), std::string::npos) << log[1];
  EXPECT_TRUE(m->ensureParsed());
  EXPECT_EQ(m->equations().count(), 1);
  // Typed today, the older suffix keeps the rules of every other suffix.
  m->applyKeywordLine("ASSIGN @ALL G");
  EXPECT_EQ(currentThreadErrorCode(), 871);
  // The refused suffix leaves its error on the thread; it is cleared once checked, and the
  // scenario still has F.
  threadErrorClear();
  EXPECT_EQ(str(m->scenarios.active->suffix), "F");
}

TEST_F(ModelRecords, DamagedRecordsAreRefusedWhole) {
  const std::vector<StoredScenario> two = {{"Actuals", "", 0, 0, 0}, {"Baseline", "_0", 0, 1, 0}};
  struct Case {
    const char* what;
    int32_t claimedScenarios;
    int32_t claimedLength;
    int32_t trackCount;
    int32_t cutBytes;
  };
  // Each case changes one thing in an otherwise good record with a fixed part of 380 bytes. Three
  // claimed scenarios stand against two stored, a claimed text of 500 against a block of 6, and
  // the cuts leave 376 and 379 bytes.
  const Case cases[] = {
      {"a negative scenario count", 0xFFFF, kAsWritten, 9, 0},
      {"more scenarios than the record holds", 3, kAsWritten, 9, 0},
      {"a text longer than its block", -1, 500, 9, 0},
      {"a negative text length", -1, -5, 9, 0},
      {"a wrong count of tracking flags", -1, kAsWritten, 8, 0},
      {"a record four bytes short", -1, kAsWritten, 9, 4},
      {"a record one byte short", -1, kAsWritten, 9, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<object> built =
        readHandBuilt(613, 0.05, two, "y = 1", c.claimedScenarios, c.claimedLength, c.trackCount, c.cutBytes);
    // Refusal means no object at all, not a model filled up to the point of damage.
    EXPECT_EQ(built, nullptr);
    EXPECT_EQ(currentThreadErrorCode(), 51);
    // Without this the next case would fail inside readHandBuilt, which expects no error after
    // writing its record.
    threadErrorClear();
  }
}

}  // namespace
}  // namespace tamrix
