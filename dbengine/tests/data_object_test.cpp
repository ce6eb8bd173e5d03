/*
 * Checks the stored form of a data_record: a header, optional attribute text, the data section
 * and, for series, a trailer found through a pointer near the end. Records are written to a file
 * in memory, and the bytes are examined at fixed offsets or read back and compared. Those offsets
 * count from the start of the object, so some reads place other bytes before it. Objects in
 * hexadecimal text stand for headers of three widths, and sound objects with a few bytes changed
 * must be refused with the right error code.
 */
#include "dbengine/model/data_object.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "dbengine/tests/index_test_support.h"
#include "runtime/common/db_exception.h"

namespace tamrix {
namespace {

using Bytes = std::vector<uint8_t>;

using testing::cs;

using testing::doubleBuffer;

using testing::valuesOf;

std::string bytesOf(const data_record& r) {
  // An empty buffer has no element 0 to point at.
  if (r.bytes.count() == 0) return {};
  return std::string(static_cast<const char*>(shared_buffer_element(r.bytes, 0)),
                     static_cast<size_t>(r.bytes.count()));
}

// The bytes are copied out because the file they lie in ends with this function.
Bytes write(data_record& r) {
  ram_file file(cs("object"), 64);
  data_record_write_data_object(r, file);
  return Bytes(reinterpret_cast<const uint8_t*>(file.data()),
               reinterpret_cast<const uint8_t*>(file.data()) + file.length());
}

// Takes the record by value, so that a temporary can be passed. write() needs a record it may
// change.
Bytes written(data_record r) { return write(r); }

// A memory stream holding `prefix` bytes of something else, then the object.
struct Stream {
  // Leaves the stream at the first byte of the object, where the readers start. A prefix other
  // than zero would expose a reader that takes offsets from the start of the file.
  explicit Stream(const Bytes& bytes, int32_t prefix = 0) : file(cs("object"), 64) {
    const std::string filler(static_cast<size_t>(prefix), 'x');
    file.write(filler.data(), prefix);
    file.write(bytes.data(), static_cast<int32_t>(bytes.size()));
    file.seek(prefix);
  }
  ram_file file;
};

data_record readObject(const Bytes& bytes, int32_t prefix = 0) {
  Stream s(bytes, prefix);
  data_record r;
  data_record_read_data_object(r, s.file);
  return r;
}

// Copies the bytes because fields lie at offsets such as 42, which are not multiples of four and
// so cannot be read through an int32_t pointer.
int32_t int32At(const Bytes& b, size_t at) {
  int32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

int16_t int16At(const Bytes& b, size_t at) {
  int16_t v = 0;
  std::memcpy(&v, b.data() + at, 2);
  return v;
}

uint64_t bitsAt(const Bytes& b, size_t at) {
  uint64_t v = 0;
  std::memcpy(&v, b.data() + at, 8);
  return v;
}

void setInt32(Bytes& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }

using testing::codeOf;

// Reads pairs of hexadecimal digits separated by white space. A file that cannot be opened fails
// the test and gives no bytes.
Bytes hexFixture(const std::string& name) {
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/" + name);
  EXPECT_TRUE(in.good()) << name;
  Bytes out;
  std::string pair;
  while (in >> pair) out.push_back(static_cast<uint8_t>(std::stoul(pair, nullptr, 16)));
  return out;
}

data_record quarterlySeries(const std::vector<double>& values) {
  data_record r;
  r.name = cs("gdp");
  r.type = 44;
  r.frequency = 40;
  // Dates are the year times 1000 plus the day of the year. Day 91 of 1990 is 1 April, and three
  // quarterly values end at 1990274, which is 1 October.
  r.start = db_date{1990091, 40};
  r.end = db_date_add_periods(r.start, static_cast<int32_t>(values.size()) - 1);
  r.observations = static_cast<int32_t>(values.size());
  r.value_kind = valuekind::kDoubles;
  r.values = doubleBuffer(values);
  r.rows = r.observations;
  r.columns = 1;
  r.low_to_high = 5 * 256;
  r.high_to_low = 1 | 128;
  r.last_update = 1000000000;
  r.display_format.words[0] = 0x34;
  r.display_format.width = 99;
  return r;
}

data_record textRecord(int32_t type, const std::string& bytes, int32_t width) {
  data_record r;
  r.name = cs("s");
  r.type = type;
  r.value_kind = valuekind::kTexts;
  r.element_width = width;
  r.bytes = shared_buffer_create_from(1, static_cast<int32_t>(bytes.size()), bytes.data());
  // The width divides the byte count: "abcd" with width 2 gives two elements. A width of zero
  // gives none, which avoids a division by zero.
  r.observations = width > 0 ? static_cast<int32_t>(bytes.size()) / width : 0;
  return r;
}

TEST(DataObject, SeriesWithoutAttributesHasThePartsSizesAndPointers) {
  data_record r = quarterlySeries({1.5, 2.5, 3.5});
  const Bytes b = write(r);
  // 180 bytes of header, 22 of data header, 24 for three doubles, 54 of trailer and 18 for the
  // pointer record make 298.
  ASSERT_EQ(b.size(), 298u);
  EXPECT_EQ(data_record_stored_size(r, r.value_kind), 298);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()), 12), std::string("Tamrix File\0", 12));
  EXPECT_EQ(int16At(b, 34), 8);
  EXPECT_EQ(int16At(b, 36), 610);
  EXPECT_EQ(int32At(b, 38), 180);
  // A length of -1 means there is no attribute text. Its offset still names the place right after
  // the header.
  EXPECT_EQ(int32At(b, 42), -1);
  EXPECT_EQ(int16At(b, 46), 44);
  // Data section record: kind 11, size 22 + 24, size less the data header, offset 180.
  EXPECT_EQ(int16At(b, 48), 11);
  EXPECT_EQ(int32At(b, 50), 46);
  EXPECT_EQ(int32At(b, 54), 24);
  EXPECT_EQ(int32At(b, 58), 180);
  // The object holds "NAME" here, not the record's own name "gdp".
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 66)), "NAME");
  // Two fields share these 16 bits: low_to_high is 5 * 256, or 0x0500, and high_to_low is 1 | 128,
  // or 0x81.
  EXPECT_EQ(static_cast<uint16_t>(int16At(b, 96)), 0x0581);
  EXPECT_EQ(int32At(b, 98), 0x00100260);
  // Leads to the pointer record, which in turn gives the trailer at 226, right after the data
  // section (180 + 46).
  EXPECT_EQ(int32At(b, 108), 280);
  EXPECT_EQ(int32At(b, 114), 1);
  // Frequency block: quarterly kind 1, 4 periods, sub-kind 1, 1990 Q2.
  EXPECT_EQ(int16At(b, 122), 1);
  EXPECT_EQ(int16At(b, 124), 4);
  EXPECT_EQ(int32At(b, 128), 1990);
  EXPECT_EQ(int32At(b, 132), 2);
  EXPECT_EQ(int32At(b, 140), 3);
  // Calendar block: 1990-04-01 is day 726557 counted from 0001-01-01; unit 3 (quarters).
  EXPECT_EQ(std::bit_cast<double>(bitsAt(b, 148)), 726557.0);
  EXPECT_EQ(int16At(b, 156), 3);
  EXPECT_EQ(int16At(b, 158), 1);
  // Pointer record at 280: (55, 54, 0, 226, 0).
  EXPECT_EQ(int16At(b, 280), 55);
  EXPECT_EQ(int32At(b, 282), 54);
  EXPECT_EQ(int32At(b, 290), 226);

  const data_record back = readObject(b);
  EXPECT_EQ(back.type, 44);
  EXPECT_EQ(back.frequency, 40);
  EXPECT_EQ(back.start, (db_date{1990091, 40}));
  EXPECT_EQ(back.end, (db_date{1990274, 40}));
  EXPECT_EQ(back.observations, 3);
  EXPECT_EQ(back.low_to_high, 5 * 256);
  EXPECT_EQ(back.high_to_low, 129);
  EXPECT_EQ(back.last_update, 1000000000);
  EXPECT_EQ(back.display_format, r.display_format);
  EXPECT_EQ(valuesOf(back), (std::vector<double>{1.5, 2.5, 3.5}));
  EXPECT_EQ(back.rows, 3);
  EXPECT_EQ(back.columns, 1);
}

