#pragma once

// Reading saved output back through the test script tests/data/read_back.py
// (Python's csv module, its html.parser and a small RTF reader), which shares
// no code with the writers.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/sys/child_process.h"
#include "platform/testing/test_support.h"

namespace tamrix::testing {

// A fresh path in the test's run directory.
inline std::filesystem::path scratch(const std::string& name) {
  const std::filesystem::path p = testRunDirectory() / name;
  std::filesystem::remove(p);
  return p;
}

// Runs the reader script of `kind` over `input`, its answer written to the
// scratch file `resultName`; false when Python cannot be started.
inline bool runReader(const char* kind, const std::filesystem::path& input, const std::string& resultName,
                      std::string& output) {
  const std::filesystem::path result = scratch(resultName);
  const std::string script = std::string(TAMRIX_TEST_DATA_DIR) + "/read_back.py";
  auto child = platform::ChildProcess::start({"python3", script, kind, input.string(), result.string()});
  if (child == nullptr) return false;
  if (child->wait(60000) != platform::ChildProcess::Wait::kExited) {
    child->kill();
    ADD_FAILURE() << "the reader did not end";
    return true;
  }
  EXPECT_EQ(child->exitStatus(), 0) << "the reader refused " << input;
  output = readFileBytes(result);
  return true;
}

// Rows of fields from the reader's lines ("f" and hexadecimal digits of the
// field's UTF-8 bytes); an empty line ends a row.
inline std::vector<std::vector<std::string>> rowsOf(const std::string& hexLines) {
  std::vector<std::vector<std::string>> rows(1);
  size_t at = 0;
  while (at < hexLines.size()) {
    const size_t end = hexLines.find('\n', at);
    const std::string line = hexLines.substr(at, end - at);
    at = end == std::string::npos ? hexLines.size() : end + 1;
    if (line.empty()) {
      rows.emplace_back();
      continue;
    }
    std::string field;
    for (size_t i = 1; i + 1 < line.size(); i += 2)
      field.push_back(static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16)));
    rows.back().push_back(field);
  }
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

}  // namespace tamrix::testing
