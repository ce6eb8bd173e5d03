// The factor object's records 109, 110 and 111: their sizes from the field
// lists, round trips of empty and filled objects, hand-built damaged
// records, and the operations of the results and rotation records.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analysis/factor/factor_object.h"
#include "analysis/factor/factor_results.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/error_codes.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"
#include "workfile/object_factory.h"

namespace tamrix {
namespace {

// Writes factor objects, their estimation results and their rotation to a scratch file, reads them
// back, and compares sizes, record types and contents. A write fills in a reference, which is then
// used either to rebuild the whole object or to open the record for reading. Damaged records are
// put together byte by byte with the small builder below, so that their counts can break the
// limits the readers enforce. The last two tests use no file and check the results and rotation
// objects in memory, clearing the thread error themselves because they have no fixture.
struct Bytes {
  std::vector<uint8_t> b;
  void u8(int32_t v) { b.push_back(static_cast<uint8_t>(v)); }
  // Writes the low byte first: 21 becomes 0x15, 0x00. Going through uint32_t keeps the shift well
  // defined for negative values.
  void i16(int32_t v) {
    for (int k = 0; k < 2; ++k) b.push_back(static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF));
  }
  void ref(const ObjRef& r) {
    uint8_t out[ObjRef::kBytes];
    r.toBytes(out);
    b.insert(b.end(), out, out + ObjRef::kBytes);
  }
};

class FactorRecords : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    // roundTrip names no class when it rebuilds an object, only the reference, so the factor type
    // is registered before any test reads.
    registerFactorAnalysis();
    // A fatal failure here keeps the test body from running with a file that could not be created.
    ASSERT_TRUE(file_.create(testing::testRunDirectory() / "factor_records.bin"));
  }

  // Stores one string in the file and returns its reference, which is what the hand-built records
  // hold in place of the text.
  ObjRef stringRef(const char* text) {
    diskBuffer holder(file_, 99, ObjRef::kBytes);
    ObjRef r;
    holder.writeNestedString(r, vstring(text), 3);
    return r;
  }

  // The caller gets the reference back through ref and can check its type and size. The result is
  // null when nothing was built or the object is of another class, so tests assert on it before
  // reading fields.
  std::unique_ptr<FactorAnalysis> roundTrip(FactorAnalysis& f, ObjRef& ref) {
    f.write(file_, ref);
    EXPECT_EQ(currentThreadErrorCode(), 0);
    return std::unique_ptr<FactorAnalysis>(dynamic_cast<FactorAnalysis*>(buildRecordObject(file_, ref, nullptr)));
  }

  // An estimated-looking object: three variables, two factors, a rotation.
  static void fill(FactorAnalysis& f) {
    f.specText = "X1 X2 X3";
    f.sampleText = "1 100";
    f.options[0] = "n=2";
    f.options[1] = "priors=frac";
    f.estimated = 1;
    FactorEstResults& r = f.results;
    r.resize(3, true);
    r.setPairCountOrder(3);
    r.setFactorCount(2, 3);
    // Comes after the sizes are set and before the values are filled in; called later it would
    // wipe them.
    r.clearValues();
    r.observed = {1, .5, .4, .5, 1, .3, .4, .3, 1};
    // The smallest entry, 95, is what observationCount() is expected to return after the round
    // trip.
    r.pairCounts = {100, 95, 97, 95, 100, 96, 97, 96, 100};
    r.uniqueness = {.2, .3, .4};
    r.initialUniqueness = {.5, .5, .5};
    r.independenceVariances = {1, 1, 1};
    r.rowAdjust = {1, 1, 1};
    r.loadings = {.8, .7, .6, .1, -.2, .3};
    r.discrepancies = {0.25, 1.5};
    r.method = 0;
    r.sourceKind = 0;
    r.statisticKind = 0;
    r.timeStamp = 123456;
    r.conditionCount = 2;
    r.variableNames = "X1 X2 X3";
    r.factorNames = "SIZE";
    r.conditionMatrix1 = std::vector<double>{1, 2, 3};
    r.conditionRows1 = 1;
    r.addHeaderLine("Covariance Analysis: Ordinary Correlation");
    r.addHeaderLine("Number of factors: User-specified");
    r.rotation.reset(2);
    r.rotation.rotated = 1;
    r.rotation.oblique = 1;
    r.rotation.transform = {2, 0, 1, 1};
    // Makes room for three starts before their objectives are assigned.
    r.rotation.resetStarts(3);
    r.rotation.startObjectives = {1, 2, 3};
    r.rotation.bestStart = 1;
    r.rotation.initialObjective = 4.5;
    // A fatal failure here leaves only this helper, not the test that called it.
    ASSERT_TRUE(r.rotation.addHistory("varimax"));
    r.rotation.addNote("Rotation method: Varimax");
  }

  workIOFile file_;
  testing::TestPage page_{"u 1 100"};
};

