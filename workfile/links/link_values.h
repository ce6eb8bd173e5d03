#pragma once
// The values of a numeric link series, computed from its resolved source:
// by date (frequency conversion between the pages) or by a match merge on
// the identifier series and dates of both pages.

#include <cstdint>
#include <span>

#include "data/series/link_spec.h"
#include "workfile/links/link_resolution.h"

namespace tamrix {

class series;

// The frequency-conversion code a date link uses: each method the link's
// code leaves at 0 comes from the source series' own code, and what both
// leave at 0 from the global default conversion setting (average and
// constant-match average when that leaves them open too). The NA option is
// set when either code sets it, or by the global setting when neither code
// names a high-to-low method.
int16_t resolveLinkConversion(int16_t linkCode, int16_t sourceCode);

// Fills out (one value per observation of the destination page) from the
// resolved link; sourceSample has a nonzero byte for every source
// observation of the contraction sample (empty: all). Destination
// observations without a match get NA, or 0 for the counting methods. False,
// out unchanged, when the link is not resolved, its source is not numeric
// or the merge or conversion failed (the error is then pending).
[[nodiscard]] bool computeLinkValues(const LinkDefinition& definition, const LinkResolution& resolution,
                                     std::span<const uint8_t> sourceSample, std::span<double> out);

// Fills the target series (numeric, or alpha for the texts of an alpha
// source) for every observation of the destination page, as above; the
// target's previous values are replaced. Alpha sources and alpha key
// series are read as texts.
// The orders of both pages by their key series (and dates), as the match
// index cache hands them out; the merge checks them before use.
struct LinkKeyOrders {
  std::span<const int32_t> source;
  std::span<const int32_t> destination;
};
[[nodiscard]] bool fillLinkTarget(const LinkDefinition& definition, const LinkResolution& resolution,
                                  std::span<const uint8_t> sourceSample, series& target,
                                  const LinkKeyOrders& orders = {});

}  // namespace tamrix