TEST(DataObject, RecordsComeBackBitForBit) {
  struct Case {
    const char* what;
    data_record record;
    int64_t size;
  };
  // A missing value and a negative zero are included because both could be lost unnoticed. -0.0
  // equals 0.0 under ==, so the values are compared bit by bit below.
  data_record withText = quarterlySeries({1.5, kDbMissing, -0.0});
  withText.attribute_text.text = cs("[Units] bn");  // 10 characters
  data_record weekly = quarterlySeries({1, 2, 3, 4});
  weekly.frequency = 60;
  weekly.start = db_date{2001003, 60};  // a Wednesday
  data_record intraday = quarterlySeries({7, 8});
  intraday.frequency = 87;  // hourly
  intraday.intraday = intraday_window{1, 5, 9 * 3600000, 17 * 3600000 - 1};
  // The last two digits are the frequency, 87, and the time of day stands above them.
  intraday.start = db_date{2001002, 36000 * 100 + 87};
  data_record matrix;
  matrix.type = 41;
  matrix.value_kind = valuekind::kDoubles;
  matrix.values = doubleBuffer({1, 2, 3, 4, 5, 6});
  matrix.rows = 2;
  matrix.columns = 3;
  // Matrices and scalars have no periods, and their count of observations is -1.
  matrix.observations = -1;
  data_record scalar;
  scalar.type = 35;
  scalar.value_kind = valuekind::kDoubles;
  scalar.values = doubleBuffer({kDbMissing});
  scalar.observations = -1;
  // The sizes show which parts each form has. Ten characters of attribute text add 11 bytes. A
  // matrix has the 22-byte data header but no trailer, and a scalar is its 8 bytes right after the
  // header. A string has an 18-byte text record, its five characters and a NUL. A string vector
  // has a 6-byte header before its elements.
  const std::vector<Case> cases = {
      {"series with attribute text", withText, 309},
      {"weekly series", weekly, 298 + 8},
      {"hourly series in a window", intraday, 298 - 8},
      {"matrix", matrix, 180 + 22 + 48},
      {"scalar", scalar, 188},
      {"string", textRecord(11, "abcde", 5), 204},
      {"string vector", textRecord(2, std::string("ab\0\0cd\0\0ef\0\0", 12), 4), 180 + 6 + 12},
      {"alpha series", textRecord(15, std::string("x\0yyzz", 6), 2), 180 + 22 + 6},
  };
  // Copied from the list, which is const, because write() needs a record it may change.
  for (Case c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes first = write(c.record);
    EXPECT_EQ(static_cast<int64_t>(first.size()), c.size);
    EXPECT_EQ(data_record_stored_size(c.record, c.record.value_kind), c.size);
    // Seven bytes of filler stand before the object, so its inner offsets must be taken from where
    // it begins.
    data_record back = readObject(first, 7);
    EXPECT_EQ(back.type, c.record.type);
    EXPECT_EQ(back.frequency, c.record.frequency);
    EXPECT_EQ(back.intraday, c.record.intraday);
    EXPECT_EQ(back.start, c.record.start);
    EXPECT_EQ(back.observations, c.record.observations);
    EXPECT_EQ(back.attribute_text.text.view(), c.record.attribute_text.text.view());
    EXPECT_EQ(bytesOf(back), bytesOf(c.record));
    const std::vector<double> in = valuesOf(c.record);
    const std::vector<double> out = valuesOf(back);
    ASSERT_EQ(in.size(), out.size());
    for (size_t i = 0; i < in.size(); ++i)
      EXPECT_EQ(std::bit_cast<uint64_t>(in[i]), std::bit_cast<uint64_t>(out[i]));
    // Writing the record just read must give the same bytes, so the reader has kept everything the
    // writer puts out.
    EXPECT_EQ(write(back), first);
  }
}

