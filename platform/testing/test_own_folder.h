#pragma once
// A folder for each test, fresh in every round of a repeated run, and paths
// on a memory file system.

#include <cstdint>
#include <filesystem>

namespace tamrix::testing {

// How many tests this run has started, counted by the test main: each
// round of a repeated test has a number of its own.
uint64_t testStartCount();
// The run directory on a memory file system (/dev/shm), made by the test
// main at the first call and removed with the run directory; the run
// directory itself where the machine has none.
std::filesystem::path memoryRunDirectory();
// A path there with nothing at it yet, for files a test changes many times
// through the database engine, which syncs every change to the disk: what
// is not about the disk reads the same there.
std::filesystem::path memoryTestPath(const char* name);
// The running test's own folder in the run directory, named after its suite
// and name: made empty the first time a round of the test asks for it, so
// what an earlier round left is gone, and kept for the rest of the round.
std::filesystem::path testOwnFolder();

}  // namespace tamrix::testing
