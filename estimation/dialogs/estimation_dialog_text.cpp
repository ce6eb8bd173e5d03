/*
 * Keeps the sheet's texts and numbers in one fixed byte array, where a field is nothing more than
 * an offset and a size. Text access ends in textAt and setTextAt, which the method-area calls
 * reach after adding kMethodOffset; indexes are taken apart and put together byte by byte. A
 * refused text sets the thread error and returns false. The scope object publishes a block through
 * one shared pointer, so code that holds no reference to the block can still reach it.
 */
#include "estimation/dialogs/estimation_dialog_text.h"

#include <cassert>
#include <cstring>

#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Not owned: it points at the caller's block, which must outlive the scope that set it.
EstimationDialogText* currentBlock = nullptr;

}  // namespace

std::string EstimationDialogText::textAt(int32_t offset, int32_t size) const {
  assert(offset >= 0 && size > 0 && offset + size <= kSize && "field outside the block");
  const char* start = bytes_.data() + offset;
  // The search stops at the field's end, so a field without a NUL yields its full size and nothing
  // of the field behind it.
  const void* end = std::memchr(start, 0, static_cast<size_t>(size));
  const size_t length = end == nullptr ? static_cast<size_t>(size) : static_cast<const char*>(end) - start;
  return std::string(start, length);
}

bool EstimationDialogText::setTextAt(int32_t offset, int32_t size, std::string_view text) {
  assert(offset >= 0 && size > 0 && offset + size <= kSize && "field outside the block");
  // The terminator needs its byte: a text that fills the field would run
  // into the next one.
  if (text.size() >= static_cast<size_t>(size)) {
    threadErrorSet(kDialogTextTooLongError);
    return false;
  }
  char* start = bytes_.data() + offset;
  std::memcpy(start, text.data(), text.size());
  // Zeroing the rest ends the text and leaves no tail of a longer text stored before it.
  std::memset(start + text.size(), 0, static_cast<size_t>(size) - text.size());
  return true;
}

bool EstimationDialogText::setSpecification(std::string_view text) {
  return setTextAt(kSpecificationOffset, kSpecificationSize, text);
}

bool EstimationDialogText::setSample(std::string_view text) { return setTextAt(kSampleOffset, kSampleSize, text); }

// The list starts at offset 0 of the method area, and the zero fill reaches all of its 24576
// bytes, so storing it wipes page indexes kept at 0, 4, 8 and so on.
bool EstimationDialogText::setInstruments(std::string_view text) { return setMethodText(0, kInstrumentSize, text); }

std::string EstimationDialogText::methodText(int32_t offset, int32_t size) const {
  assert(offset + size <= kMethodSize && "method field outside the method area");
  return textAt(kMethodOffset + offset, size);
}

bool EstimationDialogText::setMethodText(int32_t offset, int32_t size, std::string_view text) {
  assert(offset + size <= kMethodSize && "method field outside the method area");
  return setTextAt(kMethodOffset + offset, size, text);
}

int32_t EstimationDialogText::methodIndex(int32_t offset) const {
  assert(offset >= 0 && offset + 4 <= kMethodSize && "method index outside the method area");
  // Read as unsigned bytes, since a signed char of 0x80 or above would spread its sign over the
  // higher bytes. Example: 1750 is stored as D6 06 00 00.
  const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + kMethodOffset + offset);
  const uint32_t value = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  return static_cast<int32_t>(value);
}

void EstimationDialogText::setMethodIndex(int32_t offset, int32_t value) {
  assert(offset >= 0 && offset + 4 <= kMethodSize && "method index outside the method area");
  auto* p = reinterpret_cast<unsigned char*>(bytes_.data() + kMethodOffset + offset);
  const auto bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(bits >> (8 * i));
}

void EstimationDialogText::clearMethodArea(int32_t offset, int32_t count) {
  assert(offset >= 0 && count >= 0 && offset + count <= kMethodSize && "cleared range outside the method area");
  // Zeroed bytes read back as index 0 and as empty texts.
  std::memset(bytes_.data() + kMethodOffset + offset, 0, static_cast<size_t>(count));
}

EstimationDialogText* estimationDialogText() { return currentBlock; }

// The earlier pointer is kept and put back on destruction, so calls can nest as long as their
// scopes end in reverse order.
EstimationDialogTextScope::EstimationDialogTextScope(EstimationDialogText& text) : previous_(currentBlock) {
  currentBlock = &text;
}

EstimationDialogTextScope::~EstimationDialogTextScope() { currentBlock = previous_; }

}  // namespace tamrix
