/*
 * Collects text in a counted string whose length serves as the capacity, and reads lines back from
 * the same storage. The append functions all end in text_writer_append, the one place that grows
 * the buffer and sets line_complete. Reading only moves read_position: lines already read stay in
 * the buffer and come out again with text_writer_take, until a reset drops them.
 */
#include "runtime/common/text_writer.h"

#include <cstring>
#include <string_view>

#include "runtime/common/counted_string_text.h"
#include "runtime/common/db_exception.h"

namespace tamrix {
namespace {

// The largest text a counted string holds (its count, with the NUL, is an int32).
constexpr int64_t kMaxTextLength = INT32_MAX - 1;

int32_t capacityOf(const text_writer& writer) { return writer.buffer.length(); }

void growFor(text_writer& writer, int64_t needed) {
  if (needed > kMaxTextLength) throw db_exception::with_number(kErrorOutOfMemory, needed);
  // An empty buffer counts as 1, as doubling 0 would never end. A capacity of 10 with 45 needed
  // goes 20, 40, 80; the 64-bit type holds a last doubling beyond INT32_MAX until the cut below.
  int64_t capacity = capacityOf(writer) > 0 ? capacityOf(writer) : 1;
  do {
    capacity *= 2;
  } while (capacity < needed);
  if (capacity > kMaxTextLength) capacity = kMaxTextLength;
  counted_string_resize(writer.buffer, static_cast<int32_t>(capacity));
}

// Compares the end of the whole text, not of the last append, so a CR and an LF that arrive in
// separate appends still make a line end.
bool endsWithLineEnd(const text_writer& writer) {
  const int32_t n = writer.line_end.length();
  return n > 0 && writer.length >= n &&
         std::memcmp(writer.buffer.text() + writer.length - n, writer.line_end.text(),
                     static_cast<size_t>(n)) == 0;
}

void appendView(text_writer& writer, std::string_view text) {
  text_writer_append(writer, text.data(), static_cast<int32_t>(text.size()));
}

}  // namespace

void text_writer_init(text_writer& writer, int32_t capacity) {
  writer.buffer = counted_string_of_length(capacity > 0 ? capacity : 1);
  writer.length = 0;
  writer.read_position = 0;
  writer.line_complete = 0;
  writer.line_end = counted_string("\r\n");
}

void text_writer_append(text_writer& writer, const char* bytes, int32_t n) {
  if (n <= 0) return;
  // The sum is taken in 64 bits, so that two large lengths reach the limit check in growFor
  // instead of overflowing.
  const int64_t needed = static_cast<int64_t>(writer.length) + n;
  if (needed > capacityOf(writer)) growFor(writer, needed);
  std::memcpy(writer.buffer.unique_text() + writer.length, bytes, static_cast<size_t>(n));
  writer.length += n;
  if (endsWithLineEnd(writer)) writer.line_complete = 1;
}

void text_writer_append_string(text_writer& writer, const counted_string& text) {
  text_writer_append(writer, text.text(), text.length());
}

void text_writer_append_line(text_writer& writer, const counted_string& text) {
  text_writer_append_string(writer, text);
  text_writer_append_string(writer, writer.line_end);
}

void text_writer_append_item(text_writer& writer, const char* key, const char* value, const char* separator) {
  const std::string_view separatorText = separator != nullptr ? separator : "";
  if (!separatorText.empty() && writer.length - writer.read_position > 0) appendView(writer, separatorText);
  if (key != nullptr) appendView(writer, key);
  if (value == nullptr || *value == '\0') return;
  appendView(writer, "=");
  const std::string_view valueText = value;
  if (separatorText.empty() || valueText.find(separatorText.front()) == std::string_view::npos) {
    appendView(writer, valueText);
    return;
  }
  // Doubled inner quotes let the field splitters give the value back whole.
  appendView(writer, "\"");
  // With separator ";" the value a;"b is written as "a;""b": each pass copies up to and including
  // a quote, then adds a second one.
  size_t from = 0;
  for (size_t quote = valueText.find('"'); quote != std::string_view::npos;
       quote = valueText.find('"', from)) {
    appendView(writer, valueText.substr(from, quote + 1 - from));
    appendView(writer, "\"");
    from = quote + 1;
  }
  appendView(writer, valueText.substr(from));
  appendView(writer, "\"");
}

bool text_writer_has_line(const text_writer& writer) {
  if (writer.read_position >= writer.length) return false;
  return std::memchr(writer.buffer.text() + writer.read_position, '\n',
                     static_cast<size_t>(writer.length - writer.read_position)) != nullptr;
}

counted_string text_writer_read_line(text_writer& writer) {
  // A blank line gives the same empty string, so a caller tells the two apart by asking
  // text_writer_has_line first.
  if (!text_writer_has_line(writer)) return counted_string();
  const char* text = writer.buffer.text();
  const auto* feed = static_cast<const char*>(std::memchr(
      text + writer.read_position, '\n', static_cast<size_t>(writer.length - writer.read_position)));
  const auto lineFeed = static_cast<int32_t>(feed - text);
  int32_t end = lineFeed;
  // When the line is a lone LF, end equals the read position, and the character before it belongs
  // to the line already read or lies before the buffer.
  if (end > writer.read_position && text[end - 1] == '\r') --end;
  const int32_t start = writer.read_position;
  writer.read_position = lineFeed + 1;
  return counted_string_substring(writer.buffer, start, end - start);
}

counted_string text_writer_take(text_writer& writer) {
  counted_string text = counted_string_substring(writer.buffer, 0, writer.length);
  text_writer_reset(writer);
  return text;
}

void text_writer_reset(text_writer& writer) {
  writer.length = 0;
  writer.read_position = 0;
  writer.line_complete = 0;
}

void text_writer_destroy(text_writer& writer) {
  counted_string_release(writer.line_end);
  counted_string_release(writer.buffer);
  text_writer_reset(writer);
}

}  // namespace tamrix