TEST(DataObject, ScalarsStoreTheirMissingValueAsNaNAndSeriesKeepIt) {
  data_record scalar;
  scalar.type = 35;
  scalar.value_kind = valuekind::kDoubles;
  scalar.values = doubleBuffer({kDbMissing});
  const Bytes s = write(scalar);
  EXPECT_EQ(int16At(s, 48), 32);
  // The scalar's value stands directly at 180. The missing value goes out as a NaN and comes back
  // as kDbMissing.
  EXPECT_EQ(bitsAt(s, 180), 0xFFF8000000000000ull);
  EXPECT_EQ(valuesOf(readObject(s)), (std::vector<double>{kDbMissing}));

  data_record series = quarterlySeries({kDbMissing});
  const Bytes t = write(series);
  // In a series the missing value keeps its own bits, and stands after the 22-byte data header.
  EXPECT_EQ(bitsAt(t, 180 + 22), 0x3841039D428A8B8Full);
  EXPECT_EQ(valuesOf(readObject(t)), (std::vector<double>{kDbMissing}));
}

TEST(DataObject, FloatSeriesWidenToTheirShortDecimals) {
  data_record r = quarterlySeries({0.1, 2.5, kDbMissing});
  // The record still holds doubles. The kind alone asks for floats, and the writer narrows the
  // values.
  r.value_kind = valuekind::kFloats;
  const Bytes b = write(r);
  // Three values at four bytes instead of eight save 12.
  EXPECT_EQ(b.size(), 298u - 12u);
  EXPECT_EQ(int16At(b, 48), 10);
  const data_record back = readObject(b);
  EXPECT_EQ(back.value_kind, valuekind::kFloats);
  // The float nearest 0.1 widens to about 0.10000000149. The reader gives back 0.1, the short
  // decimal it stands for, and the missing value survives the narrowing too.
  EXPECT_EQ(valuesOf(back), (std::vector<double>{0.1, 2.5, kDbMissing}));
}

