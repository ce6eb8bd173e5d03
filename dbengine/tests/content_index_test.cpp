/*
 * Checks the index that leads from the words of texts to the ids of the records holding them.
 * Adding a text cuts it into words, looks each up in the word table and puts the record's id in
 * the list found at that word's position; a further list holds all records. The tests look at the
 * answers to queries and also at the blocks beneath them, since lists move as they grow and
 * shrink. The index keeps no texts, so removing or updating a record needs the text it was added
 * with. One test compares the index with a plain scan of random texts, and others open prepared
 * files, sound and damaged.
 */
#include "dbengine/query/content_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dbengine/query/text_pattern.h"
#include "dbengine/tests/index_test_support.h"
#include "platform/testing/test_data_dir.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;
using testing::codeOf;
using testing::idsOf;
using testing::Key;

class ContentIndex : public testing::IndexFolderTest {
 protected:
  counted_string name = counted_string();
  void SetUp() override {
    IndexFolderTest::SetUp();
    name = pathOf("base.e1");
  }
  // An index is a pair of files, the stem followed by "a" and by "b". Both are copied into the
  // test's own folder, so that a test opening them for writing leaves the originals alone. The
  // path returned has no suffix, as the index is opened by its stem.
  counted_string fixture(const std::string& stem) {
    for (const char* part : {"a", "b"}) {
      fs::copy_file(std::string(TAMRIX_TEST_DATA_DIR) + "/index/" + stem + part, folder / (stem + part));
    }
    return pathOf(stem);
  }
};

using testing::cs;

// The words of the table in key order, blanks trimmed.
std::vector<std::string> wordsOf(content_index& index) {
  std::vector<std::string> words;
  field_index_file& table = index.word_table();
  for (int32_t i = 0; i < table.leaf_count(); ++i) {
    const index_entries leaf = table.read_leaf(i);
    for (int32_t j = 0; j < leaf.count(); ++j) {
      std::string word(reinterpret_cast<const char*>(leaf.key(j).data), 16);
      // Keys are 16 bytes, filled up with blanks. For a key of blanks alone find_last_not_of gives
      // npos, and npos + 1 is 0, so the whole word is erased.
      word.erase(word.find_last_not_of(' ') + 1);
      words.push_back(word);
    }
  }
  return words;
}

// A position holds until the next change to the index, since a list may move to another block. Ask
// again after each add or remove.
int32_t positionOf(content_index& index, const char* word) {
  int32_t position = -1;
  EXPECT_TRUE(field_index_find(index.word_table(), Key(fieldtype::kText16, word).value, position)) << word;
  return position;
}

TEST_F(ContentIndex, EachWordOfATextGetsAListOfItsOwn) {
  content_index index(name, kCreateNew, true, 0);
  content_index_add(index, cs("The GDP of the US"), 7);
  // "The" and "of" are left out as too common to index, and the rest is stored in lower case.
  EXPECT_EQ(wordsOf(index), (std::vector<std::string>{"gdp", "us"}));
  for (const char* word : {"gdp", "us"}) {
    const int32_t position = positionOf(index, word);
    EXPECT_EQ(index.lists().list_read(position), std::vector<int32_t>{7});
    EXPECT_EQ(index.lists().allocated_block_size(position), 8);
  }
  EXPECT_EQ(content_index_record_count(index), 1);
  EXPECT_TRUE(content_index_check(index));
}

TEST_F(ContentIndex, AListMovesToABlockTwiceItsSizeWhenFullAndBackWhenHalfEmpty) {
  content_index index(name, kCreateNew, true, 0);
  std::vector<int32_t> positions;
  std::vector<int64_t> blocks;
  for (int32_t id = 1; id <= 4; ++id) {
    content_index_add(index, cs("gdp"), id);
    positions.push_back(positionOf(index, "gdp"));
    blocks.push_back(index.lists().allocated_block_size(positions.back()));
  }
  // The sizes fit four bytes besides the four of each id: one id takes 8 bytes, two take 12 and
  // get a block of 16, three fill those 16, and four need 20 and move to 32.
  EXPECT_EQ(blocks, (std::vector<int64_t>{8, 16, 16, 32}));
  // The third id fits beside the second (the all-records list moves
  // around it, so other positions may be reused).
  EXPECT_EQ(positions[2], positions[1]);
  content_index_remove(index, cs("gdp"), 2);
  // Three ids are left, which need 16 bytes, so the list goes back from its block of 32 to one of
  // 16.
  EXPECT_EQ(index.lists().allocated_block_size(positionOf(index, "gdp")), 16);
  EXPECT_EQ(idsOf(content_index_word(index, cs("gdp"))), (std::vector<int32_t>{1, 3, 4}));
  EXPECT_TRUE(content_index_check(index));
}

