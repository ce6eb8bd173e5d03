#include "output/spool/ui/spool_window.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QRegion>
#include <QWheelEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gui/layout/window_placement.h"
#include "gui/look/program_fonts.h"
#include "gui/look/shared_resources.h"
#include "gui/menus/menu_command_ids.h"
#include "gui/windows/command_bars.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/pane_factory.h"
#include "gui/windows/sub_scroller.h"
#include "objects/label_record.h"
#include "objects/nobject.h"
#include "objects/object_list.h"
#include "objects/page.h"
#include "objects/view_object.h"
#include "output/spool/spool_dialogs.h"
#include "output/spool/spool_object.h"
#include "output/spool/spool_paste.h"
#include "output/spool/ui/spool_dialogs_ui.h"
#include "output/spool/ui/spool_tree.h"
#include "output/text/ui/edit_client.h"
#include "output/text/ui/text_window.h"
#include "platform/draw/canvas.h"
#include "platform/draw/font_metrics.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"
#include "workfile/files/workfile_files.h"
#include "workfile/pages/workbook.h"
#include "workfile/ui/workfile_window.h"

namespace tamrix {
namespace {

using gui::MouseAction;
using gui::Point;
using gui::ScrollCode;

constexpr draw::Rgb kSeparatorGrey{128, 128, 128};
constexpr draw::Rgb kBoxGrey{184, 184, 184};
constexpr draw::Rgb kBlack{0, 0, 0};
constexpr draw::Rgb kSelectionBlue{64, 64, 255};

void reportPendingWindowError() {
  if (threadErrorPending()) showThreadError();
}

void reportWindowError(int32_t code) {
  threadErrorSet(code);
  showThreadError();
}

void setDisplayOnly(QWidget& pane, bool on) {
  pane.setAttribute(Qt::WA_TransparentForMouseEvents, on);
  pane.setFocusPolicy(on ? Qt::NoFocus : Qt::StrongFocus);
  for (QWidget* child : pane.findChildren<QWidget*>()) {
    child->setAttribute(Qt::WA_TransparentForMouseEvents, on);
    if (on) child->setFocusPolicy(Qt::NoFocus);
  }
}

}  // namespace

gui::EmbeddedPaneSettings embeddedPaneSettings(const SpoolViewObject& spool) {
  gui::EmbeddedPaneSettings s;
  s.editing = spool.inEditMode();
  s.titleMode = s.editing ? 1 : (spool.options() & spooloption::kTableTitles) != 0 ? 2 : 0;
  s.mayChange = !spool.isFixedAbove();
  s.scrolling = s.editing;
  return s;
}

namespace {

// A text pane's font follows its scale; other panes zoom.
void showAtScale(gui::TSubWindow& pane, double scale) {
  (void)pane.setZoom(scale);
  if (auto* text = dynamic_cast<TTextSubWindow*>(&pane)) (void)text->setScale(scale);
}

SpoolMemberView viewOf(gui::TSubWindow* pane) {
  SpoolMemberView v;
  if (pane == nullptr) return v;
  if (auto* text = dynamic_cast<TTextSubWindow*>(pane)) {
    v.zoomX = v.zoomY = text->scale();
    v.contentHeight = text->measureContentHeight();
    return v;
  }
  v.zoomX = pane->zoomX();
  v.zoomY = pane->zoomY();
  if (auto* embedded = dynamic_cast<gui::EmbeddedPane*>(pane)) v.given = embedded->givenZoom();
  return v;
}

// The zoom the page gave a pane, which may show a coarser one.
double givenZoomOf(const gui::TSubWindow& pane) {
  if (const auto* embedded = dynamic_cast<const gui::EmbeddedPane*>(&pane)) return embedded->givenZoom();
  return pane.zoomX();
}

bool barCarries(const ButtonBar* bar, int32_t id) {
  const auto* commands = dynamic_cast<const gui::CommandBar*>(bar);
  if (commands == nullptr) return false;
  for (int32_t i = 0; i < commands->strip().count(); ++i) {
    if (commands->strip().commandId(i) == id) return true;
  }
  return false;
}

// What APPEND makes of a named object of the active page: a copy of an
// output object, else its default view frozen.
nobject* outputObjectOf(nobject& object) {
  const SpoolMemberSource source = currentSpoolMemberSource();
  if (source == nullptr || !object.hasName()) return SpoolViewObject::copyOutputObject(object);
  return source(vstring(object.name()));
}

std::string nameOf(const nobject* m) { return m != nullptr && m->hasName() ? std::string(m->name()) : std::string(); }

// Removes the member after the user agrees.
void removeWithConfirmation(SpoolViewObject& owner, int32_t index) {
  if (!owner.confirmRemove(index)) return;
  (void)owner.removeMember(index, true);
  owner.touch();
}

// Every live spool pane, so that a member leaving its spool takes its pane
// along before the member goes.
std::vector<SpoolSubWin*>& livePanes() {
  static std::vector<SpoolSubWin*> panes;
  return panes;
}

class PaneDropper final : public SpoolMemberWatcher {
 public:
  void memberLeaving(const SpoolViewObject& spool, const nobject& member) override {
    // Dropping a nested spool's pane takes that pane out of the list: walk a copy,
    // and skip panes gone meanwhile.
    const std::vector<SpoolSubWin*> panes = livePanes();
    for (SpoolSubWin* pane : panes) {
      if (std::find(livePanes().begin(), livePanes().end(), pane) == livePanes().end()) continue;
      if (&pane->spool() == &spool) pane->dropMemberPane(&member);
    }
  }
};

}  // namespace

// The pane's commands reach it through the popup menus.
class SpoolSubWin::Commands final : public gui::CommandTarget {
 public:
  explicit Commands(SpoolSubWin& pane) : pane_(pane) {}
  void onCommand(int32_t id) override { pane_.paneCommand(id); }
  std::optional<gui::CommandState> commandState(int32_t id) const override {
    return gui::CommandState{pane_.commandEnabled(id), false};
  }

