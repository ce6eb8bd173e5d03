// The spool's layout: the scales of the display modes, the pixel sizes of
// the members and of the spool, the vertical layout of names, comments,
// indents and spacing, the layout setters and the display state (selection,
// shown members, edit mode). The spool window draws what this computes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "objects/label_record.h"
#include "output/spool/graph_picture.h"
#include "output/spool/spool_object.h"
#include "output/table/table.h"
#include "output/table/table_geometry.h"
#include "output/text/text_object.h"
#include "platform/draw/font_metrics.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {

namespace {

// Pixels in a tenth of an inch across the page; 9.6 stands for 96 pixels to the inch. The
// reference lets setSpoolPixelFactors replace the value for the whole process.
double& horizontalFactor() {
  static double h = 9.6;
  return h;
}
double& verticalFactor() {
  static double v = 9.6;
  return v;
}

// Drops the fraction towards zero, so 9.6 becomes 9 and -9.6 becomes -9. The value must fit an
// int32_t; memberWidth caps its widths for this reason before calling it.
int32_t cut(double x) { return static_cast<int32_t>(std::trunc(x)); }

// Text objects are typed in the table font; lines end with CR LF or LF.
bool measureText(const TextObject& text, double scale, double& width, double& height) {
  // The scale goes into the font height, at least one pixel, so the text is measured in the font
  // it would be drawn in instead of stretching a natural size.
  const TableFont font = settingsTableFont();
  draw::FontSpec spec;
  spec.face = text.fixedFont() ? std::string("Courier New") : std::string(font.faceName());
  spec.pixelHeight = std::max(1.0, draw::pointsToPixels(font.height, 96) * scale);
  spec.weight = font.weight;
  spec.italic = font.italic != 0;
  const draw::FontMetrics m = draw::measureFontMetrics(spec);
  const std::string_view all = text.view();
  double widest = 0;
  int32_t lines = 0;
  size_t start = 0;
  // An empty line between two breaks counts as a line, but a final line break adds none: "a", a
  // break, a break, "b" gives three lines, while "a" and one break gives one. An empty text
  // measures 0 by 0.
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(start, end - start);
    // The search stops at LF, so the CR of a CR LF pair is still on the line and would be measured
    // as a character.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    widest = std::max(widest, draw::measureTextWidth(spec, line));
    ++lines;
    start = end + 1;
  }
  width = std::ceil(widest);
  height = std::ceil(lines * m.height);
  return true;
}

bool measureTable(Table& table, double scale, int32_t options, double& width, double& height) {
  const draw::FontMetrics fm = table.scaledFontMetrics(scale, 96);
  // Height is rounded up and the character width to the nearest pixel, with at least 1, so a very
  // small scale can't give a table with no width.
  tablegeom::Metrics m{static_cast<int32_t>(std::ceil(fm.height)),
                       std::max(1, static_cast<int32_t>(std::lround(fm.averageCharWidth)))};
  int32_t tenths = 0;
  for (int32_t c = 0; c < table.columns(); ++c) tenths += table.columnWidth(c);
  // The widths are tenths of the unscaled character: the scale widens them.
  width = tablegeom::printWidth(tenths, m.averageCharWidth);
  const int32_t grid = table.settings().gridLines != 0 ? 1 : 0;
  height = tablegeom::printHeight(table.rows(), grid, m, options & 0x10, table.title().length() == 0, m.charHeight);
  return true;
}

// Measures a member by its kind. A child spool is measured through widthAt and heightAt, which
// measure their own members through this interface again, so nested spools recurse down to the
// leaves. An unknown kind returns false with both sizes 0.
class BuiltInMeasure final : public SpoolMemberMeasure {
 public:
  bool measure(nobject& member, double scale, int32_t options, double& width, double& height) override {
    width = height = 0;
    if (auto* spool = asSpool(&member)) {
      width = spool->widthAt(scale);
      height = spool->heightAt(scale);
      return true;
    }
    if (auto* table = dynamic_cast<Table*>(&member)) return measureTable(*table, scale, options, width, height);
    if (auto* text = dynamic_cast<TextObject*>(&member)) return measureText(*text, scale, width, height);
    if (member.typeCode() == typecode::kGraph) {
      GraphPictureSource* source = graphPictureSource();
      auto* view = dynamic_cast<viewObject*>(&member);
      double w = 0;
      double h = 0;
      // Without a picture source, a view or a size from the source, the graph counts as 0 by 0;
      // callers that ignore the result then lay it out as empty.
      if (source == nullptr || view == nullptr || !source->sizeInInches(*view, w, h)) return false;
      // Inches become tenths, then pixels: a graph 5 inches wide at scale 1 and factor 9.6 gives 5
      // * 10 * 9.6 = 480 pixels.
      width = w * 10.0 * horizontalFactor() * scale;
      height = h * 10.0 * verticalFactor() * scale;
      return true;
    }
    return false;
  }
};

// Returns a reference to the pointer itself, so the installer below can replace it by assignment.
SpoolMemberMeasure*& installedMeasure() {
  static BuiltInMeasure builtIn;
  static SpoolMemberMeasure* current = &builtIn;
  return current;
}

}  // namespace

// Changes the factors only. Sizes and scales that spools have already derived from the old factors
// stay until they are cleared or set again.
void setSpoolPixelFactors(double horizontal, double vertical) {
  horizontalFactor() = horizontal;
  verticalFactor() = vertical;
}
double spoolHorizontalFactor() { return horizontalFactor(); }
double spoolVerticalFactor() { return verticalFactor(); }

