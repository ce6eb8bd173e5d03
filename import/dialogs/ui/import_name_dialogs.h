#pragma once
// The small dialogs of an import into an existing workfile: the rename
// patterns ("WF_IMPORT_SERIESRENAME"), an equation that makes an index
// series in the source page ("WF_IMPORT_SERIESLIST"), and the question what
// to do with an incoming series whose name is taken ("WF_IMPORT_OPTIONSLIST").

#include <cstdint>
#include <string>

#include "gui/dialogs/dialog_window.h"
#include "gui/dialogs/request_dialog.h"

namespace tamrix {
struct WFImportSettings;
}

namespace tamrix::importui {

inline constexpr const char* kRenameSeriesTemplate = "WF_IMPORT_SERIESRENAME";
inline constexpr const char* kIndexSeriesTemplate = "WF_IMPORT_SERIESLIST";
inline constexpr const char* kClashTemplate = "WF_IMPORT_OPTIONSLIST";

namespace namedlg {
inline constexpr int32_t kRenameField = 6500;
inline constexpr int32_t kEquationField = 6499;
inline constexpr int32_t kClashMessage = 101;
inline constexpr int32_t kClashIcon = 102;
inline constexpr int32_t kClashGroup = 103;
inline constexpr int32_t kMerge = 165;
inline constexpr int32_t kMergeAll = 161;
inline constexpr int32_t kMergeOptions = 358;
}  // namespace namedlg

inline constexpr int32_t kInvalidRenameError = 2010;

// On OK the settings' rename text has been replaced, upper-cased.
class WFImportRenameSeriesDialog final : public gui::DialogWindow {
 public:
  WFImportRenameSeriesDialog(QWidget* owner, WFImportSettings& settings);

 protected:
  void onInitialise() override;
  void onCommand(int32_t id) override;

 private:
  WFImportSettings& settings_;
  std::string text_;
};

// On OK a series was made or filled in the source page and is in the list.
class WFImportGenrSeriesDialog final : public gui::DialogWindow {
 public:
  WFImportGenrSeriesDialog(QWidget* owner, WFImportSettings& settings);

 protected:
  void onCommand(int32_t id) override;

 private:
  WFImportSettings& settings_;
  std::string text_;
};

// Ends with 170/171 (overwrite), 1000 + 2 x option / 1001 + 2 x option
// (merge by the chosen option), 168/169 (rename), 7 (skip) or 2 (stop).
class ObjReplaceDialog final : public gui::RequestDialog {
 public:
  ObjReplaceDialog(const ui::DialogRequest& request, QWidget* owner);
  int32_t mergeOption() const { return mergeOption_; }

 protected:
  void onInitialise() override;
  void onCommand(int32_t id) override;

 private:
  std::string message_;
  int32_t mergeOption_ = 0;
};

// Registers the templates, and the clash dialog for the engine's question.
void installImportNameDialogs();

}  // namespace tamrix::importui
