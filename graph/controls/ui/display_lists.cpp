/*
 * Draws list rows as pictures, and in a separate widget a box plot preview that can be clicked.
 * For a list, the view calls paint, which notes the selected row and takes a picture from the
 * subclass's itemImage; the element lists also look up the row's style there and pass it to
 * paintRow. Styles, axes and pattern switches come from callbacks at each painting, so a repaint
 * is enough to show new values. The preview reads its attribute set by reference and turns the
 * height of a click into a part code.
 */
#include "graph/controls/ui/display_lists.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <utility>

#include "graph/controls/attribute_items.h"
#include "graph/controls/attribute_swatches.h"
#include "graph/controls/ui/attribute_combo.h"
#include "graph/model/gr_attributes.h"

namespace tamrix {

namespace {

constexpr int32_t kLineRowHeight = 24;
constexpr int32_t kBarRowHeight = 32;

}  // namespace

// The selected pointer is not owned; it may be null, otherwise it must stay valid as long as the
// list can paint.
DisplayRowList::DisplayRowList(QListWidget* list, int32_t* selected)
    : QStyledItemDelegate(list), selected_(selected) {
  list->setItemDelegate(this);
}

void DisplayRowList::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
  if (!index.isValid() || index.row() < 0) return;
  const bool selected = (option.state & QStyle::State_Selected) != 0;
  // The row is stored as a side effect of painting, so the value follows a new selection only once
  // that row has been drawn. Clearing the selection leaves the last row in place.
  if (selected && selected_ != nullptr) *selected_ = index.row();
  painter->drawImage(option.rect.topLeft(), itemImage(index.row(), option.rect.size(), selected));
}

ElementDisplayList::ElementDisplayList(QListWidget* list, StyleOf style, int32_t* selected, int32_t rowHeight)
    : DisplayRowList(list, selected), style_(std::move(style)), rowHeight_(rowHeight) {}

QImage ElementDisplayList::itemImage(int32_t row, QSize size, bool selected) const {
  return paintItemPicture(size, [&](DrawContext& context, const DeviceRect& item) {
    // The callback is not asked about negative rows, and may return null for a row without a
    // style; both cases give a plain white row.
    const GrLineStyle* style = row >= 0 && style_ ? style_(row) : nullptr;
    if (style != nullptr) {
      paintRow(context, item, row, *style, selected);
    } else {
      context.fillRect(item, 0xFFFFFF);
    }
  });
}

QSize ElementDisplayList::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  // The width stays the delegate's own; only the height is fixed, to make room for the sample.
  size.setHeight(rowHeight_);
  return size;
}

LineDisplayList::LineDisplayList(QListWidget* list, StyleOf style,
                                 std::function<LineSamplePatterns()> patterns, int32_t* selected)
    : ElementDisplayList(list, std::move(style), selected, kLineRowHeight), patterns_(std::move(patterns)) {}

void LineDisplayList::paintRow(DrawContext& context, const DeviceRect& item, int32_t row,
                               const GrLineStyle& style, bool selected) const {
  // Without a callback the samples use a default-constructed set of pattern switches.
  paintLineDisplayItem(context, item, row, style, selected, patterns_ ? patterns_() : LineSamplePatterns{});
}

BarDisplayList::BarDisplayList(QListWidget* list, StyleOf style, int32_t* selected)
    : ElementDisplayList(list, std::move(style), selected, kBarRowHeight) {}

void BarDisplayList::paintRow(DrawContext& context, const DeviceRect& item, int32_t row,
                              const GrLineStyle& style, bool selected) const {
  paintBarDisplayItem(context, item, row, style, selected);
}

ScaleDisplayList::ScaleDisplayList(QListWidget* list, std::function<int32_t(int32_t)> axisOf,
                                   int32_t* selected)
    : DisplayRowList(list, selected), list_(list), axisOf_(std::move(axisOf)) {}

void ScaleDisplayList::setDisabledLook(bool on) {
  disabledLook_ = on;
  QPalette palette = list_->palette();
  // The base colour is taken from the application's palette, not the list's, because the list's
  // own may already hold the button colour from an earlier call. Switching off therefore brings
  // the normal background back.
  palette.setColor(QPalette::Base, QApplication::palette().color(on ? QPalette::Button : QPalette::Base));
  list_->setPalette(palette);
  list_->viewport()->update();
}

QImage ScaleDisplayList::itemImage(int32_t row, QSize size, bool selected) const {
  return paintItemPicture(size, [&](DrawContext& context, const DeviceRect& item) {
    const uint32_t buttonFace = graphColourOf(QApplication::palette().color(QPalette::Button));
    // Without a callback every row is given axis 0.
    paintScaleItem(context, item, row, axisOf_ ? axisOf_(row) : 0, selected, disabledLook_, buttonFace);
  });
}

// The attributes are held by reference, so the set must outlive this widget.
BoxPlotDisplayList::BoxPlotDisplayList(QWidget* parent, const GrAttributes& attributes,
                                       std::function<bool()> outliersShown,
                                       std::function<void(int32_t)> select)
    : QWidget(parent),
      attributes_(attributes),
      outliersShown_(std::move(outliersShown)),
      select_(std::move(select)) {}

QImage BoxPlotDisplayList::picture() const {
  // A missing callback counts as outliers shown; mousePressEvent applies the same rule, so clicks
  // are judged by the same setting as the picture.
  const bool outliers = !outliersShown_ || outliersShown_();
  return paintItemPicture(size(), [&](DrawContext& context, const DeviceRect& client) {
    paintBoxPlotPreview(context, client, attributes_, outliers);
  });
}

void BoxPlotDisplayList::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), picture());
}

void BoxPlotDisplayList::mousePressEvent(QMouseEvent* event) {
  const bool outliers = !outliersShown_ || outliersShown_();
  const GrAttributes& a = attributes_;
  BoxPlotPreviewShown shown;
  // Both outlier parts need the page's switch as well as their own flag: with the switch off,
  // neither is reported as shown even if its flag is set.
  shown.farOutliers = outliers && a.isBoxShown(kBoxFar);
  shown.nearOutliers = outliers && a.isBoxShown(kBoxNear);
  shown.staples = a.isBoxShown(kBoxStaples);
  shown.whiskers = a.isBoxShown(kBoxWhiskers);
  shown.mean = a.isBoxShown(kBoxMean);
  shown.median = a.isBoxShown(kBoxMedian);
  // Only the height of the click counts, measured against the widget's full height, so it may fall
  // anywhere across the width. A negative code means no part and is dropped below.
  const int32_t code = boxPlotElementAtRow(static_cast<int32_t>(event->position().y()), height(), shown);
  if (code >= 0 && select_) select_(code);
}

}  // namespace tamrix
