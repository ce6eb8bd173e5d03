/*
 * Sorts each incoming drag into file, objects, page tab or other data and hands it to the matching
 * callback of a DragDropInterface. registerDropTarget() puts an event filter on the widget; the
 * filter classifies the data on entry, keeps the result for the moves that follow, and classifies
 * afresh at the drop. Objects and page tabs travel as a record naming an entry of a table in this
 * process. startDrag() adds that entry, runs Qt's drag loop and removes the entry when the loop
 * returns.
 */
#include "gui/windows/drag_drop.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <filesystem>

namespace tamrix::gui {

namespace {

bool ready = true;

// The flag a target must carry to take this kind of drag. An unknown kind gives 0, so the mask
// test in enter() fails and the drag is refused.
int32_t acceptFlagOf(int32_t kind) {
  switch (kind) {
    case ui::dragkind::kFile: return dropflag::kAcceptFiles;
    case ui::dragkind::kObjects: return dropflag::kAcceptObjects;
    case ui::dragkind::kPageTab: return dropflag::kAcceptPages;
    case ui::dragkind::kOtherData: return dropflag::kAcceptData;
    default: return 0;
  }
}

// Files have no start flag: an item of kind kFile gives 0, and startDrag() refuses it whatever the
// flags are.
int32_t startFlagOf(int32_t kind) {
  switch (kind) {
    case ui::dragkind::kObjects: return dropflag::kStartObjects;
    case ui::dragkind::kPageTab: return dropflag::kStartPages;
    case ui::dragkind::kOtherData: return dropflag::kStartData;
    default: return 0;
  }
}

Qt::DropAction actionOf(int32_t effect) {
  return effect == kDropMove ? Qt::MoveAction : effect == kDropCopy ? Qt::CopyAction : Qt::IgnoreAction;
}

}  // namespace

void setDragsReady(bool value) { ready = value; }
bool dragsReady() { return ready; }

// Files win over a drag record, and a record wins over other data. URLs that are not local are
// skipped, so web links alone fall through to the tests below.
IncomingDrag classifyDrag(const QMimeData& data) {
  IncomingDrag in;
  if (data.hasUrls()) {
    // Of several files only the first counts.
    for (const QUrl& url : data.urls()) {
      if (!url.isLocalFile()) continue;
      in.kind = ui::dragkind::kFile;
      in.path = url.toLocalFile().toStdString();
      return in;
    }
  }
  if (data.hasFormat(kDragRecordFormat)) {
    const QByteArray bytes = data.data(kDragRecordFormat);
    const std::optional<ui::DragRecord> record =
        ui::decodeDragRecord(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    // A record that does not decode, or whose item has left the table, is refused outright instead
    // of being offered to the target as other data.
    in.item = record ? ui::dragItems().find(*record) : nullptr;
    if (in.item == nullptr) {
      in.refused = true;
      return in;
    }
    in.kind = in.item->kind;
    return in;
  }
  in.kind = ui::dragkind::kOtherData;
  return in;
}

// Turns a target's Qt drag events into the interface's operations.
class DropFilter final : public QObject {
 public:
  DropFilter(DragDropInterface& owner, QObject* parent) : QObject(parent), owner_(owner) {}

 protected:
  // Returning true ends the event here, so the widget's own drag handlers do not see it.
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter: enter(static_cast<QDragEnterEvent*>(event)); return true;
      case QEvent::DragMove: move(static_cast<QDragMoveEvent*>(event)); return true;
      // There is nothing to undo: the next entry begins by resetting current_.
      case QEvent::DragLeave: return true;
      case QEvent::Drop: drop(static_cast<QDropEvent*>(event)); return true;
      default: return QObject::eventFilter(watched, event);
    }
  }

 private:
  int32_t answer(const QPoint& at, const QMimeData* data) {
    const int32_t x = at.x();
    const int32_t y = at.y();
    switch (current_.kind) {
      case ui::dragkind::kFile:
        return std::filesystem::exists(current_.path) ? owner_.dragOverFile(current_.path, x, y) : kDropNone;
      case ui::dragkind::kObjects:
        return owner_.dragOverObjects(current_.item->source, current_.item->objects, x, y,
                                      current_.item->rightButton);
      case ui::dragkind::kPageTab:
        return owner_.dragOverPage(current_.item->source, current_.item->pageIndex, x, y,
                                   current_.item->rightButton);
      case ui::dragkind::kOtherData: return owner_.dragOverData(data, x, y);
      default: return kDropNone;
    }
  }

  void answerEvent(QDropEvent* event, int32_t effect) {
    if (effect == kDropNone) {
      event->ignore();
      return;
    }
    event->setDropAction(actionOf(effect));
    event->accept();
  }