// Null puts a built-in measure back. The caller keeps ownership, so an installed measure must live
// until it is replaced; the returned pointer serves to restore the previous one.
SpoolMemberMeasure* installSpoolMemberMeasureForTest(SpoolMemberMeasure* measure) {
  SpoolMemberMeasure* previous = installedMeasure();
  static BuiltInMeasure builtIn;
  installedMeasure() = measure != nullptr ? measure : &builtIn;
  return previous;
}

// Mode 1 takes the member's own scale but never more than its width limit allows: limit 0.5 and
// own 0.8 give 0.5, limit 0.5 and own 0.3 give 0.3. Any other mode gives -1, which callers must
// not use as a factor.
double WinInfo::scale(int32_t mode) const {
  switch (mode) {
    case 1: return std::min(limitScale, ownScale);
    case 2: return ownScale;
    case 3: return fixedScale;
    default: return -1;
  }
}

bool WinInfo::setScale(double x, int32_t mode) {
  // Written as a negated comparison so that NaN is refused together with zero and negative values.
  if (!(x > 0) || !std::isfinite(x)) return false;
  if (mode == 3) {
    fixedScale = x;
  } else if (mode == 1 || mode == 2) {
    ownScale = x;
  }
  return true;
}

// Text follows the table mode, and a child spool always uses its own scale. The 0 for other kinds
// makes memberScale fall back to 1.
int32_t SpoolViewObject::displayModeOf(int32_t type) const {
  switch (type) {
    case typecode::kGraph: return graphMode_;
    case typecode::kTable:
    case typecode::kText: return tableMode_;
    case typecode::kSpool: return 2;
    default: return 0;
  }
}

// Multiplies the entry's scale by the zoom of the spool that owns it, and that zoom calls back
// here for the level above. An entry without an owner ends the climb. An entry at 0.5 in an owner
// with effective zoom 2 is drawn at 1.
double SpoolViewObject::entryEffectiveScale(const WinInfo& e, int32_t mode) const {
  const double s = e.scale(mode);
  return e.owner != nullptr ? s * e.owner->effectiveZoom() : s;
}

double SpoolViewObject::effectiveZoom() const {
  return parent_ != nullptr ? zoom() * entryEffectiveScale(*parent_->ownEntry_, 2) : zoom();
}

// Mode 0 means the mode the spool currently uses for the member's kind. The result includes the
// zoom of the enclosing spools; memberOwnScale gives the factor without it.
double SpoolViewObject::memberScale(int32_t index, int32_t mode) {
  const nobject* m = member(index);
  if (m == nullptr) return 1;
  const int32_t use = mode == 0 ? displayModeOf(m->typeCode()) : mode;
  if (use < 1 || use > 3) return 1;
  return entryEffectiveScale(*entry(index), use);
}

double SpoolViewObject::memberOwnScale(int32_t index, int32_t mode) const {
  const nobject* m = member(index);
  if (m == nullptr) return 1;
  const int32_t use = mode == 0 ? displayModeOf(m->typeCode()) : mode;
  const double s = entry(index)->scale(use);
  // Catches the -1 that scale returns for an unknown mode.
  return s > 0 ? s : 1;
}

bool SpoolViewObject::marginsApply() const {
  // A child spool gets margins only while its parent is in edit mode; laid out inside its parent
  // it has none.
  return (options_ & spooloption::kMargins) != 0 && (parent_ == nullptr || parent_->editing_ != 0);
}

int32_t SpoolViewObject::leftMarginPixels() const {
  // The margin is in tenths of an inch: 10 tenths at zoom 1 and factor 9.6 give 96 pixels.
  return marginsApply() ? cut(zoom() * leftMargin_ * horizontalFactor()) : 0;
}

int32_t SpoolViewObject::topMarginPixels() const {
  return marginsApply() ? cut(zoom() * topMargin_ * verticalFactor()) : 0;
}

int32_t SpoolViewObject::spacingPixels() const {
  // The fixed option removes the spacing altogether. Otherwise 1 tenth at zoom 1 gives 9.6, cut to
  // 9 pixels.
  return (options_ & spooloption::kFixed) != 0 ? 0 : cut(zoom() * verticalSpacing_ * verticalFactor());
}

int32_t SpoolViewObject::frameInset() const {
  return parent_ == nullptr && (options_ & spooloption::kBorders) != 0 ? 4 : 5;
}

draw::FontSpec SpoolViewObject::namesFontSpec() const {
  draw::FontSpec spec;
  spec.face = std::string(namesFont_.faceName());
  // The zoomed size is cut to whole points before it becomes pixels, so 10 points at zoom 0.55 are
  // measured as 5, not 5.5. The resolution is ten times the vertical factor, 96 at the default.
  const int32_t points = cut(namesFont_.height * zoom());
  spec.pixelHeight = std::max(1, draw::pointsToPixels(points, cut(10.0 * verticalFactor())));
  spec.weight = namesFont_.weight;
  spec.italic = namesFont_.italic != 0;
  return spec;
}

int32_t SpoolViewObject::namesLineHeightAtZoom() const {
  return static_cast<int32_t>(std::ceil(draw::measureFontMetrics(namesFontSpec()).height));
}

