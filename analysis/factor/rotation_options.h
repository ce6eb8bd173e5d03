#pragma once
// The specification of one factor rotation: type, criterion and its
// parameters, row weighting, iteration control and the starting rotations.
// Built from an option list (the command's, or the stored text of the last
// rotation), edited by the rotation dialog, validated, and written back as
// the option text the factor object keeps.

#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/factor/factor_specification.h"
#include "estimation/dialogs/random_seed_option.h"

namespace tamrix {

inline constexpr int32_t kRotationIncompleteError = 1317;
inline constexpr int32_t kRotationMostStarts = 10000;

class RotationOptions {
 public:
  static constexpr std::array<const char*, 22> kMethodKeywords{
      "biquart", "cf",      "entropy", "entratio", "equamax",   "parsimony", "gcf",      "geomin",
      "hk",      "infomax", "oblimin", "oblimax",  "orthomax",  "parsimax",  "pattern",  "promax",
      "quartimax", "simplimax", "tandemi", "tandemii", "target", "varimax"};
  static constexpr std::array<const char*, 22> kMethodNames{
      "Biquartimax", "Crawford-Ferguson", "Entropy",   "Entropy ratio",      "Equamax", "Factor parsimony",
      "Generalized CF", "Geomin",         "Harris-Kaiser", "Infomax",        "Oblimin", "Oblimax",
      "Orthomax",    "Parsimax",          "Pattern simplicity", "Promax",    "Quartimax", "Simplimax",
      "Tandem I",    "Tandem II",         "Target",    "Varimax"};
  static constexpr std::array<const char*, 2> kTypeNames{"Orthogonal", "Oblique"};
  static constexpr std::array<const char*, 3> kWeightKeywords{"none", "kaiser", "cureton"};
  static constexpr std::array<const char*, 3> kWeightNames{"None", "Kaiser", "Cureton-Mulaik"};
  static constexpr std::array<const char*, 4> kStartKeywords{"unrotated", "random", "user", "previous"};
  static constexpr std::array<const char*, 4> kStartNames{"Unrotated", "Random", "User-specified", "Previous"};
  static constexpr int32_t kTarget = 20, kVarimax = 21, kHarrisKaiser = 8, kPromax = 15, kOrthomax = 12;

  RotationOptions(int32_t factorCount, int32_t variableCount, bool previousAllowed, std::span<const vstring> options);

  void setDefaults();
  void parse(std::span<const vstring> options);
  int32_t writeOptions(FactorOptionList& options, int32_t start) const;
  [[nodiscard]] std::string optionText() const;
  [[nodiscard]] bool validate(bool asCommand) const;

  [[nodiscard]] int32_t parameterCount() const { return parameterCountOf(method); }
  [[nodiscard]] static int32_t parameterCountOf(int32_t index);
  [[nodiscard]] static std::string defaultParameter(int32_t index);
  [[nodiscard]] std::string parameterName(int32_t i) const;
  void resetParameters();
  // The parameter values (the target's elements column by column); false
  // with the error pending.
  [[nodiscard]] bool parameters(std::vector<double>& out) const;
  // 1 unless the starts are random; -1 while an error is pending.
  [[nodiscard]] int32_t startCount() const;

  [[nodiscard]] bool isOrthoblique() const { return method == kHarrisKaiser || method == kPromax; }
  [[nodiscard]] bool offeredFor(int32_t index, int32_t rotationType) const {
    return index >= 0 && index < 22 && (rotationType == 0 ? orthogonalMethods : obliqueMethods).test(index);
  }
  [[nodiscard]] std::string typeText() const;
  [[nodiscard]] std::string methodText(bool showParameters) const;
  // "Orthomax(g)" with the name of the classic criterion it equals.
  [[nodiscard]] std::string orthomaxLabel(double gamma) const;
  [[nodiscard]] std::string startsText() const;
  [[nodiscard]] bool hasParameters() const { return method != kTarget && parameterCount() > 0; }

  int32_t type = 0;
  int32_t method = kVarimax;
  std::bitset<22> orthogonalMethods, obliqueMethods;
  int32_t rowWeight = 0;
  std::string parameterText;
  std::string targetName;
  std::string preParameterText;
  IterationOptions iteration;
  int32_t startKind = 0;
  int32_t randomType = 0;
  std::string startCountText = "25";
  std::string startMatrixName;
  RandomSeedOption random;
  bool previousAllowed = false;
  int32_t factorCount = 0;
  int32_t variableCount = 0;
};

// The option slots of a stored option text (one slot per comma-separated
// part), in the form the readers take.
std::array<vstring, kEquationOptionCount> rotationOptionSlots(const std::string& text);

}  // namespace tamrix
