#pragma once
// A page written out to a foreign dataset: one data table with a column per
// series (the page's dates or identifiers first) and a row per observation
// of the write sample.

#include <span>

namespace tamrix {

class vstring;
class workfile;

// `text` names the target (file or connection, then table and clauses);
// the options are the save command's, as typed. Failures leave the thread's
// error set, and a file this export created is removed again.
void exportForeignDataset(const vstring& text, workfile& page, std::span<const vstring> options);

}  // namespace tamrix