 private:
  SpoolSubWin& pane_;
};

SpoolSubWin::SpoolSubWin(gui::TBaseWindow* owner, SpoolViewObject& spool, bool main)
    : TSubWindow(owner, &spool), spool_(&spool), model_(spool), main_(main),
      commands_(std::make_unique<Commands>(*this)) {
  model_.setMainPane(main);
  model_.setMemberViewSource([this](int32_t index) { return viewOf(memberPane(spool_->member(index))); });
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setScrollBarsShown(main, main);
  // A spool with too many members never gets a tree.
  if (main && spool.totalCount() > kTreeMemberLimit) spool.setOptions(spool.options() & ~spooloption::kTree);
  if (main) (void)registerDropTarget(this, gui::dropflag::kAcceptObjects);
  static PaneDropper dropper;
  (void)installSpoolMemberWatcher(&dropper);
  livePanes().push_back(this);
  gui::followProgramFonts(this, [this] { applyFont(); });
}

void SpoolSubWin::applyFont() {
  if (tree_ != nullptr) tree_->applyFont();
}

SpoolSubWin::~SpoolSubWin() {
  std::erase(livePanes(), this);
  for (auto& [member, pane] : panes_) delete pane.data();
  panes_.clear();
  tree_.reset();
}

int32_t SpoolSubWin::onCreated() {
  if (main_) placeTree();
  rebuild();
  return 1;
}

double SpoolSubWin::zoomX() const { return spool_->zoom(); }

int32_t SpoolSubWin::setZoom(double factor) {
  if (model_.setZoom(factor) == 0) return 0;
  relayout();
  return 1;
}

void SpoolSubWin::dropMemberPane(const nobject* member) {
  const auto found = panes_.find(member);
  if (found == panes_.end()) return;
  delete found->second.data();
  panes_.erase(found);
}

gui::TSubWindow* SpoolSubWin::memberPane(const nobject* member) const {
  const auto found = panes_.find(member);
  return found != panes_.end() ? found->second.data() : nullptr;
}

int32_t SpoolSubWin::livePaneCount() const {
  int32_t n = 0;
  for (const auto& [member, pane] : panes_) n += pane != nullptr ? 1 : 0;
  return n;
}

int32_t SpoolSubWin::treeWidth() const {
  return tree_ != nullptr && tree_->isVisible() ? tree_->width() : 0;
}

void SpoolSubWin::onResized(int32_t /*width*/, int32_t /*height*/) {
  const gui::Rect client = clientRect();
  model_.setClientSize(client.width, client.height);
  if (main_) placeTree();
  relayout();
}

void SpoolSubWin::setVisibleBand(int32_t top, int32_t height) {
  model_.setViewport(top, height);
  relayout();
}

void SpoolSubWin::rebuild() {
  if (main_) placeTree();
  model_.refresh();
  relayout();
  if (tree_ != nullptr) tree_->refill();
}

void SpoolSubWin::invalidateContents() {
  rebuild();
  gui::TSubWindow::invalidateContents();
}

gui::TSubWindow* SpoolSubWin::makeMemberPane(nobject& member) {
  auto* view = dynamic_cast<viewObject*>(&member);
  if (view == nullptr || owner() == nullptr) return nullptr;
  gui::TSubWindow* pane = nullptr;
  if (auto* child = dynamic_cast<SpoolViewObject*>(&member)) {
    pane = new SpoolSubWin(owner(), *child, false);
  } else {
    pane = gui::makePaneForView(*owner(), *view);
  }
  if (pane == nullptr) return nullptr;
  pane->setParent(this);
  pane->setObjectName(QStringLiteral("spoolMember"));
  const bool editing = spool_->inEditMode();
  if (auto* embedded = dynamic_cast<gui::EmbeddedPane*>(pane))
    embedded->setEmbedded(embeddedPaneSettings(*spool_));
  if (!editing) {
    // The page scrolls, not the embedded views.
    pane->setScrollBarsShown(false, false);
    for (QWidget* child : pane->findChildren<QWidget*>()) {
      if (auto* section = dynamic_cast<gui::PaneWidget*>(child)) section->setScrollBarsShown(false, false);
    }
    for (auto* area : pane->findChildren<QAbstractScrollArea*>()) {
      area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // Text shows as measured: no frame, margin or wrapping of its own.
    for (auto* text : pane->findChildren<QPlainTextEdit*>()) {
      text->setFrameShape(QFrame::NoFrame);
      text->setLineWrapMode(QPlainTextEdit::NoWrap);
      text->document()->setDocumentMargin(0);
    }
  }
  pane->show();
  if (pane->onCreated() == 0) {
    delete pane;
    return nullptr;
  }
  // Outside edit mode embedded views are for display only: the spool pane
  // gets their clicks and keeps the focus. They show at the member's scale.
  setDisplayOnly(*pane, !editing);
  const int32_t index = spool_->indexOfMember(&member);
  const double scale = index >= 0 ? spool_->memberScale(index, 0) : 1.0;
  if (!editing && dynamic_cast<SpoolSubWin*>(pane) == nullptr && std::abs(scale - 1.0) > 1e-9) {
    showAtScale(*pane, scale);
  }
  if (editing) pane->setFocus();
  return pane;
}

void SpoolSubWin::relayout() {
  if (relaying_) return;
  relaying_ = true;
  // A hidden window gets no resize events: the size is taken as it is now.
  const gui::Rect client = clientRect();
  if (client.width != model_.clientWidth() || client.height != model_.clientHeight()) {
    model_.setClientSize(client.width, client.height);
    if (main_) placeTree();
  }
  const bool editing = spool_->inEditMode();
  if (editing != panesForEditing_) {
    // Embedded and edited views differ in their settings: they are made again.
    for (auto& [member, pane] : panes_) delete pane.data();
    panes_.clear();
    panesForEditing_ = editing;
  }
  placeCloseButton();
  if (main_ && owner() != nullptr) {
    // While a member is edited the frame carries that member's buttons.
    nobject* edited = editedObject();
    const bool own = edited == nullptr || edited->typeCode() == typecode::kSpool;
    owner()->setButtonBar(own ? nullptr : gui::bindingOf(*edited).bar());
  }
  std::vector<SpoolMemberPlace> places = model_.placements();
  const int32_t header = editHeaderHeight();
  for (SpoolMemberPlace& p : places) {
    if (!editing || !p.alive) continue;
    p.top += header;
    p.height = std::max(p.height - header, 1);
  }
  std::map<const nobject*, QPointer<gui::TSubWindow>> kept;
  const int32_t band = model_.isMainPane() ? model_.clientHeight() : height();
  for (const SpoolMemberPlace& p : places) {
    nobject* member = spool_->member(p.index);
    if (member == nullptr) continue;
    gui::TSubWindow* pane = memberPane(member);
    if (!p.alive) {
      delete pane;
      continue;
    }
    if (pane == nullptr) {
      pane = makeMemberPane(*member);
    } else if (auto* embedded = dynamic_cast<gui::EmbeddedPane*>(pane)) {
      // The spool's options may have changed since.
      embedded->setEmbedded(embeddedPaneSettings(*spool_));
    }
    if (pane == nullptr) continue;
    // A member resized since its pane was made shows at its new scale.
    const double scale = spool_->memberScale(p.index, 0);
    if (!editing && dynamic_cast<SpoolSubWin*>(pane) == nullptr && std::abs(givenZoomOf(*pane) - scale) > 0.005) {
      showAtScale(*pane, scale);
    }
    kept[member] = pane;
    pane->setGeometry(p.left, p.top, std::max(p.width, 1), std::max(p.height, 1));
    if (auto* nested = dynamic_cast<SpoolSubWin*>(pane)) {
      nested->model().setPosition(0, p.contentShift);
      nested->setVisibleBand(-p.top + p.contentShift, band);
    } else if (editing && p.contentShift == 0) {
      // The edited view keeps its own scroll position.
    } else if (auto* embedded = dynamic_cast<gui::EmbeddedPane*>(pane)) {
      // A pane that scrolls by steps shows a little more above.
      const int32_t above = p.contentShift - embedded->scrollContentTo(p.contentShift);
      if (above > 0)
        pane->setGeometry(p.left, p.top - above, std::max(p.width, 1), std::max(p.height + above, 1));
    } else if (auto* text = dynamic_cast<TTextSubWindow*>(pane)) {
      // The editor scrolls by lines.
      const int32_t line = std::max(text->editor().fontMetrics().lineSpacing(), 1);
      QScrollBar* bar = text->editor().verticalScrollBar();
      bar->setValue(p.contentShift / line);
      const int32_t above = p.contentShift - bar->value() * line;
      if (above > 0)
        pane->setGeometry(p.left, p.top - above, std::max(p.width, 1), std::max(p.height + above, 1));
    } else if (pane->scroller() != nullptr) {
      pane->scroller()->scrollTo(0, p.contentShift);
    } else if (p.contentShift > 0 && pane->verticalBar() != nullptr) {
      pane->verticalBar()->setValue(p.contentShift);
    }
    pane->raise();
  }
  // Panes of members that left the spool go too.
  for (auto& [member, pane] : panes_) {
    if (!kept.contains(member) && pane != nullptr) delete pane.data();
  }
  panes_ = std::move(kept);
  syncScrollBars();
  placedStamp_ = spool_->stamp();
  relaying_ = false;
  // Only the gaps between the member panes: the panes paint themselves.
  QRegion gaps(rect());
  for (const auto& [member, pane] : panes_) {
    if (pane != nullptr) gaps -= QRegion(pane->geometry());
  }
  update(gaps);
}

void SpoolSubWin::syncScrollBars() {
  if (!main_) return;
  QScrollBar* v = verticalBar();
  QScrollBar* h = horizontalBar();
  const QSignalBlocker blockV(v);
  const QSignalBlocker blockH(h);
  v->setRange(0, model_.rangeY());
  v->setPageStep(std::max(model_.clientHeight(), 1));
  v->setSingleStep(SpoolPaneModel::kLineStep);
  v->setValue(model_.scrollY());
  h->setRange(0, model_.rangeX());
  h->setPageStep(std::max(model_.clientWidth(), 1));
  h->setValue(model_.scrollX());
}

gui::TSubWindow* SpoolSubWin::editedPane() {
  if (!spool_->inEditMode()) return this;
  gui::TSubWindow* pane = memberPane(spool_->member(spool_->selectedIndex()));
  if (auto* nested = dynamic_cast<SpoolSubWin*>(pane)) return nested->editedPane();
  return pane != nullptr ? pane : this;
}

int32_t SpoolSubWin::editHeaderHeight() const {
  if (!main_ || !spool_->inEditMode()) return 0;
  const gui::SharedResources* shared = gui::SharedResources::current();
  const draw::FontSpec font = shared != nullptr ? shared->smallFont() : draw::FontSpec{};
  return static_cast<int32_t>(std::ceil(draw::measureFontMetrics(font).height)) + 8;
}

nobject* SpoolSubWin::editedObject() const {
  // The chain of edited child spools down to the innermost edited object.
  SpoolViewObject* s = spool_;
  nobject* edited = nullptr;
  while (s != nullptr && s->inEditMode()) {
    edited = s->member(s->selectedIndex());
    auto* child = dynamic_cast<SpoolViewObject*>(edited);
    if (child == nullptr || !child->inEditMode()) break;
    s = child;
  }
  return edited;
}

std::string SpoolSubWin::editHeader(int32_t room) const {
  nobject* edited = editedObject();
  const LabelRecord* labels = edited != nullptr ? edited->labelRecord() : nullptr;
  const std::string display = labels != nullptr ? std::string(labels->displayName.view()) : std::string();
  const gui::SharedResources* shared = gui::SharedResources::current();
  const draw::FontSpec font = shared != nullptr ? shared->smallFont() : draw::FontSpec{};
  return editHeaderText(nameOf(edited), display, spool_->inEditMode(), room,
                        [&font](std::string_view text) {
                          return static_cast<int32_t>(std::ceil(draw::measureTextWidth(font, text)));
                        });
}

void SpoolSubWin::placeCloseButton() {
  const int32_t header = editHeaderHeight();
  if (header == 0) {
    closeButton_.reset();
    return;
  }
  if (closeButton_ == nullptr) {
    closeButton_ = std::make_unique<QPushButton>(QStringLiteral("Close"), this);
    closeButton_->setObjectName(QStringLiteral("closeEdit"));
    QObject::connect(closeButton_.get(), &QPushButton::clicked, this, [this] { closeEditLevel(); });
  }
  closeButton_->setGeometry(0, 1, 50, header - 2);
  closeButton_->show();
  closeButton_->raise();
}

void SpoolSubWin::onScroll(bool vertical, ScrollCode code, int32_t position) {
  const int32_t x = model_.scrollX();
  const int32_t y = model_.scrollY();
  const int32_t line = SpoolPaneModel::kLineStep;
  switch (code) {
    case ScrollCode::LineBack: vertical ? model_.setPosition(x, y - line) : model_.setPosition(x - line, y); break;
    case ScrollCode::LineAhead: vertical ? model_.setPosition(x, y + line) : model_.setPosition(x + line, y); break;
    case ScrollCode::PageBack:
      if (vertical) {
        model_.pageUp();
      } else {
        model_.setPosition(x - model_.clientWidth(), y);
      }
      break;
    case ScrollCode::PageAhead:
      if (vertical) {
        model_.pageDown();
      } else {
        model_.setPosition(x + model_.clientWidth(), y);
      }
      break;
    case ScrollCode::ThumbPosition:
    case ScrollCode::ThumbTrack:
      vertical ? model_.setPosition(x, position) : model_.setPosition(position, y);
      break;
    case ScrollCode::Start: vertical ? model_.setPosition(x, 0) : model_.setPosition(0, y); break;
    case ScrollCode::End:
      vertical ? model_.setPosition(x, model_.rangeY()) : model_.setPosition(model_.rangeX(), y);
      break;
    case ScrollCode::EndScroll: return;
  }
  relayout();
}

void SpoolSubWin::onWheel(int32_t delta, Point at, Qt::KeyboardModifiers keys) {
  // While a member is edited the wheel scrolls the edited view.
  if (gui::TSubWindow* edited = editedPane(); edited != this) {
    QWheelEvent wheel(QPointF(at.x, at.y), mapToGlobal(QPointF(at.x, at.y)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      keys, Qt::NoScrollPhase, false);
    QApplication::sendEvent(edited, &wheel);
    return;
  }
  // Two lines of ten pixels a notch.
  model_.setPosition(model_.scrollX(), model_.scrollY() - delta * 2 * SpoolPaneModel::kLineStep / 120);
  relayout();
}

bool SpoolSubWin::isTreeAvailable() const {
  SpoolViewObject* inner = spool_->innermostEditSpool();
  if (!inner->inEditMode()) return true;
  const nobject* edited = inner->member(inner->selectedIndex());
  return edited == nullptr || edited->typeCode() == typecode::kSpool;
}

void SpoolSubWin::placeTree() {
  const bool wanted = (spool_->options() & spooloption::kTree) != 0 && spool_->parentSpool() == nullptr;
  if (!wanted) {
    if (tree_ == nullptr) return;
    tree_.reset();
    // The pane takes the tree's width back.
    if (QWidget* frame = parentWidget()) setGeometry(0, y(), frame->width(), height());
    return;
  }
  if (tree_ == nullptr) tree_ = std::make_unique<TreeSubWindow>(*this);
  // An edited table, text or graph has the frame to itself.
  if (!isTreeAvailable()) {
    if (!tree_->isHidden()) {
      tree_->hide();
      if (QWidget* frame = parentWidget()) setGeometry(0, y(), frame->width(), height());
    }
    return;
  }
  if (tree_->isHidden()) tree_->show();
  tree_->place();
}

void SpoolSubWin::paint(draw::Canvas& canvas, const gui::Rect& update) {
  if (spool_->stamp() != placedStamp_ && !rebuildQueued_) {
    // Changed by a command since the panes were placed: placed again once this paint is done.
    rebuildQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          rebuildQueued_ = false;
          rebuild();
        },
        Qt::QueuedConnection);
  }
  canvas.fillRect({double(update.x), double(update.y), double(update.width), double(update.height)},
                  {255, 255, 255});
  if (const int32_t header = editHeaderHeight(); header > 0) {
    // A raised band with the edited object's name, centred beside the Close button.
    const double w = model_.clientWidth();
    canvas.fillRect({0, 0, w, double(header)}, {212, 208, 200});
    canvas.setPen({{255, 255, 255}, 1});
    canvas.drawLine(0, 0.5, w, 0.5);
    canvas.setPen({kSeparatorGrey, 1});
    canvas.drawLine(0, header - 0.5, w, header - 0.5);
    const int32_t reserve = 53;
    const std::string text = editHeader(static_cast<int32_t>(w) - reserve - 4);
    const gui::SharedResources* shared = gui::SharedResources::current();
    const draw::FontSpec font = shared != nullptr ? shared->smallFont() : draw::FontSpec{};
    canvas.setFont(font);
    canvas.setTextColour(kBlack);
    const double tw = draw::measureTextWidth(font, text);
    const double th = draw::measureFontMetrics(font).height;
    canvas.drawText((w - tw) / 2 + reserve / 2.0, (header - th) / 2, text);
  }
  if (spool_->inEditMode() || spool_->memberCount() == 0) return;
  const std::vector<SpoolMemberPlace> places = model_.placements();
  const bool labels = (spool_->options() & (spooloption::kTitles | spooloption::kComments)) != 0 &&
                      (spool_->options() & spooloption::kFixed) == 0;
  const bool fixed = (spool_->options() & spooloption::kFixed) != 0;
  const bool borders = main_ && (spool_->options() & spooloption::kBorders) != 0;
  const int32_t client = model_.clientHeight();
  bool firstShown = true;
  const SpoolMemberPlace* selected = nullptr;
  for (const SpoolMemberPlace& p : places) {
    if (p.top - p.contentShift > client) break;
    if (labels) drawLabels(canvas, p, firstShown);
    const WinInfo* e = spool_->entry(p.index);
    if (e != nullptr && e->shown) firstShown = false;
    const int32_t height = p.height + p.contentShift;
    if (borders && !fixed && height > 0 && spool_->isMemberVisible(p.index)) {
      canvas.setPen({p.index == spool_->selectedIndex() ? kBlack : kBoxGrey, 1});
      const int32_t top = p.top - p.contentShift;
      canvas.drawRect({p.left - 1.5, top - 0.5, p.width + 2.0, height + 1.0});
    }
    if (p.index == spool_->selectedIndex()) selected = &p;
  }
  if (fixed) {
    // One rectangle round the whole content, a pixel outside the margins.
    const double lm = spool_->leftMarginPixels();
    const double tm = spool_->topMarginPixels();
    canvas.setPen({kBoxGrey, 1});
    canvas.drawRect({lm - model_.scrollX() - 1.5, tm - model_.scrollY() - 1.5,
                     model_.contentWidth() - 2 * lm + 2.0, model_.contentHeight() - 2 * tm + 2.0});
  }
  if (selected != nullptr && spool_->displayedSpool() == spool_) drawSelectionFrame(canvas, *selected);
}

void SpoolSubWin::drawLabels(draw::Canvas& canvas, const SpoolMemberPlace& place, bool firstShown) {
  const WinInfo* e = spool_->entry(place.index);
  if (e == nullptr) return;
  const int32_t h = spool_->namesLineHeightAtZoom();
  const int32_t d = h / 2;
  const int32_t s = SpoolPaneModel::expandBoxSide(h);
  const int32_t labelTop =
      static_cast<int32_t>(e->y + spool_->separatorHalf(place.index, firstShown)) - model_.scrollY();
  if (labelTop > model_.clientHeight() || labelTop + h + spool_->commentHeight(place.index) < 0) return;
  canvas.setFont(spool_->namesFontSpec());
  canvas.setTextColour(kBlack);
  const bool displayed = spool_->displayedSpool() == spool_ || !main_;
  int32_t x = displayed ? 3 * d + (d % 2) : d;
  int32_t y = labelTop;
  if ((spool_->options() & spooloption::kBorders) != 0) y += static_cast<int32_t>(std::lround(spool_->zoom()));
  if (displayed) {
    // The expand box: minus for a shown member, plus for a hidden one.
    const double bx = d;
    const double by = labelTop + (h - s) / 2.0;
    canvas.setPen({kBoxGrey, 1});
    canvas.drawRect({bx + 0.5, by + 0.5, double(s), double(s)});
    canvas.setPen({kBlack, 1});
    canvas.drawLine(bx + 2, by + s / 2.0 + 0.5, bx + s - 1, by + s / 2.0 + 0.5);
    if (!e->shown) canvas.drawLine(bx + s / 2.0 + 0.5, by + 2, bx + s / 2.0 + 0.5, by + s - 1);
  }
  if ((spool_->options() & spooloption::kTitles) != 0) {
    canvas.drawText(x, y, spool_->memberLabel(place.index, false));
    y += h;
  }
  if ((spool_->options() & spooloption::kComments) != 0) {
    const nobject* m = spool_->member(place.index);
    const LabelRecord* labels = m != nullptr ? m->labelRecord() : nullptr;
    x = 2 * d + (d % 2) + 4;
    for (int32_t k = 0; labels != nullptr && k < labels->remarks.count(); ++k) {
      canvas.drawText(x, y, labels->remarks.at(k)->view());
      y += h;
    }
  }
}

void SpoolSubWin::drawSelectionFrame(draw::Canvas& canvas, const SpoolMemberPlace& place) {
  const int32_t height = place.height + place.contentShift;
  if (height < 1) return;
  const double inset = spool_->frameInset();
  double left = place.left - inset;
  double top = place.top - place.contentShift - inset;
  double right = place.left + place.width + inset;
  double bottom = top + height + 2 * inset;
  if (spool_->parentSpool() == nullptr && (spool_->options() & spooloption::kBorders) != 0) {
    right += 1;
    bottom += 1;
  } else {
    right -= 3;
    left += 2;
    top += 1;
    bottom -= 2;
  }
  const double w = right - left;
  const double hh = bottom - top;
  canvas.fillRect({left, top, w, 3}, kSelectionBlue);
  canvas.fillRect({left, bottom - 3, w, 3}, kSelectionBlue);
  canvas.fillRect({left, top, 3, hh}, kSelectionBlue);
  canvas.fillRect({right - 3, top, 3, hh}, kSelectionBlue);
  canvas.setPen({kBlack, 1});
  canvas.drawRect({left + 0.5, top + 0.5, w - 1, hh - 1});
}

void SpoolSubWin::onMouse(MouseAction action, ui::MouseButton button, Point at, Qt::KeyboardModifiers /*keys*/) {
  if (button == ui::MouseButton::Right) {
    if (action == MouseAction::Release) showContextMenuAt(at);
    return;
  }
  switch (action) {
    case MouseAction::Press: {
      setFocus();
      if (spool_->isFixedAbove()) return;
      const SpoolPressResult r = model_.press(at.x, at.y);
      if (r.error != 0) {
        reportWindowError(r.error);
        return;
      }
      if (r.resizeMode != 0) setCursor(r.resizeMode == 1 ? Qt::SizeHorCursor : Qt::SizeVerCursor);
      if (r.toggledIndex >= 0) {
        rebuild();
        if (tree_ != nullptr) tree_->select(SpoolItemRef{r.toggledIndex, spool_->member(r.toggledIndex), spool_});
      } else if (r.selectionChanged) {
        relayout();
        if (tree_ != nullptr && spool_->selectedIndex() >= 0) {
          tree_->select(SpoolItemRef{spool_->selectedIndex(), spool_->member(spool_->selectedIndex()), spool_});
        }
      }
      return;
    }
    case MouseAction::Move:
      if (spool_->isFixedAbove()) return;
      if (model_.resizing()) {
        if (model_.drag(at.x, at.y)) relayout();
        return;
      }
      if (const int32_t mode = model_.cursorModeAt(at.x, at.y); mode != 0) {
        setCursor(mode == 1 ? Qt::SizeHorCursor : Qt::SizeVerCursor);
      } else {
        unsetCursor();
      }
      return;
    case MouseAction::Release:
      unsetCursor();
      if (model_.release()) relayout();
      return;
    case MouseAction::DoubleClick: doubleClick(at); return;
  }
}

void SpoolSubWin::doubleClick(Point at) {
  if ((spool_->options() & spooloption::kFixed) != 0) return;
  const SpoolLabelHit hit = model_.hitLabel(at.x, at.y);
  if (hit.index >= 0) {
    (void)spool_->selectMember(hit.index, true);
    const bool changed = hit.part == 1 ? runMemberNameDialog(*spool_, hit.index)
                                       : runMemberCommentDialog(*spool_, hit.index);
    if (changed) rebuild();
    return;
  }
  editSelected();
}

void SpoolSubWin::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete && spool_->selectedIndex() >= 0) {
    removeWithConfirmation(*spool_, spool_->selectedIndex());
    rebuild();
    return;
  }
  TSubWindow::keyPressEvent(event);
}

