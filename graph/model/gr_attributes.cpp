/*
 * Keeps the settings a graph is drawn with: type words, frame, margins, box plot looks, and a
 * linked list of styles, one per element. Styles are made on demand by lineStyle and
 * ensureLineStyles, and setDefaultStyle fills them from the shared template of
 * graphDefaultAttributes, or from the palettes while that template is itself being built. Sets can
 * be chained through next_, which is either owned or merely linked, and destroyChain frees only
 * the owned part. copyBase takes the settings without the styles, and copyTo adds the styles and
 * the chain. Most setters ignore a value outside their range and keep the old one.
 */
#include "graph/model/gr_attributes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "graph/model/gr_create_opt.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

// Caps the styles made by the constructor; ensureLineStyles itself has no such limit, so a later
// request can go beyond it.
constexpr int32_t kMaxStylesMade = 300;

constexpr uint32_t kBasic[13] = {0xFF0000, 0x0000FF, 0x007F00, 0x000000, 0x7F7F00, 0x7F007F, 0x007F7F,
                                 0x7F0000, 0xFF00FF, 0x7F7F7F, 0xC0C0C0, 0xFFFF00, 0x00FFFF};
constexpr uint32_t kPaletteA[10] = {0xE10000, 0x0000E1, 0x44A000, 0x800080, 0x0096EB,
                                    0x008080, 0x808000, 0x6600D6, 0xFF5151, 0x7F7F7F};
constexpr uint32_t kPaletteC[10] = {0xFFAB00, 0x5050FF, 0x64C800, 0x28A5FF, 0xFF80FF,
                                    0xD2C824, 0x00A8A8, 0x7A00F4, 0xFF5151, 0x7F7F7F};
constexpr uint32_t kPaletteD[20] = {0xFFBE94, 0x5A5AFF, 0x78DC82, 0x60BEFF, 0xDC80C8, 0x96ECEC, 0xC0C0C0,
                                    0xFF5541, 0xAA0AFF, 0x00CACA, 0xF3FB6F, 0x0000DC, 0x00A000, 0x64B1E8,
                                    0x800080, 0x2CF3EA, 0x787878, 0xCEC400, 0xA6D726, 0xDBBFF9};
constexpr uint8_t kDefaultGrays[8] = {3, 7, 10, 12, 2, 5, 9, 15};
constexpr uint8_t kPresetGrays[10] = {4, 9, 1, 7, 11, 3, 0, 6, 14, 10};

// Set while the template itself is being made: its own styles cannot copy
// from it and take the palette defaults.
thread_local bool buildingTemplate = false;

// Null while the template is under construction: calling graphDefaultAttributes then would
// re-enter the initialisation of its own static, which C++ leaves undefined. The flag is per
// thread, so another thread asking meanwhile simply waits for that static to be finished.
const GrAttributes* templateForDefaults() {
  if (buildingTemplate) return nullptr;
  return &graphDefaultAttributes();
}

// Whiskers and staples have no entry of their own and share the box's, so colouring or widening
// one of them changes the box as well. Other elements are clamped to 0..4, which keeps the array
// index valid.
uint32_t boxEntry(int32_t element) {
  if (element == kBoxWhiskers || element == kBoxStaples) return kBoxBox;
  return static_cast<uint32_t>(std::clamp(element, 0, 4));
}

}  // namespace

// Scales a data value to a whole coordinate, dropping the fraction. With factor 100 and offset 50,
// 2.5 gives 300; on a logarithmic axis 1000 first becomes 3 and gives 350. Missing or infinite
// values, and values of zero or less on a logarithmic axis, answer kNoCoordinate.
int32_t AxisScale::toCoordinate(double value) const {
  if (isNA(value) || !std::isfinite(value)) return kNoCoordinate;
  double v = value;
  if (logarithmic != 0) {
    if (value <= 0) return kNoCoordinate;
    v = std::log10(value);
  }
  const double c = v * factor + offset;
  // Written as a negated test so that a NaN fails it too; the bound keeps the cast below inside
  // the range of int32_t.
  if (!(std::fabs(c) < 2.0e9)) return kNoCoordinate;
  return static_cast<int32_t>(c);
}

// The low four bits of unitsCode choose the multiplier; the other bits are ignored and codes
// without a case leave values unscaled.
double GrAxisRecord::unitMultiplier() const {
  switch (unitsCode & 0x0F) {
    case 1: return 0.01;
    case 2: return 1e3;
    case 3: return 1e6;
    case 4: return 1e9;
    case 5: return 1e12;
    default: return 1;
  }
}

