/*
 * Tests a map of name pairs that can be searched from either side, first in memory and then as one
 * section of an ini file. Lookups and written text pass through small helpers that turn them into
 * strings, and refusals are caught as a pair of error code and message. The memory tests read the
 * public entry and bucket counts, because the hashed and the sorted form answer lookups alike and
 * only the counts tell them apart. The file tests compare whole files byte by byte, so line ends,
 * blank lines and untouched sections count as well.
 */
#include "dbengine/server/alias_map.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dbengine/tests/index_test_support.h"
#include "platform/testing/test_own_folder.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/error_messages.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

using testing::raised;

// A miss becomes "(none)", so hits and misses are compared the same way. The name is copied out,
// and the result stays valid after the entry is removed.
std::string rightOf(const alias_map& map, std::string_view left) {
  const alias_entry* e = alias_map_find_by_lhs(map, left);
  return e == nullptr ? "(none)" : std::string(alias_name_text(e->right));
}

std::string leftOf(const alias_map& map, std::string_view right) {
  const alias_entry* e = alias_map_find_by_rhs(map, right);
  return e == nullptr ? "(none)" : std::string(alias_name_text(e->left));
}

// Two calls are needed: the first has no buffer and only asks for the length, the second writes.
// The length counts the closing NUL, so one character is cut off at the end.
std::string textOf(const alias_map& map) {
  int32_t length = 0;
  alias_map_write_text(map, nullptr, 0, &length);
  std::string text(static_cast<size_t>(length), '\0');
  alias_map_write_text(map, text.data(), length, nullptr);
  text.resize(static_cast<size_t>(length - 1));
  return text;
}

using testing::fileBytes;

// Binary mode keeps the line ends as given. The stream is a temporary that closes at the end of
// the statement, so the bytes are in the file before the next call reads it.
void writeText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(AliasMap, EachNameIsTakenOnceOnItsSide) {
  alias_map map;
  alias_map_insert(map, "A", "B");
  auto error = raised([&] { alias_map_insert(map, "A", "C"); });
  EXPECT_EQ(error.first, kErrorAliasConflict);
  EXPECT_EQ(error.second, "name 'A' conflicts with an existing alias");
  // The message names the side that clashes: "D" is free on the left, but "B" is already taken on
  // the right.
  EXPECT_EQ(raised([&] { alias_map_insert(map, "D", "B"); }).second,
            "name 'B' conflicts with an existing alias");
  // A name may stand on the left of one pair and the right of another.
  alias_map_insert(map, "B", "A");
  // Two, not four: the refused insertions left nothing behind.
  EXPECT_EQ(map.entry_count, 2);
  EXPECT_EQ(rightOf(map, "A"), "B");
  EXPECT_EQ(leftOf(map, "A"), "B");
  EXPECT_EQ(rightOf(map, "a"), "(none)");

  // Takes out the pair A=B by its right name. The pair B=A stays, although "B" is its left name.
  alias_map_remove_by_rhs(map, "B");
  EXPECT_EQ(rightOf(map, "A"), "(none)");
  error = raised([&] { alias_map_remove_by_lhs(map, "A"); });
  EXPECT_EQ(error.first, kErrorAliasNotFound);
  EXPECT_EQ(error.second, "couldn't find entry matching 'A'");
  alias_map_remove_by_lhs(map, "B");
  EXPECT_EQ(map.entry_count, 0);
}

TEST(AliasMap, NamesInsideAndOutsideTheEntryAreFoundFromBothSides) {
  alias_map map;
  // Three lengths lie close around 16 and one far beyond. Each name has a letter of its own, since
  // with one letter for all, the 15 characters plus "p" would be the 16 character name and the
  // miss below would be a hit.
  const std::string n15(15, 'p'), n16(16, 'q'), n17(17, 'r'), n40(40, 's');
  for (const std::string* name : {&n15, &n16, &n17, &n40}) alias_map_insert(map, *name, *name + "_db");
  for (const std::string* name : {&n15, &n16, &n17, &n40}) {
    SCOPED_TRACE(name->size());
    EXPECT_EQ(rightOf(map, *name), *name + "_db");
    EXPECT_EQ(leftOf(map, *name + "_db"), *name);
    // A name one character longer or shorter is another name.
    EXPECT_EQ(rightOf(map, *name + "p"), "(none)");
    EXPECT_EQ(rightOf(map, name->substr(1)), "(none)");
  }
}

