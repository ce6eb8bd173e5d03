#pragma once
// The common base of everything drawn on a graph that can be selected,
// moved, edited or removed: legends, texts, lines and shades, fills, axis
// scale objects, and graphs themselves (a multiple graph holds its members
// as children). It keeps the object tree, the position and size in graph
// units (hundredths of a point, 7,200 per inch), the font and the drawing
// context the whole tree shares.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "graph/device/draw_context.h"
#include "graph/device/face_table.h"

namespace tamrix {

class Graph;
class diskBuffer;
class workIOFile;
struct ObjRef;

inline constexpr int32_t kPointsPerInch = 72;
inline constexpr int32_t kUnitsPerPoint = 100;
inline int32_t pointsPerInch() { return kPointsPerInch; }
inline int32_t unitsPerPointConstant() { return kUnitsPerPoint; }

// The first child slot of user objects: slots 0 to 7 of a single graph are
// its axis scale objects, date scale, axis titles and legend.
inline constexpr int32_t kFirstUserSlot = 8;
// The draw flag of a user object that stays with its graph when a template
// brings objects of its own.
inline constexpr int32_t kKeptObjectFlag = 0x04;

// Kind codes of graph objects.
namespace grobkind {
inline constexpr int32_t kGraph = 0;
inline constexpr int32_t kLegend = 1;
inline constexpr int32_t kText = 2;
inline constexpr int32_t kDataScale = 3;
inline constexpr int32_t kTimeScale = 4;
inline constexpr int32_t kUserScale = 5;
inline constexpr int32_t kLine = 6;
inline constexpr int32_t kFill = 7;
inline constexpr int32_t kPlain = 9;
}  // namespace grobkind

// The bounds of a graph object: left, top, right and bottom.
struct GrRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

class GraphObject {
 public:
  // Takes the parent's drawing context and style owner; a parentless object
  // makes its own context. The creator adds the object to the parent.
  explicit GraphObject(GraphObject* parent);
  GraphObject(const GraphObject&) = delete;
  GraphObject& operator=(const GraphObject&) = delete;
  // Frees the font, the children and, without a parent, the context.
  virtual ~GraphObject();

  // Takes the object out of its parent and deletes it (the object is gone
  // after the call when it was removed).
  virtual void remove();
  virtual int32_t kind() const { return grobkind::kPlain; }
  // The bounding box of the object and its children, relative to the parent.
  virtual GrRect extent() const;
  virtual double pixelsPerPointX() const;
  virtual double pixelsPerPointY() const;
  // Multiplies the stored lengths by newScale / unitScale.
  virtual void rescale(int32_t newScale);
  virtual int32_t unitScale() const;
  virtual bool isMovable() const { return parent_ != nullptr; }
  // The own font, else the parent's; null at the top.
  virtual const GrFontRef* font() const;
  virtual uint32_t objectTextColour() const { return 0; }
  virtual Graph* asGraph() { return nullptr; }
  virtual const Graph* asGraph() const { return nullptr; }
  // A copy of the object made for another graph (added to no parent yet),
  // or null when the object is not copied; the base class copies nothing.
  virtual GraphObject* cloneInto(Graph* target) const;
  // Lays the object out and draws it through the shared context; a plain
  // object has nothing to show.
  virtual void layout() {}
  virtual void draw() {}
  // The zero line a data scale object draws in the graph's pass behind the
  // data (0) or in front of it (1); other objects draw none.
  virtual void drawZeroLineInPass(int32_t /*pass*/) {}
  // The object part into target: position, size, draw flags, the own font
  // and a clone of each child slot into target (an empty slot where a
  // child is not copied); target's own children go first.
  void copyPartTo(GraphObject* target) const;

  // Records (graph/records/object_records.cpp). The object's own record
  // and its reference; kinds that the graph rebuilds (legends, scales,
  // axis titles) are not saved and give an empty reference.
  virtual void writeRecord(workIOFile& file, ObjRef& ref);
  // The object block that begins every object record: the children are
  // written first, each as a nested record.
  void writeBlock(diskBuffer& record);
  // The block's bytes for n child slots.
  static int32_t blockBytes(int32_t children) { return 67 + 18 * children; }
  // Reads the block of the record open in the buffer, building the
  // children it refers to; legends only when allowed (an older graph
  // form). False with the thread's error set.
  bool readBlock(diskBuffer& record, bool allowLegends);

  // The tree.
  // Appends (null appends an empty slot); a graph child invalidates the
  // top graph's member chain.
  void addChild(GraphObject* child);
  GraphObject* childAt(int32_t i) const;
  // Stores into an existing slot; the old object is not freed.
  void setChildAt(int32_t i, GraphObject* object);
  // Appends empty slots up to n, then cuts to n without freeing.
  void setChildCount(int32_t n);
  int32_t childCount() const { return static_cast<int32_t>(children_.size()); }
  // Deletes the child of slot i by the base removal (a legend is deleted,
  // not hidden); 0 when the slot is empty.
  int32_t removeChildAt(int32_t i);
  // Deletes every child.
  void destroyChildren();
  GraphObject* parent() const { return parent_; }
  // For an object moved into another object's slot (border strips nest).
  void setParent(GraphObject* parent) { parent_ = parent; }
  Graph* parentGraph() const;
  // The top of the tree when it is a graph.
  Graph* topGraph() const;
  void absolutePosition(int32_t& x, int32_t& y) const;
  // The object under a point in graph units, or null. Children drawn last
  // are asked first, and objects other than graphs before any graph, so a
  // text over a member graph wins; with `nonGraphOnly` no graph is hit.
  GraphObject* hitTest(int32_t x, int32_t y, bool nonGraphOnly);
  // The device pixels per unit of the top-level graph's current rendering.
  void topGraphFrameSize(double& horizontal, double& vertical) const;
  // Builds the realised font for the current scale (extra pixels added to
  // its height, at least 1 pixel) and selects it into the context; none
  // without a font or scale.
  const std::optional<GraphFont>& realiseFont(int32_t extraPixels);
  const std::optional<GraphFont>& realisedFont() const { return realisedFont_; }
  // Passes a change time to the top-level graph.
  void touchTopGraph(int64_t stamp);
  // The member graphs of the top-level graph (1 for a single graph).
  int32_t countTopGraphMembers() const;

  void setOwnFont(const GrFontRef& font) { font_ = std::make_unique<GrFontRef>(font); }
  void clearOwnFont() { font_.reset(); }
  const GrFontRef* ownFont() const { return font_.get(); }
  DrawContext* drawContext() const { return drawContext_; }
  Graph* styleOwner() const { return styleOwner_; }
  void setStyleOwner(Graph* graph) { styleOwner_ = graph; }

  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t drawFlags = 1;

 protected:
  std::vector<GraphObject*>& children() { return children_; }

 private:
  std::unique_ptr<GrFontRef> font_;
  Graph* styleOwner_ = nullptr;
  std::optional<GraphFont> realisedFont_;
  GraphObject* parent_ = nullptr;
  DrawContext* drawContext_ = nullptr;
  std::unique_ptr<DrawContext> ownContext_;
  // Owned; slots may be empty.
  std::vector<GraphObject*> children_;
};

}  // namespace tamrix
