#pragma once
// The little-endian words and check words of the small files that finish or
// undo a change of a database's files (its rollback journal, the intentions
// of a rename or a copy): written into a text, read back by a reader that
// stops at the first short field, and a whole file read in one step.

#include <cstddef>
#include <cstdint>
#include <string>

namespace tamrix {

void putWord(std::string& out, uint32_t word);
void putLong(std::string& out, int64_t value);
// A 4-byte length, then the bytes.
void putText(std::string& out, const std::string& value);
// The check word (hashKey) of what `out` holds from `start` on.
void closeEntry(std::string& out, size_t start);

// Reads what the put functions wrote; each read is false, taking nothing,
// when the bytes left are too few.
class checked_reader {
 public:
  explicit checked_reader(std::string bytes) : bytes_(std::move(bytes)) {}

  bool word(uint32_t& value);
  bool longWord(int64_t& value);
  bool bytes(size_t n, std::string& out);
  // What putText wrote.
  bool text(std::string& out);
  bool kind(char& k);
  // The check word closing the entry begun at `start`.
  bool checked(size_t start);
  size_t at() const { return at_; }
  size_t size() const { return bytes_.size(); }
  void skipTo(size_t at) { at_ = at; }

 private:
  std::string bytes_;
  size_t at_ = 0;
};

// The bytes of a file, up to `limit` of them (a little past it: reads stop
// once it is reached); false, errno telling why, when it cannot be read.
bool readWholeFile(const std::string& name, std::string& bytes, size_t limit = SIZE_MAX);

}  // namespace tamrix
