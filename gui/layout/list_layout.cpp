#include "gui/layout/list_layout.h"

#include <algorithm>
#include <cctype>

#include "platform/text/ascii_case.h"
#include "runtime/text/text_helpers.h"
#include "runtime/type_codes.h"

namespace tamrix::listpane {
namespace {

int32_t ceilDiv(int32_t a, int32_t b) { return b <= 0 ? 0 : (a + b - 1) / b; }

}  // namespace

int32_t columnWidthFor(const Measure& measure, bool lowerCase, int32_t nameWidth) {
  const std::string sample = lowerCase ? std::string(kSampleText) : asciiUpperCopy(kSampleText);
  const int64_t width = measure(sample);
  return static_cast<int32_t>(width * nameWidth / static_cast<int64_t>(sample.size())) + kLabelIndent;
}

Metrics computeMetrics(int32_t fontHeight, int32_t internalLeading, int32_t headerRows, int32_t spacing,
                       const Measure& measure, bool lowerCase, int32_t nameWidth) {
  Metrics m;
  const int32_t textHeight = fontHeight - internalLeading / 2;
  m.rowHeight = std::max(14, textHeight);
  m.textOffset = textHeight < 14 ? (13 - textHeight) / 2 : -1;
  m.iconOffset = (m.rowHeight - 12) / 2;
  m.topMargin = headerRows * m.rowHeight + (headerRows == 1 ? 1 : 0) + spacing / 4 + 3;
  m.tabWidth = measure("0");
  m.columnWidth = columnWidthFor(measure, lowerCase, nameWidth);
  return m;
}

Layout computeLayout(int32_t count, int32_t clientWidth, int32_t clientHeight, const Metrics& metrics, bool details) {
  Layout l;
  l.details = details;
  l.count = count;
  l.rowsPerColumn = std::max(1, (clientHeight - metrics.topMargin) / std::max(1, metrics.rowHeight));
  l.columns = ceilDiv(count, l.rowsPerColumn);
  l.visibleColumns = details ? 1 : std::max(0, clientWidth / std::max(1, metrics.columnWidth));
  if (count <= 0) return l;
  if (details) {
    l.rangeX = 60;
    l.rangeY = std::max(0, count - l.rowsPerColumn + 1);
  } else {
    const int32_t wanted = l.columns * metrics.columnWidth;
    l.rangeX = wanted > clientWidth - 2 ? std::max(0, l.columns - l.visibleColumns) : 0;
    l.rangeY = 0;
  }
  return l;
}

Visible visibleIndexes(const Layout& layout, const Metrics& metrics, int32_t clientWidth, int32_t posX, int32_t posY) {
  const int32_t r = layout.rowsPerColumn;
  if (layout.details) return {posY, posY + r};
  return {posX * r, r * (posX + clientWidth / std::max(1, metrics.columnWidth) + 1) - 1};
}

int32_t hitTest(const Layout& layout, const Metrics& metrics, int32_t clientHeight, int32_t posX, int32_t posY,
                int32_t x, int32_t y) {
  const int32_t h = std::max(1, metrics.rowHeight);
  if (y < metrics.topMargin) return ~(y / h);
  if (y >= clientHeight) return kNoHit;
  const int32_t row = (y - metrics.topMargin) / h;
  if (layout.details) {
    const int32_t index = posY + row;
    return index >= layout.count ? kNoHit : index;
  }
  if (row >= layout.rowsPerColumn) return kNoHit;
  const int32_t w = std::max(1, metrics.columnWidth);
  const int32_t index = ((x + w * posX) / w) * layout.rowsPerColumn + row;
  return index >= layout.count || x < 0 ? kNoHit : index;
}

Cell cellOf(const Layout& layout, const Metrics& metrics, int32_t posX, int32_t posY, int32_t index) {
  if (layout.details) return {0, metrics.topMargin + (index - posY) * metrics.rowHeight};
  const int32_t r = layout.rowsPerColumn;
  return {(index / r - posX) * metrics.columnWidth, metrics.topMargin + (index % r) * metrics.rowHeight};
}

bool isOnLabel(const Layout& layout, const Metrics& metrics, int32_t posX, int32_t index, int32_t x,
               int32_t labelWidth) {
  const Cell cell = cellOf(layout, metrics, posX, 0, index);
  return x >= cell.left && x < cell.left + kLabelIndent + labelWidth;
}

std::string cutWithEllipsis(std::string_view name, int32_t available, const Measure& measure) {
  if (measure(name) <= available) return std::string(name);
  std::string kept(name);
  while (!kept.empty() && measure(kept) > available) kept.pop_back();
  std::string cut = kept + " ..";
  while (!kept.empty() && measure(cut) > available) {
    kept.pop_back();
    cut = kept + " ..";
  }
  return cut;
}

std::string shortenQuoted(std::string_view name, int32_t available, const Measure& measure) {
  constexpr std::string_view kEnding = " ..\"";
  if (measure(name) <= available) return std::string(name);
  std::string kept(name);
  const int32_t room = available - measure(kEnding);
  while (!kept.empty() && measure(kept) > room) kept.pop_back();
  while (!kept.empty() && (kept.back() == '.' || kept.back() == ' ')) kept.pop_back();
  return kept + std::string(kEnding);
}

std::optional<int32_t> keyTarget(Key key, char letter, int32_t current, const std::vector<std::string>& names,
                                 const Layout& layout) {
  const auto n = static_cast<int32_t>(names.size());
  if (n == 0) return std::nullopt;
  if (current < 0 || current >= n)
    current = (key == Key::Home || key == Key::Left || key == Key::Up) ? 0 : n - 1;
  const int32_t page = std::max(1, layout.visibleColumns * layout.rowsPerColumn);
  const int32_t column = layout.rowsPerColumn;
  switch (key) {
    case Key::Enter:
    case Key::Space: return current;
    case Key::PageUp: return std::max(0, current - page);
    case Key::PageDown: return std::min(n - 1, current + page);
    case Key::Home: return 0;
    case Key::End: return n - 1;
    case Key::Up: return std::max(0, current - 1);
    case Key::Down: return std::min(n - 1, current + 1);
    case Key::Left: return layout.details ? current : std::max(0, current - column);
    case Key::Right: return layout.details ? current : std::min(n - 1, current + column);
    case Key::Letter: {
      const char wanted = textchars::asciiUpper(letter);
      for (int32_t step = 1; step <= n; ++step) {
        const int32_t i = (current + step) % n;
        if (!names[static_cast<size_t>(i)].empty() &&
            textchars::asciiUpper(names[static_cast<size_t>(i)][0]) == wanted)
          return i;
      }
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::string_view objectTypeIcon(int32_t typeCode) {
  switch (typeCode) {
    case typecode::kSample: return "SAMPLE_BM";
    case typecode::kStringVector: return "VECALPHA_BM";
    case typecode::kEquation: return "EQ_BM";
    case typecode::kGraph: return "GRAPH_BM";
    case typecode::kTable: return "TABLE_BM";
    case typecode::kText: return "TEXT_BM";
    case typecode::kModel: return "MODEL_BM";
    case typecode::kSystem: return "SYSTEM_BM";
    case typecode::kVar: return "VAR_BM";
    case typecode::kString: return "STRING_BM";
    case typecode::kPool: return "POOL_BM";
    case typecode::kStateSpace: return "STATESPACE_BM";
    case typecode::kLogLikelihood: return "MLE_BM";
    case typecode::kAlpha: return "SERIESALPHA_BM";
    case typecode::kValueMap: return "VLABELMAP_BM";
    case typecode::kFactor: return "FACTANALYSIS_BM";
    case typecode::kSpool: return "SPOOL_BM";
    case typecode::kGraphVariant: return "LGRAPH_BM";
    case typecode::kGroupWithData: return "GRPPLUS_BM";
    case typecode::kGroupVariant:
    case typecode::kGroup: return "LIST_BM";
    case typecode::kScalar: return "SCALAR_BM";
    case typecode::kSymmetricMatrix: return "SYM_BM";
    case typecode::kMatrix: return "MATRIX_BM";
    case typecode::kVector: return "VECTOR_BM";
    case typecode::kCoefficientVector: return "PARAM_BM";
    case typecode::kSeries: return "SERIES_BM";
    case typecode::kLink: return "SERIESLINK_BM";
    case typecode::kModelEndogenous: return "ENDOG_BM";
    case typecode::kModelExogenous: return "EXOG_BM";
    case typecode::kModelAdd: return "ADDFACTOR_BM";
    case typecode::kModelError: return "";
    case 206: return "ERROR_BM";
    case typecode::kModelLink: return "SERIESALPHALINK_BM";
    case typecode::kModelLinkAlternate: return "SERIESUNDEFLINK_BM";
    case typecode::kModelFormula: return "SERAUTO_BM";
    case typecode::kModelFormulaAlternate: return "SERIESALPHAAUTO_BM";
    case typecode::kModelSeries: return "SERDB_BM";
    case typecode::kModelAlpha: return "SERIESALPHADB_BM";
    default: return "UNDEF_BM";
  }
}

std::string hoverText(std::string_view typeName, std::string_view name) {
  std::string word(typeName);
  for (char& c : word) c = textchars::asciiLower(c);
  if (!word.empty()) word[0] = textchars::asciiUpper(word[0]);
  return word + ": " + std::string(name);
}

}  // namespace tamrix::listpane