TEST(DataObject, AStringIsItsTextRecordThenTheTextAndANul) {
  data_record r = textRecord(11, "abc", 3);
  const Bytes b = write(r);
  // 180 of header, 18 of text record, three letters and a NUL.
  ASSERT_EQ(b.size(), 202u);
  EXPECT_EQ(int16At(b, 48), 114);
  EXPECT_EQ(int32At(b, 50), 4);  // byte count + 1; the text record is not counted
  EXPECT_EQ(int16At(b, 180), 8);
  EXPECT_EQ(int32At(b, 182), 4);
  EXPECT_EQ(int32At(b, 186), 4);
  // The text starts at 180 + 18, counted from the start of the object.
  EXPECT_EQ(int32At(b, 190), 198);
  EXPECT_EQ(int32At(b, 194), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 198), 4), std::string("abc\0", 4));
  const data_record back = readObject(b);
  EXPECT_EQ(back.observations, 1);
  EXPECT_EQ(back.element_width, 3);
  EXPECT_EQ(back.value_kind, valuekind::kTexts);
}

TEST(DataObject, TypesWithoutAnObjectFormAreRefused) {
  data_record table;
  table.type = 5;
  table.name = cs("tab1");
  try {
    (void)write(table);
    FAIL();
  } catch (const db_exception& e) {
    EXPECT_EQ(e.code, 509);
    EXPECT_EQ(e.arguments.view(), "tab1;data object");
  }
  // An old group (34) is written but not read back; a group (38) is read
  // only when it is no page's own entry.
  Bytes old = written(textRecord(34, "a b", 3));
  EXPECT_EQ(codeOf([&] { (void)readObject(old); }), 509);
  data_record group = quarterlySeries({1});
  Bytes g = write(group);
  // Byte 46 is the low byte of the type, so this turns the 44 into 38 and leaves the rest as it
  // was.
  g[46] = 38;
  // 0 means that nothing was thrown.
  EXPECT_EQ(codeOf([&] { (void)readObject(g); }), 0);
  // The writer puts 1 in this field. With 2 there the same bytes are refused.
  setInt32(g, 114, 2);
  EXPECT_EQ(codeOf([&] { (void)readObject(g); }), 509);
}

