/*
 * Checks that a name can be opened as a delimited text file and reports the single table it holds.
 * openTables drives the helpers: it trims the name, settles the format, refuses anything but
 * reading, probes the file and derives the table's name. That order decides which error is raised
 * when several apply, so a write request for a missing text file reports the access and not the
 * file.
 */
#include "dataset/formats/dataset_formats.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "dataset/api/dataset_exports.h"
#include "runtime/common/db_exception.h"

namespace tamrix::dataset {
namespace {

// The text format's description and filter as error texts name them.
constexpr const char* kTextFormatName = "Text file(*.txt, *.csv, *.prn, *.dat) ";

// The last part of a path ('/' or '\' separate folders).
std::string_view lastPart(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string lowerExtension(std::string_view name) {
  const size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return std::string();
  std::string ext(name.substr(dot + 1));
  // std::tolower is undefined for negative values other than EOF, which a plain char may hold,
  // hence the cast to unsigned char.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Fails as the file layer does when the file cannot be read.
void checkReadable(const std::string& path) {
  std::error_code ec;
  // Tested first because fopen can succeed on a directory on some platforms. The error_code form
  // does not throw; for a missing path it answers false and fopen then gives the cause.
  if (std::filesystem::is_directory(path, ec))
    throw db_exception::with_whole_text(DS_ERROR_FORMAT_MISMATCH, path);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    // Saved at once, since later library calls may overwrite errno.
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) throw db_exception::with_whole_text(DS_ERROR_NO_SUCH_FILE, path);
    if (error == ENAMETOOLONG) throw db_exception::with_whole_text(DS_ERROR_ILLEGAL_NAME, path);
    if (error == EACCES || error == EPERM) throw db_exception::with_whole_text(DS_ERROR_ACCESS_DENIED, path);
    throw db_exception::with_whole_text(DS_ERROR_FILE_IO, path);
  }
  std::fclose(file);
}

}  // namespace

std::string trimName(std::string_view name) {
  auto trim = [&name](char c) {
    while (!name.empty() && name.front() == c) name.remove_prefix(1);
    while (!name.empty() && name.back() == c) name.remove_suffix(1);
  };
  // Quotes can be reached only once the outer blanks are gone; blanks inside the quotes stay.
  trim(' ');
  trim('"');
  return std::string(name);
}

int formatOfName(std::string_view name) {
  // Looking at the last part alone keeps a dot in a folder's name from passing for an extension:
  // "my.csv/notes" has none.
  const std::string ext = lowerExtension(lastPart(name));
  if (ext == "txt" || ext == "csv" || ext == "prn" || ext == "dat" || ext == "tsv") return DS_FORMAT_TEXT;
  return -1;
}

std::vector<TableEntry> openTables(std::string_view name, int format, int disposition, int access) {
  const std::string path = trimName(name);
  if (path.empty()) throw db_exception::with_whole_text(DS_ERROR_ILLEGAL_NAME, path);
  if (format == DS_FORMAT_DETECT) format = formatOfName(path);
  if (format != DS_FORMAT_TEXT) throw db_exception::with_whole_text(DS_ERROR_FORMAT_MISMATCH, path);
  // Writing text datasets is not built yet: only an existing file is read.
  if (access != DS_ACCESS_READ_ONLY || disposition != DS_DISPOSITION_OPEN)
    throw db_exception::with_whole_text(DS_ERROR_NO_WRITE_ACCESS, kTextFormatName);
  checkReadable(path);
  const std::string_view file = lastPart(path);
  // The last dot is the cut, so "a.b.csv" names its table "a.b".
  const size_t dot = file.find_last_of('.');
  std::vector<TableEntry> tables;
  tables.push_back(TableEntry{std::string(dot == std::string_view::npos ? file : file.substr(0, dot)),
                              std::string(), DS_TABLE_DATA});
  return tables;
}

}  // namespace tamrix::dataset
