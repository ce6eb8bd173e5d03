// Records of Systems written by earlier versions, built byte by byte: one
// fixture for each branch of the reader (800001, 800005, 800015, 800019 and
// 800520, the last also as an ARCH record of type 108).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/data_records.h"
#include "data/matrix/matrix.h"
#include "estimation/system/system.h"
#include "output/text/text_object.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/records/obj_ref.h"
#include "runtime/records/string_records.h"
#include "runtime/records/work_io_file.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/object_factory.h"

namespace tamrix {
namespace {

// A record file that reports whatever version it is given. The reader chooses its branches by
// version(), so one writer below can stand in for each old format.
class OldFile : public workIOFile {
 public:
  explicit OldFile(int32_t version) : version_(version) {}
  int32_t version() const override { return version_; }

 private:
  int32_t version_;
};

// The fixed part of a record, field by field.
struct Bytes {
  std::vector<uint8_t> data;
  // Appends the bytes of the value with no padding, so the template argument fixes the field
  // width. Callers name it explicitly: a bare put(1) would write four bytes where the record has
  // two and shift the fields after it.
  template <typename T>
  void put(T value) {
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    data.insert(data.end(), raw, raw + sizeof(T));
  }
  // Uses the reference's own stored form of kBytes, not its layout in memory.
  void ref(const ObjRef& r) {
    uint8_t raw[ObjRef::kBytes];
    r.toBytes(raw);
    data.insert(data.end(), raw, raw + ObjRef::kBytes);
  }
};

class SystemRecordVersions : public testing::ThreadErrorFixture {
 protected:
  // The record holds a nested matrix and a text object besides the System itself, so the readers
  // for all of them are registered before buildRecordObject runs.
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    registerDataObjectRecords();
    registerTextRecordReader();
    registerSystemCommands();
  }

  // A System record as `version` wrote it: messageTotal messages, a statistics
  // matrix whose rows 10 and 11 hold 10 and 11, and the text TEXT.
  std::unique_ptr<System> readFixture(int32_t version, bool arch, int32_t messageTotal = 2) {
    OldFile file(version);
    EXPECT_TRUE(file.create(testing::testRunDirectory() / ("system" + std::to_string(version) + ".bin")));
    // Strings are written to the file first as records of their own; the fixed part then holds
    // just the references to them.
    auto text = [&](const char* s, int16_t type) {
      ObjRef r;
      writeStringRecord(file, r, vstring(s), type);
      return r;
    };
    // A null object gives an empty reference, the same as a field left unset.
    auto nested = [&](object* o) {
      ObjRef r;
      if (o != nullptr) o->write(file, r);
      return r;
    };
    Matrix stats(1, kSystemStatRows, false);
    // Each row holds its own number, so a value read back tells which stored row it came from.
    for (int32_t r = 0; r < kSystemStatRows; ++r) *stats.elementAddress(0, r) = r;
    std::unique_ptr<TextObject> estimated(TextObject::constructWithCapacity(1));
    estimated->appendLine(vstring(kText), true, false);
    // From here the order and width of the puts are the format itself. The reader finds fields by
    // position, so one put added, dropped or resized misplaces what follows.
    Bytes b;
    b.ref(text("C(1) C(2) ", 8));
    b.ref(text("Equation(1) ", 8));
    b.ref(text("1990 2000", 8));
    b.ref(ObjRef{});
    b.ref(ObjRef{});
    b.ref(ObjRef{});
    b.ref(nested(&stats));
    b.put<int16_t>(1);
    // The length leaves out the closing NUL, although the trailing bytes written below include it.
    b.put<int32_t>(static_cast<int32_t>(std::strlen(kText)));
    b.put<int16_t>(arch ? 8 : 2);   // method
    b.put<int16_t>(-2);             // iteration mode, read back sign-extended
    b.put<int16_t>(1);              // estimated
    b.put<int16_t>(2);              // coefficients
    b.put<int32_t>(1766000000);
    b.put<int32_t>(11);
    b.put<int16_t>(1);              // equations
    // Has to equal the number of message references that follow, as the reader uses it to find
    // where the options begin.
    b.put<int16_t>(static_cast<int16_t>(messageTotal));
    b.put<int16_t>(1);              // options
    // The temporary string behind c_str() lives until the end of the full expression, so it is
    // still valid while text() writes it.
    for (int32_t i = 0; i < messageTotal; ++i) b.ref(text(i == 1 ? "second" : ("m" + std::to_string(i)).c_str(), 3));
    b.ref(text("SHOWOPTS", 3));
    // The GMM and HAC fields begin after 800001. Among the six numbers are the cross-section flag
    // 1, the kernel 1, the bandwidth method 2 and the moment columns 4; the second double is the J
    // statistic.
    if (version >= 800002) {
      for (const int16_t v : {1, 1, 2, -1, 3, 4}) b.put<int16_t>(v);
      b.put<double>(2.5);
      b.put<double>(7.25);
      b.put<int16_t>(1);
    }
    // The fixtures fall on both sides of each limit: 800005 lacks the likelihood that 800015 has,
    // 800015 lacks the estimated text that 800019 has, and 800019 lacks the two sample fields that
    // follow.
    if (version >= 800006) b.put<double>(-12.5);
    if (version > 800015) b.ref(nested(estimated.get()));
    if (version >= 800020) {
      b.put<int16_t>(11);
      b.put<int16_t>(1);
    }
    // An ARCH record is the same record with three more references at its end, told apart by its
    // record type.
    if (arch) {
      b.ref(text("@DIAGVECH C ARCH(1)", 8));
      b.ref(ObjRef{});
      b.ref(ObjRef{});
    }
    std::string trailing(kText);
    trailing.push_back('\0');
    ObjRef ref;
    (void)file.writeRecord(ref, arch ? System::kArchRecordType : System::kRecordType, b.data.data(),
                           static_cast<int32_t>(b.data.size()), trailing.data(),
                           static_cast<int32_t>(trailing.size()));
    EXPECT_EQ(currentThreadErrorCode(), 0);
    std::unique_ptr<object> built(buildRecordObject(file, ref, nullptr));
    EXPECT_EQ(currentThreadErrorCode(), 0);
    // Ownership moves only if the cast succeeds. Otherwise built still deletes the object and the
    // caller receives null, which its ASSERT_NE reports.
    auto* s = dynamic_cast<System*>(built.get());
    if (s != nullptr) (void)built.release();
    return std::unique_ptr<System>(s);
  }

