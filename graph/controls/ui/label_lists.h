#pragma once
// The two lists of the option pages in which labels are edited in place:
// the axis label dialog's observation and group labels, and the legend
// page's entries. Column 0 numbers the rows, column 1 holds the text; an
// edit of column 1 is stored when it differs and sets the changed flag.
// The first time the list is drawn it opens its editor on the first row.

#include <QTableView>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tamrix {

class fstringArray;
class ObsGrpLabel;
struct GrLineStyle;

// A virtual list: its rows are asked of the labels as they are drawn, and
// nothing is copied out of them.
class LabelEditList : public QTableView {
 public:
  explicit LabelEditList(QWidget* parent);
  ~LabelEditList() override;

  // The two column headers.
  void setHeaders(const std::string& number, const std::string& label);
  // Whether an edit stored a new text; whether the first row's editor has
  // been opened.
  bool changed() const { return changed_; }
  bool shown() const { return shown_; }
  // The rows again, after the labels changed under the list.
  void reload();

  // The rows and the text of a cell as the list shows them; an edit of a
  // label as the in-place editor makes it.
  int32_t rowCount() const;
  std::string cellText(int32_t row, int32_t column) const;
  bool isEditable(int32_t row) const;
  void editLabel(int32_t row, const std::string& text);

 protected:
  virtual int32_t labelRowCount() const = 0;
  virtual std::string numberText(int32_t row) const = 0;
  // Whether the row holds a label (the separator row holds none).
  virtual bool isLabelRow(int32_t /*row*/) const { return true; }
  virtual std::string labelText(int32_t row) const = 0;
  // Stores the text of a label row; false when it was already there.
  virtual bool storeLabel(int32_t row, const std::string& text) = 0;
  // After a stored edit.
  virtual void labelStored() {}

  void paintEvent(QPaintEvent* event) override;

 private:
  class Rows;
  friend class Rows;
  // A label row's edit: stored when it differs.
  bool labelEdited(int32_t row, const std::string& text);

  std::unique_ptr<Rows> rows_;
  bool changed_ = false;
  bool shown_ = false;
};

// The axis label dialog's list over its copies of the observation labels
// and group labels (either may be null): the observation rows, one empty
// row when both kinds exist, then the group rows, whose column 0 shows the
// range of observations the group covers.
class GrAxisListCtrl final : public LabelEditList {
 public:
  GrAxisListCtrl(QWidget* parent, fstringArray* labels, ObsGrpLabel* groups);

 protected:
  int32_t labelRowCount() const override;
  std::string numberText(int32_t row) const override;
  bool isLabelRow(int32_t row) const override;
  std::string labelText(int32_t row) const override;
  bool storeLabel(int32_t row, const std::string& text) override;

 private:
  int32_t observationCount() const;
  int32_t groupCount() const;
  // The group of a row, or -1 for an observation or the separator row.
  int32_t groupOfRow(int32_t row) const;

  fstringArray* labels_;
  ObsGrpLabel* groups_;
};

// The legend page's list: one row per series, the legend text of its line
// style; a stored edit marks the entry as typed by the user and tells the
// page.
class GrLegendEditCtrl final : public LabelEditList {
 public:
  // `style` answers series i's line style (made when missing if asked), `count` the
  // series shown; `pageChanged` runs after an edit is stored.
  GrLegendEditCtrl(QWidget* parent, std::function<GrLineStyle*(int32_t, bool)> style,
                   std::function<int32_t()> count, std::function<void()> pageChanged);

 protected:
  int32_t labelRowCount() const override;
  std::string numberText(int32_t row) const override;
  std::string labelText(int32_t row) const override;
  bool storeLabel(int32_t row, const std::string& text) override;
  void labelStored() override;

 private:
  std::function<GrLineStyle*(int32_t, bool)> style_;
  std::function<int32_t()> count_;
  std::function<void()> pageChanged_;
};

}  // namespace tamrix
