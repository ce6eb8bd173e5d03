// KVBBase banks through the vendor's client library (the tests' stand-in,
// over servers, banks and series loaded from a text file): frequency texts,
// listings by frequency, the highest frequency of a name, reads and writes
// with the library's missing value, the fixed-width areas, logins shared by
// the databases of a server, the bank operations, and (in processes of
// their own) the library that cannot be loaded or lacks an entry point.

#include <gtest/gtest.h>

#include <bit>
#include <ctime>

#include "dbengine/exports/database_operations.h"
#include "dbengine/online/kvbbase_client.h"
#include "dbengine/tests/driver_test_support.h"
#include "runtime/common/error_messages.h"

extern "C" {
int fake_tsrt_load(const char* path);
const char* fake_tsrt_misuse(void);
const char* fake_tsrt_log(void);
int fake_tsrt_overrides(void);
int fake_tsrt_values(const char* bank, const char* freq, const char* name, double* out, int capacity);
}

namespace tamrix {
namespace {

using drivertest::argumentOf;
using drivertest::codeOf;
using drivertest::cs;
using drivertest::DriverFolderTest;
using drivertest::fixture;
using drivertest::headerOf;
using drivertest::probeLine;
using drivertest::readBack;
using drivertest::scanNames;
using drivertest::series;
using drivertest::valuesOf;

using testing::messageRaised;

class KvbbaseBank : public DriverFolderTest {
 protected:
  void SetUp() override {
    DriverFolderTest::SetUp();
    // Loading the banks afresh before each test keeps series written, renamed or deleted by one
    // test from reaching the next.
    ASSERT_EQ(fake_tsrt_load(fixture("kvbbase_banks.txt").c_str()), 0);
  }
  void TearDown() override {
    EXPECT_STREQ(fake_tsrt_misuse(), "");
    DriverFolderTest::TearDown();
  }
  // Mode 0 opens an existing bank, 1 makes a new one and fails when it exists, 2 makes it when
  // missing, and 3 makes it anew and empties it.
  static std::unique_ptr<kvbbase_client> open(const std::string& bank, int32_t mode = 0,
                                              const std::string& server = "LOCAL") {
    return std::make_unique<kvbbase_client>(cs(bank), mode, cs(server), cs(""), cs(""));
  }
  static std::vector<double> stored(const char* bank, const char* freq, const char* name) {
    std::vector<double> v(64);
    const int n = fake_tsrt_values(bank, freq, name, v.data(), 64);
    v.resize(static_cast<size_t>(std::max(n, 0)));
    return v;
  }
};

TEST(KvbbaseFrequency, TextsGiveEngineAndOrderCodes) {
  struct Case {
    const char* text;
    int32_t engine, order, weekday;
  };
  // The order code ranks frequencies, from 1 for A up to 11 for D, and weekdays run from 0 for SUN
  // to 6 for SAT. Refused texts give zeros throughout. X and 9 are different: they give engine 10
  // but order 0.
  const Case cases[] = {
      {"A", 20, 1, 0},      {"sa", 30, 2, 0},    {"Q", 40, 3, 0},     {"M", 50, 4, 0},     {"SM", 10, 5, 0},
      {"T", 10, 6, 0},      {"W@SUN", 60, 9, 0}, {"w@sat", 60, 9, 6}, {"F", 70, 10, 0},    {"D", 80, 11, 0},
      {"AX", 0, 0, 0},      {"MM", 0, 0, 0},     {"W@SU", 0, 0, 0},   {"W@XYZ", 0, 0, 0},  {"SX", 0, 0, 0},
      {"", 0, 0, 0},        {"X", 10, 0, 0},     {"9", 10, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const kvbbase_frequency f = kvbbase_parse_frequency(c.text);
    EXPECT_EQ(f.engine, c.engine);
    EXPECT_EQ(f.order, c.order);
    EXPECT_EQ(f.weekday, c.weekday);
  }
}

TEST_F(KvbbaseBank, ListingsGoByFrequencyHighestFirst) {
  auto bank = open("MACRO");
  // Highest first means falling order codes: W@FRI 9, SM 5, M 4, Q 3, A 1.
  EXPECT_EQ(bank->bank_frequencies(), (std::vector<std::string>{"W@FRI", "SM", "M", "Q", "A"}));
  EXPECT_EQ(scanNames(*bank, "*"), (std::vector<std::string>{"WK(W@FRI)", "HALF(SM)", "GDP(M)", "CPI_X(M)",
                                                             "GDP(Q)", "BROKEN(A)"}));
  // A pattern without wildcards matches the whole name, in either case, and finds that name at
  // each of its frequencies.
  EXPECT_EQ(scanNames(*bank, "gdp"), (std::vector<std::string>{"GDP(M)", "GDP(Q)"}));
  EXPECT_EQ(scanNames(*bank, "CPI_X"), (std::vector<std::string>{"CPI_X(M)"}));
  EXPECT_EQ(scanNames(*bank, "C?I*"), (std::vector<std::string>{"CPI_X(M)"}));
  EXPECT_EQ(scanNames(*open("EMPTY"), "*"), std::vector<std::string>{});
  auto odd = open("ODD");
  // The bank itself opens; the bad frequency text is met when the listing is made, and it fails
  // the whole listing instead of being left out.
  EXPECT_EQ(codeOf([&] { (void)scanNames(*odd, "*"); }), 1509) << "a text that is no library frequency";
}

TEST_F(KvbbaseBank, ANameWithoutFrequencyReadsItsHighest) {
  auto bank = open("MACRO");
  // GDP exists as M and Q. M has the higher order code, 4 against 3, so the plain name means
  // GDP(M).
  const data_record monthly = readBack(*bank, "gdp");
  EXPECT_EQ(monthly.frequency, 50);
  // The library's missing value arrives as the engine's own and still counts as an observation,
  // which is why there are three.
  EXPECT_EQ(valuesOf(monthly), (std::vector<double>{1, 2, kDbMissing}));
  EXPECT_EQ(monthly.start, db_date_from_year_period(50, 2000, 1, 1));
  EXPECT_EQ(monthly.observations, 3);
  const data_record quarterly = readBack(*bank, "GDP(Q)");
  EXPECT_EQ(quarterly.frequency, 40);
  EXPECT_EQ(valuesOf(quarterly), (std::vector<double>{10, 20, 30, 40}));
  EXPECT_EQ(headerOf(*bank, "GDP").name.view(), "GDP(M)");

  const record_header q = headerOf(*bank, "GDP(Q)");
  EXPECT_EQ(q.name.view(), "GDP(Q)");
  EXPECT_EQ(q.end, db_date_from_year_period(40, 2000, 4, 1));
  EXPECT_EQ(q.observations, 4);
  // The keyword tables write 129 as average_na and 1536 as cubic.
  EXPECT_EQ(q.high_to_low, 129);
  EXPECT_EQ(q.low_to_high, 1536);
  EXPECT_EQ(q.display_name.text.view(), "Gross product");
  EXPECT_EQ(q.description.text.view(), "Quarterly product");
  EXPECT_EQ(q.units.text.view(), "Bil.");
  EXPECT_EQ(q.source.text.view(), "Office; Survey");
  EXPECT_EQ(q.remarks.text.view(), "First line\tSecond line");
  EXPECT_EQ(headerOf(*bank, "GDP(M)").source.text.view(), "Survey");
  // 31 January 2024, one hour after midnight, local time.
  const std::time_t update = q.last_update;
  std::tm local{};
  ASSERT_NE(localtime_r(&update, &local), nullptr);
  // The stored time is converted back to local time before comparing, so the check does not depend
  // on the time zone of the machine: 2024 * 10000 + 1 * 100 + 31 = 20240131.
  EXPECT_EQ((local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday, 20240131);
  EXPECT_EQ(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec, 3600);

  const data_record half = readBack(*bank, "HALF");
  EXPECT_EQ(half.frequency, 10) << "semi-monthly reads as undated";
  // Undated data has no calendar, so the dates become plain numbers: the three values run from 1
  // to 3.
  EXPECT_EQ(half.start, (db_date{1, 10}));
  EXPECT_EQ(half.end, (db_date{3, 10}));
  EXPECT_EQ(valuesOf(half), (std::vector<double>{1, 2, 3}));
  const data_record weekly = readBack(*bank, "WK");
  EXPECT_EQ(weekly.frequency, 60);
  EXPECT_EQ(weekly.observations, 3);
  EXPECT_EQ(valuesOf(weekly), (std::vector<double>{7, 8, 9}));
}

TEST_F(KvbbaseBank, FailedLibraryReadsAreRaisedWithTheLibrarysText) {
  auto bank = open("MACRO");
  const std::string damaged = "KVBBase library error: 'series damaged; cannot read'";
  // BROKEN is in the listing, yet its data and its header both fail. The library's text is passed
  // on, unlike a missing name, which gets the engine's own error 501.
  EXPECT_EQ(messageRaised([&] { (void)readBack(*bank, "BROKEN"); }), damaged);
  EXPECT_EQ(messageRaised([&] { (void)headerOf(*bank, "BROKEN"); }), damaged);
  EXPECT_EQ(codeOf([&] { (void)readBack(*bank, "NONE"); }), 501);
  EXPECT_EQ(argumentOf([&] { (void)headerOf(*bank, "NONE(Q)"); }), "NONE(Q)");
}

TEST_F(KvbbaseBank, WritesGoToTheSeriesOfTheirFrequency) {
  auto bank = open("MACRO");
  data_record r = series("NEW_ONE", 20, db_date_from_year_period(20, 2001, 1, 1), {1.5, kDbMissing, 3});
  r.remarks.text = cs("one\ttwo");
  r.high_to_low = 2;
  // Mode 1 writes a new series and fails with 502 when it exists, as the repeat below shows; mode
  // 2 replaces it.
  bank->write_object(r, 1);
  EXPECT_EQ(bank->last_written_name().view(), "NEW_ONE(A)");
  // The library's spelling has @ where the engine's name has an underscore, and the frequency A
  // comes from the record's code 20.
  const std::vector<double> kept = stored("LOCAL:MACRO", "A", "NEW@ONE");
  ASSERT_EQ(kept.size(), 3u);
  // A NaN is unequal even to itself, so the missing value is compared by its bits.
  EXPECT_EQ(std::bit_cast<uint64_t>(kept[1]), 0x7FF9000000000000ull);
  const data_record back = readBack(*bank, "NEW_ONE");
  EXPECT_EQ(valuesOf(back), (std::vector<double>{1.5, kDbMissing, 3}));
  EXPECT_EQ(back.remarks.text.view(), "one\ttwo");
  EXPECT_EQ(back.high_to_low, 2);
  EXPECT_EQ(back.start, r.start);

  EXPECT_EQ(codeOf([&] { bank->write_object(r, 1); }), 502);
  // Values, end and observation count describe the same data and have to change together: one
  // value means the end equals the start.
  r.values = shared_buffer_create_from(8, 1, std::vector<double>{9}.data());
  r.end = r.start;
  r.observations = 1;
  bank->write_object(r, 2);
  EXPECT_EQ(valuesOf(readBack(*bank, "NEW_ONE(A)")), std::vector<double>{9});

  // 3 January 2000 was a Monday.
  data_record weekly = series("W", 60, db_date_period_start(60, 2000, 1, 3), {1, 2});
  bank->write_object(weekly, 2);
  // The weekday of the name comes from the start date, so a week starting on a Monday is stored as
  // W@MON.
  EXPECT_EQ(bank->last_written_name().view(), "W(W@MON)");
  EXPECT_EQ(readBack(*bank, "W").start, weekly.start);

  data_record undated = series("U", 10, db_date{1, 10}, {1});
  // Code 10 has no library frequency text to store it under. The scalar below has a valid
  // frequency and is refused for its type instead.
  EXPECT_EQ(codeOf([&] { bank->write_object(undated, 2); }), 1510);
  data_record scalar = series("S", 20, db_date_from_year_period(20, 2000, 1, 1), {1});
  scalar.type = 35;
  EXPECT_EQ(codeOf([&] { bank->write_object(scalar, 2); }), 1508);
}

TEST_F(KvbbaseBank, RenamesDeletesAndCopiesTakeOneOrAllFrequencies) {
  auto bank = open("MACRO");
  // With a frequency in the name, that one series is renamed; the monthly GDP keeps its name.
  bank->rename_object(cs("GDP(Q)"), cs("GDPQ"));
  EXPECT_EQ(readBack(*bank, "GDPQ").frequency, 40);
  EXPECT_EQ(readBack(*bank, "GDP").frequency, 50);
  // GDPQ exists as a quarterly series and GDP is now monthly, yet the rename is refused: a new
  // name must be free at all frequencies.
  EXPECT_EQ(codeOf([&] { bank->rename_object(cs("GDP"), cs("GDPQ")); }), 502);
  bank->copy_object(cs("GDP"), cs("COPY"), 0);
  EXPECT_EQ(valuesOf(readBack(*bank, "COPY(M)")), (std::vector<double>{1, 2, kDbMissing}));
  EXPECT_EQ(codeOf([&] { bank->copy_object(cs("GDP"), cs("COPY"), 0); }), 502);
  EXPECT_EQ(codeOf([&] { bank->copy_object(cs("NONE"), cs("OTHER"), 0); }), 501);
  bank->delete_object(cs("COPY"));
  EXPECT_EQ(codeOf([&] { (void)readBack(*bank, "COPY"); }), 501);
  EXPECT_EQ(codeOf([&] { bank->delete_object(cs("COPY")); }), 501);
  EXPECT_EQ(codeOf([&] { bank->rename_object(cs("NONE(M)"), cs("X")); }), 501);
  EXPECT_EQ(argumentOf([&] { bank->rename_object(cs("GDP"), cs("9BAD")); }), "9BAD");
}

TEST_F(KvbbaseBank, TextsThatWouldFillTheirAreasAreRefused) {
  auto bank = open("MACRO");
  const std::string longest(29, 'N');
  // Error 501 means the name was accepted and simply not found. One more character gives 500, so
  // 30 is already too long.
  EXPECT_EQ(codeOf([&] { (void)headerOf(*bank, longest); }), 501) << "29 characters reach the library";
  EXPECT_EQ(codeOf([&] { (void)headerOf(*bank, longest + "N"); }), 500);
  EXPECT_EQ(codeOf([&] { (void)headerOf(*bank, "GDP(ABCDEF)"); }), 1511);
  EXPECT_EQ(codeOf([&] { (void)headerOf(*bank, "GDP(X)"); }), 1511) << "the library's bad frequency";
  // The limit covers server and bank together: 6 characters for the prefix and 53 for the name
  // make 59, the longest that is accepted. One more gives 117.
  const std::string path(59 - 6, 'B');  // "LOCAL:" and the bank name
  EXPECT_EQ(codeOf([&] { (void)open(path, 2); }), 0);
  EXPECT_EQ(codeOf([&] { (void)open(path + "B", 2); }), 117);
}

TEST_F(KvbbaseBank, OpenModesAndLogins) {
  EXPECT_EQ(argumentOf([&] { (void)open("NOPE"); }), "LOCAL:NOPE");
  EXPECT_EQ(codeOf([&] { (void)open("MACRO", 1); }), 106);
  (void)open("MADE", 2);
  EXPECT_EQ(codeOf([&] { (void)open("MADE", 0); }), 0);
  (void)open("MACRO", 3);
  EXPECT_EQ(scanNames(*open("MACRO"), "*"), std::vector<std::string>{}) << "made anew";

  // The log keeps growing over the earlier opens, so its length is noted and just the part after
  // it is compared.
  const size_t before = std::string(fake_tsrt_log()).size();
  {
    auto first = open("EMPTY");
    auto second = open("ODD", 0, "local");
    // Closing the first bank must not end the login while the second still uses it. The server
    // names LOCAL and local count as the same.
    first.reset();
    EXPECT_EQ(std::string(fake_tsrt_log()).substr(before), "TSCInit LOCAL;");
  }
  const std::string log = std::string(fake_tsrt_log()).substr(before);
  EXPECT_EQ(log, "TSCInit LOCAL;TSCTerm LOCAL;") << "one login for both, ended with the last";
  EXPECT_EQ(fake_tsrt_overrides(), 1);

  // The client is closed again as soon as it is made, so no login is left for the next attempt to
  // share. An empty message means success.
  const auto login = [](const char* server, const char* user, const char* password) {
    return messageRaised([&] { kvbbase_client c(cs("SHARED"), 0, cs(server), cs(user), cs(password)); });
  };
  EXPECT_EQ(login("NOWHERE", "", ""), "server 'NOWHERE' not found");
  EXPECT_EQ(login("GHOST", "", ""), "server '*' not found");
  EXPECT_EQ(login("DOWN", "", ""), "server 'DOWN' not found");
  EXPECT_EQ(login("REMOTE", "", ""), "login invalid") << "the library holds no user";
  EXPECT_EQ(login("REMOTE", "guest", "wrong"), "login invalid");
  EXPECT_EQ(login("REMOTE", "guest", "secret"), "");
}

TEST_F(KvbbaseBank, BankOperationsCountAndReportTheSeriesThatFail) {
  std::vector<std::string> warnings;
  // A handler passed as a plain function pointer cannot capture, so the lambda reaches the local
  // list through a static pointer.
  static std::vector<std::string>* sink = nullptr;
  sink = &warnings;
  const message_handler previous = set_warning_handler([](const char* text) {
    sink->emplace_back(text);
    return 0;
  });
  const int32_t failures =
      kvbbase_copy_bank(cs("MACRO"), cs("LOCAL"), cs(""), cs(""), cs("COPY"), cs("LOCAL"), cs(""), cs(""), 0);
  // The old handler goes back before the list dies; a later warning would otherwise write through
  // a dangling pointer.
  set_warning_handler(previous);
  // Semi-monthly series read as undated, which has no frequency text.
  EXPECT_EQ(failures, 2);
  EXPECT_EQ(warnings,
            (std::vector<std::string>{
                "'HALF' could not be copied (cannot write object 'HALF' because of unrecognized or incompatible "
                "frequency)",
                "'BROKEN' could not be copied (KVBBase library error: 'series damaged; cannot read')"}));
  auto copy = open("COPY");
  EXPECT_EQ(scanNames(*copy, "*"),
            (std::vector<std::string>{"WK(W@FRI)", "GDP(M)", "CPI_X(M)", "GDP(Q)"}));
  EXPECT_EQ(codeOf([&] {
              (void)kvbbase_copy_bank(cs("MACRO"), cs("LOCAL"), cs(""), cs(""), cs("COPY"), cs("LOCAL"), cs(""),
                                      cs(""), 0);
            }),
            106);
  // The bank is closed before it is renamed and removed.
  copy.reset();

  // Format 10 selects this client; the probe lines of the last test start with the same number.
  rename_database_by_format(10, cs("COPY"), cs("MOVED"), cs("LOCAL"), cs(""), cs(""));
  EXPECT_EQ(valuesOf(readBack(*open("MOVED"), "GDP(Q)")), (std::vector<double>{10, 20, 30, 40}));
  remove_database_by_format(10, cs("MOVED"), cs("LOCAL"), cs(""), cs(""));
  // Opening a bank that is gone gives 104, while removing it a second time gives 1605.
  EXPECT_EQ(codeOf([&] { (void)open("MOVED"); }), 104);
  EXPECT_EQ(codeOf([&] { remove_database_by_format(10, cs("MOVED"), cs("LOCAL"), cs(""), cs("")); }), 1605);
}

TEST(KvbbaseLibrary, ALibraryThatCannotBeLoadedOrLacksAnEntryPointIsReported) {
  // The loader takes LD_LIBRARY_PATH from the environment a process starts with, so each case
  // needs a new process. A library that is not found gives 1601; one that loads but lacks a
  // function gives 1602 and names it.
  EXPECT_EQ(probeLine("LD_LIBRARY_PATH=/nonexistent", "10 MACRO 0 0 LOCAL"), "1601 unable to load KVBBase library");
  EXPECT_EQ(probeLine("LD_LIBRARY_PATH='" + TAMRIX_DB_PROBE_DIR "/lacking'", "10 MACRO 0 0 LOCAL"),
            "1602 unable to link KVBBase library function 'TSCErrorString'");
}

}  // namespace
}  // namespace tamrix
