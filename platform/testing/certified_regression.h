#pragma once
// The certified linear regression reference files (matrix/tests/data/nist/),
// as the solver's tests and the estimation command's tests read them, and
// the log relative error they compare by.

#include <filesystem>
#include <vector>

namespace tamrix::testing {

struct CertifiedRegression {
  std::vector<double> estimates;
  std::vector<double> errors;
  double sd = 0.0;
  double r2 = 0.0;
  std::vector<std::vector<double>> data;  // y first, then the predictors
};

// The certified values and the data of one file; a file that cannot be read
// fails the running test and gives an empty record.
CertifiedRegression readCertifiedRegression(const std::filesystem::path& file);

// -log10 of the relative error, or of the absolute error where the reference
// is 0; capped at 15, the digits the references carry.
double logRelativeError(double value, double reference);

}  // namespace tamrix::testing
