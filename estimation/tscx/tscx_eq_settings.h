#pragma once
// The settings record of one panel or pool estimation: fifteen words that
// the handler fills from the equation's options and its sample index, and
// that the estimators read. Also the names under which the settings appear
// in output, the rules that refuse forbidden combinations, the group
// structure a pool's stacked data or a panel index offers to the shared
// estimation code, and the binding of a coefficient list to the vector
// "COEF=" names.

#include <cstdint>
#include <string>

#include "estimation/equation/method_codes.h"

namespace tamrix {

class PanelIndex;
class var_list;

// The groups of the observations of one estimation, by cross-section
// (dimension 1) and by period (dimension 2), in the order the estimation's
// data are stacked. A panel index and a pool's stacked data both give them.
class TsCxGroupData {
 public:
  virtual ~TsCxGroupData() = default;
  virtual int32_t observationCount() const = 0;
  // Cross-sections (pool members) for dimension 1, periods otherwise.
  virtual int32_t groupCount(int32_t dimension) const = 0;
  // The group of the observation at position p of the stacked data.
  virtual int32_t groupOf(int32_t dimension, int32_t p) const = 0;
  // Every cross-section has every period.
  virtual bool isBalanced() const = 0;
};

// The groups of a panel index, its observations in cross-section order.
class PanelIndexGroups final : public TsCxGroupData {
 public:
  explicit PanelIndexGroups(const PanelIndex& index) : index_(index) {}
  int32_t observationCount() const override;
  int32_t groupCount(int32_t dimension) const override;
  int32_t groupOf(int32_t dimension, int32_t p) const override;
  bool isBalanced() const override;

 private:
  const PanelIndex& index_;
};

class TsCxEqSettings {
 public:
  // The values reset gives.
  TsCxEqSettings() = default;

  // Every word 0 but longDimension, balanced, maxPairCount, dfCorrection
  // and unbalancedSur, which are 1.
  void reset();
  // The three codes, and the fixed and random bits that follow from the kind.
  void setEffects(int32_t kind, int32_t variant, int32_t gmm);
  // setEffects, then the other settings of another record.
  void setEffectsFrom(const TsCxEqSettings& other, int32_t kind, int32_t variant, int32_t gmm);
  // setEffects, the shape of the index, and the rest from the options read
  // by a fresh panel option set.
  void readPanelOptions(const PanelIndex& index, int32_t kind, int32_t variant, int32_t gmm,
                        const EquationOptions* options);
  // The same for a pool, its shape from the stacked data; the pool's own
  // option words are its option set's to read.
  void readPoolOptions(const TsCxGroupData& pool, int32_t kind, int32_t variant, int32_t gmm,
                       const EquationOptions* options);
  // The effects kind of the fixed part: 1, 3 and 5 stay, 7 gives 3, 8 gives
  // 1, other kinds 0.
  int32_t fixedPart() const;
  // 1 first differences (kinds 9, 11), 2 orthogonal deviations (10, 12).
  int32_t differencingKind() const;

  // Output names of a code; error 500 and empty outside the range.
  static std::string componentMethodName(int32_t code);
  static std::string coefCovarianceName(int32_t code);
  static std::string gmmWeightingName(int32_t code);

  // False, with 713, 445 or 706 and their texts, for the first rule the
  // settings break; with report false the error is cleared again.
  bool checkCompatibility(bool report) const;

  int32_t effectsKind = 0;
  int32_t glsVariant = 0;
  int32_t coefCovariance = 0;
  int32_t gmmWeighting = 0;
  int32_t iterationMode = 0;
  int32_t fixedEffects = 0;
  int32_t randomEffects = 0;
  int32_t componentMethod = 0;
  int32_t longDimension = 1;
  int32_t balanced = 1;
  int32_t maxPairCount = 1;
  int32_t dfCorrection = 1;
  int32_t unbalancedSur = 1;
  int32_t usePreSpecified = 0;
  // Carried from the options as it was read; no estimator gives it meaning.
  int32_t optionWord = 0;

 private:
  void copyFromOptionSet(const class TsCxEqTran& options);
};

// Binds the coefficient list of an estimation to n elements of the vector
// named `name`: C(1) ... C(n) of the default vector for "C" (error 19 when
// it is too short), else NAME(1) ... NAME(n), the vector made in the active
// page when absent and extended when shorter; error 83 when the name is
// another kind of object. False on failure.
[[nodiscard]] bool bindCoefficientVector(var_list& list, const std::string& name, int32_t n);

}  // namespace tamrix
