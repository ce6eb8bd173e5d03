/*
 * Reads and writes a workfile file through a target that hides where the bytes lie: a disk file, a
 * counter that stores nothing, or one handed in ready made. Records are appended at writeEnd_, and
 * each reference gets its position only once the bytes are written, so a nested record must be
 * written before the one that stores its reference. Positioned reads are checked against the
 * file's end and prefer held bytes, then a read at a position, then the stream. Failures are left
 * as the thread's pending error, and writes do nothing while one is set.
 */
#include "runtime/records/work_io_file.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/text/code_page.h"
#include "runtime/error_codes.h"
#include "runtime/object.h"
#include "runtime/records/record_objects.h"
#include "runtime/text/io_specification.h"
#include "runtime/text/win_file_specification.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

RecordObjects* installedRecordObjects = nullptr;

vstring programPath(const std::filesystem::path& path) {
  return vstring(platform::programTextOfUtf8(path.string()).c_str());
}

}  // namespace

// Raised by each constructor and lowered by the destructor; atomic, so files may be made and
// destroyed on several threads.
std::atomic<int32_t> workIOFile::liveCount_{0};

RecordObjects* installRecordObjects(RecordObjects* objects) {
  RecordObjects* previous = installedRecordObjects;
  installedRecordObjects = objects;
  return previous;
}

RecordObjects* recordObjects() { return installedRecordObjects; }

// Leaves the file without a target; create or open supplies one.
workIOFile::workIOFile() {
  ++liveCount_;
  header_.setVersion(kMajorVersion, kMinorVersion);
}

workIOFile::workIOFile(const vstring& path, int32_t openMode, int32_t lastIndex, const char* databaseName,
                       uint8_t byteOrder, object* topObject, bool singleObjectRequest) {
  ++liveCount_;
  header_.setByteOrder(byteOrder);
  topObject_ = topObject;
  // The counter's name stands in the place of a database name, so it must be told apart before any
  // other name is refused below. The save then runs as usual against a target that keeps only the
  // size.
  const bool counting = databaseName != nullptr && std::strcmp(databaseName, kSizeCounterName) == 0;
  singleObject_ = singleObjectRequest && databaseName != nullptr;
  singleObjectAsked_ = singleObject_;
  header_.setSingleObject(singleObject_);
  if (counting) {
    target_ = std::make_unique<DummySpec>();
  } else if (databaseName != nullptr) {
    // A database record target is made by the database layer, which hands
    // it over through the other constructor.
    if (!threadErrorPending())
      threadErrorSetWithTexts(errorcode::kUnableToOpen, vstring(), vstring(databaseName));
    // The object stays closed and without a target, so later writes are refused and close does
    // nothing.
    return;
  } else {
    target_ = std::make_unique<WinFileSpecification>();
  }
  target_->setName(path);
  start(openMode, lastIndex, counting);
}

workIOFile::workIOFile(std::unique_ptr<IOSpecification> target, int32_t openMode, int32_t lastIndex,
                       object* topObject, bool singleObject)
    : target_(std::move(target)),
      topObject_(topObject),
      singleObject_(singleObject),
      singleObjectAsked_(singleObject) {
  ++liveCount_;
  header_.setSingleObject(singleObject_);
  start(openMode, lastIndex, false);
}

void workIOFile::restartReading() {
  // Only a file that is read can start again; one being written would lose its unfinished records.
  if (writing_) {
    if (!threadErrorPending()) threadErrorSet(errorcode::kInternal);
    return;
  }
  // A closed file keeps nothing to close (its held bytes are let go below).
  if (open_) close();
  // Every field as the constructor leaves it before the target is opened.
  heldBytes_ = nullptr;
  directory_.reset();
  sectionPosition_ = 0;
  readSize_ = 0;
  writeEnd_ = 0;
  labelTextPosition_ = 0;
  labelTextLength_ = -1;
  nesting_ = 0;
  passedOver_ = false;
  lastSection_ = true;
  // Goes back to what the constructor was asked for, whatever the last reading left here.
  singleObject_ = singleObjectAsked_;
  overwrite_ = false;
  open_ = false;
  needsFinish_ = false;
  finished_ = false;
  // A source that holds its bytes opens whenever no error is pending, and
  // its header is then read again (what of it is not read is cleared
  // there): the header is cleared first only where it may not be read.
  // Such a source is opened here as start opens it for reading.
  const uint8_t* held = threadErrorPending() || target_ == nullptr ? nullptr : target_->heldBytes();
  if (held == nullptr) {
    header_.clear();
    header_.setSingleObject(singleObject_);
    start(kRead, 0, false);
    return;
  }
  if (openToRead()) readHeader();
}

