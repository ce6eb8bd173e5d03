#pragma once
// How the observation walks of a layer, drawn or queried, pass the page
// observations its sample leaves out.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "objects/sample_range.h"

namespace tamrix {

inline constexpr uint8_t kJoinMissing = 0x02;

// How the walk passes the page observations a sample leaves out. Without
// pad mode the walk closes them up, and in join-marking mode a line across
// the plot marks each join; in pad mode they keep their places, so the
// graph shows a gap. Unless NA-joining is on, lines and areas break there.
struct SampleGaps {
  std::vector<int32_t> skipped;  // per place: the observations left out after it
  bool pad = false;
  bool marks = false;
  bool joining = false;
  int32_t after(int32_t place) const {
    return place >= 0 && place < static_cast<int32_t>(skipped.size()) ? skipped[static_cast<size_t>(place)] : 0;
  }
};

inline SampleGaps sampleGapsOf(const Graph& g, const vsample* sample, int32_t places) {
  SampleGaps out;
  out.skipped.assign(static_cast<size_t>(std::max(places, 0)), 0);
  const GrAttributes* a = g.attributes();
  if (a != nullptr) {
    out.pad = a->padsObservations();
    out.marks = a->segmentsObservations() && !out.pad;
    out.joining = (a->missingValueMode & kJoinMissing) != 0;
  }
  if (sample == nullptr) return out;
  int32_t place = -1;
  for (int32_t obs = sample->first(); obs <= sample->last(); ++obs) {
    if (sample->isIncluded(obs)) {
      ++place;
    } else if (place >= 0 && place < places) {
      ++out.skipped[static_cast<size_t>(place)];
    }
  }
  return out;
}

}  // namespace tamrix
