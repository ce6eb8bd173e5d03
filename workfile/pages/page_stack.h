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

// What a stack is asked for.
struct StackOptions {
  std::string identifiers;  // the identifier list, "?" patterns or a pool's name
  std::string series;       // the series to stack ("?" patterns) or copy whole
  std::string replacement;  // what stands for "?" in a stacked series' name
  bool interleave = false;  // the blocks' observations interleaved
  // The source page, when the new page is in its workfile: the series
  // copied whole become links to it in a stacked (not interleaved) result.
  workfile* sourceForLinks = nullptr;
  std::string pageName;      // empty: the source's name with "_STK"
  std::string workfileName;  // empty: the current workfile
};

// Stacks the active page into a new page. False with the error pending; a
// failure after the new page was made leaves it with what was made so far.
bool stackPage(const StackOptions& options);

// PAGESTACK over the line's upper-case options (kCommandOptionSlots of them)
// and its arguments as typed.
void pageStackCommand(const vstring* options, const vstring& rawArguments);

}  // namespace tamrix
