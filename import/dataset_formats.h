#pragma once
// The dataset library's formats as the engine sees them: which format a file
// name denotes and each format's row of the format table. The dataset
// library is a library of its own that the engine reaches only through its
// exports; until it is built and loaded, it offers no format.

namespace tamrix {

class DatasetFormatTable;

const DatasetFormatTable& datasetLibraryFormats();

}  // namespace tamrix