// Only the presence of the entry matters, not its contents: a title is one line of the names font,
// the same for each member of the spool.
int32_t SpoolViewObject::titleHeight(const WinInfo* memberEntry) const {
  if ((options_ & spooloption::kTitles) == 0 || (options_ & spooloption::kFixed) != 0 || memberEntry == nullptr) {
    return 0;
  }
  return namesLineHeightAtZoom();
}

int32_t SpoolViewObject::commentHeight(int32_t index) const {
  if ((options_ & spooloption::kFixed) != 0 || memberCount() == 0 || (options_ & spooloption::kComments) == 0) {
    return 0;
  }
  const int32_t line = namesLineHeightAtZoom();
  // With borders on, two pixels at zoom 1 are added to the comment lines.
  const int32_t x = (options_ & spooloption::kBorders) != 0 && line > 0 ? cut(zoom() * 2) : 0;
  const nobject* m = member(index);
  const LabelRecord* labels = m != nullptr ? m->labelRecord() : nullptr;
  const int32_t n = labels != nullptr ? labels->remarks.count() : 0;
  // Three comment lines of 16 pixels with borders at zoom 1 take 2 + 3 * 16 = 50 pixels. A member
  // without comments still reserves one line, unless titles are on and already set it apart.
  if (n >= 1) return x + n * line;
  return (options_ & spooloption::kTitles) != 0 ? 0 : line + x;
}

double SpoolViewObject::widthLimitOf(int32_t type) const {
  if (type == typecode::kGraph) return graphWidthLimit_;
  if (type == typecode::kTable || type == typecode::kText) return tableWidthLimit_;
  return 10;
}

// The result is in tenths of an inch, not pixels; callers multiply it by the zoom and the
// horizontal factor. With noMargin it is the member's indent alone.
int32_t SpoolViewObject::leftOffset(int32_t index, bool noMargin) const {
  const WinInfo* e = entry(index);
  return (marginsApply() && !noMargin ? leftMargin_ : 0) + (e != nullptr ? e->horizontalIndent : 0);
}

int32_t SpoolViewObject::verticalIndent(int32_t index) const {
  const WinInfo* e = entry(index);
  // On a root spool with borders each member after the first gets one more pixel, which doesn't
  // grow with the zoom. An indent of 5 tenths at zoom 1 then gives 48 + 1 = 49.
  const double extra = parent_ == nullptr && (options_ & spooloption::kBorders) != 0 && index > 0 ? 1 : 0;
  return cut(zoom() * verticalFactor() * (e != nullptr ? e->verticalIndent : 0) + extra);
}

bool SpoolViewObject::isMemberVisible(int32_t index) const {
  const WinInfo* e = entry(index);
  if (e == nullptr) return false;
  if (const auto* child = dynamic_cast<const SpoolViewObject*>(member(index))) {
    // A child spool whose members are all hidden, and which has no titles or comments of its own,
    // counts as hidden even when its entry is shown. visibleCount asks the same of its members, so
    // the test reaches down through nested spools. An empty child is not affected.
    if (child->memberCount() > 0 && child->visibleCount() == 0 &&
        (child->options_ & (spooloption::kTitles | spooloption::kComments)) == 0) {
      return false;
    }
  }
  return e->shown;
}

int32_t SpoolViewObject::visibleCount() const {
  int32_t n = 0;
  for (int32_t i = 0; i < memberCount(); ++i) n += isMemberVisible(i) ? 1 : 0;
  return n;
}

int32_t SpoolViewObject::verticalIndentIfVisible(int32_t index) const {
  return isMemberVisible(index) ? verticalIndent(index) : 0;
}

// The half of the spacing that lies above a member; the half below is added by the layout loops.
// The first member gets it only when labels are on and the fixed option is off. A hidden member
// gets it only when labels are on, since its label still takes room.
double SpoolViewObject::separatorHalf(int32_t index, bool first) const {
  if (index < 0 || index >= memberCount()) return 0;
  const bool labels = (options_ & (spooloption::kTitles | spooloption::kComments)) != 0;
  if (!isMemberVisible(index) && !labels) return 0;
  if (first && (!labels || (options_ & spooloption::kFixed) != 0)) return 0;
  return spacingPixels() * 0.5;
}

bool SpoolViewObject::measureMember(int32_t index, double scale, double& width, double& height) {
  nobject* m = member(index);
  // Zeroed first, so callers may ignore the result: an index without a member gives 0 by 0.
  width = height = 0;
  if (m == nullptr) return false;
  return installedMeasure()->measure(*m, scale, options_, width, height);
}

double SpoolViewObject::naturalHeightOf(int32_t index) {
  WinInfo* e = entry(index);
  if (e == nullptr) return 0;
  // Any value not above 0 means not measured yet. One measurement at scale 1 fills both height and
  // width, so naturalWidthOf finds its value ready. A member that measures 0 is measured again at
  // each call.
  if (!(e->naturalHeight > 0)) {
    double w = 0;
    double h = 0;
    (void)measureMember(index, 1.0, w, h);
    e->naturalHeight = h;
    e->naturalWidth = w;
  }
  return e->naturalHeight;
}

int32_t SpoolViewObject::naturalWidthOf(int32_t index) {
  WinInfo* e = entry(index);
  if (e == nullptr) return 0;
  if (!(e->naturalWidth > 0)) {
    double w = 0;
    double h = 0;
    (void)measureMember(index, 1.0, w, h);
    e->naturalHeight = h;
    e->naturalWidth = w;
  }
  return cut(e->naturalWidth);
}

