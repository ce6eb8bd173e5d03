#pragma once
// DELETE (D) and RENAME (R): objects of workfile pages named by names,
// wildcard patterns and object specifications, or entries of databases.
// DELETE asks before each deletion outside programs ("Yes to All" stops the
// asking); the page's own objects and protected ones are kept and named
// together in one error 11 at the end.

#include <cstdint>
#include <string>

#include "runtime/error_codes.h"

namespace tamrix {

class CommandProcessor;
class nobject;
class workfile;

// Error codes of the two commands.
inline constexpr int32_t kKeptObjectsError = errorcode::kCannotRenameOrDelete;
// The internal error, raised to stop a list run and cleared by its caller.
inline constexpr int32_t kKeptListSignal = errorcode::kInternal;

// Set while DELETE works through several names in a row; the workfile
// window leaves its repaints until it is cleared.
extern bool deleteBatchActive;

// The DELETE and D command.
void deleteObjects(CommandProcessor& p);
// The RENAME and R command.
void renameObjects(CommandProcessor& p);

// Deletes the active page's objects named by p.objectName, asking with the
// answer (6, 160, 7, 2) carried from name to name. Returns the names of the
// objects kept (joined by ", "); allInUse is cleared when one of them is not
// kept for being in use. Error 500 signals a kept list outside programs.
std::string deleteObjectsInPage(CommandProcessor& p, int32_t& answer, bool& allInUse);
// Renames the active page's objects named by p.objectName to the next token
// of the argument text.
void renameObjectsInPage(CommandProcessor& p);

// Takes a named object out of the page and frees it. An object that others
// still hold (after the workbook's match index cache let go of it) leaves
// the page's lists at once, its dependants are told, and it becomes its
// holders': the last release frees it, so no holder is left with a freed
// object. Inside a program the program's object list may take it instead.
// False with error 11 for the page's own objects.
bool retireObject(workfile& page, nobject& o);

// Puts the handlers beside DELETE, D, RENAME and R.
void registerDeleteRenameCommands();

}  // namespace tamrix
