#pragma once
// Opening workfiles by file type, the list of open workfiles and the recent
// files. The operations on pages and workbooks (saveByFileType,
// loadByFileType, the save dialogs) are declared with their classes and
// defined in workfile_files.cpp.
//
// File types (filetype:: of runtime/files/file_types.h): 3 and 5 are the
// earlier product's forms (legacy_route.h); 4 and 15 workfile files; 9 to 13
// databank files (database/databank_files.h); the rest foreign data
// (import/foreign_data_writer.h).

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class workbook;

// Opens a workfile file: with `into`, its pages are loaded into that
// workbook (which is returned); otherwise a new workbook is filled, given a
// window (unless hidden) and registered among the open workfiles. The path
// keeps its case; without an extension it takes ".wf" for type 3, its own
// for type 5, else ".wf1". Error 21 when 31 workfiles are open, before the
// file is touched. A partial load (456) still opens the workbook and leaves
// 456 pending once; the workbook then keeps no window path, so that a save
// asks for a name. Null with the error pending on failure, the previous
// current page restored.
workbook* openWorkfileFile(const vstring& path, int32_t type, std::span<const vstring> options,
                           workbook* into, bool addToRecent, bool hidden);

// The open workfile of that name (its name or its path's base name, without
// case); null when none.
workbook* findOpenWorkfile(const vstring& name);

// Records a path among the recent files. The program installs the settings
// store's recorder, which writes the list; the built-in one keeps the list
// of the settings record: the path first, an equal spelling once, nothing
// while a program runs or an error is pending.
using RecentFileRecorder = std::function<void(std::string_view path)>;
RecentFileRecorder installRecentFileRecorder(RecentFileRecorder recorder);
void recordRecentFile(const vstring& path);

}  // namespace tamrix