TEST_F(ContentIndex, RemovingTheLastRecordOfAWordTakesTheWordAndItsBlockAway) {
  content_index index(name, kCreateNew, true, 0);
  content_index_add(index, cs("inflation gdp"), 1);
  content_index_add(index, cs("gdp"), 2);
  // Blocks: the all-records list, "inflation" and "gdp".
  ASSERT_EQ(index.lists().lists().blocks, 3u);
  // Record 1 was the sole holder of "inflation", so that word and its block go. "gdp" still has
  // record 2 and stays.
  content_index_remove(index, cs("inflation gdp"), 1);
  EXPECT_EQ(wordsOf(index), std::vector<std::string>{"gdp"});
  EXPECT_EQ(index.lists().lists().blocks, 2u);
  EXPECT_EQ(idsOf(content_index_all(index)), std::vector<int32_t>{2});
  EXPECT_TRUE(content_index_check(index));
  content_index_remove(index, cs("gdp"), 2);
  EXPECT_EQ(wordsOf(index), std::vector<std::string>{});
  EXPECT_EQ(content_index_record_count(index), 0);
  // With no record left, even the list of all records has no block, and its position is -1.
  EXPECT_EQ(index.lists().all_records_position(), -1);
}

TEST_F(ContentIndex, WordsAgreeingInTheirFirstSixteenLettersShareOneList) {
  content_index index(name, kCreateNew, true, 0);
  content_index_add(index, cs("abcdefghijklmnopqrst"), 1);
  // Both long words of this text have the same first sixteen letters and so come to one key.
  // Record 2 must still enter that list once.
  content_index_add(index, cs("abcdefghijklmnopXY and ABCDEFGHIJKLMNOPzz"), 2);
  EXPECT_EQ(wordsOf(index), std::vector<std::string>{"abcdefghijklmnop"});
  // The word asked for is cut to sixteen letters as well, so it finds records whose words differ
  // from it further on.
  EXPECT_EQ(idsOf(content_index_word(index, cs("abcdefghijklmnopqq"))), (std::vector<int32_t>{1, 2}));
  // The record is in the shared list once, so it can be taken out again.
  EXPECT_TRUE(content_index_check(index));
  content_index_remove(index, cs("abcdefghijklmnopXY and ABCDEFGHIJKLMNOPzz"), 2);
  EXPECT_EQ(idsOf(content_index_word(index, cs("abcdefghijklmnop"))), std::vector<int32_t>{1});
}

TEST_F(ContentIndex, ARepeatedWordAddsTheRecordOnce) {
  content_index index(name, kCreateNew, true, 0);
  content_index_add(index, cs("gdp, GDP and gdp again"), 4);
  EXPECT_EQ(index.lists().list_read(positionOf(index, "gdp")), std::vector<int32_t>{4});
}

TEST_F(ContentIndex, PatternsUniteTheListsOfTheWordsTheyMatch) {
  content_index index(name, kCreateNew, true, 0);
  content_index_add(index, cs("gdp growth"), 5);
  content_index_add(index, cs("gdpq"), 3);
  content_index_add(index, cs("cpi"), 9);
  // Neither word is indexed, so record 1 stands in the list of all records and in no word's list.
  content_index_add(index, cs("the of"), 1);
  // "gdp" holds 5 and "gdpq" holds 3. The union comes in order of id, not in order of the words.
  EXPECT_EQ(idsOf(content_index_pattern(index, cs("gd*"))), (std::vector<int32_t>{3, 5}));
  // Record 1 is found although it has no indexed word, so "*" means all records and not the union
  // of all words.
  EXPECT_EQ(idsOf(content_index_pattern(index, cs("*"))), (std::vector<int32_t>{1, 3, 5, 9}));
  EXPECT_EQ(idsOf(content_index_pattern(index, cs("?pi"))), std::vector<int32_t>{9});
  EXPECT_EQ(idsOf(content_index_word(index, cs("growth"))), std::vector<int32_t>{5});
  EXPECT_EQ(idsOf(content_index_word(index, cs("absent"))), std::vector<int32_t>{});
}

