// Scalar and string objects: their values, naming, copies and their own
// workfile records (32 and 114), read back through the object factory.

#include "data/scalar/scalar.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <vector>

#include "data/string/string_object.h"
#include "objects/change_stamp.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/string_records.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/object_factory.h"

namespace tamrix {
namespace {

using testing::str;
using testing::TestPage;

// Checks scalar and string objects from three sides: lookups through the page, naming with copies
// and change stamps, and records written to a file and rebuilt by the object factory. The page
// tests name an object first and then find it or its copy by that name. The record tests share a
// fixture with one work file; they compare the raw bytes as well as the rebuilt object, and feed
// in damaged records to see which error is raised. Expected errors are cleared once checked,
// because a pending one changes what later calls do.
TEST(Scalar, PageLookupsReadItsValue) {
  testing::TestPage page;
  auto* x = new Scalar(2.5);
  ASSERT_TRUE(x->assignName(vstring("X"), true, true));
  EXPECT_EQ(page->objectTypeCode(vstring("X")), typecode::kScalar);
  EXPECT_EQ(page->scalarValue(vstring("X")), 2.5);
  EXPECT_EQ(page->vectorLength(vstring("X")), 1);
  std::vector<double> filled(3, 0.0);
  page->copyMatrixToDoubles(vstring("X"), filled, false);
  EXPECT_EQ(filled, (std::vector<double>{2.5, 2.5, 2.5}));
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST(Scalar, MissingValueWhereEveryValueIsRequired) {
  Scalar missing(NA);
  std::vector<double> target(2, 1.0);
  // Without the requirement NA is copied like any other value; the same call with true raises 704.
  missing.copyToDoubles(target, false);
  EXPECT_TRUE(isNA(target[0]));
  missing.copyToDoubles(target, true);
  EXPECT_THAT(0, HasPendingError(704));
  threadErrorClear();
}

TEST(Scalar, NamingAndCopies) {
  TestPage page;
  std::unique_ptr<Scalar> made = Scalar::constructWithValue(-1.5);
  EXPECT_FALSE(made->isNamed());
  // The unique_ptr gives the scalar up before it is named, since the page then lists it and it
  // must outlive this pointer.
  Scalar* x = made.release();
  ASSERT_TRUE(x->rename(vstring("X"), true, true));
  EXPECT_TRUE(x->isNamed());
  nobject* copied = x->copy(vstring("Y"));
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(page->findObject(vstring("Y"), typecode::kScalar, false), copied);
  EXPECT_EQ(page->scalarValue(vstring("Y")), -1.5);
  // A name that starts with a digit is refused. The scalar was named X until then, and loses its
  // named state through the failed call.
  EXPECT_FALSE(x->rename(vstring("1BAD"), true, true));
  EXPECT_FALSE(x->isNamed()) << "a refused rename clears the flag";
  threadErrorClear();

  threadErrorSet(5);
  // The constructor function still returns an object while error 5 is pending, but it holds 0 and
  // not the 3 passed in.
  EXPECT_EQ(Scalar::constructWithValue(3.0)->value(), 0.0) << "nothing is set while an error is pending";
  threadErrorClear();
}

// A program's own variable, which no page lists, takes the stamp of its
// changes when the stamp is read: never older than the change, and newer
// than what changed before it; a page's scalar is stamped at the change.
TEST(Scalar, ProgramVariablesAreStampedWhenTheStampIsRead) {
  TestPage page;
  auto* named = new Scalar(1.0);
  ASSERT_TRUE(named->assignName(vstring("X"), true, true));
  Scalar variable(0.0);
  variable.keepAsProgramVariable();
  named->setValue(2.0);
  // The changes run in this order: page scalar to 2, variable to 3, page scalar to 4. The stamp
  // copied here lies before the variable's change, so the variable's stamp must come out newer
  // than it whenever it is read.
  const ChangeStamp before = named->stamp();
  variable.setValue(3.0);
  named->setValue(4.0);
  const ChangeStamp after = named->stamp();
  EXPECT_TRUE(before.isOlderThan(after)) << "the page's scalar is stamped at each change";
  EXPECT_TRUE(before.isOlderThan(variable.stamp()));
  EXPECT_EQ(variable.stamp(), variable.stamp()) << "one change, one stamp";
  EXPECT_EQ(variable.value(), 3.0);
  const ChangeStamp read = variable.stamp();
  variable.setValue(5.0);
  // This read also fixes the variable's stamp before the page scalar is set to 6. Without it the
  // stamp would first be taken in the comparison below, after that change, and would no longer be
  // the older one.
  EXPECT_TRUE(read.isOlderThan(variable.stamp())) << "a later change gets a later stamp";
  named->setValue(6.0);
  EXPECT_TRUE(variable.stamp().isOlderThan(named->stamp())) << "a stamp once taken stays";
  EXPECT_EQ(page->scalarValue(vstring("X")), 6.0);
}

TEST(StringObj, TextNamingAndCopies) {
  TestPage page;
  auto* s = new StringObj(vstring("a b"));
  EXPECT_EQ(s->typeCode(), typecode::kString);
  EXPECT_FALSE(s->isNamed());
  ASSERT_TRUE(s->rename(vstring("S"), true, true));
  EXPECT_TRUE(s->isNamed());
  // nextToken moves the read position kept inside the text, which text() hands out as const.
  // Reading one token first gives setText a moved position to reset.
  command& reader = const_cast<command&>(s->text());
  EXPECT_EQ(str(reader.nextToken()), "a");
  const uint32_t before = s->stamp().sequence;
  s->setText(vstring("\"x y\" z"));
  EXPECT_EQ(s->text().readPosition(), 0) << "both read positions are reset";
  EXPECT_EQ(s->text().previousPosition(), 0);
  EXPECT_NE(s->stamp().sequence, before) << "a named string is touched";
  EXPECT_EQ(str(s->textValue()), "\"x y\" z");

  nobject* copied = s->copy(vstring("T"));
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(str(dynamic_cast<StringObj*>(copied)->text()), "\"x y\" z");
  EXPECT_EQ(page->findObject(vstring("T"), typecode::kString, false), copied);
}

// Gives each test a fresh work file. Records are written to it directly and come back either as
// objects through the factory or as plain bytes.
class DataRecords : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    ASSERT_TRUE(file_.create(testing::testRunDirectory() / "data_records.bin"));
  }
  std::unique_ptr<object> read(const ObjRef& ref) {
    return std::unique_ptr<object>(buildRecordObject(file_, ref, nullptr));
  }
  // Reads the stored bytes without going through the factory, so a layout error that writer and
  // reader have in common would still show.
  std::vector<uint8_t> fixedPart(const ObjRef& ref) {
    std::vector<uint8_t> bytes(static_cast<size_t>(ref.fixedSize()));
    EXPECT_TRUE(file_.readAt(ref.position, static_cast<int32_t>(bytes.size()), bytes.data()));
    return bytes;
  }