void SpoolSubWin::onKeyboardContextMenu() { showContextMenuAt({-1, -1}); }

void SpoolSubWin::showContextMenuAt(Point at) {
  const int32_t hit = at.x >= 0 ? model_.hitMember(at.x, at.y, 3) : spool_->selectedIndex();
  if (hit < 0) {
    (void)spool_->selectMember(-1, true);
    relayout();
    lastPopup_ = spoolcmd::kEmptyPopup;
  } else {
    (void)spool_->selectMember(hit, true);
    if (tree_ != nullptr) tree_->select(SpoolItemRef{hit, spool_->member(hit), spool_});
    relayout();
    lastPopup_ =
        spool_->member(hit)->typeCode() == typecode::kSpool ? spoolcmd::kSpoolPopup : spoolcmd::kMemberPopup;
  }
  const Point* where = at.x >= 0 ? &at : nullptr;
  showContextMenu(lastPopup_, where);
}

gui::CommandTarget* SpoolSubWin::menuCommandTarget(int32_t /*menuNumber*/) { return commands_.get(); }

SpoolItemRef SpoolSubWin::currentItem() const {
  if (tree_ != nullptr) {
    const SpoolItemRef fromTree = tree_->selectedItem();
    if (fromTree.member != nullptr) return fromTree;
  }
  SpoolViewObject* shown = spool_->displayedSpool();
  const int32_t i = shown->selectedIndex();
  if (i < 0) return {};
  return {i, shown->member(i), shown};
}

