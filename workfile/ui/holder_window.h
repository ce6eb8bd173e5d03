#pragma once
// Holder windows (a workfile page's, a database's) and the rules their
// object lists keep: the default size, the title made from the holder's
// kind and file path, commands run on the selected objects, where a drop is
// taken, the workfile list's two-line header as the width allows, the
// context menu a selection gets, and the limit on windows opened at once.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/layout/list_layout.h"
#include "runtime/error_codes.h"

namespace tamrix {

class object;
class objectList;
class ObjectWindow;

inline constexpr int32_t kTooManyObjectWindowsError = 1734;
// Windows that may be open after opening each selected object in its own.
inline constexpr int32_t kMaxSeparateWindows = 40;

namespace holderui {

// w = the list column width of the sample text (listpane::columnWidthFor
// over 20 characters); 3w + 3 when 3w reaches 300, else 4w + 3.
int32_t defaultHolderWindowWidth(const listpane::Measure& measure, bool lowerCase);
// 24 pixels per list line (at least 16 lines) and 8.
int32_t defaultHolderWindowHeight(int32_t listLines);

// The file's base name: no folder, drive or extension, either separator.
std::string baseFileName(std::string_view path);
// Kind word (first letter upper-cased) + ": " + the upper-cased base name
// or "UNTITLED"; outside the alternate mode, " - (" + the path + ")" when
// the name is not the whole path.
std::string holderWindowTitle(std::string_view kindText, std::string_view path, bool alternate);

// Whether an object is one of the page's built-in results that commands on
// a selection leave out unless asked ("C" and "RESID").
bool isReservedName(std::string_view name);
// The command word, a blank and the selected names; empty (error 70
// raised) when nothing is selected.
std::string selectionCommand(std::string_view command, const objectList* selection, bool includeReserved);
// Runs selectionCommand through the command processor with the window as
// the context; false when nothing was selected. Pending errors are shown.
bool runCommandOnSelection(std::string_view command, const objectList* selection, bool includeReserved,
                           ObjectWindow* window);

// A drop is taken at or below the first object row, and from the pane onto
// itself only when the caller allows it.
bool acceptsDropAt(int32_t y, int32_t topMargin, bool fromSelf, bool allowSelf);

// The range line of the workfile list's header as the width allows: the
// gap between the range text and the filter text must be 12 pixels; the
// "Filter: " word goes first, then the range's "   --   N obs".
struct HeaderLine {
  std::string range;
  std::string filter;
  int32_t gap = 12;
};
HeaderLine layoutRangeLine(std::string_view rangeText, int32_t observations, std::string_view filterText,
                           int32_t clientWidth, int32_t labelWidth, const listpane::Measure& measure);

// The popup of the workfile list for a selection of these type codes: 75
// for none, 65 for one, 66 for several series or groups, 89 for several
// estimation objects, else 65.
int32_t workfileContextMenu(std::span<const int32_t> selectedTypes);

// Opening each of `selected` objects in its own window with `open` windows
// already open: false with error 1734 when they would exceed the limit.
bool mayOpenSeparately(int32_t selected, int32_t open);

// Whether "Export to file..." is offered: one object other than "RESID" of
// type 4, 5, 6, 15, 18, 19, 38 or 44, or several all of type 15, 38 or 44.
struct ListedKind {
  int32_t type = 0;
  std::string name;
};
bool mayExport(std::span<const ListedKind> selected);

// The status text of the workfile list's object under the mouse: the type
// name with a capital first letter, ": ", the name, four blanks, the
// description label (the display name when it is empty) and
// "    Modifed: " with the change time, in local time, day or month first
// ("14/11/23  22:13", "11/14/23  22:13").
std::string workfileHoverText(std::string_view typeName, std::string_view name, std::string_view description,
                              std::string_view displayName, int64_t changeSeconds, bool dayFirst);

// What the list's "Open" does with several selected objects.
enum class OpenSeveral {
  Combined,      // all graphs, or all series and groups: one window of them all
  AskSeparate,   // mixed: each in its own window if the user agrees
  TooMany,       // mixed, and more windows than the limit: error 1734
};
OpenSeveral openSeveralRule(std::span<const int32_t> selectedTypes, int32_t openWindows);

// What Select All leaves selected of the listed objects.
std::vector<object*> selectableObjects(std::span<object* const> listed);

}  // namespace holderui
}  // namespace tamrix
