/*
 * Derives a window caption, a backup name and a log name from program paths and names by text
 * alone, without asking the file system.
 */
#include "lang/program/program_window_names.h"

#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {

// Both slashes separate; a path that ends in one gives an empty name.
std::string_view fileNameOf(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string programCaption(std::string_view classWord, std::string_view path, bool alternateMode) {
  std::string word = asciiLowerCopy(classWord);
  if (!word.empty()) word[0] = asciiUpperCopy(word.substr(0, 1))[0];
  const std::string_view file = fileNameOf(path);
  std::string caption = word + ": " + (file.empty() ? std::string("UNTITLED") : asciiUpperCopy(file));
  if (!alternateMode && !path.empty() && path != file) caption += " - (" + std::string(path) + ")";
  return caption;
}

std::string backupNameOf(std::string_view path) {
  const std::string_view file = fileNameOf(path);
  const size_t dot = file.find_last_of('.');
  std::string out(path);
  if (dot == std::string_view::npos) return out + ".~";
  // Counts from the whole path, though the dot was sought in the file name alone, so a dot in a
  // folder does not count. For "d/a.prg" it is 7 - 5 + 1 + 1 = 4, the "p".
  const size_t at = path.size() - file.size() + dot + 1;
  if (at >= out.size()) return out + "~";
  out[at] = '~';
  return out;
}

std::string programLogFileName(std::string_view programName) {
  std::string name(programName);
  if (name.size() >= 4 && asciiUpperCopy(name.substr(name.size() - 4)) == ".PRG") name.resize(name.size() - 4);
  return name + ".TXT";
}

}  // namespace tamrix