TEST(AliasMap, NamesThatNoLineCouldCarryAreRefused) {
  alias_map map;
  // Blanks, "=" and line breaks would split or end the line, and an empty name leaves a side
  // missing. A left name that starts with ";", "'" or "[" would be read back as a comment or a
  // section header.
  const std::pair<const char*, const char*> cases[] = {
      {"", "x"},   {"x", ""},   {"a b", "x"}, {"x", "a\tb"}, {"a=b", "x"}, {"x", "a\r\n[other]"},
      {";x", "y"}, {"'x", "y"}, {"[x", "y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + "|" + c.second);
    EXPECT_EQ(raised([&] { alias_map_insert(map, c.first, c.second); }).first, kErrorIllegalObjectName);
  }
  // On the right a leading ";" is only a character.
  alias_map_insert(map, "x", ";y");
  // The count also shows that none of the refused pairs got in.
  EXPECT_EQ(map.entry_count, 1);
}

TEST(AliasMap, BucketsFollowTheCountBothWays) {
  alias_map map;
  // Doubling when the count reaches the buckets: the smallest power of two
  // not below the count, from 8 to 16384.
  const std::pair<int32_t, int32_t> grown[] = {{8, 8}, {9, 16}, {16, 16}, {17, 32}, {20000, 16384}};
  // Carried from row to row, so each row inserts only the difference: 8 pairs, then 1, 7, 1 and
  // 19983.
  int32_t inserted = 0;
  for (const auto& [count, buckets] : grown) {
    for (; inserted < count; ++inserted)
      alias_map_insert(map, "n" + std::to_string(inserted), "d" + std::to_string(inserted));
    EXPECT_EQ(map.bucket_count, buckets) << count;
  }
  // Samples every 997th pair, 21 in all, to show that entries are still found after the repeated
  // growing.
  for (int32_t i = 0; i < 20000; i += 997)
    EXPECT_EQ(rightOf(map, "n" + std::to_string(i)), "d" + std::to_string(i));

  // The sorted form keeps all entries in one bucket. Leaving it sizes the buckets by the count
  // again, here straight to 16384 for 20000 pairs.
  alias_map_sort(map);
  EXPECT_EQ(map.bucket_count, 1);
  alias_map_unsort(map);
  EXPECT_EQ(map.bucket_count, 16384);
  EXPECT_EQ(leftOf(map, "d19999"), "n19999");

  // Halving while the count is below a quarter of the buckets, down to 8.
  for (int32_t i = 20000; i-- > 7;) alias_map_remove_by_lhs(map, "n" + std::to_string(i));
  // Seven pairs are left, n0 to n6. With 32 buckets a quarter is 8, and 7 is below it, so they
  // were halved to 16; a quarter of 16 is 4, and 7 is not below that.
  EXPECT_EQ(map.bucket_count, 16);
  // The counts 6, 5 and 4 keep the 16 buckets. The fourth removal leaves 3, which is below 4, and
  // the buckets go down to 8.
  alias_map_remove_by_lhs(map, "n6");
  alias_map_remove_by_lhs(map, "n5");
  alias_map_remove_by_lhs(map, "n4");
  alias_map_remove_by_lhs(map, "n3");
  EXPECT_EQ(map.bucket_count, 8);
  EXPECT_EQ(leftOf(map, "d0"), "n0");
}

TEST(AliasMap, SortedMapsWriteInOrderAndKeepWorking) {
  alias_map map;
  for (const char* name : {"beta", "Alpha", "alpha", "B", "a", "alphabet", "Zeta"}) {
    alias_map_insert(map, name, std::string("x_") + name);
  }
  alias_map_sort(map);
  // The order is that of the character codes: capitals come before small letters, so "Zeta"
  // precedes "a", and a name precedes the longer ones that begin with it.
  EXPECT_EQ(textOf(map),
            "Alpha=x_Alpha\r\nB=x_B\r\nZeta=x_Zeta\r\na=x_a\r\nalpha=x_alpha\r\nalphabet=x_alphabet\r\nbeta="
            "x_beta\r\n");
  EXPECT_EQ(leftOf(map, "x_Zeta"), "Zeta");
  // A removal keeps the sorted form, as the single bucket shows.
  alias_map_remove_by_rhs(map, "x_B");
  EXPECT_EQ(map.bucket_count, 1);
  // An insertion ends the sorted form.
  alias_map_insert(map, "C", "x_C");
  // The insertion doubles the one bucket to two; it does not size the buckets for the seven pairs.
  EXPECT_EQ(map.bucket_count, 2);
  EXPECT_EQ(rightOf(map, "C"), "x_C");
  // The map is no longer sorted at this point, so the call leaves the buckets as they are.
  alias_map_unsort(map);
  EXPECT_EQ(map.bucket_count, 2);

  // The only pair of a sorted map removed, the map still works.
  alias_map single;
  alias_map_insert(single, "only", "one");
  alias_map_sort(single);
  alias_map_remove_by_lhs(single, "only");
  EXPECT_EQ(single.entry_count, 0);
  alias_map_insert(single, "again", "two");
  EXPECT_EQ(rightOf(single, "again"), "two");
  alias_map_unsort(single);
  // The map ends at 8 buckets, the same floor at which halving stops.
  EXPECT_EQ(single.bucket_count, 8);
  EXPECT_EQ(leftOf(single, "two"), "again");
}

TEST(AliasMap, TextGoesIntoTheCallersBufferPairByPair) {
  alias_map map;
  // The map is sorted after the insertions because the expected text depends on "ab" coming before
  // "ef".
  alias_map_insert(map, "ab", "cd");
  alias_map_sort(map);
  alias_map_insert(map, "ef", "gh");
  alias_map_sort(map);
  // "ab=cd\r\nef=gh\r\n": 14 characters, 15 with the NUL.
  struct Case {
    int32_t capacity;
    std::string written;
  };
  // A pair is written whole or not at all, and the NUL needs room too. The first pair has 7
  // characters, so 7 is too small and 8 just enough; 14 would hold both pairs but not the NUL, so
  // only the first is written.
  const Case cases[] = {{1, ""}, {7, ""}, {8, "ab=cd\r\n"}, {14, "ab=cd\r\n"}, {15, "ab=cd\r\nef=gh\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    // Longer than the largest capacity, so the character just behind the capacity can be checked
    // for being untouched.
    std::string buffer(20, '#');
    int32_t length = -1;
    alias_map_write_text(map, buffer.data(), c.capacity, &length);
    // The length is the one needed for the whole text, however little was written.
    EXPECT_EQ(length, 15);
    EXPECT_EQ(buffer.substr(0, c.written.size() + 1), c.written + std::string(1, '\0'));
    EXPECT_EQ(buffer[static_cast<size_t>(c.capacity)], '#');
  }
}

TEST(AliasMap, PairLinesAreReadWithTheirRules) {
  alias_map map;
  // One text covers the rules: CR LF, LF and a lone CR each end a line, blanks around names are
  // dropped, the right name ends at a blank or at a further "=", and a section header ends the
  // reading.
  alias_map_read_text(
      map,
      "; a comment\r\n' another\r\n\r\n  \t\n  x = y  \r\nleft=right trailing words\rp\t=\tq=r\n"
      "[next]\nnever=read\n");
  EXPECT_EQ(map.entry_count, 3);
  EXPECT_EQ(rightOf(map, "x"), "y");
  EXPECT_EQ(rightOf(map, "left"), "right");
  EXPECT_EQ(rightOf(map, "p"), "q");
  EXPECT_EQ(rightOf(map, "never"), "(none)");

  // A line that is neither blank nor a comment needs a "=" with a name on both sides. The last
  // text is built with its length, so that its NUL is part of the line and of the message.
  const std::pair<std::string, std::string> bad[] = {
      {"two names", "invalid line in alias file 'two names'"},
      {"=right", "invalid line in alias file '=right'"},
      {"left =", "invalid line in alias file 'left ='"},
      {"a;b c", "invalid line in alias file 'a;b c'"},
      {std::string("nul\0=x", 6), std::string("invalid line in alias file 'nul") + '\0' + "=x'"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.second);
    // The map still holds "good=pair" from the round before, yet the error has to be that of the
    // bad line and not a conflict.
    const auto error = raised([&] { alias_map_read_text(map, "good=pair\n" + c.first + "\nlater=pair\n"); });
    EXPECT_EQ(error.first, kErrorAliasLine);
    EXPECT_EQ(error.second, c.second);
    // Pairs read before the bad line stay.
    EXPECT_EQ(rightOf(map, "good"), "pair");
    EXPECT_EQ(rightOf(map, "later"), "(none)");
  }
  EXPECT_EQ(raised([&] { alias_map_read_text(map, "a=b\na=c\n"); }).second,
            "name 'a' conflicts with an existing alias");
}

// Gives each test a file name in a folder of its own. The file itself is not created, so a test
// can begin without one.
class AliasFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing::testOwnFolder();
    file_ = counted_string((folder_ / "aliases.ini").string());
  }
  fs::path path() const { return fs::path(std::string(file_.view())); }

  fs::path folder_;
  counted_string file_;
};

