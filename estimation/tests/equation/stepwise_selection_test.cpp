// The stepwise selection record: each method's arrays, a copy without gains
// copying no double arrays, the type-105 record written and read back with
// absent arrays as empty references, and damaged records refused as error
// 502 before any reference is followed.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "estimation/equation/stepwise_selection.h"
#include "platform/testing/test_support.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/obj_ref.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Gives each test a fresh file and two ways to look at a record: as raw fixed bytes, or through
// the reading constructor. Comparing both shows the layout on disk as well as the values that come
// back.
class StepwiseRecord : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    ASSERT_TRUE(file_.create(testing::freshTestPath("stepwise.bin")));
  }
  std::vector<uint8_t> fixedBytes(const ObjRef& ref) {
    std::vector<uint8_t> bytes(static_cast<size_t>(ref.fixedSize()));
    EXPECT_TRUE(file_.readAt(ref.position, static_cast<int32_t>(bytes.size()), bytes.data()));
    return bytes;
  }
  // A failed read shows in the thread error and not in the pointer, which is never null, so
  // callers check the error code first and can still inspect the object.
  std::unique_ptr<StepwiseSelection> readBack(const ObjRef& ref) {
    diskBuffer record(file_);
    record.openRecord(ref);
    auto read = std::make_unique<StepwiseSelection>(record);
    return read;
  }
  // A record of the fixed bytes given.
  ObjRef recordOf(const std::vector<uint8_t>& bytes) {
    // The record gets the right type and no variable part, so the reader accepts its kind and any
    // refusal comes from the fixed bytes themselves.
    ObjRef ref;
    (void)file_.writeRecord(ref, StepwiseSelection::kRecordType, bytes.data(),
                            static_cast<int32_t>(bytes.size()), nullptr, 0);
    return ref;
  }
  workIOFile file_;
};

