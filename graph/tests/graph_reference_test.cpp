// Whole graphs rendered and compared with reference pictures pixel by
// pixel. The references were drawn by this code and checked by eye; run
// tests/data/reference/refresh.sh after an intended change of the drawing.
// A picture that does not match is written with a picture of where it
// differs beside the build's test artefacts.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "graph/build/graph_views.h"
#include "graph/tests/image_probes.h"
#include "graph/tests/rendered_graphs.h"
#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

constexpr int32_t kReferenceWidth = 560;
constexpr int32_t kReferenceHeight = 400;

uint32_t rgbAt(const uint8_t* data, int32_t stride, int32_t x, int32_t y) {
  uint32_t v = 0;
  std::memcpy(&v, data + static_cast<size_t>(y) * stride + x * 4, 4);
  return v & 0xFFFFFF;
}

// A graph view of a group on the page the test holds open, its series
// made by the commands given.
std::unique_ptr<Graph> pageView(std::initializer_list<const char*> commands, const char* group, int32_t code,
                                const char* option, const char* elements) {
  for (const char* line : commands)
    if (testing::runCommandLine(line) != 0) return nullptr;
  workfile* page = activePage();
  nobject* object = page != nullptr ? page->findObjectOfType(vstring(group), 0, true) : nullptr;
  if (object == nullptr) return nullptr;
  std::vector<vstring> options = {vstring(option)};
  int32_t viewCode = code;
  std::unique_ptr<Graph> g(runObjectGraphView(*object, viewCode, options, vstring(elements)));
  if (g != nullptr) testing::plainLooks(*g);
  return g;
}

// Box plots of one series by the three categories of a factor.
std::unique_ptr<Graph> boxPlotsByCategory() {
  return pageView({"series f = @mod(@obsnum, 3)", "series x = @obsnum + 4 * f + @sin(@obsnum)", "group g1 x"},
                  "G1", 86, "", "within(f, label=both)");
}

// Sums of one series by two factors as bars: a bar per category of h in
// each category of f, each bar labelled, the f categories in the group row.
std::unique_ptr<Graph> barsByTwoFactors() {
  return pageView({"series f = @mod(@obsnum, 3)", "series h = @obsnum > 24", "series x = @obsnum + 10 * f", "group g1 x"},
                  "G1", 71, "contract=sum", "within(f, label=both) within(h, label=both)");
}

// Two lines with a histogram of each beside the value axis, the second
// strip nested beside the first.
std::unique_ptr<Graph> linesWithHistogramBorders() {
  return pageView({"series x = @sin(@obsnum) * 3 + @obsnum / 10", "series y = @cos(@obsnum) + x", "group g x y"},
                  "G", 70, "ab=hist", "");
}

// A group's scatter matrix: every pane a symbol at each observation and no
// line joining them.
std::unique_ptr<Graph> scatterMatrixSymbols() {
  return pageView({"series x = @obsnum", "series y = @mod(7 * x, 11)", "series z = @mod(5 * x, 13)", "group gm x y z"},
                  "GM", 87, "", "");
}

// A histogram with a kernel density over it: bars whose key is their fill,
// the curve's key a line, one value-axis title.
std::unique_ptr<Graph> histogramWithKernel() {
  return pageView({"series y = @mod(7 * @obsnum, 11) + @obsnum / 3", "group gk y"}, "GK", 83, "", "hist kernel");
}

// A quarterly line from 2001Q1 to 2004Q1: quarters above, years below.
std::unique_ptr<Graph> quarterlyTwoRowLine() { return testing::calendarLineGraph("Q", 2001, 2004); }

// A line that crosses zero against the left value axis, with its grid
// lines and the zero line in place of the grid line at 0.
std::unique_ptr<Graph> leftAxisGridAndZeroLine() {
  auto g = std::make_unique<Graph>(grtype::kLine, 0, nullptr, nullptr);
  std::vector<double> v;
  for (int32_t i = 0; i < 24; ++i) v.push_back(4 * std::sin(i * 0.45) + 0.15 * i - 1);
  GraphLayer* layer = testing::addDataLayer(*g, grtype::kLine, {v});
  g->countLayerElements();
  g->attachStyles();
  testing::styleElement(*layer, 0, 0x0000CC, true, false);
  testing::plainLooks(*g);
  constexpr uint8_t kZeroLine = 0x02;
  g->attributes()->axes[0].axisFlags |= kAxisGridLines | kZeroLine;
  return g;
}