TEST_F(FactorRecords, NewObjectWritesFiftyNineBytesAndReadsBackEmpty) {
  FactorAnalysis f;
  ObjRef ref;
  auto read = roundTrip(f, ref);
  EXPECT_EQ(ref.type, kFactorRecord);
  // One byte, two 16-bit counts and three references of 18 bytes: 1 + 4 + 54 = 59.
  EXPECT_EQ(ref.fixedSize(), 59);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->estimated, 0);
  EXPECT_TRUE(read->specText.empty());
  EXPECT_EQ(read->results.variableCount(), 0);
  EXPECT_EQ(read->results.method, -1);
}

TEST_F(FactorRecords, OptionsStopAtTheFirstEmptySlot) {
  FactorAnalysis f;
  f.options[0] = "n=2";
  f.options[1] = "cov=cov";
  f.options[3] = "rescale";
  ObjRef ref;
  auto read = roundTrip(f, ref);
  // Slot 2 is empty, so writing stops there: two references of 18 bytes are added, 95 in all, and
  // the option in slot 3 is lost.
  EXPECT_EQ(ref.fixedSize(), 59 + 18 * 2);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->options[1], "cov=cov");
  EXPECT_TRUE(read->options[3].empty());
}

TEST_F(FactorRecords, EmptyResultsAndRotationHaveTheirFixedSizes) {
  FactorEstResults r;
  ObjRef ref;
  r.write(file_, ref);
  EXPECT_EQ(ref.type, kFactorResultsRecord);
  EXPECT_EQ(ref.fixedSize(), 291);
  r.addHeaderLine("one");
  r.addHeaderLine("two");
  r.write(file_, ref);
  // Each header line adds one 18-byte reference, giving 327.
  EXPECT_EQ(ref.fixedSize(), 291 + 36);
  FactorRotateResults rotation(3);
  rotation.write(file_, ref);
  EXPECT_EQ(ref.type, kFactorRotationRecord);
  EXPECT_EQ(ref.fixedSize(), 112);
  diskBuffer in(file_);
  in.openRecord(ref);
  // Starts with order 0, so the 3 found below can only have come from the record.
  FactorRotateResults back(0);
  ASSERT_TRUE(back.readRecord(in));
  EXPECT_EQ(back.order(), 3);
  EXPECT_EQ(back.transform, rotation.transform);
  EXPECT_EQ(back.startCount(), 0);
}

TEST_F(FactorRecords, EstimatedObjectSurvivesTheRoundTrip) {
  FactorAnalysis f;
  fill(f);
  ObjRef ref;
  auto read = roundTrip(f, ref);
  ASSERT_NE(read, nullptr);
  const FactorEstResults& a = f.results;
  const FactorEstResults& b = read->results;
  EXPECT_EQ(read->specText, f.specText);
  EXPECT_EQ(read->options, f.options);
  EXPECT_EQ(read->estimated, 1);
  EXPECT_EQ(b.variableCount(), 3);
  EXPECT_EQ(b.factorCount(), 2);
  EXPECT_EQ(b.observed, a.observed);
  EXPECT_EQ(b.pairCounts, a.pairCounts);
  EXPECT_EQ(b.loadings, a.loadings);
  EXPECT_EQ(b.uniqueness, a.uniqueness);
  EXPECT_EQ(b.discrepancies, a.discrepancies);
  EXPECT_EQ(b.headerLines, a.headerLines);
  EXPECT_EQ(b.variableNames, a.variableNames);
  EXPECT_EQ(b.factorNames, a.factorNames);
  EXPECT_EQ(b.conditionMatrix1, a.conditionMatrix1);
  EXPECT_EQ(b.conditionCount, 2);
  EXPECT_EQ(b.timeStamp, 123456);
  // fill() never sets a single observation count, so it stays missing and the count comes from the
  // smallest pair count.
  EXPECT_TRUE(std::isnan(b.obsCount));
  EXPECT_EQ(b.observationCount(), 95);
  EXPECT_EQ(b.rotation.transform, a.rotation.transform);
  EXPECT_EQ(b.rotation.startObjectives, a.rotation.startObjectives);
  EXPECT_EQ(b.rotation.bestStart, 1);
  EXPECT_EQ(b.rotation.history, a.rotation.history);
  EXPECT_EQ(b.rotation.notes, a.rotation.notes);
  EXPECT_EQ(b.rotation.oblique, 1);
}

