#include "graph/controls/ui/attribute_combo.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QPalette>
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

uint32_t bgrOf(const QColor& c) {
  return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
         (static_cast<uint32_t>(c.blue()) << 16);
}

}  // namespace

LAttrCombo::LAttrCombo(QComboBox* combo) : QStyledItemDelegate(combo) { combo->setItemDelegate(this); }

QImage LAttrCombo::itemImage(int32_t code, QSize size, bool selected) const {
  const int32_t w = std::max(size.width(), 1);
  const int32_t h = std::max(size.height(), 1);
  draw::ImageSurface surface(w, h);
  {
    draw::Canvas canvas(surface);
    CanvasBackend backend(canvas, kItemDpi);
    DrawContext context;
    context.attach(&backend, w, h);
    context.setDrawingRect(DeviceRect{0, 0, w, h});
    context.setDrawingEnabled(true);
    const QPalette palette = QApplication::palette();
    const DeviceRect item{0, 0, w, h};
    paintItemBackground(context, item, selected, disabledLook_, bgrOf(palette.color(QPalette::Highlight)),
                        bgrOf(palette.color(QPalette::Button)));
    if (code >= 0) paintItem(context, item, code);
    context.detach();
  }
  const QImage view(surface.data(), surface.pixelWidth(), surface.pixelHeight(), surface.stride(),
                    QImage::Format_ARGB32_Premultiplied);
  return view.copy();
}

void LAttrCombo::paint(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const {
  // Items with a negative index draw nothing.
  if (!index.isValid() || index.row() < 0) return;
  const bool selected = (option.state & QStyle::State_Selected) != 0;
  painter->drawImage(option.rect.topLeft(), itemImage(index.row(), option.rect.size(), selected));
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
  paintSymbolItem(context, item, code, lineColour_ ? lineColour_() : 0, textOnly_);
}

void LGrayShadeCombo::paintItem(DrawContext& context, const DeviceRect& item, int32_t code) const {
  paintGreyShadeItem(context, item, code, inverted_);
}

void LHatchCombo::paintItem(DrawContext& context, const DeviceRect& item, int32_t code) const {
  paintHatchItem(context, item, code);
}

}  // namespace tamrix
