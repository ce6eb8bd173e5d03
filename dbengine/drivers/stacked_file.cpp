/*
 * Runs a database kept as one sequential file through an in-memory index from lower-cased names to
 * record positions. The first operation that needs the index scans the file from where opening
 * left it, and later ones reuse the result. Reads, writes and copies share one format object that
 * holds a single record, so each of them overwrites what it held. A change appends a record or
 * alters the index alone, and sets a dead mark where file and index no longer agree. Closing then
 * copies the indexed records to a temporary file that replaces the old one; until that succeeds,
 * renames and deletions exist only in memory.
 */
#include "dbengine/drivers/stacked_file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string_view>

#include "dbengine/drivers/stacked_text.h"
#include "platform/sys/file_access.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/file_checks.h"
#include "runtime/common/host_channel.h"
#include "runtime/common/stream_errors.h"
#include "runtime/common/wildcards.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {

stacked_file_object::~stacked_file_object() = default;
int32_t stacked_file_object::checkFileHeader(file_handle&) { return 1; }
void stacked_file_object::writeFileHeader(file_handle&) {}
int32_t stacked_file_object::isLegalName(const counted_string&) const { return 1; }

namespace {

using Clock = std::chrono::steady_clock;

// Progress texts go out at most every half second.
class ProgressReport {
 public:
  // The clock starts at construction, so work that ends within half a second reports no count.
  // Counts in between are dropped, not queued.
  explicit ProgressReport(const char* suffix) : suffix_(suffix), last_(Clock::now()) {}
  void step(int64_t count) {
    const Clock::time_point now = Clock::now();
    if (now - last_ <= std::chrono::milliseconds(500)) return;
    last_ = now;
    report_status_string(counted_string(std::to_string(count) + suffix_));
  }

 private:
  // Held without a copy, so the text must outlive the object; the callers here pass string
  // literals.
  const char* suffix_;
  Clock::time_point last_;
};

// The rewritten file takes the place of the old one with its permissions.
void keepPermissions(const counted_string& temporary, const counted_string& original) {
  // The old file still stands under its name here, so its permissions can be read. If the new file
  // cannot be opened for this, the rewrite goes on with the permissions it was created with.
  const int descriptor = platform::openDescriptorForUpdate(system_file_name(temporary.view()));
  if (descriptor < 0) return;
  platform::copyPermissions(descriptor, system_file_name(original.view()));
  (void)platform::closeDescriptor(descriptor);
}

}  // namespace

stacked_client_base::stacked_client_base(std::unique_ptr<stacked_file_object> object)
    : object_(std::move(object)) {}

stacked_client_base::~stacked_client_base() {
  // A close the engine did not ask for (the library unloading) still
  // compacts the file; its errors have no one to go to, and a failed
  // rewrite leaves the old file whole.
  try {
    close();
  } catch (...) {
  }
}

void stacked_client_base::openFile(const counted_string& path, int32_t mode, int32_t write) {
  fileName_ = object_->defaultExtension(path);
  writable_ = write != 0;
  file_ = std::make_unique<file_handle>(fileName_, mode, writable_, 0, kLittleEndian);
  bool check = mode == kOpenExisting;
  bool prologue = mode == kCreateNew || mode == kCreateOrTruncate;
  if (mode == kOpenOrCreate) {
    // An empty file has no prologue to check and is treated as new: length 0 gives check false and
    // prologue true, a longer file the reverse.
    check = file_->file_length() > 0;
    prologue = !check;
  }
  file_->seek(0);
  if (check && object_->checkFileHeader(*file_) == 0) {
    file_.reset();
    stacked::raiseWithName(kErrorFileFormat, fileName_.view());
  }
  if (prologue) {
    object_->writeFileHeader(*file_);
    file_->flush();
  }
}

bool stacked_client_base::acceptScanned(stacked_entry&) { return true; }
void stacked_client_base::prepareRead(const stacked_entry&) {}
void stacked_client_base::noteWritten(stacked_entry&) {}
counted_string stacked_client_base::listedName(const std::string& key) { return counted_string(key); }

counted_string stacked_client_base::rewrite_name(const counted_string& file_name) {
  std::string name(file_name.view());
  // "ab" is too short for the replacement and "x.~dp" is unchanged by it, so the test below turns
  // them into "ab~" and "x.~dp~".
  if (name.size() >= 3) name[name.size() - 3] = '~';
  // A file whose own name has the "~" there would be its own temporary.
  if (name == file_name.view()) name += '~';
  return counted_string(name);
}

