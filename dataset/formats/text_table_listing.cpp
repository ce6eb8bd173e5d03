/*
 * Presents one text file as a dataset with a single table, whose name the constructor settles.
 * Construction accepts only a read-only open and probes the file by opening and closing it, so no
 * handle is kept afterwards. From then on the format id, table count and table info can be had;
 * openTable throws on every call, so the column and row methods, which need an open table, throw
 * as well whatever their arguments.
 */
#include "dataset/formats/text_table_listing.h"

#include <cerrno>
#include <cstdio>

#include "dataset/api/dataset_exports.h"
#include "dataset/base/format_table.h"
#include "platform/sys/file_access.h"
#include "runtime/common/db_exception.h"

namespace tamrix::dataset {
namespace {

// The last part of a path ('/' or '\' separate folders).
std::string_view lastPart(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Fails as the file layer does when the file cannot be read.
void checkReadable(const std::string& path) {
  if (path.empty()) throw db_exception::with_whole_text(DS_ERROR_ILLEGAL_NAME, path);
  // Tested before the open, because on some systems opening a folder for reading succeeds.
  if (platform::isDirectory(path)) throw db_exception::with_whole_text(DS_ERROR_FORMAT_MISMATCH, path);
  std::FILE* file = platform::openFile(path, "rb");
  if (file == nullptr) {
    // Copied at once, since building the exception may change errno.
    const int error = errno;
    // ENOTDIR means a parent in the path is not a folder, so the file cannot exist either.
    if (error == ENOENT || error == ENOTDIR) throw db_exception::with_whole_text(DS_ERROR_NO_SUCH_FILE, path);
    if (error == ENAMETOOLONG) throw db_exception::with_whole_text(DS_ERROR_ILLEGAL_NAME, path);
    if (error == EACCES || error == EPERM) throw db_exception::with_whole_text(DS_ERROR_ACCESS_DENIED, path);
    throw db_exception::with_whole_text(DS_ERROR_FILE_IO, path);
  }
  std::fclose(file);
}

[[noreturn]] void tablesNotRead() {
  throw db_exception::with_text(DS_ERROR_NOT_SUPPORTED, std::string_view("Reading the tables of text files"));
}

// [[noreturn]] lets the methods below that return a value end without a return statement.
[[noreturn]] void noTableOpen() { throw db_exception(DS_ERROR_NO_TABLE_OPEN); }

}  // namespace

TextTableListing::TextTableListing(const std::string& name, int32_t disposition, int32_t access) {
  // Comes before the file is touched, so a write request for a missing file reports the access
  // error.
  if (access != DS_ACCESS_READ_ONLY || disposition != DS_DISPOSITION_OPEN)
    throw db_exception::with_whole_text(DS_ERROR_NO_WRITE_ACCESS,
                                        formatNameForMessages(*formatRowById(DS_FORMAT_TEXT)));
  checkReadable(name);
  const std::string_view file = lastPart(name);
  // Searches the last part only, so "a.b/sales.old.csv" gives "sales.old", "a.b/sales" gives
  // "sales" and ".csv" gives an empty name.
  const size_t dot = file.find_last_of('.');
  table_ = counted_string(dot == std::string_view::npos ? file : file.substr(0, dot));
}

int32_t TextTableListing::getFormatId() const { return DS_FORMAT_TEXT; }

bool TextTableListing::getTableInfo(counted_string& name, counted_string& description, int32_t& kind,
                                    int32_t index) {
  // Any other index leaves the outputs untouched.
  if (index != 0) return false;
  name = table_;
  counted_string_release(description);
  kind = DS_TABLE_DATA;
  return true;
}

void TextTableListing::openTable(const counted_string& /*name*/, int32_t /*mode*/, int32_t /*option*/) {
  tablesNotRead();
}

// Throws too, so it cannot serve as cleanup after a failed openTable.
void TextTableListing::closeTable() { noTableOpen(); }
int32_t TextTableListing::getVarCount() { noTableOpen(); }
void TextTableListing::getVar(DsVariable& /*variable*/, int32_t /*index*/) { noTableOpen(); }
void TextTableListing::setVarCount(int32_t /*count*/) { noTableOpen(); }
void TextTableListing::setVar(const DsVariable& /*variable*/, int32_t /*index*/) { noTableOpen(); }
void TextTableListing::commitHeader() { noTableOpen(); }
int32_t TextTableListing::getRowCount() { noTableOpen(); }
void TextTableListing::seekRow(int32_t /*row*/) { noTableOpen(); }
int32_t TextTableListing::getNextRowIndex() { noTableOpen(); }
bool TextTableListing::readRow() { noTableOpen(); }
void TextTableListing::writeRow() { noTableOpen(); }

}  // namespace tamrix::dataset
