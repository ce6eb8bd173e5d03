/*
 * Paints shapes in two passes: a solid fill, then an optional hatch over it. fromValues and
 * fromStyle prepare the brushes once, and the fill methods hand their shape to the shared fill
 * helper, which draws it once or twice. A bar keeps a pointer to its drawing context, so the
 * context must outlive it.
 */
#include "graph/objects/graph_bar.h"

#include <algorithm>
#include <vector>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"

namespace tamrix {

namespace {

// The hatch drawn over every hatched fill, near-black so that it shows on
// dark fills as a texture rather than a solid black.
constexpr uint32_t kHatchColour = 0x101010;

// Device hatch styles of the hatch codes 1 to 6: diagonal cross,
// horizontal, forward diagonal, vertical, cross, backward diagonal.
constexpr int32_t kHatchStyles[] = {5, 0, 2, 1, 4, 3};

}  // namespace

int32_t greyLevelOfIndex(int32_t greyIndex) {
  // Index 3 gives 207, -4 gives 223, and 16 would give -1 and is held at 0.
  return std::max(greyIndex >= 0 ? 255 - 16 * greyIndex : 255 + 8 * greyIndex, 0);
}

GraphBar GraphBar::fromValues(DrawContext& context, uint32_t colour, int32_t greyIndex, int32_t hatchCode,
                              bool colourMode) {
  GraphBar bar(context);
  if (!colourMode) {
    const auto g = static_cast<uint32_t>(greyLevelOfIndex(greyIndex));
    colour = g | (g << 8) | (g << 16);
  }
  bar.colour_ = colour;
  bar.solid_.createSolid(colour, &context);
  // The second modulo brings negative codes into 0 to 6: -1 becomes 6, and 7 becomes 0, which
  // means no hatch.
  const int32_t code = ((hatchCode % 7) + 7) % 7;
  if (code > 0) {
    bar.hatched_ = true;
    bar.hatch_.createHatched(kHatchStyles[code - 1], kHatchColour, &context);
  }
  return bar;
}

GraphBar GraphBar::fromStyle(Graph& graph, const GrLineStyle* style) {
  DrawContext& context = *graph.drawContext();
  if (style == nullptr) return fromValues(context, 0xC0C0C0, 0, 0, graph.drawsInColour());
  return fromValues(context, style->fillColour, style->fillGray, style->fillHatch, graph.drawsInColour());
}

template <typename Draw>
void GraphBar::fill(Draw draw) {
  // The hatch pass needs a transparent background, or the gaps between its lines would cover the
  // solid fill. The caller's mode is put back at the end.
  const bool wasOpaque = context_->setBackgroundOpaque(true);
  solid_.select(*context_);
  draw();
  if (hatched_) {
    context_->setBackgroundOpaque(false);
    hatch_.select(*context_);
    draw();
  }
  context_->setBackgroundOpaque(wasOpaque);
}

void GraphBar::fillPie(int32_t cx, int32_t cy, int32_t r, double from, double to) {
  fill([&] { context_->pie(cx, cy, r, from, to); });
}

void GraphBar::fillRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (swapAxes_) {
    std::swap(left, top);
    std::swap(right, bottom);
  }
  // The null pen keeps the shape free of an outline and has to live until fill has drawn. fillPie
  // sets no pen and does not swap axes.
  GraphPen none(kPenNull, 1, 0, context_, false);
  fill([&] { context_->rectangle(left, top, right, bottom); });
}

void GraphBar::fillPolygon(std::span<const DevicePoint> points) {
  std::vector<DevicePoint> at(points.begin(), points.end());
  if (swapAxes_) {
    for (DevicePoint& p : at) std::swap(p.x, p.y);
  }
  GraphPen none(kPenNull, 1, 0, context_, false);
  fill([&] { context_->polygon(at); });
}

}  // namespace tamrix
