/*
 * Paints combo entries as pictures instead of text. List rows arrive through paint and the closed
 * field through the event filter; both end in itemImage, which lays down the background and leaves
 * the sample to the subclass's paintItem. The subclasses differ in the swatch painter they call
 * and the extra state they hand it. paintItemPicture underneath turns a painting callback into a
 * QImage and knows nothing of combos.
 */
#include "graph/controls/ui/attribute_combo.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QPalette>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>
#include <utility>

#include "graph/controls/attribute_items.h"
#include "graph/controls/attribute_swatches.h"
#include "graph/device/canvas_backend.h"
#include "platform/draw/canvas.h"
#include "platform/draw/image_surface.h"

namespace tamrix {

namespace {

// The screen resolution the item pictures are drawn at.
constexpr int32_t kItemDpi = 96;

}  // namespace

// Red lands in the low byte, the reverse of QRgb, and alpha is dropped: QColor(255, 128, 0)
// becomes 0x000080FF.
uint32_t graphColourOf(const QColor& c) {
  return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
         (static_cast<uint32_t>(c.blue()) << 16);
}

QImage paintItemPicture(QSize size, const std::function<void(DrawContext&, const DeviceRect&)>& paint) {
  // An empty or negative size still yields a 1 by 1 picture, so the surface gets a usable width
  // and height.
  const int32_t w = std::max(size.width(), 1);
  const int32_t h = std::max(size.height(), 1);
  draw::ImageSurface surface(w, h);
  {
    // The inner block ends the canvas and backend before the surface's pixels are read.
    draw::Canvas canvas(surface);
    CanvasBackend backend(canvas, kItemDpi);
    DrawContext context;
    context.attach(&backend, w, h);
    context.setDrawingRect(DeviceRect{0, 0, w, h});
    context.setDrawingEnabled(true);
    paint(context, DeviceRect{0, 0, w, h});
    context.detach();
  }
  const QImage view(surface.data(), surface.pixelWidth(), surface.pixelHeight(), surface.stride(),
                    QImage::Format_ARGB32_Premultiplied);
  // The view only wraps the surface's memory, which goes when this function returns, so the caller
  // needs a deep copy.
  return view.copy();
}

LAttrCombo::LAttrCombo(QComboBox* combo) : QStyledItemDelegate(combo) {
  combo->setItemDelegate(this);
  combo->installEventFilter(this);
}

QImage LAttrCombo::itemImage(int32_t code, QSize size, bool selected) const {
  return paintItemPicture(size, [&](DrawContext& context, const DeviceRect& item) {
    const QPalette palette = QApplication::palette();
    paintItemBackground(context, item, selected, disabledLook_,
                        graphColourOf(palette.color(QPalette::Highlight)),
                        graphColourOf(palette.color(QPalette::Button)));
    // A negative code leaves the bare background; this matters to direct callers of itemImage, as
    // the two callers here filter such codes out.
    if (code >= 0) paintItem(context, item, code);
  });
}

void LAttrCombo::paint(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const {
  // Items with a negative index draw nothing.
  if (!index.isValid() || index.row() < 0) return;
  const bool selected = (option.state & QStyle::State_Selected) != 0;
  painter->drawImage(option.rect.topLeft(), itemImage(index.row(), option.rect.size(), selected));
}

bool LAttrCombo::eventFilter(QObject* watched, QEvent* event) {
  auto* combo = qobject_cast<QComboBox*>(watched);
  if (combo == nullptr || event->type() != QEvent::Paint || combo->isEditable()) {
    return QStyledItemDelegate::eventFilter(watched, event);
  }
  // The frame and arrow as the style draws them, the current item's
  // picture in the field instead of its text.
  QStylePainter painter(combo);
  QStyleOptionComboBox option;
  // initFrom fills in the general widget state only, so the combo's own fields follow by hand.
  option.initFrom(combo);
  option.editable = false;
  option.frame = true;
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  const QRect field =
      combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
  if (combo->currentIndex() >= 0 && field.isValid()) {
    // The field uses the unselected look even when the combo has focus.
    painter.drawImage(field.topLeft(), itemImage(combo->currentIndex(), field.size(), false));
  }
  // Returning true keeps QComboBox from painting its own field over the picture.
  return true;
}

void LPatCombo::paintItem(DrawContext& context, const DeviceRect& item, int32_t code) const {
  paintPatternItem(context, item, code, textOnly_);
}

void LWidthCombo::paintItem(DrawContext& context, const DeviceRect& item, int32_t code) const {
  paintWidthItem(context, item, code);
}

void FrameCombo::paintItem(DrawContext& context, const DeviceRect& item, int32_t code) const {
  paintFrameItem(context, item, code);
}

LSymbolCombo::LSymbolCombo(QComboBox* combo, std::function<uint32_t()> lineColour)
    : LAttrCombo(combo), lineColour_(std::move(lineColour)) {}

void LSymbolCombo::paintItem(DrawContext& context, const DeviceRect& item, int32_t code) const {
  // The colour is asked for at each painting, so a repaint picks up a change; without a callback
  // it is 0, black.
  paintSymbolItem(context, item, code, lineColour_ ? lineColour_() : 0, textOnly_);
}

void LGrayShadeCombo::paintItem(DrawContext& context, const DeviceRect& item, int32_t code) const {
  paintGreyShadeItem(context, item, code, inverted_);
}

void LHatchCombo::paintItem(DrawContext& context, const DeviceRect& item, int32_t code) const {
  paintHatchItem(context, item, code);
}

}  // namespace tamrix
