#pragma once
// The owner-drawn attribute combos of the graph option pages: item
// delegates that paint each item as a small picture through the graph's
// drawers on a Cairo image, so that a pattern, width, frame, symbol, shade
// or hatch looks in the list as it will in the graph. Item i shows
// attribute code i.

#include <QImage>
#include <QStyledItemDelegate>
#include <cstdint>
#include <functional>

#include "graph/device/draw_context.h"

class QColor;
class QComboBox;

namespace tamrix {

// A picture of the size painted through a drawing context on a Cairo
// image at screen resolution: the common ground of the attribute combos,
// the display lists and the box plot preview.
QImage paintItemPicture(QSize size, const std::function<void(DrawContext&, const DeviceRect&)>& paint);
// A toolkit colour as the graph keeps colours, 0x00BBGGRR.
uint32_t graphColourOf(const QColor& colour);

// The base of the owner-drawn attribute combos: the item delegate that paints
// each item.
class LAttrCombo : public QStyledItemDelegate {
 public:
  // Installs itself as the combo's item delegate, and paints the closed
  // combo's field with the picture of the current item; the combo owns it.
  explicit LAttrCombo(QComboBox* combo);

  // Items drawn as the control's disabled look (button face behind).
  void setDisabledLook(bool on) { disabledLook_ = on; }
  bool disabledLook() const { return disabledLook_; }

  // The picture of item `code` at the size, as the list shows it.
  QImage itemImage(int32_t code, QSize size, bool selected) const;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Draws the item over its background.
  virtual void paintItem(DrawContext& context, const DeviceRect& item, int32_t code) const = 0;

 private:
  bool disabledLook_ = false;
};

// The owner-drawn combo of line patterns.
class LPatCombo final : public LAttrCombo {
 public:
  using LAttrCombo::LAttrCombo;
  void setTextOnly(bool on) { textOnly_ = on; }

 protected:
  void paintItem(DrawContext& context, const DeviceRect& item, int32_t code) const override;

 private:
  bool textOnly_ = false;
};

// The owner-drawn combo of line widths.
class LWidthCombo final : public LAttrCombo {
 public:
  using LAttrCombo::LAttrCombo;

 protected:
  void paintItem(DrawContext& context, const DeviceRect& item, int32_t code) const override;
};

class FrameCombo final : public LAttrCombo {
 public:
  using LAttrCombo::LAttrCombo;

 protected:
  void paintItem(DrawContext& context, const DeviceRect& item, int32_t code) const override;
};

// The symbol samples take the current line colour from the page.
class LSymbolCombo final : public LAttrCombo {
 public:
  LSymbolCombo(QComboBox* combo, std::function<uint32_t()> lineColour);
  void setTextOnly(bool on) { textOnly_ = on; }

 protected:
  void paintItem(DrawContext& context, const DeviceRect& item, int32_t code) const override;

 private:
  std::function<uint32_t()> lineColour_;
  bool textOnly_ = false;
};

// The owner-drawn combo of gray shades.
class LGrayShadeCombo final : public LAttrCombo {
 public:
  using LAttrCombo::LAttrCombo;
  // Shows grey index -i for item i.
  void setInverted(bool on) { inverted_ = on; }

 protected:
  void paintItem(DrawContext& context, const DeviceRect& item, int32_t code) const override;

 private:
  bool inverted_ = false;
};

// The owner-drawn combo of hatch patterns.
class LHatchCombo final : public LAttrCombo {
 public:
  using LAttrCombo::LAttrCombo;

 protected:
  void paintItem(DrawContext& context, const DeviceRect& item, int32_t code) const override;
};

}  // namespace tamrix
