/*
 * Builds the combo boxes of a button strip and carries a chosen entry over to the owning window's
 * pane or view. The base class receives Qt's signal, decides whether the choice counts, calls the
 * override and then returns the focus to the window. The constructors fill the entries and
 * preselect the one matching the present state without acting on the view. The owner is held
 * weakly, so it is tested before each use.
 */
#include "gui/windows/bar_combos.h"

#include "gui/layout/button_strip.h"
#include "gui/windows/base_window.h"
#include "gui/windows/sub_window.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "objects/view_object.h"
#include "runtime/thread_error.h"

namespace tamrix::gui {

namespace {

// The strip's combo boxes sit this far from its top.
constexpr int32_t kComboTopOffset = 1;
constexpr int32_t kComboDropHeight = 200;

QString entryText(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<int>(text.size()));
}

}  // namespace

BarCombo::BarCombo(int32_t id, TBaseWindow& owner, QWidget* strip, int32_t left, int32_t right)
    : QComboBox(strip), owner_(&owner), controlId_(id) {
  // The height is capped by the strip: one 22 pixels high leaves 21 for the combo, not 200.
  setGeometry(left, kComboTopOffset, right - left,
              std::min(kComboDropHeight, strip->height() - kComboTopOffset));
  connect(this, &QComboBox::activated, this, [this](int index) { onActivated(index); });
  show();
}

// Qt also sends this signal when the current entry is chosen again. A plain chooser ignores that;
// one that reacts to every change leaves the stored selection alone, so its override can still
// compare old and new.
void BarCombo::onActivated(int index) {
  if (reactsToEveryChange() || index != selection_) {
    if (!reactsToEveryChange()) selection_ = index;
    selectionChanged();
  }
  if (owner_ != nullptr) owner_->setFocus();
}

BarTransformCombo::BarTransformCombo(TBaseWindow& owner, QWidget* strip, int32_t left, int32_t right)
    : BarCombo(kTransformChooser, owner, strip, left, right) {
  const TransformableView* view = shownView();
  const Page* page = currentPage();
  const int32_t frequency = page != nullptr ? page->range().frequency() : 0;
  choice_.yearTransformsHidden = !yearTransformsOffered(frequency, false);
  choice_.transformable = view != nullptr;
  choice_.skipFirst = view == nullptr || !view->offersSeriesSpec();
  for (const TransformEntry& entry : barTransformEntries(choice_)) addItem(entryText(entry.text));
  const int32_t index = view != nullptr ? transformIndexOfCode(view->transformCode(), choice_) : 0;
  // Setting the index from code does not send the activated signal, so building the chooser leaves
  // the view's transform as it is.
  setCurrentIndex(index);
  setSelection(index);
}

TransformableView* BarTransformCombo::shownView() const {
  TBaseWindow* window = owner();
  if (window == nullptr || window->pane() == nullptr) return nullptr;
  return dynamic_cast<TransformableView*>(window->pane()->view());
}

void BarTransformCombo::selectionChanged() {
  const int32_t index = currentIndex();
  const bool changed = index != selection();
  setSelection(index);
  TransformableView* view = shownView();
  if (view == nullptr) return;
  int32_t code = transformCodeOfIndex(index, choice_);
  // A dialog that was not carried through falls back to the default code. When it succeeds, no
  // code is set below, since the dialog itself has dealt with the view.
  if (code == kSeriesSpecCode && !view->runGroupTransformDialog()) code = kDefaultTransformCode;
  // Choosing the same entry again does nothing, except for the series spec, whose dialog may be
  // run anew.
  if (!changed && code != kSeriesSpecCode) return;
  if (code != kSeriesSpecCode) view->setTransformCode(code);
  if (threadErrorPending()) {
    // A refused transform is reported and the view goes back to its default.
    showThreadError(owner());
    setCurrentIndex(0);
    setSelection(0);
    view->setTransformCode(kDefaultTransformCode);
  }
  if (owner() != nullptr) owner()->refreshFrame();
}

ZoomBarCombo::ZoomBarCombo(TBaseWindow& owner, QWidget* strip, int32_t left, int32_t right)
    : BarCombo(kZoomChooser, owner, strip, left, right) {
  for (const std::string& entry : zoomEntries()) addItem(entryText(entry));
  const double factor = owner.pane() != nullptr ? owner.pane()->zoomX() : 1.0;
  const std::string extra = extraZoomEntry(factor);
  int32_t index = 0;
  // A factor outside the standard entries gets an entry of its own at the end; otherwise the entry
  // with exactly this factor is selected.
  if (!extra.empty()) {
    addItem(entryText(extra));
    index = count() - 1;
  } else {
    for (int32_t i = 0; i < count(); ++i)
      if (zoomFactorOfEntry(itemText(i).toStdString()) == factor) index = i;
  }
  setCurrentIndex(index);
  setSelection(index);
}

void ZoomBarCombo::selectionChanged() {
  const double factor = zoomFactorOfEntry(currentText().toStdString());
  if (owner() != nullptr && owner()->pane() != nullptr && factor > 0) (void)owner()->pane()->setZoom(factor);
}

// The strip is the combo's Qt parent and deletes it, so the caller must not.
BarCombo* createCombo(int32_t id, TBaseWindow& owner, QWidget* strip, int32_t left, int32_t right) {
  if (id == kTransformChooser) return new BarTransformCombo(owner, strip, left, right);
  if (id == kZoomChooser) return new ZoomBarCombo(owner, strip, left, right);
  return nullptr;
}

}  // namespace tamrix::gui
