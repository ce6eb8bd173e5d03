#pragma once
// The option set that panel and pool equations share: it reads the
// estimation options of such an equation from its 20 option strings into
// codes, writes them back in canonical order (keeping the strings it does
// not own), derives the codes handlers and estimators work with, and carries
// the texts dialogs list for each choice. Panel and pool equations derive
// their own sets from it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "estimation/equation/method_codes.h"
#include "runtime/error_codes.h"

namespace tamrix {

namespace tscx {
// Effects settings of one dimension.
inline constexpr int32_t kNoEffects = 0, kFixed = 1, kRandom = 2, kFirstDifferences = 3,
                         kOrthogonalDeviations = 4;
// Method kinds.
inline constexpr int32_t kLeastSquares = 0, kTsls = 1, kGmm = 2;
// Bits of the fixed- and random-effects words.
inline constexpr int32_t kCrossSectionBit = 1, kPeriodBit = 2;
inline constexpr int32_t kNotAllowedError = errorcode::kNotAllowed;
}  // namespace tscx

class TsCxEqTran {
 public:
  TsCxEqTran();
  virtual ~TsCxEqTran() = default;
  TsCxEqTran(const TsCxEqTran&) = default;
  TsCxEqTran& operator=(const TsCxEqTran&) = default;

  // Reads the options (null: nothing happens); later steps override
  // earlier ones, unknown values leave a field as it was. Never fails.
  virtual void readOptions(const EquationOptions* options);
  // Rebuilds the list: the strings this set does not own, packed to the
  // front, then its own in canonical order; with manageDisplay the display
  // option is this set's too. Answers the number of strings in use. When
  // they would be more than the list holds, error 713 and the list unchanged
  // (the answer is then -1).
  virtual int32_t writeOptions(EquationOptions& options, bool manageDisplay);
  // True when a coefficient name is given; otherwise asks for one on the
  // status line and in a running program's log.
  virtual bool checkCoefficientName() const;
  virtual bool usesStartingValues() const { return false; }
  virtual bool usesDerivatives() const { return false; }

  // The combination of cross-section and period effects, 0-12; 713 "for
  // effects" for a differenced cross-section with random period effects,
  // 500 for an unknown cross-section code (both 0).
  int32_t effectsCombination() const;
  // 0 none, 1-4 the weights, 5-7 random effects by dimension.
  int32_t eglsVariant() const;
  // 0 weights once then coefficients to convergence, 1 simultaneous, 2
  // sequential, 3 weights once then coefficients once.
  int32_t iterationMode() const;
  bool needsIterationControls() const;
  bool hasCustomCoefficientName() const { return coefficientName != "C"; }
  // The GMM weighting a differenced or level specification starts from.
  int32_t defaultGmmWeighting() const { return crossSectionEffects == tscx::kFirstDifferences ? 8 : 0; }

  std::string coefficientOption() const;
  std::string componentMethodOption() const;
  std::string weightingKeyword(int32_t code) const;
  std::string covarianceOption() const;
  std::string gmmOption() const;

  // The texts dialogs list, in code order.
  static const std::vector<std::string_view>& effectsNames();
  static const std::vector<std::string_view>& weightsNames();
  static const std::vector<std::string_view>& gmmWeightingNames();
  static const std::vector<std::string_view>& coefCovarianceNames();
  static const std::vector<std::string_view>& startingValueNames();
  // The start fraction of a starting-values choice (-1 user supplied).
  static double startFractionOfChoice(int32_t choice);

  int32_t balanceSample = 0;
  int32_t methodKind = tscx::kLeastSquares;
  int32_t crossSectionEffects = tscx::kNoEffects;
  int32_t periodEffects = tscx::kNoEffects;
  int32_t weights = 0;
  int32_t componentMethod = 0;
  int32_t coefCovariance = 0;
  int32_t gmmWeighting = 0;
  int32_t keepWeights = 0;
  int32_t usePreSpecified = 0;
  int32_t noDfCorrection = 0;
  int32_t unbalancedSur = 0;
  int32_t expandArInstruments = 1;
  double startFraction = 1.0;
  int32_t startChoice = 0;
  std::string maxIterationsText;
  std::string toleranceText;
  int32_t iterOneC = 1;
  int32_t iterSim = 0;
  int32_t iterSeq = 0;
  int32_t iterOneB = 0;
  int32_t showOptions = 0;
  int32_t numericDerivatives = 0;
  int32_t favourAccuracy = 1;
  int32_t favourSpeed = 0;
  std::string coefficientName = "C";

 protected:
  // The options this set appends, in order, after the kept strings;
  // `incoming` is the list before rewriting.
  virtual void appendOwnOptions(const EquationOptions& incoming, bool manageDisplay,
                                std::vector<std::string>& out) const;
  // Whether a string is one this set owns and so drops when rewriting.
  virtual bool ownsOption(const std::string& option, bool manageDisplay) const;
  void setIteration(int32_t oneC, int32_t sim, int32_t seq, int32_t oneB);
};

}  // namespace tamrix
