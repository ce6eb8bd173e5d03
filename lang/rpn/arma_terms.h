#pragma once
// The ARMA error structure of an equation: its AR, SAR, MA and SMA terms,
// their lags, the cells that hold the terms' present values and the expanded
// lag polynomials in which the seasonal factors multiply the plain ones. The
// compiler builds it from an expression's bracket ("[AR(1)=C(3), MA(2)=0.4]");
// the estimation handler of a list specification builds it from the term
// tables. The estimator, the views, forecasting and simulation read it.
//
// The structure itself is the array of 24 expanded coefficients: the AR block
// (plain, seasonal, cross terms), then the MA block in the same order. The lag
// buffer holds the expanded lags in the same order, AR then MA.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/dbl_array.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class sample;

// Errors of the ARMA structure.
inline constexpr int32_t kMaContinuousSampleError = 32;
inline constexpr int32_t kArmaRootsDegreeError = 511;

// The step-down test of a lag polynomial c[1..n] (c[0] unused): with sign +1
// the AR form 1 - sum c_k z^k, with sign -1 the MA form 1 + sum c_k z^k; true
// when every reflection coefficient stays below 1 - margin in modulus, that
// is when every root lies outside the circle of that margin.
bool isStationaryPolynomial(const double* c, int32_t n, double margin, int32_t sign);

// The ARMA error structure of an equation.
class ARMAstruct : public dblArray {
 public:
  static constexpr int32_t kExpandedCapacity = 24;
  static constexpr int32_t kTableBlock = 25;
  static constexpr int32_t kCoefficientCapacity = 30;

  enum class Kind { kAR, kMA, kSAR, kSMA };
  // One unexpanded term, in the order AR, SAR, MA, SMA.
  struct Term {
    Kind kind;
    int32_t order;
  };
  // One member of the coefficient list: the double that holds the term's
  // present value and the text the user gave for it.
  struct CoefCell {
    double* value = nullptr;
    std::string text;
  };
  // Inverted roots, 4 rows (AR real, AR imaginary, MA real, MA imaginary) of
  // `width` cells each, zero where a row has no more roots.
  struct RootRows {
    int32_t width = 0;
    std::vector<double> cells;
    double& at(int32_t row, int32_t column) { return cells[static_cast<size_t>(row) * width + column]; }
    double at(int32_t row, int32_t column) const { return cells[static_cast<size_t>(row) * width + column]; }
  };

  explicit ARMAstruct(bool backcast);
  ARMAstruct(const ARMAstruct& other);
  ARMAstruct& operator=(const ARMAstruct&) = delete;
  ~ARMAstruct() override;
  std::unique_ptr<ARMAstruct> clone() const { return std::make_unique<ARMAstruct>(*this); }

  // From the term tables of a list specification: lagTable holds four blocks
  // of 25 lags (AR, MA, SAR, SMA); the coefficient list binds to arma count
  // consecutive cells from firstCell on (the handler's coefficients after its
  // regressors). SAR terms without plain AR terms are stored as plain AR
  // terms, and SMA without MA as MA. Error 30 and nothing changed when the
  // expanded terms do not fit.
  [[nodiscard]] bool setTerms(int32_t arCount, int32_t maCount, int32_t sarCount, int32_t smaCount,
                              const int32_t* lagTable, double* firstCell);
  // Appends the cross lags, sets the counts and the largest lags; answers the
  // ARMA coefficient count, or -1 with error 30 when the terms do not fit.
  int32_t combineLags();
  // Reads the present values of the coefficient list into the array and
  // appends the cross coefficients; nothing when the list is empty.
  void expandSeasonalCoefficients();
  // The expanded MA coefficients from the MA term values (plain, then
  // seasonal) into target (expandedMaCount() doubles).
  void expandMACoefficients(double* target, const double* const* values) const;

  // Reads the contents of an ARMA bracket: items word(lag)=value, with the
  // settings BACKCAST=, INITMA= and ESTSMPL= after them. Error 14 for a
  // malformed item, 30 for too many terms, 112 and 132 for a bad @COEF index.
  [[nodiscard]] bool parseTermText(const vstring& text);
  // One pass over the bracket for one term kind (see parseTermText).
  [[nodiscard]] bool parseTermAssignments(const std::string& text, Kind kind, int32_t position,
                                          int32_t& counter, int32_t& numbers);