  workIOFile file_;
};

TEST_F(DataRecords, ScalarRoundTrips) {
  // The values are compared by their bits because -0.0 == 0.0 is true, and an ordinary comparison
  // would miss a lost sign.
  for (const double value : {2.5, NA, -0.0, 1e-37, 1e308}) {
    SCOPED_TRACE(value);
    Scalar x(value);
    ObjRef ref;
    x.write(file_, ref);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(ref.type, recordtype::kScalar);
    EXPECT_EQ(ref.size, 8);
    std::vector<uint8_t> expected(8);
    const auto bits = std::bit_cast<uint64_t>(value);
    // Byte k takes bits 8k to 8k + 7, lowest first. For 2.5, whose bits are 0x4004000000000000,
    // byte 6 is 0x04, byte 7 is 0x40 and the rest are zero.
    for (size_t k = 0; k < 8; ++k) expected[k] = static_cast<uint8_t>(bits >> (8 * k));
    EXPECT_EQ(fixedPart(ref), expected) << "the value as one little-endian double";
    const std::unique_ptr<object> back = read(ref);
    auto* y = dynamic_cast<Scalar*>(back.get());
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(std::bit_cast<uint64_t>(y->value()), bits);
    // The scalar written was never named; an object built from a record reports itself as named
    // all the same.
    EXPECT_TRUE(y->isNamed());
  }
}

TEST_F(DataRecords, StringRoundTrips) {
  for (const char* text : {"", "hello world", "say \"hi\"", "x"}) {
    SCOPED_TRACE(text);
    StringObj s{vstring(text)};
    ObjRef ref;
    s.write(file_, ref);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(ref.type, recordtype::kStringObject);
    EXPECT_EQ(ref.fixedSize(), ObjRef::kBytes);
    // The fixed part of a string object holds no text, only a reference to a second record that
    // does. Decoding it here checks that link by itself.
    const ObjRef nested = ObjRef::fromBytes(fixedPart(ref).data(), false);
    EXPECT_EQ(nested.type, recordtype::kString);
    EXPECT_EQ(nested.size == 0, std::string_view(text).empty()) << "an empty text has no string record";
    const std::unique_ptr<object> back = read(ref);
    auto* t = dynamic_cast<StringObj*>(back.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(str(t->text()), text);
    EXPECT_TRUE(t->isNamed());
  }
}

TEST_F(DataRecords, DamagedRecordsEndInAnError) {
  // Four bytes cannot hold the eight-byte double of a scalar, nor the full reference that a string
  // object's record consists of.
  const uint8_t four[4] = {1, 2, 3, 4};
  ObjRef shortScalar;
  (void)file_.writeRecord(shortScalar, recordtype::kScalar, four, 4, nullptr, 0);
  ObjRef shortString;
  (void)file_.writeRecord(shortString, recordtype::kStringObject, four, 4, nullptr, 0);

  // A string object whose reference names a record of another type, or one
  // past the end of the file.
  ObjRef range;
  (void)file_.writeRecord(range, recordtype::kPageRange, four, 4, nullptr, 0);
  // Position 1 << 20 is 1048576, far beyond the few short records written here.
  ObjRef farAway{recordtype::kString, 40, 40, 1 << 20, 0};
  // Writes an outer record of the right type and length around the given reference, so that the
  // error can only come from following that reference.
  auto stringPointingAt = [&](const ObjRef& nested) {
    uint8_t bytes[ObjRef::kBytes];
    nested.toBytes(bytes);
    ObjRef ref;
    (void)file_.writeRecord(ref, recordtype::kStringObject, bytes, ObjRef::kBytes, nullptr, 0);
    return ref;
  };
  struct Case {
    const char* what;
    ObjRef ref;
    int32_t error;
  };
  const Case cases[] = {
      {"scalar of four bytes", shortScalar, 502},
      {"string object of four bytes", shortString, 502},
      {"string reference to a range record", stringPointingAt(range), 456},
      {"string reference past the end", stringPointingAt(farAway), 2101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row must start without an error, or the code left by the row before could be taken for
    // its own.
    threadErrorClear();
    (void)read(c.ref);
    EXPECT_THAT(0, HasPendingError(c.error));
  }
}

}  // namespace
}  // namespace tamrix
