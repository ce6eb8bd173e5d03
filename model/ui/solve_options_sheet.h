#pragma once
// The "Model Solution" sheet over a model's solve options: Basic Options
// (simulation type, dynamics, sample, the active and alternate scenarios
// and the outputs), Stochastic Options, Tracked Variables, Diagnostics and
// Solver. The pages edit a working copy; OK writes it back into the
// options and the scenarios chosen become the model's.

#include <cstdint>

namespace tamrix {

class Model;

namespace ui {
class NativeWindow;
}

namespace solvesheet {
inline constexpr const char* kCaption = "Model Solution";
inline constexpr int32_t kDeterministic = 805;
inline constexpr int32_t kStochastic = 806;
inline constexpr int32_t kDynamic = 802;
inline constexpr int32_t kStatic = 803;
inline constexpr int32_t kFit = 804;
inline constexpr int32_t kStructural = 796;
inline constexpr int32_t kSample = 799;
inline constexpr int32_t kActive = 2240;
inline constexpr int32_t kAlternate = 2242;
// The buttons that open the "Scenario Specification" sheet: the active
// scenario's options, the alternate's, and every page.
inline constexpr int32_t kEditActive = 2250;
inline constexpr int32_t kEditAlternate = 2251;
inline constexpr int32_t kAddDeleteScenarios = 828;
// The nine output boxes, in the order of the options' track flags.
inline constexpr int32_t kOutputs[9] = {813, 814, 815, 816, 817, 818, 819, 820, 821};
inline constexpr int32_t kDeviationText = 829;
inline constexpr int32_t kActualsWarning = 830;
inline constexpr int32_t kAlternateWarning = 831;
inline constexpr int32_t kSuccesses = 822;
inline constexpr int32_t kFailedPercent = 838;
inline constexpr int32_t kExactQuantiles = 808;
inline constexpr int32_t kReducedMemory = 809;
inline constexpr int32_t kIntervalSize = 807;
inline constexpr int32_t kPageName = 858;
inline constexpr int32_t kReplacePage = 859;
inline constexpr int32_t kMethod = 853;
inline constexpr int32_t kInnovationSample = 842;
inline constexpr int32_t kInnovationSampleLabel = 854;
inline constexpr int32_t kDiagonal = 840;
inline constexpr int32_t kScaleVariances = 839;
inline constexpr int32_t kMultiplier = 843;
inline constexpr int32_t kMultiplierLabel = 855;
inline constexpr int32_t kCoefUncertainty = 841;
inline constexpr int32_t kTrackAll = 824;
inline constexpr int32_t kTrackListed = 825;
inline constexpr int32_t kTrackedList = 826;
inline constexpr int32_t kVerbose = 844;
inline constexpr int32_t kTracedList = 827;
inline constexpr int32_t kSolver = 795;
inline constexpr int32_t kOrderBlocks = 860;
inline constexpr int32_t kAnalytic = 861;
inline constexpr int32_t kExtended = 797;
inline constexpr int32_t kFromActuals = 845;
inline constexpr int32_t kFromPrevious = 846;
inline constexpr int32_t kStopOnMissing = 801;
inline constexpr int32_t kMaxIterations = 798;
inline constexpr int32_t kConvergence = 800;
inline constexpr int32_t kInitExcluded = 852;
inline constexpr int32_t kTerminal = 847;
inline constexpr int32_t kBothDirections = 851;
inline constexpr int32_t kRoundOn = 832;
inline constexpr int32_t kRoundDigits = 833;
inline constexpr int32_t kZeroOn = 834;
inline constexpr int32_t kZeroBelow = 835;
}  // namespace solvesheet

// Shows the sheet; 1 for OK (an out-of-range convergence or iteration
// limit is then pending, the other fields written). The scenario buttons
// edit the model's list; Cancel puts the list back as it was.
int32_t showSolveOptionsSheet(Model& model, const ui::NativeWindow* owner);

}  // namespace tamrix