TEST(ContentIndexWords, KeywordsAndPatternsOfQueries) {
  EXPECT_TRUE(content_index_valid_keyword(cs("inflation")));
  EXPECT_TRUE(content_index_valid_keyword(cs("o'neil_$2")));
  // A word that is never indexed is no valid keyword, and neither is a pattern or an empty text.
  EXPECT_FALSE(content_index_valid_keyword(cs("the")));
  EXPECT_FALSE(content_index_valid_keyword(cs("gd*")));
  EXPECT_FALSE(content_index_valid_keyword(cs("")));
  EXPECT_TRUE(content_index_valid_pattern(cs("gd*")));
  EXPECT_TRUE(content_index_valid_pattern(cs("?dp")));
  EXPECT_FALSE(content_index_valid_pattern(cs("gd-*")));
}

TEST_F(ContentIndex, ReadsFilesWrittenFromTheLayout) {
  content_index index(fixture("content_sound.e1"), kOpenExisting, false, 0);
  // Records are counted, not list entries: 5 stands under both words but counts once.
  EXPECT_EQ(content_index_record_count(index), 2);
  EXPECT_EQ(idsOf(content_index_word(index, cs("gdp"))), (std::vector<int32_t>{3, 5}));
  EXPECT_EQ(idsOf(content_index_word(index, cs("cpi"))), std::vector<int32_t>{5});
  EXPECT_EQ(idsOf(content_index_all(index)), (std::vector<int32_t>{3, 5}));
  EXPECT_TRUE(content_index_check(index));
}

TEST_F(ContentIndex, DamagedFilesAreRefused) {
  // A wrong magic is noticed on opening. The two files below open without error, and their damage
  // shows when a list is read.
  EXPECT_EQ(codeOf([&] { content_index index(fixture("content_wrong_magic.e1"), kOpenExisting, false, 0); }),
            108);
  for (const char* stem : {"content_list_past_end.e1", "content_count_misaligned.e1"}) {
    SCOPED_TRACE(stem);
    const counted_string damaged = fixture(stem);
    content_index index(damaged, kOpenExisting, true, 0);
    EXPECT_FALSE(content_index_check(index));
    EXPECT_EQ(codeOf([&] { (void)content_index_word(index, cs("gdp")); }), kErrorIndexCorrupted);
    // The error names the file at fault, here the one ending in "b".
    EXPECT_EQ(testing::argumentOf([&] { (void)content_index_pattern(index, cs("g*")); }),
              std::string(damaged.view()) + "b");
    // Adding has to read the word's list first, so it meets the same damage and is refused.
    EXPECT_EQ(codeOf([&] { content_index_add(index, cs("gdp"), 8); }), kErrorIndexCorrupted);
  }
}

