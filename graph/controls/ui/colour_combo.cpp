/*
 * Makes a combo box act as a colour button with a single entry, whose item data carries the colour
 * shown. The colour itself lives elsewhere and is found through target: load copies it into the
 * entry, and choose lets the installed chooser alter a copy, written back only on acceptance. The
 * swatch is painted from the entry's data, so load must run again after the colour changes from
 * outside.
 */
#include "graph/controls/ui/colour_combo.h"

#include <QColor>
#include <QColorDialog>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QVariant>
#include <utility>

#include "graph/controls/attribute_swatches.h"
#include "graph/controls/ui/attribute_combo.h"

namespace tamrix {
namespace {

// The colour has its own role past Qt::UserRole, so it doesn't disturb the roles Qt reads for text
// and decoration.
constexpr int32_t kColourRole = Qt::UserRole + 1;

QColor qcolourOf(uint32_t c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

// Qt's own colour dialog (not the desktop's), opened on the current colour
// with the shared custom colours; they are kept when the user confirms.
bool dialogChooser(uint32_t& colour, QComboBox* owner) {
  std::array<uint32_t, 16>& custom = LColorCombo::customColours();
  // Qt keeps its own global set of custom colours, so the shared array is copied in before the
  // dialog opens and read back only after OK. Edits made before a cancel are overwritten at the
  // next opening.
  for (int k = 0; k < 16; ++k) QColorDialog::setCustomColor(k, qcolourOf(custom[static_cast<size_t>(k)]));
  QColorDialog dialog(qcolourOf(colour), owner);
  dialog.setOption(QColorDialog::DontUseNativeDialog, true);
  if (dialog.exec() != QDialog::Accepted) return false;
  for (int k = 0; k < 16; ++k) custom[static_cast<size_t>(k)] = graphColourOf(QColorDialog::customColor(k));
  colour = graphColourOf(dialog.selectedColor());
  return true;
}

// Shared by all colour combos, and never null, since choose calls it unchecked.
LColorCombo::Chooser installedChooser = dialogChooser;

// The one entry as a swatch of the colour it carries.
class ColourItems final : public LAttrCombo {
 public:
  explicit ColourItems(QComboBox* combo) : LAttrCombo(combo), combo_(combo) {}

 protected:
  void paintItem(DrawContext& context, const DeviceRect& item, int32_t code) const override {
    // An entry without colour data converts to 0 and shows black.
    paintColourItem(context, item, combo_->itemData(code, kColourRole).toUInt());
  }

 private:
  QComboBox* combo_;
};

}  // namespace

LColorCombo::Chooser LColorCombo::installChooserForTest(Chooser chooser) {
  // The previous chooser is returned so that a test can put it back; null reinstalls the dialog.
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
  // No pointer is kept because the combo is the delegate's parent and deletes it. Qt runs the
  // filter installed last first, so this object sees events before the delegate's filter and must
  // let paint events through.
  new ColourItems(combo_);
  combo_->installEventFilter(this);
  // A list opened some other way still has only the one entry to pick.
  connect(combo_, &QComboBox::activated, this, [this] { choose(); });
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
  // Rebuilding the entry must not look like a user's choice to whoever listens to the combo.
  const QSignalBlocker quiet(combo_);
  const uint32_t* edited = target();
  const uint32_t current = edited != nullptr ? *edited : 0;
  if (combo_->count() != 1) {
    combo_->clear();
    combo_->addItem(QString());
  }
  combo_->setItemData(0, QVariant::fromValue(current), kColourRole);
  combo_->setCurrentIndex(0);
  combo_->update();
}

// Without a target the chooser is not opened. load runs after a cancel too, which restores the
// single entry, and the callback comes last so that it finds both the colour and the combo up to
// date.
void LColorCombo::choose() {
  uint32_t* edited = target();
  uint32_t picked = edited != nullptr ? *edited : 0;
  const bool chosen = edited != nullptr && installedChooser(picked, combo_);
  if (chosen) *edited = picked;
  load();
  if (chosen && changed_) changed_();
}

bool LColorCombo::eventFilter(QObject* watched, QEvent* event) {
  if (watched != combo_ || !combo_->isEnabled()) return QObject::eventFilter(watched, event);
  bool opens = false;
  // The second press of a quick pair arrives as a double click, which would otherwise reach the
  // combo and open its list.
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
    opens = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
  } else if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool alt = (key->modifiers() & Qt::AltModifier) != 0;
    opens = key->key() == Qt::Key_Space || key->key() == Qt::Key_F4 ||
            (alt && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up));
  } else if (event->type() == QEvent::Wheel) {
    return true;  // nothing to step through
  }
  if (!opens) return QObject::eventFilter(watched, event);
  combo_->setFocus(Qt::MouseFocusReason);
  choose();
  return true;
}

}  // namespace tamrix
