#include <string>
#include <vector>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/objects/legend_grid.h"
#include "runtime/text/vstring.h"

namespace tamrix {

namespace {

constexpr uint8_t kLegendTextUsedElsewhere = 0x02;

// Two texts as one: "(a,b)", or the one that is there.
std::string joined(const std::string& a, const std::string& b) {
  if (!a.empty() && !b.empty()) return "(" + a + "," + b + ")";
  return a.empty() ? b : a;
}

}  // namespace

void GraphLayer::legendEntries(std::vector<LegendEntry>& entries, bool& anyLine) const {
  const uint32_t type = typeWordsOfLayer().type;
  const int32_t n = elementCount;
  auto text = [&](int32_t i) -> std::string {
    const GrLineStyle* st = elementLineStyle(i);
    if (st == nullptr || (st->legendFlags & kLegendTextUsedElsewhere) != 0) return {};
    return std::string(elementText(i).view());
  };
  const uint32_t base = type & 0xF0;
  // The kind without the pair and bar variants' option bits (0x20010001 is
  // a pair graph as much as 0x20000001 is).
  const uint32_t kind = type & 0xF0F000FFu;
  // The overlays of statistical graphs (a fitted line, an angle line, an
  // ellipse) are drawn with a line pen whatever type word their layer holds.
  const bool overlay = kindNumber == 7;
  const bool band = base == grtype::kBand;
  const bool boxKind = !overlay && ((type & 0xFF) == grtype::kPie || base == 0x20 || base == 0x30 || band ||
                                    kind == grtype::kXYBar || kind == grtype::kXYArea);
  const bool mixed = (type & grtype::kMixed) != 0;
  int32_t made = 0;
  auto add = [&](std::string t, int32_t element, bool lineOfBand = false) {
    const bool line = !boxKind || (mixed && made > 0) || lineOfBand;
    ++made;
    if (t.empty() || static_cast<int32_t>(entries.size()) >= kMaxLegendEntries) return;
    const GrLineStyle* st = elementLineStyle(element);
    if (line && st != nullptr && (st->linePattern & 0x80) == 0) anyLine = true;
    entries.push_back({std::move(t), st, line});
  };
  if ((type & 0x0F) == 1) {
    if (kind == grtype::kXYPair) {
      for (int32_t i = 0; 2 * i + 1 < n; ++i) add(joined(text(2 * i), text(2 * i + 1)), 2 * i);
    } else if (kind == grtype::kXYBar) {
      for (int32_t i = 0; 3 * i + 2 < n; ++i) add(joined(text(3 * i), text(3 * i + 2)), 3 * i);
    } else {
      const int32_t x = xElementIndex();
      for (int32_t j = 0; j < n; ++j) {
        if (j == x) continue;
        add(x >= 0 ? joined(text(x), text(j)) : text(j), j);
      }
    }
    return;
  }
  if (base == 0x60 || base == 0x80) {
    add(text(0), 0);
    return;
  }
  if (base == 0x70) {
    if (mixed) {
      for (int32_t j = 1; j < n; ++j) add(text(j), j);
    } else {
      // A pair is keyed by a box of the fill it draws with, that of its
      // upper element; an odd last element is a line.
      for (int32_t i = 0; 2 * i < n; ++i) {
        if (2 * i + 1 < n)
          add(joined(text(2 * i), text(2 * i + 1)), 2 * i + 1);
        else
          add(text(2 * i), 2 * i, true);
      }
    }
    return;
  }
  for (int32_t j = 0; j < n; ++j) add(text(j), j);
}

}  // namespace tamrix
