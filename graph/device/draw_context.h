#pragma once
// The drawing context a tree of graph objects shares: what the objects hand
// it here is the font they realise for the current scale. The devices
// (screen, printer, metafile, EPS, bitmap) build on this class.

#include <cstdint>

#include "graph/model/face_table.h"

namespace tamrix {

// A font made for one rendering: a logical font in device pixels and the
// colour its text is drawn in.
struct GraphFont {
  LogFont font;
  uint32_t colour = 0;
};

class DrawContext {
 public:
  DrawContext() = default;
  DrawContext(const DrawContext&) = delete;
  DrawContext& operator=(const DrawContext&) = delete;
  virtual ~DrawContext() = default;

  virtual void selectFont(const GraphFont& font) {
    selectedFont_ = font;
    hasFont_ = true;
  }
  bool hasSelectedFont() const { return hasFont_; }
  const GraphFont& selectedFont() const { return selectedFont_; }

 private:
  GraphFont selectedFont_;
  bool hasFont_ = false;
};

}  // namespace tamrix