// Creates the range on first use; the record keeps ownership, so callers must not delete what they
// are given.
AxisScale& GrAxisRecord::ensureRange() {
  if (!range) range = std::make_unique<AxisScale>();
  return *range;
}

// With no target, answers a new full copy, legend text included, that the caller must free. With a
// target, only the line and symbol fields are written, and its fill, axis and legend settings stay
// as they were.
GrLineStyle* GrLineStyle::copyTo(GrLineStyle* target) const {
  if (target == nullptr) {
    auto* copy = new GrLineStyle;
    copy->assignFields(*this, true);
    return copy;
  }
  target->lineColour = lineColour;
  target->linePattern = linePattern;
  target->patternChosen = patternChosen;
  target->symbol = symbol;
  target->symbolSize = symbolSize;
  target->lineWidth = lineWidth;
  return target;
}

// Without a target this yields a copy of the whole style, not of the fill alone.
GrLineStyle* GrLineStyle::copyFillTo(GrLineStyle* target) const {
  if (target == nullptr) return copyTo(nullptr);
  target->fillColour = fillColour;
  target->fillGray = fillGray;
  target->fillHatch = fillHatch;
  return target;
}

// Leaves the next pointer alone, so a style can be overwritten while it stays in its place in a
// list. Without withText the target keeps its own legend text.
void GrLineStyle::assignFields(const GrLineStyle& o, bool withText) {
  lineColour = o.lineColour;
  fillColour = o.fillColour;
  linePattern = o.linePattern;
  patternChosen = o.patternChosen;
  symbol = o.symbol;
  lineWidth = o.lineWidth;
  fillGray = o.fillGray;
  fillHatch = o.fillHatch;
  symbolSize = o.symbolSize;
  axisCode = o.axisCode;
  requestedAxis = o.requestedAxis;
  inUse = o.inUse;
  legendFlags = o.legendFlags;
  stepMode = o.stepMode;
  if (withText) legendText = o.legendText;
}

void GrLineStyle::setLineWidth(int32_t code) {
  if (code >= 0 && code <= 15) lineWidth = static_cast<uint8_t>(code);
}

void GrLineStyle::setFillGray(int32_t gray) {
  if (gray >= 0 && gray <= 15) fillGray = static_cast<uint8_t>(gray);
}

void GrLineStyle::setColour(uint32_t colour, bool fill) { (fill ? fillColour : lineColour) = colour; }

// Hiding ignores the code: the old symbol stays in the byte under the hidden bit, and the line is
// made visible, so the two are not both hidden. Giving a code replaces the whole byte and so
// clears the symbol's hidden bit.
void GrLineStyle::setSymbol(int32_t code, bool hide) {
  if (hide) {
    symbol |= kHidden;
    linePattern &= static_cast<uint8_t>(~kHidden);
  } else {
    symbol = static_cast<uint8_t>(code);
  }
}

// The mirror of setSymbol: hiding the line brings the symbol back.
void GrLineStyle::setPattern(int32_t code, bool hide) {
  if (hide) {
    linePattern |= kHidden;
    symbol &= static_cast<uint8_t>(~kHidden);
  } else {
    linePattern = static_cast<uint8_t>(code);
  }
}

void GrLineStyle::setHatch(int32_t code) { fillHatch = static_cast<uint8_t>(code); }

void GrLineStyle::setRequestedAxis(int32_t code) {
  // The second modulo brings negative codes into 0..3 as well: -1 becomes 3, and 5 becomes 1.
  requestedAxis = static_cast<uint8_t>(((code % 4) + 4) % 4);
}

// Indexes past the end of a palette start again at its first colour, so entry 13 of kBasic equals
// entry 0. A negative index gives 0.
uint32_t paletteColour(GrPalette palette, int32_t i) {
  if (i < 0) return 0;
  switch (palette) {
    case GrPalette::kBasic: return kBasic[i % 13];
    case GrPalette::kA: return kPaletteA[i % 10];
    // Differs from palette A in its first two colours only.
    case GrPalette::kB: {
      const int32_t k = i % 10;
      if (k == 0) return 0xE65200;
      if (k == 1) return 0x0000D2;
      return kPaletteA[k];
    }
    case GrPalette::kC: return kPaletteC[i % 10];
    case GrPalette::kD: return kPaletteD[i % 20];
  }
  return 0;
}

