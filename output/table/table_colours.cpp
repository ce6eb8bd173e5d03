// Fonts and colours of a table's cells: lookups through the entry tables,
// changes that keep the use counts, and the drawing fonts and fill colours.

#include <algorithm>

#include "output/table/table.h"

namespace tamrix {

namespace {

// Takes each of the three low bytes to 80 percent, cutting the fraction: 255 becomes 204 and 128
// becomes 102. The top byte comes out as 0.
uint32_t darkened(uint32_t colour) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const auto channel = static_cast<uint32_t>(((colour >> shift) & 0xFF) * 0.8);
    out |= channel << shift;
  }
  return out;
}

// The weight comes as its own argument so that callers can force bold without changing the font; a
// weight of 0 counts as 400.
draw::FontSpec specOf(const TableFont& font, int32_t pixelsPerInch, int32_t weight) {
  draw::FontSpec spec;
  spec.face = std::string(font.faceName());
  spec.pixelHeight = draw::pointsToPixels(font.height, pixelsPerInch);
  spec.weight = weight == 0 ? 400 : weight;
  spec.italic = font.italic != 0;
  return spec;
}

}  // namespace

// The three ensure methods run only when something is about to be stored. Lookups treat a missing
// table as a case of its own and answer with the alternative font or colours, so creating a table
// early would change what existing indexes resolve to.
PtrTable<LogFontEntry>& Table::ensureFontTable() {
  if (fonts_ == nullptr) fonts_ = std::make_unique<PtrTable<LogFontEntry>>();
  return *fonts_;
}
PtrTable<ColorEntry>& Table::ensureColourTable() {
  if (colours_ == nullptr) colours_ = std::make_unique<PtrTable<ColorEntry>>();
  return *colours_;
}
PtrTable<ColorComboEntry>& Table::ensurePairTable() {
  if (pairs_ == nullptr) pairs_ = std::make_unique<PtrTable<ColorComboEntry>>();
  return *pairs_;
}

// A negative index means the table's own font. With a font table, an empty place gives a
// default-constructed font; without one, any index from 0 up gives the alternative font, or the
// table's font when none is set.
TableFont Table::fontOfIndex(int32_t i) const {
  if (i >= 0 && fonts_ != nullptr) {
    const LogFontEntry* entry = fonts_->at(i);
    if (entry != nullptr) return entry->font;
    return TableFont{};
  }
  if (i >= 0 && alternativeFont_.has_value()) return *alternativeFont_;
  return tableFont_.has_value() ? *tableFont_ : settingsTableFont();
}

// Two different negative answers: -1 is the table's own font, which needs no entry, and -9 says
// the font has no entry yet. setCellFont adds an entry only on -9.
int32_t Table::fontIndexOf(const TableFont& font) const {
  if (logFontsEqual(font, tableFont_.has_value() ? *tableFont_ : settingsTableFont())) return -1;
  if (fonts_ != nullptr) {
    const int32_t found = fonts_->find(LogFontEntry(font));
    if (found >= 0) return found;
  }
  return -9;
}

TableFont Table::cellFont(int32_t c, int32_t r) {
  // A negative position asks for entry 0, whereas a missing cell takes the table's font through
  // -1.
  if (c < 0 || r < 0) return fontOfIndex(0);
  const cell* found = cellAt(c, r);
  return fontOfIndex(found == nullptr ? -1 : found->fontIndex());
}

// Pair numbers here are 0-based, one less than the byte a cell stores. The result is -1 for a
// missing pair, the same value a pair uses for "the table's colour", so callers need no separate
// test.
int32_t Table::pairTextIndex(int32_t p) const {
  const ColorComboEntry* pair = pairs_ == nullptr || p < 0 ? nullptr : pairs_->at(p);
  return pair == nullptr ? -1 : pair->textIndex;
}

int32_t Table::pairFillIndex(int32_t p) const {
  const ColorComboEntry* pair = pairs_ == nullptr || p < 0 ? nullptr : pairs_->at(p);
  return pair == nullptr ? -1 : pair->fillIndex;
}

// The order of the tests matters: a negative pair is the table's colour even without a pair table,
// and the alternative colour applies only to a real pair number that has no table to look in. A
// pair whose colour entry is gone falls back to the table's colour.
uint32_t Table::pairTextColour(int32_t p) const {
  if (p < 0) return textColour_;
  if (pairs_ == nullptr) return altTextColour_;
  const int32_t index = pairTextIndex(p);
  const ColorEntry* entry = colours_ == nullptr || index < 0 ? nullptr : colours_->at(index);
  return entry == nullptr ? textColour_ : entry->colour;
}