bool workIOFile::openToRead() {
  if (!target_->openForRead(true)) return false;
  // Set before the length is asked for, so that close still closes the target if that call fails.
  open_ = true;
  readSize_ = target_->length();
  heldBytes_ = target_->heldBytes();
  return true;
}

void workIOFile::start(int32_t openMode, int32_t lastIndex, bool counting) {
  sectionPosition_ = 0;
  lastSection_ = true;
  // Modes above kWriteNew replace an existing file.
  overwrite_ = openMode > kWriteNew;
  if (threadErrorPending() || target_ == nullptr) return;
  if (openMode == kRead) {
    if (openToRead()) readNextHeader();
    return;
  }
  // The counting target needs no opening: it stores nothing.
  if (!counting && !target_->openForWrite(true, true, overwrite_)) return;
  open_ = true;
  writing_ = true;
  writeEnd_ = 0;
  // Set before the first section is begun: if that fails, close already treats the file as
  // unfinished.
  needsFinish_ = true;
  beginSection(lastIndex);
}

workIOFile::~workIOFile() {
  close();
  --liveCount_;
}

bool workIOFile::create(const std::filesystem::path& path) {
  if (threadErrorPending()) return false;
  close();
  target_ = std::make_unique<WinFileSpecification>(programPath(path));
  // Opened for update rather than for writing alone, so records can be read back while the file
  // grows.
  if (!target_->openForUpdate(true, true, true)) return false;
  open_ = true;
  writing_ = true;
  writeEnd_ = 0;
  // No finishing step is expected here, so close keeps whatever was written.
  needsFinish_ = false;
  return true;
}

// Opens the file for positioned reads only and reads no header. The held bytes are not asked for,
// so reads go through the target.
bool workIOFile::open(const std::filesystem::path& path) {
  if (threadErrorPending()) return false;
  close();
  target_ = std::make_unique<WinFileSpecification>(programPath(path));
  if (!target_->openForRead(true)) return false;
  open_ = true;
  writing_ = false;
  readSize_ = target_->length();
  return !threadErrorPending();
}

void workIOFile::close() {
  // Dropped first, even for a file already closed, as the pointer is good only while the target is
  // open.
  heldBytes_ = nullptr;
  if (target_ == nullptr || !open_) return;
  // Cleared before the target is closed, which makes a second call, such as the destructor's after
  // an explicit close, do nothing.
  open_ = false;
  if (writing_ && needsFinish_ && !finished_) {
    // An unfinished file must never take the old one's place: the target
    // drops what it wrote when it is closed under an error.
    const ThreadErrorScope kept;
    threadErrorSet(errorcode::kInternal);
    target_->close();
    threadErrorClear();
    return;
  }
  target_->close();
}

// Needed after bytes reached the target by a way other than writeAt, which alone moves writeEnd_
// along. If the length cannot be told, the old end stays.
void workIOFile::syncEndWithTarget() {
  if (threadErrorPending() || !open_ || !writing_) return;
  const int64_t end = target_->length();
  if (!threadErrorPending()) writeEnd_ = end;
}

int32_t workIOFile::endPosition() {
  // 0 is also the true end of an empty file, so a caller tells failure by the pending error, not
  // by the answer.
  if (threadErrorPending()) return 0;
  if (!open_ || target_ == nullptr) {
    threadErrorSet(errorcode::kUnableToOpen);
    return 0;
  }
  // Positions in the file are 32-bit.
  if (writeEnd_ > INT32_MAX) {
    threadErrorSet(errorcode::kFileTooLarge);
    return 0;
  }
  return static_cast<int32_t>(writeEnd_);
}

