#pragma once
// The owner-drawn lists of the option pages: the lines page's and the fill
// page's element lists show each series' line or fills as a picture, the
// scale page's list each series' axis, and the box plot page's preview one
// box plot in its styles, whose clicks choose the part. The rows are
// painted through the graph's drawers on a Cairo image.

#include <QImage>
#include <QStyledItemDelegate>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "graph/controls/display_items.h"
#include "graph/device/draw_context.h"

class QListWidget;

namespace tamrix {

class GrAttributes;
struct GrLineStyle;

// The base of the lists whose rows are pictures: the row painted selected
// is stored through the pointer.
class DisplayRowList : public QStyledItemDelegate {
 public:
  // Installs itself as the list's item delegate; the list owns it.
  DisplayRowList(QListWidget* list, int32_t* selected);

  // The picture of row `row` at the size, as the list shows it.
  virtual QImage itemImage(int32_t row, QSize size, bool selected) const = 0;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  int32_t* selected_;
};

// The base of the element lists: row i shows series i's style.
class ElementDisplayList : public DisplayRowList {
 public:
  using StyleOf = std::function<const GrLineStyle*(int32_t row)>;
  ElementDisplayList(QListWidget* list, StyleOf style, int32_t* selected, int32_t rowHeight);

  QImage itemImage(int32_t row, QSize size, bool selected) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 protected:
  virtual void paintRow(DrawContext& context, const DeviceRect& item, int32_t row, const GrLineStyle& style,
                        bool selected) const = 0;

 private:
  StyleOf style_;
  int32_t rowHeight_;
};

// The lines page's list: each series' line in colour and in grey; the
// page's "Pattern always" (395) and "Solid always" (394) boxes decide
// which sample is patterned.
class LineDisplayList final : public ElementDisplayList {
 public:
  LineDisplayList(QListWidget* list, StyleOf style, std::function<LineSamplePatterns()> patterns,
                  int32_t* selected);

 protected:
  void paintRow(DrawContext& context, const DeviceRect& item, int32_t row, const GrLineStyle& style,
                bool selected) const override;

 private:
  std::function<LineSamplePatterns()> patterns_;
};

// The fill page's list: each series' bars in colour and in grey.
class BarDisplayList final : public ElementDisplayList {
 public:
  BarDisplayList(QListWidget* list, StyleOf style, int32_t* selected);

 protected:
  void paintRow(DrawContext& context, const DeviceRect& item, int32_t row, const GrLineStyle& style,
                bool selected) const override;
};

// The scale page's list: each series' number and axis name; the disabled
// look shows button face alone, on the rows and the list below them.
class ScaleDisplayList final : public DisplayRowList {
 public:
  ScaleDisplayList(QListWidget* list, std::function<int32_t(int32_t row)> axisOf, int32_t* selected);
  void setDisabledLook(bool on);
  bool disabledLook() const { return disabledLook_; }

  QImage itemImage(int32_t row, QSize size, bool selected) const override;

 private:
  QListWidget* list_;
  std::function<int32_t(int32_t)> axisOf_;
  bool disabledLook_ = false;
};

// The box plot page's preview over the attribute set's box styles; a
// click selects the part under it through `select` (nothing for a row
// that selects nothing).
class BoxPlotDisplayList final : public QWidget {
 public:
  BoxPlotDisplayList(QWidget* parent, const GrAttributes& attributes, std::function<bool()> outliersShown,
                     std::function<void(int32_t code)> select);
  // The preview as it is painted at the widget's size.
  QImage picture() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  const GrAttributes& attributes_;
  std::function<bool()> outliersShown_;
  std::function<void(int32_t)> select_;
};

}  // namespace tamrix