TEST_F(FactorRecords, DamagedCountsAreRefusedWhole) {
  // Record 109 claiming 21 options.
  Bytes f;
  // The fields follow the order of the record: a byte, the specification and sample strings, the
  // option count with its references, a second count, and the reference to the results.
  f.u8(0);
  f.ref(stringRef("X1 X2"));
  f.ref(stringRef("1 10"));
  f.i16(21);
  // As many references follow as the count claims, so the length is consistent and only the
  // excessive count can cause the refusal.
  for (int i = 0; i < 21; ++i) f.ref(stringRef("n=2"));
  f.i16(0);
  f.ref(ObjRef{});
  ObjRef ref;
  (void)file_.writeRecord(ref, kFactorRecord, f.b.data(), static_cast<int32_t>(f.b.size()), nullptr, 0);
  std::unique_ptr<object> built(buildRecordObject(file_, ref, nullptr));
  EXPECT_EQ(built, nullptr);
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kNotAWorkfile);
  threadErrorClear();

  // Record 110 with eleven header lines: written by hand from a good one.
  FactorEstResults r;
  ObjRef good;
  // An empty results object supplies valid bytes, so the count and the added references are all
  // that differ in the damaged copy.
  r.write(file_, good);
  std::vector<uint8_t> bytes(static_cast<size_t>(good.fixedSize()));
  ASSERT_TRUE(file_.readAt(good.position, static_cast<int32_t>(bytes.size()), bytes.data()));
  // The count sits before the factor-names and rotation references.
  const size_t countAt = bytes.size() - 2 * ObjRef::kBytes - 2;
  // With 291 bytes the count sits at 291 - 36 - 2 = 253. Bytes 0 to 252 are copied, 11 replaces
  // the old count, eleven references follow, and the last 36 bytes close the record, now 291 + 198
  // = 489 long.
  Bytes damaged;
  damaged.b.assign(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(countAt));
  damaged.i16(11);
  for (int i = 0; i < 11; ++i) damaged.ref(stringRef("line"));
  damaged.b.insert(damaged.b.end(), bytes.begin() + static_cast<ptrdiff_t>(countAt + 2), bytes.end());
  ObjRef bad;
  (void)file_.writeRecord(bad, kFactorResultsRecord, damaged.b.data(), static_cast<int32_t>(damaged.b.size()), nullptr, 0);
  FactorEstResults into;
  // A line already present shows whether a refused read leaves the object untouched.
  into.addHeaderLine("kept");
  diskBuffer in(file_);
  in.openRecord(bad);
  EXPECT_FALSE(into.readRecord(in));
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kNotAWorkfile);
  ASSERT_EQ(into.headerLines.size(), 1u);
  EXPECT_EQ(into.headerLines[0], "kept");
}

