#pragma once
// Where data is read from or written to. Workfiles, text files, program
// files and database records go through an IOSpecification, so that their
// readers and writers need not know which kind of target they have. The base
// class gives the defaults every kind inherits; FileSpecification is the
// disk-file kind.
//
// Every file operation except close does nothing while the calling thread
// has an error pending; failures are set on the thread's error record: 9
// (not found on disk), 46 to 48 (cannot open, read or write), 802 (already
// exists), with the path as their text. Positions and sizes are 64-bit; the
// 32-bit size() of older callers refuses larger files with error 1790.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/file_access.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class nobject;
class object;

// What vstring::readLine reports besides returning false.
inline constexpr int32_t kReportReadError = 1;  // error 47
inline constexpr int32_t kReportEndOfFile = 2;  // error 49 when no line was left

// The operations a file's error check names: a failure of each is error
// 46 plus the operation (46 open, 47 read, 48 write).
inline constexpr int32_t kFileOpenOperation = 0;
inline constexpr int32_t kFileReadOperation = 1;
inline constexpr int32_t kFileWriteOperation = 2;

// Where data is read from or written to.
class IOSpecification {
 public:
  IOSpecification() = default;
  virtual ~IOSpecification() = default;
  IOSpecification(const IOSpecification&) = delete;
  IOSpecification& operator=(const IOSpecification&) = delete;

  // 0, or the result of closing the file.
  virtual int32_t close() { return 0; }
  // An object was written whole to the target (a store): a database's
  // specification tells the database windows open on it. Nothing here.
  virtual void announceStored(const object* /*stored*/) {}
  [[nodiscard]] virtual bool openForRead(bool /*binary*/) { return false; }
  [[nodiscard]] virtual bool openForWrite(bool /*truncate*/, bool /*binary*/, bool /*overwriteAllowed*/) {
    return false;
  }
  // Opens for reading and writing: a new file when create is set, else the
  // existing one in place. Error 802 for an existing file without overwrite.
  [[nodiscard]] virtual bool openForUpdate(bool /*create*/, bool /*binary*/, bool /*overwriteAllowed*/) {
    return false;
  }
  virtual void writeBytes(const void* /*data*/, int32_t /*n*/) {}
  // The number of bytes read.
  virtual int32_t readBytes(void* /*buffer*/, int32_t /*n*/) { return 0; }
  // Origins: 0 the start, 1 the current position, 2 the end.
  virtual void seekForWrite(int64_t /*offset*/, int32_t /*origin*/) {}
  virtual void seekForRead(int64_t /*offset*/, int32_t /*origin*/) {}
  // Reads up to n bytes at a position without moving the read position and
  // without reporting anything, so that several threads may read one open
  // target side by side: the bytes read, or -1 when the target cannot be
  // read so (its callers then read in order through readBytes).
  virtual int64_t readBytesAt(int64_t /*position*/, void* /*buffer*/, int64_t /*n*/) const { return -1; }
  // The bytes of a source that holds all it reads in memory, as many as
  // length() gives, for a reader to copy from directly; null for others.
  virtual const uint8_t* heldBytes() const { return nullptr; }
  // Moves to the end and answers the position there.
  virtual int64_t length() { return 0; }
  virtual int64_t currentLength() { return length(); }
  // length() for callers that keep sizes in 32 bits: error 1790 and 0 for
  // a target of 4 GiB or more.
  uint32_t size();
  int64_t size64() { return length(); }
  virtual void setObjectName(const nobject* /*object*/) {}
  virtual void afterWrite(bool /*flag*/) {}
  virtual const vstring& pathString() const { return path_; }
  // The target's short name: for a file its bare name.
  virtual const vstring& displayString() const { return name_; }
  virtual bool isDatabase() const { return false; }
  virtual void setName(const vstring& /*text*/) {}
  // A copy of the specification (not of an open file); null for kinds that
  // cannot be copied.
  virtual std::unique_ptr<IOSpecification> clone() const { return nullptr; }
  virtual uint16_t mapRecordType(uint16_t type) const { return type; }

 protected:
  vstring path_;
  vstring name_;
};

