/*
 * Turns a plain combo box into a colour picker for a colour owned by the caller. bind supplies the
 * address, load rebuilds the rows from it, and choose writes the picked colour back and then calls
 * the change callback. Row 0 shows the current colour, the palette follows, and the last row opens
 * a chooser.
 */
#include "graph/ui/colour_combo.h"

#include <QColor>
#include <QColorDialog>
#include <QComboBox>
#include <QIcon>
#include <QPixmap>
#include <array>
#include <cstdio>
#include <utility>

namespace tamrix {
namespace {

// Red is the lowest byte, so 0x0000FF is pure red and 0xFF0000 pure blue.
constexpr std::array<uint32_t, GrColourCombo::kPaletteSize> kPalette = {
    0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00,
    0x000080, 0x008000, 0x800000, 0x008080, 0x800080, 0x808000, 0xC0C0C0, 0x808080,
};

QColor qcolourOf(uint32_t c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

QIcon swatch(uint32_t c) {
  QPixmap p(24, 12);
  p.fill(qcolourOf(c));
  return QIcon(p);
}

QString rgbText(uint32_t c) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%u,%u,%u", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return QString::fromLatin1(buffer);
}

// Cancelling the dialog yields an invalid colour; the caller's value is then left untouched.
bool dialogChooser(uint32_t& colour, QComboBox* owner) {
  const QColor chosen = QColorDialog::getColor(qcolourOf(colour), owner);
  if (!chosen.isValid()) return false;
  colour = static_cast<uint32_t>(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
  return true;
}

GrColourCombo::Chooser installedChooser = dialogChooser;

}  // namespace

uint32_t GrColourCombo::paletteColour(int32_t k) {
  return k >= 0 && k < kPaletteSize ? kPalette[static_cast<size_t>(k)] : 0;
}

// The chooser is shared by all colour combos. Passing null restores the dialog, and the previous
// chooser is returned so that it can be put back.
GrColourCombo::Chooser GrColourCombo::installChooser(Chooser chooser) {
  return std::exchange(installedChooser, chooser != nullptr ? chooser : dialogChooser);
}

// The combo is the QObject parent, so this helper is deleted along with it.
GrColourCombo::GrColourCombo(QComboBox* combo, std::function<void()> changed)
    : QObject(combo), combo_(combo), changed_(std::move(changed)) {
  if (combo_ == nullptr) return;
  connect(combo_, &QComboBox::activated, this, [this](int entry) {
    if (!filling_) choose(entry);
  });
}

void GrColourCombo::bind(uint32_t* colour) { colour_ = colour; }

void GrColourCombo::load() {
  if (combo_ == nullptr) return;
  filling_ = true;
  combo_->clear();
  const uint32_t current = colour_ != nullptr ? *colour_ : 0;
  combo_->addItem(swatch(current), rgbText(current));
  for (const uint32_t c : kPalette) combo_->addItem(swatch(c), rgbText(c));
  combo_->addItem(QStringLiteral("Custom..."));
  combo_->setCurrentIndex(0);
  filling_ = false;
}

// Row 0 or an unbound colour just reloads. Palette rows are shifted by one: row 3 takes
// kPalette[2], shown as "255,0,0". Rows past the palette ask the chooser.
void GrColourCombo::choose(int32_t entry) {
  if (colour_ == nullptr || entry <= 0) {
    load();
    return;
  }
  uint32_t picked = *colour_;
  const bool chosen = entry <= kPaletteSize ? (picked = kPalette[static_cast<size_t>(entry - 1)], true)
                                            : installedChooser(picked, combo_);
  if (chosen) *colour_ = picked;
  // Reloading even after a cancel moves the selection from "Custom..." back to row 0.
  load();
  if (chosen && changed_) changed_();
}

}  // namespace tamrix