void stacked_client_base::buildNameList() {
  if (built_) return;
  // Set before the scan so that a scan that raises is not repeated: its caller gets the error, and
  // later calls work with the records indexed up to the damage.
  built_ = true;
  report_status_text("Building name list...");
  ProgressReport progress(" records scanned...");
  int64_t count = 0;
  try {
    while (file_->has_more()) {
      stacked_entry entry;
      entry.position = file_->tell();
      if (object_->readFromStream(*file_, readmode_stacked::kScan) == 0) {
        // A record that cannot be read counts as an early stop only if bytes remain; at the end of
        // the file it is the normal finish.
        stoppedEarly_ = file_->has_more();
        break;
      }
      if (!acceptScanned(entry)) continue;
      // A later record of the same name replaces the earlier entry. Since writes append, the last
      // one in the file is the current one.
      index_[asciiLowerCopy(trimmedView(object_->name().view(), BlankSet::kSpace))] = entry;
      progress.step(++count);
    }
  } catch (const db_exception&) {
    // The records before the damage stay listed, and a change rewrites the
    // file without the bytes that could not be read.
    stoppedEarly_ = true;
    throw;
  }
  report_status_text("Name list complete");
}

std::string stacked_client_base::keyOf(const counted_string& name) const {
  if (object_->isLegalName(name) == 0) stacked::raiseWithName(kErrorIllegalObjectName, name.view());
  return asciiLowerCopy(trimmedView(name.view(), BlankSet::kSpace));
}

// The pointer stays valid while other entries are added, but not once its own entry is erased.
stacked_entry* stacked_client_base::find(const std::string& key) {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &it->second;
}

void stacked_client_base::readAt(const stacked_entry& entry, int32_t mode) {
  file_->seek(entry.position);
  if (object_->readFromStream(*file_, mode) == 0)
    stacked::raiseWithName(kErrorEndsEarly, fileName_.view());
  prepareRead(entry);
}

void stacked_client_base::beginChange() {
  if (!writable_) throw db_exception(kErrorReadWriteMode, fileName_);
  end_scan();
}

int64_t stacked_client_base::appendHeld(file_handle& file) {
  file.seek_from(0, kSeekFromEnd);
  const int64_t position = file.tell();
  try {
    object_->writeToStream(file);
    file.flush();
  } catch (...) {
    // A record cut short would end the next scan early: take it back.
    try {
      // The inner handler swallows a failure to shorten the file, so the error that reaches the
      // caller is the one from the write.
      file.set_length(position);
    } catch (...) {
    }
    throw;
  }
  return position;
}

// The index has no order of its own. Byte order puts "x10" before "x2".
std::vector<std::string> stacked_client_base::sortedKeys() const {
  std::vector<std::string> keys;
  keys.reserve(index_.size());
  for (const auto& item : index_) keys.push_back(item.first);
  // std::string compares its characters as unsigned bytes, a prefix first.
  std::sort(keys.begin(), keys.end());
  return keys;
}

void stacked_client_base::check_format() { buildNameList(); }

void stacked_client_base::begin_scan(const counted_string& pattern, const counted_string&) {
  buildNameList();
  pattern_ = pattern;
  order_ = sortedKeys();
  cursor_ = 0;
  selecting_ = true;
}

bool stacked_client_base::next_record(record_header& record) {
  while (selecting_ && cursor_ < order_.size()) {
    // The cursor moves on before the record is read, so after a read that raises, the next call
    // continues with the following name.
    const std::string& key = order_[cursor_++];
    if (!counted_string_matches_pattern(counted_string(key), pattern_, true)) continue;
    const stacked_entry* entry = find(key);
    if (entry == nullptr) continue;
    readAt(*entry, readmode_stacked::kHeader);
    object_->getHeader(record);
    record.name = listedName(key);
    return true;
  }
  end_scan();
  return false;
}

void stacked_client_base::end_scan() {
  selecting_ = false;
  pattern_ = counted_string();
  order_.clear();
  cursor_ = 0;
}

void stacked_client_base::read_header(const counted_string& name, record_header& record,
                                      const counted_string*) {
  buildNameList();
  const stacked_entry* entry = find(keyOf(name));
  if (entry == nullptr) stacked::raiseWithName(kErrorObjectMissing, name.view());
  readAt(*entry, readmode_stacked::kHeader);
  object_->getHeader(record);
  // The caller's spelling replaces the stored name, which after a rename is still the old one in
  // the file.
  record.name = name;
}

void stacked_client_base::read_object(const counted_string& name, data_record& record,
                                      const counted_string*) {
  buildNameList();
  const stacked_entry* entry = find(keyOf(name));
  if (entry == nullptr) stacked::raiseWithName(kErrorObjectMissing, name.view());
  readAt(*entry, readmode_stacked::kFull);
  object_->getDataRecord(record);
  record.name = name;
}

void stacked_client_base::write_object(data_record& record, int32_t write_mode) {
  buildNameList();
  const std::string key = keyOf(record.name);
  const bool exists = find(key) != nullptr;
  if (exists && write_mode == 1) stacked::raiseWithName(kErrorObjectNameInUse, record.name.view());
  beginChange();
  // Filled before anything is appended, so a record the format refuses leaves file and index as
  // they were.
  object_->setFromDataRecord(record);
  stacked_entry entry;
  entry.position = appendHeld(*file_);
  noteWritten(entry);
  // The key comes from the name the object now holds, as in the scan. It is set only after the
  // append succeeded, so a failed write leaves the old entry in force.
  index_[asciiLowerCopy(trimmedView(object_->name().view(), BlankSet::kSpace))] = entry;
  // A replaced record still occupies its old place in the file, and only the rewrite removes it.
  if (exists || stoppedEarly_) dead_ = true;
}

