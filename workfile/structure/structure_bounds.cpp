/*
 * Turns the text of a start or end bound into a kind and offset, and applies a pair of bounds to
 * every group of a page. Parsed bounds go to planResize, which only counts; checkResizePlan judges
 * those counts, resizeQuestionText words them for the user, and buildResizedOrder then lays the
 * observations out. Planning and building both take each group's verdict from decideGroup, so they
 * agree only when given the same arguments. Nothing is kept between calls, and failures are
 * reported through the thread's error.
 */
#include "workfile/structure/structure_bounds.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/text/ascii_case.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/date_reader.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/error_codes.h"
#include "runtime/settings/settings.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/structure/identifier_order.h"

namespace tamrix {
namespace {

// The limits are held in 64 bits so that comparisons with computed positions, and kInt32Max + 1
// below, cannot overflow.
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

// Always returns false, so a parsing branch can set the error and leave in one statement. The text
// is copied first because a string_view need not end in a null character.
bool badBound(std::string_view text) {
  threadErrorSetWithTexts(kBadBoundError, vstring(), vstring(std::string(text).c_str()));
  return false;
}

// The bound of one group computed without overflow: as boundPosition of
// identifier_order.h, in 64 bits.
int64_t boundPosition64(std::span<const int32_t> order, std::span<const int32_t> positions,
                        int64_t globalFirst, int64_t globalLast, int32_t first, int32_t last,
                        StructureBound bound, bool between) {
  // Two lookups: sort place to observation, then observation to position.
  auto pos = [&](int32_t place) -> int64_t {
    const int32_t obs = order.empty() ? place : order[static_cast<size_t>(place)];
    return positions[static_cast<size_t>(obs)];
  };
  const int64_t offset = bound.offset;
  const int64_t span = static_cast<int64_t>(last) - first;
  switch (bound.kind) {
    case boundkind::kFirst:
      // Without between, a positive offset counts observations, not positions, and goes on in
      // single positions once the group runs out. With positions 10, 12, 15, first + 1 gives 12
      // and first + 4 gives 15 + 4 - 2 = 17; with between, first + 1 is simply 11.
      if (offset <= 0 || between) return pos(first) + offset;
      if (offset <= span) return pos(first + bound.offset);
      return pos(last) + offset - span;
    case boundkind::kLast:
      if (offset >= 0 || between) return pos(last) + offset;
      // Mirror image of the first bound: with positions 10, 12, 15, last - 1 gives 12 and last - 4
      // gives 10 - 4 + 2 = 8.
      if (-offset <= span) return pos(last + bound.offset);
      return pos(first) + offset + span;
    case boundkind::kFirstAll: return globalFirst + offset;
    case boundkind::kLastAll: return globalLast + offset;
    // A date bound's offset is already a position, the same for every group.
    default: return offset;
  }
}

// What happens to one group: the kept span of positions, the positions
// inserted by balancing below and above the observed ones, and whether the
// group goes completely.
struct GroupDecision {
  // removeAll drops the observed members; removedCompletely also says that nothing is inserted in
  // their place. A group balanced at both ends can have the first without the second.
  bool removeAll = false;
  bool removedCompletely = false;
  bool boundOutOfRange = false;
  // The default span 0 .. -1 is empty, which is what a completely removed group keeps.
  int64_t spanLo = 0;
  int64_t spanHi = -1;
  // Positions spanLo .. forcedLoEnd - 1 and forcedHiStart .. spanHi are
  // inserted whatever the observations.
  int64_t forcedLoEnd = 0;
  int64_t forcedHiStart = 0;
};

// The arguments common to all groups of one call. The spans only refer to the caller's arrays,
// which must outlive it.
struct GroupInput {
  std::span<const int32_t> order;
  std::span<const int32_t> positions;
  int32_t globalFirst;
  int32_t globalLast;
  StructureBound start;
  StructureBound end;
  ResizeFlags flags;

