// The editing operations that views, procedures and option parsers use to
// change a graph: text labels, lines and shades, axis settings, options by
// code over a graph and its members, and the dual-scale letters.

#include <cctype>
#include <cstdint>
#include <vector>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/objects/draw_obj.h"
#include "graph/objects/gr_text_object.h"
#include "platform/text/ascii_case.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

constexpr int32_t kKeepFlag = 0x04;

// The argument bit may hold several bits at once, as 0x300 does in option code 9. The casts are
// needed because the bit operators widen small types to int.
void setBit(uint16_t& word, uint16_t bit, bool on) { word = static_cast<uint16_t>(on ? word | bit : word & ~bit); }
void setBit(uint8_t& word, uint8_t bit, bool on) { word = static_cast<uint8_t>(on ? word | bit : word & ~bit); }
void setBit(uint32_t& word, uint32_t bit, bool on) { word = on ? word | bit : word & ~bit; }

GrTextObject* appendText(Graph& graph, const vstring& text, int32_t placement, double points, bool inBox,
                         int32_t tabStop, bool keep) {
  auto* label = new GrTextObject(&graph, false, std::string(text.view()), placement);
  // A size of 0 or less keeps the font the constructor chose. Other sizes become negative
  // hundredths of a point, so 9.5 is stored as -950.
  if (points > 0) {
    GrFontRef font = label->ownFont() != nullptr ? *label->ownFont() : GrFontRef{};
    font.height = -static_cast<int32_t>(points * 100);
    label->setOwnFont(font);
  }
  label->inBox = inBox ? 1 : 0;
  label->tabStop = tabStop;
  if (!keep) label->drawFlags = kKeepFlag;
  graph.addChild(label);
  graph.refreshTopGraph();
  return label;
}

// The graphs an option or letter goes to: the graph itself when it is a
// single graph with its attribute set, else every member.
template <class F>
bool forGraphOrMembers(Graph& graph, F&& apply) {
  // A refusal by one member ends the walk with false, but members already handled keep their
  // change. A pending thread error also ends it, yet the result is then true, so callers that care
  // must check the error themselves.
  if (!graph.isMultiple() && graph.attributes() != nullptr) return apply(graph);
  Graph* cursor = nullptr;
  for (Graph* m = graph.nextMemberOf(cursor); m != nullptr && !threadErrorPending(); m = graph.nextMemberOf(cursor)) {
    if (!apply(*m)) return false;
  }
  return true;
}

}  // namespace

