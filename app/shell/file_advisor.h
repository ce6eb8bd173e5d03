#pragma once
// The file advisor: folders, the files watched in each, and the observers of
// each file, told when a watched file appears, vanishes or changes. A folder
// watcher calls the two advice operations when the system reports changed
// names or write times in a folder. The program keeps one advisor, empty;
// nothing registers with it yet, so no watcher runs.

#include <cstdint>
#include <ctime>
#include <list>
#include <string>
#include <string_view>

namespace tamrix {

class FileObserver {
 public:
  virtual ~FileObserver() = default;
  virtual void fileAppeared(intptr_t cookie) = 0;
  virtual void fileVanished(intptr_t cookie) = 0;
  virtual void fileChanged(intptr_t cookie) = 0;
};

class FileAdvisor {
 public:
  struct Observer {
    FileObserver* observer;
    intptr_t cookie;
  };
  struct File {
    std::string name;       // relative to the folder
    std::time_t time = -1;  // last known write time; -1 while absent
    std::list<Observer> observers;
  };
  struct Folder {
    std::string path;  // ends in "/"
    std::list<File> files;
  };

  FileAdvisor() = default;
  FileAdvisor(const FileAdvisor&) = delete;
  FileAdvisor& operator=(const FileAdvisor&) = delete;
  ~FileAdvisor() { clear(); }

  // Adds the file (and its folder) to the lists with the observer; the file's
  // time is read now (-1 when it is absent). Returns its folder's entry.
  Folder& watch(std::string_view folder, std::string_view name, FileObserver* observer, intptr_t cookie);

  // The advice operations.
  void namesChanged(Folder& folder);
  void timesChanged(Folder& folder);

  void clear();
  int32_t folderCount() const { return folderCount_; }
  int32_t fileCount() const { return fileCount_; }
  int32_t observerCount() const { return observerCount_; }

 private:
  std::list<Folder> folders_;  // newest first
  int32_t folderCount_ = 0;
  int32_t fileCount_ = 0;
  int32_t observerCount_ = 0;
};

// The program's advisor, cleared when the program ends.
FileAdvisor& fileAdvisor();

}  // namespace tamrix
