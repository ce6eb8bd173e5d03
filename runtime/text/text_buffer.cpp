/*
 * Grows a text in one heap block: the append methods all end in appendBytes, which asks ensureRoom
 * for space before it copies. An append that finds no room leaves the text as it was and returns
 * nothing, so callers learn of it from the pending thread error. The terminator is written by
 * terminate alone, and a later append overwrites it.
 */
#include "runtime/text/text_buffer.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "runtime/error_codes.h"
#include "runtime/number_format.h"
#include "runtime/object_allocator.h"
#include "runtime/process_heap.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kMinimumBlock = 64;
constexpr int64_t kHeadroom = 16000;

}  // namespace

TextBuffer::TextBuffer(int32_t initialSize) {
  characters_ = static_cast<char*>(objectAllocator().allocate(std::max(initialSize, kMinimumBlock)));
  if (characters_ != nullptr) capacity_ = TamrixObjectAllocator::blockLength(characters_);
}

TextBuffer::~TextBuffer() { objectAllocator().release(characters_); }

bool TextBuffer::ensureRoom(int32_t n) {
  // Summed in 64 bits so that a large n cannot wrap; the 1 is for the terminator. A need of 100
  // asks for 200 bytes, 40,000 for 56,000 and 100,000 for 125,000, as far as the largest block
  // allows.
  const int64_t need = static_cast<int64_t>(n) + length_ + 1;
  if (need < capacity_) return true;
  // Doubled while small, then 16,000 bytes of headroom, and at least a
  // quarter more once that is less: building a text of any length copies it
  // a bounded number of times over. Near the largest block the growth is
  // what is left.
  const int64_t size = std::min(need + std::max(std::min(need, kHeadroom), need / 4),
                                std::max<int64_t>(need, TamrixObjectAllocator::kMaxLength));
  if (size > INT32_MAX) {
    threadErrorSet(errorcode::kOutOfMemory);
    return false;
  }
  char* fresh = static_cast<char*>(objectAllocator().allocate(size));
  // Any pending thread error counts as failure; the old block then stays in use.
  if (currentThreadErrorCode() != 0) {
    objectAllocator().release(fresh);
    return false;
  }
  if (length_ > 0) std::memcpy(fresh, characters_, static_cast<size_t>(length_));
  // After the swap fresh is the old block, released once its characters are copied.
  std::swap(fresh, characters_);
  capacity_ = TamrixObjectAllocator::blockLength(characters_);
  objectAllocator().release(fresh);
  return true;
}

void TextBuffer::appendBytes(const char* bytes, int32_t n) {
  if (n <= 0 || !ensureRoom(n)) return;
  std::memcpy(characters_ + length_, bytes, static_cast<size_t>(n));
  length_ += n;
}

void TextBuffer::appendChars(const char* text) {
  if (text != nullptr) appendBytes(text, static_cast<int32_t>(std::strlen(text)));
}

void TextBuffer::appendChar(char c) { appendBytes(&c, 1); }

void TextBuffer::appendString(const vstring& s) { appendBytes(s.text(), s.length()); }

void TextBuffer::appendInt(int64_t n) {
  // The longest value, -9223372036854775808, takes 20 characters.
  if (!ensureRoom(20)) return;
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  appendBytes(digits, static_cast<int32_t>(end - digits));
}

void TextBuffer::appendDouble(double x) {
  if (!ensureRoom(30)) return;
  NumberSpec spec;
  spec.conversion = 'g';
  spec.precision = 15;
  int32_t written = 0;
  const int32_t status =
      formatNumberBySpec(x, spec, conversionArea_, sizeof conversionArea_, nullptr, &written);
  if (status == kFormatNotFinite) {
    appendBytes("NA", 2);
    return;
  }
  appendBytes(conversionArea_, written);
}

void TextBuffer::terminate() {
  if (characters_ != nullptr) characters_[length_] = '\0';
}

}  // namespace tamrix