// For on/off options a positive value sets, 0 clears, and a negative one is refused before
// anything changes. Codes 4 to 6, 9, 18 to 21 and 45 ignore the value. An unknown code returns
// false.
bool GrAttributes::setOption(int32_t code, int32_t value) {
  const bool on = value > 0;
  const bool nonNegative = value >= 0;
  switch (code) {
    case 0: if (!nonNegative) return false; frameStyle = on ? 1 : 0; return true;
    case 1: if (!nonNegative) return false; marginX = on ? 1 : 0; return true;
    case 2: if (!nonNegative) return false; setBit(frameFlags, uint16_t{0x10}, on); return true;
    case 3: if (!nonNegative) return false; setBit(types[0].type, 0x2000u, on); return true;
    case 4: axisPosA = 0; axisPosB = 0; return true;
    case 5: axisPosA = 1; axisPosB = 0; return true;
    case 6: axisPosA = 0; axisPosB = 1; return true;
    case 7:
      // Bits 0x100 and 0x200 exclude each other: turning one on clears the other, while turning it
      // off leaves the other alone. A negative value counts as off here. Code 9 clears both.
      setBit(displayFlags, uint16_t{0x100}, on);
      if (on) setBit(displayFlags, uint16_t{0x200}, false);
      return true;
    case 8:
      if (on) setBit(displayFlags, uint16_t{0x100}, false);
      setBit(displayFlags, uint16_t{0x200}, on);
      return true;
    case 9: setBit(displayFlags, uint16_t{0x300}, false); return true;
    case 10: if (!nonNegative) return false; setBit(displayFlags, uint16_t{0x2000}, on); return true;
    case 11: if (!nonNegative) return false; setBit(displayFlags, uint16_t{0x400}, on); return true;
    case 13: if (!nonNegative) return false; setBit(legendFlags, uint8_t{0x01}, on); return true;
    case 14: if (!nonNegative) return false; setBit(scaleFlags, uint16_t{0x01}, on); return true;
    case 15: if (!nonNegative) return false; setBit(scaleFlags, uint16_t{0x20}, on); return true;
    case 16:
      // Only bits 20 to 27 are taken from the value; the rest of the type word stays as it was.
      types[0].type = (types[0].type & ~0x0FF00000u) | (static_cast<uint32_t>(value) & 0x0FF00000u);
      return true;
    case 17:
      if (!nonNegative) return false;
      types[0].type |= 0x4000u;
      // The step mode is stored in each existing style with 0x10 added, so a value of 0 stores
      // 0x10 and does not switch stepping off.
      for (int32_t i = 0; i < styleCount(); ++i) lineStyle(i, false)->stepMode = static_cast<uint8_t>(value | 0x10);
      return true;
    // Bits 1 and 4 are alternatives, and bit 2 is independent of them. Codes 18 and 21 choose one
    // alternative and keep bit 2; codes 19 and 20 set and clear bit 2 and keep the alternative.
    // From mode 3, code 21 gives 6.
    case 18: missingValueMode = static_cast<uint8_t>((missingValueMode & 2) | 1); return true;
    case 19: missingValueMode = static_cast<uint8_t>((missingValueMode & 5) | 2); return true;
    case 20:
    case 45: missingValueMode = static_cast<uint8_t>(missingValueMode & 5); return true;
    case 21: missingValueMode = static_cast<uint8_t>((missingValueMode & 2) | 4); return true;
    case 22: if (!nonNegative) return false; setBit(displayFlags, uint16_t{0x800}, on); return true;
    case 23: if (!nonNegative) return false; setBit(displayFlags, uint16_t{0x1000}, on); return true;
    case 24: if (!nonNegative) return false; setBit(displayFlags, uint16_t{0x8000}, on); return true;
    // The bit is stored inverted: a positive value clears it and 0 sets it.
    case 28: if (!nonNegative) return false; setBit(frameFlags, uint16_t{0x20}, !on); return true;
    case 40:
    case 41:
    case 42:
    case 43:
    case 44: {
      if (!nonNegative) return false;
      // Codes 40 to 43 address axes 0 to 3 in order, and code 44 addresses axis 2 again, like code
      // 42.
      static constexpr int32_t kAxisOfCode[5] = {0, 1, 2, 3, 2};
      setBit(axes[kAxisOfCode[code - 40]].axisFlags, kAxisGridLines, on);
      return true;
    }
    case 47:
      if (!nonNegative) return false;
      // Two settings share this byte. Code 47 writes the low half, with larger values cut to 2;
      // code 48 writes the high half, so its value 3 is stored as 0x30. Each keeps the other's
      // half.
      seriesGroupMode = static_cast<uint8_t>((seriesGroupMode & 0xF0) | std::min(value, 2));
      return true;
    case 48:
      if (value < 0 || value > 3) return false;
      seriesGroupMode = static_cast<uint8_t>((seriesGroupMode & 0x0F) | (value << 4));
      return true;
    case 52: if (!nonNegative) return false; setBit(displayFlags, uint16_t{0x4000}, on); return true;
    default: return false;
  }
}

void Graph::applyTextStyleToAll(const GrTextObject* model) {
  const GrAttributes* a = attributes();
  // In a single graph the scan starts at the user slots, leaving the fixed children before them
  // untouched. A multiple graph has no such slots, so it is scanned from 0.
  const int32_t from = isMultiple() || a == nullptr ? 0 : kFirstUserSlot;
  for (int32_t i = from; i < childCount(); ++i) {
    auto* t = dynamic_cast<GrTextObject*>(childAt(i));
    if (t == nullptr || t == model) continue;
    if (model != nullptr) {
      t->frameColour = model->frameColour;
      t->fillColour = model->fillColour;
      t->textColour = model->textColour;
      // From a model only the height is taken over; the rest of the label's font stays. Without a
      // model the whole panel font replaces it.
      const GrFontRef* own = t->font();
      GrFontRef font = own != nullptr ? *own : GrFontRef{};
      const GrFontRef* wanted = model->font();
      if (wanted != nullptr) font.height = wanted->height;
      t->setOwnFont(font);
    } else if (a != nullptr) {
      t->frameColour = a->panelColour3;
      t->fillColour = a->panelColour4;
      t->textColour = a->panelColour5;
      t->setOwnFont(a->panelFont);
    } else {
      continue;
    }
    // The new font has not been enlarged yet, so a finished title is marked to be sized again at
    // the next layout.
    if (t->titleSizing == 2) t->titleSizing = 1;
    // A box that sized itself measures again with the new font.
    if (t->boxWidth < 0) t->boxWidth = 0;
  }
  setModifiedTime(0);
}

