/*
 * Pins down the hashes, the comparison of names, the hash table built on them and the symbol table
 * that resolves names to type codes. The same rule runs through all of it: case is ignored and
 * only the first 24 characters count. Expected hashes are fixed numbers, so a change in the mixing
 * or folding shows at once. The resolver tests share the global list asked, which records each
 * name a resolver receives and has to be cleared before its contents are compared.
 */
#include <gtest/gtest.h>

#include <strings.h>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "formulon/names/name_hash.h"
#include "formulon/names/name_table.h"
#include "formulon/names/symbol_table.h"
#include "runtime/common/tracked_alloc.h"

namespace tamrix::formulon {
namespace {

TEST(NameHashes, FollowTheirDefinitions) {
  // From make_hash_values.py.
  const std::pair<uint32_t, uint32_t> mixes[] = {
      {0, 0u}, {1, 3416480077u}, {1021, 3377423294u}, {0xFFFFFFFFu, 1338206175u}, {123456789, 2986922380u}};
  for (const auto& [v, h] : mixes) EXPECT_EQ(mixHash(v), h) << v;
  EXPECT_EQ(combineHash(0, 0), 0u);
  EXPECT_EQ(combineHash(1, 2), 1659505639u);
  EXPECT_EQ(combineHash(0xFFFFFFFFu, 7), 3778730234u);
  EXPECT_EQ(combineHash(123456789, 987654321), 3945661731u);
  const struct {
    const char* text;
    uint32_t seed;
    uint32_t hash;
  } names[] = {{"gdp", 0, 3246095582u},
               {"GDP", 0, 3246095582u},
               {"x", 0, 3072288181u},
               {"", 0, 2255423537u},
               {"@plus", 0, 3456653007u},
               {"Abc", 12345, 1508515321u},
               // Letters above 127 are not folded: A and a with diaeresis differ.
               {"\xC4", 0, 323132969u},
               {"\xE4", 0, 2123074530u}};
  for (const auto& n : names) {
    EXPECT_EQ(nameHash(n.text, static_cast<int32_t>(std::strlen(n.text)), n.seed), n.hash) << n.text;
  }
}

TEST(NameHashes, NamesAreSignificantToTheirFirstZeroAndTwentyFourCharacters) {
  // The explicit length of 7 keeps the zero inside the view; built from the bare literal, the view
  // would end at it and prove nothing.
  EXPECT_EQ(significantName(std::string_view("abc\0def", 7)), "abc");
  EXPECT_EQ(significantName("abcdefghijklmnopqrstuvwxyz"), "abcdefghijklmnopqrstuvwx");
  // Both the cut and the folding must happen before hashing, since names that compare equal have
  // to share a hash to be found.
  EXPECT_EQ(nameKeyHash("ABCDEFGHIJKLMNOPQRSTUVWXyz"), nameKeyHash("abcdefghijklmnopqrstuvwx"));
  EXPECT_EQ(compareNames("Alpha", "alpha"), 0);
  // A name that is a prefix of another sorts before it.
  EXPECT_EQ(compareNames("alp", "alpha"), -1);
  EXPECT_EQ(compareNames("b", "Alpha"), 1);
  // Folding to upper case instead would compare 95 with 65 and turn the sign around.
  EXPECT_EQ(compareNames("_", "a"), -1);  // '_' (95) against 'a' (97), both lower case
}

// The name field has room for exactly the significant characters, so a name that fills it has no
// closing zero; read it through storedName or with a length.
struct TestEntry {
  char name[kNameLength];
  uint32_t hash;
  int32_t value;
};

// The hash stays zero here, because insert takes it as a separate argument.
TestEntry entry(const char* name, int32_t value) {
  TestEntry e{};
  storeName(e.name, name);
  e.value = value;
  return e;
}

TEST(NameTable, NamesDifferingInCaseOrBeyondTwentyFourCharactersAreOneEntry) {
  NameTable<TestEntry> table;
  auto first = table.insert(entry("GDP", 1), nameKeyHash("GDP"));
  EXPECT_EQ(first.isNew, 1);
  // Inserting a name that is already there changes nothing: the caller gets the old entry, with
  // its value 1 and its first spelling, GDP.
  auto again = table.insert(entry("gdp", 2), nameKeyHash("gdp"));
  EXPECT_EQ(again.isNew, 0);
  EXPECT_EQ(again.entry, first.entry);
  EXPECT_EQ(again.entry->value, 1);
  EXPECT_EQ(storedName(again.entry->name), "GDP");

  // The two names agree, apart from case, through the underscore after name, which is character
  // 24; they differ only from character 25 on.
  const char* longA = "a_very_long_series_name_one";
  const char* longB = "A_VERY_LONG_SERIES_NAME_TWO";
  auto a = table.insert(entry(longA, 3), nameKeyHash(longA));
  auto b = table.insert(entry(longB, 4), nameKeyHash(longB));
  EXPECT_EQ(b.isNew, 0);
  EXPECT_EQ(b.entry, a.entry);
  // A full field is not terminated.
  EXPECT_EQ(std::memcmp(a.entry->name, "a_very_long_series_name_", kNameLength), 0);
  EXPECT_EQ(table.find("A_Very_Long_Series_Name_"), a.entry);
  // Four inserts have made two entries.
  EXPECT_EQ(table.count(), 2);
  // A mere prefix of a stored name is not a match.
  EXPECT_EQ(table.find("gd"), nullptr);
}

// size is the table's capacity and count the number of names in it. Callers hold on to entry
// pointers, so growth may rearrange the table but must not move the entries.
TEST(NameTable, GrowsAtTheNinthNameAndLeavesEarlierEntriesInPlace) {
  const int64_t blocks = tracked_allocated_blocks();
  {
    NameTable<TestEntry> table;
    std::vector<TestEntry*> entries;
    for (int32_t i = 0; i < 8; ++i) {
      const std::string name = "name" + std::to_string(i);
      entries.push_back(table.insert(entry(name.c_str(), i), nameKeyHash(name)).entry);
    }
    EXPECT_EQ(table.size(), 8);
    table.insert(entry("ninth", 8), nameKeyHash("ninth"));
    EXPECT_EQ(table.size(), 16);
    EXPECT_EQ(table.count(), 9);
    // Looking up in capitals after the growth shows that the old names are still reachable and
    // still at the same addresses.
    for (int32_t i = 0; i < 8; ++i) {
      const std::string name = "NAME" + std::to_string(i);
      EXPECT_EQ(table.find(name), entries[i]);
      EXPECT_EQ(entries[i]->value, i);
    }
    for (int32_t i = 9; i < 40; ++i) {
      const std::string name = "more" + std::to_string(i);
      table.insert(entry(name.c_str(), i), nameKeyHash(name));
    }
    // There are now 40 names. Doubling whenever the names outnumber the size takes 16 to 32 at the
    // 17th name and to 64 at the 33rd.
    EXPECT_EQ(table.size(), 64);
    EXPECT_EQ(table.find("name3"), entries[3]);
    table.clear();
    EXPECT_EQ(table.size(), 8);
    EXPECT_EQ(table.count(), 0);
    EXPECT_EQ(table.find("name3"), nullptr);
  }
  EXPECT_EQ(tracked_allocated_blocks(), blocks);
}

// The classes do not follow ranges of codes: 43 comes right after the arrays 40 to 42 but is a
// coefficient, and 1 is series-like while its neighbours 0 and 2 are not.
TEST(SymbolTable, ClassesOfTypeCodes) {
  const std::pair<int32_t, uint32_t> cases[] = {{199, SymUnknown},  {43, SymCoefficient}, {15, SymSeries},
                                                {44, SymSeries},    {45, SymSeries},      {35, SymArray},
                                                {40, SymArray},     {41, SymArray},       {42, SymArray},
                                                {1, SymSeriesLike}, {2, SymOther},        {0, SymOther}};
  for (const auto& [code, bits] : cases) EXPECT_EQ(symbolClassOf(code), bits) << code;
}

// addSymbol returns 1 for a new name and 0 for a known one. The type code and its class are
// updated in both cases; the last argument decides whether the given flags replace the old ones.
TEST(SymbolTable, AddingKeepsOrReplacesTheFlagBitsAboveTheClass) {
  SymbolTable* table = SymbolTable::create(nullptr, 0);
  EXPECT_EQ(table->addSymbol("gdp", 44, 0x8000, true), 1);
  SymbolEntry* e = table->find("GDP");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->classBits, 0x8004u);
  EXPECT_EQ(table->addSymbol("Gdp", 43, 0, false), 0);
  // With false, the old flag 0x8000 survives while the class part goes from 4, series, to 2,
  // coefficient.
  EXPECT_EQ(e->classBits, 0x8002u);
  EXPECT_EQ(e->typeCode, 43);
  // Flags given to replace lose whatever they carry in the class bits.
  EXPECT_EQ(table->addSymbol("gdp", 15, 0x10033, true), 0);
  // Of 0x10033 only 0x10000 is taken; the low 0x33 gives way to the series class 4, and the
  // earlier 0x8000 is gone.
  EXPECT_EQ(e->classBits, 0x10004u);
  SymbolTable::destroy(table);
}

// A resolver that knows two names and counts what it was asked.
std::vector<std::string> asked;
// Notes the name exactly as received, before comparing without case, so the tests can check its
// spelling and length. The answer 199 means the name is not known.
int resolveTwo(const char* name) {
  asked.emplace_back(name);
  if (strcasecmp(name, "y") == 0) return 44;
  if (strcasecmp(name, "abcdefghijklmnopqrstuvwx") == 0) return 43;
  return 199;
}
int resolveNothing(const char* name) {
  asked.emplace_back(name);
  return 199;
}

TEST(SymbolTable, LookupResolvesByTheTableAndTheResolver) {
  asked.clear();
  const int64_t blocks = tracked_allocated_blocks();
  {
    // Neither auto-declaration nor resolver: only entered names resolve.
    SymbolTable* plain = SymbolTable::create(nullptr, 0);
    (void)plain->addSymbol("a", 199, 0, false);
    EXPECT_NE(plain->lookup("A"), nullptr);
    EXPECT_EQ(plain->lookup("b"), nullptr);
    SymbolTable::destroy(plain);
  }
  {
    // A resolver without auto-declaration: known names are entered once.
    SymbolTable* table = SymbolTable::create(resolveTwo, 0);
    SymbolEntry* y = table->lookup("Y");
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->typeCode, 44);
    EXPECT_EQ(y->classBits, SymSeries);
    // Found in the table this time, so the resolver is not asked again; the list checked below
    // holds Y only once.
    EXPECT_EQ(table->lookup("y"), y);
    EXPECT_EQ(table->lookup("nothing"), nullptr);
    // A failed lookup leaves no entry behind.
    EXPECT_EQ(table->find("nothing"), nullptr);
    // The resolver sees the name cut to 24 characters and terminated.
    SymbolEntry* cut = table->lookup("abcdefghijklmnopqrstuvwxyz");
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->typeCode, 43);
    EXPECT_EQ(asked, (std::vector<std::string>{"Y", "nothing", "abcdefghijklmnopqrstuvwx"}));
    SymbolTable::destroy(table);
  }
  {
    // Auto-declaration: every name resolves, unknown ones as SymUnknown.
    asked.clear();
    // The second argument turns auto-declaration on.
    SymbolTable* table = SymbolTable::create(resolveNothing, 1);
    SymbolEntry* q = table->lookup("q");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->typeCode, 199);
    EXPECT_EQ(q->classBits, SymUnknown);
    EXPECT_EQ(table->lookup("Q"), q);
    // The lookup of Q met the entry made for q, so even a name the resolver does not know is asked
    // about only once.
    EXPECT_EQ(asked.size(), 1u);
    SymbolTable::destroy(table);
    SymbolTable* declaring = SymbolTable::create(resolveTwo, 1);
    // Auto-declaration does not override the resolver: its answer 44 makes y a series, not an
    // unknown.
    EXPECT_EQ(declaring->lookup("y")->classBits, SymSeries);
    SymbolTable::destroy(declaring);
  }
  // Each table above was destroyed by hand, which must also free the entries that lookups added.
  EXPECT_EQ(tracked_allocated_blocks(), blocks);
}

}  // namespace
}  // namespace tamrix::formulon