  int32_t obsAt(int32_t place) const { return order.empty() ? place : order[static_cast<size_t>(place)]; }
  int32_t posAt(int32_t place) const { return positions[static_cast<size_t>(obsAt(place))]; }
};

// Settles a group's fate from its bounds v .. w and its observed range u .. t. That range is read
// from the end places, so a group's places must run in ascending position order.
GroupDecision decideGroup(const GroupInput& in, int32_t first, int32_t last) {
  GroupDecision d;
  // Observations without a position at either end are passed over, so that first and last bounds
  // count from observations that have one.
  int32_t fp = first;
  while (fp <= last && in.posAt(fp) == kNoPosition) ++fp;
  int32_t lp = last;
  while (lp >= fp && in.posAt(lp) == kNoPosition) --lp;
  if (fp > lp) {
    d.removeAll = d.removedCompletely = true;
    return d;
  }
  const int64_t v = boundPosition64(in.order, in.positions, in.globalFirst, in.globalLast, fp, lp, in.start,
                                    in.flags.between);
  const int64_t w = boundPosition64(in.order, in.positions, in.globalFirst, in.globalLast, fp, lp, in.end,
                                    in.flags.between);
  d.boundOutOfRange = v < kInt32Min || v > kInt32Max || w < kInt32Min || w > kInt32Max;
  const int64_t u = in.posAt(fp);
  const int64_t t = in.posAt(lp);
  // Crossed bounds leave no position to fill, so the group goes even when balancing is on.
  if (w < v) {
    d.removeAll = d.removedCompletely = true;
    return d;
  }
  // The bounds miss the observed range altogether. Only balancing at both ends saves the group: v
  // .. w is then inserted whole, all of it counted in the low forced part, with the high part left
  // empty.
  if (t < v || w < u) {
    d.removeAll = true;
    if (in.flags.balanceStarts && in.flags.balanceEnds) {
      d.spanLo = v;
      d.spanHi = w;
      d.forcedLoEnd = w + 1;
      d.forcedHiStart = w + 1;
    } else {
      d.removedCompletely = true;
    }
    return d;
  }
  // A bound beyond the observed range widens the span only when that side is balanced; otherwise
  // the span stops at the observed end. Observed 5, 7, 8 with bounds 3 and 10, both sides
  // balanced, give the span 3 .. 10 with 3, 4 and 9, 10 forced.
  d.spanLo = (v < u && in.flags.balanceStarts) ? v : std::max(u, v);
  d.forcedLoEnd = (v < u && in.flags.balanceStarts) ? u : d.spanLo;
  d.spanHi = (t < w && in.flags.balanceEnds) ? w : std::min(t, w);
  d.forcedHiStart = (t < w && in.flags.balanceEnds) ? t + 1 : d.spanHi + 1;
  return d;
}

bool keeps(const GroupDecision& d, int32_t position) {
  return !d.removeAll && position != kNoPosition && position >= d.spanLo && position <= d.spanHi;
}

template <typename Visit>
void forEachGroup(std::span<const int32_t> groupLastPlaces, Visit visit) {
  // Last places must ascend. A repeated one marks an empty group and is skipped: 3, 3, 7 visits 0
  // .. 3 and 4 .. 7.
  int32_t first = 0;
  for (int32_t last : groupLastPlaces) {
    if (last >= first) visit(first, last);
    first = last + 1;
  }
}

}  // namespace

// The bound is meaningful only when true is returned: a keyword with a bad offset has already set
// its kind and a zero offset.
bool parseStructureBound(std::string_view text, const FrequencyCalendar* calendar, bool isEnd,
                         StructureBound& bound) {
  std::string upper(trimmedView(text, BlankSet::kCSpace));
  for (char& c : upper) c = textchars::asciiUpper(c);
  // The longer keywords come first; otherwise @FIRSTALL would match @FIRST and fail on the
  // remaining ALL.
  static constexpr std::pair<std::string_view, int32_t> kKeywords[] = {{"@FIRSTALL", boundkind::kFirstAll},
                                                                       {"@LASTALL", boundkind::kLastAll},
                                                                       {"@FIRST", boundkind::kFirst},
                                                                       {"@LAST", boundkind::kLast}};
  for (const auto& [keyword, kind] : kKeywords) {
    if (!upper.starts_with(keyword)) continue;
    const std::string_view rest =
        trimmedView(std::string_view(upper).substr(keyword.size()), BlankSet::kCSpace);
    bound.kind = kind;
    bound.offset = 0;
    if (rest.empty()) return true;
    if (rest.size() < 2 || (rest[0] != '+' && rest[0] != '-')) return badBound(text);
    if (std::isdigit(static_cast<unsigned char>(rest[1])) == 0) return badBound(text);
    int64_t value = 0;
    for (size_t i = 1; i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i])) != 0; ++i) {
      value = value * 10 + (rest[i] - '0');
      // Stops long digit strings before they overflow 64 bits. One past the maximum is let through
      // because -2147483648 is valid; the check after the sign is applied rejects +2147483648.
      if (value > kInt32Max + 1) return badBound(text);
    }
    if (rest[0] == '-') value = -value;
    if (value < kInt32Min || value > kInt32Max) return badBound(text);
    bound.offset = static_cast<int32_t>(value);
    return true;
  }
  if (calendar == nullptr || upper.empty()) return badBound(text);
  int32_t day = -1;
  int32_t ms = -1;
  const int32_t hints = datehint::kUserOrder | globalSettings().dateOrderHint();
  if (!parseDateText(day, ms, upper.c_str(), -1, nullptr, true, isEnd, calendar, hints))
    return badBound(text);
  bool skipped = false;
  int64_t position = calendar->dateToIndex(DatePair{day, ms}, false, &skipped);
  if (isEnd && skipped) --position;
  if (position < kInt32Min || position > kInt32Max) return badBound(text);
  bound.kind = boundkind::kDate;
  bound.offset = static_cast<int32_t>(position);
  return true;
}