void Graph::applyTextStyleToMembers(const GrTextObject* model) {
  applyTextStyleToAll(model);
  if (!isMultiple()) return;
  const GrAttributes* a = attributes();
  for (int32_t i = 0; i < childCount(); ++i) {
    Graph* member = childAt(i) != nullptr ? childAt(i)->asGraph() : nullptr;
    if (member == nullptr) continue;
    // The members' attribute sets are updated before the recursion, because without a model each
    // member styles its labels from its own set. A member sharing this graph's set needs no copy.
    if (GrAttributes* m = member->attributes(); m != nullptr && a != nullptr && m != a) {
      m->panelColour3 = a->panelColour3;
      m->panelColour4 = a->panelColour4;
      m->panelColour5 = a->panelColour5;
      m->panelFont = a->panelFont;
    }
    member->applyTextStyleToMembers(model);
  }
}

GrTextObject* Graph::addTextLabel(const vstring& text, bool inBox, bool keep) {
  if (text.isEmpty()) return nullptr;
  // Passing 0 points keeps the panel font, which the title sizing requested below then enlarges at
  // the next layout. The label goes above the graph and is centred; an empty text adds nothing and
  // returns null.
  GrTextObject* label = appendText(*this, text, 3, 0, inBox, 8, keep);
  label->justification = 2;
  label->titleSizing = 1;
  return label;
}

GrTextObject* Graph::addTextObjectAt(const vstring& text, int32_t atX, int32_t atY, double points, bool inBox,
                                     int32_t tabStop, bool keep) {
  // Placement 4 makes layout leave x and y alone, so the position given here lasts.
  GrTextObject* label = appendText(*this, text, 4, points, inBox, tabStop, keep);
  label->x = atX;
  label->y = atY;
  return label;
}

GrTextObject* Graph::addJustifiedText(const vstring& text, char letter, double points, bool inBox, int32_t tabStop,
                                      bool keep) {
  // Letters other than L, R and B, in either case, put the text above the graph.
  int32_t placement = 3;
  switch (textchars::asciiUpper(letter)) {
    case 'L': placement = 0; break;
    case 'R': placement = 1; break;
    case 'B': placement = 2; break;
    default: break;
  }
  return appendText(*this, text, placement, points, inBox, tabStop, keep);
}

DrawObj* Graph::addDrawObject(int32_t axis, double value, int64_t colour, int32_t pattern, double widthPoints) {
  LineShadeDescription d;
  d.graph = this;
  d.axis = axis;
  // A line is a band whose two ends are equal. A colour, pattern or width of -1 asks for the
  // default of the attribute set.
  d.begin = value;
  d.end = value;
  d.requestedLine = 1;
  d.colour = colour;
  d.pattern = pattern;
  d.widthPoints = widthPoints;
  auto* line = new DrawObj(d);
  addChild(line);
  return line;
}

DrawObj* Graph::addShadeObject(int32_t axis, double from, double to, int64_t colour) {
  LineShadeDescription d;
  d.graph = this;
  d.axis = axis;
  d.begin = from;
  d.end = to;
  // With requestedLine 0 the two ends are meant as a band; pattern and width are fixed here, so
  // callers choose only its colour.
  d.requestedLine = 0;
  d.colour = colour;
  d.pattern = 0;
  d.widthPoints = 0.5;
  auto* shade = new DrawObj(d);
  addChild(shade);
  return shade;
}

void Graph::removeTitle() {
  for (int32_t i = 0; i < childCount(); ++i) {
    auto* label = dynamic_cast<GrTextObject*>(childAt(i));
    // A title is recognised by a titleSizing other than 0, whether its enlargement is pending or
    // done. The first one found is removed and the search stops, so later titles stay and the
    // shifted slots do no harm.
    if (label == nullptr || label->titleSizing == 0) continue;
    (void)removeChildAt(i);
    break;
  }
  refreshTopGraph();
}

