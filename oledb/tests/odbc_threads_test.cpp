// The ODBC driver with calls from several threads, loaded and called as the
// driver manager calls it: a call on a statement that another thread's call
// keeps busy is refused with HY010 and its diagnostic, freeing the busy
// statement is refused the same way, and a call on another statement of
// the same connection waits for the busy one to end. The busy call is held
// deterministically: the column it fetches is bound into a page that
// userfaultfd leaves missing, so the driver's write of the cell stops until
// the test supplies the page. Many connections on many threads, over one
// workfile and over others, each read every row whole, numbers beyond
// single precision included; a long command cancelled from another thread
// stops; a long connection text given by its length is read no further.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/userfaultfd.h>
#include <poll.h>
#include <sql.h>
#include <sqlext.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "oledb/tests/provider_test_support.h"
#include "platform/sys/shared_library.h"

namespace tamrix::oledb {
namespace {

// The driver's entry points that the test calls.
struct Driver {
  void* library = nullptr;
  SQLRETURN (*allocHandle)(SQLSMALLINT, SQLHANDLE, SQLHANDLE*) = nullptr;
  SQLRETURN (*freeHandle)(SQLSMALLINT, SQLHANDLE) = nullptr;
  SQLRETURN (*driverConnect)(SQLHDBC, SQLHWND, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*,
                             SQLUSMALLINT) = nullptr;
  SQLRETURN (*disconnect)(SQLHDBC) = nullptr;
  SQLRETURN (*execDirect)(SQLHSTMT, SQLCHAR*, SQLINTEGER) = nullptr;
  SQLRETURN (*bindCol)(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*) = nullptr;
  SQLRETURN (*fetch)(SQLHSTMT) = nullptr;
  SQLRETURN (*numResultCols)(SQLHSTMT, SQLSMALLINT*) = nullptr;
  SQLRETURN (*cancel)(SQLHSTMT) = nullptr;
  SQLRETURN (*getDiagRec)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLCHAR*, SQLINTEGER*, SQLCHAR*, SQLSMALLINT,
                          SQLSMALLINT*) = nullptr;

  bool load() {
    library = platform::loadSharedLibrary(std::string(TAMRIX_PROVIDER_LIBRARY_DIR) + "/libTamrixOdbc.so");
    if (library == nullptr) return false;
    const auto bind = [&](auto& entry, const char* name) {
      entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(platform::sharedLibrarySymbol(library, name));
      return entry != nullptr;
    };
    return bind(allocHandle, "SQLAllocHandle") && bind(freeHandle, "SQLFreeHandle") &&
           bind(driverConnect, "SQLDriverConnect") && bind(disconnect, "SQLDisconnect") &&
           bind(execDirect, "SQLExecDirect") && bind(bindCol, "SQLBindCol") && bind(fetch, "SQLFetch") &&
           bind(numResultCols, "SQLNumResultCols") && bind(cancel, "SQLCancel") &&
           bind(getDiagRec, "SQLGetDiagRec");
  }
  // The SQLSTATE and message of a handle's first diagnostic.
  std::pair<std::string, std::string> firstDiagnostic(SQLSMALLINT type, SQLHANDLE handle) const {
    SQLCHAR state[6] = {};
    SQLCHAR message[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (getDiagRec(type, handle, 1, state, &native, message, sizeof message, &length) != SQL_SUCCESS) return {};
    return {reinterpret_cast<char*>(state), reinterpret_cast<char*>(message)};
  }
};

// One page whose first touch stops the touching thread until `supply`.
class MissingPage {
 public:
  MissingPage() {
    // User-mode faults only, which needs no privilege; older kernels lack
    // the flag.
    fd_ = static_cast<int>(syscall(SYS_userfaultfd, O_CLOEXEC | O_NONBLOCK | UFFD_USER_MODE_ONLY));
    if (fd_ < 0) fd_ = static_cast<int>(syscall(SYS_userfaultfd, O_CLOEXEC | O_NONBLOCK));
    if (fd_ < 0) return;
    uffdio_api api{};
    api.api = UFFD_API;
    size_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    page_ = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    uffdio_register watch{};
    watch.range.start = reinterpret_cast<uintptr_t>(page_);
    watch.range.len = size_;
    watch.mode = UFFDIO_REGISTER_MODE_MISSING;
    ready_ = ioctl(fd_, UFFDIO_API, &api) == 0 && page_ != MAP_FAILED && ioctl(fd_, UFFDIO_REGISTER, &watch) == 0;
  }
  ~MissingPage() {
    if (page_ != nullptr && page_ != MAP_FAILED) munmap(page_, size_);
    if (fd_ >= 0) close(fd_);
  }
  bool ready() const { return ready_; }
  void* address() const { return page_; }
  // Waits until a thread touches the page and stops there.
  bool waitForTouch() {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 20000) != 1) return false;
    uffd_msg message{};
    return read(fd_, &message, sizeof message) == sizeof message && message.event == UFFD_EVENT_PAGEFAULT;
  }
  // Gives the page (zeroed); the stopped thread goes on.
  bool supply() {
    std::vector<char> zeros(size_, 0);
    uffdio_copy copy{};
    copy.dst = reinterpret_cast<uintptr_t>(page_);
    copy.src = reinterpret_cast<uintptr_t>(zeros.data());
    copy.len = size_;
    return ioctl(fd_, UFFDIO_COPY, &copy) == 0;
  }

