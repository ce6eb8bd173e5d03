#pragma once
// The choices of a factor object's eigenvalue view: which matrix's
// eigenvalues, as a table or as graphs, and what else the output holds.

#include <array>
#include <cstdint>
#include <span>

namespace tamrix {

class vstring;

inline constexpr char kFactEigenDisplayTemplate[] = "FACT_EIGENDISPLAY";
// The dialog's controls as the engine exchanges them.
namespace facteigen {
inline constexpr int32_t kFormat = 6727, kSource = 7110, kSourceLabel = 7111, kGraphsLabel = 7007, kScree = 7003,
                         kDifferences = 7004, kCumulative = 7006, kVectors = 7113, kMatrix = 7114;
}  // namespace facteigen

class EigenDisplayOptions {
 public:
  static constexpr std::array<const char*, 4> kSourceKeywords{"observed", "scaled", "reducedinit", "reduced"};
  static constexpr std::array<const char*, 4> kSourceTitles{"Observed Matrix", "Scaled Observed (Correlations)",
                                                            "Reduced Matrix (Initial Uniqueness)",
                                                            "Reduced Matrix (Final Uniqueness)"};
  static constexpr std::array<const char*, 4> kSourceShortNames{"Observed", "Scaled Observed", "Reduced (Initial)",
                                                                "Reduced (Final)"};

  EigenDisplayOptions() = default;
  // The defaults, then the "source" value and the option words.
  explicit EigenDisplayOptions(std::span<const vstring> options);

  // The matrix kind of the source; error 500 and 0 for another source.
  [[nodiscard]] int32_t matrixCode() const;
  // 1 scree, 2 differences, 4 cumulative proportion; 0 for a table.
  [[nodiscard]] int32_t graphSelection() const;

  int32_t source = 0;
  int32_t format = 0;
  int32_t showMatrix = 0;
  int32_t showEigenvectors = 0;
  int32_t scree = 1;
  int32_t differences = 0;
  int32_t cumulativeProportion = 0;
};

}  // namespace tamrix
