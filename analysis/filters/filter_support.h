#pragma once
// Helpers the filter procedures share: their error codes, the page facts
// they read, argument tokens and the result graph.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace tamrix {

class sample;
class series;
class viewObject;
class vstring;

namespace filtererror {
inline constexpr int32_t kPanelNotAvailable = 1402;
}  // namespace filtererror

// The option slots the command layer fills.
inline constexpr size_t kFilterOptionSlots = 20;

// The first blank-delimited token of the text.
std::string firstToken(std::string_view text);
// The page's next free name built on the base.
vstring freeObjectName(const char* base);
// A copy of the active page's current sample; null with error 20 without a
// page.
std::unique_ptr<sample> currentSampleCopy();
// False with error 1402 on a panel page of more than one cross-section.
[[nodiscard]] bool refusePanelPage();
// The periods per year of the active page's frequency (1 when undated).
double pagePeriodsPerYear();

// The result graph from the installed builder; null when none is installed.
std::unique_ptr<viewObject> buildFilterGraph(std::span<series* const> members,
                                             std::span<const char* const> legends, const std::string& title,
                                             std::span<const double> frequencyResponse = {},
                                             bool bandPass = false);
// The graph as the procedure's answer; without one, error 400 for the graph
// (the outputs are stored by then).
viewObject* finishWithGraph(std::unique_ptr<viewObject> graph);

}  // namespace tamrix
