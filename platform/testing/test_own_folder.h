#pragma once
// A folder for each test, fresh in every round of a repeated run.

#include <cstdint>
#include <filesystem>

namespace tamrix::testing {

// How many tests this run has started, counted by the test main: each
// round of a repeated test has a number of its own.
uint64_t testStartCount();
// The running test's own folder in the run directory, named after its suite
// and name: made empty the first time a round of the test asks for it, so
// what an earlier round left is gone, and kept for the rest of the round.
std::filesystem::path testOwnFolder();

}  // namespace tamrix::testing
