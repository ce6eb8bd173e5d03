#pragma once
// A free text label of a graph: a title, a note or an axis title, placed on
// one side of the graph or at a user position, optionally inside a framed,
// filled box, with at most 30 lines separated by carriage return and line
// feed. It measures itself with the graph's drawing context at layout and
// draws through it.

#include <cstdint>
#include <string>
#include <vector>

#include "graph/model/graph_object.h"

namespace tamrix {

// A free text label of a graph: a title, note or axis title.
class GrTextObject : public GraphObject {
 public:
  static constexpr int32_t kMaxLines = 30;

  // Placements: 0 left of the graph reading upwards, 1 right reading
  // downwards, 2 below, 3 above, 4 at the user position.
  GrTextObject(GraphObject* parent, bool axisTitle, const std::string& text, int32_t placement);

  int32_t kind() const override { return grobkind::kText; }
  uint32_t objectTextColour() const override { return textColour; }
  GraphObject* cloneInto(Graph* target) const override;
  // Record 20; an axis title is rebuilt by its graph and not saved.
  void writeRecord(workIOFile& file, ObjRef& ref) override;
  bool readRecord(diskBuffer& record);
  // The object part and the box width.
  void rescale(int32_t newScale) override;

  // Title sizing first, then the measurement and the placement.
  void layout() override;
  void draw() override;

  // The lines of the text: split at each carriage return (the line feed
  // after it skipped), at most 30.
  static std::vector<std::string> splitLines(const std::string& text);
  // The font size in points that title sizing gives a font of the height
  // (hundredths of a point, negative) with `extra` steps of two points more
  // for a multiple graph's own title.
  static int32_t titleSizePoints(int32_t fontHeight, int32_t extra);

  std::string text;
  int32_t placement = 2;
  int32_t justification = 0;  // 0 left, 1 right, 2 centred
  int32_t storedWord = 0;
  int32_t boxWidth = 0;  // >0 set by the user, <0 automatic, 0 measure again
  int32_t tabStop = 8;
  uint32_t fillColour = 0xFFFFFF;
  uint32_t frameColour = 0;
  uint32_t textColour = 0;
  uint8_t inBox = 0;
  uint8_t isAxisTitle = 0;
  uint8_t titleSizing = 0;  // 1 enlarge at the next layout, 2 done

 private:
  void applyTitleSizing();
  void layoutOrDraw(bool drawing);
};

}  // namespace tamrix