// Adding 8 before the second modulo keeps negative indexes inside the table: -1 reads entry 7.
uint8_t defaultStyleGray(int32_t i) { return kDefaultGrays[((i % 8) + 8) % 8]; }
uint8_t presetStyleGray(int32_t i) { return kPresetGrays[((i % 10) + 10) % 10]; }

// Gives style i its default look, overwriting every setting but not its link to the next style.
// The template's styles serve as models when they can be had, so changes made to the template show
// in styles made afterwards.
void setDefaultStyle(GrLineStyle& style, int32_t i) {
  const GrAttributes* templ = templateForDefaults();
  if (const GrLineStyle* model = templ != nullptr ? templ->lineStyle(i % 30) : nullptr) {
    style.assignFields(*model, false);
    style.legendText.clear();
    // Beyond the first 30 styles the models repeat, so each round shifts the pattern and the
    // symbol while the hidden bits are kept. Style 65 uses model 5 with round 2: a pattern of 10
    // becomes (10 + 2) % 11 = 1, and a symbol of 11 becomes (11 + 2) % 12 = 1.
    if (const int32_t round = i / 30; round > 0) {
      const auto hidden = GrLineStyle::kHidden;
      style.linePattern = static_cast<uint8_t>((style.linePattern & hidden) | ((style.linePattern & 0x7F) + round) % 11);
      style.symbol = static_cast<uint8_t>((style.symbol & hidden) | ((style.symbol & 0x7F) + round) % 12);
    }
  } else {
    // Resets every field first, so that those not set below, such as the step mode, do not keep
    // old values.
    style.assignFields(GrLineStyle{}, true);
    style.lineColour = paletteColour(GrPalette::kBasic, i);
    style.linePattern = static_cast<uint8_t>(i % 11);
    // The symbol is chosen but hidden, so the style starts out as a plain line.
    style.symbol = static_cast<uint8_t>((i % 12) | GrLineStyle::kHidden);
    style.lineWidth = 3;
    style.fillColour = paletteColour(GrPalette::kD, i);
    style.fillHatch = 0;
    style.axisCode = 0;
    style.requestedAxis = 0;
    style.fillGray = defaultStyleGray(i);
    style.symbolSize = 2;
  }
  // Done for both branches, since a model may carry legend marks that must not pass to the new
  // style.
  style.legendFlags = 0;
}

// Goes through a temporary style so that the answer follows the template just as a real style
// would.
uint32_t defaultStyleColour(int32_t i) {
  GrLineStyle style;
  setDefaultStyle(style, i);
  return style.lineColour;
}

// Ignores bits 8 to 19 and 24 to 27 of the type words and all but the low four bits of the sub
// kinds. Types 0x20001 and 0x00001 therefore count as the same, although only the first has the
// symbol bit.
bool sameGraphType(uint32_t t1, uint32_t s1, uint32_t t2, uint32_t s2) {
  return (t1 & 0xF0F000FFu) == (t2 & 0xF0F000FFu) && (s1 & 0x0F) == (s2 & 0x0F);
}

// BaseGrAttributes.

BaseGrAttributes::BaseGrAttributes() : types(1) {
  // The types list already holds one pair here, which is why padsObservations and
  // segmentsObservations can read types[0] without a check.
  const LogFont& font = graphDefaultFont();
  internFont(legendFont, font);
  internFont(panelFont, font);
  for (GrAxisRecord& axis : axes) internFont(axis.labelFont, font);
  LogFont text = font;
  text.height = -800;
  internFont(textFont, text);
  setObsTickMode(0);
}

uint32_t BaseGrAttributes::boxColour(int32_t element) const { return boxColours[boxEntry(element)]; }

void BaseGrAttributes::setBoxColour(int32_t element, uint32_t colour) {
  boxColours[boxEntry(element)] = colour;
}

int32_t BaseGrAttributes::boxWidth(int32_t element) const { return boxWidths[boxEntry(element)]; }

void BaseGrAttributes::setBoxWidth(int32_t element, int32_t code) {
  if (code >= 0 && code <= 15) boxWidths[boxEntry(element)] = static_cast<uint8_t>(code);
}

int32_t BaseGrAttributes::boxSymbol(int32_t element) const { return boxSymbols[boxEntry(element)] & 0x7F; }

// The high bit of the byte says that the element is hidden, so it is carried over when the symbol
// changes.
void BaseGrAttributes::setBoxSymbol(int32_t element, int32_t symbol) {
  uint8_t& byte = boxSymbols[boxEntry(element)];
  byte = static_cast<uint8_t>((byte & 0x80) | (symbol & 0x7F));
}