uint32_t Table::pairFillColour(int32_t p) const {
  if (p < 0) return fillColour_;
  if (pairs_ == nullptr) return altFillColour_;
  const int32_t index = pairFillIndex(p);
  const ColorEntry* entry = colours_ == nullptr || index < 0 ? nullptr : colours_->at(index);
  return entry == nullptr ? fillColour_ : entry->colour;
}

uint32_t Table::cellTextColour(int32_t c, int32_t r) {
  if (c < 0 || r < 0) return textColour_;
  const cell* found = cellAt(c, r);
  if (found == nullptr) return textColour_;
  // Needed beside the test in pairTextColour, which looks at the pair table: here the pairs may
  // exist while the colours do not.
  if (colours_ == nullptr && found->colourPair() != 0) return altTextColour_;
  // A cell stores its pair plus one, with 0 for none. Byte 3 looks up pair 2, and byte 0 becomes
  // -1, which yields the table's colour.
  return pairTextColour(found->colourPair() - 1);
}

uint32_t Table::cellFillColour(int32_t c, int32_t r) {
  if (c < 0 || r < 0) return fillColour_;
  const cell* found = cellAt(c, r);
  if (found == nullptr) return fillColour_;
  if (colours_ == nullptr && found->colourPair() != 0) return altFillColour_;
  return pairFillColour(found->colourPair() - 1);
}

// Takes one use off a font entry and, with automatic removal on, frees the entry at its last use.
// The drawing font cached under the same index goes with it, since a later font may be put in that
// place and would be drawn with the old spec.
void Table::dropFontUse(int32_t index) {
  LogFontEntry* entry = fonts_ == nullptr ? nullptr : fonts_->at(index);
  if (entry == nullptr) return;
  if (--entry->useCount <= 0 && autoRemove_) {
    fonts_->removeAt(index);
    if (static_cast<size_t>(index) < entryFonts_.size()) entryFonts_[static_cast<size_t>(index)].reset();
  }
}

void Table::dropColourUse(int32_t index) {
  ColorEntry* entry = colours_ == nullptr ? nullptr : colours_->at(index);
  if (entry == nullptr) return;
  if (--entry->useCount <= 0 && autoRemove_) colours_->removeAt(index);
}

void Table::dropPairUse(int32_t index) {
  ColorComboEntry* entry = pairs_ == nullptr ? nullptr : pairs_->at(index);
  if (entry == nullptr) return;
  if (--entry->useCount <= 0 && autoRemove_) {
    pairs_->removeAt(index);
    // A place has become free, so the earlier overflow no longer holds.
    pairOverflow_ = false;
  }
}

// For the whole table the cell is left alone: the table's font changes and the cached base font is
// dropped so that fontObject builds a new one.
void Table::setCellFont(cell& target, const TableFont& font, bool wholeTable) {
  if (wholeTable) {
    tableFont_ = font;
    baseFont_.reset();
    return;
  }
  // The old use is dropped before the search. The drop can remove the very entry being asked for,
  // when this cell was its last user, and an index found earlier would then point at an empty
  // place.
  if (target.fontIndex() >= 0) dropFontUse(target.fontIndex());
  int32_t index = fontIndexOf(font);
  if (index == -9) index = ensureFontTable().putOrFind(std::make_unique<LogFontEntry>(font), -1);
  target.setFontIndex(static_cast<int8_t>(index));
  if (index >= 0) ++fonts_->at(index)->useCount;
}

