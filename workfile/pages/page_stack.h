#pragma once
// PAGESTACK: a page holding one series per cross-section (GDPUS, GDPUK, ...)
// becomes a new page holding one series for all of them, one block of
// observations per identifier (or the blocks interleaved), with a stacked
// identifier series and an observation identifier; stacked pages are then
// structured as panels.

#include <cstdint>
#include <functional>
#include <string>

namespace tamrix {

class vstring;
class workfile;

inline constexpr int32_t kIncompleteSpecificationError = 849;
inline constexpr int32_t kInvalidIdListError = 1097;
inline constexpr int32_t kTwoIdsRequiredError = 1098;
inline constexpr int32_t kInvalidNamePatternError = 1099;
inline constexpr int32_t kMixedPatternSeriesError = 1701;
inline constexpr int32_t kMixedMatchError = 1713;

// What the "Workfile Stack" sheet shows and edits.
struct StackDialogValues {
  std::string identifiers;
  std::string series = "*?  *";
  std::string sourcePage;
  std::string replacement;
  bool interleave = false;
  std::string workfileName;
  std::string pageName;
};
// Answers true for OK. Without one installed an interactive PAGESTACK
// without identifiers is an incomplete command (error 80).
using PageStackDialog = std::function<bool(StackDialogValues& values)>;
PageStackDialog installPageStackDialog(PageStackDialog dialog);

// Stacks the active page into a new page (named after the source with
// "_STK" unless a page name is given, in the named workfile or the current
// one). With sourceForLinks (the source page, when the new page is in its
// workfile) the series copied whole rather than stacked become links to it
// in a stacked (not interleaved) result. False with the error pending; a
// failure after the new page was made leaves it with what was made so far.
bool stackPage(const std::string& ids, const std::string& series, const std::string& replacement, bool interleave,
               workfile* sourceForLinks, const std::string& pageName, const std::string& workfileName);

// PAGESTACK over the line's upper-case options (kCommandOptionSlots of them)
// and its arguments as typed.
void pageStackCommand(const vstring* options, const vstring& rawArguments);

}  // namespace tamrix