ResizePlan planResize(std::span<const int32_t> order, std::span<const int32_t> groupLastPlaces,
                      std::span<const int32_t> positions, int32_t globalFirst, int32_t globalLast,
                      StructureBound start, StructureBound end, ResizeFlags flags) {
  const GroupInput in{order, positions, globalFirst, globalLast, start, end, flags};
  ResizePlan plan;
  std::vector<int32_t> keptPositions;
  forEachGroup(groupLastPlaces, [&](int32_t first, int32_t last) {
    const GroupDecision d = decideGroup(in, first, last);
    plan.boundOutOfRange = plan.boundOutOfRange || d.boundOutOfRange;
    keptPositions.clear();
    for (int32_t place = first; place <= last; ++place) {
      const int32_t position = in.posAt(place);
      if (keeps(d, position)) {
        keptPositions.push_back(position);
      } else {
        ++plan.removed;
      }
    }
    if (d.removedCompletely) {
      ++plan.groupsRemoved;
      return;
    }
    if (d.spanHi < d.spanLo) return;
    std::sort(keptPositions.begin(), keptPositions.end());
    // Observations sharing a position fill it once, so only distinct positions count here.
    const auto distinct =
        static_cast<int64_t>(std::unique(keptPositions.begin(), keptPositions.end()) - keptPositions.begin());
    const int64_t forced = (d.forcedLoEnd - d.spanLo) + (d.spanHi + 1 - d.forcedHiStart);
    // Positions inside the observed range that no observation fills. For 5, 7, 8 in the span 3 ..
    // 10 this is 8 - 4 - 3 = 1, position 6: an insertion with between, otherwise a gap.
    const int64_t open = (d.spanHi - d.spanLo + 1) - forced - distinct;
    plan.inserted += forced;
    if (flags.between) {
      plan.inserted += open;
    } else {
      plan.gaps += open;
    }
    plan.minStart = std::min(plan.minStart, d.spanLo);
    plan.maxEnd = std::max(plan.maxEnd, d.spanHi);
  });
  return plan;
}

