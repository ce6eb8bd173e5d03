#pragma once
// The option set of a pool equation: the shared panel and pool options with
// the pool's specification split into its seven parts and the estimation
// sample. It carries a pool's specification into the estimation dialog, the
// handler and the tests, and Pool::applyTransfer writes it back.

#include <cstdint>
#include <string>

#include "estimation/dialogs/tscx_eq_tran.h"

namespace tamrix {

class Pool;

class PoolEqTran : public TsCxEqTran {
 public:
  PoolEqTran() = default;
  // The pool's specification; error 500 for a method kind other than least
  // squares, two-stage least squares or the system conversion's copy.
  explicit PoolEqTran(const Pool& pool);

  void clearTexts();
  void readSpecification(const Pool& pool);
  void readEffects(const Pool& pool) { setEffectsFromKind(effectsKindOf(pool)); }
  void readWeights(const Pool& pool);
  void readFromPool(const Pool& pool);
  void setEffectsFromKind(int32_t kind);
  void setWeightsFromVariant(int32_t variant);
  // The shared options, then the constant option: C puts "C" first among
  // the common regressors, N removes it.
  void readOptions(const EquationOptions* options) override;
  // Whether an AR term stands among the regressors.
  bool hasArTerms() const;
  bool usesStartingValues() const override { return hasArTerms(); }
  // A dependent variable and at least one regressor.
  bool hasRegressors() const;

  std::string sampleText;
  std::string dependentVariables;
  std::string commonRegressors;
  std::string crossSectionRegressors;
  std::string periodRegressors;
  std::string commonInstruments;
  std::string crossSectionInstruments;
  std::string periodInstruments;
  int32_t includeCrossSectionEffects = 0;
  int32_t dependentTransform = 0;

 private:
  static int32_t effectsKindOf(const Pool& pool);
};

}  // namespace tamrix
