/*
 * Checks how series and scalars become record blocks and back. Objects are built through their
 * setters, turned into a CFdbObject by ToObject, serialised by toBinary and compared with bytes
 * from a fixture file; the way back goes through fromBinary and the create functions that take a
 * record. Other cases cover the metadata tags, the values setters accept and the trimming of
 * missing ends. Objects, records and returned data are released by the matching del functions and
 * fnFreeSeriesData, so the helpers copy what they need first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "readers/serstore/fdb_object.h"
#include "readers/serstore/series_objects.h"
#include "serstore_test_support.h"

namespace tamrix::serstore {
namespace {

// The cases of object_records.hex by name.
std::map<std::string, std::string> recordFixtures() {
  std::map<std::string, std::string> cases;
  std::istringstream lines(testing::fixtureBytes("object_records.hex"));
  for (std::string line; std::getline(lines, line);) {
    // A line is a case name, a colon and hex octets parted by blanks; an octet 0A becomes the byte
    // 10. Lines without a colon are passed over.
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string bytes;
    std::istringstream hex(line.substr(colon + 1));
    for (std::string octet; hex >> octet;) bytes.push_back(static_cast<char>(std::stoi(octet, nullptr, 16)));
    cases[line.substr(0, colon)] = bytes;
  }
  return cases;
}

// The record's bytes with both times cleared, as the fixtures have them.
std::string recordBytes(CFdbObject* record) {
  // Takes over the record and deletes it, so a caller must not use it afterwards. A null record
  // fails the test and gives an empty string instead of being dereferenced below.
  EXPECT_NE(record, nullptr);
  if (record == nullptr) return {};
  record->header.created = 0;
  record->header.updated = 0;
  const std::vector<uint8_t> block = record->toBinary();
  CFdbObject::delFdbObject(record);
  return std::string(block.begin(), block.end());
}

// Returns the record by value, so the caller has nothing to delete, unlike the records that
// ToObject hands out.
CFdbObject recordOf(const std::string& bytes) {
  CFdbObject record;
  EXPECT_TRUE(record.fromBinary(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  return record;
}

// Takes over a text returned by a getter: copied first, then freed. A null pointer becomes
// "<null>", which keeps it apart from an empty text and from the missing text.
std::string takeText(char* text) {
  std::string copy = text != nullptr ? text : "<null>";
  fnFreeSeriesData(text);
  return copy;
}

// Pairs a fixture's name with the function that builds the same record through the setters.
// Whoever calls build owns the result; here recordBytes deletes it.
struct EncodingCase {
  const char* fixture;
  std::function<CFdbObject*()> build;
};

TEST(SerstoreObjects, RecordsEncodeAsTheFormatDescribes) {
  const auto fixtures = recordFixtures();
  // Makes a builder that runs later, so type, freq and fill are captured by copy. The series is
  // deleted before the record is returned, so the record must not depend on it.
  const auto numeric = [](short type, short freq, const std::function<void(INumSeries&)>& fill) {
    return [=]() -> CFdbObject* {
      INumSeries* series = CNumSeries::createNumSeries("X", type, freq);
      fill(*series);
      CFdbObject* record = series->ToObject();
      CNumSeries::delNumSeries(series);
      return record;
    };
  };
  const EncodingCase cases[] = {
      {"title_gdp", numeric(2, 1, [](INumSeries& s) { s.setTitle("GDP"); })},
      {"float_tenth", numeric(1, 50, [](INumSeries& s) { s.setValue(1, 0.1); })},
      {"price_minus_one", numeric(2, 1,
                                  [](INumSeries& s) {
                                    s.setPrice(3);
                                    s.setPrice(-1);
                                  })},
      {"price_zero", numeric(2, 1, [](INumSeries& s) { s.setPrice(0); })},
      {"grown", numeric(2, 4,
                        [](INumSeries& s) {
                          // Periods 11 and 12 are never set; the record has to fill the gap with
                          // missing values, as the read-back test below shows.
                          s.setValue(10, 1.5);
                          s.setValue(13, 2.5);
                        })},
      {"trimmed", numeric(2, 4,
                          [](INumSeries& s) {
                            s.setValue(10, 1.5);
                            s.setValue(13, 2.5);
                            // Setting the last period missing drops it together with the gap
                            // before it, so the series ends at period 10 again.
                            s.setValue(13, kMissingValue);
                          })},
      {"all_fields", numeric(2, 12,
                             [](INumSeries& s) {
                               s.setGeoCode("GC");
                               s.setGeoTitle("GT");
                               s.setUnits("UN");
                               s.setSource("SO");
                               s.setTitle("TI");
                               s.setAlias("AL");
                               s.setPrice(2.5f);
                               s.setScale(2);
                               s.setConvMeth(4);
                               const double values[] = {7, 8};
                               s.setRange(3, 4, values);
                               // This has to follow setRange: a last historical period is accepted
                               // when it lies inside the stored range, here 3 to 4, and becomes -1
                               // otherwise.
                               s.setLastHist(4);
                             })},
      {"text_series",
       [] {
         IStrSeries* series = CStrSeries::createStrSeries("X", 1);
         // The null stands for period 3, between two real texts. It is kept as an entry of length
         // 0 and not trimmed, because it is not at an end.
         const char* texts[] = {"A", nullptr, "BC"};
         series->setRange(2, 4, texts);
         CFdbObject* record = series->ToObject();
         CStrSeries::delStrSeries(series);
         return record;
       }},
      {"text_scalar",
       [] {
         IStrScalar* scalar = CStrScalar::createStrScalar("X");
         scalar->setTitle("T");
         scalar->setValue("hello");
         CFdbObject* record = scalar->ToObject();
         CStrScalar::delStrScalar(scalar);
         return record;
       }},
      {"missing_scalar",
       [] {
         IStrScalar* scalar = CStrScalar::createStrScalar("X");
         scalar->setValue("hello");
         // The second call must leave nothing of "hello" behind, or the record would differ from
         // the fixture.
         scalar->setValue(kMissingText);
         CFdbObject* record = scalar->ToObject();
         CStrScalar::delStrScalar(scalar);
         return record;
       }},
  };
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.fixture);
    // Stops here if the file lacks the case, because at() on the next line would throw.
    ASSERT_EQ(fixtures.count(c.fixture), 1u);
    const std::string& expected = fixtures.at(c.fixture);
    EXPECT_EQ(recordBytes(c.build()), expected);

    // Decoded and encoded again, every record comes back byte for byte.
    const CFdbObject record = recordOf(expected);
    CFdbObject* again = nullptr;
    // The class is tested before the value type, so a scalar is rebuilt as a scalar even if it
    // holds text; what is left after both tests is numeric.
    if (record.header.objectClass == kClassScalar) {
      IStrScalar* scalar = CStrScalar::createStrScalar(&record);
      again = scalar->ToObject();
      CStrScalar::delStrScalar(scalar);
    } else if (record.header.valueType == kTypeText) {
      IStrSeries* series = CStrSeries::createStrSeries(&record);
      again = series->ToObject();
      CStrSeries::delStrSeries(series);
    } else {
      INumSeries* series = CNumSeries::createNumSeries(&record);
      again = series->ToObject();
      CNumSeries::delNumSeries(series);
    }
    EXPECT_EQ(recordBytes(again), expected);
  }
}

TEST(SerstoreObjects, DecodedRecordsReadBackTheirValues) {
  const auto fixtures = recordFixtures();
  CFdbObject tenth = recordOf(fixtures.at("float_tenth"));
  INumSeries* series = CNumSeries::createNumSeries(&tenth);
  // Type 1 keeps values in single precision, so 0.1 comes back as the nearest float widened to
  // double, and exact comparison is right.
  EXPECT_EQ(series->getValue(1), 0.10000000149011612);
  // The scale was not set when this record was built; 2 is what a new series of frequency 50
  // starts with.
  EXPECT_EQ(series->getScale(), 2);
  CNumSeries::delNumSeries(series);

  CFdbObject grown = recordOf(fixtures.at("grown"));
  series = CNumSeries::createNumSeries(&grown);
  EXPECT_EQ(series->getStartDate(), 10);
  EXPECT_EQ(series->getEndDate(), 13);
  // Element k is period 9 + k. Periods 9 and 14 lie outside the series and 11 and 12 in its gap,
  // and all four read as the same missing value.
  double* values = series->getRange(9, 14);
  ASSERT_NE(values, nullptr);
  const double expected[] = {kMissingValue, 1.5, kMissingValue, kMissingValue, 2.5, kMissingValue};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(values[k], expected[k]) << k;
  // The array belongs to the caller and is freed apart from the series it was read from.
  fnFreeSeriesData(values);
  CNumSeries::delNumSeries(series);

  CFdbObject texts = recordOf(fixtures.at("text_series"));
  IStrSeries* textSeries = CStrSeries::createStrSeries(&texts);
  EXPECT_EQ(takeText(textSeries->getValue(2)), "A");
  EXPECT_EQ(takeText(textSeries->getValue(3)), "<null>") << "length 0 is no text";
  EXPECT_EQ(takeText(textSeries->getValue(4)), "BC");
  // Period 5 lies past the end and gives the missing text, while the empty entry at period 3 gives
  // a null pointer; callers can tell the two apart.
  EXPECT_EQ(takeText(textSeries->getValue(5)), kMissingText);
  CStrSeries::delStrSeries(textSeries);

  CFdbObject missing = recordOf(fixtures.at("missing_scalar"));
  IStrScalar* scalar = CStrScalar::createStrScalar(&missing);
  EXPECT_EQ(takeText(scalar->getValue()), kMissingText);
  CStrScalar::delStrScalar(scalar);
}

// A text field is a tag, a length of two bytes with the low one first, and the bytes: 02 01 00 'A'
// is a title of one letter. The known fields come last on purpose: one wrong width among the
// unknown tags would put the reader out of step, and title, scale and method would not come out as
// expected.
TEST(SerstoreObjects, MetadataReadersSkipUnknownTagsByTheirWidth) {
  // 0x25: 8 bytes; 0x85: length-prefixed (the high bit does not change the
  // width); 0x6F: 2 bytes. A later title replaces the earlier one.
  const std::string meta = std::string(
                               "\x02\x01\x00"
                               "A",
                               4) +
                           std::string(
                               "\x25"
                               "12345678",
                               9) +
                           std::string(
                               "\x85\x02\x00"
                               "zz",
                               5) +
                           std::string(
                               "\x6F"
                               "qq",
                               3) +
                           std::string(
                               "\x02\x03\x00"
                               "GDP",
                               6) +
                           std::string("\x30\x02\x31\x04", 4);
  CFdbObject record;
  // The metadata size in the header is set along with the bytes and has to agree with them; the
  // cases below set both again.
  record.header = RecordHeader{0, 0, static_cast<uint32_t>(meta.size()), 0, 0, 1, 2, 1, 1, -1, -1};
  record.meta.assign(meta.begin(), meta.end());
  INumSeries* series = CNumSeries::createNumSeries(&record);
  EXPECT_STREQ(series->getTitle(), "GDP");
  EXPECT_EQ(series->getScale(), 2);
  EXPECT_EQ(series->getConvMeth(), 4);
  CNumSeries::delNumSeries(series);

  // A field that runs past the metadata ends the reading.
  const std::string cut = std::string(
      "\x30\x02\x02\x09\x00"
      "GDP",
      8);
  // The title claims 9 bytes but 3 remain. The scale read before it is kept, and the title stays
  // empty rather than taking the 3 bytes.
  record.header.metaSize = static_cast<uint32_t>(cut.size());
  record.meta.assign(cut.begin(), cut.end());
  series = CNumSeries::createNumSeries(&record);
  EXPECT_EQ(series->getScale(), 2);
  EXPECT_STREQ(series->getTitle(), "");
  CNumSeries::delNumSeries(series);

  // Scalars take the texts only.
  record.header = RecordHeader{0, 0, static_cast<uint32_t>(meta.size()), 0, 0, 2, 3, 1, 0, 0, 0};
  record.meta.assign(meta.begin(), meta.end());
  IStrScalar* scalar = CStrScalar::createStrScalar(&record);
  // The same bytes hold two titles and the tags for scale and method. A scalar passes over the
  // latter and, like a series, ends with the later title.
  EXPECT_STREQ(scalar->getTitle(), "GDP");
  CStrScalar::delStrScalar(scalar);
}

TEST(SerstoreObjects, NewObjectsAndSettersKeepTheirRules) {
  INumSeries* series = CNumSeries::createNumSeries("gdp", 2, 50);
  EXPECT_EQ(series->getScale(), 2);
  EXPECT_EQ(series->getConvMeth(), 3);
  EXPECT_EQ(series->getPrice(), kNoPrice);
  EXPECT_EQ(series->getStartDate(), -1);
  CNumSeries::delNumSeries(series);
  // The starting scale follows the frequency: 50 gives 2, 12 gives 1.
  series = CNumSeries::createNumSeries("gdp", 1, 12);
  EXPECT_EQ(series->getScale(), 1);

  // A scale other than 1 or 2 is stored as 0. It does not leave the earlier setting in place,
  // which is why 3 follows 0 here and -1 follows 3.
  const std::pair<int, int> scales[] = {{1, 1}, {2, 2}, {0, 0}, {3, 0}, {-1, 0}};
  for (const auto& [given, kept] : scales) {
    series->setScale(given);
    EXPECT_EQ(series->getScale(), kept) << given;
  }
  // Methods 1 to 4 are the accepted range, and the 5 just above it turns into 0.
  const std::pair<int, int> methods[] = {{1, 1}, {4, 4}, {0, 0}, {5, 0}};
  for (const auto& [given, kept] : methods) {
    series->setConvMeth(given);
    EXPECT_EQ(series->getConvMeth(), kept) << given;
  }
  series->setValue(5, 1);
  series->setValue(8, 2);
  // The series covers 5 to 8. Period 6 is accepted although no value was set there, since being
  // inside the range is what counts. 4 and 9 lie just outside and replace the earlier date with
  // -1.
  const std::pair<int, int> lastHists[] = {{5, 5}, {8, 8}, {6, 6}, {4, -1}, {9, -1}};
  for (const auto& [given, kept] : lastHists) {
    series->setLastHist(given);
    EXPECT_EQ(series->getLastHist(), kept) << given;
  }
  // A range has to start at period 1 or later and must not end before it starts; otherwise there
  // is no array, and nothing to free.
  EXPECT_EQ(series->getRange(0, 3), nullptr);
  EXPECT_EQ(series->getRange(5, 4), nullptr);
  series->setTitle("t");
  series->setTitle("");
  EXPECT_STREQ(series->getTitle(), "") << "an empty text removes the title";
  // One byte over the limit. Unlike a bad scale, a refused text leaves the old one as it was.
  const std::string tooLong(kMaxTextLength + 1, 'x');
  series->setTitle("kept");
  series->setTitle(tooLong.c_str());
  EXPECT_STREQ(series->getTitle(), "kept") << "a text a record cannot hold is refused";
  CNumSeries::delNumSeries(series);

  EXPECT_EQ(CNumSeries::createNumSeries("x", 3, 1), nullptr) << "numeric types are 1 and 2";
  EXPECT_EQ(CNumSeries::createNumSeries("x", 2, 256), nullptr);
}

TEST(SerstoreObjects, MissingEndsAreTrimmed) {
  INumSeries* series = CNumSeries::createNumSeries("x", 2, 1);
  series->setValue(4, 1.0);
  series->setValue(4, kMissingValue);
  EXPECT_EQ(series->getStartDate(), -1) << "the only value set missing empties the series";
  EXPECT_EQ(series->getNumObs(), 0);

  // The five values go to periods 3 to 7. The NaN at 3 and the missing value at 7 are cut off,
  // which leaves 4 to 6.
  const double values[] = {NAN, 1, NAN, 2, kMissingValue};
  series->setRange(3, 7, values);
  EXPECT_EQ(series->getStartDate(), 4) << "not a number counts as missing";
  EXPECT_EQ(series->getEndDate(), 6);
  // An inner NaN is not turned into the missing value, and because NaN is unequal even to itself
  // the check needs isnan.
  EXPECT_TRUE(std::isnan(series->getValue(5))) << "inside the range it stays";

  // A range reaching past the stored one: the union, other periods kept.
  const double more[] = {9, 9};
  // The stored periods 4 to 6 and the new 8 to 9 do not touch, so period 7 has to be created and
  // reads as missing.
  series->setRange(8, 9, more);
  EXPECT_EQ(series->getStartDate(), 4);
  EXPECT_EQ(series->getEndDate(), 9);
  EXPECT_EQ(series->getValue(6), 2);
  EXPECT_EQ(series->getValue(7), kMissingValue);
  series->setValue(0, 5);
  EXPECT_EQ(series->getStartDate(), 4) << "periods below 1 are ignored";
  CNumSeries::delNumSeries(series);

  IStrSeries* texts = CStrSeries::createStrSeries("t", 1);
  EXPECT_EQ(takeText(texts->getValue(1)), kMissingText);
  texts->setValue(2, "a");
  texts->setValue(5, "b");
  EXPECT_EQ(takeText(texts->getValue(3)), kMissingText) << "the gap holds copies of the missing text";
  // A null text at the end counts as missing. Trimming then runs back over the gap at 4 and 3 to
  // the text at period 2.
  texts->setValue(5, nullptr);
  EXPECT_EQ(texts->getEndDate(), 2);
  texts->setValue(2, kMissingText);
  EXPECT_EQ(texts->getNumObs(), 0);
  CStrSeries::delStrSeries(texts);
}

TEST(SerstoreObjects, RecordBlocksRoundTripAndShortBlocksAreRefused) {
  const std::string bytes = recordFixtures().at("all_fields");
  CFdbObject record = recordOf(bytes);
  record.setMnem("KEPT");
  const std::vector<uint8_t> block = record.toBinary();
  // The block is the same after the name was set, so the name is held beside the record and is not
  // part of its bytes.
  EXPECT_EQ(std::string(block.begin(), block.end()), bytes);
  // One byte short of the sizes its header gives: refused, object unchanged.
  EXPECT_FALSE(record.fromBinary(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size() - 1));
  EXPECT_FALSE(record.fromBinary(reinterpret_cast<const uint8_t*>(bytes.data()), 31));
  EXPECT_EQ(record.name(), "KEPT");
  // Two values of 8 bytes each, 7 and 8, are still there: both refused calls left the earlier
  // content alone.
  EXPECT_EQ(record.values.size(), 16u);
}

}  // namespace
}  // namespace tamrix::serstore
