#include "graph/controls/ui/colour_combo.h"

#include <QColor>
#include <QColorDialog>
#include <QComboBox>
#include <QVariant>
#include <cstdio>
#include <utility>

#include "graph/controls/attribute_swatches.h"
#include "graph/controls/ui/attribute_combo.h"

namespace tamrix {
namespace {

constexpr std::array<uint32_t, LColorCombo::kPaletteSize> kPalette = {
    0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00,
    0x000080, 0x008000, 0x800000, 0x008080, 0x800080, 0x808000, 0xC0C0C0, 0x808080,
};
constexpr int32_t kColourRole = Qt::UserRole + 1;

QColor qcolourOf(uint32_t c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

QString rgbText(uint32_t c) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%u,%u,%u", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return QString::fromLatin1(buffer);
}

// Qt's own colour dialog (not the desktop's), opened on the current colour
// with the shared custom colours; they are kept when the user confirms.
bool dialogChooser(uint32_t& colour, QComboBox* owner) {
  std::array<uint32_t, 16>& custom = LColorCombo::customColours();
  for (int k = 0; k < 16; ++k) QColorDialog::setCustomColor(k, qcolourOf(custom[static_cast<size_t>(k)]));
  QColorDialog dialog(qcolourOf(colour), owner);
  dialog.setOption(QColorDialog::DontUseNativeDialog, true);
  if (dialog.exec() != QDialog::Accepted) return false;
  for (int k = 0; k < 16; ++k) custom[static_cast<size_t>(k)] = graphColourOf(QColorDialog::customColor(k));
  colour = graphColourOf(dialog.selectedColor());
  return true;
}

LColorCombo::Chooser installedChooser = dialogChooser;

// The entries as swatches of the colour each carries; the chooser entry
// keeps its text.
class ColourItems final : public LAttrCombo {
 public:
  explicit ColourItems(QComboBox* combo) : LAttrCombo(combo), combo_(combo) {}

 protected:
  void paintItem(DrawContext& context, const DeviceRect& item, int32_t code) const override {
    const QVariant colour = combo_->itemData(code, kColourRole);
    if (colour.isValid()) {
      paintColourItem(context, item, colour.toUInt());
      return;
    }
    context.setBackgroundOpaque(false);
    context.textOut(item.left + 2, item.top, combo_->itemText(code).toStdString());
  }

 private:
  QComboBox* combo_;
};

}  // namespace

uint32_t LColorCombo::paletteColour(int32_t k) {
  return k >= 0 && k < kPaletteSize ? kPalette[static_cast<size_t>(k)] : 0;
}

LColorCombo::Chooser LColorCombo::installChooser(Chooser chooser) {
  return std::exchange(installedChooser, chooser != nullptr ? chooser : dialogChooser);
}

std::array<uint32_t, 16>& LColorCombo::customColours() {
  static std::array<uint32_t, 16> colours = [] {
    std::array<uint32_t, 16> white;
    white.fill(0xFFFFFF);
    return white;
  }();
  return colours;
}

LColorCombo::LColorCombo(QComboBox* combo, std::function<void()> changed)
    : QObject(combo), combo_(combo), changed_(std::move(changed)) {
  if (combo_ == nullptr) return;
  new ColourItems(combo_);
  connect(combo_, &QComboBox::activated, this, [this](int entry) {
    if (!filling_) choose(entry);
  });
}

void LColorCombo::bind(uint32_t* colour) { colour_ = colour; }

void LColorCombo::bindPage(PageKind kind, std::function<uint32_t*()> pageColour) {
  kind_ = kind;
  pageColour_ = std::move(pageColour);
}

uint32_t* LColorCombo::target() const {
  if (colour_ != nullptr) return colour_;
  return pageColour_ ? pageColour_() : nullptr;
}

void LColorCombo::load() {
  if (combo_ == nullptr) return;
  filling_ = true;
  combo_->clear();
  const uint32_t* edited = target();
  const uint32_t current = edited != nullptr ? *edited : 0;
  combo_->addItem(rgbText(current));
  combo_->setItemData(0, QVariant::fromValue(current), kColourRole);
  for (const uint32_t c : kPalette) {
    combo_->addItem(rgbText(c));
    combo_->setItemData(combo_->count() - 1, QVariant::fromValue(c), kColourRole);
  }
  combo_->addItem(QStringLiteral("Custom..."));
  combo_->setCurrentIndex(0);
  filling_ = false;
  combo_->update();
}

void LColorCombo::choose(int32_t entry) {
  uint32_t* edited = target();
  if (edited == nullptr || entry < 0) {
    load();
    return;
  }
  // The palette sets its colour; the edited colour's own swatch and the
  // last entry open the dialog on it.
  uint32_t picked = *edited;
  const bool palette = entry >= 1 && entry <= kPaletteSize;
  const bool chosen =
      palette ? (picked = kPalette[static_cast<size_t>(entry - 1)], true) : installedChooser(picked, combo_);
  if (chosen) *edited = picked;
  load();
  if (chosen && changed_) changed_();
}

}  // namespace tamrix