bool SpoolSubWin::commandEnabled(int32_t id) const {
  switch (id) {
    case spoolcmd::kExtract:
    case spoolcmd::kRemove:
    case spoolcmd::kShowHide:
    case spoolcmd::kName:
    case spoolcmd::kEdit:
    case spoolcmd::kProperties:
    case spoolcmd::kComment:
    case spoolcmd::kResetSize:
    case spoolcmd::kPrintMember: return currentItem().member != nullptr;
    default: return true;
  }
}

void SpoolSubWin::paneCommand(int32_t code) {
  if (code >= spoolcmd::kFirst && code <= spoolcmd::kLast) {
    runSpoolCommand(code - spoolcmd::kFirst);
    return;
  }
  if (code == gui::menucommand::kPaste) {
    paste();
    return;
  }
  if (code == gui::menucommand::kPrint) {
    print();
    return;
  }
  if (code == gui::menucommand::kFont) {
    chooseFont();
    return;
  }
  TSubWindow::paneCommand(code);
}

void SpoolSubWin::print() { spool_->print(); }

void SpoolSubWin::chooseFont() {
  if (chooseSpoolNamesFont(*spool_)) rebuild();
}

void SpoolSubWin::paste() {
  if (pasteHolderClipboard(*spool_) > 0) rebuild();
}

