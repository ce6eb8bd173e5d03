// Series kept by stored procedures behind ODBC, against a driver of the
// tests' own that the driver manager loads through a driver list of the
// test's own: the call forms chosen by the driver's file name, selection
// and reading, the writes in blocks with their dates and NULLs, the write
// transaction, the return codes and the wait for a return value.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "dbengine/exports/format_servers.h"
#include "dbengine/online/odbc_client.h"
#include "dbengine/tests/driver_test_support.h"
#include "platform/testing/test_support.h"
#include "runtime/common/error_messages.h"

namespace tamrix {
namespace {

using drivertest::cs;
using drivertest::DriverFolderTest;
using drivertest::series;
namespace fs = std::filesystem;

// The driver's own functions, from the same loaded file the driver manager uses.
struct Procedures {
  void (*reset)() = nullptr;
  // Takes the name, frequency letter, first and last date as yyyymmdd, the count for the header,
  // the description, the values and how many there are. The header's count and the number of
  // values are separate, so a test can make them disagree.
  int (*add)(const char*, char, int, int, int, const char*, const double*, int) = nullptr;
  // Gives the stored series as text, header, description and values parted by bars, or null when
  // the name is not in the store.
  const char* (*series)(const char*) = nullptr;
  const char* (*log)() = nullptr;
  const char* (*misuse)() = nullptr;
  // Sets a named switch of the driver: "extra_rows", "fail_block" and "answer_steps" are the ones
  // used below.
  void (*set)(const char*, int) = nullptr;
};

std::string driverPath() { return TAMRIX_ODBC_PROCS_DIR + "/libfake_odbc_procs.so"; }

Procedures& procedures() {
  static Procedures p = [] {
    Procedures q;
    // Held open for the whole run, so that the store outlives each disconnect.
    void* library = dlopen(driverPath().c_str(), RTLD_NOW);
    // The pointers stay null when the library cannot be loaded, and SetUp turns that into a failed
    // assertion instead of a call through null.
    if (library == nullptr) return q;
    q.reset = reinterpret_cast<void (*)()>(dlsym(library, "fake_procs_reset"));
    q.add = reinterpret_cast<decltype(q.add)>(dlsym(library, "fake_procs_add"));
    q.series = reinterpret_cast<const char* (*)(const char*)>(dlsym(library, "fake_procs_series"));
    q.log = reinterpret_cast<const char* (*)()>(dlsym(library, "fake_procs_log"));
    q.misuse = reinterpret_cast<const char* (*)()>(dlsym(library, "fake_procs_misuse"));
    q.set = reinterpret_cast<void (*)(const char*, int)>(dlsym(library, "fake_procs_set"));
    return q;
  }();
  return p;
}

// Returns the empty text when nothing is thrown, and then leaves the code as it was. Exceptions of
// other types pass through and fail the test.
std::string errorOf(const std::function<void()>& action, int32_t* code = nullptr) {
  try {
    action();
  } catch (const db_exception& e) {
    if (code != nullptr) *code = e.code;
    return std::string(db_exception_message(e).view());
  }
  return "";
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The logged calls of one procedure.
std::vector<std::string> callsOf(const std::string& procedure) {
  std::vector<std::string> out;
  for (const std::string& line : lines(procedures().log())) {
    // Looking for "call " before the name and "(" after it finds both call forms, with and without
    // "? =", and does not take a longer procedure name for a shorter one.
    if (line.find("call " + procedure + "(") != std::string::npos) out.push_back(line);
  }
  return out;
}

// The bound values of a logged call, split at blanks (texts hold none here).
std::vector<std::string> valuesOf(const std::string& call) {
  // The first word is "out" when the call form has a return value, which moves the parameters up
  // by one. For example "{? = call DeleteObject(?)} | out 'CPI_M'" gives "out" and "'CPI_M'".
  std::vector<std::string> out;
  std::istringstream in(call.substr(call.find(" |") + 2));
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

class OdbcProcedures : public DriverFolderTest {
 protected:
  static void SetUpTestSuite() {
    const fs::path folder = tamrix::testing::testRunDirectory() / "odbc_procedures";
    fs::create_directories(folder);
    // The section name has to match the DRIVER={TestProcedures} in open(). The temporary stream is
    // closed at the end of the statement, so the file is complete before the driver manager can
    // read it.
    std::ofstream(folder / "odbcinst.ini")
        << "[ODBC]\n\n[TestProcedures]\nDescription=series procedures\nDriver=" << driverPath() << "\n";
    std::ofstream(folder / "odbc.ini") << "";
    // Both variables must be set before the first connection, since the driver manager finds its
    // driver list and data sources through them. The empty odbc.ini keeps the machine's own data
    // sources out of the tests.
    setenv("ODBCSYSINI", folder.c_str(), 1);
    setenv("ODBCINI", (folder / "odbc.ini").c_str(), 1);
  }
  void SetUp() override {
    DriverFolderTest::SetUp();
    ASSERT_NE(procedures().reset, nullptr) << dlerror();
    procedures().reset();
    // The NAN stands for a missing observation. The three names are chosen for the selection test:
    // "g?p*" must find GDP and GDPX and pass over CPI_M, whose null description also covers the
    // NULL column.
    const double gdp[] = {1.5, NAN, 3.25, 4};
    procedures().add("GDP", 'Q', 20010101, 20011001, 4, "Gross product", gdp, 4);
    const double cpi[] = {100, 101};
    procedures().add("CPI_M", 'M', 20010301, 20010401, 2, nullptr, cpi, 2);
    procedures().add("GDPX", 'A', 19990101, 20000101, 2, "", cpi, 2);
  }
  void TearDown() override {
    // Runs after the test body, when the client held there has already been destroyed, so what the
    // driver notes during the disconnect is included.
    EXPECT_STREQ(procedures().misuse(), "");
    DriverFolderTest::TearDown();
  }
  static std::unique_ptr<foreign_client> open(const std::string& driverFile = "libprocs.so") {
    // DRIVER picks the library that is loaded, while DRIVERFILE is just the file name from which
    // the client chooses its call forms. One test library can therefore play several databases.
    return make_foreign_client(kOdbcFormatId, cs("db"), 0, 1, 0,
                               cs("DRIVER={TestProcedures};DRIVERFILE=" + driverFile), cs(""), cs(""));
  }
  // Writes a copy: the driver may touch the record it is given.
  static void put(foreign_client& client, data_record record, int32_t mode) {
    client.write_object(record, mode);
  }
  static data_record monthly(const std::string& name, int32_t year, int32_t month,
                             const std::vector<double>& v) {
    return series(name, dbfreq::kMonthly, db_date_period_start(dbfreq::kMonthly, year, month, 1), v);
  }
};

TEST_F(OdbcProcedures, DriverFileChoosesTheCallForms) {
  // The forms differ in three ways: the Oracle one passes an extra parameter, logged as "-", the
  // Jet one has no return value, and the DB2 one lowers the block from 50 pairs to 20.
  struct Case {
    const char* file;
    bool oracle, jet;
    int32_t block;
    const char* headers;
    const char* data;
  };
  const Case cases[] = {
      {"SQORA32.DLL", true, false, 50, "{? = call ReadHeaders(?,?)} | out 'GDP' -",
       "{? = call ReadData(?,?)} | out 'GDP' -"},
      {"odbcjt32.dll", false, true, 50, "{call ReadHeaders(?)} | 'GDP'", "{call ReadData(?)} | 'GDP'"},
      {"db2cli.dll", false, false, 20, "{? = call ReadHeaders(?)} | out 'GDP'",
       "{? = call ReadData(?)} | out 'GDP'"},
      {"libprocs.so", false, false, 50, "{? = call ReadHeaders(?)} | out 'GDP'",
       "{? = call ReadData(?)} | out 'GDP'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Empties the log as well, which the checks for exactly one ReadHeaders and one ReadData in
    // each round depend on.
    procedures().reset();
    const double v[] = {1, 2};
    procedures().add("GDP", 'A', 20000101, 20010101, 2, nullptr, v, 2);
    auto client = open(c.file);
    auto* odbc = dynamic_cast<odbc_client*>(client.get());
    ASSERT_NE(odbc, nullptr);
    EXPECT_EQ(client->format_id(), 10);
    EXPECT_EQ(client->info_text().view(), "odbc database");
    EXPECT_EQ(odbc->oracle_mode(), c.oracle);
    EXPECT_EQ(odbc->jet_mode(), c.jet);
    EXPECT_EQ(odbc->block_size(), c.block);
    data_record r;
    data_record_init(r);
    client->read_object(cs("GDP"), r, nullptr);
    EXPECT_EQ(r.rows, 2);
    ASSERT_EQ(callsOf("ReadHeaders").size(), 1u);
    EXPECT_EQ(callsOf("ReadHeaders")[0], c.headers);
    ASSERT_EQ(callsOf("ReadData").size(), 1u);
    EXPECT_EQ(callsOf("ReadData")[0], c.data);
  }
}

TEST_F(OdbcProcedures, SelectionSendsAnSqlPatternAndFillsHeaders) {
  auto client = open();
  client->begin_scan(cs("  g?p*  "), cs(""));
  std::vector<record_header> found;
  record_header h;
  while (client->next_record(h)) found.push_back(h);
  // Asking again after the end must go on returning false and not start the selection over.
  EXPECT_FALSE(client->next_record(h));
  // The blanks around the pattern are dropped, "?" becomes "_" and "*" becomes "%", while the
  // letters keep their case.
  EXPECT_EQ(callsOf("ReadHeaders").at(0), "{? = call ReadHeaders(?)} | out 'g_p%'");
  ASSERT_EQ(found.size(), 2u);
  const record_header& gdp = found[0];
  EXPECT_EQ(gdp.name.view(), "GDP");
  EXPECT_EQ(gdp.frequency, dbfreq::kQuarterly);
  EXPECT_EQ(gdp.start, db_date_period_start(dbfreq::kQuarterly, 2001, 1, 1));
  EXPECT_EQ(gdp.end, db_date_period_start(dbfreq::kQuarterly, 2001, 10, 1));
  EXPECT_EQ(gdp.observations, 4);
  EXPECT_EQ(gdp.value_kind, valuekind::kDoubles);
  EXPECT_EQ(gdp.description.text.view(), "Gross product");
  // 2024-05-06 07:08:09 local time, as the C library counts it.
  std::tm local{};
  // Years count from 1900 and months from 0, so 124 and 4 mean May 2024.
  local.tm_year = 124;
  local.tm_mon = 4;
  local.tm_mday = 6;
  local.tm_hour = 7;
  local.tm_min = 8;
  local.tm_sec = 9;
  // A negative value lets mktime work out whether daylight saving applies; a fixed 0 would be an
  // hour off in zones that have it in May.
  local.tm_isdst = -1;
  EXPECT_EQ(gdp.last_update, static_cast<int32_t>(std::mktime(&local)));
  EXPECT_EQ(found[1].name.view(), "GDPX");
  EXPECT_EQ(found[1].frequency, dbfreq::kAnnual);

  // A NULL description reads as the empty text; the name goes unchanged.
  client->read_header(cs("cpi_m"), h, nullptr);
  // The lookup was made in lower case, but the header carries the name as the store spells it.
  EXPECT_EQ(h.name.view(), "CPI_M");
  EXPECT_EQ(h.description.text.view(), "");
  EXPECT_EQ(h.start, db_date_period_start(dbfreq::kMonthly, 2001, 3, 1));
  EXPECT_EQ(callsOf("ReadHeaders").back(), "{? = call ReadHeaders(?)} | out 'cpi_m'");
  // GDP and GDPX are in the store, so this failure shows that reading a single header does not
  // treat "*" as a wildcard.
  EXPECT_EQ(errorOf([&] { client->read_header(cs("GD*"), h, nullptr); }), "object 'GD*' does not exist");
  EXPECT_EQ(errorOf([&] { client->read_header(cs("nothing"), h, nullptr); }),
            "object 'nothing' does not exist");
}

TEST_F(OdbcProcedures, ReadKeepsTheHeaderCountAndTheRowsReturned) {
  auto client = open();
  data_record r;
  data_record_init(r);
  client->read_object(cs("GDP"), r, nullptr);
  ASSERT_EQ(r.rows, 4);
  EXPECT_EQ(r.columns, 1);
  std::vector<double> v(4);
  data_record_get_values(r, v.data(), 4);
  EXPECT_EQ(v[0], 1.5);
  // Compared as bits because == is false for any NaN, even against itself. The missing value must
  // come back as the exact pattern the record format uses.
  EXPECT_EQ(std::bit_cast<uint64_t>(v[1]), kStoredMissingBits);
  EXPECT_EQ(v[2], 3.25);

  // Fewer rows than the header counts: the record holds what came.
  procedures().add("SHORT", 'A', 20000101, 20040101, 5, nullptr, v.data(), 2);
  data_record s;
  data_record_init(s);
  client->read_object(cs("SHORT"), s, nullptr);
  // Rows and observations may differ after a read, so a buffer for the values has to be sized by
  // rows.
  EXPECT_EQ(s.rows, 2);
  EXPECT_EQ(s.observations, 5);

  // More rows: counted, their slots missing, the header's count kept.
  procedures().set("extra_rows", 3);
  data_record m;
  data_record_init(m);
  client->read_object(cs("CPI_M"), m, nullptr);
  // Two stored rows and three extra ones make five. Values beyond the header's count are not taken
  // over, but their slots exist and must hold the missing pattern, not leftover memory.
  ASSERT_EQ(m.rows, 5);
  EXPECT_EQ(m.observations, 2);
  std::vector<double> w(5);
  data_record_get_values(m, w.data(), 5);
  EXPECT_EQ(w[1], 101);
  for (int i = 2; i < 5; ++i) EXPECT_EQ(std::bit_cast<uint64_t>(w[i]), kStoredMissingBits) << i;
}

TEST_F(OdbcProcedures, WriteSendsBlocksOfDatedPairs) {
  auto client = open();
  // With 50 pairs to a block, 120 values need three calls of 50, 50 and 20. Positions 1 and 2 then
  // hold a missing value and a zero, to show that the two are not confused.
  std::vector<double> values(120);
  for (int i = 0; i < 120; ++i) values[static_cast<size_t>(i)] = i + 0.5;
  values[1] = std::bit_cast<double>(kStoredMissingBits);
  values[2] = 0;
  data_record r = monthly("SALES", 2001, 3, values);
  // Longer than the 100 characters that reach the procedure, so the cut is visible in the header
  // call and in the store.
  r.description.text = cs(std::string(150, 'd'));
  put(*client, r, 2);

  const auto header = callsOf("WriteHeader");
  ASSERT_EQ(header.size(), 1u);
  EXPECT_EQ(header[0].substr(0, header[0].find(" |")), "{? = call WriteHeader(?, ?, ?, ?, ?, ?, ?)}");
  const auto h = valuesOf(header[0]);
  // Seven parameters and the return value in front, so the name is at index 1.
  ASSERT_EQ(h.size(), 8u);
  EXPECT_EQ(h[1], "'SALES'");
  EXPECT_EQ(h[3], "'M'");
  EXPECT_EQ(h[4], "2001-03-01");
  EXPECT_EQ(h[5], "2011-02-01");  // 120 months on
  EXPECT_EQ(h[6], "120");
  EXPECT_EQ(h[7], "'" + std::string(100, 'd') + "'");

  const auto blocks = callsOf("WriteDataBlock");
  ASSERT_EQ(blocks.size(), 3u);
  // The call text always has room for a full block: the name, the count and 50 pairs make 102
  // markers. A short block sends the same number of parameters, and the procedure must go by the
  // count.
  std::string markers = "?";
  for (int i = 1; i < 102; ++i) markers += ",?";
  EXPECT_EQ(blocks[0].substr(0, blocks[0].find(" |")), "{? = call WriteDataBlock(" + markers + ")}");
  const auto first = valuesOf(blocks[0]);
  const auto second = valuesOf(blocks[1]);
  const auto third = valuesOf(blocks[2]);
  ASSERT_EQ(first.size(), 103u);  // the return value, the name, the count and 50 pairs
  EXPECT_EQ(first[1], "'SALES'");
  EXPECT_EQ(first[2], "50");
  EXPECT_EQ(second[2], "50");
  EXPECT_EQ(third[2], "20");
  // Pair i has its date at index 3 + 2i and its value at 4 + 2i. Value 50 opens the second block
  // and falls 50 months, or 4 years and 2 months, after March 2001.
  EXPECT_EQ(first[3], "2001-03-01");
  EXPECT_EQ(first[4], "0.5");
  EXPECT_EQ(first[5], "2001-04-01");
  EXPECT_EQ(first[6], "NULL");         // NA
  EXPECT_EQ(first[8], "0");            // a zero is a value
  EXPECT_EQ(second[3], "2005-05-01");  // value 50
  EXPECT_EQ(third[3], "2009-07-01");   // value 100
  // Pairs past the third block's count keep what the second left there.
  for (size_t k = 3 + 2 * 20; k < 103; ++k) EXPECT_EQ(third[k], second[k]) << k;

  // The store holds the 120 values and the header as written.
  std::string stored = procedures().series("SALES");
  // The inner find gives the first bar and the outer one the second, so the compared part is the
  // header with the description, without the values.
  EXPECT_EQ(stored.substr(0, stored.find('|', stored.find('|') + 1)),
            "M 2001-03-01 2011-02-01 120|" + std::string(100, 'd'));
  EXPECT_NE(stored.find("|0.5 nan 0 3.5 "), std::string::npos) << stored;
  EXPECT_NE(stored.find(" 119.5"), std::string::npos);
  const auto log = lines(procedures().log());
  // Header and blocks form one transaction. Autocommit goes off before the first call and comes
  // back on after the commit, so the connection is left in its usual state.
  EXPECT_EQ(log.front(), "autocommit off");
  EXPECT_EQ(log[log.size() - 2], "commit");
  EXPECT_EQ(log.back(), "autocommit on");
}

TEST_F(OdbcProcedures, ValueDatesStepByTheFrequency) {
  struct Case {
    int32_t frequency;
    int32_t year, month, day;
    std::vector<std::string> dates;
  };
  // The starts are chosen so that a step crosses an edge: the business days go from Friday the 5th
  // to Monday the 8th, the daily ones pass a leap day, and others pass a year's end.
  const Case cases[] = {
      {dbfreq::kWeekly, 2024, 1, 1, {"2024-01-01", "2024-01-08", "2024-01-15"}},
      {dbfreq::kBusinessDaily, 2024, 1, 5, {"2024-01-05", "2024-01-08", "2024-01-09"}},
      {dbfreq::kDaily, 2024, 2, 28, {"2024-02-28", "2024-02-29", "2024-03-01"}},
      {dbfreq::kQuarterly, 2023, 10, 1, {"2023-10-01", "2024-01-01", "2024-04-01"}},
      {dbfreq::kAnnual, 1999, 1, 1, {"1999-01-01", "2000-01-01", "2001-01-01"}},
      {dbfreq::kSemiAnnual, 2000, 7, 1, {"2000-07-01", "2001-01-01", "2001-07-01"}},
  };
  auto client = open();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frequency);
    const std::string name = "S" + std::to_string(n++);
    put(*client,
        series(name, c.frequency, db_date_period_start(c.frequency, c.year, c.month, c.day), {1, 2, 3}), 2);
    const auto values = valuesOf(callsOf("WriteDataBlock").back());
    EXPECT_EQ(values[2], "3");
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(values[3 + 2 * i], c.dates[i]);
    // Pairs past the count hold their first dates.
    EXPECT_EQ(values[9], "2000-01-01");
    EXPECT_EQ(values[10], "NULL");
  }
}

TEST_F(OdbcProcedures, WriteModesOverAnExistingName) {
  auto client = open();
  data_record r = monthly("CPI_M", 2010, 1, {7, 8, 9});
  // Mode 1 creates and never replaces; the checks after it show the old values 100 and 101 still
  // there.
  EXPECT_EQ(errorOf([&] { put(*client, r, 1); }), "object name 'CPI_M' already in use");
  EXPECT_EQ(std::string(procedures().series("CPI_M")).substr(0, 1), "M");
  EXPECT_NE(std::string(procedures().series("CPI_M")).find("|100 101"), std::string::npos);

  put(*client, r, 3);
  EXPECT_EQ(callsOf("DeleteObject").at(0), "{? = call DeleteObject(?)} | out 'CPI_M'");
  // One call belongs to the refused mode 1 write, which leaves two for mode 3: the first attempt
  // meets the existing name, and the header is sent again once DeleteObject has run.
  EXPECT_EQ(callsOf("WriteHeader").size(), 3u);
  // The new record has no description, and it reaches the store as NULL rather than as an empty
  // text.
  EXPECT_EQ(std::string(procedures().series("CPI_M")), "M 2010-01-01 2010-03-01 3|NULL|7 8 9");

  EXPECT_EQ(errorOf([&] { put(*client, monthly("a b", 2010, 1, {1}), 2); }),
            "'a b' is not a legal object name");
}

TEST_F(OdbcProcedures, FailedWriteIsRolledBack) {
  auto client = open();
  // The 70 values go out as blocks of 50 and 20, so the failure comes when the header and the
  // first block have already been accepted.
  procedures().set("fail_block", 2);
  std::vector<double> values(70, 1.0);
  int32_t code = 0;
  EXPECT_EQ(errorOf([&] { put(*client, monthly("NEW", 2000, 1, values), 2); }, &code),
            "ODBC Error HY000: block refused");
  EXPECT_EQ(code, 1800);
  // Null here means that the rollback took the header and the first block away too.
  EXPECT_EQ(procedures().series("NEW"), nullptr);
  const auto log = lines(procedures().log());
  EXPECT_EQ(log[log.size() - 2], "rollback");
  EXPECT_EQ(log.back(), "autocommit on");

  // Replacing: the old object survives a rewrite that fails.
  procedures().set("fail_block", 4);
  EXPECT_EQ(errorOf([&] { put(*client, monthly("GDP", 2000, 1, values), 3); }, &code),
            "ODBC Error HY000: block refused");
  EXPECT_EQ(std::string(procedures().series("GDP")).substr(0, 28), "Q 2001-01-01 2001-10-01 4|Gr");

  // A frequency without a unit for the dates is refused before anything is sent.
  const std::string before = procedures().log();
  for (int32_t frequency : {0, 10, 93}) {
    SCOPED_TRACE(frequency);
    // Built as an annual series and changed afterwards, since the helper needs a usable frequency
    // to work out the end date.
    data_record u = series("U", dbfreq::kAnnual, db_date_period_start(dbfreq::kAnnual, 2000, 1, 1), {1});
    u.frequency = frequency;
    EXPECT_EQ(errorOf([&] { put(*client, u, 2); }, &code),
              "cannot write object 'U' because of unrecognized or incompatible frequency");
    EXPECT_EQ(code, 1510);
  }
  // An unchanged log means that not even autocommit was switched, so the frequency is checked
  // before the transaction begins.
  EXPECT_EQ(procedures().log(), before);
}

TEST_F(OdbcProcedures, JetWriteHeaderHasNoReturnValue) {
  auto client = open("ODBCJT32.DLL");
  put(*client, monthly("JET", 2001, 3, {1, 2}), 2);
  const auto header = callsOf("WriteHeader");
  ASSERT_EQ(header.size(), 1u);
  EXPECT_EQ(header[0].substr(0, header[0].find(" |")), "{call WriteHeader(?, ?, ?, ?, ?, ?, ?)}");
  // Without a return value the name moves to index 0, where the other call forms have "out".
  EXPECT_EQ(valuesOf(header[0])[0], "'JET'");
  // The blocks have a return value in every mode.
  EXPECT_EQ(callsOf("WriteDataBlock").at(0).substr(0, 28), "{? = call WriteDataBlock(?,?");
  EXPECT_EQ(std::string(procedures().series("JET")), "M 2001-03-01 2001-04-01 2|NULL|1 2");
}

TEST_F(OdbcProcedures, ReturnCodesOfRenameDeleteAndCopy) {
  struct Case {
    std::function<void(foreign_client&)> action;
    const char* message;
  };
  // The cases share one client and one store, so each refusal must leave the objects alone or a
  // later case would meet a different state. The last argument of copy_object says whether an
  // existing target may be replaced.
  const Case cases[] = {
      {[](foreign_client& c) { c.rename_object(cs("NONE"), cs("X")); }, "object 'NONE' does not exist"},
      {[](foreign_client& c) { c.rename_object(cs("GDP"), cs("CPI_M")); },
       "object name 'CPI_M' already in use"},
      {[](foreign_client& c) { c.rename_object(cs("GDP"), cs("a b")); }, "'a b' is not a legal object name"},
      {[](foreign_client& c) { c.delete_object(cs("NONE")); }, "object 'NONE' does not exist"},
      {[](foreign_client& c) { c.copy_object(cs("NONE"), cs("X"), 1); }, "object 'NONE' does not exist"},
      {[](foreign_client& c) { c.copy_object(cs("GDP"), cs("CPI_M"), 0); },
       "object name 'CPI_M' already in use"},
      {[](foreign_client& c) { c.copy_object(cs("GDP"), cs("a b"), 0); }, "'a b' is not a legal object name"},
  };
  auto client = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(errorOf([&] { c.action(*client); }), c.message);
  }
  EXPECT_NE(procedures().series("GDP"), nullptr);

  // A name with quotes and braces travels as a parameter, never in the call text.
  client->rename_object(cs("GDP"), cs("x')};--"));
  EXPECT_EQ(callsOf("RenameObject").back(), "{? = call RenameObject(?,?)} | out 'GDP' 'x')};--'");
  client->copy_object(cs("x')};--"), cs("CPI_M"), 1);
  // CPI_M began as a monthly series, so the letter Q proves that it now holds the copied quarterly
  // one.
  EXPECT_EQ(std::string(procedures().series("CPI_M")).substr(0, 1), "Q");
  EXPECT_EQ(callsOf("DeleteObject").back(), "{? = call DeleteObject(?)} | out 'CPI_M'");
  client->delete_object(cs("CPI_M"));
  EXPECT_EQ(procedures().series("CPI_M"), nullptr);
}

TEST_F(OdbcProcedures, ReturnValueIsAwaitedOverResultSets) {
  auto client = open();
  // The value comes only at the third step to a further result set.
  procedures().set("answer_steps", 3);
  // The procedure's verdict arrives late, and the exact message shows that the client went on
  // through the result sets until it had the value, instead of judging by what the variable held
  // before.
  EXPECT_EQ(errorOf([&] { client->rename_object(cs("GDP"), cs("CPI_M")); }),
            "object name 'CPI_M' already in use");
  put(*client, monthly("LATE", 2001, 1, {1, 2}), 2);
  EXPECT_NE(procedures().series("LATE"), nullptr);

  // A procedure that never answers has not succeeded.
  procedures().set("answer_steps", -1);
  int32_t code = 0;
  // The call itself raises no ODBC error, so the failure is reported under 1605 with the
  // procedure's name and not under 1800. Silence must not pass for success, or a delete that did
  // nothing would go unnoticed.
  EXPECT_EQ(errorOf([&] { client->delete_object(cs("GDP")); }, &code),
            "ODBC library error: ''DeleteObject' returned no value'");
  EXPECT_EQ(code, 1605);
  // The header is the first call with a return value, so the write stops there and nothing of the
  // series is kept.
  EXPECT_EQ(errorOf([&] { put(*client, monthly("NEVER", 2001, 1, {1}), 2); }),
            "ODBC library error: ''WriteHeader' returned no value'");
  EXPECT_EQ(procedures().series("NEVER"), nullptr);
}

TEST_F(OdbcProcedures, ConnectionFailureFailsTheOpen) {
  int32_t code = 0;
  const std::string message = errorOf(
      [] {
        // No section of the driver list has this name, so the connection fails while the client is
        // being made and the caller never receives one.
        make_foreign_client(kOdbcFormatId, cs("db"), 0, 1, 0, cs("DRIVER={NoSuchDriver}"), cs(""), cs(""));
      },
      &code);
  EXPECT_EQ(code, 1800);
  // Only the prefix is checked, because the rest of the text comes from the driver manager and can
  // differ between installations.
  EXPECT_NE(message.find("ODBC Error"), std::string::npos) << message;
}

}  // namespace
}  // namespace tamrix
