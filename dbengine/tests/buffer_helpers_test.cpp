/*
 * Runs small helpers on position lists, float buffers, streams and strings, and compares the
 * results with literal values or with the standard algorithms. Two templates carry vectors into
 * shared buffers and back by copying raw bytes, so the tests can state their data as plain
 * vectors. The stream test depends on order, since its reads follow the sequence of its writes.
 */
#include "dbengine/core/buffer_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "runtime/common/stream_errors.h"

namespace tamrix {
namespace {

// The element width is sizeof(T), so the buffer has to be read back with a type of the same width;
// valuesOf does not check it.
template <class T>
shared_buffer bufferOf(const std::vector<T>& values) {
  shared_buffer buffer(static_cast<int32_t>(sizeof(T)), static_cast<int32_t>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) {
    std::memcpy(shared_buffer_element_at(buffer, static_cast<int32_t>(i)), &values[i], sizeof(T));
  }
  return buffer;
}

template <class T>
std::vector<T> valuesOf(const shared_buffer& buffer) {
  std::vector<T> values(static_cast<size_t>(buffer.count()));
  for (int32_t i = 0; i < buffer.count(); ++i)
    std::memcpy(&values[static_cast<size_t>(i)], shared_buffer_element(buffer, i), sizeof(T));
  return values;
}

TEST(PositionLists, SubtractAndSort) {
  using P = std::vector<int64_t>;
  // The 4 has no partner in the first list and is passed over.
  EXPECT_EQ(valuesOf<int64_t>(subtract_positions(bufferOf(P{1, 3, 5, 7}), bufferOf(P{3, 4, 7}))), (P{1, 5}));
  EXPECT_EQ(valuesOf<int64_t>(subtract_positions(bufferOf(P{1, 3}), bufferOf(P{}))), (P{1, 3}));
  EXPECT_EQ(valuesOf<int64_t>(subtract_positions(bufferOf(P{}), bufferOf(P{1}))), P{});
  std::mt19937_64 random(4);
  for (int round = 0; round < 200; ++round) {
    // Lengths run from 0 to 49, so empty lists come up as well.
    P a(random() % 50);
    P b(random() % 50);
    // Values across the whole signed range, compared as signed.
    for (int64_t& v : a) v = static_cast<int64_t>(random() % 40) * (int64_t{1} << 58) - (int64_t{1} << 62);
    for (int64_t& v : b) v = static_cast<int64_t>(random() % 40) * (int64_t{1} << 58) - (int64_t{1} << 62);
    P sortedA = a;
    std::sort(sortedA.begin(), sortedA.end());
    // The buffer is filled from the unsorted values and then sorted in place.
    shared_buffer list = bufferOf(a);
    sort_positions(list);
    EXPECT_EQ(valuesOf<int64_t>(list), sortedA);
    std::sort(b.begin(), b.end());
    P expected;
    // std::set_difference needs both inputs ascending and removes one copy for each match: v, v
    // minus v leaves one v. Repeated values do occur here, so subtract_positions must count copies
    // in the same way.
    std::set_difference(sortedA.begin(), sortedA.end(), b.begin(), b.end(), std::back_inserter(expected));
    EXPECT_EQ(valuesOf<int64_t>(subtract_positions(list, bufferOf(b))), expected);
  }
}

TEST(FloatBuffers, WideningKeepsTheShortDecimal) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  const shared_buffer doubles =
      floats_to_doubles(bufferOf(std::vector<float>{0.1f, 0.3f, 16777215.0f, -2.5e-7f, infinity, nan, 0.0f}));
  const std::vector<double> widened = valuesOf<double>(doubles);
  // A plain cast of 0.1f would give 0.10000000149011612 instead.
  EXPECT_EQ(widened[0], 0.1);
  EXPECT_EQ(widened[1], 0.3);
  // The float nearest 1/3 is 0.333333343...: 0.3333333 lies 4.3e-8 away,
  // beyond the float's precision there (2e-8), so the exact value stays.
  EXPECT_EQ(valuesOf<double>(floats_to_doubles(bufferOf(std::vector<float>{1.0f / 3})))[0],
            static_cast<double>(1.0f / 3));
  EXPECT_EQ(widened[2], 16777215.0) << "7 digits would be 16777220, too far: the exact value";
  EXPECT_EQ(widened[3], -2.5e-7);
  EXPECT_EQ(widened[4], std::numeric_limits<double>::infinity());
  // NaN compares unequal even to itself, so EXPECT_EQ could not be used.
  EXPECT_TRUE(std::isnan(widened[5]));
  EXPECT_EQ(widened[6], 0.0);
  const std::vector<float> back =
      valuesOf<float>(doubles_to_floats(bufferOf(std::vector<double>{0.1, 1e300, 16777217.0})));
  EXPECT_EQ(back[0], 0.1f);
  EXPECT_EQ(back[1], std::numeric_limits<float>::infinity());
  // 16777217 lies halfway between the floats 16777216 and 16777218.
  EXPECT_EQ(back[2], 16777216.0f) << "ties go to even";
}

TEST(StreamFills, OneCallFillsTheBuffer) {
  ram_file file(counted_string("fills"), 0);
  // Everything up to the seek is consumed below in this same order, each read starting where the
  // one before it stopped. A value added here needs its read at the matching place.
  file.write_long(3);
  file.write("abc", 3);
  file.write_long(0);
  const int32_t longs[2] = {-1, 70000};
  file.write_longs(longs, 2);
  file.write_double(2.5);
  file.write_long(-5);
  file.write_long(1000);
  file.seek(0);
  counted_string text("old");
  read_counted_text(text, file);
  EXPECT_EQ(text.view(), "abc");
  read_counted_text(text, file);
  EXPECT_EQ(text.view(), "") << "a stored length of 0";
  shared_buffer buffer = bufferOf(std::vector<int32_t>{0, 0});
  // Both handles refer to one body at this point, so filling buffer must first give it a body of
  // its own.
  const shared_buffer shared = buffer;
  read_buffer_longs(buffer, file);
  EXPECT_EQ(valuesOf<int32_t>(buffer), (std::vector<int32_t>{-1, 70000}));
  EXPECT_EQ(valuesOf<int32_t>(shared), (std::vector<int32_t>{0, 0})) << "the shared body was left alone";
  shared_buffer one(8, 1);
  read_buffer_doubles(one, file);
  EXPECT_EQ(valuesOf<double>(one)[0], 2.5);
  EXPECT_THROW(read_counted_text(text, file), file_verify_failed) << "a negative length";
  EXPECT_THROW(read_counted_text(text, file), file_verify_failed) << "a length past the end";
  counted_string target("0123456789");
  ram_file source(counted_string("src"), 0);
  source.write("xyz", 3);
  source.seek(0);
  // Offset 4 counts from zero: the characters 4, 5 and 6 are replaced and the length stays 10.
  read_text_at(target, 4, 3, source);
  EXPECT_EQ(target.view(), "0123xyz789");
  // 9 + 3 is 12, past the 10 characters of the target, which is not extended.
  EXPECT_THROW(read_text_at(target, 9, 3, source), file_bounds_violation);
}

TEST(TextPieces, HeadsTailsAndWraps) {
  const counted_string text("abcdef");
  EXPECT_EQ(counted_string_head(text, 2).view(), "ab");
  EXPECT_EQ(counted_string_left(text, 10).view(), "abcdef");
  EXPECT_EQ(counted_string_left(text, 3).view(), "abc");
  // The number is a starting offset here, while counted_string_right takes a count from the end.
  EXPECT_EQ(counted_string_tail(text, 4).view(), "ef");
  EXPECT_EQ(counted_string_right(text, 2).view(), "ef");
  EXPECT_EQ(counted_string_right(text, 10).view(), "abcdef");
  EXPECT_EQ(counted_string_wrap(text, "'").view(), "'abcdef'");
  // The closing side is the same text reversed, not the matching brackets.
  EXPECT_EQ(counted_string_wrap(text, "([").view(), "([abcdef[(");
  EXPECT_EQ(counted_string_wrap(counted_string(), "").view(), "");

  string_tokenizer tokenizer;
  string_tokenizer_init(tokenizer, counted_string("a;b;c"), counted_string(";"), 0);
  string_tokenizer_skip(tokenizer, 1);
  EXPECT_EQ(string_tokenizer_next(tokenizer).view(), "b");
  // Only "c" is left, so skipping more tokens than remain simply ends at the end of the text.
  string_tokenizer_skip(tokenizer, 5);
  EXPECT_FALSE(string_tokenizer_has_more(tokenizer));
  string_tokenizer_destroy(tokenizer);
}

}  // namespace
}  // namespace tamrix
