/*
 * Writes and reads back little-endian words, counted texts and hashed entries, and loads whole
 * files into memory. The writers append to a string, and closeEntry adds a hash of everything
 * since the entry's start. checked_reader moves one position through the bytes, so fields must be
 * read in the order they were written, with checked called last.
 */
#include "dbengine/store/checked_bytes.h"

#include <cstdio>

#include "platform/sys/file_access.h"
#include "runtime/text/hash_key.h"

namespace tamrix {

void putWord(std::string& out, uint32_t word) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((word >> (8 * i)) & 0xFF));
}

void putLong(std::string& out, int64_t value) {
  putWord(out, static_cast<uint32_t>(static_cast<uint64_t>(value) & 0xFFFFFFFFu));
  putWord(out, static_cast<uint32_t>(static_cast<uint64_t>(value) >> 32));
}

void putText(std::string& out, const std::string& value) {
  putWord(out, static_cast<uint32_t>(value.size()));
  out += value;
}

void closeEntry(std::string& out, size_t start) {
  putWord(out, hashKey(out.data() + start, static_cast<int32_t>(out.size() - start), 0));
}

bool checked_reader::word(uint32_t& value) {
  if (bytes_.size() - at_ < 4) return false;
  value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes_[at_ + static_cast<size_t>(i)]);
  at_ += 4;
  return true;
}

bool checked_reader::longWord(int64_t& value) {
  uint32_t low = 0;
  uint32_t high = 0;
  if (!word(low) || !word(high)) return false;
  value = static_cast<int64_t>((uint64_t{high} << 32) | low);
  return true;
}

bool checked_reader::bytes(size_t n, std::string& out) {
  // Comparing with the bytes left, rather than adding n to the position, cannot overflow for a
  // huge count.
  if (bytes_.size() - at_ < n) return false;
  out.assign(bytes_, at_, n);
  at_ += n;
  return true;
}

bool checked_reader::text(std::string& out) {
  const size_t start = at_;
  uint32_t n = 0;
  if (word(n) && bytes(n, out)) return true;
  // A count without enough bytes behind it is given back too, so a failed read leaves the position
  // where it was.
  at_ = start;
  return false;
}

bool checked_reader::kind(char& k) {
  if (at_ >= bytes_.size()) return false;
  k = bytes_[at_++];
  return true;
}

bool checked_reader::checked(size_t start) {
  // The hash is computed before word moves the position, so it covers the entry without its stored
  // hash.
  const uint32_t expected = hashKey(bytes_.data() + start, static_cast<int32_t>(at_ - start), 0);
  uint32_t stored = 0;
  return word(stored) && stored == expected;
}

// The limit is tested only between chunks, so the result can exceed it by up to 65535 bytes; a
// longer file still gives true.
bool readWholeFile(const std::string& name, std::string& bytes, size_t limit) {
  std::FILE* file = platform::openStreamFile(name, false, platform::StreamFileCreation::openExisting);
  if (file == nullptr) return false;
  bytes.clear();
  char buffer[65536];
  size_t got = 0;
  while (bytes.size() < limit && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

}  // namespace tamrix
