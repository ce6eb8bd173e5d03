#pragma once
// The keyword table of the file types that a "type=" option names, as the
// file-type rules of the runtime read it. Foreign data import owns the
// table; its rows come with the import formats.

namespace tamrix {

class FileTypeKeywordTable;

const FileTypeKeywordTable& importFileTypeKeywords();

}  // namespace tamrix