// Whiskers and staples would share the box's symbol byte through boxEntry, so their visibility
// lives in two bits of boxFlags instead. In both places a set bit means hidden.
void BaseGrAttributes::setBoxShown(int32_t element, bool shown) {
  if (element == kBoxWhiskers || element == kBoxStaples) {
    const uint8_t bit = element == kBoxWhiskers ? 0x10 : 0x20;
    boxFlags = static_cast<uint8_t>(shown ? boxFlags & ~bit : boxFlags | bit);
    return;
  }
  uint8_t& byte = boxSymbols[boxEntry(element)];
  byte = static_cast<uint8_t>(shown ? byte & 0x7F : byte | 0x80);
}

bool BaseGrAttributes::isBoxShown(int32_t element) const {
  if (element == kBoxWhiskers) return (boxFlags & 0x10) == 0;
  if (element == kBoxStaples) return (boxFlags & 0x20) == 0;
  return (boxSymbols[boxEntry(element)] & 0x80) == 0;
}

// Sizes are stored for the elements from kBoxMean to kBoxFar, counted from kBoxMean. Others answer
// 2, and setBoxSize ignores them.
int32_t BaseGrAttributes::boxSize(int32_t element) const {
  if (element >= kBoxMean && element <= kBoxFar) return boxSizes[element - kBoxMean];
  return 2;
}

void BaseGrAttributes::setBoxSize(int32_t element, int32_t size) {
  if (element >= kBoxMean && element <= kBoxFar) boxSizes[element - kBoxMean] = static_cast<uint8_t>(size);
}

void BaseGrAttributes::setNoBackground(bool on) {
  frameFlags = static_cast<uint16_t>(on ? frameFlags | 0x20 : frameFlags & ~0x20);
}

// The gradient fills the top four bits and leaves the flags below them alone: 5 is stored as
// 0x5000.
void BaseGrAttributes::setGradient(int32_t nibble) {
  frameFlags = static_cast<uint16_t>((frameFlags & 0x0FFF) | ((nibble & 0x0F) << 12));
}

void BaseGrAttributes::setDisplayFlag(uint16_t bit, bool on) {
  displayFlags = static_cast<uint16_t>(on ? displayFlags | bit : displayFlags & ~bit);
}

void BaseGrAttributes::setOverlappingScales(bool on) {
  scaleFlags = static_cast<uint16_t>(on ? scaleFlags | 0x20 : scaleFlags & ~0x20);
}

void BaseGrAttributes::setSharedLegend(bool on) {
  legendFlags = static_cast<uint8_t>(on ? legendFlags | 0x02 : legendFlags & ~0x02);
}

void BaseGrAttributes::setLegendShown(bool on) {
  legendFlags = static_cast<uint8_t>(on ? legendFlags | 0x01 : legendFlags & ~0x01);
}

void BaseGrAttributes::setFlag4(bool on) {
  missingValueMode = static_cast<uint8_t>(on ? missingValueMode | 0x04 : missingValueMode & ~0x04);
}

// Each margin is checked by itself, so a bad x does not stop a good y. Unlike setMarginX and
// setMarginY, this takes steps rather than inches and does not look at fixedMask.
void BaseGrAttributes::setMargins(int32_t x, int32_t y) {
  if (x >= 0 && x <= 15) marginX = static_cast<uint8_t>(x);
  if (y >= 0 && y <= 15) marginY = static_cast<uint8_t>(y);
}

namespace {

// Whole steps of 0.05 inch, or -1 when out of 0..15.
int32_t marginSteps(double inches) {
  if (isNA(inches) || !std::isfinite(inches)) return -1;
  // The small addend makes up for rounding in the division: 0.15 / 0.05 comes out just under 3 and
  // would otherwise be cut to 2.
  const double steps = std::trunc(inches / 0.05 + 1e-9);
  return steps >= 0 && steps <= 15 ? static_cast<int32_t>(steps) : -1;
}

}  // namespace

void BaseGrAttributes::setMarginX(double inches) {
  // A set bit in fixedMask pins the margin, and the call then has no effect.
  if ((fixedMask & 0x10) != 0) return;
  if (const int32_t n = marginSteps(inches); n >= 0) marginX = static_cast<uint8_t>(n);
}

void BaseGrAttributes::setMarginY(double inches) {
  if ((fixedMask & 0x20) != 0) return;
  if (const int32_t n = marginSteps(inches); n >= 0) marginY = static_cast<uint8_t>(n);
}

