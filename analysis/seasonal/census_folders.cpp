/*
 * Prepares and checks the folders in which the outside seasonal programs run, and reads and writes
 * whole files there. censusWorkFolder chooses a base folder, passes it through isValidX12Folder
 * and hands it to makeSeasonalRunFolder, whose folder object stays with the caller and must
 * outlive the run. The folder functions give up at once while a thread error is pending, so in a
 * chain of calls the first failure is the one reported.
 */
#include "analysis/seasonal/census_folders.h"

#include <algorithm>
#include <cstdio>

#include "analysis/seasonal/tramo_text.h"
#include "platform/sys/file_access.h"
#include "platform/sys/system_paths.h"
#include "runtime/error_codes.h"
#include "runtime/settings/settings.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kInvalidPath = 1127;
constexpr int32_t kBlankInProgramFolder = 1128;
constexpr int32_t kTempPathTooLong = 1129;
// Counted once a trailing separator is gone: "/a/b/c/d" holds four and passes, "/a/b/c/d/e" holds
// five and fails.
constexpr int32_t kMostSeparators = 4;

}  // namespace

bool textHasBlank(std::string_view text) { return text.find(' ') != std::string_view::npos; }

bool isValidX12Folder(std::string& folder) {
  if (threadErrorPending() || folder.empty()) return false;
  // The size test keeps the root "/" from becoming an empty text.
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (!platform::isDirectory(folder)) {
    const std::string text = "Specified directory " + folder + " does not exist.";
    threadErrorSetWithTexts(errorcode::kMessageText, vstring(text.c_str()), vstring());
    return false;
  }
  const auto separators = std::count(folder.begin(), folder.end(), '/');
  if (folder.starts_with("//") || separators > kMostSeparators) {
    threadErrorSetWithTexts(kInvalidPath, vstring(folder.c_str()), vstring());
    return false;
  }
  return true;
}

bool makeSeasonalRunFolder(platform::PrivateFolder& run, const std::string& base) {
  if (threadErrorPending()) return false;
  if (!run.create(base, "tamrix-seas")) {
    const std::string text = "Unable to make a work folder in " + base + ".";
    threadErrorSetWithTexts(errorcode::kMessageText, vstring(text.c_str()), vstring());
    return false;
  }
  if (globalSettings().keepSeasonalFiles) run.keep();
  return true;
}

bool censusWorkFolder(platform::PrivateFolder& run, std::string& folder) {
  if (threadErrorPending()) return false;
  const Settings& settings = globalSettings();
  std::string base =
      trimmedText(settings.tempFolder.empty() ? platform::systemTempFolder() : settings.tempFolder, BlankSet::kSpaceTabLine);
  // Caught here because isValidX12Folder answers false for an empty folder without setting an
  // error.
  if (base.empty()) {
    threadErrorSet(errorcode::kInternal);
    return false;
  }
  if (!isValidX12Folder(base)) {
    // Just the error about the path's form is translated; the message for a missing folder already
    // names the folder and passes through.
    if (currentThreadErrorCode() == kInvalidPath) {
      threadErrorClear();
      threadErrorSet(kTempPathTooLong);
    }
    return false;
  }
  // Two runs at once, or another user of the machine, never meet in it.
  if (!makeSeasonalRunFolder(run, base)) return false;
  folder = run.path();
  return true;
}

bool censusProgramFolder(std::string& folder) {
  if (threadErrorPending()) return false;
  folder = trimmedText(globalSettings().programFolder, BlankSet::kSpaceTabLine);
  if (folder.empty()) {
    threadErrorSet(errorcode::kInternal);
    return false;
  }
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // Trimming has removed outer blanks, so one found here lies inside the path.
  if (textHasBlank(folder)) {
    threadErrorSet(kBlankInProgramFolder);
    return false;
  }
  return true;
}

bool readCensusFile(const std::string& path, std::string& bytes) {
  std::FILE* file = platform::openFile(path, "rb");
  if (file == nullptr) return false;
  // Cleared after the open succeeds, so a file that cannot be opened leaves the caller's bytes as
  // they were.
  bytes.clear();
  char buffer[65536];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  std::fclose(file);
  return true;
}

bool writeSeasonalWorkFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = platform::openFile(path, "wb");
  if (file == nullptr) {
    threadErrorSetWithTexts(errorcode::kUnableToOpen, vstring(), vstring(path.c_str()));
    return false;
  }
  // Empty bytes compare 0 with 0 and count as written, which leaves an empty file.
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The close flushes what the stream still holds, so it can fail the write.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    threadErrorSetWithTexts(errorcode::kWritingFile, vstring(), vstring(path.c_str()));
    return false;
  }
  return true;
}

}  // namespace tamrix
