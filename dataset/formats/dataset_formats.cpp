#include "dataset/formats/dataset_formats.h"

#include <cctype>
#include <cstdio>

#include "dataset/api/dataset_exports.h"

namespace tamrix::dataset {
namespace {

// The last part of a path ('/' or '\' separate folders).
std::string lastPart(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string lowerExtension(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos) return std::string();
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace

int formatOfName(const std::string& path) {
  const std::string ext = lowerExtension(lastPart(path));
  if (ext == "csv" || ext == "tsv" || ext == "txt" || ext == "prn" || ext == "dat")
    return DS_FORMAT_DELIMITED_TEXT;
  return -1;
}

int readTables(const std::string& path, int format, std::vector<TableEntry>& tables) {
  tables.clear();
  if (format == DS_FORMAT_DETECT) format = formatOfName(path);
  if (format != DS_FORMAT_DELIMITED_TEXT) return DS_ERROR_FORMAT;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return DS_ERROR_OPEN;
  std::fclose(file);
  const std::string name = lastPart(path);
  const size_t dot = name.find_last_of('.');
  tables.push_back(TableEntry{dot == std::string::npos ? name : name.substr(0, dot), DS_TABLE_DATA});
  return 0;
}

std::string errorText(int error) {
  switch (error) {
    case 0: return std::string();
    case DS_ERROR_OPEN: return "The file cannot be read";
    case DS_ERROR_FORMAT: return "No dataset format reads the file";
    case DS_ERROR_CANCELLED: return "Cancelled";
    case DS_ERROR_ARGUMENT: return "Invalid dataset argument";
    case DS_ERROR_TABLE: return "No such table in the dataset";
    default: return "Dataset library error";
  }
}

}  // namespace tamrix::dataset
