#pragma once
// The base of an ordinary dialog that shows the preview grid over a preview
// source and a ReadSpec (the workfile-import dialog is one): the refresh
// protocol of the wizard's pages, timer 990 included, on a dialog.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "gui/dialogs/dialog_window.h"
#include "import/preview/ui/ascii_display_list.h"

namespace tamrix::ui::qt {
class TimerSet;
}

namespace tamrix::importui {

// The place the import's dialogs pass on from one step to the next (the
// wizard's pages, then the import dialog, and back): the centre of the
// last one, so that a step of another size opens over the same point.
// Both numbers are -99 before any step has closed.
void rememberDialogPlace(const QWidget& dialog, std::array<int32_t, 2>* place);
bool hasDialogPlace(const std::array<int32_t, 2>* place);
// Moves the dialog over the place; false (the dialog left where it is)
// when there is none yet.
bool moveToDialogPlace(QWidget& dialog, const std::array<int32_t, 2>* place);

class DataDisplayDlg : public gui::DialogWindow, public DataDisplayParent {
 public:
  DataDisplayDlg(std::string_view templateName, QWidget* owner, IDataPreview& preview, ReadSpec& spec);
  ~DataDisplayDlg() override;

  int32_t columnSelected(int32_t, int32_t) override { return 0; }

  // 1 when the preview was reloaded and the grid redrawn.
  virtual int32_t refreshPreview(int32_t flag);
  virtual bool validateDialog() { return true; }
  virtual int32_t previewMode() const = 0;
  virtual int32_t refreshDelay() const { return 1000; }
  // A reload after the refresh delay, or at once when the refresh-now mark
  // is set; the dialogs this one hosts call it too.
  void scheduleRefresh();
  void setRefreshNow() { refreshNow_ = true; }
  bool refreshPending() const;
  AsciiDisplayList* grid() const { return grid_.get(); }

 protected:
  // The subclass makes its grid with its strips before the dialog
  // initialises; the grid then takes its controls' places.
  void setGrid(std::unique_ptr<AsciiDisplayList> grid) { grid_ = std::move(grid); }
  void onInitialise() override;
  bool exchangeData(bool save) override;
  bool dataExchanged() const { return exchanged_; }

  IDataPreview& preview_;
  ReadSpec& spec_;
  int32_t skipCaret_ = -1;

 private:
  void onTimer(int32_t id);
  std::unique_ptr<AsciiDisplayList> grid_;
  std::unique_ptr<ui::qt::TimerSet> timers_;
  bool exchanged_ = false;
  bool refreshNow_ = false;
};

}  // namespace tamrix::importui
