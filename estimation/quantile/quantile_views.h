#pragma once
// The views of an equation estimated by quantile regression that compare
// its coefficients across quantiles: the slope equality test (QRSLOPE), the
// symmetric quantiles test (QRSYMM) and the quantile process (QRPROCESS).

#include <cstdint>
#include <span>

namespace tamrix {

class Equation;
class QuantileTestOptions;
class viewObject;
class vstring;

inline constexpr int32_t kQrSlopeView = 48;
inline constexpr int32_t kQrSymmetryView = 49;
inline constexpr int32_t kQrProcessView = 52;

// Builds the view's table (or the process graph); null with the error
// pending, or after a cancelled dialog.
[[nodiscard]] viewObject* quantileSlopeEqualityTest(Equation& equation, const vstring& arguments,
                                                    std::span<const vstring> options);
[[nodiscard]] viewObject* symmetricQuantilesTest(Equation& equation, const vstring& arguments,
                                                 std::span<const vstring> options);
[[nodiscard]] viewObject* quantileProcessView(Equation& equation, const vstring& arguments,
                                              std::span<const vstring> options);

// The settings sheet of the views: false when the user cancelled. `view` is
// one of the view codes above; tau the equation's quantile. The window
// library installs it; without one the views do not prompt.
using QuantileTestPrompt = bool (*)(QuantileTestOptions& options, int32_t view, double tau);
QuantileTestPrompt installQuantileTestPrompt(QuantileTestPrompt prompt);

// Chains the views into the equation's method views.
void registerQuantileViewEntry();

}  // namespace tamrix
