#pragma once
// The dialogs of the spool window: spool properties, display modes, member
// properties, member name and comment, Append and New Spool, and the file
// save dialog of SAVE(PROMPT). The engine fills each dialog's record, runs
// it through the port and applies what comes back; a value out of range is
// reported at once and the dialog opens again on what the user typed, so
// the rules hold without a window.

#include <cstdint>
#include <string>
#include <vector>

namespace tamrix {

class SpoolViewObject;
struct SpoolSaveOptions;

namespace spooldlg {
// "SPOOL_ATTR".
inline constexpr const char* kAttrTemplate = "SPOOL_ATTR";
inline constexpr int32_t kBorders = 6603;
inline constexpr int32_t kMargins = 6610;
inline constexpr int32_t kComments = 6611;
inline constexpr int32_t kNames = 6612;
inline constexpr int32_t kDisplayNames = 6613;
inline constexpr int32_t kTableTitles = 6614;
inline constexpr int32_t kVerticalMargin = 6619;
inline constexpr int32_t kHorizontalMargin = 6620;
inline constexpr int32_t kSpacing = 6621;
inline constexpr int32_t kVerticalMarginLabel = 6632;
inline constexpr int32_t kHorizontalMarginLabel = 6633;
inline constexpr int32_t kAttrTextCapacity = 4;
// The "Font" button: the names font, taken at once.
inline constexpr int32_t kAttrFont = 6634;
// 1 on a root spool: only there the borders box is enabled.
inline constexpr int32_t kRootFlag = 7603;

// "SPOOL_DISPLAYMODE".
inline constexpr const char* kDisplayModeTemplate = "SPOOL_DISPLAYMODE";
inline constexpr int32_t kTableMode = 6622;
inline constexpr int32_t kGraphBox = 6624;
inline constexpr int32_t kGraphMode = 6625;
inline constexpr int32_t kGraphBoxLabel = 6626;
inline constexpr int32_t kTableBoxLabel = 6627;
inline constexpr int32_t kTableBox = 6628;
inline constexpr int32_t kResetNative = 6629;
inline constexpr int32_t kTableModeLabel = 6630;
inline constexpr int32_t kGraphModeLabel = 6631;
// The three texts the boxes switch between; no control shows them.
inline constexpr int32_t kGraphLimitText = 7624;
inline constexpr int32_t kGraphFixedText = 7625;
inline constexpr int32_t kTableLimitText = 7628;

// "SPOOL_OBJECTATTR".
inline constexpr const char* kObjectAttrTemplate = "SPOOL_OBJECTATTR";
inline constexpr int32_t kHeightText = 6604;
inline constexpr int32_t kWidthBox = 6605;
inline constexpr int32_t kHorizontalIndent = 6606;
inline constexpr int32_t kRatioText = 6607;
inline constexpr int32_t kVerticalIndent = 6608;
inline constexpr int32_t kFixedNote = 6615;
inline constexpr int32_t kWidthLabel = 6616;
inline constexpr int32_t kHeightLabel = 6617;
inline constexpr int32_t kRatioLabel = 6618;
// The exact ratio and the fixed-width flag, kept by the dialog.
inline constexpr int32_t kRatioValue = 7607;
inline constexpr int32_t kFixedWidthFlag = 7615;
inline constexpr int32_t kIndentCapacity = 8;
inline constexpr int32_t kSizeCapacity = 10;

// "SPOOL_NAME" and "SPOOL_DUPLICATENAME".
inline constexpr const char* kNameTemplate = "SPOOL_NAME";
inline constexpr const char* kDuplicateNameTemplate = "SPOOL_DUPLICATENAME";
inline constexpr int32_t kDisplayName = 6623;
inline constexpr int32_t kPrompt = 6631;
inline constexpr int32_t kName = 6632;
inline constexpr int32_t kNameCapacity = 64;

// The one-field dialogs.
inline constexpr const char* kCommentTemplate = "SPOOL_OBJCOMMENT";
inline constexpr const char* kAddObjectTemplate = "SPOOL_ADDOBJECT";
inline constexpr const char* kAddSpoolTemplate = "SPOOL_ADDSPOOL";
inline constexpr int32_t kText = 6406;
inline constexpr int32_t kTextCapacity = 256;

// "SPOOL_FILESAVE".
inline constexpr const char* kFileSaveTemplate = "SPOOL_FILESAVE";
inline constexpr int32_t kFileName = 6455;
inline constexpr int32_t kBrowse = 6456;
inline constexpr int32_t kFileType = 6457;
inline constexpr int32_t kIncludeTitles = 6664;
inline constexpr int32_t kIncludeComments = 6665;
}  // namespace spooldlg

// Error codes the dialogs and the window report.
namespace spoolerror {
inline constexpr int32_t kResizeClosed = 1554;
inline constexpr int32_t kTreeWhileEditing = 1566;
inline constexpr int32_t kSettingsWhileEditing = 1567;
inline constexpr int32_t kBadDisplayLimit = 1571;
inline constexpr int32_t kDisplayModeWhileEditing = 1572;
inline constexpr int32_t kResizeFixedWidth = 1574;
inline constexpr int32_t kEditOutsideEditSpool = 1576;
inline constexpr int32_t kBordersOnChild = 1579;
}  // namespace spoolerror

// The spool properties: flags, spacing and margins. True after OK.
bool runSpoolAttrDialog(SpoolViewObject& spool);
// The font dialog on the spool's names font, its colour starting white; on
// OK the spool takes the font. True when it was taken.
bool chooseSpoolNamesFont(SpoolViewObject& spool);
// The display modes of the root spool (error 1572 on any other). True after
// OK with the modes applied.
bool runDisplayModeDialog(SpoolViewObject& spool);
// Size and indents of member `index` of `owner`; `paneZoom` is the zoom of
// the pane that shows it. True after OK with the values applied.
bool runMemberPropertiesDialog(SpoolViewObject& owner, int32_t index, double paneZoom);
// The name and display name of member `index`, asked again while the name
// is taken or illegal. True after a rename.
bool runMemberNameDialog(SpoolViewObject& owner, int32_t index);
// What is wrong with a member name for the spool: the dialog's message
// for a name another member uses or an illegal one, empty when it passes.
std::string spoolNameProblem(const SpoolViewObject& owner, const std::string& name, int32_t exceptIndex);
// The name dialog ("SPOOL_NAME") from the name, the display name and the
// message, asked again until the name passes; false on Cancel. The name
// comes back upper-cased. `sawIllegal`, when given, is set once an illegal
// name was typed.
bool askSpoolMemberName(const SpoolViewObject& owner, int32_t exceptIndex, std::string& name,
                        std::string& display, const std::string& prompt, bool* sawIllegal);
// The duplicate-name dialog of a move ("SPOOL_DUPLICATENAME") with the
// proposed name; false on Cancel. The name is taken as typed, upper-cased.
bool askDistinctMemberName(const std::string& oldName, std::string& name, std::string& display);
// The comment lines of member `index`. True after OK.
bool runMemberCommentDialog(SpoolViewObject& owner, int32_t index);
// Append: existing objects by name, or new empty child spools. The number
// of members appended; a failure is shown and ends the loop.
int32_t runAppendObjectsDialog(SpoolViewObject& spool);
int32_t runNewSpoolsDialog(SpoolViewObject& spool);
// The file save dialog; false when cancelled. Without a user (batch runs)
// the options stand.
bool runSpoolFileSaveDialog(SpoolViewObject& spool, SpoolSaveOptions& options);

// The comment text split into lines the way the comment dialog stores them:
// at most 80 characters a line; a line of exactly 80 continues with the
// next 80, any shorter one ends at CR LF.
std::vector<std::string> splitCommentLines(const std::string& text);

// The name with its extension replaced by `extension`, or added when it has
// none and `addWhenMissing`; a name without a file part stays.
std::string withSpoolFileExtension(const std::string& name, const char* extension, bool addWhenMissing);

}  // namespace tamrix
