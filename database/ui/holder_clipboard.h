#pragma once
// Copy, paste and drop of objects between the holder windows of workfile
// pages and databases. Copy puts the selected names on the clipboard as
// text with the program's own holder format beside them, and makes the
// window the clipboard owner; paste runs the transfer the kinds of source
// and destination call for:
//
//   page -> page          copies (under free names within one workfile)
//   page -> database      one STORE of all the names
//   database -> page      a fetch of each name
//   database -> database  the database window's copy
//
// Paste also takes foreign data (a file name, text, CSV and the formats of
// the dataset library) through the foreign-data import. A drop from another
// holder offers "Copy to new workfile" or "Copy to new page" first.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "workfile/ui/workfile_window.h"

namespace tamrix {
class dbEntry;
class txDatabase;
class workbook;
class workfile;
}  // namespace tamrix

namespace tamrix::gui {

inline constexpr int32_t kNoClipboardDataError = 1634;
// The drop menus (their commands are menucommand::kExecuteDrop and
// kCancelDrop).
inline constexpr int32_t kDropToNewWorkfileMenu = 147;
inline constexpr int32_t kDropToNewPageMenu = 148;
// The dialogs of Paste Special and of a group pasted from another workfile.
inline constexpr const char* kPasteFormatTemplate = "PASTE_FMT_SELECTION";
inline constexpr int32_t kPasteFormatList = 6501;  // one label a line; the number is the choice (-1: none)
inline constexpr const char* kGroupPasteTemplate = "GROUP_PASTE";
inline constexpr int32_t kGroupPasteLabel = 6510;
inline constexpr int32_t kGroupPasteChoice = 6511;  // 0 both, 1 the series only, 2 the definition only
inline constexpr int32_t kGroupPasteOkToAll = 160;

// What a holder window holds: a workbook with its page, or a database.
struct HolderRef {
  workbook* book = nullptr;
  std::string pageName;  // the page the objects came from, looked up again when used
  txDatabase* database = nullptr;
  bool isDatabase() const { return database != nullptr; }
  bool empty() const { return book == nullptr && database == nullptr; }
  // The page, when the workbook is still open and still has it.
  workfile* page() const;
};
HolderRef holderOf(TOHWindow& window);

// The clipboard owner and its copy list.
TOHWindow* clipboardOwner();
const std::vector<std::unique_ptr<dbEntry>>& clipboardCopyList();
// Copy: the selection's names as text (in the detailed form, one line of
// name, type and description a name) and the holder record.
void copySelectedObjects(TOHWindow& window, bool detailed);
// Whether the clipboard holds this process's own copied objects.
bool ownClipboardValid();
// The window goes: when its objects are on the clipboard, the clipboard
// is emptied.
void releaseClipboardOwner(TOHWindow* window);
// The copied names as the clipboard's text; empty when the clipboard is not
// the program's own (error 418 when its text cannot be read).
std::string clipboardNamesText();

// The pane operations.
void pasteIntoHolder(TOHWindow& window);
void pasteSpecialIntoHolder(TOHWindow& window);
// Pastes the clipboard owner's copy list into the window's holder.
void pasteOwnObjects(TOHWindow& window, bool special);
// The same with a given source and list.
void dropHolderObjects(TOHWindow& window, const HolderRef& source, const std::vector<std::string>& names,
                       bool special);
// Whether Paste (special false) or Paste Special is offered for a list pane.
bool holderPasteEnabled(bool special);

// The formats Paste Special offers: 0 "Text", 1 "Excel Binary Format".
struct PasteFormat {
  int32_t id;
  std::string label;
};
std::vector<PasteFormat> offeredPasteFormats();

// The paste of foreign data from the main menu into the workbook (null: a
// new workfile): a file name on the clipboard is imported (opened with
// WFOPEN without a workbook), other data imported from the clipboard.
void pasteIntoWorkfile(workbook* book);
// A file name on the clipboard opens with OPEN, its name quoted; other data
// is pasted as a new workfile.
void openFromClipboard();

// A drop of holder objects onto a workfile window (null target: the frame
// for a new workfile): the menu offers the copy; without a source the drop
// runs at once.
void beginDrop(TSubWindow* menuOwner, workbook* target, const HolderRef& source, std::vector<std::string> names,
               const Point* at);
void executeDrop();
// Registers the dialogs of Paste Special and the group paste.
void registerHolderPasteDialogs();
void cancelDrop();
bool dropPending();

}  // namespace tamrix::gui
