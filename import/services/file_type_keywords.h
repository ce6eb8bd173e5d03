#pragma once
// The file-type words of "type=" options: the short names of the dataset
// library's formats ("stata", "excel"), the database engine's type names and
// one-letter codes, and the native words ("prg", "mac"). Each word names a
// format id of the transfer (0 to 99 databases, 100 to 200 datasets, 201
// and up native files); the file-type rules read the same table.

#include <cstdint>
#include <string_view>

namespace tamrix {

class FileTypeKeywordTable;

const FileTypeKeywordTable& importFileTypeKeywords();

// The format id a type word names, compared without case on the whole word;
// -1 for none.
int32_t formatIdOfTypeWord(std::string_view word);
// The dataset library format whose short name is the word; the first row
// wins ("SAS" names two formats). -1 for none.
int32_t datasetFormatFromShortName(std::string_view word);

}  // namespace tamrix