TEST(DataObject, HandMadeHeadersOfEachWidthReadToTheirFields) {
  // Header, eleven characters of attribute text with one byte after them, and a data section of 22
  // + 24 bytes. No trailer follows.
  EXPECT_EQ(hexFixture("object_144.hex").size(), 144u + 12u + 46u);

  const data_record old = readObject(hexFixture("object_144.hex"));
  EXPECT_EQ(old.name.view(), "GDP");
  EXPECT_EQ(old.frequency, 40);
  EXPECT_EQ(old.start, (db_date{1990091, 40}));
  EXPECT_EQ(old.end, (db_date{1990274, 40}));
  EXPECT_EQ(old.intraday, intraday_window{});
  EXPECT_EQ(old.low_to_high, 5 * 256);
  EXPECT_EQ(old.high_to_low, 2);
  EXPECT_EQ(old.last_update, 1000000000);
  EXPECT_EQ(old.attribute_text.text.view(), "[Units] bn\t");
  // Offset and length: the text begins where the 144-byte header ends, and its closing tab is
  // counted.
  EXPECT_EQ(old.attribute_text.position, (text_position{144, 11}));
  EXPECT_EQ(valuesOf(old), (std::vector<double>{1.5, 2.5, kDbMissing}));
  EXPECT_EQ(old.display_format, display_format_builtin_default());  // no trailer before 8.0462

  const data_record mid = readObject(hexFixture("object_148.hex"));
  EXPECT_EQ(mid.name.view(), "M1");
  EXPECT_EQ(mid.frequency, 50);
  // Day 305 of 1995 is 1 November and day 335 is 1 December, so the two values are monthly.
  EXPECT_EQ(mid.start, (db_date{1995305, 50}));
  EXPECT_EQ(mid.end, (db_date{1995335, 50}));
  EXPECT_EQ(mid.high_to_low, 3);
  EXPECT_EQ(mid.display_format.words[0], 0x33);
  EXPECT_EQ(mid.display_format.width, 150);
  EXPECT_EQ(mid.dependency_type, 0);  // the type byte is read only after 8.0512
  EXPECT_EQ(valuesOf(mid), (std::vector<double>{10, -2}));

  const data_record full = readObject(hexFixture("object_180.hex"));
  EXPECT_EQ(full.frequency, 40);
  EXPECT_EQ(full.start, (db_date{1990091, 40}));
  EXPECT_EQ(full.end, (db_date{1990274, 40}));
  EXPECT_EQ(full.low_to_high, 256);
  EXPECT_EQ(full.display_format.words[0], 0x83);
  EXPECT_EQ(full.dependency_type, 5);
  EXPECT_EQ(full.dependency_spec.view(), "gdp_link");
  EXPECT_EQ(valuesOf(full), (std::vector<double>{4, 5, 6}));

  // The minor version decides the width. 449 and 450 stand on the two sides of a step, and by 600
  // the header has its full 180 bytes.
  object_header h;
  h.minor_version = 449;
  EXPECT_EQ(object_header_size(h), 144);
  h.minor_version = 450;
  EXPECT_EQ(object_header_size(h), 148);
  h.minor_version = 600;
  EXPECT_EQ(object_header_size(h), 180);
}

TEST(DataObject, TheStoredHeaderReaderTakesFieldsAndAttributeText) {
  data_record r = quarterlySeries({1, 2});
  r.attribute_text.text = cs("[Description] output\t");
  const Bytes b = write(r);
  Stream s(b, 3);
  record_header h;
  record_header_read_stored(h, s.file);
  EXPECT_EQ(h.name.view(), "NAME");
  EXPECT_EQ(h.frequency, 40);
  EXPECT_EQ(h.observations, 2);
  EXPECT_EQ(h.value_kind, valuekind::kDoubles);
  EXPECT_EQ(h.attribute_text.text.view(), "[Description] output\t");
  // Still 180 although three bytes of filler come first: the position counts from the start of the
  // object. The 21 characters include the tab.
  EXPECT_EQ(h.attribute_text.position, (text_position{180, 21}));
  EXPECT_FALSE(h.description.text.is_set());  // derived fields are left to the caller
}

