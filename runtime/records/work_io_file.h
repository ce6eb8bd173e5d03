#pragma once
// A workfile file: a chain of sections, each a 180-byte header, the object
// directory and the records of the section's objects (record buffer:
// disk_buffer.h). In a workfile every section is one page; a single-object
// image (the stored form of one object in a database record, and the measure
// of an object's stored size) has one section and keeps its only entry in
// the header instead of a directory. The file is read and written through an
// I/O target: a disk file, a counting target, or one the caller makes (a
// database record).
//
// Writing keeps the old file: a disk file is written beside its path and
// replaces it only when its last section was finished without an error, so a
// save that fails midway leaves the old file as it was.
//
// Reading trusts nothing in the file: every position and length is checked
// against the file's size before anything is allocated or read. A fixed part
// or header past the end is the short read 2101; directory indexes, entry
// sizes, label text lengths, next-section positions that do not move
// forward, attribute chains that come back to a reference and nested records
// deeper than kMaxNesting are error 51.
//
// Every operation does nothing while the calling thread has an error pending,
// and reports failure by setting it: 9 file not found, 802 file exists (open
// mode 1), 1790 file too large, 2101 short read, 51 not a workfile (or
// damaged), 1094 a newer file of the family, 503 name too long, 504 entry
// index outside the directory, 509 directory full, 512 bad record size.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/records/obj_ref.h"
#include "runtime/records/object_directory.h"
#include "runtime/records/workfile_header.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

class IOSpecification;
class object;

// The trailing part of a record made on demand: fill writes n bytes of it,
// starting at byte `from`, into out. The writer asks for the bytes in order,
// in pieces whose starts and lengths are multiples of 8 (but the last).
class TrailingBytes {
 public:
  virtual ~TrailingBytes() = default;
  virtual void fill(int64_t from, int32_t n, uint8_t* out) const = 0;
};

// A workfile file: a chain of sections of object directories and records.
class workIOFile {
 public:
  enum OpenMode : int32_t { kRead = 0, kWriteNew = 1, kWriteReplace = 2 };
  static constexpr int16_t kMajorVersion = 8;
  static constexpr int16_t kMinorVersion = 613;
  static constexpr int32_t kCurrentVersion = 800613;
  // Records nested in records (and attribute chains in them) deeper than
  // this are taken for a damaged file.
  static constexpr int32_t kMaxNesting = 64;

  // A file of bare records, without sections: create or open gives it its file.
  workIOFile();
  // A workfile file at a path. Reading (open mode 0) reads the first
  // section's header and directory. Writing (1 refuses an existing file, 2
  // replaces it) begins the first section with a directory of the indexes 1
  // to lastIndex. With a database name the target is the database record;
  // the name kSizeCounterName gives a target that stores nothing and counts
  // the bytes. A single object is asked for with a database name only.
  workIOFile(const vstring& path, int32_t openMode, int32_t lastIndex, const char* databaseName,
             uint8_t byteOrder, object* topObject, bool singleObjectRequest);
  // The same over a target the caller made and named.
  workIOFile(std::unique_ptr<IOSpecification> target, int32_t openMode, int32_t lastIndex, object* topObject,
             bool singleObject);
  // Closes the target; a file being written is kept only when complete.
  virtual ~workIOFile();
  // A reader made over a target (open mode 0) reads its target again from
  // the start as a new reader made so reads it: nothing of the reading
  // before is kept. The caller may point the target at other bytes first.
  // A file being written is left as it is, with error 500 (internal).
  void restartReading();
  workIOFile(const workIOFile&) = delete;
  workIOFile& operator=(const workIOFile&) = delete;

  // The header's byte-order flag: set for a big-endian file, whose readers
  // reverse each number. The system writes little-endian files.
  virtual bool isBigEndian() const { return header_.isBigEndian(); }
  // Major version x 100,000 + minor version of the current section; a file
  // without sections counts as the current version.
  virtual int32_t version() const { return header_.version(); }
  // How many workIOFile objects exist.
  static int32_t liveCount() { return liveCount_.load(); }

  // Files of bare records. create makes a new file beside the path that
  // replaces it when closed without an error; open reads an existing one
  // (error 9 when there is none).
  [[nodiscard]] bool create(const std::filesystem::path& path);
  [[nodiscard]] bool open(const std::filesystem::path& path);
  void close();
  void setBigEndian(bool bigEndian) { header_.setByteOrder(bigEndian ? 1 : 0); }

