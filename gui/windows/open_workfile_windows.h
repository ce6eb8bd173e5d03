#pragma once
// The window side of the open workfiles: each workfile's window, finding a
// workfile or its window by name, making one current by position or by a
// "workfile::page" name, and choosing the next current workfile when one is
// closed. The workfiles themselves are the workfile layer's list
// (openWorkbooks); opening a 32nd is refused there with error 21.

#include <cstdint>
#include <string_view>

namespace tamrix {
class vstring;
class workbook;
}  // namespace tamrix

namespace tamrix::gui {

class TBaseWindow;

// The active page when it is a workbook itself, else null (no page, or a
// page that is not one); activeWorkbook (object_location.h) answers instead
// the workbook that holds the active page.
workbook* activePageAsWorkbook();
TBaseWindow* findWindowByWorkbook(const workbook* book);
// The active workfile's window; null when none is active or it has none.
TBaseWindow* activeWorkbookWindow();
// The active workfile's window when its name matches (without case), else
// the first open workfile's whose name matches; null when none.
TBaseWindow* findWindowByName(const vstring& name);
// The same search answering the workfile; the active workfile is tried
// first, with or without a window.
workbook* findWorkbookByName(const vstring& name);
// Makes the open workfile at the index current; nothing beyond the last.
void selectWorkbook(int32_t index);
// Makes the workfile (and, after "::", its page) of the name current. The
// name may be quoted; a workfile part with an extension is compared with
// the window's file path. False with error 182 for the whole name when no
// open workfile has it (or its page).
[[nodiscard]] bool selectWorkbookByName(const vstring& name);
// Closes the workfile; when it was current, the workfile of the frame's
// active child becomes current, else the first open one.
void removeWorkbook(workbook* book);

}  // namespace tamrix::gui