void BaseGrAttributes::setFrameLineWidth(int32_t code) {
  if (code >= 0 && code <= 15) frameLineWidth = static_cast<uint8_t>(code);
}

void BaseGrAttributes::setGridWidth(int32_t code) {
  if (code >= 0 && code <= 15) gridWidth = static_cast<uint8_t>(code);
}

// Takes inches and stores hundredths. A missing or infinite width or height switches to the
// automatic size and leaves the stored numbers in place. When the size is pinned by fixedMask, the
// line width is not changed either.
void BaseGrAttributes::setFrameSize(double width, double height, double lineWidthPoints) {
  if ((fixedMask & 0x02) != 0) return;
  if (isNA(width) || isNA(height) || !std::isfinite(width) || !std::isfinite(height)) {
    frameFlags |= 0x02;
  } else {
    // Sizes are held to 0.25 to 30 inches, which fits int16_t. The added 0.001 protects against
    // truncation: 2.3 * 100 falls just short of 230 and would be stored as 229.
    const auto hundredths = [](double v) {
      return static_cast<int16_t>(std::trunc((std::clamp(v, 0.25, 30.0) + 0.001) * 100));
    };
    frameWidth = hundredths(width);
    frameHeight = hundredths(height);
    frameFlags = static_cast<uint16_t>(frameFlags & ~0x02);
  }
  // Applies to automatic frames too; a width of zero or less, or of 10 and more, keeps the present
  // line.
  if (lineWidthPoints > 0 && lineWidthPoints < 10) {
    frameLineWidth = static_cast<uint8_t>(widthCodeOfPoints(lineWidthPoints));
  }
}

// Packs the mode into two bits of scaleFlags that obsTickMode decodes again. Any mode other than 0
// to 2 clears both bits and reads back as 3.
void BaseGrAttributes::setObsTickMode(int32_t mode) {
  uint16_t bits = 0;
  switch (mode) {
    case 0: bits = 0x12; break;
    case 1: bits = 0x10; break;
    case 2: bits = 0x02; break;
    default: bits = 0; break;
  }
  scaleFlags = static_cast<uint16_t>((scaleFlags & ~0x12) | bits);
}

int32_t BaseGrAttributes::obsTickMode() const {
  switch (scaleFlags & 0x12) {
    case 0x12: return 0;
    case 0x10: return 1;
    case 0x02: return 2;
    default: return 3;
  }
}

// Stored in ten-thousandths, so 0.25 becomes 2500. A value outside the limits, or a NaN, keeps the
// previous quantile.
void BaseGrAttributes::setContractionQuantile(double q) {
  if (q > 0.0001 && q < 0.9999) contractionQuantile = static_cast<int16_t>(q * 10000);
}

// The height is settled first because a missing width is derived from it: 280 gives 280 * 50 / 28
// = 500, while 2000 would give 3571 and is cut to 3000.
void BaseGrAttributes::normaliseFrameSize() {
  if (frameHeight < 10) frameHeight = 280;
  if (frameHeight > 3000) frameHeight = 3000;
  if (frameWidth < 10) {
    frameWidth = static_cast<int16_t>(std::min(frameHeight * 50 / 28, 3000));
  } else if (frameWidth > 3000) {
    frameWidth = 3000;
  }
}

// GrAttributes.

GrAttributes::GrAttributes() = default;

// Takes the settings, title, options and type pairs, but neither the line styles nor the chain;
// use clone for a complete copy.
GrAttributes::GrAttributes(const GrAttributes& source) : BaseGrAttributes() {
  source.copyBase(*this);
  styleOption = source.styleOption;
}

GrAttributes::GrAttributes(int32_t styleCount, bool makeChain, int32_t preset, bool thicken, bool widen,
                           bool recolour) {
  ensureLineStyles(std::min(styleCount, kMaxStylesMade));
  // Appends one owned set per style, each with a single style. Keeping the tail at hand avoids
  // walking the chain for every addition.
  if (makeChain) {
    GrAttributes* tail = this;
    for (int32_t i = 0; i < styleCount; ++i) {
      auto* nested = new GrAttributes(1, false, 0, false, false, false);
      tail->setNextOwned(nested);
      tail = nested;
    }
  }
  if (preset != 0) applyPreset(preset, thicken, widen, recolour);
}

GrAttributes::~GrAttributes() { destroyChain(); }