int32_t SpoolViewObject::memberHeight(int32_t index, double scale) {
  WinInfo* e = entry(index);
  if (e == nullptr || !isMemberVisible(index)) return 0;
  (void)naturalHeightOf(index);
  const double current = memberScale(index, 0);
  // -1 asks for the scale the member is currently shown at.
  if (scale == -1) scale = current;
  double w = 0;
  double h = 0;
  // Only the size at the current scale is cached, and the cache doesn't record which scale it was
  // taken at. Whatever changes a scale, a mode or the zoom must therefore clear the cached sizes,
  // or the old size is returned here.
  if (scale == current) {
    if (!(e->heightAtScale > 0)) {
      (void)measureMember(index, scale, w, h);
      e->heightAtScale = h;
    }
    return cut(e->heightAtScale);
  }
  (void)measureMember(index, scale, w, h);
  return cut(h);
}

int32_t SpoolViewObject::memberWidth(int32_t index, double scale) {
  WinInfo* e = entry(index);
  if (e == nullptr || !isMemberVisible(index)) return 0;
  (void)naturalWidthOf(index);
  const double current = memberScale(index, 0);
  if (scale == -1) scale = current;
  double w = 0;
  double h = 0;
  if (scale == current) {
    if (!(e->widthAtScale > 0)) {
      (void)measureMember(index, scale, w, h);
      // Keeps the value within int32_t before it is cut.
      e->widthAtScale = std::min(w, 2147483647.0);
    }
    return cut(e->widthAtScale);
  }
  (void)measureMember(index, scale, w, h);
  return cut(std::min(w, 2147483647.0));
}

int32_t SpoolViewObject::memberTop(const WinInfo* memberEntry, int32_t index, bool first) const {
  if (index < 0 || index >= memberCount() || memberEntry == nullptr) return -1;
  // The stored y is the top of the member's whole slot; spacing, title, comments and indent come
  // before the member itself. With y 100, half spacing 4.5, a title of 16 and nothing else, the
  // member starts at 120. contentExtent must have set y before.
  return cut(memberEntry->y + separatorHalf(index, first) + titleHeight(memberEntry) + commentHeight(index) +
             verticalIndentIfVisible(index));
}

int32_t SpoolViewObject::heightAt(double scale) {
  // Only the height at the spool's own effective scale is kept. This is the scale memberHeight
  // uses for a child in its parent, so drawing hits the cache while other scales are computed
  // afresh.
  const bool cacheable = scale == entryEffectiveScale(*ownEntry_, 2);
  if (cacheable && cachedHeight_ > 0) return cachedHeight_;
  const bool labels = (options_ & (spooloption::kTitles | spooloption::kComments)) != 0;
  const bool fixed = (options_ & spooloption::kFixed) != 0;
  double total = marginsApply() ? 2.0 * topMarginPixels() : 0;
  // The spool on display has a selection frame around it and needs the inset above and below.
  if (displayedSpool() == this) total += 2.0 * frameInset();
  int32_t last = memberCount() - 1;
  // Without labels hidden members at the end take no room, so the last shown one must count as the
  // last and get no spacing below it.
  if (!labels) {
    while (last >= 0 && !entry(last)->shown) --last;
  }
  bool first = true;
  for (int32_t i = 0; i < memberCount(); ++i) {
    // The member's own factor is applied on top of the scale asked for, so the same walk serves
    // any scale.
    const int32_t b = memberHeight(i, scale * entry(i)->scale(displayModeOf(member(i)->typeCode())));
    const bool c = isMemberVisible(i);
    if (c || labels) {
      // The half below is a whole-number division, the half above is not. With spacing 9, a total
      // of 100 and no indent, a middle member gives 100 + 4 + 4.5, cut to 108. Cutting at each
      // member keeps the total in whole pixels.
      total = cut(total + verticalIndent(i) + (i < last ? spacingPixels() : 0) / 2 + separatorHalf(i, first));
      first = false;
    }
    // A visible member under labels takes two more pixels; contentExtent adds the same two.
    if (labels && !fixed) total += titleHeight(entry(i)) + commentHeight(i) + 2 * (c ? 1 : 0);
    total = cut(total + b);
  }
  const int32_t h = cut(total);
  if (cacheable) cachedHeight_ = h;
  return h;
}

int32_t SpoolViewObject::widthAt(double scale) {
  const bool cacheable = scale == entryEffectiveScale(*ownEntry_, 2);
  if (cacheable && cachedWidth_ > 0) return cachedWidth_;
  int32_t widest = 0;
  for (int32_t i = 0; i < memberCount(); ++i) {
    const double s = scale * entry(i)->scale(displayModeOf(member(i)->typeCode()));
    // leftOffset already contains the left margin, so each width here runs from the edge of the
    // spool to the right side of the member.
    const int32_t w = cut(memberWidth(i, s) + zoom() * horizontalFactor() * leftOffset(i, false));
    widest = std::max(widest, w);
  }
  // The margin is added a second time, which leaves the same room on the right. The width is
  // capped at 32767.
  const int32_t w = std::min(widest + leftMarginPixels(), 32767);
  if (cacheable) cachedWidth_ = w;
  return w;
}