// Appends an entry for each inserted position and narrows positions to 32 bits, so the plan should
// have been checked first, boundOutOfRange included.
ResizedOrder buildResizedOrder(std::span<const int32_t> order, std::span<const int32_t> groupLastPlaces,
                               std::span<const int32_t> positions, int32_t globalFirst, int32_t globalLast,
                               StructureBound start, StructureBound end, ResizeFlags flags) {
  const GroupInput in{order, positions, globalFirst, globalLast, start, end, flags};
  const auto n = static_cast<int32_t>(positions.size());
  ResizedOrder out;
  std::vector<int32_t> removed;
  std::vector<std::pair<int32_t, int32_t>> kept;  // position, observation
  forEachGroup(groupLastPlaces, [&](int32_t first, int32_t last) {
    const GroupDecision d = decideGroup(in, first, last);
    kept.clear();
    for (int32_t place = first; place <= last; ++place) {
      const int32_t position = in.posAt(place);
      if (keeps(d, position)) {
        kept.emplace_back(position, in.obsAt(place));
      } else {
        removed.push_back(in.obsAt(place));
      }
    }
    if (d.removedCompletely || d.spanHi < d.spanLo) return;
    // Stable, so observations with equal positions keep their sort order.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Nothing may be kept although positions are inserted: observed 5 and 9 with bounds 6 and 7
    // and between set. The group's first observation then supplies the identifiers.
    const int32_t source = kept.empty() ? in.obsAt(first) : kept.front().second;
    size_t k = 0;
    const size_t before = out.newOrder.size();
    for (int64_t p = d.spanLo; p <= d.spanHi; ++p) {
      const bool forced = p < d.forcedLoEnd || p >= d.forcedHiStart;
      bool occupied = false;
      // Takes every observation at this position, so duplicates all survive.
      while (!forced && k < kept.size() && kept[k].first == p) {
        out.newOrder.push_back(kept[k++].second);
        occupied = true;
      }
      if (forced || (!occupied && flags.between)) {
        out.newOrder.push_back(n + static_cast<int32_t>(out.sourceOfNew.size()));
        out.sourceOfNew.push_back(source);
        out.positionOfNew.push_back(static_cast<int32_t>(p));
      }
    }
    // A group that added no entry gets no last place, which would otherwise repeat the previous
    // group's.
    if (out.newOrder.size() > before)
      out.groupLastPlaces.push_back(static_cast<int32_t>(out.newOrder.size()) - 1);
  });
  out.removedCount = static_cast<int32_t>(removed.size());
  // Removed observations stay in the layout as its tail, so newOrder still names each old
  // observation once.
  out.newOrder.insert(out.newOrder.end(), removed.begin(), removed.end());
  return out;
}

bool checkResizePlan(const ResizePlan& plan, int64_t observations, bool hasCalendar, int32_t globalFirst,
                     int32_t globalLast, int64_t maxObservations) {
  if (observations + plan.inserted - plan.removed <= 0) {
    threadErrorSet(kResizeRemovesAllError);
    return false;
  }
  if (!hasCalendar && (plan.minStart < globalFirst || plan.maxEnd > globalLast)) {
    threadErrorSet(kBoundsBeyondValuesError);
    return false;
  }
  // Removals are not subtracted, since the new layout holds the removed observations as well. With
  // a limit of 100, 90 observations and 15 insertions are refused even if 20 are removed.
  if (observations + plan.inserted > maxObservations) {
    threadErrorSet(errorcode::kTooManyObservations);
    return false;
  }
  return true;
}

// Two inserted, five removed and no group lost reads "inserting 2 and removing 5 observations";
// the parenthesis appears only when groups vanish.
std::string resizeQuestionText(const ResizePlan& plan) {
  std::string text = "Resize involves ";
  if (plan.inserted >= 1) text += "inserting " + std::to_string(plan.inserted);
  if (plan.inserted >= 1 && plan.removed >= 1) text += " and ";
  if (plan.removed >= 1) text += "removing " + std::to_string(plan.removed);
  text += " observations";
  if (plan.groupsRemoved == 0) {
    text += ".\n";
  } else {
    text += " (" + std::to_string(plan.groupsRemoved) + " cross sections will be removed completely).";
  }
  text += "\nContinue?";
  return text;
}

}  // namespace tamrix