void SpoolSubWin::runSpoolCommand(int32_t n) {
  const int32_t command = spoolcmd::kFirst + n;
  const SpoolItemRef item = currentItem();
  SpoolViewObject* owner = item.owner != nullptr ? item.owner : spool_;
  // Hide (false) or show (true) by kind, on the pane's spool or the current child spool.
  struct ByKind {
    int32_t command;
    bool shown;
    int32_t kind;
    bool child;
  };
  static constexpr ByKind kByKind[] = {
      {1210, false, 0, false}, {1211, true, 0, false}, {1212, false, 5, false}, {1213, true, 5, false},
      {1220, false, 4, false}, {1221, false, 6, false}, {1222, true, 4, false}, {1223, true, 6, false},
      {1226, false, 0, true},  {1227, false, 5, true},  {1228, false, 4, true}, {1229, false, 6, true},
      {1230, true, 0, true},   {1231, true, 5, true},   {1232, true, 4, true},  {1233, true, 6, true},
  };
  for (const ByKind& k : kByKind) {
    if (k.command != command) continue;
    SpoolViewObject* target = spool_;
    if (k.child) target = dynamic_cast<SpoolViewObject*>(item.member);
    if (target != nullptr) target->setShownByKind(k.shown, k.kind);
    rebuild();
    return;
  }
  const bool needsItem = commandEnabled(command) == false;
  if (needsItem) return;
  switch (command) {
    case spoolcmd::kAppendExisting: (void)runAppendObjectsDialog(*spool_); break;
    case spoolcmd::kExtract: {
      nobject* copy = owner->extractMember(item.index);
      if (copy == nullptr) {
        reportPendingWindowError();
        break;
      }
      (void)gui::showNewObjectWindow(*copy);
      break;
    }
    case spoolcmd::kRemove: removeWithConfirmation(*owner, item.index); break;
    case spoolcmd::kFlatten: owner->flatten(item.index); break;
    case spoolcmd::kShowHide: (void)model_.toggleMemberShown(item.index); break;
    case spoolcmd::kFlattenAll: spool_->flatten(-1); break;
    case spoolcmd::kNewSpool: (void)runNewSpoolsDialog(*spool_); break;
    // On the spool the user sees: while a member of a child is edited that is not the root.
    case spoolcmd::kDisplayModes: (void)runDisplayModeDialog(*spool_->displayedSpool()); break;
    case spoolcmd::kName: (void)runMemberNameDialog(*owner, item.index); break;
    case spoolcmd::kEdit: editSelected(); return;
    case spoolcmd::kProperties: (void)runMemberPropertiesDialog(*owner, item.index, spool_->zoom()); break;
    case spoolcmd::kComment: (void)runMemberCommentDialog(*owner, item.index); break;
    case spoolcmd::kResetSize: resetMemberSize(item); break;
    case spoolcmd::kPrintMember:
      if (auto* view = dynamic_cast<viewObject*>(item.member)) view->print();
      break;
    case spoolcmd::kSaveToDisk: (void)spool_->saveToDisk(true, {}, std::string()); break;
    default: return;
  }
  reportPendingWindowError();
  rebuild();
}