// Walks the members from top to bottom, stores the position of each in its entry and returns the
// total height. While a member is being edited, or when there is none, it returns zeros and leaves
// the stored positions as they were.
void SpoolViewObject::contentExtent(int32_t& height, int32_t& x) {
  height = x = 0;
  if (editing_ != 0 || memberCount() == 0) return;
  // Cleared first, because widthAt would otherwise return the cached width when 1.0 is the
  // effective scale.
  cachedWidth_ = 0;
  cachedWidth_ = widthAt(1.0);
  const bool labels = (options_ & (spooloption::kTitles | spooloption::kComments)) != 0;
  const bool fixed = (options_ & spooloption::kFixed) != 0;
  double y = topMarginPixels();
  int32_t last = memberCount() - 1;
  if (!labels) {
    while (last >= 0 && !entry(last)->shown) --last;
  }
  bool first = true;
  for (int32_t i = 0; i < memberCount(); ++i) {
    WinInfo* e = entry(i);
    const int32_t h = memberHeight(i, -1);
    (void)memberWidth(i, -1);
    const bool counts = e->shown || labels;
    const int32_t f = counts ? cut(separatorHalf(i, first)) : 0;
    // Stored before the member's label and spacing are added, because memberTop adds those itself.
    e->y = y;
    e->x = cut(zoom() * horizontalFactor() * leftOffset(i, false));
    // A hidden member still adds its title and comment when labels are on, but neither indent nor
    // height.
    y += titleHeight(e) + commentHeight(i) + verticalIndentIfVisible(i) + f +
         (isMemberVisible(i) ? h + (labels && !fixed ? 2 : 0) : 0);
    if (counts && i < last) y += spacingPixels() / 2;
    // Hidden members and empty shown ones leave the next one first.
    if (e->shown && h != 0) first = false;
  }
  // The top margin again, now below the last member; topMarginPixels is 0 when margins don't apply
  // to this spool.
  height = cut(y) + ((options_ & spooloption::kMargins) != 0 ? topMarginPixels() : 0);
  x = cut(entry(memberCount() - 1)->x);
}

// Runs contentExtent for the positions and sizes it stores; the totals are dropped.
void SpoolViewObject::layout() {
  int32_t h = 0;
  int32_t x = 0;
  contentExtent(h, x);
}

// Setters.

void SpoolViewObject::setVerticalSpacing(int32_t tenths) {
  if (tenths == verticalSpacing_) return;
  // The range is 0 to 5 inches in tenths. An error leaves the spacing and the cached sizes
  // unchanged.
  if (tenths < 0 || tenths > 50) {
    threadErrorSet(spoolerror::kBadSpacing);
    return;
  }
  verticalSpacing_ = tenths;
  invalidateSizes();
  touch();
}

void SpoolViewObject::setMargins(int32_t left, int32_t top) {
  // -99 means leave this margin as it is. Both values are checked before either is stored, so 10
  // and 60 change nothing.
  auto bad = [](int32_t t) { return t != -99 && (t < 0 || t > 50); };
  if (bad(left) || bad(top)) {
    threadErrorSet(spoolerror::kBadMargin);
    return;
  }
  if (left != -99) leftMargin_ = left;
  if (top != -99) topMargin_ = top;
  invalidateSizes();
  touch();
}

void SpoolViewObject::setMemberHorizontalIndent(int32_t index, int32_t tenths) {
  WinInfo* e = entry(index);
  if (e == nullptr) return;
  if (tenths < 0 || tenths > 50) {
    threadErrorSet(spoolerror::kBadIndent);
    return;
  }
  e->horizontalIndent = tenths;
  // An indent widens or moves the member within the spool, so the sizes of this spool and of those
  // around it must be computed again.
  invalidateSizes();
  touch();
}

void SpoolViewObject::setMemberVerticalIndent(int32_t index, int32_t tenths) {
  WinInfo* e = entry(index);
  if (e == nullptr) return;
  if (tenths < 0 || tenths > 50) {
    threadErrorSet(spoolerror::kBadIndent);
    return;
  }
  e->verticalIndent = tenths;
  if (e->shown) invalidateSizes();
  touch();
}

void SpoolViewObject::setWidthLimit(int32_t type, double tenths, bool recurse) {
  // The display-mode dialog accepts 5 tenths itself; the commands keep their own stricter range.
  if (!(tenths >= 5 && tenths <= 200)) return;
  cachedWidth_ = cachedHeight_ = 0;
  ownEntry_->naturalHeight = ownEntry_->naturalWidth = -1;
  double w0 = 1;
  if (type == typecode::kGraph) {
    w0 = graphWidthLimit_;
    graphWidthLimit_ = tenths;
  } else if (type == typecode::kTable || type == typecode::kText) {
    w0 = tableWidthLimit_;
    tableWidthLimit_ = tenths;
  }
  // Text and tables share one limit, so both are treated as tables when members are matched.
  const int32_t asType = type == typecode::kText ? typecode::kTable : type;
  for (int32_t i = 0; i < memberCount(); ++i) {
    nobject* m = member(i);
    if (auto* child = asSpool(m)) {
      if (recurse) {
        const double own = child->widthLimitOf(type);
        // A child keeps its proportion to this spool: when the limit here goes from 60 to 90, a
        // child at 40 gets 90 / 60 * 40 = 60. A product outside 5 to 200 leaves the child
        // unchanged.
        child->setWidthLimit(type, tenths / w0 * own, true);
      }
      continue;
    }
    const int32_t t = m->typeCode() == typecode::kText ? typecode::kTable : m->typeCode();
    if (t != asType) continue;
    const int32_t natural = naturalWidthOf(i);
    // The scale at which the member just fills the limit: 60 tenths are 576 pixels, so a member
    // 1152 wide gets 0.5. Mode 1 uses it only when it is smaller than the own scale. A member
    // without a width keeps its old limit scale.
    if (natural > 0) entry(i)->limitScale = tenths * horizontalFactor() / natural;
    entry(i)->clearCachedSizes();
  }
  touch();
}