  // Serves as the trailing text, its stored length, the nested estimated text and the expected
  // view, so these cannot drift apart.
  static constexpr const char* kText = "Y = C(1) + C(2) * X";
};

TEST_F(SystemRecordVersions, EachVersionBranchReadsItsFields) {
  struct Case {
    int32_t version;
    bool arch;
    bool hac;          // kernel .. GMM weighting
    bool likelihood;
    bool estimatedText;
    bool sampleFields;
    double row10;      // row 11 moves to row 10 for 800500-800550
  };
  const Case cases[] = {
      {800001, false, false, false, false, false, 10}, {800005, false, true, false, false, false, 10},
      {800015, false, true, true, false, false, 10},   {800019, false, true, true, true, false, 10},
      {800520, false, true, true, true, true, 11},     {800520, true, true, true, true, true, 11},
  };
  for (const Case& c : cases) {
    // Adds a billion for the ARCH case, giving 1000800520, so that the two 800520 cases can be
    // told apart in a failure message.
    SCOPED_TRACE(c.version + (c.arch ? 1 : 0) * 1000000000);
    std::unique_ptr<System> s = readFixture(c.version, c.arch);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->view(), kText);
    EXPECT_EQ(s->coefNames, "C(1) C(2) ");
    EXPECT_EQ(s->sampleText, "1990 2000");
    EXPECT_EQ(s->iterationMode, -2);
    EXPECT_EQ(s->estimationTime, 1766000000);
    EXPECT_EQ(s->messageCount, 2);
    EXPECT_EQ(s->messages[1], "second");
    EXPECT_EQ(s->options[0], "SHOWOPTS");
    // Fields the version did not store must read as their defaults: 0 for the bandwidth method, 1
    // for the moment columns, NA for the likelihood and -1 for the sample observations.
    EXPECT_EQ(s->bandwidthMethod, c.hac ? 2 : 0);
    EXPECT_EQ(s->kernel, c.hac ? 1 : 0);
    EXPECT_EQ(s->momentColumns, c.hac ? 4 : 1);
    EXPECT_EQ(s->jStat, c.hac ? 7.25 : 0.0);
    EXPECT_EQ(s->gmmCrossSection, c.hac ? 1 : 0);
    if (c.likelihood) {
      EXPECT_EQ(s->logLikelihood, -12.5);
    } else {
      EXPECT_TRUE(isNA(s->logLikelihood));
    }
    EXPECT_EQ(s->estimatedText != nullptr, c.estimatedText);
    EXPECT_EQ(s->sampleObs, c.sampleFields ? 11 : -1);
    EXPECT_EQ(s->balanced, c.sampleFields ? 1 : 0);
    ASSERT_NE(s->equationStats, nullptr);
    EXPECT_EQ(*s->equationStats->elementAddress(0, sysstat::kDW), c.row10);
    // Stays 16 in all the cases, so moving row 11 to row 10 must not shift this row as well.
    EXPECT_EQ(*s->equationStats->elementAddress(0, sysstat::kObsCount), 16.0);
    EXPECT_EQ(s->archSpecText, c.arch ? "@DIAGVECH C ARCH(1)" : "");
  }
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// A System keeps ten messages: those past the tenth are read and dropped,
// and the fields after them still line up.
TEST_F(SystemRecordVersions, MessagesPastTheTenthAreDropped) {
  // Thirteen messages, m0 to m12 with "second" at index 1, so the tenth kept is m9. If the reader
  // stopped after ten references, the option word would be read from m10 and the sample fields
  // would be misplaced too.
  std::unique_ptr<System> s = readFixture(800520, false, 13);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->messageCount, 10);
  EXPECT_EQ(s->messages[9], "m9");
  EXPECT_EQ(s->options[0], "SHOWOPTS");
  EXPECT_EQ(s->sampleObs, 11);
  EXPECT_EQ(s->view(), kText);
}

}  // namespace
}  // namespace tamrix
