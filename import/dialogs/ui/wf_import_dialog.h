#pragma once
// The workfile-import dialog ("WF_IMPORT_BASEPAGE"): the last step of an
// import into an existing workfile. It chooses the import method, hosts the
// page of that method (the structure of the data, the matched-read keys,
// the sequential-read sample, nothing for an append), shows where the
// source observations will land, and offers the rename patterns, the
// frequency conversion and an index series. It ends with Finish (1), <Back
// (6484) or Cancel (2).

#include <QRect>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "gui/controls/completion_list.h"
#include "gui/dialogs/multi_dialog.h"
#include "import/merge/import_dialogs.h"
#include "import/preview/ui/data_display_dialog.h"
#include "workfile/pages/structure_dialog_data.h"

namespace tamrix {
class WFImportPreview;
class WFStructDialog;
}  // namespace tamrix

namespace tamrix::importui {

inline constexpr const char* kImportBaseTemplate = "WF_IMPORT_BASEPAGE";
inline constexpr const char* kMatchedTemplate = "WF_IMPORT_MATCHED";
inline constexpr const char* kSequentialTemplate = "WF_IMPORT_SEQUENTIAL";
inline constexpr const char* kAppendTemplate = "WF_IMPORT_APPEND";

namespace importdlg {
inline constexpr int32_t kTitle = 99;
inline constexpr int32_t kMethod = 6490;
inline constexpr int32_t kRename = 6497;
inline constexpr int32_t kIndexSeries = 6498;
inline constexpr int32_t kConversion = 6500;
inline constexpr int32_t kPlaceholder = 6496;
inline constexpr int32_t kCorner = 6489;
inline constexpr int32_t kRowHeader = 6488;
inline constexpr int32_t kBack = 6484;
inline constexpr int32_t kNext = 6485;
inline constexpr int32_t kSourceIds = 6491;
inline constexpr int32_t kDestIds = 6492;
inline constexpr int32_t kMatchNA = 6486;
inline constexpr int32_t kContraction = 6493;
inline constexpr int32_t kQuantile = 6494;
inline constexpr int32_t kQuantileLabel = 6495;
inline constexpr int32_t kSample = 6487;
inline constexpr int32_t kQuantileCode = 10;
}  // namespace importdlg

class WFImportDialog;
class CEditCtlPopup;

// The method page of a matched read: the keys that match observations.
class WFImportMatchedDlg final : public gui::DialogWindow {
 public:
  WFImportMatchedDlg(WFImportDialog& host, WFImportSettings& settings);
  // The controls into the fields.
  void readControls();
  std::string sourceText, destText;
  int32_t contraction = 17;
  double quantile = 0.0;
  int32_t matchNA = 0;
  // The completion lists of the source (0) and destination (1) fields.
  CEditCtlPopup* popup(int32_t which) const { return popups_[which != 0 ? 1 : 0]; }

 protected:
  void onInitialise() override;
  bool exchangeData(bool save) override;

 private:
  void showQuantile();
  WFImportDialog& host_;
  gui::NobjectInfoStruct sourceNames_, destNames_;
  CEditCtlPopup* popups_[2] = {nullptr, nullptr};
};

// The method page of a sequential read: the sample it fills.
class WFImportSequentialDlg final : public gui::DialogWindow {
 public:
  WFImportSequentialDlg(WFImportDialog& host, WFImportSettings& settings);
  void readControls();
  std::string sampleText;

 protected:
  void onInitialise() override;

 private:
  WFImportDialog& host_;
};

// The method page of an append, which has nothing to set.
class WFImportAppendDlg final : public gui::DialogWindow {
 public:
  explicit WFImportAppendDlg(QWidget* owner);
};

// The workfile-import dialog ("WF_IMPORT_BASEPAGE").
class WFImportDialog final : public DataDisplayDlg, public gui::MultiDialogHost {
 public:
  WFImportDialog(QWidget* owner, WFImportPreview& preview, ReadSpec& spec, WFImportSettings& settings,
                 WFImportMatch& match);
  ~WFImportDialog() override;

  int32_t previewMode() const override { return 0; }
  int32_t refreshPreview(int32_t flag) override;
  QWidget* item(int32_t id) const override;
  // The host page of the method: the method for 0 to 3, 4 for 4 and 5.
  static int32_t pageOfMethod(int32_t method) { return method <= 3 ? method : 4; }
  WFImportSettings& settings() { return settings_; }
  // Whether the structure title is drawn (every page but 1 to 3).
  bool showsStructureTitle() const;

 protected:
  void onInitialise() override;
  void onCommand(int32_t id) override;
  bool exchangeData(bool save) override;
  void paintEvent(QPaintEvent* event) override;
  void createChildDialogs() override;
  gui::Point childOrigin(int32_t index) const override;
  QWidget* hostWindow() override { return this; }

 private:
  bool collect();
  void layOut();
  void fillMethods();
  void rememberPosition();
  void runConversionDialog();
  StructDialogData& recordOf(int32_t method) { return method == importmethod::kDated ? datedRecord_ : newRecord_; }

  WFImportPreview& wfPreview_;
  WFImportSettings& settings_;
  WFImportMatch& match_;
  StructDialogData datedRecord_, newRecord_;
  FrequencyConversion datedConversion_, newConversion_;
  // Never filled from an identifier text: the engine detects the structure.
  bool datedInitial_ = true, newInitial_ = true;
  bool destUndated_ = false;
  WFImportMatchedDlg* matched_ = nullptr;
  WFImportSequentialDlg* sequential_ = nullptr;
  WFStructDialog* datedPage_ = nullptr;
  WFStructDialog* newPage_ = nullptr;
  QRect placeholder_, dialogRect_, gridRect_, titleRect_;
  std::array<QRect, 4> buttonRects_{};
  int32_t grow_ = 0;
  bool initialised_ = false;
};

// Installs the dialog as the import engine's.
void installWFImportDialogWindow();

}  // namespace tamrix::importui
