#pragma once
// The base of every page of the import wizard: a property page that shows
// the preview grid over the caller's preview source and ReadSpec, and the
// one refresh protocol: a control's handler changes the ReadSpec, then the
// page reloads the preview and redraws the grid, at once after a button,
// check box or list change, 1000 ms after the last keystroke in an edit
// field (timer 990).

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "gui/dialogs/property_sheet.h"
#include "import/preview/ui/ascii_display_list.h"

class QScrollBar;

namespace tamrix::ui::qt {
class TimerSet;
}

namespace tamrix::importui {

class AsciiReadDialog;

// Controls shared by several pages.
inline constexpr int32_t kGridId = 6424;
inline constexpr int32_t kColumnHeaderId = 6425;
inline constexpr int32_t kLineNumbersId = 6426;
inline constexpr int32_t kRulerId = 6427;
inline constexpr int32_t kSkipField = 6412;
inline constexpr int32_t kSkipSpin = 6444;
inline constexpr int32_t kRefreshTimer = 990;

// The refresh of every preview window: skipped while a load runs or the
// window's check fails; otherwise the preview loads 100 rows with the
// window's mode bits and those of its source, a load error is shown, the
// caret of the skip field goes back, and the grid is rebuilt and redrawn.
// 1 when the preview was reloaded.
int32_t runPreviewRefresh(IDataPreview& preview, ReadSpec& spec, int32_t pageBits,
                          const std::function<bool()>& validate, AsciiDisplayList& grid, QWidget* skipField,
                          int32_t& skipCaret, int32_t flag);

class DataDisplayPage : public gui::PropertyPage, public DataDisplayParent {
 public:
  DataDisplayPage(std::string_view templateName, AsciiReadDialog& wizard, IDataPreview& preview,
                  ReadSpec& spec, AsciiDisplayList::StripIds strips);
  ~DataDisplayPage() override;

  // Pages refuse every column unless they override this.
  int32_t columnSelected(int32_t, int32_t) override { return 0; }

  // 1 when the preview was reloaded and the grid redrawn.
  virtual int32_t refreshPreview(int32_t flag);
  virtual bool validatePage() { return true; }
  virtual int32_t previewMode() const = 0;
  virtual int32_t refreshDelay() const { return 1000; }
  // A reload after the refresh delay, or at once when the refresh-now mark
  // is set.
  void scheduleRefresh();

  bool exchangeData(bool save) override;
  void onSetActive() override;
  bool onWizardBack() override;
  bool onWizardFinish() override;

  AsciiDisplayList& grid() { return *grid_; }
  bool dataExchanged() const { return exchanged_; }
  // A page taken out of the sheet fills its controls again when it returns.
  void clearDataExchanged() { exchanged_ = false; }
  bool refreshPending() const;
  // Reloads asked for (skipped ones included), for the window's owner and
  // its tests.
  int32_t refreshCount() const { return refreshCount_; }

 protected:
  // The page's first showing: strips attached, spin ranges set.
  virtual void onInitDialog();
  // The number in an edit field; -1 when empty or not a number.
  int32_t numberOfField(int32_t id) const;
  void setFieldNumber(int32_t id, int32_t value);
  // The skip-count field and its spin button (first text, binary and HTML
  // pages).
  void watchSkipField();
  virtual void onSkipChanged();
  // A spin button in place of a template's placeholder, stepping an edit
  // field's number within 0..32767; a click reloads at once.
  QScrollBar* makeSpin(int32_t spinId, int32_t fieldId);
  // Before the wizard reads the data: columns read as numbers whose
  // preview is mostly NA are named in a word; OK reads them, Cancel stays.
  bool numberColumnsAgreed();

  AsciiReadDialog& wizard_;
  IDataPreview& preview_;
  ReadSpec& spec_;
  bool refreshNow_ = false;
  int32_t skipCaret_ = -1;

 private:
  void onTimer(int32_t id);

  std::unique_ptr<AsciiDisplayList> grid_;
  std::unique_ptr<ui::qt::TimerSet> timers_;
  bool exchanged_ = false;
  bool initialised_ = false;
  int32_t refreshCount_ = 0;
};

}  // namespace tamrix::importui