void GrAttributes::destroyChain() {
  // Iteratively, so that a long chain does not recurse once per set; a
  // linked member set belongs to its graph and is only let go.
  bool owned = !nextIsLink_;
  // unlinkNext resets the link flag, so ownership has to be read before it is called. In the loop
  // each set is detached from its successor before it is deleted, which leaves its destructor
  // nothing to follow.
  GrAttributes* nested = unlinkNext();
  while (nested != nullptr && owned) {
    owned = !nested->nextIsLink_;
    GrAttributes* following = nested->unlinkNext();
    delete nested;
    nested = following;
  }
}

std::unique_ptr<GrAttributes> GrAttributes::clone() const {
  auto copy = std::make_unique<GrAttributes>();
  copyTo(copy.get(), true);
  return copy;
}

std::unique_ptr<GraphAttributes> GrAttributes::cloneAttributes() const { return clone(); }

// Takes over the set and frees the chain it replaces. Given the set that is already next, it only
// turns a link into ownership, as destroying the chain first could free the very set being passed.
void GrAttributes::setNextOwned(GrAttributes* next) {
  if (next_ == next) {
    nextIsLink_ = false;
    return;
  }
  destroyChain();
  next_ = next;
  nextIsLink_ = false;
}

// The linked set is not freed from here, so its owner must keep it alive while linked. Linking the
// set that was owned until now gives up that ownership without deleting it.
void GrAttributes::linkNext(GrAttributes* next) {
  if (next_ != next) destroyChain();
  next_ = next;
  nextIsLink_ = next != nullptr;
}

// If the set was owned, the caller becomes responsible for deleting what is returned.
GrAttributes* GrAttributes::unlinkNext() {
  nextIsLink_ = false;
  return std::exchange(next_, nullptr);
}

void GrAttributes::copyBase(GrAttributes& target) const {
  if (&target == this) return;
  // Assigns only the GrSettings part, so the target's styles and chain are not touched.
  static_cast<GrSettings&>(target) = *this;
  target.title = title;
  target.setCreateOptions(createOptions_.get());
  target.setByOptions(byOptions_.get());
  // At least one pair is copied even when typeCount is 0; the loop also stops at the end of the
  // source's list should typeCount exceed it.
  const int32_t pairs = std::max<int32_t>(typeCount, 1);
  target.ensureTypePairs(pairs);
  for (int32_t i = 0; i < pairs && i < static_cast<int32_t>(types.size()); ++i) target.types[i] = types[i];
  target.typeCount = static_cast<int16_t>(pairs);
}

// Makes the target match this set, styles and chain included; without a target it makes a new set
// that the caller owns. Styles are overwritten in place, missing ones are added and surplus ones
// dropped: from 3 styles to a target with 5, the last 2 go.
GrAttributes* GrAttributes::copyTo(GrAttributes* target, bool withTexts) const {
  if (target == this) return target;
  if (target == nullptr) target = new GrAttributes();
  copyBase(*target);
  const GrLineStyle* from = styles_.get();
  for (int32_t i = 0; i < styleCount_ && from != nullptr; ++i, from = from->next.get()) {
    GrLineStyle* to = target->lineStyle(i, true);
    to->assignFields(*from, withTexts);
  }
  target->truncateLineStyles(styleCount_);
  if (next_ != nullptr) {
    // A next set the target already has, owned or linked, is written into rather than replaced.
    if (target->next_ == nullptr) target->setNextOwned(new GrAttributes());
    // The nested copy carries on down the chain.
    next_->copyTo(target->next_, withTexts);
  } else {
    target->destroyChain();
  }
  target->layoutCode = layoutCode;
  target->layoutSignature = layoutSignature;
  return target;
}

// With create, an index past the end also makes all styles before it: asking a set of 2 for index
// 4 adds 2, 3 and 4. The list keeps ownership of the style, and the pointer lasts until that style
// is truncated or the set is destroyed.
GrLineStyle* GrAttributes::lineStyle(int32_t i, bool create) {
  if (i < 0) return nullptr;
  if (i >= styleCount_) {
    if (!create) return nullptr;
    ensureLineStyles(i + 1);
  }
  GrLineStyle* style = styles_.get();
  for (int32_t k = 0; k < i && style != nullptr; ++k) style = style->next.get();
  return style;
}

const GrLineStyle* GrAttributes::lineStyle(int32_t i) const {
  if (i < 0 || i >= styleCount_) return nullptr;
  const GrLineStyle* style = styles_.get();
  for (int32_t k = 0; k < i && style != nullptr; ++k) style = style->next.get();
  return style;
}

