#pragma once
// PAGEUNSTACK, the inverse of stacking: from a page whose observations are
// identified by observation identifiers and an unstacking identifier (year
// and country, say), a new page with one observation per value of the
// observation identifiers and, for each series that varies with the
// unstacking identifier, one series per unstacking value (GDPUS, GDPUK, ...)
// collected in a group named like the series.

#include <cstdint>
#include <functional>
#include <string>

namespace tamrix {

class vstring;

inline constexpr int32_t kIdsNotUniqueError = 1702;
inline constexpr int32_t kIdsWithNAError = 1703;
inline constexpr int32_t kUnstackNamesTooLongError = 1704;
inline constexpr int32_t kUnableToCreateSeriesError = 1705;
inline constexpr int32_t kBadUnstackValuesError = 1706;
// The longest name unstacking may produce.
inline constexpr size_t kMaxUnstackedName = 24;

// What the "Workfile Unstack" sheet shows and edits.
struct UnstackDialogValues {
  std::string unstackId;
  std::string obsIds;
  std::string series = "*";
  std::string pattern = "*?";
  std::string sourcePage;
  std::string workfileName;
  std::string pageName;
};
// Answers true for OK. Without one installed an interactive PAGEUNSTACK
// without identifiers is an incomplete command (error 80).
using PageUnstackDialog = std::function<bool(UnstackDialogValues& values)>;
PageUnstackDialog installPageUnstackDialog(PageUnstackDialog dialog);

// The name pattern rule: at most one "*" (the series name) and one "?" (the
// unstacking value); other characters letters or "_", and digits or "$"
// except in first place.
bool isValidUnstackPattern(const std::string& pattern);

// Unstacks the active page into a new page ("Untitled" unless a page name is
// given, in the named workfile or the current one), with a group per
// unstacked series and a pool of the unstacking values when asked. False with the error pending; a failure after
// the new page was made leaves it with what was made so far.
bool unstackPage(const std::string& unstackId, const std::string& obsIds, const std::string& series,
                 const std::string& pattern, bool makeGroups, bool makePool, const std::string& pageName,
                 const std::string& workfileName);

// PAGEUNSTACK over the line's upper-case options (kCommandOptionSlots of
// them) and its arguments as typed.
void pageUnstackCommand(const vstring* options, const vstring& rawArguments);

}  // namespace tamrix
