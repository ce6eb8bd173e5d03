#pragma once
// A drawing on an SVG page at 72 units an inch, through the printer kind
// of drawing context, read back as XML for structural checks of what the
// drawers put on a vector device.

#include <cstdint>
#include <filesystem>
#include <string>

#include "graph/device/canvas_backend.h"
#include "graph/device/draw_context.h"
#include "platform/draw/canvas.h"
#include "platform/testing/test_support.h"
#include "platform/xml/xml_document.h"

namespace tamrix::testing {

// False when the page could not be written or read back.
template <typename Draw>
bool drawSvgPage(platform::xml::XmlDocument& svg, int32_t width, int32_t height, Draw draw) {
  const std::filesystem::path path = freshTestPath("page.svg");
  {
    draw::VectorSurface page(draw::VectorSurface::Format::Svg, path.string(), width, height);
    if (!page.isValid()) return false;
    draw::Canvas canvas(page);
    CanvasBackend backend(canvas, 72);
    DrawContext context;
    context.setKind(DrawContextKind::Printer);
    context.attach(&backend, width, height);
    context.loadTextMetrics();
    draw(context);
    page.finish();
  }
  const bool loaded = svg.load(readFileBytes(path));
  std::filesystem::remove(path);
  return loaded;
}

}  // namespace tamrix::testing
