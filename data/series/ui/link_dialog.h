#pragma once
// The paste-special dialog over a paste record: a copy or a link, the new
// name, and how observations are matched (by date with frequency
// conversion, or by a match merge with identifiers and a contraction). The
// templates choose what it offers: everything ("LINK_PASTE"), frequency
// conversion ("LINK_PASTEFC"), the contraction of text values
// ("LINK_PASTEALPHA"), the name ("LINK_PASTE_NAME"), or a workfile import's
// conversion methods ("WF_IMPORT_CONVMETHOD"). It ends with 1 (OK), 160 (OK
// to All), 7 (skip this object) or 2 (Cancel All).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "gui/dialogs/dialog_window.h"

class QComboBox;
class QWidget;

namespace tamrix {

struct LinkPasteSpec;

namespace linkdlg {
inline constexpr std::string_view kPaste = "LINK_PASTE";
inline constexpr std::string_view kPasteFrequency = "LINK_PASTEFC";
inline constexpr std::string_view kPasteAlpha = "LINK_PASTEALPHA";
inline constexpr std::string_view kPasteName = "LINK_PASTE_NAME";
inline constexpr std::string_view kImportConversion = "WF_IMPORT_CONVMETHOD";
// A link series' page of its "Properties" sheet.
inline constexpr std::string_view kLinkPage = "SERIES_PROP_LINK_SPEC";

inline constexpr int32_t kByValue = 3600;
inline constexpr int32_t kByDate = 3601;
inline constexpr int32_t kByMatchMerge = 3602;
inline constexpr int32_t kHighToLow = 3610;
inline constexpr int32_t kLowToHigh = 3611;
inline constexpr int32_t kNoPartialPeriods = 3612;
inline constexpr int32_t kContraction = 3613;
inline constexpr int32_t kSourceIds = 3614;
inline constexpr int32_t kDestinationIds = 3615;
inline constexpr int32_t kSourceSeries = 3617;
inline constexpr int32_t kSourcePage = 3618;
inline constexpr int32_t kGroupTitle = 3619;
inline constexpr int32_t kNamePattern = 3620;
inline constexpr int32_t kSourceSample = 3621;
inline constexpr int32_t kExpandedName = 3624;
inline constexpr int32_t kAsLink = 3625;
inline constexpr int32_t kNaAsCategory = 3626;
inline constexpr int32_t kQuantile = 3627;
inline constexpr int32_t kQuantileLabel = 3628;
inline constexpr int32_t kMergeGroup = 3629;
inline constexpr int32_t kConversionGroup = 3630;
inline constexpr int32_t kHighToLowLabel = 3631;
inline constexpr int32_t kLowToHighLabel = 3632;
inline constexpr int32_t kContractionLabel = 3633;
inline constexpr int32_t kSourceIdsLabel = 3634;
inline constexpr int32_t kDestinationIdsLabel = 3635;
inline constexpr int32_t kSampleLabel = 3636;
inline constexpr int32_t kMergeByGroup = 3637;
inline constexpr int32_t kOkToAll = 160;
inline constexpr int32_t kSkip = 7;
inline constexpr int32_t kCancelAll = 2;
}  // namespace linkdlg

// What the link controls do over a paste record, on the paste dialog or a
// series' link page: the lists and edits filled from the record and read
// back, the group title and the match-by text, and which controls show and
// are enabled as the user changes the merge, the methods and the names.
class LinkControls {
 public:
  LinkControls(LinkPasteSpec& spec, gui::TemplateControls& controls, QWidget& host);
  // Fills the controls from the record, wires them and updates them.
  void initialise();
  void exchange(bool save);
  void update();
  // Called when the source page or series is edited, before the controls
  // are updated: the host derives again what the pages allow.
  std::function<void(LinkPasteSpec&)> sourceEdited;

 private:
  QWidget* item(int32_t id) const;
  QComboBox* combo(int32_t id) const;
  bool isChecked(int32_t id) const;
  void show(int32_t id, bool on);
  void enable(int32_t id, bool on);
  void setText(int32_t id, const std::string& text);
  void showSourceTexts();
  void fillContractions();
  void readNames();

  LinkPasteSpec& spec_;
  gui::TemplateControls& controls_;
  QWidget& host_;
  // The alpha state the contraction list was filled for; -1 before.
  int32_t listedAlpha_ = -1;
  bool filling_ = false;
};

class LinkDialog : public gui::DialogWindow {
 public:
  LinkDialog(LinkPasteSpec& spec, std::string_view templateName, QWidget* owner);

 protected:
  void onInitialise() override;
  bool exchangeData(bool save) override;
  void onCommand(int32_t id) override;

 private:
  LinkControls links_;
};

// Runs the dialog modally on the record; the button it ended with.
int32_t runLinkDialog(LinkPasteSpec& spec, std::string_view templateName);

}  // namespace tamrix