void SpoolViewObject::setFixedWidth(int32_t type, double tenths) {
  // Unlike the width limit, exactly 5 tenths is refused here.
  if (!(tenths > 5 && tenths <= 200)) return;
  double w0 = 1;
  if (type == typecode::kGraph) {
    w0 = graphFixedWidth_;
    graphFixedWidth_ = tenths;
  }
  for (int32_t i = 0; i < memberCount(); ++i) {
    nobject* m = member(i);
    if (auto* child = asSpool(m)) {
      child->setFixedWidth(type, tenths / w0 * child->graphFixedWidth_);
      continue;
    }
    if (m->typeCode() != type) continue;
    const int32_t natural = naturalWidthOf(i);
    // In mode 3 this scale brings the member to the fixed width whatever its natural size, so it
    // enlarges as well as reduces.
    if (natural > 0) entry(i)->fixedScale = tenths * horizontalFactor() / natural;
    entry(i)->clearCachedSizes();
  }
  cachedWidth_ = cachedHeight_ = 0;
  touch();
}

void SpoolViewObject::setDisplayMode(int32_t type, int32_t mode) {
  if (type == typecode::kGraph) {
    graphMode_ = mode;
  } else if (type == typecode::kTable || type == typecode::kText) {
    tableMode_ = mode;
  }
  // Children take the same mode at each level. The mode itself is not checked, so the caller must
  // pass 1 to 3.
  for (int32_t i = 0; i < memberCount(); ++i) {
    if (auto* child = asSpool(member(i))) child->setDisplayMode(type, mode);
  }
  // The cached sizes were taken at the scale of the old mode.
  clearMemberSizes();
  touch();
}

// False as soon as a member of the type, here or in a nested spool, is shown in fixed mode. Type 0
// asks for tables, text and graphs together. A fixed mode with no member of its kind doesn't
// count, and each child is judged by its own mode.
bool SpoolViewObject::widthChangeAllowed(int32_t type) const {
  for (int32_t i = 0; i < memberCount(); ++i) {
    const nobject* m = member(i);
    if (const auto* child = dynamic_cast<const SpoolViewObject*>(m)) {
      if (!child->widthChangeAllowed(type)) return false;
      continue;
    }
    const int32_t t = m->typeCode();
    if ((type == 0 || type == typecode::kTable || type == typecode::kText) &&
        (t == typecode::kTable || t == typecode::kText) && tableMode_ == 3) {
      return false;
    }
    if ((type == 0 || type == typecode::kGraph) && t == typecode::kGraph && graphMode_ == 3) return false;
  }
  return true;
}

void SpoolViewObject::setTypeWidth(int32_t type, double inches, bool check) {
  if (check && !widthChangeAllowed(type)) {
    threadErrorSet(spoolerror::kWidthInFixedMode);
    return;
  }
  // Stops at the first pending error, so members already handled keep their new width. An error
  // pending on entry means nothing is changed.
  for (int32_t i = 0; i < memberCount() && !threadErrorPending(); ++i) {
    nobject* m = member(i);
    if (auto* child = asSpool(m)) {
      // The check has covered the nested spools at the top level, so it isn't repeated for a
      // child.
      child->setTypeWidth(type, inches, false);
      continue;
    }
    const int32_t t = m->typeCode() == typecode::kText ? typecode::kTable : m->typeCode();
    if (type == 0 || t == (type == typecode::kText ? typecode::kTable : type))
      setMemberWidth(i, type, inches, false);
  }
  clearMemberSizes();
}

void SpoolViewObject::setMemberWidth(int32_t index, int32_t type, double inches, bool check) {
  nobject* m = member(index);
  if (m == nullptr) return;
  // -1 asks for the natural width; any other value must be from 1 to 30 inches.
  if (inches != -1 && !(inches >= 1 && inches <= 30)) {
    threadErrorSet(spoolerror::kBadWidth);
    return;
  }
  WinInfo* e = entry(index);
  if (auto* child = asSpool(m)) {
    // The width goes to the child's members. The child's own scale then returns to 1, or it would
    // scale their new widths once more.
    child->setTypeWidth(type, inches, check);
    if (threadErrorPending()) return;
    (void)e->setScale(1.0, 2);
  } else {
    const int32_t mode = displayModeOf(m->typeCode());
    if (!widthChangeAllowed(m->typeCode())) {
      threadErrorSet(spoolerror::kWidthInFixedMode);
      return;
    }
    // In mode 1 the smaller scale wins, so a width above the limit could not take effect; it is
    // reported instead.
    if (mode == 1 && widthLimitOf(m->typeCode()) < inches * 10) {
      threadErrorSet(spoolerror::kWidthOverLimit);
      return;
    }
    const int32_t natural = naturalWidthOf(index);
    double scale = 1.0;
    if (inches != -1) {
      if (natural <= 0) return;
      // The extra hundredth of an inch keeps the cut to whole pixels from ending below the width
      // asked for. A member 480 pixels wide is 5 inches; 10 inches give 10.01 / 5 = 2.002, then
      // 960.96, cut to 960.
      scale = (inches + 0.01) / (natural / (10.0 * horizontalFactor()));
    }
    (void)setMemberScale(index, scale, 0);
  }
  e->clearCachedSizes();
  invalidateSizes();
  touch();
}

