#include "import/preview/ui/data_display_dialog.h"

#include "import/preview/ui/data_display_page.h"
#include "platform/ui/qt/timer_set.h"

namespace tamrix::importui {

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