  void enter(QDragEnterEvent* event) {
    // Reset before the readiness test, so that kind stays 0 for a drag refused here and move()
    // goes on refusing it even if drags become ready meanwhile.
    current_ = IncomingDrag{};
    if (!dragsReady()) return answerEvent(event, kDropNone);
    current_ = classifyDrag(*event->mimeData());
    if (current_.refused || (owner_.flags_ & acceptFlagOf(current_.kind)) == 0)
      return answerEvent(event, kDropNone);
    const int32_t effect = answer(event->position().toPoint(), event->mimeData());
    // Qt sends moves only to a widget that accepted the entry, so a refused file or other data is
    // done with this target until it enters again.
    const bool placed = current_.kind == ui::dragkind::kObjects || current_.kind == ui::dragkind::kPageTab;
    if (effect != kDropNone || !placed) return answerEvent(event, effect);
    // Objects or a page tab the target takes, refused where they entered
    // (over its own list, say):
    // the target keeps the drag, with no drop there, so that the places it
    // does take (a page tab) still get it, and a window behind it does not
    // take a drop over it.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
  }

  void move(QDragMoveEvent* event) {
    if (!dragsReady() || current_.refused || current_.kind == 0) return answerEvent(event, kDropNone);
    answerEvent(event, answer(event->position().toPoint(), event->mimeData()));
  }

  // The effect starts as none, and the callbacks for objects, pages and other data report through
  // it: one that leaves it alone makes the drop count as refused.
  void drop(QDropEvent* event) {
    const QPoint at = event->position().toPoint();
    IncomingDrag in = classifyDrag(*event->mimeData());
    int32_t effect = kDropNone;
    if (in.refused) return answerEvent(event, kDropNone);
    switch (in.kind) {
      case ui::dragkind::kFile: {
        if (!std::filesystem::exists(in.path)) return answerEvent(event, kDropNone);
        // The file is taken once the drag has returned.
        QPointer<DropFilter> self(this);
        const std::string path = in.path;
        // The filter as the timer's context and the QPointer both keep this from running once the
        // filter is gone. Path and point are copied because the event does not outlive drop().
        QTimer::singleShot(0, this, [self, path, at] {
          if (self == nullptr || path.empty()) return;
          int32_t fileEffect = kDropCopy;
          self->owner_.dropFile(path, at.x(), at.y(), &fileEffect);
        });
        effect = kDropCopy;
        break;
      }
      case ui::dragkind::kObjects:
        owner_.dropObjects(in.item->source, in.item->objects, at.x(), at.y(), &effect, in.item->rightButton);
        break;
      case ui::dragkind::kPageTab:
        owner_.dropPage(in.item->source, in.item->pageIndex, at.x(), at.y(), &effect, in.item->rightButton);
        break;
      default: owner_.dropData(event->mimeData(), at.x(), at.y(), &effect);
    }
    answerEvent(event, effect);
    current_ = IncomingDrag{};
  }

  DragDropInterface& owner_;
  IncomingDrag current_;
};

// The filter was made without a Qt parent, so it is deleted here. target_ reads null if the widget
// went first.
DragDropInterface::~DragDropInterface() {
  if (target_ != nullptr && filter_ != nullptr) target_->removeEventFilter(filter_);
  delete filter_;
}

bool DragDropInterface::registerDropTarget(QWidget* target, int32_t flags) {
  // Once a filter is installed, later calls keep the first target and flags and still answer true.
  if (filter_ != nullptr) return true;
  if (target == nullptr) return false;
  flags_ = flags;
  target_ = target;
  constexpr int32_t kTargetBits = 0x14B;
  // 0x14B is 0x001, 0x002, 0x008, 0x040 and 0x100 together. Flags of 0x024 (start objects and
  // pages) meet none of these, so no filter is installed, but target_ is set and startDrag()
  // works.
  if ((flags & kTargetBits) != 0) {
    filter_ = new DropFilter(*this, nullptr);
    target->setAcceptDrops(true);
    target->installEventFilter(filter_);
  }
  return true;
}

int32_t DragDropInterface::startDrag(const ui::DragItem& item) {
  if (target_ == nullptr || (flags_ & startFlagOf(item.kind)) == 0) return kDropNone;
  const ui::DragRecord record = ui::dragItems().add(item);
  auto* data = new QMimeData;
  const std::string bytes = ui::encodeDragRecord(record);
  data->setData(kDragRecordFormat, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  auto* drag = new QDrag(target_.data());
  // The drag takes ownership of the mime data, and Qt disposes of the drag object itself.
  drag->setMimeData(data);
  // Qt's drag loop ends on Escape with no action.
  const Qt::DropAction action = drag->exec(Qt::MoveAction | Qt::CopyAction);
  // From here the record names nothing, so a target has to take objects and pages inside its drop
  // callback and not later.
  ui::dragItems().remove(record);
  return action == Qt::MoveAction ? kDropMove : action == Qt::CopyAction ? kDropCopy : kDropNone;
}

}  // namespace tamrix::gui
