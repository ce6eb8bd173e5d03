#pragma once
// Start and end bounds of the cross-sections of a page structured by
// identifiers, and the resize they call for: which observations are kept,
// which are removed, and which are inserted to balance cross-sections or to
// fill the positions missing between their first and last observation.
//
// A position is an observation's calendar position (regular mode) or the
// rank of its innermost identifier value (rank mode); kNoPosition marks an
// observation without one. Groups are the runs of equal outer identifiers
// in sort order, given by the sort places of their last observations.

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/error_codes.h"

namespace tamrix {

class FrequencyCalendar;

inline constexpr int32_t kResizeRemovesAllError = 1058;
inline constexpr int32_t kBoundsBeyondValuesError = 1059;
inline constexpr int32_t kBadBoundError = 1090;

inline constexpr int32_t kNoPosition = std::numeric_limits<int32_t>::min();

// A bound: kind (boundkind:: of identifier_order.h) and offset; for a date
// the offset is its calendar position.
struct StructureBound {
  int32_t kind = 0;
  int32_t offset = 0;
};

// Reads "@FIRSTALL", "@LASTALL", "@FIRST" or "@LAST", each optionally
// followed by a signed whole number ("+2x" reads as 2), or a date read with
// the calendar (its period's end for an end bound; an end date in a skipped
// part of the calendar's cycle ends at the position before). False with
// error 1090 and the text as detail for anything else, for a date without a
// calendar, and for an offset outside the 32-bit range.
bool parseStructureBound(std::string_view text, const FrequencyCalendar* calendar, bool isEnd,
                         StructureBound& bound);

// What a resize does. Counts are 64-bit: wide bounds on a fine calendar
// insert more observations than a 32-bit count holds.
struct ResizePlan {
  int64_t inserted = 0;
  int64_t removed = 0;
  int32_t groupsRemoved = 0;
  int64_t gaps = 0;
  int64_t minStart = std::numeric_limits<int32_t>::max();
  int64_t maxEnd = std::numeric_limits<int32_t>::min();
  // A group's bound lies outside the 32-bit position range.
  bool boundOutOfRange = false;
};

struct ResizeFlags {
  bool between = false;
  bool balanceStarts = false;
  bool balanceEnds = false;
};

// Plans the resize: order[x] is the observation at sort place x (x itself
// when order is empty), groupLastPlaces the last sort place of each group,
// positions the position of every observation, globalFirst and globalLast
// the smallest and largest positions of the page.
ResizePlan planResize(std::span<const int32_t> order, std::span<const int32_t> groupLastPlaces,
                      std::span<const int32_t> positions, int32_t globalFirst, int32_t globalLast,
                      StructureBound start, StructureBound end, ResizeFlags flags);

// The observation layout that carries a plan out over n observations:
// newOrder has n + inserted entries; kept observations come first, group by
// group in position order, with observations n, n + 1, ... standing for the
// inserted ones at their positions; the removed observations fill the last
// removedCount places. sourceOfNew[j] and positionOfNew[j] give the group
// observation inserted observation n + j copies its identifiers from and its
// position; groupLastPlaces the last new place of every group that keeps or
// gains observations.
struct ResizedOrder {
  std::vector<int32_t> newOrder;
  std::vector<int32_t> sourceOfNew;
  std::vector<int32_t> positionOfNew;
  std::vector<int32_t> groupLastPlaces;
  int32_t removedCount = 0;
};
ResizedOrder buildResizedOrder(std::span<const int32_t> order, std::span<const int32_t> groupLastPlaces,
                               std::span<const int32_t> positions, int32_t globalFirst, int32_t globalLast,
                               StructureBound start, StructureBound end, ResizeFlags flags);

// Checks a plan before the user is asked: error 1058 when nothing would
// remain, 1059 when a page without a calendar would need positions beyond
// the observed ones, 34 when observations + inserted exceeds maxObservations.
// True when the resize may go on.
bool checkResizePlan(const ResizePlan& plan, int64_t observations, bool hasCalendar, int32_t globalFirst,
                     int32_t globalLast, int64_t maxObservations);

// The question put before a resize: "Resize involves inserting 2
// observations.\nContinue?" and its forms with removals and groups removed
// completely.
std::string resizeQuestionText(const ResizePlan& plan);

}  // namespace tamrix
