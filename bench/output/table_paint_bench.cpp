// Painting a full screen of a table of 10,000 rows of 20 numbers after a
// page down, as a window repaints it, against drawing the same texts alone
// at the same places on the same image: the cost of the painter's rules
// (overflow searches, fills, grid, rules) over the text drawing itself.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "output/table/dense_table.h"
#include "output/table/table_painter.h"
#include "output/table/table_section.h"
#include "platform/draw/canvas.h"
#include "platform/draw/image_surface.h"

namespace {

constexpr int32_t kRows = 10000;
constexpr int32_t kColumns = 20;
constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 900;

struct PaintSetup {
  PaintSetup() {
    table.constructSized(kColumns, kRows, 100, true);
    for (int32_t r = 0; r < kRows; ++r) {
      for (int32_t c = 0; c < kColumns; ++c) table.putNumber(c, r, r * 0.5 + c);
    }
    const tamrix::draw::FontMetrics m = table.scaledFontMetrics(1.0, 96);
    section = std::make_unique<tamrix::TableSection>(table, 0);
    section->build(tamrix::tablegeom::Metrics{static_cast<int32_t>(m.height + 0.999),
                                              static_cast<int32_t>(m.averageCharWidth + 0.5)},
                   tamrix::tablegeom::PaneShape{});
    section->geometry().setClientSize(kWidth, kHeight);
    section->setCurrentCell(0, 0);
    (void)section->moveCursor(tamrix::TableKey::PageDown, false, false, 1);
    painter = std::make_unique<tamrix::TablePainter>(*section, *section, tamrix::TableTextMeasure::drawing());
  }
  tamrix::DenseTable table;
  std::unique_ptr<tamrix::TableSection> section;
  std::unique_ptr<tamrix::TablePainter> painter;
};

void tableScreenPainted(benchmark::State& state) {
  PaintSetup setup;
  tamrix::draw::ImageSurface image(kWidth, kHeight);
  for (auto _ : state) {
    tamrix::draw::Canvas canvas(image);
    setup.painter->paint(canvas, tamrix::tablegeom::Rect{0, 0, kWidth, kHeight});
    benchmark::DoNotOptimize(image.data());
  }
}
BENCHMARK(tableScreenPainted)->Unit(benchmark::kMillisecond);

void sameTextsDrawnAlone(benchmark::State& state) {
  PaintSetup setup;
  tamrix::draw::ImageSurface image(kWidth, kHeight);
  // One recorded pass gives the texts, their places and fonts.
  setup.painter->setRecording(true);
  {
    tamrix::draw::Canvas canvas(image);
    setup.painter->paint(canvas, tamrix::tablegeom::Rect{0, 0, kWidth, kHeight});
  }
  const std::vector<tamrix::DrawnTableText> texts = setup.painter->drawn();
  const tamrix::draw::FontSpec font = setup.table.fontObject(96, false, -1);
  for (auto _ : state) {
    tamrix::draw::Canvas canvas(image);
    canvas.fillRect(tamrix::draw::Box{0, 0, kWidth, kHeight}, tamrix::draw::Rgb{255, 255, 255});
    canvas.setFont(font);
    for (const auto& t : texts) canvas.drawText(t.x, t.y, t.text);
    benchmark::DoNotOptimize(image.data());
  }
  state.counters["texts"] = static_cast<double>(texts.size());
}
BENCHMARK(sameTextsDrawnAlone)->Unit(benchmark::kMillisecond);

}  // namespace
