#pragma once
// Vectors, packed matrices and reference files for the multivariate ARCH tests.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"

namespace tamrix::archtest {

inline DblVector vectorOf(const std::vector<double>& values) {
  DblVector v;
  v.allocate(static_cast<int32_t>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) v[static_cast<int32_t>(i)] = values[i];
  return v;
}

inline SymmMatrix packedOf(const std::vector<double>& values, int32_t n) {
  SymmMatrix s;
  s.allocate(n);
  for (size_t i = 0; i < values.size(); ++i) s.data[i] = values[i];
  return s;
}

inline std::vector<double> valuesOf(const DblVector& v) {
  std::vector<double> out;
  for (int32_t i = 0; i < v.length; ++i) out.push_back(v[i]);
  return out;
}

// The comma-separated numbers of every line of a fixture that is not a
// comment; a line's leading word (such as "free") is kept as its tag.
struct CsvLine {
  std::string tag;
  std::vector<double> values;
};

inline std::vector<CsvLine> readCsv(const std::string& path) {
  std::vector<CsvLine> lines;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    CsvLine parsed;
    std::stringstream cells(line);
    std::string cell;
    bool first = true;
    while (std::getline(cells, cell, ',')) {
      if (first && !cell.empty() && std::isalpha(static_cast<unsigned char>(cell[0])) != 0) {
        parsed.tag = cell;
      } else {
        parsed.values.push_back(std::stod(cell));
      }
      first = false;
    }
    lines.push_back(parsed);
  }
  return lines;
}

}  // namespace tamrix::archtest
