#pragma once
// The dataset library's formats as the engine sees them: which format a file
// name denotes and each format's row of the format table, answered by the
// library's own exports. Making the table also hands the library the
// program's clipboard as its data objects, so that "<clipboard>" tells the
// format of what was copied.

#include <string_view>

namespace tamrix {

class DatasetFormatTable;

const DatasetFormatTable& datasetLibraryFormats();

// Whether a file of the extension (upper case, with its dot: ".DTA") is one
// of the dataset library's formats, so that opening it makes a workfile: the
// extension is one of a format's filter patterns ("*.sas7bdat" ...).
bool isDatasetFileExtension(std::string_view upperCaseExtension);

}  // namespace tamrix
