/*
 * Works on path names purely as text and never looks at the disk, so a result says nothing about
 * whether the file exists. Either separator is accepted on input, while the functions that compose
 * a path write only '/'. Joining does not resolve "." or ".."; that takes a separate pass through
 * canonicalPath.
 */
#include "runtime/files/path_rule.h"

#include <vector>

#include "runtime/text/vstring.h"
#include "runtime/text_chars.h"
#include "runtime/thread_state.h"

namespace tamrix {

bool isAbsolutePath(std::string_view name) { return !name.empty() && isPathSeparator(name.front()); }

bool isUrlPath(std::string_view name) {
  const size_t colon = name.find("://");
  if (colon == std::string_view::npos || colon < 2) return false;
  for (size_t i = 0; i < colon; ++i) {
    if (!textchars::isAsciiAlpha(name[i])) return false;
  }
  return true;
}

size_t lastPathSeparator(std::string_view name) { return name.find_last_of("/\\"); }

std::string_view lastPathPart(std::string_view name) {
  const size_t at = lastPathSeparator(name);
  return at == std::string_view::npos ? name : name.substr(at + 1);
}

std::string writtenPath(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c == '\\') c = kPathSeparator;
  }
  return out;
}

std::string joinPath(std::string_view folder, std::string_view name) {
  if (folder.empty()) return writtenPath(name);
  std::string out = writtenPath(folder);
  // The folder is not empty here, so back() is valid. Leading separators of the name are dropped
  // next, so even an absolute name lands under the folder: "a/" and "/b" give "a/b".
  if (out.back() != kPathSeparator) out.push_back(kPathSeparator);
  while (!name.empty() && isPathSeparator(name.front())) name.remove_prefix(1);
  out += writtenPath(name);
  return out;
}

std::string canonicalPath(std::string_view name) {
  const bool absolute = isAbsolutePath(name);
  const bool endsInFolder = !name.empty() && isPathSeparator(name.back());
  std::vector<std::string_view> parts;
  size_t start = 0;
  // The bound includes size() so that an empty last part still ends the loop normally.
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !isPathSeparator(name[end])) ++end;
    const std::string_view part = name.substr(start, end - start);
    if (part == "..") {
      // A kept ".." must not be cancelled by the next one: "a/../../b" becomes "../b", and
      // "../../b" stays whole.
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!absolute) {
        parts.push_back(part);
      }
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out;
  if (absolute) out.push_back(kPathSeparator);
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out.push_back(kPathSeparator);
    out.append(parts[i]);
  }
  // Without the check on parts, "/" would come out as "//".
  if (endsInFolder && !parts.empty()) out.push_back(kPathSeparator);
  if (out.empty() && !name.empty()) out = ".";
  return out;
}

vstring& longPathName(const vstring& path) { return nextTempString().assign(path); }

}  // namespace tamrix
