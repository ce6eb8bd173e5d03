#pragma once
// The columns of a reference data file for the estimation tests: a header
// line, then comma-separated numbers.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tamrix::testing {

inline std::vector<std::vector<double>> readColumns(const std::string& path, size_t columns) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  std::vector<std::vector<double>> data(columns);
  while (std::getline(in, line)) {
    std::stringstream fields(line);
    std::string cell;
    for (size_t j = 0; j < columns && std::getline(fields, cell, ','); ++j)
      data[j].push_back(std::stod(cell));
  }
  return data;
}

}  // namespace tamrix::testing