void SpoolSubWin::editSelected() {
  SpoolViewObject* shown = spool_->displayedSpool();
  const int32_t i = shown->selectedIndex();
  if (i < 0) return;
  if (!shown->entry(i)->shown) {
    reportWindowError(spoolerror::kEditClosed);
    return;
  }
  shown->editMember(i);
  reportPendingWindowError();
  rebuild();
}

void SpoolSubWin::closeEditLevel() {
  spool_->innermostEditSpool()->setEditMode(false);
  rebuild();
}

void SpoolSubWin::resetMemberSize(const SpoolItemRef& item) {
  SpoolViewObject* owner = item.owner != nullptr ? item.owner : spool_;
  WinInfo* e = owner->entry(item.index);
  if (e == nullptr) return;
  if (!e->shown) {
    reportWindowError(spoolerror::kResizeClosed);
    return;
  }
  (void)owner->setMemberScale(item.index, 1.0, 0);
  e->clearCachedSizes();
  owner->invalidateSizes();
  owner->rootSpool()->touch();
  rebuild();
  if (owner == spool_) model_.setPosition(0, static_cast<int32_t>(e->y));
  relayout();
}

void SpoolSubWin::toggleTree() {
  SpoolViewObject* root = spool_->rootSpool();
  const int32_t options = root->options();
  if ((options & spooloption::kTree) != 0) {
    root->setOptions(options & ~spooloption::kTree);
  } else if (root->totalCount() > kTreeMemberLimit) {
    (void)ui::messageBox("MSG_EXCLAMATION",
                         "This spool object contains more than 65,000 objects and therefore the tree view will "
                         "not be shown.");
    return;
  } else {
    root->setOptions(options | spooloption::kTree);
  }
  root->touch();
  placeTree();
  rebuild();
}

