/*
 * Pins down the byte layout of SAS transport files at three levels: the 80-byte header records,
 * the variable descriptors with their numbers and time stamps, and the record layer that moves
 * values through a file in 80-byte units. Descriptors are built by hand and written files are read
 * back raw, so an error shared by an encoder and its decoder still shows. The record-layer tests
 * write through an XportRecordLayer over a DatasetFile, flush, commit and leave the scope before
 * fileBytes opens the path. The flag on the layer's reads selects data mode (true), which stops at
 * a header record, or header mode (false), which reads it.
 */
#include "dataset/sas/xport_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dataset/base/dataset_file.h"
#include "dataset/core/float_formats.h"
#include "dataset/sas/xport_record_layer.h"
#include "dataset/tests/sheet_test_support.h"
#include "platform/testing/test_support.h"
#include "runtime/common/db_exception.h"

namespace tamrix::dataset {
namespace {

using sheettest::errorCodeOf;

// The span only views the text, so a temporary passed in has to be used within the same full
// expression, as the calls below do.
std::span<const uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(XportHeaders, RecordsAreKnownByTheirLeadingBytes) {
  for (const auto header : {kXportLibraryHeader, kXportMemberHeader, kXportDescriptorHeader,
                            kXportNamestrHeader, kXportObservationHeader})
    EXPECT_EQ(header.size(), 80u);
  EXPECT_EQ(classifyXportRecord(bytesOf(kXportLibraryHeader)), XportRecordKind::library);
  EXPECT_EQ(classifyXportRecord(bytesOf(kXportObservationHeader)), XportRecordKind::observation);
  // A member header of the older 136-byte form still reads as a member header.
  std::string older(kXportMemberHeader);
  // Characters 73 to 77 hold the descriptor length as digits; changing them must not change how
  // the record is classified.
  older.replace(73, 5, "00136");
  EXPECT_EQ(classifyXportRecord(bytesOf(older)), XportRecordKind::member);
  EXPECT_EQ(xportNamestrLength(bytesOf(older)), 136);
  EXPECT_EQ(xportNamestrLength(bytesOf(kXportMemberHeader)), 140);
  // Only the two known lengths, 136 and 140, are expected to give a value; 137 is a well-formed
  // number and still gives none.
  older.replace(73, 5, "00137");
  EXPECT_FALSE(xportNamestrLength(bytesOf(older)));
  EXPECT_EQ(classifyXportRecord(bytesOf(std::string(80, ' '))), XportRecordKind::other);
  EXPECT_EQ(classifyXportRecord(bytesOf("HEADER RECORD")), XportRecordKind::other);
}

TEST(XportHeaders, VariableCountsReadBackPastFourDigits) {
  // The values cover zero, the last four-digit count and a five-digit one: 9999 is written as
  // "09999" and 32767 as "32767", both in characters 53 to 57.
  for (const int32_t count : {0, 3, 9999, 32767}) {
    SCOPED_TRACE(count);
    const auto record = makeXportNamestrHeader(count);
    const std::string text(record.begin(), record.end());
    char digits[6];
    std::snprintf(digits, sizeof digits, "%05d", count);
    EXPECT_EQ(text.substr(53, 5), digits);
    // Text on both sides of the count must equal the constant header, so a wide count may not
    // spill over its five characters.
    EXPECT_EQ(text.substr(0, 53), std::string(kXportNamestrHeader.substr(0, 53)));
    EXPECT_EQ(text.substr(58), std::string(kXportNamestrHeader.substr(58)));
    EXPECT_EQ(xportVariableCount(record), count);
  }
  std::string damaged(kXportNamestrHeader);
  // A letter among the digits makes the count unreadable; no partial number comes back.
  damaged.replace(54, 4, "00x1");
  EXPECT_FALSE(xportVariableCount(bytesOf(damaged)));
  damaged = std::string(kXportNamestrHeader);
  // Character 60 lies outside the count, yet a change there is refused too: the rest of the header
  // has to match.
  damaged[60] = '9';
  EXPECT_FALSE(xportVariableCount(bytesOf(damaged)));
}

TEST(SasDateKind, FormatNamesMatchOverEachEntrysLength) {
  // DATE matches only when blanks follow, so DATE9X gives 0, while MMDDYY10 matches with digits
  // after the name. Lower case is accepted, as yymmdd shows. TOD belongs with DATETIME in kind 3,
  // not with the time formats of kind 2.
  const struct {
    const char* nform;
    int32_t kind;
  } cases[] = {
      {"DATE    ", 1}, {"date9   ", 0}, {"DATE9X  ", 0}, {"MMDDYY10", 1}, {"yymmdd  ", 1},
      {"QTR     ", 1}, {"QTRX    ", 0}, {"YYQR    ", 1}, {"TIME    ", 2}, {"TIMEAMPM", 2},
      {"HHMM    ", 2}, {"HOUR    ", 2}, {"MMSS    ", 2}, {"DATETIME", 3}, {"DATEAMPM", 3},
      {"TOD     ", 3}, {"EURDFDT ", 3}, {"BEST    ", 0}, {"        ", 0}, {"DAYS    ", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nform);
    EXPECT_EQ(sasDateKind(c.nform), c.kind);
  }
}

// A NAMESTR put together field by field at the offsets of the layout, so
// the decoder is checked against the layout and not against the encoder.
std::vector<uint8_t> handMadeNamestr(int16_t ntype, int16_t nlng, std::string_view nform) {
  std::vector<uint8_t> bytes(140, 0);
  // Numbers are stored high byte first: 12 becomes 0x00 0x0C.
  const auto put16 = [&](size_t at, int v) {
    bytes[at] = static_cast<uint8_t>(v >> 8);
    bytes[at + 1] = static_cast<uint8_t>(v);
  };
  // The field is blanked first so that a short text ends in blanks; a text longer than the field
  // is cut at its width.
  const auto putText = [&](size_t at, std::string_view text, size_t width) {
    std::memset(bytes.data() + at, ' ', width);
    std::memcpy(bytes.data() + at, text.data(), std::min(width, text.size()));
  };
  put16(0, ntype);
  put16(4, nlng);
  put16(6, 2);
  putText(8, "PRICE", 8);
  putText(16, "Unit price", 40);
  putText(56, nform, 8);
  put16(64, 12);
  put16(66, 2);
  put16(68, 1);
  putText(72, "", 8);
  put16(80, 9);
  put16(82, 3);
  // Four different bytes make a wrong byte order visible: read high byte first they give
  // 0x00010203.
  bytes[84] = 0x00, bytes[85] = 0x01, bytes[86] = 0x02, bytes[87] = 0x03;
  // The last byte of the long form. The trailing rest starts at 88, so this is rest[51], and it
  // lies beyond the end of the 136-byte form.
  bytes[139] = 0x5A;
  return bytes;
}

TEST(SasNamestrLayout, FieldsReadFromTheirOffsets) {
  const auto bytes = handMadeNamestr(1, 4, "DATE");
  SasNamestr n;
  ASSERT_TRUE(decodeSasNamestr(bytes, 140, n));
  EXPECT_TRUE(n.set);
  EXPECT_EQ(n.ntype, 1);
  EXPECT_EQ(n.nlng, 4);
  EXPECT_EQ(n.nvar0, 2);
  EXPECT_EQ(trimmedXportText(n.nname), "PRICE");
  EXPECT_EQ(trimmedXportText(n.nlabel), "Unit price");
  EXPECT_EQ(n.nfl, 12);
  EXPECT_EQ(n.nfd, 2);
  EXPECT_EQ(n.nifl, 9);
  EXPECT_EQ(n.nifd, 3);
  EXPECT_EQ(n.npos, 0x00010203);
  EXPECT_EQ(n.rest[51], 0x5A);
  // No byte of the descriptor was set for kind; the value agrees with what sasDateKind gives for
  // the format name DATE.
  EXPECT_EQ(n.kind, 1);

  // The filler 0xEE occurs nowhere in the expected bytes, so a byte the encoder fails to write,
  // even one that should be zero, breaks the comparison.
  std::vector<uint8_t> again(140, 0xEE);
  encodeSasNamestr(n, 140, again);
  EXPECT_EQ(again, bytes);
  // The 136-byte form keeps 48 bytes of rest and leaves what follows alone.
  std::fill(again.begin(), again.end(), 0xEE);
  encodeSasNamestr(n, 136, again);
  EXPECT_TRUE(std::equal(again.begin(), again.begin() + 136, bytes.begin()));
  EXPECT_EQ(again[136], 0xEE);
}

TEST(SasNamestrLayout, DescriptorsTheRowsCannotHoldAreRefused) {
  const struct {
    int16_t ntype;
    int16_t nlng;
    int32_t length;
    size_t available;
    bool ok;
  } cases[] = {
      {1, 8, 140, 140, true},  {1, 2, 136, 136, true},   {2, 200, 140, 140, true},
      {1, 1, 140, 140, false}, {1, 9, 140, 140, false},  {2, 0, 140, 140, false},
      {2, -5, 140, 140, false}, {3, 8, 140, 140, false}, {0, 8, 140, 140, false},
      {1, 8, 140, 139, false}, {1, 8, 138, 140, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ntype << "/" << c.nlng << "/" << c.length << "/" << c.available);
    const auto bytes = handMadeNamestr(c.ntype, c.nlng, "BEST");
    // A fresh descriptor per case starts with set false, which lets the same expected value check
    // both results.
    SasNamestr n;
    EXPECT_EQ(decodeSasNamestr(std::span(bytes).first(c.available), c.length, n), c.ok);
    EXPECT_EQ(n.set, c.ok) << "a refused descriptor leaves the output as it was";
  }
}

TEST(XportNumbers, ShortNumbersAreTheLeadingBytesOfTheIbmDouble) {
  // 1.0 = 16^1 x 1/16: exponent byte 0x41, fraction 0x10...; 0.1 has the
  // repeating fraction 0x19999A... (hex 0.1999...), so its 4-byte form is
  // 0.1 rounded down to 24 fraction bits.
  uint8_t out[8];
  narrowXportNumber(ieeeToIbmDouble(1.0), std::span(out, 4));
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0x41, 0x10, 0x00, 0x00}));
  EXPECT_EQ(ibmDoubleToIeee(widenXportNumber(std::span(out, 4))), 1.0);

  narrowXportNumber(ieeeToIbmDouble(0.1), std::span(out, 4));
  // Narrowing cuts and does not round: rounding to nearest would end in 0x9A. The widened value is
  // 1677721 / 16777216, about 0.09999996.
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0x40, 0x19, 0x99, 0x99}));
  EXPECT_DOUBLE_EQ(ibmDoubleToIeee(widenXportNumber(std::span(out, 4))), 0x199999 / std::pow(16.0, 6));

  // The special missing values live in the first byte alone, so they
  // survive the shortest form.
  narrowXportNumber(ibmMissingValue('Q'), std::span(out, 2));
  EXPECT_EQ(widenXportNumber(std::span(out, 2)), ibmMissingValue('Q'));
  EXPECT_TRUE(std::isnan(ibmDoubleToIeee(widenXportNumber(std::span(out, 2)))));
}

