#pragma once
// The "Properties" sheets of a model's equations and exogenous variables.
// The equation sheet has the pages Equation (the equation of the line
// chosen, its link, identity or standard deviation, and the line editor),
// Endogenous (the active scenario's exclusion, tracking and tracing) and
// Add Factors (the add factor's type and override); the exogenous sheet
// one page (the override series and the forecast standard error). OK
// writes the pages into the model; Cancel puts back the text and the
// scenario and solve-option lists as they were when the sheet opened.

#include <cstdint>
#include <string>

namespace tamrix {

class Model;

namespace gui {
class TBaseWindow;
}

namespace propsheet {
inline constexpr const char* kCaption = "Properties";
inline constexpr const char* kEquationPage = "MOD_EQMAIN";
inline constexpr const char* kEndogenousPage = "MOD_EQENDOG";
inline constexpr const char* kAddFactorPage = "MOD_EQADD";
inline constexpr const char* kExogenousPage = "Mod_ExogSpec";
// Equation page.
inline constexpr int32_t kGroup = 2331;
inline constexpr int32_t kEndogenousCombo = 2330;
inline constexpr int32_t kEquationText = 2332;
inline constexpr int32_t kLinkLabel = 2333;
inline constexpr int32_t kStochastic = 2339;
inline constexpr int32_t kIdentity = 2340;
inline constexpr int32_t kStandardDeviation = 2361;
inline constexpr int32_t kEditButton = 2357;
// Endogenous page.
inline constexpr int32_t kScenarioLabel = 2344;
inline constexpr int32_t kActualLabel = 2355;
inline constexpr int32_t kSolvedLabel = 2345;
inline constexpr int32_t kDoNotExclude = 2362;
inline constexpr int32_t kExcludeOver = 2363;
inline constexpr int32_t kExcludeSample = 2342;
inline constexpr int32_t kTrack = 2349;
inline constexpr int32_t kTrace = 2348;
// Add factor page.
inline constexpr int32_t kDefaultFactorLabel = 2346;
inline constexpr int32_t kOverrideFactorLabel = 2347;
inline constexpr int32_t kUseOverride = 2356;
inline constexpr int32_t kNoFactor = 2354;
inline constexpr int32_t kInterceptShift = 2337;
inline constexpr int32_t kVariableShift = 2338;
inline constexpr int32_t kInitialise = 2359;
// Exogenous page.
inline constexpr int32_t kActualExogenous = 2350;
inline constexpr int32_t kOverriddenExogenous = 2351;
inline constexpr int32_t kUseOverrideSeries = 2352;
inline constexpr int32_t kSetOverrideToActual = 2353;
inline constexpr int32_t kControlButton = 2360;
}  // namespace propsheet

// The equation sheet of the line's equation (0 the first), at the page
// (0 Equation, 1 Endogenous, 2 Add Factors); 1 for OK.
int32_t openEquationProperties(Model& model, int32_t nodeIndex, int32_t equationIndex, int32_t startPage,
                               gui::TBaseWindow* owner);
// By the variable's kind: an endogenous variable's equation sheet at its
// Endogenous page, an add factor's at Add Factors, an exogenous variable's
// own sheet; 1 for OK.
int32_t openVariableProperties(Model& model, const std::string& name, gui::TBaseWindow* owner);

// "The add factor series NAME does not exist.\r\nCreate it?" asked, Yes
// making an empty series of the name in the page; nothing when the page
// has one.
void offerToCreateSeries(const std::string& name, const char* what);

}  // namespace tamrix