void SpoolSubWin::toggleDisplayNames() {
  SpoolViewObject* root = spool_->rootSpool();
  root->setUseDisplayNames((root->options() & spooloption::kDisplayNames) == 0);
  rebuild();
}

void SpoolSubWin::runFrameCommand(int32_t id) {
  SpoolViewObject* target = spool_->displayedSpool();
  switch (id) {
    case spoolcmd::kBorders:
      if (target->parentSpool() != nullptr) {
        reportWindowError(spoolerror::kBordersOnChild);
        return;
      }
      target->setOptions(target->options() ^ spooloption::kBorders);
      break;
    case spoolcmd::kNames: target->setOptions(target->options() ^ spooloption::kTitles); break;
    case spoolcmd::kComments: target->setOptions(target->options() ^ spooloption::kComments); break;
    case spoolcmd::kTree: toggleTree(); return;
    case spoolcmd::kProperties486:
      if (spool_->inEditMode()) {
        reportWindowError(spoolerror::kSettingsWhileEditing);
        return;
      }
      if (!runSpoolAttrDialog(*spool_)) return;
      break;
    case gui::menucommand::kToggleDisplayNames: toggleDisplayNames(); return;
    case spoolcmd::kCloseEdit: closeEditLevel(); return;
    default: return;
  }
  target->invalidateSizes();
  target->clearMemberSizes();
  target->touch();
  rebuild();
}

int32_t SpoolSubWin::appendCopies(const std::vector<nobject*>& objects) {
  int32_t appended = 0;
  for (nobject* o : objects) {
    if (threadErrorPending()) break;
    nobject* copy = o != nullptr ? outputObjectOf(*o) : nullptr;
    if (copy == nullptr) {
      if (!threadErrorPending())
        threadErrorSetWithTexts(errorcode::kDoesNotExist, vstring(nameOf(o).c_str()), vstring());
      break;
    }
    if (!spool_->appendObject(copy, -1, -1, true, true, nullptr)) break;
    ++appended;
  }
  if (appended > 0) spool_->touch();
  reportPendingWindowError();
  rebuild();
  return appended;
}

int32_t SpoolSubWin::dragOverObjects(const void* source, objectList* objects, int32_t /*x*/, int32_t /*y*/,
                                     bool /*rightButton*/) {
  if (objects == nullptr || objects->count() == 0) return gui::kDropNone;
  // Only from a workfile window of the spool window's own page.
  const workfile* page = owner() != nullptr ? owner()->ownPage() : nullptr;
  workfile* from = nullptr;
  for (gui::TBaseWindow* open : gui::openWindows()) {
    auto* wf = dynamic_cast<gui::TWFWindow*>(open);
    if (wf != nullptr && wf->hasBook() && static_cast<const void*>(wf->listPane()) == source) from = wf->book().pageOf();
  }
  if (from == nullptr || (page != nullptr && from != page)) return gui::kDropNone;
  for (int32_t i = 0; i < objects->count(); ++i) {
    if (dynamic_cast<nobject*>(objects->at(i)) != nullptr) return gui::kDropCopy;
  }
  return gui::kDropNone;
}

