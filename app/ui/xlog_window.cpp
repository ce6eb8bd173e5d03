#include "app/ui/xlog_window.h"

#include <QPointer>

#include <map>
#include <memory>
#include <string>

#include "app/automation/x_automation.h"
#include "output/text/ui/text_window.h"

namespace tamrix {
namespace {

class XMessageLogWindow;

// The open windows by their logs. A log leaves the table when it closes its
// window (before it goes); a window the user closes tells its log.
std::map<XMessageLog*, QPointer<XMessageLogWindow>>& windows() {
  static std::map<XMessageLog*, QPointer<XMessageLogWindow>> table;
  return table;
}

class XMessageLogWindow final : public TMessageLogWindow {
 public:
  explicit XMessageLogWindow(XMessageLog& log) : TMessageLogWindow(log, "X Log", ""), xlog_(log) {}
  ~XMessageLogWindow() override {
    auto& table = windows();
    const auto found = table.find(&xlog_);
    if (found != table.end() && found->second == this) {
      table.erase(found);
      xlog_.windowClosed();
    }
  }
  void updateCaption() override { applyCaption(xlog_.title()); }
  // A kept log stays beside the next link's log instead of giving it its place.
  bool keepOneUntitledWindow() const override { return false; }

 private:
  XMessageLog& xlog_;
};

bool openXLog(XMessageLog& log, std::string_view title) {
  (void)title;
  TMessageLogWindow* window = openMessageLogWindow(std::make_unique<XMessageLogWindow>(log));
  if (window == nullptr) return false;
  windows()[&log] = static_cast<XMessageLogWindow*>(window);
  return true;
}

void closeXLog(XMessageLog& log) {
  auto& table = windows();
  const auto found = table.find(&log);
  if (found == table.end()) return;
  QPointer<XMessageLogWindow> window = found->second;
  table.erase(found);
  if (!window.isNull()) window->closeForGoneLog();
}

void markXLogClosed(XMessageLog& log) {
  const auto found = windows().find(&log);
  if (found != windows().end() && !found->second.isNull()) found->second->updateCaption();
}

bool showsXLog(const XMessageLog& log, const gui::TBaseWindow* window) {
  const auto found = windows().find(const_cast<XMessageLog*>(&log));
  return found != windows().end() && !found->second.isNull() &&
         static_cast<const gui::TBaseWindow*>(found->second.data()) == window;
}

}  // namespace

void installXLogWindows() { (void)installXLogWindowHooks({openXLog, closeXLog, markXLogClosed, showsXLog}); }

}  // namespace tamrix