TEST_F(AliasFile, AMissingFileLoadsEmptyAndIsMadeBySaving) {
  alias_map map;
  // Put in beforehand to show that loading empties the map even when there is no file.
  alias_map_insert(map, "stale", "pair");
  EXPECT_FALSE(alias_map_load_section(map, file_, counted_string("sales")));
  EXPECT_EQ(map.entry_count, 0);
  EXPECT_FALSE(fs::exists(path()));

  alias_map_insert(map, "gdp", "GDP_Q");
  alias_map_save_section(map, file_, counted_string("Sales"), counted_string());
  // A new section takes its header as spelled in the call, and a blank line closes it.
  EXPECT_EQ(fileBytes(path()), "[Sales]\r\ngdp=GDP_Q\r\n\r\n");
  alias_map reloaded;
  EXPECT_TRUE(alias_map_load_section(reloaded, file_, counted_string("SALES")));
  EXPECT_EQ(rightOf(reloaded, "gdp"), "GDP_Q");
}

TEST_F(AliasFile, SectionHeadersMatchWithoutCaseAndBlanks) {
  writeText(path(), "[other]\nx=other\n[ SALES ]\n  x = y  \n[after]\nz=w\n");
  alias_map map;
  EXPECT_TRUE(alias_map_load_section(map, file_, counted_string("sales")));
  EXPECT_EQ(map.entry_count, 1);
  EXPECT_EQ(rightOf(map, "x"), "y");
  // The name given is taken the same way as the header's.
  EXPECT_TRUE(alias_map_load_section(map, file_, counted_string(" [Sales] ")));
  // A section that is not found gives false and also drops the pairs of the load before.
  EXPECT_FALSE(alias_map_load_section(map, file_, counted_string("absent")));
  EXPECT_EQ(map.entry_count, 0);
}