// Replaces one colour of the cell and keeps the other. Each cell with a pair counts as one use of
// the pair and one of each colour the pair names. Changing the text of pair (2, 5) to colour 7
// therefore raises 7, lowers 2, leaves 5 alone and moves the cell to pair (7, 5).
void Table::setCellColour(cell& target, uint32_t colour, bool textRole) {
  PtrTable<ColorEntry>& colours = ensureColourTable();
  PtrTable<ColorComboEntry>& pairs = ensurePairTable();
  int32_t index = -1;
  // The table's own colour is kept as index -1 without an entry, so such a cell follows later
  // changes of the table's colour.
  if (colour != (textRole ? textColour_ : fillColour_)) {
    index = colours.putOrFind(std::make_unique<ColorEntry>(colour), -1);
    if (index > kMaxPairColourIndex) {
      // A pair names its colours by signed bytes: a colour beyond them is
      // refused like a pair beyond the limit, and the cell keeps its colours.
      if (colours.at(index)->useCount == 0) colours.removeAt(index);
      pairOverflow_ = true;
      return;
    }
    // Counted before the old colour is released: if both are the same entry, its count never
    // touches 0 and it is not removed in between.
    ++colours.at(index)->useCount;
  }
  const int32_t oldPair = target.colourPair() - 1;
  // Read before dropPairUse, which may delete the pair. The kept colour's use passes to the new
  // pair without being counted again.
  const int32_t kept = textRole ? pairFillIndex(oldPair) : pairTextIndex(oldPair);
  if (oldPair >= 0 && pairs.at(oldPair) != nullptr) {
    const int32_t replaced = textRole ? pairTextIndex(oldPair) : pairFillIndex(oldPair);
    if (replaced >= 0) dropColourUse(replaced);
    dropPairUse(oldPair);
  }
  const auto textIndex = static_cast<int8_t>(textRole ? index : kept);
  const auto fillIndex = static_cast<int8_t>(textRole ? kept : index);
  int32_t pair = pairs.find(ColorComboEntry(textIndex, fillIndex));
  if (pair < 0) pair = pairs.putAt(std::make_unique<ColorComboEntry>(textIndex, fillIndex), -1);
  if (pair >= kMaxColourPairs) {
    // The 256th pair cannot be named by a cell's byte: the overflow is
    // marked for the range operations to report, the pair is not kept and
    // the cell falls back to the table's colours.
    pairOverflow_ = true;
    pairs.removeAt(pair);
    // The cell ends with no pair, so the use just added and the one carried over from the old pair
    // must both be given back.
    if (index >= 0) dropColourUse(index);
    if (kept >= 0) dropColourUse(kept);
    target.setColourPair(0);
    return;
  }
  ++pairs.at(pair)->useCount;
  target.setColourPair(static_cast<uint8_t>(pair + 1));
}

void Table::setCellTextColour(cell& target, uint32_t colour, bool wholeTable) {
  if (wholeTable) {
    textColour_ = colour;
    return;
  }
  setCellColour(target, colour, true);
}

void Table::setCellFillColour(cell& target, uint32_t colour, bool wholeTable) {
  if (wholeTable) {
    fillColour_ = colour;
    return;
  }
  setCellColour(target, colour, false);
}

// Rebuilds the counts from the slots themselves. Entries that end at 0 are not removed, so indexes
// held elsewhere stay valid. Two slots with pair (1, -1) give the pair 2 uses and colour 1 also 2;
// a pair naming one colour twice counts it twice per slot.
void Table::recountEntryUses(const std::vector<CellSlot>& slots) {
  if (fonts_ != nullptr) {
    for (int32_t i = 0; i < fonts_->size(); ++i) {
      if (fonts_->at(i) != nullptr) fonts_->at(i)->useCount = 0;
    }
  }
  if (colours_ != nullptr) {
    for (int32_t i = 0; i < colours_->size(); ++i) {
      if (colours_->at(i) != nullptr) colours_->at(i)->useCount = 0;
    }
  }
  if (pairs_ != nullptr) {
    for (int32_t i = 0; i < pairs_->size(); ++i) {
      if (pairs_->at(i) != nullptr) pairs_->at(i)->useCount = 0;
    }
  }
  for (const CellSlot& slot : slots) {
    if (slot.font >= 0 && fonts_ != nullptr && fonts_->at(slot.font) != nullptr)
      ++fonts_->at(slot.font)->useCount;
    if (slot.colourPair == 0 || pairs_ == nullptr) continue;
    ColorComboEntry* pair = pairs_->at(slot.colourPair - 1);
    if (pair == nullptr) continue;
    ++pair->useCount;
    for (const int32_t index : {int32_t{pair->textIndex}, int32_t{pair->fillIndex}}) {
      ColorEntry* colour = colours_ == nullptr || index < 0 ? nullptr : colours_->at(index);
      if (colour != nullptr) ++colour->useCount;
    }
  }
}