void stacked_client_base::copy_object(const counted_string& source, const counted_string& destination,
                                      int32_t overwrite) {
  buildNameList();
  if (asciiEqualsNoCase(trimmedView(source.view(), BlankSet::kSpace), trimmedView(destination.view(), BlankSet::kSpace)))
    stacked::raiseWithName(kErrorCopyOntoItself, source.view());
  const stacked_entry* from = find(keyOf(source));
  if (from == nullptr) stacked::raiseWithName(kErrorObjectMissing, source.view());
  const std::string key = keyOf(destination);
  const bool exists = find(key) != nullptr;
  if (exists && overwrite == 0) stacked::raiseWithName(kErrorObjectNameInUse, destination.view());
  beginChange();
  // Loads the source into the shared object, which is then renamed and appended; the source record
  // itself is not touched.
  readAt(*from, readmode_stacked::kFull);
  object_->setName(counted_string(trimmedView(destination.view(), BlankSet::kSpace)));
  stacked_entry entry;
  entry.position = appendHeld(*file_);
  noteWritten(entry);
  index_[key] = entry;
  if (exists || stoppedEarly_) dead_ = true;
}

void stacked_client_base::rename_object(const counted_string& old_name, const counted_string& new_name) {
  buildNameList();
  const std::string oldKey = keyOf(old_name);
  const stacked_entry* entry = find(oldKey);
  if (entry == nullptr) stacked::raiseWithName(kErrorObjectMissing, old_name.view());
  const std::string newKey = keyOf(new_name);
  // A change of case alone finds its own entry and is refused too.
  if (find(newKey) != nullptr) stacked::raiseWithName(kErrorObjectNameInUse, new_name.view());
  beginChange();
  // Copied out first, because erasing the old key destroys the entry that the pointer refers to.
  const stacked_entry moved = *entry;
  index_.erase(oldKey);
  index_[newKey] = moved;
  // The record in the file still carries the old name. Without the rewrite the next scan would
  // list it under that name again.
  dead_ = true;
}

void stacked_client_base::delete_object(const counted_string& name) {
  buildNameList();
  const std::string key = keyOf(name);
  if (find(key) == nullptr) stacked::raiseWithName(kErrorObjectMissing, name.view());
  beginChange();
  index_.erase(key);
  dead_ = true;
}

void stacked_client_base::close() {
  if (!file_) return;
  end_scan();
  try {
    if (dead_) rewrite();
  } catch (...) {
    // The file is let go even when the rewrite fails, so a later close, such as the destructor's,
    // does not try again.
    file_.reset();
    throw;
  }
  file_.reset();
}

void stacked_client_base::rewrite() {
  const counted_string temporary = rewrite_name(fileName_);
  report_status_string(counted_string("Rewriting file '" + stacked::viewOf(fileName_) + "'..."));
  bool created = false;
  try {
    {
      file_handle out(temporary, kCreateOrTruncate, true, 0, kLittleEndian);
      // Set only once the file is open, so the handler below does not delete a file that this
      // rewrite failed to open.
      created = true;
      keepPermissions(temporary, fileName_);
      object_->writeFileHeader(out);
      ProgressReport progress(" records written...");
      int64_t count = 0;
      for (const std::string& key : sortedKeys()) {
        readAt(index_.at(key), readmode_stacked::kFull);
        // This is where a rename reaches the file: a record stored as "GDP" and indexed as
        // "income" is written as "income". Names therefore come out trimmed and lower-cased.
        object_->setName(counted_string(key));
        object_->writeToStream(out);
        progress.step(++count);
      }
      // On the disk before it takes the old file's place.
      out.sync();
    }
    // All records have been copied, so the old file can be closed; some platforms refuse to
    // replace a file that is still open. The index positions refer to the old file and must not be
    // used after this.
    file_.reset();
    if (!platform::replaceFile(system_file_name(temporary.view()), system_file_name(fileName_.view()))) {
      // Saved at once, since later calls may change errno.
      const int error = errno;
      throw db_exception(error == EACCES || error == EPERM ? kErrorAccessDenied : kErrorFileIoFailed,
                         fileName_);
    }
    // The temporary name is now the database itself, so the handler must no longer delete
    // anything.
    created = false;
    (void)platform::syncParentFolder(system_file_name(fileName_.view()));
  } catch (...) {
    if (created) delete_file(temporary, false);
    throw;
  }
  report_status_text("Rewrite complete");
  dead_ = false;
}

stacked_file_client::stacked_file_client(int32_t format_id, const counted_string& path, int32_t mode,
                                         int32_t write)
    : stacked_client_base(make_stacked_file_object(format_id)) {
  // An unknown format id gives a null object, and opening the file would use it straight away.
  if (!has_object()) throw db_exception::with_number(kErrorFormatNotFound, format_id);
  openFile(path, mode, write);
}

}  // namespace tamrix
