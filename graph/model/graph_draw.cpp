// The drawing passes of a graph: objects behind the data, the layers under
// a clip to the plot, the frame border and the objects on top.

#include <algorithm>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/model/graph_line.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

constexpr uint16_t kOnTop = 0x01;
constexpr uint16_t kBehind = 0x02;
constexpr uint16_t kFillPass = 0x08;
constexpr uint16_t kOverData = 0x10;

bool isPieType(const Graph& g) { return (g.typeWords(0).type & 0xFF) == 0x03; }

// The zero lines of the data scale objects behind (0) or over (1) the data.
void drawZeroLines(Graph& g, int32_t pass) {
  for (int32_t i = 0; i < std::min(g.childCount(), 4); ++i) {
    GraphObject* child = g.childAt(i);
    if (child != nullptr && child->kind() == grobkind::kDataScale) child->drawZeroLineInPass(pass);
  }
}

}  // namespace

void Graph::frameSides(int32_t code, bool sides[4]) const {
  // Left, right, bottom, top by frame code 1 to 16.
  static constexpr uint8_t kSides[17] = {0, 0xF, 0x1, 0x4, 0x2, 0x8, 0x5, 0x6, 0xA, 0x9, 0x3, 0xC, 0x7, 0xE, 0xB, 0xD, 0};
  if (code == 0) {
    for (int32_t a = 0; a < 4; ++a) {
      const GrAxisRecord* r = axisRecord(a == 2 ? 2 : (a == 3 ? 3 : a));
      sides[a] = r != nullptr && r->elementCount > 0;
    }
    if ((typeWords(0).subKind & grsubkind::kVariant) == 0) {
      if (sides[0] || sides[1]) {
        sides[2] = true;
      } else {
        sides[0] = true;
      }
    }
    return;
  }
  const uint8_t bits = code >= 1 && code <= 16 ? kSides[code] : 0xF;
  for (int32_t a = 0; a < 4; ++a) sides[a] = (bits & (1 << a)) != 0;
}

void Graph::drawFrameBorder() {
  DrawContext* dc = drawContext();
  const GrAttributes* a = attributes();
  if (dc == nullptr || a == nullptr) return;
  GraphLine line = GraphLine::fromValues(*this, a->frameColour, widthPointsOfCode(a->frameLineWidth), 0, 0x80, 0,
                                         false, kPenEndCapSquare, 2);
  const bool full = dc->kind() == DrawContextKind::Screen || dc->kind() == DrawContextKind::Printer;
  const int32_t w = full ? line.penWidth() : 1;
  bool s[4];
  frameSides(a->frameStyle, s);
  const GrRect& p = plotRect;
  const int32_t xl = p.left - (w + 1) / 2 + (s[0] ? 0 : w);
  const int32_t xr = p.right + w / 2 + 1 - (s[1] ? 0 : w);
  const int32_t yt = p.top - (w + 1) / 2 + (s[3] ? 0 : w);
  const int32_t yb = p.bottom + w / 2 + 1 - (s[2] ? 0 : w);
  // One path: left down, bottom across, right up, top back; a side left
  // out makes the next drawn one start with a move.
  const DevicePoint corners[5] = {{xl, yt}, {xl, yb}, {xr, yb}, {xr, yt}, {xl, yt}};
  const bool drawn[4] = {s[0], s[2], s[1], s[3]};
  bool atStart = false;
  for (int32_t i = 0; i < 4; ++i) {
    if (!drawn[i]) {
      atStart = false;
      continue;
    }
    if (!atStart) line.moveTo(corners[i].x, corners[i].y);
    line.lineTo(corners[i + 1].x, corners[i + 1].y);
    atStart = true;
  }
}

void Graph::drawLayers() {
  for (int32_t order = 0; order <= 10; ++order) {
    for (int32_t i = layerCount() - 1; i >= 0; --i) {
      GraphLayer* l = layer(i);
      if (l == nullptr || l->kindNumber != order) continue;
      if (pumpDuringDraw() || threadErrorPending()) return;
      l->draw();
    }
  }
}

void Graph::draw() {
  DrawContext* dc = drawContext();
  if (dc == nullptr || pumpDuringDraw()) return;
  dc->setBackgroundOpaque(false);
  dc->setTextColor(0);
  dc->selectHollowBrush();
  auto pass = [&](int32_t from, int32_t to, auto wanted) {
    for (int32_t i = from; i < std::min(to, childCount()); ++i) {
      GraphObject* child = childAt(i);
      if (child == nullptr || !wanted(child->drawFlags)) continue;
      if (threadErrorPending() || pumpDuringDraw()) return false;
      child->draw();
    }
    return true;
  };
  const int32_t all = childCount();
  bool going = true;
  if (childCount() > kFirstUserSlot) {
    going = pass(kFirstUserSlot, all, [](uint16_t f) { return (f & kBehind) != 0; }) &&
            pass(kFirstUserSlot, all, [](uint16_t f) { return (f & kFillPass) != 0; }) &&
            pass(kFirstUserSlot, all,
                 [](uint16_t f) { return (f & (kOnTop | kBehind | kFillPass | kOverData)) == 0; });
  }
  if (going && childCount() > 7) {
    going = pass(0, kFirstUserSlot, [](uint16_t f) { return (f & (kOnTop | kOverData)) == 0; });
    if (going) drawZeroLines(*this, 0);
  }
  if (going && !isMultiple()) {
    clipActive = 1;
    dc->clipToRect(DeviceRect{plotRect.left, plotRect.top, plotRect.right, plotRect.bottom}, 1);
    drawLayers();
    dc->resetClip();
    going = !threadErrorPending();
  }
  if (going && !isMultiple() && !isPieType(*this)) drawFrameBorder();
  if (going) {
    going = pass(0, all, [](uint16_t f) { return (f & kOverData) != 0; });
    if (going && childCount() > 7) drawZeroLines(*this, 1);
    going = going && pass(0, all, [](uint16_t f) { return (f & kOnTop) != 0; });
  }
  dc->resetClip();
}

bool Graph::antialiasAllowed(bool userSetting) const {
  const GrAttributes* a = attributes();
  if (!userSetting || a == nullptr) return false;
  const int32_t mode = a->seriesGroupMode & 0x0F;
  if (mode == 2) return false;
  const uint32_t type = typeWords(0).type;
  if ((type & 0xF0) != 0x10 && (type & 0x01) == 0) return false;
  const GraphLayer* first = layer(0);
  const int32_t n = first != nullptr ? first->obsCount : 0;
  return n < (mode == 1 ? 2400 : 800);
}

int32_t Graph::antialiasMode(bool userSetting, bool hasWindow) const {
  const DrawContext* dc = drawContext();
  if (!antialiasAllowed(userSetting) || dc == nullptr || dc->kind() == DrawContextKind::Printer) return 2;
  if (!hasWindow && !dc->isBitmap()) return 2;
  return attributes()->seriesGroupMode & 0x0F;
}

}  // namespace tamrix