int32_t SpoolViewObject::setMemberScale(int32_t index, double scale, int32_t /*mode*/) {
  // The result has three meanings: the member count for an index past the end, 1 when the scale
  // was stored, and 0 for a negative index or a refused scale. The mode comes from the member's
  // kind, not from the argument.
  if (index >= memberCount()) return memberCount();
  if (index < 0) return 0;
  return entry(index)->setScale(scale, displayModeOf(member(index)->typeCode())) ? 1 : 0;
}

void SpoolViewObject::resetOwnScales(int32_t type) {
  for (int32_t i = 0; i < memberCount(); ++i) {
    nobject* m = member(i);
    if (auto* child = asSpool(m)) {
      // Only type 0 also resets the scale of the child spools themselves; for one type their
      // members are reset and the child keeps its own. Text is not counted as a table here.
      if (type == 0) child->ownEntry_->ownScale = 1;
      child->resetOwnScales(type);
      continue;
    }
    if (type == 0 || m->typeCode() == type) entry(i)->ownScale = 1;
  }
  clearMemberSizes();
}

// Moves positions that are already laid out without measuring again; the next contentExtent
// overwrites them.
void SpoolViewObject::shiftMembers(int32_t from, double dx, double dy) {
  for (int32_t i = std::max(from, 0); i < memberCount(); ++i) {
    entry(i)->x += dx;
    entry(i)->y += dy;
  }
}

// Clears the totals of this spool and of each one above it, because their heights and widths
// include this one. Entries of plain members are left alone; clearMemberSizes handles those and
// works downwards.
void SpoolViewObject::invalidateSizes() {
  for (SpoolViewObject* s = this; s != nullptr; s = s->parent_) {
    s->ownEntry_->clearCachedSizes();
    s->ownEntry_->naturalHeight = s->ownEntry_->naturalWidth = -1;
    s->cachedWidth_ = s->cachedHeight_ = 0;
  }
}

void SpoolViewObject::clearMemberSizes() {
  // Every append clears them all: the members are walked in place.
  const objectList& members = objects();
  for (int32_t i = 0, count = members.count(); i < count; ++i) {
    if (auto* child = asSpool(static_cast<nobject*>(members.at(i)))) {
      child->clearMemberSizes();
    } else if (static_cast<size_t>(i) < entries_.size()) {
      WinInfo* e = entries_[static_cast<size_t>(i)];
      e->clearCachedSizes();
      e->copied = false;
    }
  }
  ownEntry_->clearCachedSizes();
  ownEntry_->copied = false;
  cachedWidth_ = cachedHeight_ = 0;
}

void SpoolViewObject::setZoom(double z) {
  if (!(z > 0) || !std::isfinite(z)) return;
  // Only the root keeps the zoom, as its own scale. For a child the sizes are still computed at
  // the value given.
  if (z != zoom() && parent_ == nullptr) ownEntry_->ownScale = z;
  clearMemberSizes();
  // Must follow the clearing above, or heightAt and widthAt could return sizes of the old zoom.
  ownEntry_->heightAtScale = heightAt(z);
  ownEntry_->widthAtScale = widthAt(z);
}

void SpoolViewObject::setNamesFont(const TableFont& font) {
  namesFont_ = font;
  // The label lines change height with the font.
  clearMemberSizes();
  // The walk down clears the members and nested spools; this walk up clears the spools around
  // them.
  invalidateSizes();
  rootSpool()->touch();
}

// Display state.

bool SpoolViewObject::selectMember(int32_t index, bool flag) {
  if (index >= memberCount()) return false;
  // Selecting the member that is already selected changes nothing and reports false, so its
  // neighbours aren't moved twice. An index of -1 is let through and removes the selection.
  if (flag && index == selectedIndex_) return false;
  const int32_t old = selectedIndex_;
  selectedIndex_ = index;
  for (int32_t i = 0; i < memberCount(); ++i) entry(i)->selected = i == index;
  const bool labels = (options_ & (spooloption::kTitles | spooloption::kComments)) != 0;
  const int32_t inset = frameInset();
  // Labels, or spacing at least as large as the inset, already leave room for the frame, so no
  // member has to move.
  if (labels || spacingPixels() >= inset) return true;
  // Without labels the selection frame needs room beside the neighbours.
  if (flag && old >= 0) {
    if (old + 1 < memberCount()) shiftMembers(old + 1, 0, -inset);
    if (old > 0) shiftMembers(old, 0, -inset);
  }
  if (index >= 0) {
    if (index + 1 < memberCount()) shiftMembers(index + 1, 0, inset);
    if (index > 0) shiftMembers(index, 0, inset);
  }
  return true;
}

void SpoolViewObject::setMemberShown(int32_t index, bool shown) {
  WinInfo* e = entry(index);
  if (e == nullptr) return;
  // The selection goes before the flag changes, so a hidden member isn't left selected.
  if (selectedIndex_ == index) (void)selectMember(-1, false);
  e->shown = shown;
  clearMemberSizes();
  invalidateSizes();
  touch();
}

