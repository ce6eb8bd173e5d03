#pragma once
// The numbered input and output units of SeasInput, and the two record forms
// its routines read: list-directed input and namelist input, as the Fortran
// standard (ISO/IEC 1539) describes them. No Fortran run time is shared
// with the engines here, so the library keeps a unit table of its own.
//
// A unit open for reading holds its file's records (lines without their
// line ends); every read starts at the next record and, when it is done,
// skips the rest of the last record it used. Every failure comes back as a
// status: nothing here stops the process.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix::seasinput {

enum class ReadStatus { kOk, kEnd, kError };

class Unit {
 public:
  // Reading: the file's records from the start.
  bool openForReading(const std::string& path);
  // Writing: a new scratch file, or a file made empty.
  bool openScratch();
  bool openForWriting(const std::string& path);
  void close();
  void rewind();
  bool isOpen() const { return open_; }

  // The next record whole; kEnd after the last.
  ReadStatus readRecord(std::string& record);
  // Appends one record (to the file when one is connected).
  bool writeRecord(std::string_view record);

  // Used by the readers: the records and the next one to read.
  const std::vector<std::string>& records() const { return records_; }
  size_t next() const { return next_; }
  void setNext(size_t next) { next_ = next; }

 private:
  bool loadFrom(std::FILE* file);

  bool open_ = false;
  bool writing_ = false;
  std::FILE* file_ = nullptr;
  std::vector<std::string> records_;
  size_t next_ = 0;
};

// The unit of a number, made on first use.
Unit& unit(int32_t number);

// A value that a read stores into: a 32-bit or 16-bit integer, a double, or
// a text of fixed length (blank-padded).
struct Target {
  enum class Kind { kInt32, kInt16, kDouble, kText } kind;
  void* address;
  int32_t textLength = 0;
};

// A list-directed read of the targets from the unit's next records.
ReadStatus readListDirected(Unit& u, const std::vector<Target>& targets);

// One item of a namelist group: its name (upper case), element kind and
// element count, over storage of its own.
struct NamelistItem {
  std::string name;
  Target::Kind kind;
  int32_t count;
  void* storage;
};

// Reads the group from the unit's next records: records are skipped up to
// the one that starts it ("&NAME" or "$NAME"); it ends at "/", "$", "$END"
// or "&END". Only the items it names change; on a failure some may have.
ReadStatus readNamelist(Unit& u, std::string_view group, const std::vector<NamelistItem>& items);
// Writes the group in the form readNamelist reads, every value exactly.
bool writeNamelist(Unit& u, std::string_view group, const std::vector<NamelistItem>& items);

}  // namespace tamrix::seasinput
