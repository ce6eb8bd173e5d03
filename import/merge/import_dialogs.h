#pragma once
// The questions an import into a page asks the user: the name-clash dialog
// of one incoming series, and the workfile-import dialog in which the method
// and the identifier texts are chosen. Both go through the user-interface
// port; the windowed program installs the workfile-import dialog, and a
// quiet import never asks.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "import/merge/wf_import_match.h"

namespace tamrix {

// Answers of the name-clash dialog ("WF_IMPORT_OPTIONSLIST"); the "All"
// answers hold for the rest of the import.
namespace clashanswer {
inline constexpr int32_t kCancelAll = 2;
inline constexpr int32_t kCancel = 7;
inline constexpr int32_t kRename = 168;
inline constexpr int32_t kRenameAll = 169;
inline constexpr int32_t kOverwrite = 170;
inline constexpr int32_t kOverwriteAll = 171;
inline constexpr int32_t kUpdate = 1000;
inline constexpr int32_t kUpdateAll = 1001;
inline constexpr int32_t kPreferSource = 1002;
inline constexpr int32_t kPreferSourceAll = 1003;
inline constexpr int32_t kPreferDestination = 1004;
inline constexpr int32_t kPreferDestinationAll = 1005;
}  // namespace clashanswer

// The control of the name-clash dialog that shows its message.
inline constexpr int32_t kClashMessageControl = 101;

// Asks what to do with an incoming series whose name is taken; the message
// is the name followed by " already exists in the workfile.". A dialog that
// cannot be shown answers as "All" of Cancel, which stops the import.
int32_t runNameClashDialog(const std::string& name);

// The choices of the workfile-import dialog, filled from the request and
// read back after "Finish" or "<Back".
struct WFImportSettings {
  workfile* destPage = nullptr;
  workfile* sourcePage = nullptr;
  int32_t method = importmethod::kUndecided;
  std::string sampleText;
  std::string idText;
  std::string destIdText;
  FrequencyCalendar calendar;
  FrequencyConversion conversion;
  int32_t expansion = 0;
  std::string renameText;
  uint32_t flags = 0;
  std::vector<series*> seriesList;
  // "Match NA values in index series": missing identifiers match as a
  // category of their own (merge flag 0x100) in this import.
  int32_t matchNA = 0;
  // The source's dataset format (-1 none), whether it is a binary file, and
  // the wizard's steps including this dialog's (1 without a wizard; 0 after
  // a wizard whose captions did not count this dialog: no step caption).
  int32_t formatId = -1;
  int32_t binarySource = 0;
  int32_t stepCount = 1;
  // Where the dialog stood when it last closed; -99 for none.
  std::array<int32_t, 2>* windowPosition = nullptr;
};

// The dialog's callback after the user changed a choice: with
// refillDefaults the id texts are filled in again for the chosen method,
// then the matching is set up with the choices; when that works and the
// source has identifier series with a calendar, the calendar goes back into
// the settings. Whether the set-up worked (its error is then pending).
[[nodiscard]] bool recheckImportSettings(WFImportMatch& match, WFImportSettings& settings, bool refillDefaults);

class WFImportPreview;
// The dialog's refresh after a change: recheckImportSettings, then the
// preview refilled with the settings' list, flags and rename text. Whether
// the set-up worked.
[[nodiscard]] bool recheckImportPreview(WFImportMatch& match, WFImportPreview& preview, WFImportSettings& settings,
                                        bool refillDefaults);

// Results of the workfile-import dialog.
inline constexpr int32_t kImportDialogFinish = 1;
inline constexpr int32_t kImportDialogCancel = 2;
inline constexpr int32_t kImportDialogBack = 6484;

// Runs the workfile-import dialog over the settings and the matching, which
// the dialog sets up again as the user changes a choice. Without an
// installed dialog the answer is Cancel.
using WFImportDialogRunner = std::function<int32_t(WFImportSettings& settings, WFImportMatch& match)>;
int32_t runWFImportDialog(WFImportSettings& settings, WFImportMatch& match);
// Installs the dialog and returns the one it replaces.
WFImportDialogRunner installWFImportDialog(WFImportDialogRunner runner);
// Whether a window can show the dialog (none in headless runs).
bool wfImportDialogInstalled();

}  // namespace tamrix
