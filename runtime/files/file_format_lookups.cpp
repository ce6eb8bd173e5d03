/*
 * Holds one atomic pointer per subsystem lookup and forwards each query to whichever object is
 * installed at that moment. The install functions swap a pointer and hand back the previous one,
 * so a caller can put it back later. Each query loads its pointer once, then tests and calls
 * through that copy, so an exchange on another thread cannot turn it null between the test and the
 * call. Nothing here owns the objects or counts their users.
 */
#include "runtime/files/file_format_lookups.h"

#include <atomic>

namespace tamrix {
namespace {

std::atomic<const FileTypeKeywordTable*> keywordTable{nullptr};
std::atomic<const DatasetFormatTable*> datasetTable{nullptr};
std::atomic<const DatabaseFormatLookup*> databaseLookup{nullptr};
std::atomic<const DatabaseFormatRegistry*> databaseRegistry{nullptr};

}  // namespace

const FileTypeKeywordTable* installFileTypeKeywordTable(const FileTypeKeywordTable* table) {
  return keywordTable.exchange(table);
}

const DatasetFormatTable* installDatasetFormatTable(const DatasetFormatTable* table) {
  return datasetTable.exchange(table);
}

const DatabaseFormatLookup* installDatabaseFormatLookup(const DatabaseFormatLookup* lookup) {
  return databaseLookup.exchange(lookup);
}

const DatabaseFormatRegistry* installDatabaseFormatRegistry(const DatabaseFormatRegistry* registry) {
  return databaseRegistry.exchange(registry);
}

std::optional<int32_t> fileTypeKeywordCode(std::string_view keyword) {
  const FileTypeKeywordTable* table = keywordTable.load();
  return table == nullptr ? std::nullopt : table->fileTypeKeywordCode(keyword);
}

int32_t datasetFormatFromFilename(std::string_view name) {
  const DatasetFormatTable* table = datasetTable.load();
  // The table itself answers -1 for a name that fits no format, so a missing table looks the same
  // as an unknown name.
  return table == nullptr ? -1 : table->formatFromFilename(name);
}

std::optional<DatasetFormatRow> datasetFormatRow(int32_t id) {
  const DatasetFormatTable* table = datasetTable.load();
  return table == nullptr ? std::nullopt : table->formatRow(id);
}

DatabaseFormatOfName databaseFormatOf(std::string_view name) {
  const DatabaseFormatLookup* lookup = databaseLookup.load();
  return lookup == nullptr ? DatabaseFormatOfName{} : lookup->databaseFormatOf(name);
}

int32_t datasetFormatCount() {
  const DatasetFormatTable* table = datasetTable.load();
  return table == nullptr ? 0 : table->formatCount();
}

std::optional<DatasetFormatRow> datasetFormatAt(int32_t index) {
  const DatasetFormatTable* table = datasetTable.load();
  return table == nullptr ? std::nullopt : table->formatAt(index);
}

std::optional<DatabaseFormatEntry> databaseFormatEntry(int32_t id) {
  const DatabaseFormatRegistry* registry = databaseRegistry.load();
  return registry == nullptr ? std::nullopt : registry->formatEntry(id);
}

int32_t databaseFormatIdAt(int32_t index) {
  const DatabaseFormatRegistry* registry = databaseRegistry.load();
  // 0 also marks the end of the list, so a loop over the indexes ends at once when no registry is
  // installed.
  return registry == nullptr ? 0 : registry->formatIdAt(index);
}

}  // namespace tamrix