void SpoolViewObject::setShownByKind(bool shown, int32_t kind) {
  for (int32_t i = 0; i < memberCount(); ++i) {
    nobject* m = member(i);
    if (auto* child = asSpool(m)) {
      // Kind 0 covers everything, child spools included. For one kind a child keeps its flag and
      // only its members of that kind change.
      if (kind == 0) child->ownEntry_->shown = shown;
      child->cachedHeight_ = 0;
      child->setShownByKind(shown, kind);
      continue;
    }
    if (kind != 0 && m->typeCode() != kind) continue;
    if (!shown && selectedIndex_ == i) (void)selectMember(-1, false);
    entry(i)->shown = shown;
  }
  clearMemberSizes();
  invalidateSizes();
  touch();
}

void SpoolViewObject::setUseDisplayNames(bool on) {
  // No size is cleared, because a title takes one line whichever name it shows.
  options_ = on ? options_ | spooloption::kDisplayNames : options_ & ~spooloption::kDisplayNames;
  for (int32_t i = 0; i < memberCount(); ++i) {
    if (auto* child = asSpool(member(i))) child->setUseDisplayNames(on);
  }
}

// Records which member is being edited in this spool alone; editMember carries the state up to the
// root. Only a child spool is remembered in editChild_, and it starts at the top of the window
// with y 0.
void SpoolViewObject::markEdited(int32_t index) {
  if (auto* child = asSpool(member(index))) {
    editChild_ = child;
    child->ownEntry_->y = 0;
    child->ownEntry_->clearCachedSizes();
  }
  selectedIndex_ = index;
  editing_ = 1;
}

// Climbs to the nearest spool in edit mode, or to the root, then follows the edited children down.
// Any spool of the tree can thus be asked; with no edit under way the answer is the root.
SpoolViewObject* SpoolViewObject::innermostEditSpool() {
  SpoolViewObject* s = this;
  while (s->editing_ == 0 && s->parent_ != nullptr) s = s->parent_;
  while (s->editChild_ != nullptr && s->editChild_->editing_ != 0) s = s->editChild_;
  return s;
}

SpoolViewObject* SpoolViewObject::displayedSpool() {
  SpoolViewObject* s = innermostEditSpool();
  // An edited child spool fills the window itself; when the edited member isn't a spool, the spool
  // holding it stays on display.
  return s->editChild_ != nullptr ? s->editChild_ : s;
}

void SpoolViewObject::editMember(int32_t index) {
  if (index < 0 || index >= memberCount()) return;
  // Only one member of the tree is edited at a time, so the running edit is closed first, even
  // when the new member is then refused.
  if (rootSpool()->editing_ != 0) innermostEditSpool()->setEditMode(false);
  if (!isMemberVisible(index)) {
    threadErrorSet(spoolerror::kEditClosed);
    return;
  }
  markEdited(index);
  editChain_ = true;
  SpoolViewObject* below = this;
  // Puts each spool above into edit mode on the one below it. With a root holding A and A holding
  // B, editing a member of B makes A edit B and the root edit A. innermostEditSpool follows this
  // chain down.
  for (SpoolViewObject* s = parent_; s != nullptr; below = s, s = s->parent_) {
    int32_t at = -1;
    for (int32_t i = 0; i < s->memberCount(); ++i) {
      if (s->member(i) == below) at = i;
    }
    s->editChild_ = below;
    s->editing_ = 1;
    s->selectedIndex_ = at;
    s->clearMemberSizes();
    s->editChain_ = true;
    below->ownEntry_->y = 0;
  }
}

void SpoolViewObject::leaveEditMode() {
  // Read before selectMember(-1) removes it below.
  const int32_t index = selectedIndex_;
  if (WinInfo* e = entry(index)) {
    const int32_t natural = naturalWidthOf(index);
    // Brings the member back to the fixed width of the spool it returns to. 48 tenths for a member
    // 460.8 / 9.6 wide in tenths would give scale 1.
    if (natural > 0) e->fixedScale = graphFixedWidth_ * horizontalFactor() / natural;
    e->clearCachedSizes();
  }
  editChild_ = nullptr;
  editing_ = 0;
  (void)selectMember(-1, false);
  clearMemberSizes();
}

void SpoolViewObject::setEditMode(bool on) {
  if (on) {
    // Edit mode is entered on the selected member; without a selection the call does nothing.
    if (selectedIndex_ < 0) return;
    markEdited(selectedIndex_);
    return;
  }
  if (editing_ == 0) return;
  leaveEditMode();
  // Leaving a spool opened through editMember also closes the spools above it. The mark is dropped
  // at each level, and a spool whose edit began with its own selection closes alone.
  if (editChain_ && parent_ != nullptr) {
    editChain_ = false;
    parent_->setEditMode(false);
  }
  editChain_ = false;
}

// The spool itself counts as well as those around it.
bool SpoolViewObject::isFixedAbove() const {
  for (const SpoolViewObject* s = this; s != nullptr; s = s->parent_) {
    if ((s->options_ & spooloption::kFixed) != 0) return true;
  }
  return false;
}

// Removes the selection and the cached sizes; the edit mode and the shown flags stay.
void SpoolViewObject::resetDisplayState() {
  (void)selectMember(-1, false);
  clearMemberSizes();
}

}  // namespace tamrix