void workIOFile::writeAt(int64_t position, const void* bytes, int32_t n) {
  if (threadErrorPending()) return;
  if (!open_ || !writing_) {
    threadErrorSet(errorcode::kUnableToOpen);
    return;
  }
  target_->seekForWrite(position, 0);
  target_->writeBytes(bytes, n);
  // The end never moves back: with an end of 1000, 18 bytes rewritten at 100 leave it at 1000,
  // while 50 bytes at 980 move it to 1030.
  if (!threadErrorPending()) writeEnd_ = std::max(writeEnd_, position + n);
}

// Checks the sizes, fills the reference except for its position and attribute link, and answers
// where the record goes. With an end of 1000, a fixed part of 40 and 10 trailing bytes, the size
// is 50, the answer 1000, and the trailing part starts at 1040. An answer of -1 means an error or
// an empty record; only the pending error tells them apart.
int64_t workIOFile::startRecord(ObjRef& ref, int16_t type, int32_t fixedSize, int32_t trailingSize) {
  if (threadErrorPending()) return -1;
  const int64_t size = int64_t{fixedSize} + trailingSize;
  if (fixedSize < 0 || trailingSize < 0 || size > INT32_MAX) {
    threadErrorSet(errorcode::kDamagedFile);
    return -1;
  }
  ref.type = type;
  ref.trailingSize = trailingSize;
  ref.size = static_cast<int32_t>(size);
  ref.position = 0;
  // An empty record takes no room in the file: its reference keeps the type with size and position
  // 0.
  if (size == 0) return -1;
  const int32_t end = endPosition();
  if (threadErrorPending()) return -1;
  // The end alone may fit in 32 bits while the record does not: 2,000,000,000 + 200,000,000 is
  // past 2,147,483,647.
  if (int64_t{end} + size > INT32_MAX) {
    threadErrorSet(errorcode::kFileTooLarge);
    return -1;
  }
  return end;
}

int32_t workIOFile::writeRecord(ObjRef& ref, int16_t type, const void* fixed, int32_t fixedSize,
                                const void* trailing, int32_t trailingSize) {
  const int64_t end = startRecord(ref, type, fixedSize, trailingSize);
  if (end < 0) return 0;
  writeAt(end, fixed, fixedSize);
  if (trailingSize > 0) writeAt(end + fixedSize, trailing, trailingSize);
  if (threadErrorPending()) return 0;
  // Filled last, so a failed write leaves position 0 and not a place holding half a record.
  ref.position = static_cast<int32_t>(end);
  return ref.size;
}

int32_t workIOFile::writeRecord(ObjRef& ref, int16_t type, const void* fixed, int32_t fixedSize,
                                const TrailingBytes& trailing, int32_t trailingSize) {
  const int64_t end = startRecord(ref, type, fixedSize, trailingSize);
  if (end < 0) return 0;
  writeAt(end, fixed, fixedSize);
  // One piece of a megabyte at most: never zeroed, as every byte of it is
  // filled before it is written.
  constexpr int32_t kPieceBytes = 1 << 20;
  const int32_t pieceBytes = std::min(kPieceBytes, trailingSize);
  std::unique_ptr<uint8_t[]> piece(pieceBytes > 0 ? new uint8_t[static_cast<size_t>(pieceBytes)] : nullptr);
  // A trailing part of 2,500,000 bytes goes out as 1,048,576, 1,048,576 and 402,848. The offset is
  // 64-bit because the last step may carry it past the 32-bit range. An error ends the loop before
  // the next piece is made.
  for (int64_t from = 0; from < trailingSize && !threadErrorPending(); from += pieceBytes) {
    const auto n = static_cast<int32_t>(std::min<int64_t>(pieceBytes, trailingSize - from));
    trailing.fill(from, n, piece.get());
    writeAt(end + fixedSize + from, piece.get(), n);
  }
  if (threadErrorPending()) return 0;
  ref.position = static_cast<int32_t>(end);
  return ref.size;
}

int32_t workIOFile::appendObjectRef(const ObjRef& ref) {
  uint8_t bytes[ObjRef::kBytes];
  ref.toBytes(bytes);
  // The error needs no check here: writeAt does nothing while one is pending, and the return line
  // then answers 0.
  const int32_t end = endPosition();
  writeAt(end, bytes, ObjRef::kBytes);
  return threadErrorPending() ? 0 : end;
}