TEST(FactorResults, CountsNamesAndDerivedMatrices) {
  threadErrorClear();
  FactorEstResults r;
  r.resize(4, false);
  r.setPairCountOrder(4);
  r.setFactorCount(3, 4);
  r.clearValues();
  r.pairCounts.assign(16, 100);
  EXPECT_FALSE(r.isUnbalanced());
  // Element 5 of the 4 x 4 counts is the diagonal of the second variable (1 * 4 + 1). One
  // differing count is enough to make the matrix unbalanced and lower the observation count.
  r.pairCounts[5] = 95;
  EXPECT_EQ(r.observationCount(), 95);
  EXPECT_TRUE(r.isUnbalanced());
  EXPECT_EQ(r.variableNamesList("V"), "V1 V2 V3 V4");
  r.factorNames = "SIZE SHAPE";
  // Two names for three factors: the missing third is made from the prefix and its number.
  EXPECT_EQ(r.factorNamesList("F"), "SIZE SHAPE F3");
  r.factorNames.reset();
  r.setFactorNames("f1 f2 f3");
  EXPECT_EQ(r.factorNames, std::nullopt) << "the default names store nothing";
  r.setFactorNames("a b c d");
  // Names are stored in capitals, and the fourth is dropped because there are only three factors.
  EXPECT_EQ(r.factorNames, "A B C");
  r.setFactorNames("");
  EXPECT_FALSE(r.factorNames.has_value());
  // With true, resize also provides the two data vectors dereferenced below; clearValues then
  // fills them with missing values.
  r.resize(4, true);
  r.clearValues();
  EXPECT_TRUE(std::isnan((*r.dataVector1)[0]) && std::isnan((*r.dataVector2)[3]));

  // L L' + U and its residual on a 2 x 2 case by hand.
  FactorEstResults two;
  two.resize(2, false);
  two.setFactorCount(1, 2);
  two.observed = {1, .6, .6, 1};
  two.loadings = {.8, .5};
  two.uniqueness = {.36, .75};
  two.initialUniqueness = {.5, .5};
  std::vector<double> m;
  ASSERT_TRUE(two.matrixOfKind(2, m));
  // .8 * .8 + .36 = 1, and off the diagonal .8 * .5 = .4.
  EXPECT_DOUBLE_EQ(m[0], 1.0);
  EXPECT_DOUBLE_EQ(m[1], .4);
  ASSERT_TRUE(two.matrixOfKind(4, m));
  // Observed less fitted: .6 - .4 = .2, with a tolerance for rounding.
  EXPECT_NEAR(m[1], .2, 1e-15);
  ASSERT_TRUE(two.matrixOfKind(6, m));
  // The observed diagonal less the initial uniqueness: 1 - .5.
  EXPECT_DOUBLE_EQ(m[0], .5);
  ASSERT_TRUE(two.matrixOfKind(8, m));
  // The inverse of the observed matrix: its determinant is 1 - .36 = .64, so the first element is
  // 1 / .64.
  EXPECT_NEAR(m[0], 1 / .64, 1e-12);
  EXPECT_FALSE(two.matrixOfKind(10, m));
}

TEST(FactorRotation, HistoryNotesAndTransforms) {
  threadErrorClear();
  FactorRotateResults r(2);
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(r.addHistory("varimax"));
  EXPECT_FALSE(r.addHistory("quartimax"));
  EXPECT_EQ(currentThreadErrorCode(), kFactorTooManyRotationsError);
  EXPECT_EQ(r.history.size(), 10u);
  threadErrorClear();
  // Notes share the limit of ten but not the error: the two beyond it are dropped silently,
  // whereas an eleventh rotation is refused with a code.
  for (int i = 0; i < 12; ++i) r.addNote("note");
  EXPECT_EQ(r.notes.size(), 10u);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  // Unrotated: the identity whatever T holds.
  r.transform = {2, 1, 0, 3};
  EXPECT_EQ(r.loadingTransform(), (std::vector<double>{1, 0, 0, 1}));
  // T = [[2, 0], [1, 3]] (columns (2, 1), (0, 3)): T^-1 = [[.5, 0], [-1/6, 1/3]],
  // whose transpose is [[.5, -1/6], [0, 1/3]].
  r.rotated = 1;
  const std::vector<double> t = r.loadingTransform();
  EXPECT_NEAR(t[0], .5, 1e-15);
  EXPECT_NEAR(t[1], 0, 1e-15);
  // The result is stored by columns, so index 2 is the first row of the second column.
  EXPECT_NEAR(t[2], -1.0 / 6, 1e-15);
  EXPECT_NEAR(t[3], 1.0 / 3, 1e-15);
  FactorRotateResults copy(0);
  // The target starts with order 0 and takes its size from the source.
  copy.copyFrom(r);
  EXPECT_EQ(copy.transform, r.transform);
  EXPECT_EQ(copy.history, r.history);
  FactorRotateResults unrotated(2);
  unrotated.resetStarts(4);
  FactorRotateResults fromUnrotated(0);
  fromUnrotated.copyFrom(unrotated);
  // The source had four starts but was never rotated, so the copy does not take them over.
  EXPECT_EQ(fromUnrotated.startCount(), 0);
  r.clear(2);
  EXPECT_TRUE(r.history.empty());
}

}  // namespace
}  // namespace tamrix
