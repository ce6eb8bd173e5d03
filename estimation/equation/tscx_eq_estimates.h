#pragma once
// The panel results a panel or pool equation keeps beside its ordinary
// estimates: the estimated effects (the vector's elements, in the order of
// the estimation's layout), the panel's counts, the GLS weights and random
// components of the estimation (reused by "ITER=NONE"), the instrument
// weighting matrix and the two effects tables. Stored with the equation as
// record 73.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data/matrix/vector.h"
#include "estimation/equation/fixed_effect_spec.h"

namespace tamrix {

class DenseTable;
class Equation;
class SampleObservations;
class TriangularMatrix;
class diskBuffer;
class series;

// Above this many bytes of per-group weights the weights are not kept with
// an equation estimated without "KEEPWGTS".
inline constexpr int64_t kStoredWeightsLimit = 51200;

namespace glsstate {
inline constexpr int16_t kFilled = 0;
inline constexpr int16_t kNoGroupBlocks = 1;
inline constexpr int16_t kEmpty = 2;
}  // namespace glsstate

class PanelGlsWeights {
 public:
  PanelGlsWeights();
  ~PanelGlsWeights();
  PanelGlsWeights(const PanelGlsWeights&) = delete;
  PanelGlsWeights& operator=(const PanelGlsWeights&) = delete;

  // Empty: state 2, no storage.
  void init();
  void release();
  // The storage an EGLS variant fills over N cross-sections and T periods.
  void allocate(int32_t variant, int32_t crossSections, int32_t periods, bool balanced);
  void copyFrom(const PanelGlsWeights& other);
  // Deletes the per-group blocks: state 2 when there was one, else 1.
  void dropGroupBlocks();
  // 8 bytes per element of the section and period thetas, the group
  // variances and the packed group covariance.
  int64_t storedBytes() const;
  // The packed covariance of the groups whose flag is set, in group order;
  // false when there is no covariance or the mask is not one flag per group.
  [[nodiscard]] bool covarianceSubset(TriangularMatrix& out, std::span<const uint8_t> present) const;

  // Its part of record 73, the fixed part only.
  void writeFields(diskBuffer& record) const;
  [[nodiscard]] bool readFields(diskBuffer& record);
  // The fixed bytes of its part: 40, or 130 in state 0.
  int32_t fieldBytes() const;

  int16_t state = glsstate::kEmpty;
  int16_t dimension = 0;
  std::unique_ptr<Vector> components;
  std::unique_ptr<Vector> thetas;
  std::unique_ptr<Vector> sectionThetas;
  std::unique_ptr<Vector> periodThetas;
  std::unique_ptr<Vector> groupVariances;
  std::unique_ptr<Vector> groupWeights;
  std::unique_ptr<TriangularMatrix> groupCovariance;
};

class TsCxEqEstimates : public Vector {
 public:
  // n effects, an empty weights record and a 1 x 1 instrument weighting.
  TsCxEqEstimates(Equation* owner, int32_t n);
  ~TsCxEqEstimates() override;
  // Reads a record 73; null with the error pending (51 for a damaged one).
  static std::unique_ptr<TsCxEqEstimates> readRecord(diskBuffer& record);
  // A deep copy of everything but the owner.
  void copy(const TsCxEqEstimates& other);
  void write(workIOFile& file, ObjRef& ref) override;

  // Drops the per-group weights and the instrument weighting when together
  // they pass kStoredWeightsLimit bytes.
  void limitStoredSize();
  // The series set to 0, then the cross-section and period effects added
  // where the tables give them (d where they do not).
  void fillEffectsSeries(series& target, SampleObservations* sample, double d) const;

  Equation* owner() const { return owner_; }
  void setOwner(Equation* owner) { owner_ = owner; }
  double effectAt(int32_t i) const { return *elementAddress(0, i); }
  // The effects, as many as given (none only for a vector made empty).
  void setEffects(const std::vector<double>& values);

  int32_t crossSectionCount = 0;
  int32_t periodCount = 0;
  std::optional<std::string> termList;
  std::optional<std::string> periodList;
  PanelGlsWeights glsWeights;
  std::unique_ptr<TriangularMatrix> instrumentWeighting;
  std::unique_ptr<FixedEffectSpec> crossSectionEffects;
  std::unique_ptr<FixedEffectSpec> periodEffects;

 private:
  Equation* owner_ = nullptr;
};

// Error 1738 when the equation's panel results have no table of the kind
// (0 cross-section, otherwise period); 53 without valid estimates.
std::unique_ptr<DenseTable> equationEffectsTable(const Equation& equation, int32_t which);

// Registers the readers of records 73, 76 and 77.
void registerPanelEstimatesRecords();

}  // namespace tamrix