namespace {

// The texts, lines, shades and fills of a graph in slot order: its user
// slots, or for a multiple graph the objects after its members.
std::vector<GraphObject*> addableObjectsOf(const Graph& g) {
  // Axis titles are left out below because the graph rebuilds them itself; treating them as user
  // objects would duplicate them. Member graphs drop out through their kind.
  std::vector<GraphObject*> found;
  const int32_t first = g.isMultiple() || g.attributes() == nullptr ? 0 : kFirstUserSlot;
  for (int32_t i = first; i < g.childCount(); ++i) {
    GraphObject* child = g.childAt(i);
    if (child == nullptr) continue;
    const int32_t kind = child->kind();
    if (kind == grobkind::kLine || kind == grobkind::kFill ||
        (kind == grobkind::kText && static_cast<const GrTextObject*>(child)->isAxisTitle == 0))
      found.push_back(child);
  }
  return found;
}

std::vector<const Graph*> memberGraphsOf(const Graph& g) {
  std::vector<const Graph*> members;
  for (int32_t i = 0; i < g.childCount(); ++i)
    if (const GraphObject* child = g.childAt(i); child != nullptr && child->asGraph() != nullptr)
      members.push_back(child->asGraph());
  return members;
}

// Whether an object of an earlier build stands where the build made this
// one: a title where a title is, a text on the same side, a line or shade
// of the same kind on the same axis.
bool standsFor(const GraphObject& earlier, const GraphObject& built) {
  // Positions, colours and texts are not compared, so an object that the user has moved or
  // recoloured still matches. A fill matches on kind and kept flag alone.
  const bool keptAlike = (earlier.drawFlags & kKeptObjectFlag) == (built.drawFlags & kKeptObjectFlag);
  if (earlier.kind() != built.kind() || !keptAlike) return false;
  if (const auto* a = dynamic_cast<const GrTextObject*>(&earlier)) {
    const auto& b = static_cast<const GrTextObject&>(built);
    return a->placement == b.placement && (a->titleSizing != 0) == (b.titleSizing != 0);
  }
  if (const auto* a = dynamic_cast<const DrawObj*>(&earlier)) {
    const auto& b = static_cast<const DrawObj&>(built);
    // Both ends of a line or shade may differ; being a line or a shade and lying on the same axis
    // is enough.
    return a->isLine == b.isLine && a->axis == b.axis;
  }
  return true;
}

}  // namespace

void Graph::carryEditsFrom(const Graph& old, uint32_t groups, uint32_t modifiers) {
  // A build puts its own objects first, so the old graph's objects begin
  // with those of its build: one the build makes that is missing there
  // the user took off, and what follows them the user added.
  const std::vector<GraphObject*> earlier = addableObjectsOf(old);
  size_t next = 0;
  // The list is a snapshot taken before the loop, so removing a built object does not disturb the
  // walk over the child slots.
  for (GraphObject* built : addableObjectsOf(*this)) {
    if (next < earlier.size() && standsFor(*earlier[next], *built)) {
      // A title keeps the text it was given (a series named anew, say).
      auto* title = dynamic_cast<GrTextObject*>(built);
      if (title != nullptr && title->titleSizing != 0)
        title->text = static_cast<const GrTextObject*>(earlier[next])->text;
      // Apart from a title's text, a matched object stays as the build made it; changes to the old
      // one's colour or position are not carried over here.
      ++next;
    } else {
      built->remove();
    }
  }
  for (; next < earlier.size() && !threadErrorPending(); ++next) {
    if ((earlier[next]->drawFlags & kKeptObjectFlag) != 0) continue;
    // cloneInto may return null, as a whole-layer fill does when the frequencies differ; such an
    // object is dropped without an error.
    if (GraphObject* copy = earlier[next]->cloneInto(this)) addChild(copy);
  }
  if (!isMultiple() || !old.isMultiple()) return;
  // The members of the same place: a line drawn on the second member, or
  // its scale made logarithmic, stays with the second member.
  const std::vector<const Graph*> olds = memberGraphsOf(old);
  const std::vector<const Graph*> news = memberGraphsOf(*this);
  // Members are paired by position, and surplus ones on either side are left as they are.
  // Attributes are copied first, so that objects cloned in the recursion find the member's
  // settings in place.
  for (size_t k = 0; k < olds.size() && k < news.size() && !threadErrorPending(); ++k) {
    auto* member = const_cast<Graph*>(news[k]);
    if (member->attributes() != nullptr && olds[k]->attributes() != nullptr)
      member->attributes()->copySelected(*olds[k]->attributes(), groups, modifiers);
    member->carryEditsFrom(*olds[k], groups, modifiers);
  }
}

GrAxisRecord* Graph::setAxisMode(int32_t axis, int32_t scaleKind, bool inverted) {
  // A null result means the graph has no record for this axis and nothing was changed; the other
  // axis setters report it the same way.
  GrAxisRecord* r = axisRecord(axis);
  if (r == nullptr) return nullptr;
  r->scaleKind = static_cast<uint8_t>(scaleKind);
  setBit(r->axisFlags, kAxisInverted, inverted);
  return r;
}

