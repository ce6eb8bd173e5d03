/*
 * Keeps the tree of drawn objects through owned raw pointers in numbered child slots, where null
 * marks an empty slot, so code that walks the children has to allow for null. The drawing context
 * and style owner pass from parent to child at construction, while the font, unit scale and top
 * graph are looked up through the parent links at call time. addChild and remove clear the top
 * graph's memberNext when a member graph comes or goes. Removal unhooks an object from its parent
 * before deleting it; a bare delete would leave the parent's slot pointing at freed memory.
 */
#include "graph/model/graph_object.h"

#include <algorithm>
#include <cmath>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// The product is formed in 64 bits because a length times a scale can exceed 32 bits. Division
// truncates toward zero, and oldScale must not be zero: 5 units going from scale 72 to 36 become
// 2.
int32_t scaled(int32_t value, int32_t newScale, int32_t oldScale) {
  return static_cast<int32_t>(static_cast<int64_t>(value) * newScale / oldScale);
}

}  // namespace

GraphObject::GraphObject(GraphObject* parent) : parent_(parent) {
  children_.reserve(10);
  if (parent != nullptr) {
    drawContext_ = parent->drawContext_;
    styleOwner_ = parent->styleOwner_;
  } else {
    ownContext_ = std::make_unique<DrawContext>();
    drawContext_ = ownContext_.get();
  }
}

// The vector holds raw pointers, so the children must be deleted here. The body runs before the
// members are destroyed, so a parentless object's context still exists while its children go.
GraphObject::~GraphObject() { destroyChildren(); }

void GraphObject::destroyChildren() {
  // Last first, each slot emptied before its object goes, so that a child
  // looking at its siblings while it is destroyed finds no freed one.
  while (!children_.empty()) {
    GraphObject* child = children_.back();
    children_.back() = nullptr;
    delete child;
    children_.pop_back();
  }
}

// Does nothing for an object without a parent or one its parent does not list. Once an object has
// been deleted here, the caller must not touch it again.
void GraphObject::remove() {
  GraphObject* parent = parent_;
  if (parent == nullptr || parent->children_.empty()) return;
  auto& siblings = parent->children_;
  const auto found = std::find(siblings.begin(), siblings.end(), this);
  if (found == siblings.end()) return;
  const auto slot = static_cast<int32_t>(found - siblings.begin());
  Graph* parentGraph = parent->asGraph();
  if (slot < kFirstUserSlot && parentGraph != nullptr && parentGraph->attributes() != nullptr &&
      !parentGraph->isMultiple()) {
    // The reserved slot stays, so later slots keep their numbers.
    *found = nullptr;
    delete this;
    return;
  }
  if (Graph* member = asGraph()) {
    // A parent with fixed members refuses the removal, so the member graph stays alive and in its
    // slot.
    if (parentGraph != nullptr && (parentGraph->typeWords(0).subKind & grsubkind::kMembersFixed) != 0) return;
    // The top graph is reached through the parent links, so this has to come before the delete.
    if (Graph* top = topGraph()) {
      top->memberNext = nullptr;
      if (member->hasSource()) top->relayoutPending = 1;
    }
  }
  // Erasing moves later objects down one slot: removing slot 9 turns slot 10 into slot 9. Slot
  // numbers held elsewhere for this parent go stale.
  siblings.erase(found);
  delete this;
}

GrRect GraphObject::extent() const {
  GrRect box{x, y, x + width, y + height};
  for (const GraphObject* child : children_) {
    if (child == nullptr) continue;
    const GrRect c = child->extent();
    // A child's box is relative to this object, so x and y are added to bring it into the parent's
    // coordinates. With x 100 and width 50, a child at -20 of width 100 widens the box from
    // 100..150 to 80..180.
    box.left = std::min(box.left, x + c.left);
    box.top = std::min(box.top, y + c.top);
    box.right = std::max(box.right, x + c.right);
    box.bottom = std::max(box.bottom, y + c.bottom);
  }
  return box;
}

double GraphObject::pixelsPerPointX() const {
  const Graph* graph = parentGraph();
  return graph != nullptr ? graph->pixelsPerPointX() : 0;
}

double GraphObject::pixelsPerPointY() const { return pixelsPerPointX(); }

void GraphObject::rescale(int32_t newScale) {
  const int32_t oldScale = unitScale();
  // The zero test also guards the division in scaled.
  if (newScale == oldScale || oldScale == 0) return;
  x = scaled(x, newScale, oldScale);
  y = scaled(y, newScale, oldScale);
  width = scaled(width, newScale, oldScale);
  height = scaled(height, newScale, oldScale);
  // Only an own font is rescaled; an inherited one belongs to an ancestor, and changing it here
  // would affect that ancestor's other children.
  if (font_) font_->height = scaled(font_->height, newScale, oldScale);
}

int32_t GraphObject::unitScale() const { return parent_ != nullptr ? parent_->unitScale() : kPointsPerInch; }

const GrFontRef* GraphObject::font() const {
  if (font_) return font_.get();
  return parent_ != nullptr ? parent_->font() : nullptr;
}

GraphObject* GraphObject::cloneInto(Graph* /*target*/) const { return nullptr; }

