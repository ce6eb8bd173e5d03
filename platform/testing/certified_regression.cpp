/*
 * Reads a regression's certified figures and data from a text file in one pass, and scores
 * computed values by their agreeing digits. Lines are told apart by their first word, while two
 * flags track how far the reading has come.
 */
#include "platform/testing/certified_regression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace tamrix::testing {

CertifiedRegression readCertifiedRegression(const std::filesystem::path& file) {
  std::ifstream in(file);
  EXPECT_TRUE(in.good()) << file;
  CertifiedRegression c;
  std::string line;
  bool inData = false;
  bool afterResidual = false;
  while (std::getline(in, line)) {
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (inData) {
      if (first.empty()) continue;
      std::vector<double> row{std::stod(first)};
      for (std::string v; words >> v;) row.push_back(std::stod(v));
      c.data.push_back(row);
    } else if (first.size() >= 2 && first[0] == 'B' && std::isdigit(static_cast<unsigned char>(first[1]))) {
      std::string estimate;
      std::string error;
      // Rows starting with "B" and a digit count as coefficients only before the residual heading.
      if (words >> estimate >> error && !afterResidual) {
        c.estimates.push_back(std::stod(estimate));
        c.errors.push_back(std::stod(error));
      }
    } else if (first == "Residual" && c.sd == 0.0 && line.find("Standard") == std::string::npos) {
      afterResidual = true;
    } else if (first == "Standard" && afterResidual && c.sd == 0.0) {
      std::string deviation;
      std::string value;
      words >> deviation >> value;
      c.sd = std::stod(value);
    } else if (first == "R-Squared") {
      std::string value;
      words >> value;
      c.r2 = std::stod(value);
    } else if (first == "Data:" && line.find('y') != std::string::npos && afterResidual) {
      // From here on each line that is not blank is a row of numbers, its first word already read.
      inData = true;
    }
  }
  return c;
}

double logRelativeError(double value, double reference) {
  const double error =
      reference == 0.0 ? std::fabs(value) : std::fabs(value - reference) / std::fabs(reference);
  // Only NaN differs from itself; it scores no digits.
  if (!(error == error)) return 0.0;
  // An exact match has no finite logarithm and gets the cap of 15. An error of 0.001 scores 3, and
  // errors of 1 or more score 0.
  return error == 0.0 ? 15.0 : std::clamp(-std::log10(error), 0.0, 15.0);
}

}  // namespace tamrix::testing