GrAxisRecord* Graph::setAxisTickStyle(int32_t axis, int32_t style) {
  GrAxisRecord* r = axisRecord(axis);
  if (r != nullptr) r->tickStyle = static_cast<uint8_t>(style);
  return r;
}

GrAxisRecord* Graph::setAxisLabelsShown(int32_t axis, bool shown) {
  GrAxisRecord* r = axisRecord(axis);
  // The flag means hidden, so the argument is inverted.
  if (r != nullptr) setBit(r->axisFlags, kAxisLabelsHidden, !shown);
  return r;
}

GrAxisRecord* Graph::setAxisFlag2(int32_t axis, bool on) {
  GrAxisRecord* r = axisRecord(axis);
  if (r != nullptr) setBit(r->axisFlags, uint8_t{0x02}, on);
  return r;
}

GrAxisRecord* Graph::setAxisRange(int32_t axis, int32_t mode, double minimum, double maximum) {
  GrAxisRecord* r = axisRecord(axis);
  if (r == nullptr) return nullptr;
  AxisScale& extension = r->ensureRange();
  // The mode is stored even when the limits are unusable. With mode 2 and limits 5 and 5, the mode
  // becomes 2 while userMin and userMax keep their earlier values.
  r->rangeMode = static_cast<uint8_t>(mode);
  const bool valid = !isNA(minimum) && !isNA(maximum) && minimum < maximum;
  // Limits count only if neither is missing and the minimum is below the maximum. Mode 2 puts them
  // in the axis record and mode 3 in the range extension.
  if (mode == 2 && valid) {
    r->userMin = minimum;
    r->userMax = maximum;
  }
  if (mode == 3 && valid) {
    extension.presetLow = minimum;
    extension.presetHigh = maximum;
  } else {
    // A low end above the high end marks the preset as empty. It is reset for modes other than 3
    // too, so an old preset does not linger after a change of mode.
    extension.presetLow = 1e200;
    extension.presetHigh = -1e200;
  }
  return r;
}

void Graph::clearAxisBit2() {
  if (!isMultiple() && attributes() != nullptr) {
    for (int32_t axis = 0; axis < 4 && !threadErrorPending(); ++axis)
      setBit(attributes()->axes[axis].axisFlags, kAxisGridLines, false);
    // Besides removing the grid lines from the four axes, this resets their pattern and width to
    // 1, so lines turned on later start from that style.
    attributes()->gridPattern = 1;
    attributes()->gridWidth = 1;
  } else {
    Graph* cursor = nullptr;
    for (Graph* m = nextMemberOf(cursor); m != nullptr; m = nextMemberOf(cursor)) m->clearAxisBit2();
  }
  setModifiedTime(0);
}

bool Graph::setOptionAll(int32_t code, int32_t value) {
  // False comes from the first graph that refuses the option; members before it have already taken
  // it. The modified time is not touched here, unlike in setDualScaleMode.
  return forGraphOrMembers(*this, [&](Graph& g) { return g.attributes()->setOption(code, value); });
}

void Graph::setDualScaleMode(char letter) {
  const char l = textchars::asciiUpper(letter);
  (void)forGraphOrMembers(*this, [&](Graph& g) {
    GrAttributes* a = g.attributes();
    // A rotated graph measures its values along axes 2 and 3 instead of 0 and 1, so the two scales
    // are chosen from that pair.
    const bool verticalFirst = (a->types[0].subKind & grsubkind::kRotated) != 0;
    const uint8_t first = verticalFirst ? 2 : 0;
    const uint8_t second = verticalFirst ? 3 : 1;
    const bool xy = (a->types[0].type & 0x0F) == 1;
    // The elements are counted first so that elementTotal is current when the loop limit is taken
    // from it.
    g.countLayerElements();
    const int32_t n = std::max(g.elementTotal, a->styleCount());
    int32_t k = 0;
    // In type 1 element 0 is skipped and gets no axis, so k, not i, tells which series is the
    // first one assigned.
    for (int32_t i = xy ? 1 : 0; i < n; ++i, ++k) {
      GrLineStyle* s = a->lineStyle(i, true);
      if (s == nullptr) break;
      // Letter A puts the series on one axis. With another letter the first series keeps the first
      // axis and the rest go to the second: three series on an unrotated graph get 0, 1, 1.
      s->requestedAxis = (l == 'A' || k == 0) ? first : second;
    }
    // X assigns axes like the other letters except A, but also lets the two scales overlap; the
    // other letters switch that off again.
    a->setOverlappingScales(l == 'X');
    return true;
  });
  setModifiedTime(0);
}

}  // namespace tamrix