// A disk file through the C library's buffered streams. Reading takes a
// shared lock and writing in place an exclusive one, so that the program's
// writers and readers of one file keep out of each other's way. Writing from
// scratch goes to a new file beside the target that replaces it only when
// it is closed without an error, so a failed write never costs the old file.
class FileSpecification : public IOSpecification {
 public:
  enum OpenMode : int32_t { kReadText = 0, kReadBinary = 1 };

  FileSpecification() = default;
  // Closes the file first; an unfinished new file is dropped.
  ~FileSpecification() override;

  int32_t close() override;
  [[nodiscard]] bool openForRead(bool binary) override;
  [[nodiscard]] bool openForWrite(bool truncate, bool binary, bool overwriteAllowed) override;
  void writeBytes(const void* data, int32_t n) override;
  int32_t readBytes(void* buffer, int32_t n) override;
  void seekForWrite(int64_t offset, int32_t origin) override;
  void seekForRead(int64_t offset, int32_t origin) override;
  int64_t length() override;
  // The path without enclosing quotes; the name follows it.
  void setName(const vstring& text) override;
  std::unique_ptr<IOSpecification> clone() const override;

  // Sets the path and opens the file by the mode.
  [[nodiscard]] bool openNamed(const vstring& path, int32_t mode);
  // Set the path and open the file; nothing while an error is pending.
  [[nodiscard]] bool openNamedForWrite(const vstring& path, bool binary, bool overwriteAllowed);
  [[nodiscard]] bool openNamedForUpdate(const vstring& path, bool create, bool binary, bool overwriteAllowed);
  // openForWrite; both open a new file when asked to create one.
  [[nodiscard]] bool openForUpdate(bool create, bool binary, bool overwriteAllowed) override;
  // Closes and deletes the file (not while an error is pending); true when
  // it was deleted.
  bool removeFile();
  // Closes the file without keeping what was written: a new file being
  // written beside the path is dropped and the target stays as it was.
  void discard();
  // The next byte without taking it; -1 at the end or without a file.
  int peekChar();
  // The position; 0 while an error is pending or without a file.
  int64_t tell();

  // Formatted text (file_formatted_io.cpp). Writers and readers return the
  // file so that calls chain; without an open file they set error 46, a
  // failed write sets 48 and a failed read 47.
  FileSpecification& writeInt16(int16_t value);
  FileSpecification& writeInt32(int32_t value);
  FileSpecification& writeFloat(float value);
  FileSpecification& writeDouble(double value);
  // With 16 significant digits.
  FileSpecification& writeDoubleFull(double value);
  FileSpecification& writeChar(char value);
  FileSpecification& writeString(const vstring& text);
  FileSpecification& readInt16(int16_t& value);
  FileSpecification& readInt32(int32_t& value);
  FileSpecification& readUInt32(uint32_t& value);
  FileSpecification& readFloat(float& value);
  FileSpecification& readDouble(double& value);
  FileSpecification& readChar(char& value);
  // Reads up to and including the next comma; the last character read (the
  // comma, or the one before a failure).
  char skipPastComma();
  // Checks the stream for an error of an operation (0 open, 1 read, 2
  // write): error 46, 47 or 48, the file closed; true when there was none.
  [[nodiscard]] bool checkError(int32_t operation);
  // At the end of the file (or without one), or past the byte 255 that
  // ends text input.
  bool atEnd();
  bool isOpen() const { return file_ != nullptr; }

  // One byte of the file; -1 at its end or on a read error. The byte 255
  // ends the input of the line reader, which remembers it here.
  int readByte();
  void markInputEnded() { inputEnded_ = true; }
  bool inputEnded() const { return inputEnded_; }

 private:
  // Closes the stream; a new file written beside the path replaces it when
  // asked to keep it and all of it was written. Answers 0 or EOF.
  int32_t closeStreamResult(bool keepWrittenFile);
  // An open stream for a formatted operation; error 46 without one.
  [[nodiscard]] bool formattedReady();
  // Error 47, the stream closed, when a formatted read took nothing.
  void checkFormattedRead(int scanned);
  // A double written by a printf format in the "C" locale.
  void writeNumber(const char* format, double value);
  [[nodiscard]] bool seek(int64_t offset, int32_t origin, int32_t operation);