void GrAttributes::ensureLineStyles(int32_t n) {
  if (n <= styleCount_) return;
  // Points at the pointer that will hold the next style, so an empty list and a longer one are
  // extended in the same way.
  std::unique_ptr<GrLineStyle>* link = &styles_;
  while (*link) link = &(*link)->next;
  for (int32_t i = styleCount_; i < n; ++i) {
    *link = std::make_unique<GrLineStyle>();
    setDefaultStyle(**link, i);
    link = &(*link)->next;
  }
  styleCount_ = static_cast<int16_t>(n);
}

void GrAttributes::truncateLineStyles(int32_t n) {
  if (n < 0) n = 0;
  if (n >= styleCount_) return;
  std::unique_ptr<GrLineStyle>* link = &styles_;
  // Since n is below styleCount_ here, every link stepped over holds a style.
  for (int32_t i = 0; i < n; ++i) link = &(*link)->next;
  // Unlink one at a time: a long tail would otherwise be freed recursively.
  std::unique_ptr<GrLineStyle> rest = std::move(*link);
  while (rest) rest = std::move(rest->next);
  styleCount_ = static_cast<int16_t>(n);
}

// Template colours repeat after 30 indexes, those of the basic palette after 13.
void GrAttributes::setBoxColourByIndex(int32_t n, bool fromTemplate) {
  if (n < 0) return;
  const GrAttributes* templ = templateForDefaults();
  const GrLineStyle* model = fromTemplate && templ != nullptr ? templ->lineStyle(n % 30) : nullptr;
  setBoxColour(kBoxBox, model != nullptr ? model->lineColour : paletteColour(GrPalette::kBasic, n));
}

// Compares addresses, not contents: an equal copy of a style in the list answers -1.
int32_t GrAttributes::indexOfStyle(const GrLineStyle& style) const {
  int32_t i = 0;
  for (const GrLineStyle* s = styles_.get(); s != nullptr; s = s->next.get(), ++i) {
    if (s == &style) return i;
  }
  return -1;
}

// With line colours red, blue, red, the third style answers 1. A style that is not in the list
// answers 0, just like the first of its colour.
int32_t GrAttributes::earlierStylesOfColour(const GrLineStyle& style) const {
  int32_t earlier = 0;
  for (const GrLineStyle* s = styles_.get(); s != nullptr; s = s->next.get()) {
    if (s == &style) return earlier;
    if (s->lineColour == style.lineColour) ++earlier;
  }
  return 0;
}

// Can lengthen the list: an index equal to the count appends a default style. Larger indexes are
// answered from the first ten template colours and add nothing.
uint32_t GrAttributes::lineColor(int32_t i) {
  if (i > styleCount_) {
    const GrAttributes* templ = templateForDefaults();
    const GrLineStyle* model = templ != nullptr ? templ->lineStyle(i % 10) : nullptr;
    return model != nullptr ? model->lineColour : paletteColour(GrPalette::kBasic, i % 10);
  }
  GrLineStyle* style = lineStyle(i, true);
  return style != nullptr ? style->lineColour : 0;
}

uint32_t GrAttributes::fillColor(int32_t i) {
  if (i > styleCount_) {
    const GrAttributes* templ = templateForDefaults();
    const GrLineStyle* model = templ != nullptr ? templ->lineStyle(i % 10) : nullptr;
    return model != nullptr ? model->fillColour : paletteColour(GrPalette::kD, i % 10);
  }
  GrLineStyle* style = lineStyle(i, true);
  return style != nullptr ? style->fillColour : 0;
}

// Also clears the bit that setSharedLegend sets.
void GrAttributes::clearLegendMarks() {
  legendFlags = static_cast<uint8_t>(legendFlags & ~0x02);
  for (GrLineStyle* s = styles_.get(); s != nullptr; s = s->next.get()) s->legendFlags = 0;
}

// Grows the list but never shortens it, so existing pairs are kept.
void GrAttributes::ensureTypePairs(int32_t n) {
  if (static_cast<int32_t>(types.size()) < n) types.resize(static_cast<size_t>(n));
}

void GrAttributes::setTypeWords(uint32_t type, uint32_t subKind, int32_t index) {
  if (index < 0) return;
  ensureTypePairs(index + 1);
  // Type 15 without a sub kind is stored as 32, so later tests need to know only the one form.
  if (type == 15 && subKind == 0) type = 32;
  types[static_cast<size_t>(index)] = {type, subKind};
}

