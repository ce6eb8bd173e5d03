#pragma once
// Turning a link definition into the objects its values come from: the
// source page (another page of the same workfile), the source series and
// the identifier series of both sides. Resolution never raises an error;
// what keeps a link from being computed is listed in its diagnosis, which
// the link's description shows.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/series/link_spec.h"
#include "tabulation/multi_key_sort.h"

namespace tamrix {

class nobject;
class workfile;

// Link kinds that a resolved link takes.
inline constexpr int32_t kNumericLinkKind = 45;
inline constexpr int32_t kAlphaLinkKind = 208;
inline constexpr int32_t kUnresolvedLinkKind = 209;

struct LinkResolution {
  bool ok = false;
  workfile* destinationPage = nullptr;
  workfile* sourcePage = nullptr;
  nobject* source = nullptr;
  int32_t linkKind = kUnresolvedLinkKind;
  // Plain pairs fill the slots from the front; a date series of a pair with
  // "@DATE" on the other side takes the next free slot of its side.
  std::array<nobject*, kMaxSortKeys> sourceKeys{};
  std::array<nobject*, kMaxSortKeys> destinationKeys{};
  int32_t sourceKeyCount = 0;
  int32_t destinationKeyCount = 0;
  int32_t plainPairs = 0;
  bool sourceDates = false;
  bool destinationDates = false;
  // Why the link cannot be computed, one line each (empty when it can).
  std::vector<std::string> diagnosis;
};

// Resolves the definition for a link of the destination page (null: the
// active page). The source page is the one given, for a copy from another
// workfile; null finds it by name among the destination's pages. Nothing is
// raised; with an error pending the result is not ok.
LinkResolution resolveLinkDefinition(const LinkDefinition& definition, workfile* destination,
                                     workfile* sourcePage = nullptr);

// The lines of the view of a link that has no values: what it is, then
// "***  Unable to Perform Link  ***" and the diagnosis, "Circular reference"
// when the link depends on itself, and the last failure text.
std::vector<std::string> describeLink(const LinkDefinition& definition, const LinkResolution& resolution,
                                      bool circular, const std::string& lastFailure);

}  // namespace tamrix
