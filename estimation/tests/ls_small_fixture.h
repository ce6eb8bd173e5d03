#pragma once
// The least-squares fixture of make_ls_reference.R as series Y, X1 and X2
// of the current page (a page of 25 undated observations).

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "platform/testing/test_support.h"

namespace tamrix::testing {

// False when the file or a series could not be made.
inline bool fillLsSmallSeries() {
  std::ifstream in(std::string(tamrixTestSourceRoot()) + "/estimation/tests/data/ls_small.csv");
  if (!in.good()) return false;
  std::string line;
  std::getline(in, line);
  std::vector<series*> columns;
  for (const char* name : {"Y", "X1", "X2"}) {
    columns.push_back(series::constructNamed(vstring(name), true, true, serieskind::kNumeric));
    if (columns.back() == nullptr) return false;
  }
  for (size_t i = 0; std::getline(in, line) && i < 25; ++i) {
    std::stringstream fields(line);
    std::string field;
    for (series* s : columns) {
      std::getline(fields, field, ',');
      s->elements()[i] = std::stod(field);
    }
  }
  return true;
}

}  // namespace tamrix::testing
