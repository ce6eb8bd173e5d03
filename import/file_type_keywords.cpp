/*
 * Matches a file-type keyword, ignoring case, against a constant table that has no rows, so a
 * lookup runs through no comparison and ends in nullopt.
 */
#include "import/file_type_keywords.h"

#include <span>

#include "runtime/files/file_format_lookups.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

struct KeywordRow {
  const char* keyword;
  int32_t code;
};

// No import format is built yet, so no keyword names one.
constexpr std::span<const KeywordRow> kKeywords{};

class ImportKeywordTable final : public FileTypeKeywordTable {
 public:
  std::optional<int32_t> fileTypeKeywordCode(std::string_view keyword) const override {
    vstring word;
    word.assignView(keyword);
    for (const KeywordRow& row : kKeywords) {
      if (word.equalsIgnoreCase(row.keyword)) return row.code;
    }
    return std::nullopt;
  }
};

}  // namespace

const FileTypeKeywordTable& importFileTypeKeywords() {
  // Built on the first call and then shared, so the returned reference stays good for later
  // callers.
  static const ImportKeywordTable table;
  return table;
}

}  // namespace tamrix