// Specs are built on first request and then returned as they are, so releaseGdiObjects has to come
// before a request at another resolution or weight. The returned reference must not be kept: a
// release or a growing entry list ends it.
const draw::FontSpec& Table::fontObject(int32_t pixelsPerInch, bool bold, int32_t index) {
  if (index < 0 || (bold && isSheet())) {
    if (!baseFont_.has_value()) {
      const TableFont font = tableFont_.has_value() ? *tableFont_ : settingsTableFont();
      baseFont_ = bold && isSheet() ? specOf(defaultTableFont(), pixelsPerInch, font.weight)
                                    : specOf(font, pixelsPerInch, font.weight);
    }
    return *baseFont_;
  }
  if (fonts_ != nullptr) {
    // The font table may have grown since the last call; the cache must cover the index before it
    // is used.
    if (entryFonts_.size() < static_cast<size_t>(fonts_->size()))
      entryFonts_.resize(static_cast<size_t>(fonts_->size()));
    std::optional<draw::FontSpec>& made = entryFonts_[static_cast<size_t>(index)];
    if (!made.has_value()) {
      const TableFont font = fontOfIndex(index);
      made = specOf(font, pixelsPerInch, bold ? 700 : font.weight);
    }
    return *made;
  }
  const TableFont font = alternativeFont_.has_value() ? *alternativeFont_ : settingsTableFont();
  // Without a font table one spec is shared and rewritten at each call, so an earlier reference
  // shows the newest request.
  alternativeFontObject_ = specOf(font, pixelsPerInch, bold ? 700 : font.weight);
  return alternativeFontObject_;
}

// The index names a colour entry, not a pair. A selected cell is darkened, except that the table's
// own fill, when it is the window colour, turns into the selection colour.
uint32_t Table::fillBrush(int32_t index, bool selected) const {
  if (index >= 0) {
    uint32_t colour = altFillColour_;
    if (colours_ != nullptr) {
      const ColorEntry* entry = colours_->at(index);
      colour = entry == nullptr ? fillColour_ : entry->colour;
    }
    return selected ? darkened(colour) : colour;
  }
  if (!selected) return fillColour_;
  return fillColour_ == kWindowColour ? kSelectionColour : darkened(fillColour_);
}

TableFont Table::printHeaderFont(bool bold) const {
  if (bold) {
    TableFont font = defaultTableFont();
    font.weight = 700;
    return font;
  }
  return tableFont_.has_value() ? *tableFont_ : settingsTableFont();
}

int32_t Table::defaultRowHeight(double scale, int32_t pixelsPerInch) const {
  const TableFont font = defaultTableFont();
  const double pixels = draw::measureFontMetrics(specOf(font, pixelsPerInch, 400)).height;
  // The measured height is scaled, then 6 pixels are added unscaled: 16 pixels at 1.5 give 30.
  return static_cast<int32_t>(pixels * scale) + 6;
}

draw::FontMetrics Table::scaledFontMetrics(double scale, int32_t pixelsPerInch) const {
  TableFont font = tableFont_.has_value() ? *tableFont_ : settingsTableFont();
  // Here the point size is scaled before measuring, and cut to a whole number: 9 at 1.5 gives 13.
  // The lower limit of 1 keeps tiny scales from asking for a font of size 0.
  font.height = static_cast<int16_t>(std::max(1.0, font.height * scale));
  return draw::measureFontMetrics(specOf(font, pixelsPerInch, font.weight));
}

void Table::releaseGdiObjects() {
  baseFont_.reset();
  entryFonts_.clear();
}

// Copies a cell between tables, taking its font and colours along.
void cell::copyToTable(CellSlot& slot, Table& destination, const Table& source) const {
  copyToSlot(slot, destination.stores());
  if (slot.font >= 0) {
    // A font index has meaning only in its own table, so the font itself is fetched and entered in
    // the destination. A negative index is copied as it is and then means the destination's own
    // font.
    const TableFont font = source.fontOfIndex(slot.font);
    const int32_t index = destination.ensureFontTable().putOrFind(std::make_unique<LogFontEntry>(font), -1);
    slot.font = static_cast<int8_t>(index);
    ++destination.fontTable()->at(index)->useCount;
  }
  if (slot.colourPair == 0) return;
  const int32_t pair = slot.colourPair - 1;
  const uint32_t text =
      source.colourTable() == nullptr ? source.pairTextColour(-1) : source.pairTextColour(pair);
  const uint32_t fill =
      source.colourTable() == nullptr ? source.pairFillColour(-1) : source.pairFillColour(pair);
  cell& prototype = destination.prototypeOfKind(slot.kind);
  prototype.load(slot);
  // The number still names a pair of the source. Left in place, setCellColour would release uses
  // of an unrelated pair in the destination.
  if (&destination != &source) prototype.setColourPair(0);
  destination.setCellTextColour(prototype, text, false);
  // The text call leaves a pair with the new text colour and no fill of its own; this call swaps
  // it for the full pair and releases that first one.
  destination.setCellFillColour(prototype, fill, false);
  slot.colourPair = prototype.colourPair();
}

}  // namespace tamrix