 private:
  int fd_ = -1;
  void* page_ = nullptr;
  size_t size_ = 0;
  bool ready_ = false;
};

TEST(OdbcDriverThreads, ACallOnABusyStatementIsRefusedWithHY010) {
  ASSERT_FALSE(testing::programFixtures().empty()) << "provider_fixtures.prg failed";
  MissingPage page;
  if (!page.ready()) GTEST_SKIP() << "userfaultfd is not available here: " << std::strerror(errno);
  Driver d;
  ASSERT_TRUE(d.load()) << "libTamrixOdbc.so did not load";

  SQLHANDLE env = nullptr, dbc = nullptr, busy = nullptr, other = nullptr;
  ASSERT_EQ(d.allocHandle(SQL_HANDLE_ENV, nullptr, &env), SQL_SUCCESS);
  ASSERT_EQ(d.allocHandle(SQL_HANDLE_DBC, env, &dbc), SQL_SUCCESS);
  std::string connection = "Path=" + testing::programFixtures() + "/provq.tdb";
  ASSERT_TRUE(SQL_SUCCEEDED(d.driverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(connection.data()), SQL_NTS,
                                            nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
      << d.firstDiagnostic(SQL_HANDLE_DBC, dbc).second;
  ASSERT_EQ(d.allocHandle(SQL_HANDLE_STMT, dbc, &busy), SQL_SUCCESS);
  ASSERT_EQ(d.allocHandle(SQL_HANDLE_STMT, dbc, &other), SQL_SUCCESS);
  SQLCHAR gdp[] = "gdp";
  ASSERT_EQ(d.execDirect(busy, gdp, SQL_NTS), SQL_SUCCESS) << d.firstDiagnostic(SQL_HANDLE_STMT, busy).second;
  SQLLEN indicator = 0;
  ASSERT_EQ(d.bindCol(busy, 2, SQL_C_DOUBLE, page.address(), sizeof(double), &indicator), SQL_SUCCESS);

  // The first thread's fetch stops in the middle, writing GDP of 1990Q1.
  std::atomic<SQLRETURN> fetched{-100};
  std::thread first([&] { fetched = d.fetch(busy); });
  if (!page.waitForTouch()) {
    (void)page.supply();
    first.join();
    FAIL() << "the fetch did not reach the bound column";
  }

  // The second thread's calls on the busy statement are refused at once.
  SQLSMALLINT columns = -1;
  EXPECT_EQ(d.numResultCols(busy, &columns), SQL_ERROR);
  EXPECT_EQ(columns, -1) << "nothing answered";
  const auto [state, message] = d.firstDiagnostic(SQL_HANDLE_STMT, busy);
  EXPECT_EQ(state, "HY010");
  EXPECT_EQ(message, "[Tamrix][TamrixOdbc]Function sequence error: the handle is busy");
  EXPECT_EQ(d.freeHandle(SQL_HANDLE_STMT, busy), SQL_ERROR) << "a busy statement is not freed";
  EXPECT_EQ(d.firstDiagnostic(SQL_HANDLE_STMT, busy).first, "HY010");
  EXPECT_EQ(d.cancel(busy), SQL_SUCCESS) << "a cancel from another thread is not refused";

  // A call on another statement of the connection waits for it.
  std::atomic<bool> otherDone{false};
  std::atomic<SQLRETURN> otherResult{-100};
  std::thread third([&] {
    SQLCHAR cons[] = "cons";
    otherResult = d.execDirect(other, cons, SQL_NTS);
    otherDone = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(otherDone) << "the provider's objects were reached by two threads at once";
  EXPECT_EQ(fetched.load(), -100) << "the fetch is still held";

  EXPECT_TRUE(page.supply());
  first.join();
  third.join();
  EXPECT_EQ(fetched.load(), SQL_SUCCESS);
  double value = 0;
  std::memcpy(&value, page.address(), sizeof value);
  EXPECT_EQ(value, 100.0) << "GDP of 1990Q1 is 100";
  EXPECT_EQ(indicator, static_cast<SQLLEN>(sizeof(double)));
  EXPECT_EQ(otherResult.load(), SQL_SUCCESS);
  // Once the call has ended, the statement serves again.
  EXPECT_EQ(d.numResultCols(busy, &columns), SQL_SUCCESS);
  EXPECT_EQ(columns, 2);

  EXPECT_EQ(d.freeHandle(SQL_HANDLE_STMT, other), SQL_SUCCESS);
  EXPECT_EQ(d.freeHandle(SQL_HANDLE_STMT, busy), SQL_SUCCESS);
  EXPECT_EQ(d.disconnect(dbc), SQL_SUCCESS);
  EXPECT_EQ(d.freeHandle(SQL_HANDLE_DBC, dbc), SQL_SUCCESS);
  EXPECT_EQ(d.freeHandle(SQL_HANDLE_ENV, env), SQL_SUCCESS);
}

// A connection of its own, opened with the connection string; null when
// it could not be opened (the reason in `why`).
SQLHANDLE connectTo(const Driver& d, SQLHANDLE env, const std::string& text, std::string& why) {
  SQLHANDLE dbc = nullptr;
  if (d.allocHandle(SQL_HANDLE_DBC, env, &dbc) != SQL_SUCCESS) return nullptr;
  // Exactly as long as the text, with no end mark after it.
  std::vector<SQLCHAR> bytes(text.begin(), text.end());
  if (!SQL_SUCCEEDED(d.driverConnect(dbc, nullptr, bytes.data(), static_cast<SQLSMALLINT>(bytes.size()), nullptr, 0,
                                     nullptr, SQL_DRIVER_NOPROMPT))) {
    why = d.firstDiagnostic(SQL_HANDLE_DBC, dbc).second;
    (void)d.freeHandle(SQL_HANDLE_DBC, dbc);
    return nullptr;
  }
  return dbc;
}

// Reads every row of a command's second column: the values, NaN for NULL.
bool readColumn(const Driver& d, SQLHANDLE dbc, const char* command, std::vector<double>& values, std::string& why) {
  SQLHANDLE stmt = nullptr;
  if (d.allocHandle(SQL_HANDLE_STMT, dbc, &stmt) != SQL_SUCCESS) return false;
  std::string text = command;
  bool ok = d.execDirect(stmt, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS) == SQL_SUCCESS;
  double value = 0;
  SQLLEN indicator = 0;
  ok = ok && d.bindCol(stmt, 2, SQL_C_DOUBLE, &value, sizeof value, &indicator) == SQL_SUCCESS;
  SQLRETURN fetched = SQL_SUCCESS;
  while (ok && (fetched = d.fetch(stmt)) == SQL_SUCCESS) values.push_back(indicator == SQL_NULL_DATA ? NAN : value);
  ok = ok && fetched == SQL_NO_DATA;
  if (!ok) why = d.firstDiagnostic(SQL_HANDLE_STMT, stmt).second;
  (void)d.freeHandle(SQL_HANDLE_STMT, stmt);
  return ok;
}

TEST(OdbcDriverThreads, ManyConnectionsOnManyThreadsEachReadEveryRow) {
  ASSERT_FALSE(testing::programFixtures().empty()) << "provider_fixtures.prg failed";
  Driver d;
  ASSERT_TRUE(d.load()) << "libTamrixOdbc.so did not load";
  SQLHANDLE env = nullptr;
  ASSERT_EQ(d.allocHandle(SQL_HANDLE_ENV, nullptr, &env), SQL_SUCCESS);
  const std::string folder = testing::programFixtures();
  // Several threads on one workfile, others on another workfile and on a
  // database, all at once.
  struct Reader {
    std::string path;
    const char* command;
    size_t rows;
  };
  const Reader kinds[] = {{folder + "/manyrows.wf1", "x", 50000}, {folder + "/prov.wf1", "gdp", 10},
                          {folder + "/provq.tdb", "gdp", 12}};
  constexpr int kThreads = 8;
  std::vector<std::vector<double>> read(kThreads);
  std::vector<std::string> why(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const Reader& kind = kinds[t % 3 == 2 ? 1 + t % 2 : 0];
      SQLHANDLE dbc = connectTo(d, env, "Path=" + kind.path, why[static_cast<size_t>(t)]);
      if (dbc == nullptr) return;
      for (int round = 0; round < (kind.rows > 100 ? 1 : 200); ++round) {
        std::vector<double> values;
        if (!readColumn(d, dbc, kind.command, values, why[static_cast<size_t>(t)])) break;
        read[static_cast<size_t>(t)] = std::move(values);
      }
      (void)d.disconnect(dbc);
      (void)d.freeHandle(SQL_HANDLE_DBC, dbc);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    const Reader& kind = kinds[t % 3 == 2 ? 1 + t % 2 : 0];
    const std::vector<double>& values = read[static_cast<size_t>(t)];
    EXPECT_TRUE(why[static_cast<size_t>(t)].empty()) << t << ": " << why[static_cast<size_t>(t)];
    ASSERT_EQ(values.size(), kind.rows) << t;
    int nulls = 0;
    for (size_t r = 0; r < values.size(); ++r) {
      if (std::isnan(values[r])) ++nulls;
      if (kind.rows == 50000 && r != 4 && r != 5) {
        EXPECT_EQ(values[r], static_cast<double>(r + 1)) << t << " row " << r;
      }
    }
    EXPECT_EQ(nulls, 0) << t;
    if (kind.rows == 50000) {
      // Beyond single precision: values, not NULLs.
      EXPECT_EQ(values[4], 1e300);
      EXPECT_EQ(values[5], -3.5e38);
    } else {
      EXPECT_EQ(values.front(), 100.0) << t;
    }
  }
  EXPECT_EQ(d.freeHandle(SQL_HANDLE_ENV, env), SQL_SUCCESS);
}

// A command that fetches 2000 series, cancelled from a second thread while
// it executes: the execution stops with HY008 well before the uncancelled
// run's time, and the statement then runs the next command as usual.
TEST(OdbcDriverThreads, ALongCommandCancelledFromAnotherThreadStops) {
  ASSERT_FALSE(testing::programFixtures().empty()) << "provider_fixtures.prg failed";
  Driver d;
  ASSERT_TRUE(d.load()) << "libTamrixOdbc.so did not load";
  SQLHANDLE env = nullptr, stmt = nullptr;
  ASSERT_EQ(d.allocHandle(SQL_HANDLE_ENV, nullptr, &env), SQL_SUCCESS);
  std::string why;
  SQLHANDLE dbc = connectTo(d, env, "Path=" + testing::programFixtures() + "/manycols.wf1", why);
  ASSERT_NE(dbc, nullptr) << why;
  ASSERT_EQ(d.allocHandle(SQL_HANDLE_STMT, dbc, &stmt), SQL_SUCCESS);
  using Clock = std::chrono::steady_clock;
  const auto seconds = [](Clock::duration t) { return std::chrono::duration<double>(t).count(); };
  SQLCHAR every[] = "s*";

  // Uncancelled: every series, the date column in front.
  Clock::time_point start = Clock::now();
  ASSERT_EQ(d.execDirect(stmt, every, SQL_NTS), SQL_SUCCESS) << d.firstDiagnostic(SQL_HANDLE_STMT, stmt).second;
  const double whole = seconds(Clock::now() - start);
  SQLSMALLINT columns = 0;
  ASSERT_EQ(d.numResultCols(stmt, &columns), SQL_SUCCESS);
  EXPECT_EQ(columns, 2001);
  // The cancel is asked every 2 ms, so a command of a twentieth of a second
  // is asked many times while it runs (a fast machine runs it in 0.2 s).
  ASSERT_GT(whole, 0.05) << "the command is too short to be cancelled while it runs";

  // Cancelled: a second thread asks until the execution has ended.
  std::atomic<bool> ended{false};
  std::atomic<SQLRETURN> executed{-100};
  start = Clock::now();
  std::thread running([&] {
    executed = d.execDirect(stmt, every, SQL_NTS);
    ended = true;
  });
  SQLRETURN cancelled = SQL_SUCCESS;
  while (!ended && cancelled == SQL_SUCCESS) {
    cancelled = d.cancel(stmt);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  running.join();
  const double stopped = seconds(Clock::now() - start);
  EXPECT_EQ(cancelled, SQL_SUCCESS);
  EXPECT_EQ(executed.load(), SQL_ERROR);
  const auto [state, message] = d.firstDiagnostic(SQL_HANDLE_STMT, stmt);
  EXPECT_EQ(state, "HY008");
  EXPECT_EQ(message, "[Tamrix][TamrixOdbc]Operation canceled");
  EXPECT_LT(stopped, whole / 2) << "the whole command took " << whole << " s";
  EXPECT_EQ(d.numResultCols(stmt, &columns), SQL_SUCCESS);
  EXPECT_EQ(columns, 0) << "a cancelled command leaves no result";

  // Nothing runs: a cancel changes nothing, and the next command reads.
  EXPECT_EQ(d.cancel(stmt), SQL_SUCCESS);
  EXPECT_EQ(d.freeHandle(SQL_HANDLE_STMT, stmt), SQL_SUCCESS);
  std::vector<double> values;
  EXPECT_TRUE(readColumn(d, dbc, "s2000", values, why)) << why;
  ASSERT_EQ(values.size(), 200U);
  EXPECT_EQ(values.back(), 2199.0);
  (void)d.disconnect(dbc);
  (void)d.freeHandle(SQL_HANDLE_DBC, dbc);
  EXPECT_EQ(d.freeHandle(SQL_HANDLE_ENV, env), SQL_SUCCESS);
}

TEST(OdbcDriverConnectionStrings, ALongTextGivenByItsLengthIsReadNoFurther) {
  ASSERT_FALSE(testing::programFixtures().empty()) << "provider_fixtures.prg failed";
  Driver d;
  ASSERT_TRUE(d.load()) << "libTamrixOdbc.so did not load";
  SQLHANDLE env = nullptr;
  ASSERT_EQ(d.allocHandle(SQL_HANDLE_ENV, nullptr, &env), SQL_SUCCESS);
  // About 3,100 characters with no end mark after them (the sanitizer
  // reports a read past the buffer); a key the provider does not know is
  // passed over.
  const std::string longText =
      "Path=" + testing::programFixtures() + "/prov.wf1;Padding=" + std::string(3100, 'x') + ";";
  std::string why;
  SQLHANDLE dbc = connectTo(d, env, longText, why);
  ASSERT_NE(dbc, nullptr) << why;
  std::vector<double> values;
  EXPECT_TRUE(readColumn(d, dbc, "gdp", values, why)) << why;
  EXPECT_EQ(values.size(), 10U);
  (void)d.disconnect(dbc);
  (void)d.freeHandle(SQL_HANDLE_DBC, dbc);
  EXPECT_EQ(d.freeHandle(SQL_HANDLE_ENV, env), SQL_SUCCESS);
}

}  // namespace
}  // namespace tamrix::oledb
