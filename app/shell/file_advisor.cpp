/*
 * Keeps a record of watched files and compares it with what stat finds now, telling a file's
 * observers of the difference. A stored time of -1 stands for absent, so that one field carries
 * both presence and the last write time. Registration records the state without calling the
 * observer; the two advice operations then move it on, storing the new state before they call out.
 */
#include "app/shell/file_advisor.h"

#include <sys/stat.h>

namespace tamrix {
namespace {

enum class Seen { kMissing, kFolder, kFile };

// What stands at the path, with a file's write time.
Seen look(const std::string& path, std::time_t& time) {
  struct stat status {};
  // Any stat failure counts as missing, not just an absent name; time is left untouched unless a
  // file is found.
  if (::stat(path.c_str(), &status) != 0) return Seen::kMissing;
  if (S_ISDIR(status.st_mode)) return Seen::kFolder;
  time = status.st_mtime;
  return Seen::kFile;
}

void vanished(FileAdvisor::File& file) {
  // Already absent: a repeated report stays silent.
  if (file.time == -1) return;
  file.time = -1;
  for (const FileAdvisor::Observer& each : file.observers) each.observer->fileVanished(each.cookie);
}

}  // namespace

FileAdvisor::Folder& FileAdvisor::watch(std::string_view folderPath, std::string_view name,
                                        FileObserver* observer, intptr_t cookie) {
  std::string path(folderPath);
  // With the slash added, "/data" and "/data/" share one entry; an empty path becomes "/".
  if (path.empty() || path.back() != '/') path.push_back('/');
  Folder* folder = nullptr;
  for (Folder& each : folders_) {
    if (each.path == path) folder = &each;
  }
  if (folder == nullptr) {
    // List nodes do not move, so references returned earlier stay valid until clear().
    folders_.push_front(Folder{path, {}});
    folder = &folders_.front();
    ++folderCount_;
  }
  File* file = nullptr;
  for (File& each : folder->files) {
    if (each.name == name) file = &each;
  }
  if (file == nullptr) {
    folder->files.push_front(File{std::string(name), -1, {}});
    file = &folder->files.front();
    std::time_t time = -1;
    if (look(path + file->name, time) == Seen::kFile) file->time = time;
    ++fileCount_;
  }
  file->observers.push_front(Observer{observer, cookie});
  ++observerCount_;
  return *folder;
}

void FileAdvisor::namesChanged(Folder& folder) {
  for (File& file : folder.files) {
    std::time_t time = -1;
    if (look(folder.path + file.name, time) != Seen::kFile) {
      vanished(file);
    } else if (file.time == -1) {
      // A file already known keeps its old time here, leaving a newer one for timesChanged to
      // report.
      file.time = time;
      for (const Observer& each : file.observers) each.observer->fileAppeared(each.cookie);
    }
  }
}

void FileAdvisor::timesChanged(Folder& folder) {
  for (File& file : folder.files) {
    std::time_t time = -1;
    if (look(folder.path + file.name, time) != Seen::kFile || time == -1) {
      vanished(file);
    } else if (time > file.time) {
      // A write time that went backwards is no change.
      file.time = time;
      for (const Observer& each : file.observers) each.observer->fileChanged(each.cookie);
    }
  }
}

void FileAdvisor::clear() {
  folders_.clear();
  folderCount_ = fileCount_ = observerCount_ = 0;
}

FileAdvisor& fileAdvisor() {
  static FileAdvisor advisor;
  return advisor;
}

}  // namespace tamrix