TEST(XportStamps, StampsReadBackToTheSameText) {
  const auto t = parseXportStamp("05JAN11:14:30:00");
  ASSERT_TRUE(t);
  EXPECT_EQ(formatXportStamp(*t), "05JAN11:14:30:00");
  const auto later = parseXportStamp("05JAN11:14:31:05");
  ASSERT_TRUE(later);
  // One minute and five seconds apart gives 65, so a parsed stamp counts in seconds.
  EXPECT_EQ(*later - *t, 65);
  EXPECT_EQ(formatXportStamp(*parseXportStamp("31DEC99:23:59:59")), "31DEC99:23:59:59");
  // The sample with a one-digit day is still 16 characters long, so its length alone cannot be the
  // reason it is refused; the separators and fields have to stand in their places.
  for (const char* bad : {"", "05JAN11 14:30:00", "05XYZ11:14:30:00", "05JAN11:24:30:00",
                          "5JAN11:14:30:000", "                "})
    EXPECT_FALSE(parseXportStamp(bad)) << bad;
}

std::string fileBytes(const std::string& path) {
  // Binary mode keeps each byte as stored, which the size and offset checks rely on.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(XportRecordLayer, ValuesRunAcrossRecordsAndTheLastIsPaddedWithBlanks) {
  const std::string path = testing::freshTestPath("records.xpt").string();
  {
    DatasetFile file(path, 3, 1);
    XportRecordLayer layer(file);
    layer.putBytes(bytesOf(kXportLibraryHeader));
    EXPECT_EQ(layer.position(), 80);
    const std::string values(100, 'v');
    layer.putBytes(bytesOf(values));
    // The 180 bytes written so far end 20 bytes into the third record; flush fills the other 60
    // with blanks, giving 240, before the commit.
    layer.flush();
    EXPECT_EQ(layer.position(), 240) << "a flushed record ends where the next begins";
    file.commit();
  }
  const std::string bytes = fileBytes(path);
  ASSERT_EQ(bytes.size(), 240u);
  EXPECT_EQ(bytes.substr(0, 80), kXportLibraryHeader);
  EXPECT_EQ(bytes.substr(80, 100), std::string(100, 'v'));
  EXPECT_EQ(bytes.substr(180), std::string(60, ' '));

  // Changing bytes in the middle keeps their neighbours, also across a boundary.
  {
    DatasetFile file(path, 0, 1);
    XportRecordLayer layer(file);
    // Offset 158 is two bytes before a record boundary at 160, so the four letters change the end
    // of one record and the start of the next.
    layer.seekTo(158);
    EXPECT_EQ(layer.getByte(false), 'v');
    // The read moved the position on by one, so the write needs a second seek to start at 158.
    layer.seekTo(158);
    layer.putBytes(bytesOf("ABCD"));
    layer.flush();
    file.commit();
  }
  const std::string changed = fileBytes(path);
  ASSERT_EQ(changed.size(), 240u);
  EXPECT_EQ(changed.substr(150, 20), "vvvvvvvvABCDvvvvvvvv");
  EXPECT_EQ(changed.substr(180), std::string(60, ' '));

  DatasetFile file(path, 0, 0);
  XportRecordLayer layer(file);
  layer.seekTo(80);
  EXPECT_EQ(layer.getInt16(true), 0x7676);
  EXPECT_EQ(layer.getInt32(true), 0x76767676);
  // The last byte of the file is still readable, padding included; the read after it raises 103.
  layer.seekTo(239);
  EXPECT_EQ(layer.getByte(true), ' ');
  EXPECT_EQ(errorCodeOf([&] { (void)layer.getByte(true); }), 103) << "the end of the file";
}

