// The loader of the libraries the program loads at their first call, over a
// table of entries written here in place of the generated one: a library
// that loads points its entries at its functions; one that cannot be found,
// a numeric library that cannot be found, and one that lacks a function the
// program calls end the process with a message naming what is missing,
// never a crash or a call through a null address.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "app/shell/deferred_libraries.h"
#include "platform/sys/shared_library.h"

// The table the build otherwise generates (cmake/DeferredLibraryEntries.cmake):
// entry 0 is cos of the C mathematics library, entry 1 a function that
// library lacks, entry 2 a function of a library that is not there, entry 3
// the same of a numeric library (loaded on one processor), entry 4 a
// function of SQLite's library, which nothing in this binary links.
extern "C" {

void* tamrix_deferred_entries[] = {nullptr, nullptr, nullptr, nullptr, nullptr};
const char* const tamrix_deferred_names[] = {"cos", "tamrix_no_such_function", "tamrix_absent_entry",
                                             "tamrix_absent_numeric_entry", "sqlite3_libversion"};
const int tamrix_deferred_entry_libraries[] = {0, 1, 2, 3, 4};
const int tamrix_deferred_entry_count = 5;
const char* const tamrix_deferred_library_names[] = {"libm.so.6", "libm.so.6", "libtamrix-absent.so.1",
                                                     "libtamrix-absent-numeric.so.0", "libsqlite3.so.0"};
const int tamrix_deferred_library_one_processor[] = {0, 0, 0, 1, 0};
const int tamrix_deferred_library_count = 5;
}

namespace {

TEST(DeferredLibraries, ALoadedLibraryPointsItsEntriesAtItsFunctions) {
  tamrix_load_deferred_library(0);
  void* const libm = dlopen("libm.so.6", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(libm, nullptr);
  EXPECT_EQ(tamrix_deferred_entries[0], dlsym(libm, "cos"));
  EXPECT_NE(tamrix_deferred_entries[0], nullptr);
  dlclose(libm);
}

// A library loaded at its first call is found through its handle (its
// entries point into it) but is not in the scope every later load searches
// first: a library loaded after it binds its own symbols without passing
// through it, whatever the run loaded before. Loaded for the window module,
// it is in that scope.
TEST(DeferredLibraries, ALoadedLibraryIsSeenThroughItsHandleNotByTheLibrariesLoadedAfterIt) {
  ASSERT_EQ(dlopen("libsqlite3.so.0", RTLD_LAZY | RTLD_NOLOAD), nullptr) << "the binary links SQLite's library";
  tamrix_load_deferred_library(4);
  void* const sqlite = dlopen("libsqlite3.so.0", RTLD_LAZY | RTLD_NOLOAD);
  ASSERT_NE(sqlite, nullptr);
  EXPECT_EQ(tamrix_deferred_entries[4], dlsym(sqlite, "sqlite3_libversion"));
  EXPECT_NE(tamrix_deferred_entries[4], nullptr);
  EXPECT_EQ(dlsym(RTLD_DEFAULT, "sqlite3_libversion"), nullptr);

  void* const shared = tamrix::platform::loadLinkedLibrary(
      "libsqlite3.so.0", tamrix::platform::LibraryBinding::kAtLoad, tamrix::platform::LibraryReach::kEveryLaterLibrary);
  ASSERT_EQ(shared, sqlite);
  EXPECT_EQ(dlsym(RTLD_DEFAULT, "sqlite3_libversion"), tamrix_deferred_entries[4]);
  dlclose(sqlite);
}

struct Failure {
  int entry;
  const char* message;  // a regular expression over the standard error
};

TEST(DeferredLibraries, ALibraryThatCannotServeEndsTheProgramWithItsName) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Failure failures[] = {
      {1, "tamrix: The library libm\\.so\\.6 has no function tamrix_no_such_function, which the program "
          "calls: .*tamrix_no_such_function"},
      {2, "tamrix: The library libtamrix-absent\\.so\\.1 could not be loaded: .*libtamrix-absent\\.so\\.1"},
      {3, "tamrix: The library libtamrix-absent-numeric\\.so\\.0 could not be loaded: "
          ".*libtamrix-absent-numeric\\.so\\.0"},
  };
  for (const Failure& failure : failures) {
    SCOPED_TRACE(tamrix_deferred_names[failure.entry]);
    EXPECT_EXIT(tamrix_load_deferred_library(failure.entry), testing::ExitedWithCode(1), failure.message);
    EXPECT_EQ(tamrix_deferred_entries[failure.entry], nullptr);
  }
}

}  // namespace
