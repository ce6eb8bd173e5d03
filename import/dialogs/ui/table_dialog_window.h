#pragma once
// The table dialog of a dataset with several tables ("DST_READTABLE" for
// reading, "DST_WRITETABLE" for writing): a list of the tables or a typed
// description, query or new name, with a live list of the named table's
// columns.

#include <QTreeWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/dialogs/dialog_window.h"
#include "import/transfer/table_dialog.h"

namespace tamrix {
class Datatable;
}
namespace tamrix::ui::qt {
class TimerSet;
}

namespace tamrix::importui {

inline constexpr const char* kReadTableTemplate = "DST_READTABLE";
inline constexpr const char* kWriteTableTemplate = "DST_WRITETABLE";

namespace tabledlg {
inline constexpr int32_t kFromList = 2555;
inline constexpr int32_t kTyped = 2556;
inline constexpr int32_t kTypedText = 2557;
inline constexpr int32_t kBuildQuery = 2558;
inline constexpr int32_t kTableList = 2559;
inline constexpr int32_t kTableGroup = 2560;
inline constexpr int32_t kPreviewGroup = 2561;
inline constexpr int32_t kCountText = 2562;
inline constexpr int32_t kColumns = 2563;
inline constexpr int32_t kTypingTimer = 1;
inline constexpr int32_t kMostListed = 32767;
inline constexpr size_t kTextLimit = 8191;
}  // namespace tabledlg

class DtableDialog final : public gui::DialogWindow {
 public:
  DtableDialog(QWidget* owner, Dataset& dataset, DtableChoice& choice, bool read, std::string defaultName);
  ~DtableDialog() override;
  QTreeWidget* columnList() const { return list_; }
  // The order the column list shows: 0 none, 1 ascending, 2 descending.
  int32_t sortState() const { return sortState_; }
  void sortByColumn(int32_t column);
  // The status text the dialog put up at opening.
  const std::string& countStatus() const { return countStatus_; }

 protected:
  void onInitialise() override;
  bool exchangeData(bool save) override;
  void onCommand(int32_t id) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void applyMode();
  void refreshPreview();
  void fillRows();
  void onTimer(int32_t id);

  Dataset& dataset_;
  std::unique_ptr<Datatable> table_;
  DtableChoice& choice_;
  bool read_;
  std::string defaultName_;
  QTreeWidget* list_ = nullptr;
  std::unique_ptr<ui::qt::TimerSet> timers_;
  std::string countStatus_;
  int32_t sortState_ = 0;
  int32_t sortColumn_ = -1;
  bool lastModeList_ = true;
};

// Installs the dialog as the import's table dialog.
void installTableDialogWindow();

}  // namespace tamrix::importui
