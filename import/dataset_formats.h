#pragma once
// The dataset library's formats as the engine sees them: which format a file
// name denotes and each format's row of the format table, answered by the
// library's own exports. Making the table also hands the library the
// program's clipboard as its data objects, so that "<clipboard>" tells the
// format of what was copied.

namespace tamrix {

class DatasetFormatTable;

const DatasetFormatTable& datasetLibraryFormats();

}  // namespace tamrix
