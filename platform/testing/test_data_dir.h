#pragma once
// The fixture folder of the running test binary: the data/ folder beside its
// sources, which tests name as TAMRIX_TEST_DATA_DIR. The build defines it in
// a small file of each binary, so the test files themselves hold no path of
// the clone and compile the same in any folder. Every test file sees this
// declaration without including it, so it stays in the global namespace
// under a name of its own: a namespace declared here would change what
// names like testing:: mean inside namespace tamrix.

const char* tamrixTestDataDirectory();

// The source root and the build folder the test binary was built from and
// in, from which tamrix_test_folder names other folders the tests read.
const char* tamrixTestSourceRoot();
const char* tamrixTestBuildRoot();