// Random texts added, changed and removed: every word's list, and every
// pattern of a few letters, agree with a scan of the texts.
TEST_F(ContentIndex, ListsAgreeWithAScanOfTheTexts) {
  // The words include some that are not indexed, some with a digit, an apostrophe or a dollar
  // sign, and some with a common beginning such as "gdp" and "gdpq".
  const std::vector<std::string> vocabulary = {"gdp",     "gdpq",  "cpi",  "the", "us",       "euro",
                                               "rate",    "ratio", "debt", "of",  "exchange", "real",
                                               "nominal", "money", "m2",   "$bn", "o'neil",   "index"};
  // The seed is fixed, so that a failure can be repeated.
  std::mt19937 random(424242);
  const auto randomText = [&] {
    std::string t;
    // Zero words are possible, so some records have an empty text. They still count as records.
    const int n = std::uniform_int_distribution<int>(0, 6)(random);
    for (int i = 0; i < n; ++i) {
      t += vocabulary[std::uniform_int_distribution<size_t>(0, vocabulary.size() - 1)(random)];
      t += i % 2 == 0 ? " " : ", ";
    }
    return t;
  };
  std::map<int32_t, std::string> texts;
  {
    // This index is closed at the end of the block, so the changes below start from what was
    // stored in the files.
    content_index index(name, kCreateNew, true, 0);
    for (int32_t id = 0; id < 300; ++id) {
      texts[id] = randomText();
      content_index_add(index, counted_string(texts[id]), id);
    }
  }
  content_index index(name, kOpenExisting, true, 0);
  // An id that is absent is added again. One that is present is removed on every third step and
  // otherwise updated. All 300 are present at first, so step 0 removes a record.
  for (int32_t step = 0; step < 200; ++step) {
    const int32_t id = std::uniform_int_distribution<int32_t>(0, 299)(random);
    if (texts.count(id) == 0) {
      texts[id] = randomText();
      content_index_add(index, counted_string(texts[id]), id);
    } else if (step % 3 == 0) {
      content_index_remove(index, counted_string(texts[id]), id);
      texts.erase(id);
    } else {
      const std::string next = randomText();
      // The old text goes along with the new one, because the index cannot tell by itself which
      // lists hold the record.
      content_index_update(index, counted_string(texts[id]), counted_string(next), id);
      texts[id] = next;
    }
  }
  ASSERT_TRUE(content_index_check(index));
  EXPECT_EQ(content_index_record_count(index), static_cast<int32_t>(texts.size()));
  // Finds the expected ids without the index. The map runs in order of id, so the result can be
  // compared with the index's answer as it is.
  const auto scan = [&texts](const std::string& pattern) {
    text_pattern compiled;
    text_pattern_init(compiled, counted_string(pattern), true, false);
    std::vector<int32_t> ids;
    for (const auto& [id, t] : texts) {
      if (text_pattern_match(compiled, counted_string(t))) ids.push_back(id);
    }
    return ids;
  };
  for (const std::string& word : vocabulary) {
    SCOPED_TRACE(word);
    // "the" and similar words are no valid keywords, so there is no list to compare for them.
    if (content_index_valid_keyword(counted_string(word))) {
      EXPECT_EQ(idsOf(content_index_word(index, counted_string(word))), scan(word));
    }
  }
  for (const char* pattern : {"g*", "*e*", "r?t*", "m?", "$*", "*'*"}) {
    SCOPED_TRACE(pattern);
    EXPECT_EQ(idsOf(content_index_pattern(index, cs(pattern))), scan(pattern));
  }
}

TEST_F(ContentIndex, ReviseRenumbersEveryListOrChangesNothing) {
  {
    content_index index(name, kCreateNew, true, 0);
    content_index_add(index, cs("gdp cpi"), 0);
    content_index_add(index, cs("gdp"), 1);
    content_index_add(index, cs("debt"), 2);
  }
  content_index index(name, kOpenExisting, true, 0);
  // The list gives each old id its new one: id 0 becomes the first entry, id 1 the second. Two
  // entries leave record 2 without a number, so the call is refused.
  EXPECT_EQ(codeOf([&] { content_index_revise(index, testing::listOf({10, 11})); }), kErrorIndexCorrupted);
  EXPECT_EQ(codeOf([&] {
              // Long enough, but it gives record 1, which is in use, a negative id.
              content_index_revise(index, testing::listOf({10, -1, 12}));
            }),
            kErrorIndexCorrupted);
  EXPECT_EQ(idsOf(content_index_all(index)), (std::vector<int32_t>{0, 1, 2}));
  content_index_revise(index, testing::listOf({10, 11, 12}));
  EXPECT_EQ(idsOf(content_index_all(index)), (std::vector<int32_t>{10, 11, 12}));
  // "gdp" held 0 and 1, which become 10 and 11.
  EXPECT_EQ(idsOf(content_index_word(index, cs("gdp"))), (std::vector<int32_t>{10, 11}));
  EXPECT_EQ(idsOf(content_index_word(index, cs("debt"))), std::vector<int32_t>{12});
  EXPECT_TRUE(content_index_check(index));
}

}  // namespace
}  // namespace tamrix