// Where two pictures differ: the pixels out of tolerance in red over a
// faded copy of the reference.
void writeDifference(const uint8_t* got, int32_t gotStride, const uint8_t* want, int32_t wantStride,
                     const std::string& path) {
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kReferenceWidth, kReferenceHeight);
  uint8_t* data = cairo_image_surface_get_data(out);
  const int32_t stride = cairo_image_surface_get_stride(out);
  for (int32_t y = 0; y < kReferenceHeight; ++y)
    for (int32_t x = 0; x < kReferenceWidth; ++x) {
      const uint32_t w = rgbAt(want, wantStride, x, y);
      uint32_t v = 0xFF0000;
      if (nearColour(rgbAt(got, gotStride, x, y), w, 24)) {
        const uint32_t grey = (((w >> 16) & 0xFF) + ((w >> 8) & 0xFF) + (w & 0xFF)) / 3;
        const uint32_t faded = 192 + grey / 4;
        v = (faded << 16) | (faded << 8) | faded;
      }
      std::memcpy(data + static_cast<size_t>(y) * stride + x * 4, &v, 4);
    }
  cairo_surface_mark_dirty(out);
  cairo_surface_write_to_png(out, path.c_str());
  cairo_surface_destroy(out);
}

struct Reference {
  const char* file;
  std::function<std::unique_ptr<Graph>()> make;
};

class GraphReference : public testing::ThreadErrorFixture, public ::testing::WithParamInterface<Reference> {};

TEST_P(GraphReference, MatchesItsPicture) {
  const Reference& r = GetParam();
  // The graphs built from a group's views take their series from this page.
  testing::CreatedWorkfile page("u 48");
  const std::unique_ptr<Graph> graph = r.make();
  ASSERT_NE(graph, nullptr) << currentThreadErrorCode();
  const auto surface = testing::renderGraph(*graph, kReferenceWidth, kReferenceHeight);
  ASSERT_FALSE(threadErrorPending());
  cairo_surface_flush(surface->cairoSurface());
  const std::string path = std::string(TAMRIX_TEST_DATA_DIR "/reference/") + r.file;
  if (const char* refresh = std::getenv("TAMRIX_REFRESH_GRAPH_REFERENCES"); refresh != nullptr && *refresh == '1') {
    ASSERT_EQ(cairo_surface_write_to_png(surface->cairoSurface(), path.c_str()), CAIRO_STATUS_SUCCESS);
    GTEST_SKIP() << "wrote " << path;
  }
  cairo_surface_t* reference = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(reference), CAIRO_STATUS_SUCCESS) << path;
  ASSERT_EQ(cairo_image_surface_get_width(reference), kReferenceWidth);
  ASSERT_EQ(cairo_image_surface_get_height(reference), kReferenceHeight);
  const uint8_t* want = cairo_image_surface_get_data(reference);
  const int32_t wantStride = cairo_image_surface_get_stride(reference);
  const uint8_t* got = surface->data();
  const int32_t gotStride = surface->stride();
  // Each channel within 24; glyph edges may differ between font builds, so
  // a few pixels (0.2%) may fall outside.
  int32_t off = 0;
  for (int32_t y = 0; y < kReferenceHeight; ++y)
    for (int32_t x = 0; x < kReferenceWidth; ++x)
      off += nearColour(rgbAt(got, gotStride, x, y), rgbAt(want, wantStride, x, y), 24) ? 0 : 1;
  EXPECT_LE(off, kReferenceWidth * kReferenceHeight / 500) << r.file;
  if (off > kReferenceWidth * kReferenceHeight / 500) {
    const std::filesystem::path folder(TAMRIX_REFERENCE_ARTIFACT_DIR);
    std::filesystem::create_directories(folder);
    const std::string stem = std::string(r.file).substr(0, std::string(r.file).find('.'));
    cairo_surface_write_to_png(surface->cairoSurface(), (folder / (stem + ".drawn.png")).c_str());
    writeDifference(got, gotStride, want, wantStride, folder / (stem + ".difference.png"));
    ADD_FAILURE() << "drawn picture and its difference written to " << folder.string();
  }
  cairo_surface_destroy(reference);
}

INSTANTIATE_TEST_SUITE_P(
    Graphs, GraphReference,
    ::testing::Values(Reference{"dated_line_legend_shade.png", testing::datedLineGraph},
                      Reference{"stacked_bars.png", testing::stackedBarGraph},
                      Reference{"scatter_fit_ellipse.png", testing::scatterWithOverlays},
                      Reference{"box_plots_by_category.png", boxPlotsByCategory},
                      Reference{"bars_by_two_factors.png", barsByTwoFactors},
                      Reference{"lines_histogram_borders.png", linesWithHistogramBorders},
                      Reference{"quarterly_two_rows.png", quarterlyTwoRowLine},
                      Reference{"left_axis_grid_zero_line.png", leftAxisGridAndZeroLine},
                      Reference{"scatter_matrix_symbols.png", scatterMatrixSymbols},
                      Reference{"histogram_with_kernel.png", histogramWithKernel}),
    [](const ::testing::TestParamInfo<Reference>& info) {
      std::string name = info.param.file;
      return name.substr(0, name.find('.'));
    });

}  // namespace
}  // namespace tamrix