  // In place from the sample's last observation back to its first:
  // x_t - sum phi_k x_(t-lag_k) at included observations, NA at the others.
  void applyARFilter(double* x, const sample& smpl) const;
  // The innovations of the AR-filtered residuals v over the sample:
  // e_t = v_t - sum theta_k e_(t-lag_k) with backcast presample innovations
  // when backcasting is requested and the MA polynomial is invertible.
  // maCoefficients null: the structure's own expansion. output null: the
  // innovations stay in work, time t at q + t; work null: a local one of
  // n + 2q doubles. extendTo -1 for the plain sample. Error 32 for a sample
  // with gaps.
  [[nodiscard]] bool applyMAFilter(const double* maCoefficients, const double* v, const sample& smpl,
                                   double* output, double* work, int32_t extendTo);
  // The same filtering of `count` values in a row (those of a sample
  // without gaps, its first at rows[0]), the innovations left in work (n +
  // 2q doubles, time t at q + t).
  void applyMAFilterToRows(const double* maCoefficients, const double* rows, int32_t count, double* work) {
    filterRange(maCoefficients, rows, 0, count - 1, nullptr, work, -1);
  }
  // The value at observation t of the bracketed term inside an expression:
  // sum phi_k u_(t-lag_k) + sum theta_k e_(t-lag_k), from the values that
  // buildTermValues made before the run; 0 while they are being prepared
  // (the residuals that build them read the expression without its term),
  // NA where they are unknown.
  double termValueAt(int32_t t) const;
  void prepareTermValues();
  bool termValuesReady() const { return termState_ == TermState::kReady; }
  // Whether a run prepared the values (or is preparing them).
  bool termValuesAvailable() const { return termState_ != TermState::kNone; }
  // From the structural disturbances u of page observations 0..count - 1
  // (NA where unknown): their innovations as the estimation filtered them
  // (the bracket's BACKCAST=, INITMA= and ESTSMPL= settings), carried on
  // while the data go on; after the data the disturbances go on as their
  // forecasts with zero innovations.
  [[nodiscard]] bool buildTermValues(const double* u, int32_t count);
  // The inverted roots of the plain and seasonal polynomials, each row in
  // decreasing real part; none, with the message "Unable to compute ARMA
  // roots", when they cannot be had. maValues: plain then seasonal MA term
  // values in place of the structure's.
  std::optional<RootRows> computeRoots(bool suppressAR, const double* maValues);
  // The lag polynomials: AR 1, -phi at each lag (summed); MA 1, +theta.
  void lagPolynomials(std::vector<double>& ar, std::vector<double>& ma) const;

  // Counts.
  int32_t arPlainCount() const { return arPlain_; }
  int32_t sarCount() const { return sar_; }
  int32_t maPlainCount() const { return maPlain_; }
  int32_t smaCount() const { return sma_; }
  int32_t arTermCount() const { return arPlain_ + sar_; }
  int32_t maTermCount() const { return maPlain_ + sma_; }
  int32_t expandedArCount() const { return expandedAr_; }
  int32_t expandedMaCount() const { return expandedMa_; }
  int32_t armaCoefficientCount() const { return arTermCount() + maTermCount(); }
  int32_t largestArLag() const { return maxArLag_; }
  int32_t largestMaLag() const { return maxMaLag_; }
  // Expanded lags and coefficients: AR from 0, MA from expandedArCount().
  int32_t lag(int32_t i) const { return lags_[static_cast<size_t>(i)]; }
  double coefficient(int32_t i) const { return values()[i]; }
  const double* maCoefficients() const { return values() + expandedAr_; }
  // The unexpanded terms, in the order AR, SAR, MA, SMA.
  const std::vector<Term>& terms() const { return terms_; }
  const std::vector<CoefCell>& coefficientList() const { return cells_; }

  bool backcastRequested() const { return backcastRequested_ != 0; }
  bool backcastInEffect() const { return backcastInEffect_ != 0; }
  bool backcast() const { return backcastRequested(); }
  int32_t backcastObservation() const { return backcastObs_; }
  int32_t estimationEndObservation() const { return estimationEndObs_; }

  // The innovations kept for forecasting and simulation, over first..last.
  void setInnovationCache(std::unique_ptr<dblArray> cache, int32_t first, int32_t last);
  const dblArray* innovationCache() const { return cache_.get(); }
  int32_t cacheFirst() const { return cacheFirst_; }
  int32_t cacheLast() const { return cacheLast_; }
  void freeInnovationCache();

 private:
  enum class TermState { kNone, kPreparing, kReady };
  // The MA recursion over first..last of v (see applyMAFilter).
  void filterRange(const double* maCoefficients, const double* v, int32_t first, int32_t last, double* output,
                   double* work, int32_t extendTo);
  void insertInvertedRoots(RootRows& rows, int32_t rowPair, const std::vector<double>& polynomial,
                           int32_t& filled) const;
  void readSettings(const std::string& upper, const std::string& text);
  void rebuildTerms();

  std::array<int32_t, kExpandedCapacity> lags_{};
  // Offsets into the lag buffer.
  int32_t sarPos_ = 0;
  int32_t maPos_ = 0;
  int32_t smaPos_ = 0;
  std::vector<CoefCell> cells_;
  int32_t maPlain_ = 0;
  int32_t sma_ = 0;
  int32_t expandedMa_ = 0;
  int32_t arPlain_ = 0;
  int32_t sar_ = 0;
  int32_t expandedAr_ = 0;
  int32_t maxArLag_ = 0;
  int32_t maxMaLag_ = 0;
  int32_t backcastRequested_ = 0;
  int32_t backcastInEffect_ = 0;
  int32_t backcastObs_ = 0;
  int32_t estimationEndObs_ = 0;
  std::unique_ptr<dblArray> cache_;
  int32_t cacheFirst_ = 0;
  int32_t cacheLast_ = 0;
  // The cells of @COEF references, the structure's own coefficient store.
  std::array<double, kTableBlock> ownCells_{};
  std::vector<Term> terms_;
  std::vector<double> termValues_;
  TermState termState_ = TermState::kNone;
};

}  // namespace tamrix