TEST_F(StepwiseRecord, EachMethodRoundTripsWithItsArrays) {
  struct Case {
    int32_t method;
    bool tStatistics, gains;
  };
  // Methods 0 and 1 keep all arrays, 2 has no t-statistics, and 3 keeps only the flags and
  // indexes.
  const Case cases[] = {{0, true, true}, {1, true, true}, {2, false, true}, {3, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    StepwiseSelection s(c.method, 1);
    EXPECT_EQ(s.hasTStatistics(), c.tStatistics);
    EXPECT_EQ(s.hasGains(), c.gains);
    EXPECT_EQ(s.hasFitFractions(), c.gains);
    s.searchList = "X1 X2 X3";
    // Every method is handed all five arrays; those it does not keep must come out absent. The
    // steps enter variable 2, enter variable 0 and remove variable 2, and the gains are the
    // changes in fit: 0.8 - 0.6 = 0.2, then 0.8 - 0.79 = 0.01.
    s.setSteps({1, 1, 0}, {2, 0, 2}, {3.5, 2.25, 0.5}, {0.4, 0.2, 0.01}, {0.6, 0.8, 0.79});
    ObjRef ref;
    s.write(file_, ref);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(ref.type, StepwiseSelection::kRecordType);
    EXPECT_EQ(ref.fixedSize(), StepwiseSelection::kRecordBytes);
    const std::vector<uint8_t> bytes = fixedBytes(ref);
    EXPECT_EQ(bytes[0], c.method);
    // The t-statistic, gain and fit references: empty (type 0) when absent.
    auto typeAt = [&](int32_t reference) {
      // The references follow three leading bytes, the method and a two-byte growth step, and take
      // 18 bytes each with the type first. Reference 3 thus starts at 3 + 54 = 57, an odd offset,
      // which is why the type is copied out with memcpy.
      int16_t type = 0;
      std::memcpy(&type, &bytes[static_cast<size_t>(3 + 18 * reference)], 2);
      return type;
    };
    EXPECT_EQ(typeAt(3) != 0, c.tStatistics);
    EXPECT_EQ(typeAt(4) != 0, c.gains);
    EXPECT_EQ(typeAt(5) != 0, c.gains);

    const auto back = readBack(ref);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(back->method, c.method);
    EXPECT_EQ(back->growthStep, 1);
    EXPECT_EQ(back->searchList, "X1 X2 X3");
    ASSERT_EQ(back->stepCount(), 3);
    EXPECT_FALSE(back->enteredAt(2));
    EXPECT_EQ(back->indexAt(0), 2);
    EXPECT_EQ(back->hasTStatistics(), c.tStatistics);
    if (c.tStatistics) {
      EXPECT_DOUBLE_EQ(back->tStatisticAt(1), 2.25);
    }
    if (c.gains) {
      EXPECT_DOUBLE_EQ(back->fitFractionAt(2), 0.79);
    }
    ObjRef again;
    back->write(file_, again);
    EXPECT_EQ(fixedBytes(again)[0], bytes[0]);
  }
}

TEST_F(StepwiseRecord, ACopyWithoutGainsCopiesNoDoubleArrays) {
  StepwiseSelection comb(StepwiseSelection::kComb, 1);
  // The empty vectors stand for arrays this method does not have, and the copy must report them as
  // absent while still carrying the index.
  comb.setSteps({1}, {20}, {}, {}, {});
  const StepwiseSelection copy(comb);
  EXPECT_EQ(copy.indexAt(0), 20);
  EXPECT_FALSE(copy.hasTStatistics());
  EXPECT_FALSE(copy.hasGains());
  StepwiseSelection forward(StepwiseSelection::kStep, 1);
  forward.setSteps({1}, {0}, {2.5}, {0.3}, {0.7});
  const StepwiseSelection second(forward);
  EXPECT_DOUBLE_EQ(second.tStatisticAt(0), 2.5);
  EXPECT_DOUBLE_EQ(second.gainAt(0), 0.3);
}

TEST_F(StepwiseRecord, DamagedRecordsAreFormatErrors) {
  StepwiseSelection s(StepwiseSelection::kStep, 1);
  s.searchList = "X1";
  s.setSteps({1}, {0}, {2.0}, {0.5}, {0.5});
  ObjRef good;
  s.write(file_, good);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  const std::vector<uint8_t> bytes = fixedBytes(good);
  // Each case keeps the first `keep` bytes of a good record and then writes `put` over them from
  // offset `at`, so `at` plus the size of `put` must stay within `keep`.
  struct Case {
    const char* what;
    size_t at;
    std::vector<uint8_t> put;
    size_t keep;
  };
  // The patched types sit at 3 + 18 = 21 for the flags and 3 + 72 = 75 for the gains, low byte
  // first. Keeping 40 bytes ends the record one byte into the third reference, which starts at 39.
  const Case cases[] = {
      {"method byte 7", 0, {7}, bytes.size()},
      {"growth step 0", 1, {0, 0}, bytes.size()},
      {"flags reference of a string record", 3 + 18, {3, 0}, bytes.size()},
      {"gains reference of a table record", 3 + 4 * 18, {57, 0}, bytes.size()},
      {"record cut short", 0, {}, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> damaged(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(c.keep));
    for (size_t i = 0; i < c.put.size(); ++i) damaged[c.at + i] = c.put[i];
    const ObjRef ref = recordOf(damaged);
    // Writing the damaged bytes must succeed, so that the 502 below can only come from reading
    // them.
    ASSERT_EQ(currentThreadErrorCode(), 0);
    const auto back = readBack(ref);
    EXPECT_EQ(currentThreadErrorCode(), 502);
    // Without this the error would still be pending at the next case's check after writing.
    threadErrorClear();
    // A refused record leaves an object with no steps, not one filled halfway.
    EXPECT_EQ(back->stepCount(), 0);
  }
}

}  // namespace
}  // namespace tamrix