bool workIOFile::readAtFromTarget(int64_t position, int32_t n, void* destination) {
  if (threadErrorPending()) return false;
  if (n == 0) return true;
  // The range is checked before the held bytes are copied, as the copy itself has no bound.
  if (!holds(position, n)) {
    threadErrorSet(errorcode::kReadPastEnd);
    return false;
  }
  // A source read (not written) that holds its bytes gives them directly;
  // one that reads at a position gives them in one call; one that does
  // not, or gives fewer, is read (and reports its errors) as a stream.
  if (heldBytes_ != nullptr) {
    std::memcpy(destination, heldBytes_ + position, static_cast<size_t>(n));
    return true;
  }
  if (!writing_ && target_->readBytesAt(position, destination, n) == n) return true;
  // A file being written comes straight here. The seek is needed each time, since writes and
  // earlier reads leave the stream elsewhere.
  target_->seekForRead(position, 0);
  const int32_t got = target_->readBytes(destination, n);
  if (got != n && !threadErrorPending()) threadErrorSet(errorcode::kReadPastEnd);
  return !threadErrorPending();
}

bool workIOFile::readsFromAnyThread() const {
  // A read of zero bytes serves as the question whether the target can read at a position; it
  // needs no destination.
  return open_ && !writing_ && target_ != nullptr && target_->readBytesAt(0, nullptr, 0) == 0;
}

bool workIOFile::readAtFromAnyThread(int64_t position, int64_t n, void* destination) const {
  // Failure is told by the answer alone: this function sets no error itself and does not look at a
  // pending one, unlike readAtFromTarget.
  if (!open_ || writing_ || target_ == nullptr || !holds(position, n)) return false;
  return n == 0 || target_->readBytesAt(position, destination, n) == n;
}

ObjRef workIOFile::readObjectRefAt(int32_t position) {
  // A reference the file holds is read where it lies.
  if (const uint8_t* held = heldAt(position, ObjRef::kBytes); held != nullptr && !threadErrorPending())
    return ObjRef::fromBytes(held, isBigEndian());
  uint8_t bytes[ObjRef::kBytes];
  // A failed read answers a cleared reference, whose type 0 means no record; the pending error
  // tells it from a stored empty one.
  if (!readAt(position, ObjRef::kBytes, bytes)) return ObjRef{};
  return ObjRef::fromBytes(bytes, isBigEndian());
}

bool workIOFile::enterNestedRecord() {
  if (threadErrorPending()) return false;
  // Bounds the depth, so records that refer to each other in a circle end in an error instead of
  // endless recursion. A refused call leaves the count as it was.
  if (nesting_ >= kMaxNesting) {
    threadErrorSet(errorcode::kNotAWorkfile);
    return false;
  }
  ++nesting_;
  return true;
}

object* workIOFile::buildObject(const ObjRef& ref, object* owner) {
  // Type 0 is a normal absent object, so null comes back without an error.
  if (threadErrorPending() || ref.type == 0) return nullptr;
  RecordObjects* objects = recordObjects();
  if (objects == nullptr) {
    threadErrorSet(errorcode::kCannotBeLoaded);
    return nullptr;
  }
  return objects->buildObject(*this, ref, owner);
}

void workIOFile::fillEntry(DirEntry& entry, object& o) {
  if (threadErrorPending()) return;
  RecordObjects* objects = recordObjects();
  assert(objects != nullptr && "the workfile layer installs the record objects at start-up");
  // Still needed after the assertion, which disappears when NDEBUG is defined.
  if (objects == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  // The file is passed along because filling an entry may append the label text to it, which moves
  // the end.
  objects->fillEntry(*this, entry, o);
}

void workIOFile::applyEntry(const DirEntry& entry, object& o) {
  if (threadErrorPending()) return;
  RecordObjects* objects = recordObjects();
  assert(objects != nullptr && "the workfile layer installs the record objects at start-up");
  if (objects == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  objects->applyEntry(*this, entry, o);
}

object* workIOFile::loadEntry(int32_t index) {
  if (threadErrorPending()) return nullptr;
  RecordObjects* objects = recordObjects();
  assert(objects != nullptr && "the workfile layer installs the record objects at start-up");
  if (objects == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return nullptr;
  }
  // Null comes with an error pending when loading fails, so callers can test either.
  return objects->loadEntry(*this, index);
}

}  // namespace tamrix
