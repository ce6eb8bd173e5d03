/*
 * Checks the text side of the protocol without any connection: replies and listing lines are
 * parsed into a series, a series is turned into a record, and frequencies, method codes, names,
 * AFTER clauses and queries are translated. The download builder supplies replies to both the
 * parsing and the record tests, so a change to its fields affects both. Refused input shows as a
 * false result in the parsers and as an exception in the query translator.
 */
#include "dbengine/online/kvbpro_protocol.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "dbengine/model/data_record.h"
#include "dbengine/model/record_header.h"
#include "dbengine/query/db_date.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/error_messages.h"

namespace tamrix {
namespace {

// A download of the layout's fields: texts, eleven numbers, the values.
std::string download(const std::string& numbers, const std::string& values,
                     const std::string& end = "\x1A\r\n") {
  // Eleven text fields come first, the seventh to tenth of them empty, then the numbers and the
  // values. The default end is the version 4 terminator.
  return "\"GDP@X\",\"@@BANK\",\"Gross product\",\"note one\",\"bn\",\"more\",,,,,\"last\"," + numbers + "," +
         values + end;
}

// Among these are the update date and time, frequency 12, the range from period 1 to period 3 of
// 2001, 3 observations, conversion 1 and distribution 14.
const char* kMonthlyNumbers = "040315,101500,12,0,2001,1,2001,3,3,1,14";

TEST(KvbproDownload, FieldsValuesAndTheCutTerminator) {
  kvbpro_series s;
  ASSERT_TRUE(kvbpro_parse_download(download(kMonthlyNumbers, "1.5,2.5,NA"), s));
  EXPECT_EQ(s.name, "GDP@X");
  EXPECT_EQ(s.bank, "BANK") << "quotes, then every leading @";
  EXPECT_EQ(s.long_name, "Gross product");
  // Notes are built from the sixth text field on: empty fields are skipped and each kept one ends
  // with a line break. "note one", the fourth field, is not among them.
  EXPECT_EQ(s.notes, "more\r\nlast\r\n");
  // The date is read as a decimal number, so 040315 loses its leading zero.
  EXPECT_EQ(s.update_date, 40315);
  EXPECT_EQ(s.frequency, 12);
  EXPECT_EQ(s.observations, 3);
  EXPECT_EQ(s.conversion, 1);
  EXPECT_EQ(s.distribution, 14);
  EXPECT_EQ(s.values, (std::vector<double>{1.5, 2.5, kDbMissing})) << "a last NA is missing, not 0";
  // The same reply with the version 5 terminator, whose characters come in another order.
  ASSERT_TRUE(kvbpro_parse_download(download(kMonthlyNumbers, "1,NA,3", "\r\n\x1A"), s));
  EXPECT_EQ(s.values, (std::vector<double>{1, kDbMissing, 3}));
  ASSERT_TRUE(kvbpro_parse_download(download(kMonthlyNumbers, "x,2,3"), s));
  EXPECT_EQ(s.values[0], 0) << "a field without a number reads as 0";

  // The number of values must equal the announced 3 exactly, and a count of zero is refused. A
  // comma at the end opens a fourth, empty value and so fails as well.
  const std::pair<const char*, std::string> refused[] = {
      {"one value fewer", download(kMonthlyNumbers, "1,2")},
      {"one value more", download(kMonthlyNumbers, "1,2,3,4")},
      {"no observations", download("040315,101500,12,0,2001,1,2001,3,0,1,14", "")},
      {"ends before DISTTECH", "\"A\",\"B\",\"C\",,,,,,,,,1,2,3\x1A\r\n"},
      {"a comma after the last value", download(kMonthlyNumbers, "1,2,3,")},
  };
  for (const auto& [what, reply] : refused) EXPECT_FALSE(kvbpro_parse_download(reply, s)) << what;
}

TEST(KvbproListing, LinesHighestFrequencyAndDescriptions) {
  kvbpro_series s;
  // The text after ";" moves to the front, giving "consumer Prices". A group holds frequency,
  // weekday plus one, observations, then first and last year and period: 12,2,24,2000,1,2001,12 is
  // two years of months.
  ASSERT_TRUE(kvbpro_parse_listing_line(
      " Prices; consumer {CPI@US} |@BANK,040315,101500,7,9,8|4,1,8,2000,1,2001,4|12,2,24,2000,1,2001,12", s));
  EXPECT_EQ(s.name, "CPI@US");
  EXPECT_EQ(s.long_name, "consumer Prices");
  EXPECT_EQ(s.bank, "BANK");
  EXPECT_EQ(s.conversion, 9);
  EXPECT_EQ(s.distribution, 8);
  EXPECT_EQ(s.frequency, 12) << "the monthly group wins over the quarterly one";
  EXPECT_EQ(s.weekday, 1) << "the listed weekday less one";
  EXPECT_EQ(s.observations, 24);
  // A text after the braces replaces the one before them, so "A" is dropped.
  ASSERT_TRUE(kvbpro_parse_listing_line(
      "A {X} a longer text|@B,1,2,3,4,5|12,1,3,2000,1,2000,3|4,1,1,2000,1,2000,1", s));
  EXPECT_EQ(s.frequency, 12) << "a later group wins only when higher";
  EXPECT_EQ(s.long_name, "a longer text");
  // Weekday 0 less one wraps round to 6 instead of becoming -1.
  ASSERT_TRUE(kvbpro_parse_listing_line("w {W} |@B,1,2,3,4,5|53,0,3,2000,1,2000,3", s));
  EXPECT_EQ(s.weekday, 6);
  ASSERT_TRUE(kvbpro_parse_listing_line("\"a|b{c}\" {Q} |@B,1,2,3,4,5|4,1,1,2000,1,2000,1", s));
  EXPECT_EQ(s.name, "Q") << "delimiters in quotes do not count";
  // In turn: no name in braces, no frequency group, a group of six numbers instead of seven, an
  // empty last group, and a bank part of four fields instead of six.
  for (const char* bad : {"no braces |@B,1,2,3,4,5|4,1,1,2000,1,2000,1", "x {A} |@B,1,2,3,4,5",
                          "x {A} |@B,1,2,3,4,5|4,1,1,2000,1,2000", "x {A} |@B,1,2,3,4,5|4,1,1,2000,1,2000,1|",
                          "x {A} |@B,1,2,3|4,1,1,2000,1,2000,1"})
    EXPECT_FALSE(kvbpro_parse_listing_line(bad, s)) << bad;
}

TEST(KvbproTables, FrequenciesAndConversionMethods) {
  struct Case {
    int32_t number;
    const char* text;
    int32_t engine;
  };
  // Weekday 3 is passed for all rows but shows only in the weekly text, W@WED. Numbers 24 and 36
  // share engine frequency 10, so 10 cannot be turned back and gives -1 below.
  const Case cases[] = {{1, "A", 20},  {2, "BA", 30},   {4, "Q", 40},   {12, "M", 50},    {24, "BM", 10},
                        {36, "T", 10}, {262, "WD", 70}, {366, "D", 80}, {53, "W@WED", 60}};
  for (const Case& c : cases) {
    EXPECT_EQ(kvbpro_frequency_text(c.number, 3), c.text);
    EXPECT_EQ(kvbpro_engine_frequency(c.number), c.engine);
    int32_t number = 0;
    int32_t weekday = -1;
    ASSERT_TRUE(kvbpro_frequency_number(c.text, number, weekday)) << c.text;
    EXPECT_EQ(number, c.number);
  }
  // A weekday out of range still yields a text, but one that the reverse function refuses.
  EXPECT_EQ(kvbpro_frequency_text(53, 9), "W@???");
  EXPECT_EQ(kvbpro_frequency_text(7, 0), "?");
  int32_t number = 0;
  int32_t weekday = -1;
  // Case does not matter, and weekdays count from Sunday as 0.
  EXPECT_TRUE(kvbpro_frequency_number("w@sun", number, weekday));
  EXPECT_EQ(weekday, 0);
  // "S" is a second spelling of number 2, which is written as "BA".
  EXPECT_TRUE(kvbpro_frequency_number("s", number, weekday));
  EXPECT_EQ(number, 2);
  EXPECT_FALSE(kvbpro_frequency_number("", number, weekday));
  EXPECT_FALSE(kvbpro_frequency_number("W@???", number, weekday));
  EXPECT_EQ(kvbpro_number_of_engine(80), 366);
  EXPECT_EQ(kvbpro_number_of_engine(10), -1);
  // The last pair of this table and of the next is a code without a method, which gives 0.
  const std::pair<int32_t, int32_t> hilo[] = {{27, 1}, {31, 2}, {19, 4}, {21, 3}, {23, 5}, {25, 6}, {2, 0}};
  for (const auto& [code, method] : hilo) EXPECT_EQ(kvbpro_high_to_low(code), method) << code;
  const std::pair<int32_t, int32_t> lohi[] = {{6, 768}, {16, 1536}, {8, 512}, {10, 256}, {14, 1280}, {1, 0}};
  for (const auto& [code, method] : lohi) EXPECT_EQ(kvbpro_low_to_high(code), method) << code;
  EXPECT_EQ(kvbpro_service_name("a_b_c"), "a@b@c");
  EXPECT_EQ(kvbpro_engine_name("a@b"), "a_b");
}

TEST(KvbproHeaders, DatesCountsAndAttributes) {
  kvbpro_series s;
  ASSERT_TRUE(kvbpro_parse_download(download(kMonthlyNumbers, "1,2,3"), s));
  data_record r;
  ASSERT_TRUE(kvbpro_to_record(s, r));
  EXPECT_EQ(std::string(r.name.view()), "GDP_X");
  EXPECT_EQ(r.frequency, dbfreq::kMonthly);
  EXPECT_EQ(r.start, db_date_period_start(dbfreq::kMonthly, 2001, 1, 1));
  EXPECT_EQ(r.end, db_date_period_start(dbfreq::kMonthly, 2001, 3, 1));
  EXPECT_EQ(r.high_to_low, 1);
  EXPECT_EQ(r.low_to_high, 1280);
  EXPECT_EQ(data_record_value_count(r), 3);
  EXPECT_EQ(std::string(r.description.text.view()), "Gross product");
  EXPECT_EQ(std::string(r.source.text.view()), "KVB Data Services (bank: BANK)");
  EXPECT_EQ(std::string(r.units.text.view()), "bn");
  // The separate note comes first, then the note lines. Line breaks turn into tabs, and the last
  // one leaves no tab behind.
  EXPECT_EQ(std::string(r.remarks.text.view()), "note one\tmore\tlast");
  // The update stamp 040315,101500 read as local time: 15 March 2004, 10:15:00. Months count from
  // 0 and years from 1900.
  std::tm t{};
  t.tm_year = 104;
  t.tm_mon = 2;
  t.tm_mday = 15;
  t.tm_hour = 10;
  t.tm_min = 15;
  t.tm_isdst = -1;
  EXPECT_EQ(r.last_update, static_cast<int32_t>(std::mktime(&t)));

  s.observations = 4;
  EXPECT_FALSE(kvbpro_to_header(s, r)) << "three months hold three observations";
  s.frequency = 262;
  EXPECT_TRUE(kvbpro_to_header(s, r)) << "five-day series are not counted";
  // Number 36 ignores the calendar range in 2001: its dates run from 1 to the observation count,
  // here 4.
  s.frequency = 36;
  ASSERT_TRUE(kvbpro_to_header(s, r));
  EXPECT_EQ(r.frequency, 10);
  EXPECT_EQ(r.start, db_date_from_year_period(10, 1, 1, 6));
  EXPECT_EQ(r.end, db_date_from_year_period(10, 4, 1, 6));
}

TEST(KvbproRequests, AfterClausesOfBothVersions) {
  std::tm t{};
  t.tm_year = 104;
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_hour = 10;
  t.tm_min = 2;
  t.tm_sec = 3;
  t.tm_isdst = -1;
  // Both mktime and the clause work in local time, so the expected texts do not depend on the
  // machine's zone.
  const int64_t after = std::mktime(&t);
  // The day is counted within the year: 31 + 29 + 5 = 65 in the leap year 2004, padded to 065.
  // Version 4 puts years since 1900 before it, version 5 the full year.
  EXPECT_EQ(kvbpro_after_clause(4, after), ",AFTER=104065");
  EXPECT_EQ(kvbpro_after_clause(5, after), ",AFTER=2004065100204");
}

// Work that raises nothing gives "no error", which equals none of the expected messages, so a
// query accepted by mistake fails its check.
std::string raisedText(const std::function<void()>& work) {
  try {
    work();
  } catch (const db_exception& e) {
    return std::string(db_exception_message(e).view());
  }
  return "no error";
}

TEST(KvbproQueries, TranslationsAndRefusals) {
  // Names are enclosed in escaped braces and description words in blanks; a "*" at the end drops
  // the closing mark. "or" joins alternatives with "|" inside one quoted pattern, while "and"
  // starts a new one. "?" becomes one character other than the closing brace, and "_" becomes "@".
  const std::pair<const char*, const char*> translated[] = {
      {"name matches \"GDP* OR CPI\"", " '\\{GDP|\\{CPI\\}'"},
      {"description matches price", " ' PRICE '"},
      {"name matches G?P", " '\\{G[^}]P\\}'"},
      {"NAME MATCHES a_b", " '\\{A@B\\}'"},
      {"name matches :x$", " ':X\\$\\}'"},
      {"name matches \"a and b\" and description matches \"oil*\"", " '\\{A\\}' '\\{B\\}' ' OIL'"},
      {"description matches \"x*y\"", " ' X[^ ]*Y '"},
      {"name matches \"\"", " "},
  };
  for (const auto& [query, search] : translated) EXPECT_EQ(kvbpro_translate_query(query), search) << query;
  // Fields can be joined by "and" only; "or" is allowed within one field. The first operator in
  // quotes sets the rule for the rest: "a or b c" misses an "or", while "a b", with none chosen
  // yet, is told that "and" is missing.
  const std::pair<const char*, const char*> refused[] = {
      {"", "'all' query not supported"},
      {"type matches x", "'type' not allowed in KVB queries"},
      {"colour matches x", "'colour' is not a valid field name"},
      {"( name matches x )", "parentheses not supported in KVB queries"},
      {"name = x", "expected 'matches' after 'name'"},
      {"description", "expected 'matches' after 'description'"},
      {"name matches", "query ends unexpectedly"},
      {"name matches \"abc", "unterminated quotes"},
      {"name matches a or description matches b", "'or' between fields not supported in KVB query"},
      {"name matches a description matches b", "missing 'and' between parts of expression"},
      {"name matches \"not a\"", "'not' operator not supported"},
      {"name matches \"a (b)\"", "parentheses not supported"},
      {"name matches \"a or b and c\"", "mixed 'and' and 'or' not supported"},
      {"name matches \"a or b c\"", "expected 'or' operator"},
      {"name matches \"a and b and\"", "expression ends unexpectedly"},
      {"name matches \"a b\"", "missing 'and' between parts of expression"},
  };
  for (const auto& refusal : refused)
    EXPECT_EQ(raisedText([&] { (void)kvbpro_translate_query(refusal.first); }),
              std::string("KVBPro syntax error: ") + refusal.second)
        << refusal.first;
}

}  // namespace
}  // namespace tamrix