// The pair 0 and 16 asks whether this is a multiple set, and such a set matches no other type.
// Otherwise the masked type and the variant must both agree.
bool GrAttributes::isType(uint32_t t, uint32_t s, int32_t index) const {
  if (t == 0 && s == 16) return isMultipleSet();
  if (isMultipleSet()) return false;
  if (index < 0 || index >= static_cast<int32_t>(types.size())) return false;
  const GrTypePair& pair = types[static_cast<size_t>(index)];
  const uint32_t masked = pair.type & 0xD0F090FFu;
  if (masked == t && (pair.subKind & grsubkind::kVariant) == s) return true;
  // A type that masks to 0x300000 without a variant also passes as type 32.
  return t == 32 && s == 0 && masked == 0x300000 && (pair.subKind & grsubkind::kVariant) == 0;
}

// Kind byte 0x20 always pads and, by the matching test in segmentsObservations, never segments,
// whatever the missing value bits say.
bool GrAttributes::padsObservations() const {
  return (missingValueMode & 0x01) != 0 || ((types[0].type >> 20) & 0xFF) == 0x20;
}

bool GrAttributes::segmentsObservations() const {
  return (missingValueMode & 0x04) != 0 && ((types[0].type >> 20) & 0xFF) != 0x20;
}

// Stores a clone, so the caller keeps its own object; null removes the options. Being handed the
// set's own options changes nothing, which keeps pointers to them valid.
void GrAttributes::setCreateOptions(const GrCreateOpt* options) {
  if (options == createOptions_.get()) return;
  createOptions_.reset(options != nullptr ? options->clone() : nullptr);
}

void GrAttributes::setByOptions(const GrCreateOpt* options) {
  if (options == byOptions_.get()) return;
  byOptions_.reset(options != nullptr ? options->clone() : nullptr);
}

// Takes the object itself without cloning it.
void GrAttributes::adoptCreateOptions(std::unique_ptr<GrCreateOpt> options) {
  createOptions_ = std::move(options);
}

// The set still owns the result, which is null when there are no options or they are of another
// kind.
GrCreateOpt* GrAttributes::boxPlotOptions() const {
  return createOptions_ && createOptions_->kind() == kBoxPlotOptionKind ? createOptions_.get() : nullptr;
}

namespace {

// Made in place: the attribute set's copy constructor is the template copy,
// which takes no styles.
struct DefaultTemplate {
  static int32_t begin(int32_t styles) {
    buildingTemplate = true;
    return styles;
  }
  // begin runs while the constructor's arguments are evaluated, so the flag is already set when
  // the 30 styles are made; the body clears it once they exist.
  DefaultTemplate() : attributes(begin(30), false, 0, false, false, false) { buildingTemplate = false; }
  GrAttributes attributes;
};

}  // namespace

// Built on the first call and shared from then on. The reference is writable, and changes to its
// styles affect the defaults handed out later.
GrAttributes& graphDefaultAttributes() {
  static DefaultTemplate templ;
  return templ.attributes;
}

namespace {
// Sixteen widths but only thirteen names: codes 13 to 15 have a width, and lineWidthName answers
// an empty text for them.
constexpr double kWidthPoints[16] = {0.25, 0.375, 0.5, 0.75, 1, 1.5, 2, 2.5, 3, 4, 5, 6, 7, 8, 9, 10};
constexpr std::array<std::string_view, 13> kWidthNames = {"1/4 pt", "3/8 pt", "1/2 pt", "3/4 pt", "1.0 pt",
                                                          "1.5 pt", "2.0 pt", "2.5 pt", "3.0 pt", "4.0 pt",
                                                          "5.0 pt", "6.0 pt", "7.0 pt"};
}  // namespace

double widthPointsOfCode(int32_t code) { return kWidthPoints[std::clamp(code, 0, 15)]; }

int32_t widthCodeOfPoints(double points) {
  for (int32_t code = 0; code < 15; ++code) {
    const double midpoint = (kWidthPoints[code] + kWidthPoints[code + 1]) / 2;
    if (!(points > midpoint)) return code;
  }
  return 15;
}

std::string_view lineWidthName(int32_t code) {
  if (code < 0 || code >= static_cast<int32_t>(kWidthNames.size())) return {};
  return kWidthNames[static_cast<size_t>(code)];
}

std::string_view linePatternName(int32_t code) {
  static constexpr std::string_view kPatternNames[kLinePatternCount] = {
      "Solid", "Dash 1", "Dash 2", "Dash 3", "Dash 4", "Dash 5", "Dash 6", "Dash 7", "Dash 8", "Dash 9", "Dash 10"};
  if (code < 0 || code >= kLinePatternCount) return {};
  return kPatternNames[code];
}

}  // namespace tamrix