void GraphObject::copyPartTo(GraphObject* target) const {
  if (target == nullptr || threadErrorPending()) return;
  target->x = x;
  target->y = y;
  target->width = width;
  target->height = height;
  target->drawFlags = drawFlags;
  // Without an own font here, target keeps whatever own font it had.
  if (font_ != nullptr) target->setOwnFont(*font_);
  target->destroyChildren();
  Graph* graph = target->asGraph();
  for (const GraphObject* child : children_) {
    GraphObject* copy = child != nullptr && graph != nullptr ? child->cloneInto(graph) : nullptr;
    // A null copy is added too, so that each copied child keeps the slot number it had in the
    // source.
    target->addChild(copy);
  }
}

void GraphObject::addChild(GraphObject* child) {
  children_.push_back(child);
  if (child != nullptr && child->kind() == grobkind::kGraph) {
    if (Graph* top = topGraph()) top->memberNext = nullptr;
  }
}

GraphObject* GraphObject::childAt(int32_t i) const {
  return i >= 0 && i < childCount() ? children_[static_cast<size_t>(i)] : nullptr;
}

void GraphObject::setChildAt(int32_t i, GraphObject* object) {
  if (i >= 0 && i < childCount()) children_[static_cast<size_t>(i)] = object;
}

// A negative count is taken as zero.
void GraphObject::setChildCount(int32_t n) { children_.resize(static_cast<size_t>(std::max(n, 0)), nullptr); }

int32_t GraphObject::removeChildAt(int32_t i) {
  GraphObject* child = childAt(i);
  if (child == nullptr) return 0;
  if (child->kind() == grobkind::kGraph) {
    if (Graph* top = topGraph()) top->memberNext = nullptr;
  }
  // The qualified call bypasses any override of remove, while the delete inside it still runs the
  // derived destructor.
  child->GraphObject::remove();
  return 1;
}

Graph* GraphObject::parentGraph() const { return parent_ != nullptr ? parent_->asGraph() : nullptr; }

Graph* GraphObject::topGraph() const {
  const GraphObject* top = this;
  while (top->parent_ != nullptr) top = top->parent_;
  // The cast lets const methods hand out a modifiable graph. The result is null when the root of
  // the tree is not a graph.
  return const_cast<GraphObject*>(top)->asGraph();
}

void GraphObject::absolutePosition(int32_t& outX, int32_t& outY) const {
  outX = 0;
  outY = 0;
  for (const GraphObject* o = this; o != nullptr; o = o->parent_) {
    outX += o->x;
    outY += o->y;
  }
}

GraphObject* GraphObject::hitTest(int32_t px, int32_t py, bool nonGraphOnly) {
  for (const bool pass : {true, false}) {
    for (int32_t i = childCount() - 1; i >= 0; --i) {
      GraphObject* child = childAt(i);
      if (child == nullptr) continue;
      if (GraphObject* hit = child->hitTest(px, py, pass)) return hit;
    }
  }
  if (nonGraphOnly && asGraph() != nullptr) return nullptr;
  int32_t ax = 0;
  int32_t ay = 0;
  absolutePosition(ax, ay);
  // Both edges count as inside, so an object at 50 with width 100 is hit from 50 to 150. Only the
  // object's own rectangle is tested, as the children have already been asked.
  const bool inside = px >= ax && px <= ax + width && py >= ay && py <= ay + height;
  return inside ? this : nullptr;
}

void GraphObject::topGraphFrameSize(double& horizontal, double& vertical) const {
  const Graph* top = topGraph();
  horizontal = top != nullptr ? top->unitsX : 0;
  vertical = top != nullptr ? top->unitsY : 0;
}

// The old font is dropped first, so a missing scale or font leaves an empty result instead of a
// stale one. The returned reference is to the member and changes with the next call.
const std::optional<GraphFont>& GraphObject::realiseFont(int32_t extraPixels) {
  realisedFont_.reset();
  double h = 0;
  double v = 0;
  topGraphFrameSize(h, v);
  const GrFontRef* ref = font();
  if (v == 0 || ref == nullptr) return realisedFont_;
  GraphFont made;
  made.font = graphDefaultFont();
  resolveFont(*ref, made.font);
  // Rounds to the nearest pixel before adding the extra ones: a height of 1000 units at 0.02
  // pixels per unit gives 20, and with 2 extra pixels 22, stored below as -22.
  const int32_t pixels =
      std::max(static_cast<int32_t>(std::floor(std::abs(ref->height) * v + 0.5)) + extraPixels, 1);
  made.font.height = -pixels;
  made.font.width = 0;
  made.font.charSet = 1;
  made.colour = objectTextColour();
  realisedFont_ = made;
  if (drawContext_ != nullptr) drawContext_->selectFont(made);
  return realisedFont_;
}

void GraphObject::touchTopGraph(int64_t stamp) {
  if (Graph* top = topGraph()) top->setModifiedTime(stamp);
}

int32_t GraphObject::countTopGraphMembers() const {
  Graph* top = topGraph();
  if (top == nullptr) return 0;
  int32_t n = 0;
  Graph* cursor = nullptr;
  // The walk starts from a null cursor and ends at the first null that nextMemberOf returns.
  for (Graph* g = top->nextMemberOf(cursor); g != nullptr; g = top->nextMemberOf(cursor)) ++n;
  return n;
}

}  // namespace tamrix
