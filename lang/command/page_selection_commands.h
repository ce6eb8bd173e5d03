#pragma once
// The commands that choose the current workfile and page and change the
// page's range: WORKFILE (WF), WFSELECT, WFUSE, PAGESELECT, PAGESELECTID,
// PAGERENAME (RENAMEPAGE), PAGEDELETE (DELETEPAGE), EXPAND, RANGE and
// WFSTATS. Every handler but WORKFILE and WFUSE needs an active workfile
// page (error 20). Failures are left in the thread's error record for the
// processor to show at the end of the line.
//
// A workfile is named by its name or by its file (with or without folder and
// extension), without case.
// A token "workfile::page" (or "workfile\page" for a name without an
// extension) names a page of an open workfile: WFSELECT, and PAGESELECT and
// PAGESELECTID for a token holding a backslash, select the workfile and then
// the page.

#include <cstdint>

#include "runtime/text/vstring.h"

namespace tamrix {

class CommandProcessor;
class workbook;

// Errors of these commands.
inline constexpr int32_t kInvalidPageNumberError = 1931;
inline constexpr int32_t kNoFileExtensionError = 1933;

// The open workfile of the name: its own name, or its file's name with or
// without folder and extension (letters compared without case); null when
// none is open under it.
workbook* findOpenWorkbook(std::string_view name);

// Makes the open workfile of the name current (with a page part, that page
// of it active). Error 182 with the name when no workfile of that name is
// open, 866 with the page name for a page it lacks. Null on failure.
workbook* selectOpenWorkfile(const vstring& spec);

void workfileCommand(CommandProcessor& p);            // WORKFILE, WF
void selectWorkfileCommand(CommandProcessor& p);      // WFSELECT
void useWorkfileCommand(CommandProcessor& p);         // WFUSE
void selectPageCommand(CommandProcessor& p);          // PAGESELECT
void selectPageByNumberCommand(CommandProcessor& p);  // PAGESELECTID
void renamePageCommand(CommandProcessor& p);          // PAGERENAME, RENAMEPAGE
void deletePageCommand(CommandProcessor& p);          // PAGEDELETE, DELETEPAGE
void rangeCommand(CommandProcessor& p);               // EXPAND, RANGE
void workfileStatsCommand(CommandProcessor& p);       // WFSTATS

// Puts the handlers beside their words.
void registerPageSelectionCommands();

}  // namespace tamrix
