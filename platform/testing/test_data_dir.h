#pragma once
// The folders test files read fixtures from. TAMRIX_TEST_DATA_DIR names the
// data/ folder beside the running binary's sources: a std::string that a
// string literal right after it extends, so both TAMRIX_TEST_DATA_DIR "/file"
// and std::string(TAMRIX_TEST_DATA_DIR) + "/file" name a file there. The build
// defines the functions below in a small file of each binary, so the test
// files themselves hold no path of the clone and compile the same in any
// folder. Every test file sees this header without including it, so its
// names stay in the global namespace under names of their own: a namespace
// declared here would change what names like testing:: mean inside
// namespace tamrix.

#include <string>

const char* tamrixTestDataDirectory();

// The source root and the build folder the test binary was built from and
// in, from which tamrix_test_folder names other folders the tests read.
const char* tamrixTestSourceRoot();
const char* tamrixTestBuildRoot();
