#pragma once
// The choosers a button strip holds at its combo places: the transform
// chooser of series and group spreadsheets and the zoom chooser of spools.
// A chooser acts on its window's pane: the transform on a view that can be
// transformed, the zoom on the pane itself.

#include <QComboBox>
#include <QPointer>
#include <cstdint>

#include "gui/layout/bar_choosers.h"

namespace tamrix {
class nobject;
}

namespace tamrix::gui {

class TBaseWindow;

// What a view that shows transformed values answers the transform chooser;
// the spreadsheet views of series and groups implement it.
class TransformableView {
 public:
  virtual ~TransformableView() = default;
  virtual int32_t transformCode() const = 0;
  // Shows the values under the code; an error pending afterwards means the
  // view refused it.
  virtual void setTransformCode(int32_t code) = 0;
  // Whether "Series Spec" is offered (a group's sheet, a graph of more than
  // one series).
  virtual bool offersSeriesSpec() const { return false; }
  // Runs the group's transform dialog; false when the view shows no group.
  virtual bool runGroupTransformDialog() { return false; }
};

class BarCombo : public QComboBox {
 public:
  BarCombo(int32_t id, TBaseWindow& owner, QWidget* strip, int32_t left, int32_t right);
  int32_t controlId() const { return controlId_; }
  int32_t selection() const { return selection_; }

 protected:
  virtual void selectionChanged() {}
  // Every change of the selection, or only one that differs from the last.
  virtual bool reactsToEveryChange() const { return false; }
  TBaseWindow* owner() const { return owner_.data(); }
  void setSelection(int32_t index) { selection_ = index; }

 private:
  void onActivated(int index);

  QPointer<TBaseWindow> owner_;
  int32_t controlId_;
  int32_t selection_ = 0;
};

class BarTransformCombo final : public BarCombo {
 public:
  BarTransformCombo(TBaseWindow& owner, QWidget* strip, int32_t left, int32_t right);
  const TransformChoice& choice() const { return choice_; }

 protected:
  void selectionChanged() override;
  bool reactsToEveryChange() const override { return true; }

 private:
  TransformableView* shownView() const;
  TransformChoice choice_;
};

class ZoomBarCombo final : public BarCombo {
 public:
  ZoomBarCombo(TBaseWindow& owner, QWidget* strip, int32_t left, int32_t right);

 protected:
  void selectionChanged() override;
};

// The control of a combo place: the transform chooser for 9000, the zoom
// chooser for 9001, null otherwise.
BarCombo* createCombo(int32_t id, TBaseWindow& owner, QWidget* strip, int32_t left, int32_t right);

}  // namespace tamrix::gui
