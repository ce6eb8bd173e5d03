#pragma once
// Drag and drop on windows and panes: what a target accepts (flag bits),
// the operations a window overrides to answer a drag and take a drop, and
// the glue over Qt's drag events. Incoming data is a file (only the first of
// several), objects of a list or a page tab (a record of this process naming
// an item of its drag table), or other data. A dropped file reaches the
// window from a 0 ms timer, after the drag has ended.

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <string>

#include "platform/ui/drag_items.h"

class QMimeData;

namespace tamrix {
class objectList;
}

namespace tamrix::gui {

namespace dropflag {
inline constexpr int32_t kRegisterOnly = 0x001;
inline constexpr int32_t kAcceptObjects = 0x002;
inline constexpr int32_t kStartObjects = 0x004;
inline constexpr int32_t kAcceptFiles = 0x008;
inline constexpr int32_t kSourceOther = 0x010;
inline constexpr int32_t kStartPages = 0x020;
inline constexpr int32_t kAcceptPages = 0x040;
inline constexpr int32_t kStartData = 0x080;
inline constexpr int32_t kAcceptData = 0x100;
}  // namespace dropflag

// Drop effects.
inline constexpr int32_t kDropNone = 0;
inline constexpr int32_t kDropCopy = 1;
inline constexpr int32_t kDropMove = 2;

// The format a drag record travels in.
inline constexpr const char* kDragRecordFormat = "application/x-tamrix-drag";

// While clear, every drag entry and move answers none.
void setDragsReady(bool ready);
bool dragsReady();

class DragDropInterface {
 public:
  virtual ~DragDropInterface();

  // Makes the widget a drop target with the flags; true when it is one.
  bool registerDropTarget(QWidget* target, int32_t flags);
  int32_t flags() const { return flags_; }

  // Starts a drag of the item (kind 2 needs flag 0x004, 3 needs 0x020, 4
  // needs 0x080); the final effect, none when the drag was refused or
  // cancelled.
  virtual int32_t startDrag(const ui::DragItem& item);
  virtual int32_t dragOverObjects(const void* /*source*/, objectList* /*objects*/, int32_t /*x*/,
                                  int32_t /*y*/, bool /*rightButton*/) {
    return kDropNone;
  }
  virtual void dropObjects(const void* /*source*/, objectList* /*objects*/, int32_t /*x*/, int32_t /*y*/,
                           int32_t* /*effect*/, bool /*rightButton*/) {}
  virtual int32_t dragOverPage(const void* /*source*/, int32_t /*pageIndex*/, int32_t /*x*/, int32_t /*y*/,
                               bool /*rightButton*/) {
    return kDropNone;
  }
  virtual void dropPage(const void* /*source*/, int32_t /*pageIndex*/, int32_t /*x*/, int32_t /*y*/,
                        int32_t* /*effect*/, bool /*rightButton*/) {}
  virtual int32_t dragOverFile(const std::string& /*path*/, int32_t /*x*/, int32_t /*y*/) {
    return kDropNone;
  }
  virtual void dropFile(const std::string& /*path*/, int32_t /*x*/, int32_t /*y*/, int32_t* /*effect*/) {}
  virtual int32_t dragOverData(const QMimeData* /*data*/, int32_t /*x*/, int32_t /*y*/) { return kDropNone; }
  virtual void dropData(const QMimeData* /*data*/, int32_t /*x*/, int32_t /*y*/, int32_t* /*effect*/) {}

 private:
  friend class DropFilter;
  int32_t flags_ = 0;
  QPointer<QWidget> target_;
  QObject* filter_ = nullptr;
};

// The kind of incoming data and what it names: the file's path, or the
// drag table's item.
struct IncomingDrag {
  int32_t kind = 0;
  std::string path;
  const ui::DragItem* item = nullptr;
  // Set when a record came that names nothing of ours: the drag is refused.
  bool refused = false;
};
IncomingDrag classifyDrag(const QMimeData& data);

}  // namespace tamrix::gui
