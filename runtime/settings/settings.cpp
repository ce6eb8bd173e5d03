/*
 * Builds the shared record on first use and walks its recent files with a cursor stored in the
 * record, so two interleaved walks would disturb each other.
 */
#include "runtime/settings/settings.h"

namespace tamrix {

Settings::Settings() = default;
Settings::Settings(const Settings& other) = default;
Settings& Settings::operator=(const Settings& other) = default;
Settings::~Settings() = default;

Settings& globalSettings() {
  static Settings settings;
  return settings;
}

const std::string& Settings::firstRecentFile() {
  recentFileCursor = 0;
  return nextRecentFile();
}

const std::string& Settings::nextRecentFile() {
  static const std::string kNone;
  // Returning slot 9 leaves the cursor at 10, so later calls end here.
  if (recentFileCursor < 0 || recentFileCursor >= kRecentFileSlots) return kNone;
  return recentFiles[static_cast<size_t>(recentFileCursor++)];
}

}  // namespace tamrix