  // Records.
  // Appends a record at the end of the file: the fixed part, then the
  // trailing part. Fills `ref` (type, sizes, position) and answers the total
  // size; a record of size 0 writes nothing and keeps position 0.
  int32_t writeRecord(ObjRef& ref, int16_t type, const void* fixed, int32_t fixedSize, const void* trailing,
                      int32_t trailingSize);
  // The same with a trailing part made piece by piece into one buffer of
  // the file's, so that a large record needs no copy of itself in memory.
  int32_t writeRecord(ObjRef& ref, int16_t type, const void* fixed, int32_t fixedSize,
                      const TrailingBytes& trailing, int32_t trailingSize);
  // Appends the 18-byte reference and answers where it starts.
  int32_t appendObjectRef(const ObjRef& ref);
  // Reads n bytes at a position; the short read 2101 when the file does not
  // hold them (nothing is read then).
  [[nodiscard]] bool readAt(int64_t position, int32_t n, void* destination) {
    // Bytes that a source read whole holds are copied here, where the file
    // holds them all; every other read takes the full way.
    if (const uint8_t* held = heldAt(position, n); held != nullptr && !threadErrorPending()) {
      std::memcpy(destination, held, static_cast<size_t>(n));
      return true;
    }
    return readAtFromTarget(position, n, destination);
  }
  // The n bytes at a position where a source read whole holds the file,
  // valid while the file stays open for this read; null when it does not
  // hold them (readAt then reads them the full way).
  const uint8_t* heldAt(int64_t position, int64_t n) const {
    if (heldBytes_ == nullptr || n <= 0 || position < 0 || position + n > readSize_) return nullptr;
    return heldBytes_ + position;
  }
  // Reads n bytes at a position from any thread, side by side with other
  // such reads of the file: true only when all of them were read. Nothing is
  // reported; a caller whose read fails reads again through readAt, which
  // reports why.
  [[nodiscard]] bool readAtFromAnyThread(int64_t position, int64_t n, void* destination) const;
  // Whether the file is open for reading by a target that readAtFromAnyThread can read.
  bool readsFromAnyThread() const;
  // Whether the file holds n bytes at the position (nothing is reported).
  bool holds(int64_t position, int64_t n) const {
    return position >= 0 && n >= 0 && position + n <= fileSize();
  }
  // The reference stored at a position, in the file's byte order.
  ObjRef readObjectRefAt(int32_t position);
  // The object factory (record_objects.h): the object the record holds, owned
  // by the caller; the owner, when given, takes the record's attribute chain.
  object* buildObject(const ObjRef& ref, object* owner);
  // Counts one level of records read inside records; false, with error 51,
  // beyond kMaxNesting. Each successful enter is paired with a leave.
  [[nodiscard]] bool enterNestedRecord();
  void leaveNestedRecord() { --nesting_; }
  // The levels entered: 1 while a directory entry's own record is read, more
  // inside the records it holds.
  int32_t nestingDepth() const { return nesting_; }
  // A reader that loads its object without a part that no class reads (its
  // error 456 cleared) notes it here, so that the page still reports a
  // partial load; takePassedOver answers whether one did and forgets it.
  void notePassedOver() { passedOver_ = true; }
  bool takePassedOver() { return std::exchange(passedOver_, false); }

  // Sections.
  void beginSection(int32_t lastIndex);
  void finishSection();
  void writeHeader();
  void readHeader();
  void readNextHeader();
  void appendDirectory(const NobTable& directory, ObjRef& ref);
  void writeDirectory(int32_t position, const NobTable& directory);
  std::unique_ptr<NobTable> readDirectory(int32_t position);