  vstring third_;
  std::FILE* file_ = nullptr;
  // Started while a new file is being written beside the path; file_ is
  // then its stream.
  platform::FileReplacement replacement_;
  bool writing_ = false;
  bool inputEnded_ = false;
};

// A target that stores nothing and counts bytes, so that a writer can
// measure what it would store. Writers pick it for the database text
// kSizeCounterName. Seeks go to the offset whatever the origin; the size is
// the furthest position reached, and asking for it moves there.
class DummySpec : public IOSpecification {
 public:
  DummySpec();

  void writeBytes(const void* data, int32_t n) override;
  void seekForWrite(int64_t offset, int32_t origin) override;
  void seekForRead(int64_t offset, int32_t origin) override;
  int64_t length() override;
  uint64_t position() const { return position_; }

 private:
  void moveTo(uint64_t position);

  uint64_t position_ = 0;
  uint64_t highWater_ = 0;
};

inline constexpr const char* kSizeCounterName = "xxxx_Size_xxxx";

// A target that keeps in memory the bytes written to it, so that a writer
// can format what it would store once and hand the bytes on whole. Seeks
// take their origin as a file's do (a seek before the start goes to it);
// the length is the furthest position a write or a seek reached, as
// DummySpec counts it, and bytes nothing was written to are zero. Beyond
// `limit` bytes it lets go of what it kept and only counts: kept() is then
// false and the length still the size, so that a large image costs no copy
// of itself in memory.
class MemorySpec : public IOSpecification {
 public:
  explicit MemorySpec(int64_t limit);

  // Starts empty: nothing is kept from a write before.
  [[nodiscard]] bool openForWrite(bool truncate, bool binary, bool overwriteAllowed) override;
  void writeBytes(const void* data, int32_t n) override;
  void seekForWrite(int64_t offset, int32_t origin) override;
  void seekForRead(int64_t offset, int32_t origin) override;
  int64_t length() override;
  // Whether every byte written is still held.
  bool kept() const { return kept_; }
  // What is held, taken out (empty once the limit was passed).
  std::vector<uint8_t> takeBytes() { return std::move(bytes_); }

 private:
  // Moves the end out to `end` when it lies beyond it.
  void reach(int64_t end);
  void moveTo(int64_t position);

  std::vector<uint8_t> bytes_;
  int64_t limit_;
  int64_t position_ = 0;
  int64_t end_ = 0;
  bool kept_ = true;
};

// A source that reads bytes its caller holds for as long as it lives (a
// database record read whole), under the name and kind of the source the
// bytes came from, so that a reader's errors and the objects it reads name
// that source. A read past the end gives what is left.
class HeldBytesSpec : public IOSpecification {
 public:
  HeldBytesSpec(const uint8_t* bytes, int64_t size, vstring name, bool database);
  // Reads other bytes under another name from now on, as a new source of
  // them of the same kind would (read from their start).
  void hold(const uint8_t* bytes, int64_t size, std::string_view name);

  [[nodiscard]] bool openForRead(bool binary) override;
  int32_t readBytes(void* buffer, int32_t n) override;
  void seekForRead(int64_t offset, int32_t origin) override;
  int64_t readBytesAt(int64_t position, void* buffer, int64_t n) const override;
  const uint8_t* heldBytes() const override { return bytes_; }
  int64_t length() override;
  bool isDatabase() const override { return database_; }
  const vstring& pathString() const override { return name_; }

 private:
  const uint8_t* bytes_;
  int64_t size_;
  int64_t position_ = 0;
  bool database_;
};

// Closes and deletes the file of that name; true when it was deleted.
bool deleteFileNamed(const vstring& path);

// The number in a text (what sscanf reads as a double), else NA for a text
// holding "NA" in any case; false for neither and while an error is pending.
[[nodiscard]] bool parseNumberOrNA(const char* text, double* out);

}  // namespace tamrix
