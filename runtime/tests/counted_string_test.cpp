#include "runtime/common/counted_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/common/db_exception.h"
#include "runtime/common/tracked_alloc.h"
#include "runtime/text/hash_key.h"

namespace tamrix {
namespace {

// Bytes and blocks held through the tracked allocator, to see that a scope
// returns everything it took.
struct TrackedUse {
  int64_t bytes = tracked_allocated_bytes();
  int64_t blocks = tracked_allocated_blocks();
  bool isBack() const { return tracked_allocated_bytes() == bytes && tracked_allocated_blocks() == blocks; }
};

TEST(CountedString, EmptyHasCountOneAndIsNotSet) {
  const counted_string empty;
  EXPECT_EQ(empty.count(), 1);
  EXPECT_EQ(empty.length(), 0);
  EXPECT_FALSE(empty.is_set());
  EXPECT_STREQ(empty.text(), "");
  const counted_string one("x");
  EXPECT_EQ(one.count(), 2);
  EXPECT_TRUE(one.is_set());
  EXPECT_FALSE(counted_string("", 0).is_set());
  // Bytes are bytes: a NUL inside counts.
  const counted_string withNul("a\0b", 3);
  EXPECT_EQ(withNul.length(), 3);
  EXPECT_EQ(withNul.text()[3], '\0');
}

TEST(CountedString, CopiesShareAndWritesCopyFirst) {
  TrackedUse use;
  {
    counted_string a("shared text");
    counted_string b = a;
    counted_string c;
    counted_string_assign(c, b);
    EXPECT_EQ(&a.body(), &c.body());
    EXPECT_EQ(a.reference_count(), 3);

    counted_string_append(b, counted_string("!"));
    EXPECT_EQ(b.view(), "shared text!");
    EXPECT_EQ(a.view(), "shared text");
    EXPECT_EQ(c.view(), "shared text");
    EXPECT_EQ(a.reference_count(), 2);
    EXPECT_EQ(b.reference_count(), 1);

    // Reading never copies.
    const void* before = &a.body();
    EXPECT_TRUE(counted_string_equals_text(a, "shared text"));
    (void)counted_string_hash(a, 0);
    EXPECT_EQ(&a.body(), before);
  }
  EXPECT_TRUE(use.isBack());
}

TEST(CountedString, SelfAssignmentKeepsTextAndCount) {
  counted_string a("same");
  counted_string b = a;
  a = *&a;
  counted_string_assign(a, a);
  EXPECT_EQ(a.view(), "same");
  EXPECT_EQ(a.reference_count(), 2);
}

TEST(CountedString, InPlaceEditsOfASharedStringLeaveTheOtherAlone) {
  const counted_string original("abcdef");
  struct Case {
    const char* name;
    void (*edit)(counted_string&);
    const char* result;
  };
  const Case cases[] = {
      {"resize down", [](counted_string& s) { counted_string_resize(s, 3); }, "abc"},
      {"splice", [](counted_string& s) { counted_string_splice(s, 1, 2, counted_string("XYZ")); }, "aXYZdef"},
      {"splice self", [](counted_string& s) { counted_string_splice(s, 3, 0, s); }, "abcabcdefdef"},
      {"append self", [](counted_string& s) { counted_string_append(s, s); }, "abcdefabcdef"},
      {"set length", [](counted_string& s) { counted_string_set_length(s, 2); }, "ab"},
      {"clear", [](counted_string& s) { (void)counted_string_clear(s); }, ""},
      {"release", [](counted_string& s) { counted_string_release(s); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    counted_string s = original;
    c.edit(s);
    EXPECT_EQ(s.view(), c.result);
    EXPECT_EQ(s.text()[s.length()], '\0');
    EXPECT_EQ(original.view(), "abcdef");
  }
}

TEST(CountedString, GrowingFillsWithZeroBytes) {
  counted_string s("ab");
  counted_string_resize(s, 4);
  EXPECT_EQ(s.length(), 4);
  EXPECT_EQ(std::string(s.text(), 5), std::string("ab\0\0\0", 5));
  counted_string t;
  counted_string_set_length(t, 3);
  EXPECT_EQ(std::string(t.text(), 4), std::string(4, '\0'));
}

TEST(CountedString, SubstringsAndAssignments) {
  const counted_string source("0123456789");
  EXPECT_EQ(counted_string_substring(source, 2, 3).view(), "234");
  EXPECT_EQ(counted_string_substring(source, 10, 0).view(), "");
  counted_string s;
  counted_string_assign_substring(s, source, 0, 10);
  EXPECT_EQ(s.view(), "0123456789");
  counted_string_from_bytes(s, "xy\0z", 4);
  EXPECT_EQ(s.length(), 4);
  counted_string_assign_text(s, "text");
  EXPECT_TRUE(counted_string_equals_text(s, "text"));
  EXPECT_TRUE(counted_string_differs_from_text(s, "Text"));
  EXPECT_TRUE(counted_string_differs_from_text(s, "tex"));
  EXPECT_EQ(counted_string_length(s), 4);
  EXPECT_STREQ(counted_string_text(s), "text");
}

TEST(CountedString, ReplaceLineEndsTurnsEachEndIntoOneCharacter) {
  const std::pair<std::string, std::string> cases[] = {
      {"a\r\nb\rc\nd", "a b c d"},                  // a CR LF pair, a lone CR and a lone LF
      {"\r\n\r\n", "  "},          {"\n\r", "  "},  // LF CR is two ends
      {"no ends", "no ends"},      {"", ""},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    counted_string s(text);
    counted_string_replace_line_ends(s, ' ');
    EXPECT_EQ(s.view(), expected);
    EXPECT_EQ(s.length(), static_cast<int32_t>(expected.size()));
  }
}

TEST(CountedString, HashIsTheByteHashOverTextAndNul) {
  const counted_string s("abc");
  EXPECT_EQ(counted_string_hash(s, 0), hashKey("abc", 4, 0));
  EXPECT_EQ(counted_string_hash(s, 0), 3493582718u);  // Python, mod 2^32
  EXPECT_EQ(counted_string_hash(s, 7), hashKey("abc", 4, 7));
}

TEST(CountedString, CopyToBufferFollowsTheCallerBufferConvention) {
  struct Case {
    const char* text;
    int32_t capacity;
    std::string arrives;
    bool terminated;
  };
  const Case cases[] = {
      {"sixchr", 4, "sixc", false}, {"ab", 4, "ab", true}, {"four", 4, "four", false}, {"", 1, "", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char buffer[8];
    std::memset(buffer, 'X', sizeof buffer);
    int32_t length = -1;
    counted_string_copy_to_buffer(counted_string(c.text), buffer, c.capacity, &length);
    EXPECT_EQ(length, static_cast<int32_t>(std::strlen(c.text)));
    EXPECT_EQ(std::string(buffer, c.arrives.size()), c.arrives);
    EXPECT_EQ(buffer[c.arrives.size()], c.terminated ? '\0' : 'X');
  }
}

TEST(SharedBuffer, ResizingToZeroFreesAndFromZeroAllocates) {
  TrackedUse use;
  {
    shared_buffer buffer = shared_buffer_create(8, 0);
    EXPECT_EQ(buffer.body().data, nullptr);
    const int64_t emptyBytes = tracked_allocated_bytes();
    shared_buffer_set_count(buffer, 3);
    EXPECT_NE(buffer.body().data, nullptr);
    EXPECT_EQ(tracked_allocated_bytes() - emptyBytes, 24);
    shared_buffer_clear(buffer);
    EXPECT_EQ(buffer.body().data, nullptr);
    EXPECT_EQ(shared_buffer_count(buffer), 0);
    EXPECT_EQ(tracked_allocated_bytes(), emptyBytes);
  }
  EXPECT_TRUE(use.isBack());
}

TEST(SharedBuffer, ElementWritesCopyASharedBodyFirst) {
  shared_buffer a = int_buffer_create(4);
  int_buffer_fill(a, 7, 0, 4);
  shared_buffer b = a;
  int_buffer_fill(b, -1, 1, 2);
  *static_cast<int32_t*>(shared_buffer_element_at(b, 3)) = 9;
  const int32_t expectA[] = {7, 7, 7, 7};
  const int32_t expectB[] = {7, -1, -1, 9};
  EXPECT_FALSE(shared_buffer_differs(a, expectA, 4));
  EXPECT_FALSE(shared_buffer_differs(b, expectB, 4));
  EXPECT_TRUE(shared_buffer_differs(b, expectB, 3));
  EXPECT_EQ(*static_cast<const int32_t*>(shared_buffer_element(a, 2)), 7);
}

TEST(SharedBuffer, SpliceTrimSliceAndJoin) {
  const double values[] = {1, 2, 3, 4, 5};
  shared_buffer buffer = shared_buffer_create_from(8, 5, values);
  shared_buffer_splice(buffer.unique_body(), 1, 3, nullptr, 1);  // 1 ? 5
  *static_cast<double*>(shared_buffer_element_at(buffer, 1)) = 9;
  const double spliced[] = {1, 9, 5};
  EXPECT_FALSE(shared_buffer_differs(buffer, spliced, 3));
  const double grown[] = {1, 7, 8, 9, 5};
  const double inserted[] = {7, 8, 9};
  shared_buffer_splice(buffer.unique_body(), 1, 1, inserted, 3);
  EXPECT_FALSE(shared_buffer_differs(buffer, grown, 5));

  shared_buffer_trim(buffer.unique_body(), 1, 1);
  EXPECT_FALSE(shared_buffer_differs(buffer, inserted, 3));
  shared_buffer_trim(buffer.unique_body(), 2, 1);  // nothing would remain: unchanged
  EXPECT_EQ(buffer.count(), 3);

  const shared_buffer whole = shared_buffer_slice(buffer, 0, 3);
  EXPECT_EQ(&whole.body(), &buffer.body());
  const shared_buffer part = shared_buffer_slice(buffer, 1, 2);
  EXPECT_NE(&part.body(), &buffer.body());
  const double tail[] = {8, 9};
  EXPECT_FALSE(shared_buffer_differs(part, tail, 2));

  const shared_buffer joined = shared_buffer_join(part, buffer);
  const double both[] = {8, 9, 7, 8, 9};
  EXPECT_FALSE(shared_buffer_differs(joined, both, 5));
}

TEST(SharedBuffer, CompareIsBytewiseThenShorterFirst) {
  const shared_buffer abc = shared_buffer_create_from(1, 3, "abc");
  const std::pair<std::string, int32_t> cases[] = {{"abc", 0},   {"abd", -1},  {"abb", 1}, {"ab", 1},
                                                   {"abcd", -1}, {"\xff", -1}, {"", 1}};
  for (const auto& [other, expected] : cases) {
    SCOPED_TRACE(other);
    EXPECT_EQ(shared_buffer_compare(abc.body(), other.data(), static_cast<int32_t>(other.size())), expected);
  }
  EXPECT_EQ(compare_int(-5, 3), -1);
  EXPECT_EQ(compare_int(3, 3), 0);
  EXPECT_EQ(compare_int(4, 3), 1);
}

TEST(StringPtrArray, HandlesAreMadeResizedAndFreed) {
  TrackedUse use;
  {
    shared_buffer array = string_ptr_array_create(3);
    EXPECT_EQ(array.count(), 3);
    for (int32_t i = 0; i < 3; ++i) EXPECT_FALSE(string_ptr_array_at(array, i).is_set());
    string_ptr_array_at(array, 2) = counted_string("third");
    string_ptr_array_resize(array, 5);
    EXPECT_EQ(string_ptr_array_at(array, 2).view(), "third");
    EXPECT_FALSE(string_ptr_array_at(array, 4).is_set());
    string_ptr_array_at(array, 4) = counted_string("fifth");
    string_ptr_array_resize(array, 2);
    EXPECT_EQ(array.count(), 2);
    string_ptr_array_at(array, 0) = counted_string("first");
    string_ptr_array_destroy(array);
    EXPECT_EQ(array.count(), 0);
  }
  EXPECT_TRUE(use.isBack());
}

TEST(TrackedAlloc, RequestsBeyondTheCapRaise906AndTheProcessGoesOn) {
  TrackedUse use;
  const int64_t sizes[] = {kTrackedAllocLimit + 1, 200 * 1000 * 1000, -1};
  for (int64_t size : sizes) {
    SCOPED_TRACE(size);
    try {
      (void)tracked_alloc(size);
      FAIL() << "no failure";
    } catch (const db_exception& error) {
      EXPECT_EQ(error.code, kErrorOutOfMemory);
      EXPECT_EQ(error.arguments.view(), std::to_string(size));
    }
  }
  void* block = tracked_alloc(16);
  EXPECT_THROW((void)tracked_realloc(block, 16, kTrackedAllocLimit + 1), db_exception);
  // The old block survives a failed resize.
  block = tracked_realloc(block, 16, 32);
  tracked_free(block, 32);
  EXPECT_TRUE(use.isBack());
}

TEST(TrackedAlloc, CountsBytesAndBlocks) {
  TrackedUse use;
  void* a = tracked_alloc(100);
  void* b = tracked_alloc(0);
  EXPECT_NE(b, nullptr);
  EXPECT_EQ(tracked_allocated_bytes() - use.bytes, 100);
  EXPECT_EQ(tracked_allocated_blocks() - use.blocks, 2);
  a = tracked_realloc(a, 100, 40);
  EXPECT_EQ(tracked_allocated_bytes() - use.bytes, 40);
  tracked_free(a, 40);
  tracked_free(b, 0);
  tracked_free(nullptr, 0);
  EXPECT_TRUE(use.isBack());
}

}  // namespace
}  // namespace tamrix
