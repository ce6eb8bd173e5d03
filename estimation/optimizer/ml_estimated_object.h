#pragma once
// What the objects estimated by maximum likelihood from their lines (the
// likelihood object and the state space) do alike around their own
// estimators: the start and the close of an estimate, the members that name
// the estimation, the APPEND procedure, and the coefficient covariance, Wald
// test and confidence ellipse views of the estimates.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tamrix {

class EstimatedSpecification;
class EstimationControlOptions;
struct MemberValue;
class sample;
class viewObject;
class vstring;

// The object's name in upper case, else "Untitled".
[[nodiscard]] std::string estimatedObjectTitle(const EstimatedSpecification& object);

// The start of an estimate once the results are dropped and the option
// words stored: the control options parsed from those words, and the sample
// of the estimate (the text given, else the page's current sample). False
// with the error pending.
bool startEstimate(EstimatedSpecification& object, const std::string& sample,
                   EstimationControlOptions& control, std::string& pageSample);
// The close of an estimate: the estimation sample's description, the
// messages (with the line of the start values when `showStart`), the time,
// estimated, and `outputView` as the view a window opens on.
void closeEstimate(EstimatedSpecification& object, sample& estimationSample,
                   std::vector<std::string> messages, bool showStart, int32_t outputView);

// The text of a member that names the last estimation (estmember::kCommand,
// kSample, kOptions, kMethod) into `result`; false for another code.
bool evaluateEstimationText(const EstimatedSpecification& object, MemberValue& result, int32_t code);

// PROMPT among a procedure's option words (any case).
[[nodiscard]] bool asksForPrompt(std::span<const vstring> words);
// APPEND: the line added to the window's text, which is marked changed.
void appendSpecificationLine(EstimatedSpecification& object, const vstring& line);

// The views of the estimates; the caller makes sure there are some.
viewObject* coefficientCovarianceView(const EstimatedSpecification& object);
// The title is the output's first line ("LogL: NAME").
viewObject* estimatesWaldTest(EstimatedSpecification& object, const std::string& restrictions,
                              const std::string& title);
// `code` is the ellipse's code in the object's word table.
viewObject* estimatesEllipse(EstimatedSpecification& object, int32_t code, const vstring& arguments,
                             std::span<const vstring> words);

}  // namespace tamrix
