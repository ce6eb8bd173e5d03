#include "dbengine/core/buffer_helpers.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dbengine/core/sorted_merge.h"
#include "matrix/ordering/sort_kernels.h"
#include "runtime/common/stream_errors.h"
#include "runtime/packed_values.h"

namespace tamrix {
namespace {

void* storageOf(shared_buffer& buffer) {
  return buffer.count() > 0 ? shared_buffer_element_at(buffer, 0) : nullptr;
}

}  // namespace

void check_stored_count(readable_stream& stream, int64_t count, int32_t element_size) {
  if (count < 0) throw file_verify_failed(stream.stream_name());
  auto* positioned = dynamic_cast<seekable_stream*>(&stream);
  if (positioned == nullptr) return;
  const int64_t here = positioned->tell();
  positioned->seek_from(0, kSeekFromEnd);
  const int64_t end = positioned->tell();
  positioned->seek(here);
  if (count * element_size > end - here) throw file_verify_failed(stream.stream_name());
}

void read_text_at(counted_string& text, int32_t offset, int32_t n, readable_stream& stream) {
  if (offset < 0 || n < 0 || int64_t{offset} + n > text.length()) {
    throw file_bounds_violation(stream.stream_name());
  }
  stream.read_block(text.unique_text() + offset, n);
}

void read_buffer_bytes(shared_buffer& buffer, readable_stream& stream) {
  stream.read_block(storageOf(buffer), buffer.count());
}

void read_buffer_shorts(shared_buffer& buffer, readable_stream& stream) {
  stream.read_shorts(static_cast<int16_t*>(storageOf(buffer)), buffer.count());
}

void read_buffer_longs(shared_buffer& buffer, readable_stream& stream) {
  stream.read_longs(static_cast<int32_t*>(storageOf(buffer)), buffer.count());
}

void read_buffer_floats(shared_buffer& buffer, readable_stream& stream) {
  stream.read_floats(static_cast<float*>(storageOf(buffer)), buffer.count());
}

void read_buffer_doubles(shared_buffer& buffer, readable_stream& stream) {
  stream.read_doubles(static_cast<double*>(storageOf(buffer)), buffer.count());
}

void read_counted_text(counted_string& text, readable_stream& stream) {
  const int32_t n = stream.read_long();
  check_stored_count(stream, n, 1);
  counted_string read;
  // In pieces, so that a length the data does not back ends in the
  // stream's short read before much is allocated.
  constexpr int32_t kPiece = 1 << 20;
  for (int32_t done = 0; done < n;) {
    const int32_t part = std::min(n - done, kPiece);
    counted_string_resize(read, done + part);
    stream.read_block(read.unique_text() + done, part);
    done += part;
  }
  text = read;
}

shared_buffer floats_to_doubles(const shared_buffer& floats) {
  const int32_t n = floats.count();
  shared_buffer doubles(8, n);
  for (int32_t i = 0; i < n; ++i) {
    uint32_t bits = 0;
    std::memcpy(&bits, shared_buffer_element(floats, i), sizeof bits);
    const double widened = widenFloat(bits);
    std::memcpy(shared_buffer_element_at(doubles, i), &widened, sizeof widened);
  }
  return doubles;
}

shared_buffer floats_to_doubles_keeping_missing(const shared_buffer& floats, double missing) {
  shared_buffer wide = floats_to_doubles(floats);
  const auto narrowed = static_cast<float>(missing);
  for (int32_t i = 0; i < wide.count(); ++i) {
    if (*static_cast<const float*>(shared_buffer_element(floats, i)) == narrowed) {
      *static_cast<double*>(shared_buffer_element_at(wide, i)) = missing;
    }
  }
  return wide;
}

shared_buffer doubles_to_floats(const shared_buffer& doubles) {
  const int32_t n = doubles.count();
  shared_buffer floats(4, n);
  for (int32_t i = 0; i < n; ++i) {
    double value = 0;
    std::memcpy(&value, shared_buffer_element(doubles, i), sizeof value);
    const auto narrowed = static_cast<float>(value);
    std::memcpy(shared_buffer_element_at(floats, i), &narrowed, sizeof narrowed);
  }
  return floats;
}

void sort_positions(shared_buffer& positions) {
  if (positions.count() < 2) return;
  sortkernels::quicksortInBlocks(static_cast<int64_t*>(shared_buffer_element_at(positions, 0)), positions.count(),
                                 std::less<int64_t>());
}

shared_buffer subtract_positions(const shared_buffer& a, const shared_buffer& b) {
  const auto* first = a.count() > 0 ? static_cast<const int64_t*>(shared_buffer_element(a, 0)) : nullptr;
  const auto* second = b.count() > 0 ? static_cast<const int64_t*>(shared_buffer_element(b, 0)) : nullptr;
  const std::vector<int64_t> kept = subtract_sorted(first, a.count(), second, b.count());
  if (kept.empty()) return shared_buffer(8, 0);
  return shared_buffer_create_from(8, static_cast<int32_t>(kept.size()), kept.data());
}

void string_tokenizer_skip(string_tokenizer& tokenizer, int32_t n) {
  for (int32_t i = 0; i < n && string_tokenizer_has_more(tokenizer); ++i)
    (void)string_tokenizer_next(tokenizer);
}

counted_string counted_string_head(const counted_string& text, int32_t n) {
  return counted_string_substring(text, 0, std::clamp(n, 0, text.length()));
}

counted_string counted_string_left(const counted_string& text, int32_t n) {
  if (n >= text.length()) return text;
  return counted_string_head(text, n);
}

counted_string counted_string_tail(const counted_string& text, int32_t position) {
  const int32_t start = std::clamp(position, 0, text.length());
  return counted_string_substring(text, start, text.length() - start);
}

counted_string counted_string_right(const counted_string& text, int32_t n) {
  if (n >= text.length()) return text;
  return counted_string_tail(text, text.length() - std::max(n, 0));
}

counted_string counted_string_wrap(const counted_string& text, const char* wrapper) {
  const std::string front(wrapper != nullptr ? wrapper : "");
  std::string wrapped = front;
  wrapped.append(text.view());
  wrapped.append(front.rbegin(), front.rend());
  return counted_string(wrapped);
}

}  // namespace tamrix