void SpoolSubWin::dropObjects(const void* source, objectList* objects, int32_t x, int32_t y, int32_t* effect,
                              bool rightButton) {
  if (effect != nullptr) *effect = gui::kDropNone;
  if (dragOverObjects(source, objects, x, y, rightButton) == gui::kDropNone) return;
  if (owner() != nullptr && owner()->subWindow() != nullptr) owner()->subWindow()->raise();
  std::vector<nobject*> dropped;
  for (int32_t i = 0; i < objects->count(); ++i) {
    if (auto* o = dynamic_cast<nobject*>(objects->at(i))) dropped.push_back(o);
  }
  // The names are the spool window's page's.
  const ActivePageScope scope(owner() != nullptr && owner()->ownPage() != nullptr ? owner()->ownPage()
                                                                                  : currentPage());
  if (appendCopies(dropped) > 0 && effect != nullptr) *effect = gui::kDropCopy;
}

// Pasting the object clipboard.

namespace {
constexpr std::string_view kHolderFormat = "application/x-tamrix-TXHolder";
}  // namespace

int32_t pasteHolderEntries(SpoolViewObject& spool, const HolderClipboard& holder) {
  // An unnamed workfile is the active one.
  workbook* book = holder.workfile.empty() ? dynamic_cast<workbook*>(currentPage())
                                           : findOpenWorkfile(vstring(holder.workfile.c_str()));
  threadErrorClear();
  if (book == nullptr && !holder.workfile.empty()) return 0;
  Page* page = currentPage();
  if (book != nullptr) {
    page = holder.page.empty() ? book->pageOf() : book->findPageByName(vstring(holder.page.c_str()));
    if (page == nullptr) return 0;
  }
  int32_t appended = 0;
  {
    // The page comes back however the paste ends.
    const ActivePageScope scope(page);
    for (const std::string& name : holder.names) {
      nobject* found = page->findObject(vstring(name.c_str()), 0, false);
      threadErrorClear();
      // An entry deleted since the copy ends the paste.
      if (found == nullptr) break;
      nobject* copy = outputObjectOf(*found);
      if (copy == nullptr || !spool.appendObject(copy, -1, -1, true, true, nullptr)) break;
      ++appended;
    }
  }
  if (appended > 0) spool.touch();
  return appended;
}

int32_t pasteHolderClipboard(SpoolViewObject& spool) {
  std::string bytes;
  if (!ui::clipboard().data(kHolderFormat, bytes)) return 0;
  HolderClipboard holder;
  if (!readHolderClipboard(bytes, holder) || holder.names.empty()) return 0;
  return pasteHolderEntries(spool, holder);
}

// SpoolWindow.

namespace {

int32_t spoolWindowWidth() {
  const gui::PlacementMetrics& m = gui::frameState().metrics;
  return m.verticalScrollBarWidth + 82 * std::max(m.tableCharWidth, 1);
}

std::unique_ptr<gui::TNOBWindow> makeSpoolWindow(nobject& object, workbook* book) {
  auto* spool = dynamic_cast<SpoolViewObject*>(&object);
  if (spool == nullptr) return nullptr;
  return std::make_unique<SpoolWindow>(*spool, book);
}

gui::TSubWindow* makeSpoolPane(gui::TBaseWindow& owner, viewObject& view) {
  auto* spool = dynamic_cast<SpoolViewObject*>(&view);
  if (spool == nullptr) return nullptr;
  return new SpoolSubWin(&owner, *spool, true);
}

}  // namespace

SpoolWindow::SpoolWindow(SpoolViewObject& spool, workbook* book)
    : TNOBWindow(spool, book, spoolWindowWidth()), spool_(spool) {}

SpoolWindow::~SpoolWindow() = default;

SpoolSubWin* SpoolWindow::spoolPane() const { return dynamic_cast<SpoolSubWin*>(pane()); }

gui::TSubWindow* SpoolWindow::activeCommandPane() const {
  if (SpoolSubWin* pane = spoolPane()) return pane->editedPane();
  return TNOBWindow::activeCommandPane();
}

void SpoolWindow::onCommand(int32_t id) {
  SpoolSubWin* pane = spoolPane();
  const bool frameCommand = id == spoolcmd::kBorders || id == spoolcmd::kNames || id == spoolcmd::kComments ||
                            id == spoolcmd::kTree || id == spoolcmd::kProperties486 ||
                            id == gui::menucommand::kToggleDisplayNames || id == spoolcmd::kCloseEdit;
  if (frameCommand) {
    if (pane != nullptr) pane->runFrameCommand(id);
    return;
  }
  // The buttons an edited member brought along are its view's.
  if (pane != nullptr && pane->spool().inEditMode()) {
    nobject* edited = pane->editedObject();
    gui::TSubWindow* view = pane->editedPane();
    if (edited != nullptr && view != pane && barCarries(gui::bindingOf(*edited).bar(), id) &&
        !barCarries(gui::bindingOf(spool_).bar(), id) && id != gui::menucommand::kFont) {
      view->paneCommand(id);
      return;
    }
  }
  // The font of what the user works on: an edited member's own, else the names font.
  if (pane != nullptr && id == gui::menucommand::kFont) {
    pane->editedPane()->chooseFont();
    return;
  }
  if (pane != nullptr && id >= spoolcmd::kFirst && id <= spoolcmd::kLast) {
    pane->runSpoolCommand(id - spoolcmd::kFirst);
    return;
  }
  TNOBWindow::onCommand(id);
}

void SpoolWindow::renameObject() {
  SpoolSubWin* pane = spoolPane();
  const SpoolItemRef selected = pane != nullptr ? pane->currentItem() : SpoolItemRef{};
  if (selected.member == nullptr || selected.owner == nullptr || selected.index < 0) {
    TNOBWindow::renameObject();
    return;
  }
  if (runMemberNameDialog(*selected.owner, selected.index)) pane->rebuild();
  if (threadErrorPending()) showThreadError(this);
}

SpoolWindow* openSpoolWindow(SpoolViewObject& spool) {
  return dynamic_cast<SpoolWindow*>(gui::showObjectWindow(spool, nullptr, true, true));
}

void installSpoolWindows() {
  static const bool installed = [] {
    (void)gui::registerPaneMaker(typecode::kSpool, makeSpoolPane);
    (void)gui::installObjectWindowMaker(typecode::kSpool, makeSpoolWindow);
    installSpoolDialogs();
    return true;
  }();
  (void)installed;
}

}  // namespace tamrix
