// Text of the drawing context: metrics, aligned and rotated text, text with
// tab stops and letter-spaced text placed character by character, every
// measurement passing through the measurement log.

#include <cmath>
#include <cstdlib>
#include <vector>

#include "graph/device/draw_context.h"
#include "platform/text/code_page.h"
#include "runtime/break_check.h"
#include "runtime/global_constants.h"

namespace tamrix {

namespace {

int32_t truncated(double v) { return static_cast<int32_t>(v); }

}  // namespace

std::string_view nextTabSegment(std::string_view text, size_t& position, bool& more) {
  if (position >= text.size()) {
    more = false;
    return {};
  }
  const size_t tab = text.find('\t', position);
  if (tab == std::string_view::npos) {
    std::string_view piece = text.substr(position);
    position = text.size();
    more = false;
    return piece;
  }
  std::string_view piece = text.substr(position, tab - position);
  position = tab + 1;
  more = true;
  return piece;
}

void DrawContext::loadTextMetrics() {
  TextMetrics& m = metrics_;
  if (mode_ == MeasureMode::Replay) {
    int32_t* order[] = {&m.lineHeight,      &m.digitWidth,       &m.externalLeading,
                        &m.internalLeading, &m.averageCharWidth, &m.descent};
    size_t got = 0;
    while (got < 6 && logNext(*order[got])) ++got;
    if (got == 6) return;
    // A replay past the recorded values measures the device instead.
  }
  if (backend_ != nullptr) {
    const DeviceTextMetrics tm = backend_->textMetrics();
    m.lineHeight = tm.height + tm.externalLeading;
    m.externalLeading = tm.externalLeading;
    m.internalLeading = tm.internalLeading;
    m.averageCharWidth = tm.averageCharWidth;
    m.descent = tm.descent;
    const int32_t digits = backend_->textWidth("0123456789") / 10;
    m.digitWidth = digits > 0 ? digits : tm.averageCharWidth;
  }
  if (mode_ == MeasureMode::Record) {
    for (int32_t v :
         {m.lineHeight, m.digitWidth, m.externalLeading, m.internalLeading, m.averageCharWidth, m.descent}) {
      logPush(v);
    }
  }
}

int32_t DrawContext::measureText(std::string_view text) {
  if (text.empty() || backend_ == nullptr) return 0;
  int32_t v = 0;
  if (mode_ == MeasureMode::Replay && logNext(v)) return v;
  return logged(backend_->textWidth(text));
}

int32_t DrawContext::textOut(int32_t x, int32_t y, std::string_view text) {
  if (backend_ == nullptr) return 0;
  backend_->textOut(x, y, text);
  return 1;
}

int32_t DrawContext::drawTextAligned(std::string_view text, int32_t x, int32_t y, int32_t alignment,
                                     int32_t angle, double spacing) {
  const float a = static_cast<float>(angle * kPi / 180.0);
  if (alignment != 0) {
    int32_t w = 0;
    if (!(mode_ == MeasureMode::Replay && logNext(w))) {
      const int32_t extent = backend_ != nullptr && !text.empty() ? backend_->textWidth(text) : 0;
      w = logged(truncated(extent * spacing));
    }
    const int32_t s = angle < 0 ? -1 : 1;
    if (alignment == 1) {
      y += truncated(w * s * std::sin(a));
      x -= truncated(w * std::cos(a));
    } else if (alignment == 2) {
      y += truncated(w * s * std::sin(a) * 0.5);
      x += truncated(w * std::cos(a) * -0.5);
    }
  }
  if (kind_ == DrawContextKind::Eps) return textOut(x, y, text);
  if (backend_ == nullptr) return 0;
  // Unspaced text on the screen is one block; elsewhere the kerning rules
  // decide, so exports can match the screen's layout letter by letter.
  if (spacing == 1.0 && kind_ == DrawContextKind::Screen) return textOut(x, y, text);
  const int32_t escapement = angle * 10 + (angle < 0 ? 3600 : 0);
  const int32_t result = drawKernedText(x, y, text, 0, escapement, spacing);
  (void)pumpMessagesAndCheckBreak();
  return result;
}

int32_t DrawContext::drawTabbedText(int32_t x, int32_t y, std::string_view text, int32_t tabUnits, bool draw,
                                    int32_t escapement, int32_t extraPerTab) {
  if (text.empty()) return 0;
  const int32_t deg = escapement / 10;
  int32_t sx = 0;
  int32_t sy = 0;
  if (deg != 0) {
    sx = (deg > 0 && deg <= 90) || (deg >= 270 && deg <= 359) ? 1 : -1;
    sy = deg >= 180 && deg <= 359 ? 1 : -1;
  }
  const float rad = static_cast<float>(deg * kPi / 180.0);
  const float ox = std::sin(rad) * static_cast<float>(metrics_.externalLeading);
  const float oy = std::cos(rad) * static_cast<float>(metrics_.externalLeading);
  const int32_t stop = std::max(tabUnits, 1) * metrics_.digitWidth;
  size_t position = 0;
  int32_t h = 0;
  int32_t f = 0;
  for (;;) {
    bool more = false;
    const std::string_view piece = nextTabSegment(text, position, more);
    f = static_cast<uint16_t>(measureText(piece));
    // The piece's end rounded up to the next tab stop.
    const int32_t next = stop > 0 ? stop * ((h + f + stop - 1) / stop) + extraPerTab * (more ? 1 : 0) : h + f;
    if (draw) {
      const int32_t px = sx == 0 ? truncated(x + ox + h) : truncated(x + ox);
      const int32_t py = sx == 0 ? truncated(y + oy) : truncated(y + oy + h * sy);
      if (f > 10 && next - h < f) {
        // Squeezed to end at its stop rather than run into the next column.
        drawKernedText(px, py, piece, tabUnits, escapement, static_cast<double>(next - h) / f);
      } else {
        textOut(px, py, piece);
      }
    }
    if (!more) break;
    h = next;
  }
  return h + f;
}

int32_t DrawContext::drawKernedText(int32_t x, int32_t y, std::string_view text, int32_t tabUnits,
                                    int32_t escapement, double spacing) {
  const std::vector<size_t> ends = platform::programTextCharacterEnds(text);
  const auto length = static_cast<int32_t>(ends.size());
  const bool kindKerns = kind_ == DrawContextKind::Printer || kind_ == DrawContextKind::Screen || kernText_;
  const bool spaced = spacing != 1.0 || (kind_ != DrawContextKind::Screen && length >= 4);
  if (!(kindKerns && spacing != 0 && spaced && length >= 2)) {
    return drawTabbedText(x, y, text, tabUnits, true, escapement, 0);
  }
  const int32_t w = measureTabbedText(text, tabUnits);
  const float raw = static_cast<float>(w * (spacing - 1));
  int32_t e = static_cast<int32_t>(raw > 0 ? std::ceil(raw) : std::floor(raw));
  const int32_t u = e < 0 ? -1 : 1;
  const int32_t gaps = length - 1;
  int32_t spaces = 0;
  int32_t tabs = 0;
  for (char ch : text) {
    if (ch == ' ') ++spaces;
    if (ch == '\t') ++tabs;
  }
  if (tabs > 0) return drawTabbedText(x, y, text, tabUnits, true, escapement, e / tabs);

  int32_t baseGap = 0;
  int32_t perGap = 0;
  if (std::abs(e) >= gaps) {
    baseGap = 1;
    perGap = 1;
    e -= u * gaps;
  }
  int32_t spaceExtra = baseGap;
  int32_t leftover = 0;
  bool spreadOverLetters = true;
  if (spaces > 0 && e != 0) {
    // A space takes at most half its own width less one unit.
    const int32_t limit = std::max(static_cast<uint16_t>(measureText(" ")) / 2 - 1, 0);
    int32_t q = std::abs(e) / spaces;
    if (limit < q + baseGap) q = limit - baseGap;
    spaceExtra = baseGap + q;
    e -= q * spaces * u;
    if (limit > spaceExtra) {
      leftover = std::abs(e);
      spreadOverLetters = false;
    }
  }
  int32_t rem = 0;
  int32_t every = 0;
  const int32_t letterGaps = gaps - spaces;
  if (spreadOverLetters && e != 0 && letterGaps > 0) {
    perGap += std::abs(e) / letterGaps;
    rem = std::abs(e) % letterGaps;
    if (rem > 0) every = letterGaps * 10 / rem;
  }

  const double angle = (escapement / 10) * kPi / 180.0;
  const float c = static_cast<float>(std::cos(angle));
  const float s = static_cast<float>(std::sin(angle));
  const float dx = u * c;
  const float dy = -u * s;
  float px = static_cast<float>(x);
  float py = static_cast<float>(y);
  int32_t t = 0;
  bool flag = false;
  // A letter advances by what it adds to the text before it: a device with
  // fractional advances rounds each letter alone wider, and their sum would
  // run past the width the text was measured and squeezed to.
  // One character at a time: a UTF-8 text's sequences stay whole.
  int32_t before = 0;
  size_t start = 0;
  for (const size_t end : ends) {
    const std::string_view ch = text.substr(start, end - start);
    start = end;
    (void)drawTabbedText(truncated(px), truncated(py), ch, tabUnits, true, escapement, 0);
    const int32_t upTo = measureTabbedText(text.substr(0, end), tabUnits);
    const int32_t advance = upTo - before;
    before = upTo;
    px += advance * c;
    py -= advance * s;
    if (ch[0] == ' ') {
      flag = spaceExtra > 0 || leftover > 0;
      px += spaceExtra * dx;
      py += spaceExtra * dy;
      if (leftover > 0) {
        px += dx;
        py += dy;
        --leftover;
      }
      continue;
    }
    t += 10;
    px += perGap * dx;
    py += perGap * dy;
    // The remainder units come one every so many letters, but not right
    // after a widened space when they are sparse.
    if (t >= every && rem >= 1 && !(flag && every >= 15)) {
      px += dx;
      py += dy;
      t -= every;
      --rem;
    }
    flag = false;
  }
  return static_cast<int32_t>(w * spacing);
}

}  // namespace tamrix