TEST(DataObject, ObjectsThatDoNotAddUpAreBadHeaders) {
  const Bytes good = written(quarterlySeries({1, 2, 3}));
  data_record withText = quarterlySeries({1});
  withText.attribute_text.text = cs("[Units] bn");
  const Bytes textual = write(withText);
  struct Case {
    const char* what;
    Bytes bytes;
    int32_t code;
  };
  std::vector<Case> cases;
  // Each case changes a copy of a sound object, so that the change named is its sole fault. The
  // code expected is 510 unless another is given.
  const auto damaged = [&](const char* what, const Bytes& from, auto change, int32_t code = 510) {
    Bytes b = from;
    change(b);
    cases.push_back({what, b, code});
  };
  damaged("short of a header", good, [](Bytes& b) { b.resize(100); });
  damaged("not a magic", good, [](Bytes& b) { b[3] = 'X'; });
  // The rows stand at 180 and the count at 196. Both are changed together, so that rows times
  // columns still equals the count and the size itself has to be noticed.
  damaged("rows 2^31 - 1", good, [](Bytes& b) {
    setInt32(b, 180, INT32_MAX);
    setInt32(b, 196, INT32_MAX);
  });
  // Three rows of two columns make 6, while the count still says 3.
  damaged("rows times columns not the count", good, [](Bytes& b) { setInt32(b, 184, 2); });
  // Twenty doubles need 160 bytes, but 96 are left after the data header of this 298-byte object.
  damaged("count past the end", good, [](Bytes& b) {
    setInt32(b, 180, 20);
    setInt32(b, 196, 20);
  });
  damaged("negative count", good, [](Bytes& b) {
    setInt32(b, 180, -1);
    setInt32(b, 196, -1);
  });
  damaged("attribute length past the end", textual, [](Bytes& b) { setInt32(b, 42, 5000); });
  damaged("attribute offset inside the header", textual, [](Bytes& b) { setInt32(b, 38, 20); });
  damaged("data offset past the end", good, [](Bytes& b) { setInt32(b, 58, 100000); });
  damaged("trailer pointer outside the object", good, [](Bytes& b) { setInt32(b, 108, 1 << 30); });
  // 190 is inside the object but falls in the data section, which runs from 180 to 226.
  damaged("trailer pointer inside the data", good, [](Bytes& b) { setInt32(b, 108, 190); });
  // The pointer record at 280 holds the trailer's offset ten bytes in. Here the pointer is sound
  // and the place it names is not.
  damaged("trailer block outside the object", good, [](Bytes& b) { setInt32(b, 280 + 10, 4000); });
  damaged("trailer block in the header", good, [](Bytes& b) { setInt32(b, 280 + 10, 2); });
  // The values begin at 202, so one of the three is left.
  damaged("cut inside the values", good, [](Bytes& b) { b.resize(210); });
  // Clears the calendar's unit count, which was 1, and the four bytes after it. The comma makes
  // both changes one statement.
  damaged("calendar that is none", good, [](Bytes& b) { setInt32(b, 160, 0), b[158] = 0; });
  // A data kind that is known but cannot be read has its own code, 1507, instead of that of a bad
  // header.
  damaged(
      "packed numbers", good, [](Bytes& b) { b[48] = 60; }, 1507);
  damaged("series data said to be a matrix's", good, [](Bytes& b) { b[48] = 13; });
  const Bytes str = written(textRecord(11, "abc", 3));
  damaged("string text outside", str, [](Bytes& b) { setInt32(b, 190, 5000); });
  damaged("string length huge", str, [](Bytes& b) { setInt32(b, 182, INT32_MAX); });
  const Bytes vec = written(textRecord(2, "abcd", 2));
  // The width is a 16-bit number at 180. With its high byte set to 0xFF, the 2 becomes 0xFF02,
  // which is -254.
  damaged("string vector width negative", vec, [](Bytes& b) { b[181] = 0xFF; });
  damaged("string vector count huge", vec, [](Bytes& b) { setInt32(b, 182, INT32_MAX); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(codeOf([&] { (void)readObject(c.bytes); }), c.code);
  }
  Bytes shortHeader = good;
  // Fewer bytes than the 180 of the header. The reader that takes headers alone must make the same
  // checks as the one for whole objects.
  shortHeader.resize(150);
  Stream s(shortHeader);
  record_header h;
  EXPECT_EQ(codeOf([&] { record_header_read_stored(h, s.file); }), 510);
  Bytes longText = textual;
  // An attribute length of 2^30 must be refused, not read, in an object of a few hundred bytes.
  setInt32(longText, 42, 1 << 30);
  Stream t(longText);
  EXPECT_EQ(codeOf([&] { record_header_read_stored(h, t.file); }), 510);
}

TEST(DataObject, WidthsThatTheFormCannotHoldAreRefused) {
  // A string vector stores its width in 16 bits with a sign, which end at 32767. 40000 would not
  // come back as written, so the writer refuses with 1508.
  data_record wide = textRecord(2, std::string(40000, 'a'), 40000);
  EXPECT_EQ(codeOf([&] { (void)write(wide); }), 1508);
}

}  // namespace
}  // namespace tamrix