TEST(XportRecordLayer, HeadersAndShortRecordsEndTheData) {
  const std::string path = testing::freshTestPath("short.xpt").string();
  {
    std::ofstream out(path, std::ios::binary);
    // The file holds 190 bytes: a data record at 0, a header record at 80 and only 30 bytes of a
    // third record from 160.
    out << std::string(80, 'a') << kXportMemberHeader << std::string(30, 'b');
  }
  DatasetFile file(path, 0, 0);
  XportRecordLayer layer(file);
  std::array<uint8_t, 80> first{};
  layer.getBytes(first, true);
  EXPECT_EQ(first[79], 'a');
  EXPECT_EQ(errorCodeOf([&] { (void)layer.getByte(true); }), 103)
      << "a header record met in data mode ends the data";
  // The layer remains usable after the refused read: seeking back and crossing the same boundary
  // in header mode now succeeds.
  layer.seekTo(79);
  EXPECT_EQ(layer.getByte(true), 'a');
  EXPECT_EQ(layer.getByte(false), 'H') << "header mode takes it";
  layer.seekTo(159);
  EXPECT_EQ(layer.getByte(false), ' ');
  EXPECT_EQ(errorCodeOf([&] { (void)layer.getByte(false); }), 103) << "a record cut short";
  // Offset 165 exists in the file, but its record is incomplete, so the seek itself fails rather
  // than a later read.
  EXPECT_EQ(errorCodeOf([&] { layer.seekTo(165); }), 103);
}

}  // namespace
}  // namespace tamrix::dataset