TEST_F(AliasFile, SavingReplacesOneSectionAndKeepsTheOthers) {
  // The input uses bare LF, has two headers that match "sales", and its last line has no line end.
  writeText(path(),
            "; kept comment\n[first]\na=b\n\n[ SALES ]\nold=one\nold2=two\n[Sales]\ndup=three\n[last]\nc=d");
  alias_map map;
  alias_map_insert(map, "new", "N");
  alias_map_save_section(map, file_, counted_string("sales"), counted_string());
  // The section's own header is kept, its old lines go, and a second header
  // of the same name goes with its lines; every line ends in CR LF.
  EXPECT_EQ(fileBytes(path()),
            "; kept comment\r\n[first]\r\na=b\r\n\r\n[ SALES ]\r\nnew=N\r\n\r\n[last]\r\nc=d\r\n");

  // A last argument that is not empty becomes the new header: [last] turns into [Final], and its
  // old line c=d goes.
  alias_map_save_section(map, file_, counted_string("last"), counted_string("Final"));
  EXPECT_EQ(fileBytes(path()),
            "; kept comment\r\n[first]\r\na=b\r\n\r\n[ SALES ]\r\nnew=N\r\n\r\n[Final]\r\nnew=N\r\n\r\n");

  // An empty map takes its section out.
  alias_map empty;
  alias_map_save_section(empty, file_, counted_string("SALES"), counted_string());
  EXPECT_EQ(fileBytes(path()), "; kept comment\r\n[first]\r\na=b\r\n\r\n[Final]\r\nnew=N\r\n\r\n");
  // A map for a section not in the file is appended.
  alias_map_save_section(map, file_, counted_string("added"), counted_string());
  EXPECT_EQ(fileBytes(path()),
            "; kept comment\r\n[first]\r\na=b\r\n\r\n[Final]\r\nnew=N\r\n\r\n[added]\r\nnew=N\r\n\r\n");
}

TEST_F(AliasFile, TheNewTextReplacesTheFileInOneStep) {
  writeText(path(), "[s]\nold=pair\n");
  // A second name of the old file keeps its bytes: the new text went into
  // a file of its own that took the name over.
  fs::create_hard_link(path(), folder_ / "old-copy.ini");
  alias_map map;
  alias_map_insert(map, "new", "pair");
  alias_map_save_section(map, file_, counted_string("s"), counted_string());
  EXPECT_EQ(fileBytes(folder_ / "old-copy.ini"), "[s]\nold=pair\n");
  EXPECT_EQ(fileBytes(path()), "[s]\r\nnew=pair\r\n\r\n");
  // No file is left beside it.
  int32_t files = 0;
  // Two files are expected, the alias file and the hard link; a leftover work file would make
  // three.
  for (const auto& entry : fs::directory_iterator(folder_)) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2);
}

TEST_F(AliasFile, HeadersCannotBeGivenLinesOfTheirOwn) {
  writeText(path(), "[s]\na=b\n");
  alias_map map;
  alias_map_insert(map, "x", "y");
  // Written as given, the first name would open a second section and the new header below would
  // smuggle in a pair. Both are refused before anything is written: the file keeps even its bare
  // LF line ends.
  EXPECT_EQ(
      raised([&] { alias_map_save_section(map, file_, counted_string("s]\r\n[t"), counted_string()); }).first,
      kErrorAliasLine);
  EXPECT_EQ(raised([&] {
              alias_map_save_section(map, file_, counted_string("s"), counted_string("T\nx=z"));
            }).first,
            kErrorAliasLine);
  EXPECT_EQ(fileBytes(path()), "[s]\na=b\n");
}

}  // namespace
}  // namespace tamrix