  // Entries.
  DirEntry getEntry(int32_t index);
  int32_t addEntry(const DirEntry& entry);
  void fillEntry(DirEntry& entry, object& o);
  void applyEntry(const DirEntry& entry, object& o);
  object* loadEntry(int32_t index);
  // The entry of the current page section's page record (type 4), for the
  // page reader: error 51 when the header names none or the entry holds
  // another record, 412 for a page of more than 15,000,000 observations.
  DirEntry pageRecordEntry();
  // The entry's flag 35 under the version rules of the file.
  uint8_t flag35Of(const DirEntry& entry) const;
  // Label texts: stored as a string record; in a workfile section through a
  // code-3 record holding its reference, whose position is the result; in a
  // single-object image directly, named by the header. 0 for an empty text.
  int32_t writeLabelText(const vstring& text);
  // The entry's label text: where the file holds its bytes a view of them
  // (valid while the file stays open for this read), else read into
  // `buffer` and a view of it; empty when it has none.
  std::string_view readLabelText(const DirEntry& entry, std::string& buffer);
  // The string record of a workfile section's own label (an empty
  // reference: none) for the header: its position and its length less one.
  void setSectionLabel(const ObjRef& stringRef);
  // The section label the header names, read back (empty when none); error
  // 51 when the header names bytes the file does not hold.
  vstring sectionLabel();

  WorkfileHeader& header() { return header_; }
  const WorkfileHeader& header() const { return header_; }
  const NobTable* directory() const { return directory_.get(); }
  void freeDirectory() { directory_.reset(); }
  IOSpecification* target() const { return target_.get(); }
  object* topObject() const { return topObject_; }
  bool isSingleObject() const { return singleObject_; }
  bool isLastSection() const { return lastSection_; }
  void setLastSection(bool last) { lastSection_ = last; }
  int64_t sectionPosition() const { return sectionPosition_; }

 private:
  void start(int32_t openMode, int32_t lastIndex, bool counting);
  // Opens the source to read, its size and held bytes taken; false with
  // the error pending.
  [[nodiscard]] bool openToRead();
  // The header's bytes read the general way, the older form from a
  // section too short for today's; false with the error pending.
  [[nodiscard]] bool readHeaderBytes(int64_t available);
  // readAt's full way: its checks and errors, and the source's reads.
  [[nodiscard]] bool readAtFromTarget(int64_t position, int32_t n, void* destination);
  // The file's size: fixed while reading, the end of what was written while
  // writing (records are only appended, so no size query is needed).
  int64_t fileSize() const {
    if (!open_ || target_ == nullptr) return 0;
    return writing_ ? writeEnd_ : readSize_;
  }
  // Writes n bytes at a position of a file being written.
  void writeAt(int64_t position, const void* bytes, int32_t n);
  // Checks a record's sizes and fills `ref` for it; the position it will
  // start at, or -1 (an error set, or a record of size 0).
  int64_t startRecord(ObjRef& ref, int16_t type, int32_t fixedSize, int32_t trailingSize);
  // The end of the file, as a record position (error 1790 past 2^31 - 1).
  int32_t endPosition();
  // Takes the end of the file from the target.
  void syncEndWithTarget();

  std::unique_ptr<IOSpecification> target_;
  // The target's bytes while it is open for reading and holds them all.
  const uint8_t* heldBytes_ = nullptr;
  WorkfileHeader header_;
  std::unique_ptr<NobTable> directory_;
  object* topObject_ = nullptr;
  int64_t sectionPosition_ = 0;
  int64_t readSize_ = 0;
  int64_t writeEnd_ = 0;
  int32_t labelTextPosition_ = 0;
  int32_t labelTextLength_ = -1;
  int32_t nesting_ = 0;
  bool passedOver_ = false;
  bool lastSection_ = true;
  bool singleObject_ = false;
  // What the constructor was asked for, before a header said otherwise.
  bool singleObjectAsked_ = false;
  bool overwrite_ = false;
  bool open_ = false;
  bool writing_ = false;
  // A sectioned file is kept only when its last section was finished.
  bool needsFinish_ = false;
  bool finished_ = false;

  static std::atomic<int32_t> liveCount_;
};

// Counts a record read inside a record for one scope (workIOFile::enterNestedRecord).
class NestedRecordScope {
 public:
  explicit NestedRecordScope(workIOFile& file) : file_(file), entered_(file.enterNestedRecord()) {}
  ~NestedRecordScope() {
    if (entered_) file_.leaveNestedRecord();
  }
  NestedRecordScope(const NestedRecordScope&) = delete;
  NestedRecordScope& operator=(const NestedRecordScope&) = delete;
  bool entered() const { return entered_; }

 private:
  workIOFile& file_;
  bool entered_;
};

}  // namespace tamrix
