#include "import/preview/ui/data_display_dialog.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "import/preview/ui/data_display_page.h"
#include "platform/ui/qt/timer_set.h"

namespace tamrix::importui {

namespace {

constexpr int32_t kNoPlace = -99;

}  // namespace

void rememberDialogPlace(const QWidget& dialog, std::array<int32_t, 2>* place) {
  if (place == nullptr) return;
  const QRect frame = dialog.frameGeometry();
  (*place)[0] = frame.x() + frame.width() / 2;
  (*place)[1] = frame.y() + frame.height() / 2;
}

bool hasDialogPlace(const std::array<int32_t, 2>* place) {
  return place != nullptr && (*place)[0] != kNoPlace && (*place)[1] != kNoPlace;
}

bool moveToDialogPlace(QWidget& dialog, const std::array<int32_t, 2>* place) {
  if (!hasDialogPlace(place)) return false;
  const QRect frame = dialog.frameGeometry();
  int32_t x = (*place)[0] - frame.width() / 2;
  int32_t y = (*place)[1] - frame.height() / 2;
  // A larger step grows round the centre but stays on the screen, its
  // caption first.
  if (const QScreen* screen = dialog.screen()) {
    const QRect room = screen->availableGeometry();
    x = std::max(std::min(x, room.right() + 1 - frame.width()), room.left());
    y = std::max(std::min(y, room.bottom() + 1 - frame.height()), room.top());
  }
  dialog.move(x, y);
  return true;
}

DataDisplayDlg::DataDisplayDlg(std::string_view templateName, QWidget* owner, IDataPreview& preview,
                               ReadSpec& spec)
    : gui::DialogWindow(templateName, owner), preview_(preview), spec_(spec) {
  timers_ = std::make_unique<ui::qt::TimerSet>([this](int32_t id) { onTimer(id); }, this);
}

DataDisplayDlg::~DataDisplayDlg() = default;

void DataDisplayDlg::onInitialise() {
  if (grid_ != nullptr) grid_->attach([this](int32_t id) { return item(id); });
  (void)exchangeData(false);
}

bool DataDisplayDlg::exchangeData(bool) {
  exchanged_ = true;
  return true;
}

bool DataDisplayDlg::refreshPending() const { return timers_->isActive(kRefreshTimer); }

void DataDisplayDlg::scheduleRefresh() {
  if (refreshNow_) {
    refreshNow_ = false;
    (void)refreshPreview(1);
    return;
  }
  timers_->start(kRefreshTimer, refreshDelay());
}

void DataDisplayDlg::onTimer(int32_t id) {
  if (id != kRefreshTimer) return;
  timers_->stop(kRefreshTimer);
  (void)refreshPreview(1);
}

int32_t DataDisplayDlg::refreshPreview(int32_t flag) {
  if (grid_ == nullptr) return 0;
  return runPreviewRefresh(
      preview_, spec_, previewMode(), [this] { return validateDialog(); }, *grid_, item(kSkipField),
      skipCaret_, flag);
}

}  // namespace tamrix::importui
