#pragma once
// The file-type words of "type=" options: the short names of the dataset
// library's formats ("stata", "excel"), the database engine's type names and
// one-letter codes, and the native words ("prg", "mac"). Each word names a
// format id of the transfer; the file-type rules read the same table.

#include <cstdint>
#include <string_view>

#include "runtime/files/file_types.h"

namespace tamrix {

class FileTypeKeywordTable;

// The format ids of an import or export, in one number space: 0 to 99 the
// database engine's formats (its own ids, TX_FORMAT_ID_NATIVE ...), 100 to
// 200 the dataset library's (its own ids, dataset::formatid), 201 and up
// native files (the id minus kNativeFileOffset is the file type, filetype::),
// -1 not known.
namespace transferformat {
inline constexpr int32_t kUnknown = -1;
inline constexpr int32_t kFirstDataset = 100;
inline constexpr int32_t kLastDataset = 200;
inline constexpr int32_t kOdbc = 109;  // the dataset library's ODBC source, as its interface numbers it
inline constexpr int32_t kText = 113;  // the interface's DS_FORMAT_TEXT
inline constexpr int32_t kNativeFileOffset = 200;
inline constexpr int32_t kOldWorkfile = kNativeFileOffset + filetype::kOldWorkfile;
inline constexpr int32_t kWorkfile = kNativeFileOffset + filetype::kWorkfile;
inline constexpr int32_t kMacWorkfile = kNativeFileOffset + filetype::kMacintoshWorkfile;
inline constexpr int32_t kProgram = kNativeFileOffset + filetype::kProgram;
inline constexpr int32_t kWorkfile2 = kNativeFileOffset + filetype::kWorkfile2;
}  // namespace transferformat

const FileTypeKeywordTable& importFileTypeKeywords();

// The format id a type word names, compared without case on the whole word;
// -1 for none.
int32_t formatIdOfTypeWord(std::string_view word);
// The dataset library format whose short name is the word; the first row
// wins ("SAS" names two formats). -1 for none.
int32_t datasetFormatFromShortName(std::string_view word);

}  // namespace tamrix
