/*
 * Resolves a file-type word to a transfer format id by searching three sources in turn: the native
 * words listed here, the database engine's formats and the dataset library's short names. The
 * first match wins, so a native word hides an equal name further on. The keyword table is a thin
 * wrapper that turns the -1 of a failed search into an empty optional.
 */
#include "import/services/file_type_keywords.h"

#include "dataset/api/dataset_exports.h"
#include "dbengine/api/tx_dbase.h"
#include "runtime/files/file_format_lookups.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {

// The table's codes are the transfer's format ids, which the file-type rules
// read under names of their own, and the dataset library's ids among them
// are its own.
static_assert(kFirstDatasetKeywordCode == transferformat::kFirstDataset);
static_assert(kNativeKeywordCodeOffset == transferformat::kNativeFileOffset);
static_assert(kDatasetFormatOdbcSource == transferformat::kOdbc);
static_assert(transferformat::kOdbc == DS_FORMAT_ODBC_SOURCE);
static_assert(transferformat::kText == DS_FORMAT_TEXT);

// The null test must come before the name is compared as text, and the empty test keeps an empty
// word from matching a format that has no name.
bool sameWord(std::string_view word, const char* name) {
  return name != nullptr && *name != 0 && asciiEqualsNoCase(word, name);
}

class ImportKeywordTable final : public FileTypeKeywordTable {
 public:
  std::optional<int32_t> fileTypeKeywordCode(std::string_view keyword) const override {
    const int32_t id = formatIdOfTypeWord(keyword);
    if (id < 0) return std::nullopt;
    return id;
  }
};

}  // namespace

int32_t datasetFormatFromShortName(std::string_view word) {
  for (int i = 0; i < DsGetFormatCount(); ++i) {
    const DsFormatInfo* row = DsGetFormatTableEntry(i);
    if (row != nullptr && sameWord(word, row->shortName)) return row->id;
  }
  return -1;
}

int32_t formatIdOfTypeWord(std::string_view word) {
  if (word.empty()) return -1;
  // The description and the file names are the reference's (doc/make_reference.py).
  static constexpr struct {
    const char* word;
    int32_t id;
    const char* description;
    const char* files;
  } kNativeWords[] = {{"prg", transferformat::kProgram, "Program file", "*.prg"},
                      {"dos", transferformat::kOldWorkfile, "Workfile of the earlier two-file kind", "*.wf"},
                      {"brenlock", transferformat::kOldWorkfile, "Workfile of the earlier two-file kind", "*.wf"},
                      {"mac", transferformat::kMacWorkfile, "Macintosh workfile of the earlier kind", "*.mac; *macw"},
                      {"txdb", TX_FORMAT_ID_NATIVE, "Tamrix database", "*.tdb"}};
  for (const auto& row : kNativeWords)
    if (sameWord(word, row.word)) return row.id;
  for (int32_t i = 0;; ++i) {
    // An id of 0 ends the engine's list, whereas an id without attributes is merely skipped and
    // the search goes on.
    const int32_t id = databaseFormatIdAt(i);
    if (id == 0) break;
    const tx_format_entry* row = get_format_attributes(id);
    if (row == nullptr) continue;
    // The engine's own workfile format reads as an old workfile.
    if (sameWord(word, row->shorttype) || sameWord(word, row->type))
      return id == TX_FORMAT_ID_WORKFILE ? transferformat::kOldWorkfile : id;
  }
  // Reached only when both earlier searches found nothing, so the -1 of this last one is the
  // answer for an unknown word.
  return datasetFormatFromShortName(word);
}

const FileTypeKeywordTable& importFileTypeKeywords() {
  static const ImportKeywordTable table;
  return table;
}

}  // namespace tamrix
