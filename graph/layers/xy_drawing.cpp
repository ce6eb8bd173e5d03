#include <algorithm>

#include "graph/layers/graph_layer.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/objects/graph_line.h"

namespace tamrix {

namespace {

constexpr uint32_t kStepLines = 0x4000;
constexpr uint8_t kNone = 0x80;

bool inside(const GrRect& r, int32_t x, int32_t y) {
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

bool missing(int32_t c) { return c == kNoCoordinate; }

GraphLine lineOfStyle(DrawContext& dc, const GrLineStyle* st) {
  if (st == nullptr) return GraphLine::forContext(dc, 0, 1, 0, kNone, 0, 0, 0);
  return GraphLine::forContext(dc, st->lineColour, widthPointsOfCode(st->lineWidth), st->linePattern, st->symbol,
                               st->symbolSize, 0, 0);
}

// One series of points: segments end at a missing point; with step lines
// the pen runs across then up (kind 1) or up then across (kinds 2, 3); a
// point standing alone between missing ones is drawn as a dot.
class PointWalk {
 public:
  PointWalk(Graph& graph, const GrLineStyle* style, bool steps, bool loneDots)
      : graph_(graph),
        line_(lineOfStyle(*graph.drawContext(), style)),
        dot_(GraphLine::forContext(*graph.drawContext(), style != nullptr ? style->lineColour : 0,
                                   style != nullptr ? widthPointsOfCode(style->lineWidth) : 1, kNone, 1, 0, 0, 0)),
        symbols_(style != nullptr && (style->symbol & kNone) == 0),
        steps_(steps),
        stepKind_(style != nullptr ? style->stepMode & 0x0F : 1),
        loneDots_(loneDots) {}

  // False when the drawing is to stop.
  bool point(int32_t obs, int32_t x, int32_t y, bool nextMissing) {
    if (obs > 0 && obs % Graph::kObservationsPerPump == 0 && graph_.pumpDuringDraw()) return false;
    if (missing(x) || missing(y)) {
      previous_ = false;
      return true;
    }
    const bool visible = inside(graph_.plotRect, x, y);
    if (previous_) {
      if (steps_) {
        line_.moveTo(px_, py_);
        if (stepKind_ == 1) {
          line_.lineTo(x, py_);
        } else {
          line_.lineTo(px_, y);
        }
      }
      line_.lineTo(x, y);
    } else {
      line_.moveTo(x, y);
      if (symbols_ && visible) {
        line_.drawSymbolAt(x, y, {});
      } else if (loneDots_ && visible && nextMissing) {
        dot_.drawSymbolAt(x, y, {});
      }
    }
    px_ = x;
    py_ = y;
    previous_ = true;
    return true;
  }

 private:
  Graph& graph_;
  GraphLine line_;
  GraphLine dot_;
  bool symbols_;
  bool steps_;
  int32_t stepKind_;
  bool loneDots_;
  bool previous_ = false;
  int32_t px_ = 0;
  int32_t py_ = 0;
};

}  // namespace

void GraphLayer::drawXY() {
  Graph* g = graph();
  if (g == nullptr || g->drawContext() == nullptr || !g->drawContext()->drawingEnabled()) return;
  const int32_t xe = xElementIndex();
  if (xe < 0) return;
  const bool steps = (typeWordsOfLayer().type & kStepLines) != 0;
  for (int32_t j = 0; j < drawnCount; ++j) {
    if (j == xe || element(j) == nullptr) continue;
    PointWalk walk(*g, elementLineStyle(j), steps, true);
    for (int32_t obs = 0; obs < obsCount; ++obs) {
      const bool nextMissing = obs + 1 >= obsCount || missing(pixelAt(xe, obs + 1)) || missing(pixelAt(j, obs + 1));
      if (!walk.point(obs, pixelAt(xe, obs), pixelAt(j, obs), nextMissing)) return;
    }
  }
}

void GraphLayer::drawXYPairs() {
  Graph* g = graph();
  if (g == nullptr || g->drawContext() == nullptr || !g->drawContext()->drawingEnabled()) return;
  const int32_t x = xElementIndex();
  if (x != 0 && x != 1) return;
  for (int32_t i = 0; x + 2 * i < drawnCount && (1 - x) + 2 * i < drawnCount; ++i) {
    const int32_t ex = x + 2 * i;
    const int32_t ey = (1 - x) + 2 * i;
    PointWalk walk(*g, elementLineStyle(ex), false, false);
    for (int32_t obs = 0; obs < obsCount; ++obs) {
      const bool nextMissing =
          obs + 1 >= obsCount || missing(pixelAt(ex, obs + 1)) || missing(pixelAt(ey, obs + 1));
      if (!walk.point(obs, pixelAt(ex, obs), pixelAt(ey, obs), nextMissing)) return;
    }
  }
}

}  // namespace tamrix
