#pragma once
// Whole graphs for the rendering tests, built as the graph commands build
// them (layers over data, styles, legend texts, lines and shades), and
// their drawing on an in-memory surface.

#include <cmath>
#include <memory>
#include <vector>

#include "graph/device/canvas_backend.h"
#include "graph/layers/xy_overlays.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/objects/draw_obj.h"
#include "graph/tests/graph_fixtures.h"
#include "objects/date_base.h"
#include "objects/sample_range.h"
#include "platform/draw/canvas.h"
#include "platform/draw/image_surface.h"
#include "runtime/dates/civil_calendar.h"

namespace tamrix::testing {

inline DatePair januaryFirst(int32_t year) {
  int32_t day = 0;
  (void)dayFromYearMonthDay(year, 1, 1, false, day);
  return DatePair{day, 0};
}

// Plain backgrounds and solid styles, so that pixels can be probed.
inline void plainLooks(Graph& g) {
  GrAttributes* a = g.attributes();
  a->frameFlags = static_cast<uint16_t>(a->frameFlags & 0x0FFF);
  a->backgroundColour = 0xE0E0E0;
  a->plotFillColour = 0xFFFFFF;
}

inline void styleElement(GraphLayer& layer, int32_t i, uint32_t colour, bool line, bool symbol) {
  GrLineStyle* st = layer.elementLineStyle(i);
  if (st == nullptr) return;
  st->lineColour = colour;
  st->fillColour = colour;
  st->fillHatch = 0;
  st->linePattern = line ? 0 : 0x80;
  st->symbol = symbol ? 1 : 0x80;
  st->setLineWidth(widthCodeOfPoints(2));
}

// One line over a calendar sample of the frequency (text such as "Q"
// or "M") from 1 January of the first year to 1 January of the last.
inline std::unique_ptr<Graph> calendarLineGraph(const char* frequency, int32_t firstYear, int32_t lastYear) {
  auto g = std::make_unique<Graph>(grtype::kLine, 0, nullptr, nullptr);
  const vsample sample(frequencyCodeOfText(frequency, nullptr), januaryFirst(firstYear), januaryFirst(lastYear),
                       nullptr);
  std::vector<double> v;
  for (int32_t i = 0; i < sample.obsCount(); ++i) v.push_back(100 + 2 * i + 4 * std::sin(i * 0.9));
  const auto m = matrixOfColumns({v});
  GraphLayer* layer = g->addLayer(grtype::kLine, 0, 32000);
  layer->setData(*m, &sample, nullptr, 0, sample.obsCount() - 1);
  g->countLayerElements();
  g->attachStyles();
  styleElement(*layer, 0, 0x0000CC, true, false);
  g->setSeriesLegendText(0, vstring("GDP"));
  plainLooks(*g);
  return g;
}

// Two annual series over 1990 to 2009 with a legend, and a shade over
// 1995 to 1999 drawn behind them.
inline std::unique_ptr<Graph> datedLineGraph() {
  auto g = std::make_unique<Graph>(grtype::kLine, 0, nullptr, nullptr);
  const vsample years(frequencyCodeOfText("A", nullptr), januaryFirst(1990), januaryFirst(2009), nullptr);
  std::vector<double> gdp;
  std::vector<double> cons;
  for (int32_t i = 0; i < 20; ++i) {
    gdp.push_back(100 + 3 * i + 8 * std::sin(i * 0.7));
    cons.push_back(80 + 2.5 * i + 5 * std::cos(i * 0.5));
  }
  const auto m = matrixOfColumns({gdp, cons});
  GraphLayer* layer = g->addLayer(grtype::kLine, 0, 32000);
  layer->setData(*m, &years, nullptr, 0, 19);
  g->countLayerElements();
  g->attachStyles();
  styleElement(*layer, 0, 0x0000CC, true, false);
  styleElement(*layer, 1, 0xCC0000, true, false);
  g->setSeriesLegendText(0, vstring("GDP"));
  g->setSeriesLegendText(1, vstring("CONS"));
  plainLooks(*g);
  LineShadeDescription d;
  d.graph = g.get();
  d.axis = 2;
  d.requestedLine = 0;
  auto* shade = new DrawObj(d);
  g->addChild(shade);
  (void)shade->setFromText("1995", "1999");
  shade->shadeColour = 0x99EEEE;
  return g;
}

// Three series stacked over six observations.
inline std::unique_ptr<Graph> stackedBarGraph() {
  const uint32_t type = grtype::kBar | grtype::kStacked;
  auto g = std::make_unique<Graph>(type, 0, nullptr, nullptr);
  GraphLayer* layer = addDataLayer(*g, type, {{3, 4, 2, 5, 4, 6}, {2, 1, 3, 2, 2, 1}, {1, 2, 1, 1, 3, 2}});
  g->countLayerElements();
  g->attachStyles();
  styleElement(*layer, 0, 0x0000CC, false, false);
  styleElement(*layer, 1, 0x00AA00, false, false);
  styleElement(*layer, 2, 0xCC0000, false, false);
  plainLooks(*g);
  return g;
}

// Twenty points of a scatter, their fitted line y = 1 + 0.5 x and the 95%
// ellipse of their moments.
inline std::unique_ptr<Graph> scatterWithOverlays() {
  auto g = std::make_unique<Graph>(grtype::kScatter, 0, nullptr, nullptr);
  std::vector<double> xs;
  std::vector<double> ys;
  for (int32_t i = 0; i < 20; ++i) {
    xs.push_back(i * 0.5);
    ys.push_back(1 + 0.25 * i + 1.5 * std::sin(i * 1.3));
  }
  GraphLayer* data = addDataLayer(*g, grtype::kScatter, {xs, ys});
  g->countLayerElements();
  g->attachStyles();
  data->setRequestedAxis(0, 2);
  data->setRequestedAxis(1, 0);
  styleElement(*data, 1, 0x000000, false, true);
  g->insertLayer(std::make_unique<XYLineLayer>(g.get(), std::vector<double>{1, 0.5}), grtype::kXY, 0, 32000);
  g->insertLayer(std::make_unique<XYEllipseLayer>(g.get(), 4.75, 3.4, 8.3, 3.9, 3.0, 0.95, 0, false), grtype::kXY, 0,
                 32000);
  g->countLayerElements();
  g->attachStyles();
  for (int32_t l = 1; l < g->layerCount(); ++l) {
    // The fitted line's one element is its y; the ellipse's are x and y.
    GraphLayer* overlay = g->layer(l);
    overlay->setRequestedAxis(0, l == 1 ? 0 : 2);
    overlay->setRequestedAxis(1, 0);
    styleElement(*overlay, 0, l == 1 ? 0x0000CC : 0xCC0000, true, false);
  }
  plainLooks(*g);
  return g;
}

// The graph laid out and drawn on a surface of w x h pixels at 96 per inch.
inline std::unique_ptr<draw::ImageSurface> renderGraph(Graph& g, int32_t w, int32_t h) {
  auto surface = std::make_unique<draw::ImageSurface>(w, h);
  draw::Canvas canvas(*surface);
  canvas.fillRect(draw::Box{0, 0, double(w), double(h)}, draw::Rgb{255, 255, 255});
  CanvasBackend backend(canvas, 96);
  DrawContext& dc = *g.drawContext();
  dc.setKind(DrawContextKind::BitmapPng);
  dc.attach(&backend, w, h);
  dc.setDrawingRect(DeviceRect{0, 0, w, h});
  g.refreshTopGraph();
  g.drawObject();
  dc.detach();
  dc.setKind(DrawContextKind::Screen);
  return surface;
}

}  // namespace tamrix::testing
