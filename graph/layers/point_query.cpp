/*
 * Finds the data point nearest to a pointer position and builds its tip text. Graph::hoverText
 * asks the layers in turn through pointQuery, which picks a search by the layer's type. The
 * searches weigh their candidates with PointSearch, whose radius and ties refer to the caller's
 * variables, so a layer has to beat the distance an earlier one reached; a tip already filled in
 * tells it that there was an earlier find. Searches along an observation axis rebuild positions as
 * running sums, so an observation may be skipped only after its step has been added.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "data/series/fstring_array.h"
#include "graph/layers/sample_gaps.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "objects/sample_range.h"
#include "runtime/missing_value.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_state.h"

namespace tamrix {

namespace {

// The search of one query: the best point so far and the points that tie
// with it, under the common rules of every routine.
struct PointSearch {
  // The radius passed in is the search limit at first and the best distance later. Rounded up, it
  // gives a whole-pixel box that consider tests before it works out the true distance.
  PointSearch(double& r, int32_t& t, bool earlier) : radius(r), ties(t), foundBefore(earlier) {
    tolerance = static_cast<int32_t>(std::ceil(radius));
  }

  // Weighs a candidate; true when its distance is 0 and the walk of the
  // current element may stop.
  bool consider(int32_t px, int32_t py, int32_t x, int32_t y, int32_t obs, int32_t first, int32_t second) {
    if (px == kNoCoordinate || py == kNoCoordinate) return false;
    if (std::abs(px - x) > tolerance || std::abs(py - y) > tolerance) return false;
    const double d = std::hypot(static_cast<double>(px - x), static_cast<double>(py - y));
    // Strictly nearer wins and clears the ties. With a limit of 20, a point 5 away becomes the
    // best, a second one at 5 makes ties 1, and one at 1 takes over with ties 0.
    if (d < radius) {
      radius = d;
      tolerance = static_cast<int32_t>(std::ceil(d));
      ties = 0;
      found = true;
      best = obs;
      bestFirst = first;
      bestSecond = second;
      bestPoint[0] = px;
      bestPoint[1] = py;
      return d == 0;
    }
    // Before anything is found the radius is just the limit, so a point exactly on it is no tie.
    // The count leaves out the best point itself.
    if (d == radius && (found || foundBefore)) ++ties;
    return false;
  }

  double& radius;
  int32_t& ties;
  bool foundBefore;
  bool found = false;
  int32_t tolerance = 0;
  int32_t best = -1;
  int32_t bestFirst = -1;
  int32_t bestSecond = -1;
  int32_t bestPoint[2] = {0, 0};
};

bool isXYKind(uint32_t type) { return (type & 0x0F) == 1; }

}  // namespace

// Answers with an observation from 0 up, with -1 for none, or with ~ties when points tie: 2 ties
// give -3.
int32_t GraphLayer::pointQuery(int32_t x, int32_t y, vstring& tip, int32_t point[2], int32_t& observation,
                               double& radius, int32_t& ties) {
  const GrTypePair t = typeWordsOfLayer();
  const bool hidden = (t.subKind & grsubkind::kHiddenLayer) != 0;
  if (isPlainLayer() && !hidden && obsCount > 0 && isXYKind(t.type)) {
    const uint32_t kind = t.type & 0xF0F000FFu;
    if (kind == grtype::kXYPair) return queryXYPairs(x, y, tip, point, observation, radius, ties);
    if (kind != grtype::kXYBar && kind != grtype::kXYArea)
      return queryXY(x, y, tip, point, observation, radius, ties);
  }
  if (isPlainLayer() && !hidden && obsCount > 0 && (t.type & 0x0F) == 0) {
    switch (t.type & 0xF0) {
      case grtype::kLine:
      case grtype::kArea:
      case grtype::kDot:
      case grtype::kBand:
        return queryLines(x, y, tip, point, observation, radius, ties);
      case grtype::kBar:
      case grtype::kSpike:
        return queryBars(x, y, tip, point, observation, radius, ties);
      case grtype::kHiLo:
      case grtype::kErrBar:
        return queryRanges(x, y, tip, point, observation, radius, ties);
      default:
        break;
    }
  }
  // Hidden and empty layers, and types without a search such as XY bars and areas, hand on the
  // standing of the earlier layers untouched.
  return ties > 0 ? ~ties : observation;
}

namespace {

// The end of a query on an observation axis: a tie at a nonzero distance
// is no answer; otherwise the best point, its tip and its observation.
int32_t finishObsQuery(GraphLayer& layer, PointSearch& search, vstring& tip, int32_t point[2], int32_t& observation,
                       bool withValue) {
  // Resetting ties and observation keeps a later layer from handing this tie on as an answer. Ties
  // at distance 0 go through, and the point found first stands.
  if (search.ties > 0 && search.radius > 0) {
    search.ties = 0;
    observation = -1;
    return -1;
  }
  // Nothing nearer in this layer leaves point and tip as an earlier layer set them.
  if (!search.found) return search.foundBefore ? observation : -1;
  point[0] = search.bestPoint[0];
  point[1] = search.bestPoint[1];
  observation = search.best;
  tip = layer.pointTipText(search.best, withValue ? search.bestFirst : -1, -1);
  return search.best;
}

}  // namespace

int32_t GraphLayer::queryLines(int32_t x, int32_t y, vstring& tip, int32_t point[2], int32_t& observation,
                               double& radius, int32_t& ties) {
  Graph* g = graph();
  const GrTypePair t = typeWordsOfLayer();
  const uint32_t family = t.type & 0xF0;
  // For bars and spikes, element 0 of a mixed layer is searched by queryBars, so the walk here
  // starts at 1.
  const int32_t first =
      (t.type & grtype::kMixed) != 0 && family != grtype::kArea && family != grtype::kBand ? 1 : 0;
  const ObsAxisLayout& axis = g->obsAxis;
  PointSearch search(radius, ties, !tip.isEmpty());
  // The places as the line drawer walks them: a marked join's segments
  // meet at one place, padded observations keep theirs.
  const SampleGaps gaps = sampleGapsOf(*g, sample(), obsCount);
  const bool keepsPlaces = family == grtype::kDot || first == 1;
  for (int32_t j = first; j < drawnCount; ++j) {
    // Kept as a double so that fractions add up: steps of 2.5 give pixels 0, 2, 5 and 7, where a
    // whole number would drift.
    double px = g->plotRect.left + axis.firstOffset;
    for (int32_t obs = 0; obs < obsCount; ++obs) {
      const auto xi = static_cast<int32_t>(px);
      // With a distance of 10 and 2 observations left out after this one, pad mode steps 30 and
      // closing up steps 10; a marked join steps 0 unless keepsPlaces holds.
      if (const int32_t skipped = gaps.after(obs); skipped > 0) {
        if (!gaps.marks || keepsPlaces) px += axis.distance * (1 + (gaps.pad ? skipped : 0));
      } else {
        px += axis.distance;
      }
      // px has already moved on, so leaving here keeps the later places right.
      if (std::abs(xi - x) > search.tolerance) continue;
      // An exact hit ends the walk of this element alone; another exact hit in a later element
      // still counts as a tie.
      if (search.consider(xi, pixelAt(j, obs), x, y, obs, j, -1)) break;
    }
  }
  return finishObsQuery(*this, search, tip, point, observation, true);
}

// Walks the bars from left to right. With a group gap of 4, slots of 10 and two elements, they
// start at 4 and 14, then at 28 and 38, counted from the inset; stacked elements share one slot.
// The pointer has to lie between a bar's base and its end, and then the horizontal distance alone
// ranks the bar.
int32_t GraphLayer::queryBars(int32_t x, int32_t y, vstring& tip, int32_t point[2], int32_t& observation,
                              double& radius, int32_t& ties) {
  Graph* g = graph();
  const GrTypePair t = typeWordsOfLayer();
  const bool mixed = (t.type & grtype::kMixed) != 0;
  const bool stacked = (t.type & grtype::kStacked) != 0;
  const bool spikes = (t.type & 0xF0) == grtype::kSpike;
  const int32_t elements = mixed ? std::min(drawnCount, 1) : drawnCount;
  const ObsAxisLayout& axis = g->obsAxis;
  const GrRect& plot = g->plotRect;
  PointSearch search(radius, ties, !tip.isEmpty());
  const auto slot = static_cast<int32_t>(axis.slotWidth);
  const int32_t gap = static_cast<int32_t>(axis.groupGap);
  double sx = plot.left + axis.inset;
  const SampleGaps gaps = sampleGapsOf(*g, sample(), obsCount);
  bool past = false;
  for (int32_t obs = 0; obs < obsCount && !past; ++obs) {
    sx += axis.groupGap;
    for (int32_t j = 0; j < elements; ++j) {
      const auto start = static_cast<int32_t>(sx);
      // Starts move steadily right, so once one lies out of reach of x no later bar can match, and
      // both loops end.
      if (start - search.tolerance > x) {
        past = true;
        break;
      }
      const int32_t v = pixelAt(j, obs);
      if (!isMissingCoordinate(v)) {
        const GrAxisRecord* record = elementAxis(j);
        const AxisScale* scale = record != nullptr && record->range ? record->range.get() : nullptr;
        // Bars stand on zero, held to the plot's edge when zero lies outside. A logarithmic scale
        // has no zero, so its bars stand on the bottom.
        const int32_t base =
            scale != nullptr && scale->logarithmic == 0 ? std::clamp(scale->toCoordinate(0), plot.top, plot.bottom)
                                                        : plot.bottom;
        int32_t tol = 0;
        int32_t distance = -1;
        int32_t hitX = start;
        if (spikes) {
          // A spike is hit within about half a slot of its middle, but at least 1 pixel and no
          // more than the search tolerance: a slot of 9 allows 4.
          tol = std::min(search.tolerance, std::max(1, (slot - 1) / 2));
          hitX = start + slot / 2;
          if (std::abs(hitX - x) <= tol) distance = std::abs(hitX - x);
        } else {
          // Bars with a slot above 2 pixels need the pointer on them. Narrower ones reach into
          // half the gap: with a gap of 7 that is 3, so a slot of 2 starting at 50 takes x from 47
          // to 55, and x = 47 counts as 3 away.
          tol = slot > 2 ? 0 : std::min(search.tolerance, std::max(0, (gap - 1) / 2));
          if (x >= start - tol && x <= start + slot + tol) {
            distance = x < start ? start - x : (x > start + slot ? x - (start + slot) : 0);
            hitX = start + slot / 2;
          }
        }
        const int32_t lo = std::min(base, v) - tol;
        const int32_t hi = std::max(base, v) + tol;
        if (distance >= 0 && y >= lo && y <= hi) {
          // The distance is the horizontal one: the candidate stands at the
          // pointer's height.
          if (search.consider(x + (hitX >= x ? distance : -distance), y, x, y, obs, j, -1)) {
            // consider has stored a place at the pointer's height, so the result is moved to the
            // bar's middle and its value.
            search.bestPoint[0] = hitX;
            search.bestPoint[1] = v;
            past = true;
            break;
          }
          // An inexact hit needs the same move. The test tells that this bar has become the best
          // and did not merely tie or lose.
          if (search.found && search.best == obs && search.bestFirst == j) {
            search.bestPoint[0] = hitX;
            search.bestPoint[1] = v;
          }
        }
      }
      if (!stacked) sx += axis.slotWidth;
    }
    if (stacked) sx += axis.slotWidth;
    // In pad mode an observation left out takes the width of a whole group: 2 of them, with two
    // slots of 10 and a gap of 4, add 48.
    if (gaps.pad) sx += gaps.after(obs) * ((stacked ? 1 : elements) * axis.slotWidth + axis.groupGap);
  }
  // With no hit on element 0, the other elements of a mixed layer are searched as lines, with the
  // radius still unchanged.
  if (!search.found && search.ties == 0 && mixed && drawnCount > 1)
    return queryLines(x, y, tip, point, observation, radius, ties);
  return finishObsQuery(*this, search, tip, point, observation, true);
}

// Searches the stretch between elements 0 and 1 of each observation. The pointer's height has to
// fall within it, and the horizontal distance to its middle ranks it; the resulting point keeps
// the pointer's height and takes that middle as its x.
int32_t GraphLayer::queryRanges(int32_t x, int32_t y, vstring& tip, int32_t point[2], int32_t& observation,
                                double& radius, int32_t& ties) {
  Graph* g = graph();
  const ObsAxisLayout& axis = g->obsAxis;
  const GrAxisRecord* record = elementAxis(0);
  const bool inverted = record != nullptr && (record->axisFlags & kAxisInverted) != 0;
  const bool errorBars = (typeWordsOfLayer().type & 0xF0) == grtype::kErrBar;
  // The two kinds round half a slot differently: 9.6 gives 4 for error bars and 5 for the others.
  const int32_t half = errorBars ? static_cast<int32_t>(std::floor(axis.slotWidth / 2))
                                 : (static_cast<int32_t>(axis.slotWidth) + 1) / 2;
  PointSearch search(radius, ties, !tip.isEmpty());
  double sx = g->plotRect.left + axis.inset;
  const SampleGaps gaps = sampleGapsOf(*g, sample(), obsCount);
  for (int32_t obs = 0; obs < obsCount; ++obs) {
    sx += axis.groupGap;
    const int32_t mid = static_cast<int32_t>(sx) + half;
    sx += axis.slotWidth;
    if (gaps.pad) sx += gaps.after(obs) * (axis.slotWidth + axis.groupGap);
    if (std::abs(mid - x) > search.tolerance) continue;
    int32_t a = pixelAt(0, obs);
    int32_t b = drawnCount > 1 ? pixelAt(1, obs) : kNoCoordinate;
    if (isMissingCoordinate(a) || isMissingCoordinate(b)) continue;
    if (inverted) std::swap(a, b);
    if (y < std::min(a, b) || y > std::max(a, b)) continue;
    const int32_t d = std::abs(mid - x);
    if (search.consider(x + (mid >= x ? d : -d), y, x, y, obs, -1, -1)) {
      search.bestPoint[0] = mid;
      break;
    }
    if (search.found && search.best == obs) search.bestPoint[0] = mid;
  }
  return finishObsQuery(*this, search, tip, point, observation, false);
}

// Pairs the x element with the other elements in turn. A tie at a distance above 0 returns before
// point, tip or observation is touched and leaves ties set, so the caller can show the count and a
// nearer point in a later layer can still clear it.
int32_t GraphLayer::queryXY(int32_t x, int32_t y, vstring& tip, int32_t point[2], int32_t& observation,
                            double& radius, int32_t& ties) {
  const int32_t xe = xElementIndex();
  if (xe < 0) return -1;
  PointSearch search(radius, ties, !tip.isEmpty());
  for (int32_t j = 0; j < drawnCount; ++j) {
    if (j == xe || element(j) == nullptr) continue;
    for (int32_t obs = 0; obs < obsCount; ++obs) {
      if (search.consider(pixelAt(xe, obs), pixelAt(j, obs), x, y, obs, xe, j)) break;
    }
  }
  if (ties > 0 && radius > 0) return ~ties;
  if (!search.found) return search.foundBefore ? observation : -1;
  point[0] = search.bestPoint[0];
  point[1] = search.bestPoint[1];
  observation = search.best;
  tip = pointTipText(search.best, search.bestFirst, search.bestSecond);
  return search.best;
}

int32_t GraphLayer::queryXYPairs(int32_t x, int32_t y, vstring& tip, int32_t point[2], int32_t& observation,
                                 double& radius, int32_t& ties) {
  const int32_t xe = xElementIndex();
  if (xe != 0 && xe != 1) return -1;
  PointSearch search(radius, ties, !tip.isEmpty());
  // Elements go in twos, and xe tells which of the two holds x: with xe = 1 the pairs are (1, 0)
  // and (3, 2). An element without a partner is passed over.
  for (int32_t i = 0; xe + 2 * i < drawnCount && (1 - xe) + 2 * i < drawnCount; ++i) {
    const int32_t ex = xe + 2 * i;
    const int32_t ey = (1 - xe) + 2 * i;
    for (int32_t obs = 0; obs < obsCount; ++obs) {
      if (search.consider(pixelAt(ex, obs), pixelAt(ey, obs), x, y, obs, ex, ey)) break;
    }
    // Stops the search early, yet the best point found so far is still returned.
    if (graph() != nullptr && graph()->pumpDuringDraw()) break;
  }
  if (ties > 0 && radius > 0) return ~ties;
  if (!search.found) return search.foundBefore ? observation : -1;
  point[0] = search.bestPoint[0];
  point[1] = search.bestPoint[1];
  observation = search.best;
  tip = pointTipText(search.best, search.bestFirst, search.bestSecond);
  return search.best;
}

// Gives the bare label when both indexes are negative, otherwise the label and the values in
// brackets. The result refers to a temporary string, so a caller that needs the text later has to
// copy it.
vstring& GraphLayer::pointTipText(int32_t obs, int32_t first, int32_t second) {
  vstring& out = nextTempString();
  out.clear();
  const Graph* g = graph();
  if (g != nullptr && g->obsLabels != nullptr && obs >= 0 && obs < g->obsLabels->cellCount()) {
    out = g->obsLabels->getString(obs);
  } else if (const vsample* s = sample(); s != nullptr && obs >= 0) {
    // The layer counts its observations by their place in its sample; the
    // label is the date of the page observation in that place.
    int32_t place = -1;
    // Counts included observations until the count reaches obs: with the second page observation
    // left out, place 1 is the third. Running off the end leaves the label empty.
    int32_t at = s->first();
    for (; at <= s->last(); ++at)
      if (s->isIncluded(at) && ++place == obs) break;
    if (at <= s->last()) out = s->obsLabel(at);
  }
  if (first < 0 && second < 0) return out;
  // The label is cut to 20 characters only when values follow it.
  std::string text(out.view().substr(0, 20));
  auto valueText = [&](int32_t e) {
    GrSeries* series = element(e);
    const double v = series != nullptr ? series->valueAt(obs) : NA;
    if (series == nullptr || isNA(v)) return std::string("NA");
    // Values are held to a 1/61439 part of their range: shown to the
    // decimals that part reaches, so that the quantisation shows no noise.
    const double range = series->maximum() - series->minimum();
    // A constant series has range 0, whose logarithm is not finite and could not be turned into a
    // number of decimals.
    if (!(range > 0)) return std::string(formatWithDisplayFormat(v, "g.7").view());
    // For a range of 50, 50 / 10000 is 0.005 with a logarithm of about -2.3, rounded down to -3,
    // so 3 decimals. From a range of 10000 on there are none.
    const int32_t decimals = std::max(0, -static_cast<int32_t>(std::floor(std::log10(range / 10000))));
    std::string text(formatFixed(v, decimals).view());
    // Zeros may go only behind a decimal point; without this test 100 would become 1.
    if (text.find('.') != std::string::npos) {
      while (text.back() == '0') text.pop_back();
      if (text.back() == '.') text.pop_back();
    }
    // A small negative value can round to -0.000, which the trimming turns into -0.
    return text == "-0" ? std::string("0") : text;
  };
  text += "  (";
  if (first >= 0) text += valueText(first);
  if (first >= 0 && second >= 0) text += ", ";
  if (second >= 0) text += valueText(second);
  text += ")";
  out = text.c_str();
  return out;
}

// A frame of 600 x 400 gives 32 pixels; one of 200 x 150 would give 12 and gets the minimum of 20.
double Graph::tipRadius(int32_t frameWidth, int32_t frameHeight) {
  return std::max(20.0, 0.08 * std::min(frameWidth, frameHeight));
}

// at comes in as the pointer's place and goes out as the point found. It stays unchanged when
// there is no answer or a tie.
vstring Graph::hoverText(int32_t at[2]) {
  vstring tip;
  if (layerCount() == 0) return tip;
  double radius = tipRadius(frameRect.right - frameRect.left, frameRect.bottom - frameRect.top);
  int32_t found[2] = {at[0], at[1]};
  int32_t observation = -1;
  int32_t ties = 0;
  int32_t answer = -1;
  // The layers share the best distance, so the last one's answer decides.
  for (int32_t i = 0; i < layerCount(); ++i) {
    if (GraphLayer* l = layer(i)) answer = l->pointQuery(at[0], at[1], tip, found, observation, radius, ties);
  }
  if (answer == -1) return vstring();
  // Negating ~ties gives ties + 1, which counts the best point too: 2 ties arrive as -3 and read
  // "3 obs".
  if (answer < 0) return vstring((std::to_string(-answer) + " obs").c_str());
  at[0] = found[0];
  at[1] = found[1];
  return tip;
}

}  // namespace tamrix
