/*
 * Builds object lists, changes them, and compares their order, lookups and texts with values
 * worked out by hand or by a slower pass over the same list. The objects usually stay in a vector
 * of unique_ptr held by the test while the list only points at them, so that vector has to live as
 * long as the list uses them. Failures are read from the thread's error record, which is cleared
 * before the next error is provoked or ruled out. Sorted lists, lists in insertion order and page
 * lists are taken in turn, then sorting by column text and frequency codes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "objects/address_places.h"
#include "objects/interpreter_hooks.h"
#include "objects/object_alias.h"
#include "objects/object_list.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_state.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using testing::str;
using testing::TestObject;
using testing::TestPage;

int sign(int32_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Digits sort first, then the underscore, then letters: A9, A_1, AB. Plain byte order would
// differ, since in ASCII the underscore (0x5F) comes after Z (0x5A) and AB would precede A_1. A
// name that begins another goes first, as AB does before ABC.
TEST(NameOrder, UnderscoreBetweenDigitsAndLetters) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  const Case cases[] = {
      {"A9", "A_1", -1}, {"A_1", "AB", -1}, {"AB", "ABC", -1}, {"DO_", "DOT", -1}, {"X", "X", 0},
      {"B", "A", 1},     {"A", "", 1},      {"", "", 0},       {"Z", "_", 1},      {"_", "0", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(sign(compareNamesForSort(c.a, c.b)), c.order);
    EXPECT_EQ(sign(compareNamesForSort(c.b, c.a)), -c.order);
  }
}

// Unnamed-page objects named directly, owned by the test.
std::vector<std::unique_ptr<TestObject>> namedObjects(
    const std::vector<std::pair<const char*, int32_t>>& specs) {
  std::vector<std::unique_ptr<TestObject>> objects;
  for (const auto& [name, type] : specs) {
    objects.push_back(std::make_unique<TestObject>(type));
    vstring n(name);
    (void)objects.back()->setName(n, false);
  }
  return objects;
}

std::string namesOf(const objectList& list) {
  std::string names;
  for (int32_t i = 0; i < list.count(); ++i) names += std::string(list.at(i)->name()) + " ";
  return names;
}

TEST(SortedLists, KeepNameOrderAndRefuseDuplicates) {
  auto objects = namedObjects({{"ABC", 44}, {"A_1", 44}, {"AB", 44}, {"A9", 44}, {"X", 44}});
  objectList list(0, true);
  for (auto& o : objects) EXPECT_TRUE(list.insert(o.get()));
  EXPECT_EQ(namesOf(list), "A9 A_1 AB ABC X ");
  // Inserting the very same object again succeeds without adding it, as the count of 5 further
  // down shows. A different object with a listed name is refused with error 8 and the name as its
  // subject.
  EXPECT_TRUE(list.insert(objects[0].get())) << "already there";
  TestObject second;
  vstring x("X");
  (void)second.setName(x, false);
  EXPECT_FALSE(list.insert(&second));
  EXPECT_THAT(0, HasPendingError(8));
  EXPECT_EQ(str(threadErrorRecord().subject), "X");
  EXPECT_EQ(list.count(), 5);
  threadErrorClear();
  EXPECT_EQ(list.findByName("AB", 0, false), objects[2].get());
  EXPECT_EQ(list.findByName("AA", 0, true), nullptr);
  EXPECT_THAT(0, HasPendingError(6));
  EXPECT_EQ(str(threadErrorRecord().subject), "AA");
  threadErrorClear();
  EXPECT_FALSE(list.insertAt(&second, 0)) << "a sorted list takes no positions";
  // Each object is found at its place, one renamed while listed by a pass
  // over the list, and one not listed (of a listed name too) nowhere.
  for (int32_t i = 0; i < list.count(); ++i) EXPECT_EQ(list.indexOf(list.at(i), false), i);
  // The rename does not move the object, so the names now run A9, A_1, B, ABC, X. A search guided
  // by the name B would look between ABC and X, past index 2 where the object still stands;
  // indexOf and remove must find it all the same.
  vstring renamed("B");
  (void)objects[2]->setName(renamed, false);
  EXPECT_EQ(list.indexOf(objects[2].get(), false), 2);
  EXPECT_TRUE(list.remove(objects[2].get(), false));
  EXPECT_EQ(namesOf(list), "A9 A_1 ABC X ");
  EXPECT_EQ(list.indexOf(objects[2].get(), false), -1);
  // second is called X like the listed objects[4], so a result of -1 shows that objects are
  // matched by identity and not by name.
  EXPECT_EQ(list.indexOf(&second, false), -1);
}

// A search starts where the last one ended; whatever order names are taken
// and looked up in, each lookup finds what a pass over the list finds and
// the list stays in name order.
TEST(SortedLists, LookupsFindWhatAPassOverTheListFinds) {
  std::mt19937 random(7);
  // So few characters in names of one to four make repeated names likely among 300 draws. Names
  // that start with a digit are accepted because setName is called with validation off.
  const std::string letters = "AB_09Z";
  std::vector<std::string> names;
  for (int32_t i = 0; i < 300; ++i) {
    std::string name(1 + random() % 4, 'A');
    for (char& c : name) c = letters[random() % letters.size()];
    names.push_back(name);
  }
  // Sorted with the comparison the list is checked against, so in the ascending run each new name
  // goes to the end of the list and in the descending run to its front, the two extremes for a
  // search that starts at the last place.
  std::vector<std::string> sortedNames = names;
  std::sort(sortedNames.begin(), sortedNames.end(), [](const std::string& a, const std::string& b) {
    return compareNamesForSort(a.c_str(), b.c_str()) < 0;
  });
  std::vector<std::string> reversed(sortedNames.rbegin(), sortedNames.rend());
  struct Order {
    const char* what;
    std::vector<std::string> names;
  };
  const Order orders[] = {{"random", names}, {"ascending", sortedNames}, {"descending", reversed}};
  for (const Order& order : orders) {
    SCOPED_TRACE(order.what);
    std::vector<std::unique_ptr<TestObject>> objects;
    objectList list(0, true);
    const auto byPass = [&list](const std::string& name) {
      for (int32_t i = 0; i < list.count(); ++i)
        if (compareNamesForSort(list.at(i)->name(), name.c_str()) == 0) return i;
      return -1;
    };
    for (const std::string& name : order.names) {
      // Looked up before it is taken (a duplicate is found), then taken, then
      // a name of the list and one that may be anywhere looked up.
      const int32_t before = byPass(name);
      ASSERT_EQ(list.indexOfName(name.c_str()), before) << name;
      if (before < 0) {
        objects.push_back(std::make_unique<TestObject>(44));
        vstring n(name.c_str());
        (void)objects.back()->setName(n, false);
        ASSERT_TRUE(list.insert(objects.back().get(), true)) << name;
        ASSERT_EQ(list.indexOfName(name.c_str()), byPass(name)) << name;
      }
      const std::string& other = names[random() % names.size()];
      ASSERT_EQ(list.indexOfName(other.c_str()), byPass(other)) << other;
      // No drawn name contains a dollar sign, so this one is surely missing, however close it is
      // to a listed name.
      const std::string absent = other + "$";
      ASSERT_EQ(list.indexOfName(absent.c_str()), -1) << absent;
    }
    for (int32_t i = 1; i < list.count(); ++i)
      ASSERT_LT(compareNamesForSort(list.at(i - 1)->name(), list.at(i)->name()), 0) << i;
    for (int32_t i = 0; i < list.count(); ++i) EXPECT_EQ(list.indexOf(list.at(i), false), i);
  }
}

TEST(UnsortedLists, InsertAtPositions) {
  auto objects = namedObjects({{"A", 44}, {"B", 44}, {"C", 44}, {"D", 44}});
  objectList list;
  EXPECT_TRUE(list.insert(objects[1].get()));
  EXPECT_TRUE(list.insertAt(objects[0].get(), 0));
  // -1 appends, giving A B D. Past the end, count() + 1 is still accepted and appends as well,
  // here 4 with three elements, while 5 and -2 are refused and leave the list unchanged.
  EXPECT_TRUE(list.insertAt(objects[3].get(), -1));
  EXPECT_FALSE(list.insertAt(objects[2].get(), list.count() + 2));
  EXPECT_FALSE(list.insertAt(objects[2].get(), -2));
  EXPECT_TRUE(list.insertAt(objects[2].get(), list.count() + 1));
  EXPECT_EQ(namesOf(list), "A B D C ");
  EXPECT_EQ(list.findByName("D", 0, false), objects[3].get()) << "scanned from the front";
  EXPECT_EQ(list.indexOf(objects[3].get(), false), 2);

  objectList keep;
  keep.insert(objects[2].get());
  keep.insert(objects[0].get());
  list.retainCommon(keep);
  EXPECT_EQ(namesOf(list), "A C ") << "the kept elements keep their order";
  EXPECT_TRUE(list.remove(objects[0].get(), true));
  EXPECT_FALSE(list.remove(objects[0].get(), true));
  EXPECT_THAT(0, HasPendingError(6));
  EXPECT_EQ(str(threadErrorRecord().subject), "Object");
}

// The same steps on a list with a name index and on one without: the order,
// every name's search and every element's membership agree after each step.
// With `sharedNames` two objects may bear one name, which gives the index up.
void runIndexedAgainstPlain(bool sharedNames, unsigned seed) {
  std::vector<std::pair<std::string, int32_t>> specs;
  // With shared names, i % 45 makes N0 to N14 occur twice among the 60 objects: objects 0 and 45
  // are both N0. Otherwise each name is unique.
  for (int i = 0; i < 60; ++i) specs.emplace_back("N" + std::to_string(sharedNames ? i % 45 : i), 44);
  std::vector<std::unique_ptr<TestObject>> objects;
  for (const auto& [name, type] : specs) {
    objects.push_back(std::make_unique<TestObject>(type));
    vstring n(name.c_str());
    (void)objects.back()->setName(n, false);
  }
  objectList indexed;
  indexed.keepNameIndex();
  objectList plain;
  std::mt19937 draw(seed);
  const auto pick = [&] { return objects[draw() % objects.size()].get(); };
  // Leaves only candidates that are not in the list, whose name is not in it either and was not
  // already accepted from the same draw. mergeNamed is thus given new names, each once, and both
  // lists are expected to accept them.
  const auto absentFrom = [](const objectList& list, std::vector<object*> candidates) {
    std::vector<object*> out;
    for (object* o : candidates)
      if (!list.contains(o) && list.findByName(o->name(), 0, false) == nullptr &&
          std::none_of(out.begin(), out.end(), [&](object* x) { return std::strcmp(x->name(), o->name()) == 0; }))
        out.push_back(o);
    return out;
  };
  for (int step = 0; step < 400; ++step) {
    // Kinds 0 and 1 both insert, so insertion is drawn more often than the other steps and the
    // lists refill after removals. Each random choice is drawn once and applied to both lists;
    // separate draws would make them differ whatever the index does.
    const int kind = static_cast<int>(draw() % 9);
    SCOPED_TRACE("step " + std::to_string(step) + " kind " + std::to_string(kind));
    switch (kind) {
      case 0:
      case 1: {
        object* o = pick();
        EXPECT_EQ(indexed.insert(o), plain.insert(o));
        break;
      }
      case 2: {
        object* o = pick();
        const int32_t at = plain.count() == 0 ? 0 : static_cast<int32_t>(draw() % static_cast<unsigned>(plain.count()));
        // Unchecked, an element may go in twice: one name twice again.
        EXPECT_EQ(indexed.insertAt(o, at, sharedNames), plain.insertAt(o, at, sharedNames));
        break;
      }
      case 3: {
        object* o = pick();
        EXPECT_EQ(indexed.remove(o, false), plain.remove(o, false));
        break;
      }
      case 4: {
        const std::string name = pick()->name();
        EXPECT_EQ(indexed.removeByName(name.c_str(), 0, false), plain.removeByName(name.c_str(), 0, false));
        break;
      }
      case 5: {
        std::vector<object*> going;
        for (int k = 0; k < 6; ++k) going.push_back(pick());
        const AddressPlaces out{std::span<object* const>(going)};
        EXPECT_EQ(indexed.removeAll(out), plain.removeAll(out));
        break;
      }
      case 6: {
        // Keeps a little more than half: 10 elements become 6. With two or fewer, n is not below
        // the count and the step does nothing, so truncate is not asked to keep more than there
        // is.
        const int32_t n = plain.count() / 2 + 1;
        if (n < plain.count()) {
          indexed.truncate(n);
          plain.truncate(n);
        }
        break;
      }
      case 7: {
        objectList keep;
        for (int k = 0; k < 30; ++k) keep.insert(pick());
        indexed.retainCommon(keep);
        plain.retainCommon(keep);
        break;
      }
      default: {
        std::vector<object*> more;
        for (int k = 0; k < 4; ++k) more.push_back(pick());
        more = absentFrom(plain, more);
        EXPECT_TRUE(indexed.mergeNamed(more));
        EXPECT_TRUE(plain.mergeNamed(more));
        break;
      }
    }
    ASSERT_EQ(namesOf(indexed), namesOf(plain));
    // Names alone cannot tell two objects called N0 apart, so the pointers are compared as well.
    for (int32_t i = 0; i < indexed.count(); ++i) ASSERT_EQ(indexed.at(i), plain.at(i));
    for (const auto& o : objects) {
      ASSERT_EQ(indexed.findByName(o->name(), 0, false), plain.findByName(o->name(), 0, false)) << o->name();
      ASSERT_EQ(indexed.indexOfName(o->name()), plain.indexOfName(o->name())) << o->name();
      ASSERT_EQ(indexed.contains(o.get()), plain.contains(o.get())) << o->name();
      ASSERT_EQ(indexed.indexOf(o.get(), false), plain.indexOf(o.get(), false)) << o->name();
    }
  }
  EXPECT_EQ(indexed.findsNamesFast(), !sharedNames) << "two objects of one name give the index up";
  // Emptying the list must empty the index too, or the search would return an object that is no
  // longer listed.
  indexed.clearSlots();
  EXPECT_EQ(indexed.findByName(objects[0]->name(), 0, false), nullptr);
}

TEST(UnsortedLists, ANameIndexFindsWhatAPassOverTheListFinds) {
  for (const unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    runIndexedAgainstPlain(false, seed);
    runIndexedAgainstPlain(true, seed);
  }
}

TEST(UnsortedLists, ANameIndexKeepsTheOrderOfInsertion) {
  auto objects = namedObjects({{"X2", 44}, {"X10", 44}, {"X1", 44}, {"W", 44}, {"A", 44}});
  objectList list;
  list.insert(objects[0].get());
  list.keepNameIndex();
  // Stops before objects[4], the A that mergeNamed adds later. It would come first by name, so its
  // place at the end shows that insertion order is kept.
  for (size_t i = 1; i < 4; ++i) list.insert(objects[i].get());
  EXPECT_TRUE(list.findsNamesFast());
  EXPECT_EQ(namesOf(list), "X2 X10 X1 W ");
  EXPECT_EQ(list.findByName("X2", 0, false), objects[0].get()) << "an element listed before the index was asked for";
  EXPECT_EQ(list.indexOfName("X1"), 2);
  EXPECT_EQ(list.findByName("X3", 0, true), nullptr);
  EXPECT_THAT(0, HasPendingError(6));
  threadErrorClear();
  EXPECT_TRUE(list.mergeNamed({objects[4].get()}));
  EXPECT_EQ(namesOf(list), "X2 X10 X1 W A ") << "appended, not merged by name";
  EXPECT_EQ(list.findByName("A", 0, false), objects[4].get());
  list.truncate(4);
  EXPECT_EQ(list.findByName("A", 0, false), nullptr);
  EXPECT_FALSE(list.contains(objects[4].get()));
}

TEST(FindByName, TypesWidenForTheMatrixFamilyAndPools) {
  auto objects = namedObjects({{"S", typecode::kSeries}, {"G", typecode::kGroup}, {"M", typecode::kMatrix}});
  objectList list(0, true);
  for (auto& o : objects) list.insert(o.get());
  struct Case {
    const char* name;
    int32_t wanted;
    bool found;
  };
  // A wanted type can accept more than itself: 36 finds S, G and M, 12 finds S and G but not M,
  // and 38 does not find S.
  const Case cases[] = {
      {"S", 36, true},  {"S", 12, true},  {"G", 12, true}, {"M", 36, true},
      {"S", 38, false}, {"M", 12, false}, {"G", 36, true}, {"S", 44, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " as " + std::to_string(c.wanted));
    EXPECT_EQ(list.findByName(c.name, c.wanted, false) != nullptr, c.found);
  }
}

TEST(FindByName, AliasesStandForTheirTargets) {
  auto objects = namedObjects({{"TARGET", typecode::kSeries}});
  objectAlias alias(objects[0].get());
  objectAlias dangling(nullptr);
  vstring a("A");
  vstring d("D");
  (void)alias.setName(a, false);
  (void)dangling.setName(d, false);
  objectList list(0, true);
  list.insert(&alias);
  list.insert(&dangling);
  // The type is checked against the target, a series, yet the object returned is the alias itself;
  // findResolvingAlias below goes one step further and returns TARGET.
  EXPECT_EQ(list.findByName("A", typecode::kSeries, false), &alias);
  EXPECT_EQ(list.findByName("A", typecode::kGroup, false), nullptr);
  EXPECT_EQ(list.findResolvingAlias("A", 0, false), objects[0].get());
  EXPECT_EQ(list.findByName("D", typecode::kSeries, false), nullptr) << "a missing target matches no type";
  EXPECT_EQ(list.findResolvingAlias("D", 0, false), nullptr);
  EXPECT_EQ(str(list.nextFreeName(vstring("d"), nullptr)), "D01");
  vstring taken("D01");
  (void)dangling.setName(taken, false);
  EXPECT_EQ(str(list.nextFreeName(vstring("d"), nullptr)), "D02") << "a dangling alias still holds its name";
  list.clearSlots();
}

TEST(FreeNames, CountersAndBases) {
  auto objects = namedObjects({{"GRAPH01", 4}, {"GRAPH02", 4}, {"VAR7", 44}, {"var12", 44}, {"VARX", 44}});
  objectList list(0, true);
  for (auto& o : objects) list.insert(o.get());
  EXPECT_EQ(str(list.nextFreeName(vstring("graph"), nullptr)), "GRAPH03");
  EXPECT_EQ(str(list.nextFreeName(vstring(""), nullptr)), "VAR01");
  // The counter gives the number to start from and receives the one used. From 2, GRAPH02 is
  // taken, so it becomes 3; from 5, GRAPH05 is used at once although 03 and 04 are free too.
  int32_t counter = 2;
  EXPECT_EQ(str(list.nextFreeName(vstring("graph"), &counter)), "GRAPH03");
  EXPECT_EQ(counter, 3);
  counter = 5;
  EXPECT_EQ(str(list.nextFreeName(vstring("graph"), &counter)), "GRAPH05");
  // Names hold at most 24 characters, so the 26-letter base is cut to 22 to leave room for the two
  // digits.
  EXPECT_EQ(str(list.nextFreeName(vstring("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), nullptr)),
            "ABCDEFGHIJKLMNOPQRSTUV01")
      << "free names stay legal";

  // This call looks for the highest number in use, not the next free one: VAR7 and var12 give 12,
  // case ignored, while VARX has no number. The counter is also a lower bound, so 40 yields
  // GRAPH40 although no listed GRAPH goes beyond 02.
  counter = 1;
  EXPECT_EQ(str(list.highestNumberedName(vstring("var"), &counter, false)), "VAR12");
  EXPECT_EQ(counter, 12);
  counter = 40;
  EXPECT_EQ(str(list.highestNumberedName(vstring("graph"), &counter, false)), "GRAPH40");
  EXPECT_EQ(str(list.highestNumberedName(vstring("none"), nullptr, false)), "NONE01");
  list.clearSlots();
}

TEST(FreeNames, ThePagesFreeNamesFollowTheSameRule) {
  TestPage page;
  page.add("GRAPH01");
  page.add("GRAPH02");
  page.add("VAR01");
  EXPECT_EQ(str(uniqueObjectName(vstring("graph"))), "GRAPH03");
  EXPECT_EQ(str(uniqueObjectName(vstring(""))), "VAR02");
  EXPECT_EQ(str(page->objects().nextFreeName(vstring("graph"), nullptr)), "GRAPH03");
}

TEST(ListTexts, NamesWithAndWithoutTheBuiltIns) {
  auto objects = namedObjects({{"C", 44}, {"RESID", 44}, {"X", 44}, {"G", 38}, {"M", 41}, {"Y", 44}});
  objectList list;
  for (auto& o : objects) list.insert(o.get());
  EXPECT_EQ(str(list.namesText(false, false)), "X G M Y ");
  EXPECT_EQ(str(list.namesText(false, true)), "C RESID X G M Y ");
  EXPECT_EQ(str(list.namesText(true, false)), "X Y ");
  // The second argument limits how many names are given. Built-ins that are left out do not use it
  // up: C and RESID come before X, yet a limit of 1 still gives X. A limit of 5 is not reached by
  // the four names of type 44.
  EXPECT_EQ(str(list.namesTextOfType(44, 1, false)), "X ");
  EXPECT_EQ(str(list.namesTextOfType(44, 5, true)), "C RESID X Y ");
  list.clearSlots();
}

TEST(ListTexts, SeriesNamesByValueKind) {
  std::vector<std::unique_ptr<TestObject>> objects;
  auto add = [&](const char* name, int32_t type, int32_t kind) {
    objects.push_back(std::make_unique<TestObject>(type, kind));
    vstring n(name);
    (void)objects.back()->setName(n, false);
  };
  add("NUM", 44, 44);
  add("TXT", 15, 15);
  add("GRP", 38, 199);
  add("LNK", 45, 44);
  add("RESID", 44, 44);
  objectList list;
  for (auto& o : objects) list.insert(o.get());
  // The last flag switches from NUM and LNK to TXT. LNK is chosen by its value kind 44, not its
  // type 45; GRP, of kind 199, appears either way, and RESID is left out although its codes equal
  // those of NUM.
  EXPECT_EQ(str(list.seriesNamesText(10, false, false)), "NUM GRP LNK ");
  EXPECT_EQ(str(list.seriesNamesText(10, false, true)), "TXT GRP ");
  EXPECT_EQ(str(list.seriesNamesText(2, true, false)), "NUM GRP ");
  list.clearSlots();
}

// An object whose list line carries two description fields.
class DescribedObject final : public TestObject {
 public:
  using TestObject::TestObject;
  // The bytes 1 and 2 part the two fields, and the listing shows a tab in their place. The second
  // escape ends at the s because s is no hexadecimal digit; a word starting with a to f would be
  // drawn into it.
  void describeForList(ObjectListLine& line) const override {
    line.name = name();
    line.typeCode = typeCode();
    std::strcpy(line.buffer, "first\x01\x02second");
  }
};

TEST(ListTexts, ListingLines) {
  testing::ScopedTimeZone utc("UTC");
  auto objects = namedObjects({{"X", typecode::kModelFormula}, {"L", typecode::kModelLinkAlternate}});
  objects[0]->setChangeTime(1000000000);
  objects[1]->setChangeTime(1000000000);
  objects[1]->setUnitsLabel(vstring("m"));
  DescribedObject described(typecode::kTable);
  vstring t("T");
  (void)described.setName(t, false);
  objectList list;
  for (auto& o : objects) list.insert(o.get());
  list.insert(&described);
  EXPECT_EQ(str(list.listingText()),
            "X\tseries\t09/09/01  01:46    \r\n"
            "L\tlink\t09/09/01  01:46    [Units] m\r\n"
            "T\ttable\tfirst\tsecond\r\n");
  list.clearSlots();
}

TEST(ListTexts, ATextPastTheBufferLimitIsAnErrorNotACutList) {
  std::vector<std::unique_ptr<TestObject>> objects;
  objectList list;
  // 24-character names: about 70,000 of them pass the 1,500,000-byte limit.
  for (int32_t i = 0; i < 70000; ++i) {
    objects.push_back(std::make_unique<TestObject>());
    // Adding 100000 gives each number six digits, so the names differ within their first seven
    // characters and padding with Z cannot make two alike. With the space after each name, 70,000
    // of them need 1,750,000 bytes.
    std::string name = "N" + std::to_string(100000 + i);
    name.resize(24, 'Z');
    vstring n(name.c_str());
    (void)objects.back()->setName(n, false);
    list.insert(objects.back().get(), true);
  }
  EXPECT_EQ(str(list.namesText(false, false)), "");
  EXPECT_THAT(0, HasPendingError(2121));
  threadErrorClear();
  list.truncate(1000);
  EXPECT_EQ(list.namesText(false, false).length(), 25000);
  list.clearSlots();
}

TEST(PageLists, InsertAndRemoveTouchThePage) {
  TestPage page;
  TestObject* x = page.add("X");
  page->setModified(false);
  page->setListWindowRefresh(false);
  const ChangeStamp before = page->stamp();
  EXPECT_TRUE(page->objects().remove(x, true));
  EXPECT_TRUE(page->isModified());
  EXPECT_TRUE(page->listWindowNeedsRepaint());
  EXPECT_TRUE(before.isOlderThan(page->stamp()));
  page->setModified(false);
  x->header()->listed = 0;
  EXPECT_TRUE(page->objects().insert(x));
  EXPECT_FALSE(page->isModified()) << "an unlisted object does not touch the page";
  objectList other;
  other.insert(x);
  EXPECT_FALSE(page->isModified()) << "other lists never do";
  other.clearSlots();
}

// Takes the place of a running program: it notes the object it is asked to delete and leaves it
// alive, so the test can check what was handed over and then delete it itself.
class DeferringInterpreter final : public InterpreterHooks {
 public:
  void deleteProgramObject(object* doomed) override { deferred.push_back(doomed); }
  std::vector<object*> deferred;
};

TEST(PageLists, DeletingByNameGoesThroughTheInterpreter) {
  TestPage page;
  const int32_t builtIn = page->objects().count();
  TestObject* x = page.add("X");
  page.add("Y");
  DeferringInterpreter interpreter;
  installInterpreterHooks(&interpreter);
  EXPECT_TRUE(page->objects().deleteByName("X", 0, true));
  // Taken out before the assertion, which returns from the test when it fails; the hooks would
  // otherwise keep pointing at a local object that is gone.
  installInterpreterHooks(nullptr);
  ASSERT_THAT(interpreter.deferred, ::testing::ElementsAre(x))
      << "a running program deletes it when its frame ends";
  EXPECT_EQ(page->findObject(vstring("X"), 0, false), nullptr);
  delete x;
  EXPECT_TRUE(page->objects().deleteByName("Y", 0, true));
  EXPECT_EQ(page->objects().count(), builtIn);
  EXPECT_FALSE(page->objects().deleteByName("Y", 0, true));
  EXPECT_THAT(0, HasPendingError(6));
  threadErrorClear();

  objectList plain;
  plain.insert(new object());
  EXPECT_TRUE(plain.deleteByName("", 0, true)) << "a plain object is destroyed directly";
  EXPECT_EQ(plain.count(), 0);
}

TEST(PageLists, MatchingObjectsOfThePage) {
  TestPage page;
  page.add("GDP");
  page.add("GNP", typecode::kGroup);
  page.add("CPI");
  objectList found;
  // The text holds words parted by spaces, taken in turn and matched without regard to case: g*
  // gives GDP and GNP, then cpi gives CPI. The result follows the words, not the alphabet.
  found.addMatchingObjects(vstring("g* cpi"), 0, false, true);
  EXPECT_EQ(namesOf(found), "GDP GNP CPI ");
  objectList series;
  series.addMatchingObjects(vstring("g*"), typecode::kSeries, false, true);
  EXPECT_EQ(namesOf(series), "GDP ");
  objectList missing;
  // With reporting on, the first word without a match ends the call: CPI before it was added, GDP
  // after it is not. The quiet call below passes false, goes on past the same word and raises
  // nothing.
  missing.addMatchingObjects(vstring("cpi nothing gdp"), 0, false, true);
  EXPECT_THAT(0, HasPendingError(6));
  EXPECT_EQ(str(threadErrorRecord().subject), "NOTHING");
  EXPECT_EQ(namesOf(missing), "CPI ");
  threadErrorClear();
  objectList quiet;
  quiet.addMatchingObjects(vstring("nothing gdp"), 0, false, false);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(namesOf(quiet), "GDP ");
  // An object already listed, before or by an earlier word, is listed once
  // and counts as found: a word that finds only such objects is no error.
  objectList overlapping;
  overlapping.insert(page->objects().findByName("CPI", 0, false));
  // c* would also fit the page's built-in C, which does not appear in the result.
  overlapping.addMatchingObjects(vstring("c* g* gdp g?p"), 0, false, true);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(namesOf(overlapping), "CPI GDP GNP ");

  objectList byPattern;
  byPattern.addByPattern(page->objects(), vstring("g?p"));
  byPattern.addByPattern(page->objects(), vstring("CPI"));
  EXPECT_EQ(namesOf(byPattern), "GDP GNP CPI ");
}

TEST(PageLists, SelectionByPatterns) {
  TestPage page;
  page.add("A1");
  TestObject* hidden = page.add("A2");
  page.add("B1");
  hidden->header()->listed = 0;
  // A row for each listed object: A1, B1, then the page's C and RESID.
  std::vector<uint8_t> flags(static_cast<size_t>(page->objects().count()), 0);
  // Row 1 is B1, set beforehand: it ends at 0 only if the call also writes rows that do not match.
  // Were the hidden A2 counted as a row, a* would leave this one at 1.
  flags[1] = 1;
  page->objects().selectByPattern(flags.data(), vstring("a*"), vstring(), {}, 0);
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(flags[1], 0) << "rows count listed objects only";
  std::vector<uint8_t> kept(flags.size(), 0);
  kept[1] = 1;
  page->objects().selectByPattern(
      kept.data(), vstring("a*"), vstring(), [](const object& o) { return std::string(o.name()) != "A1"; },
      0);
  EXPECT_EQ(kept[0], 0) << "filtered out: unchanged";
}

TEST(SortByColumnText, OrdersByOneColumnLowerCasedAndCut) {
  testing::ScopedScriptedUi ui;
  auto objects = namedObjects({{"B_ONE", 44}, {"A_TWO", 44}, {"C3", 44}, {"A_THREE", 44}});
  objects[0]->setDescriptionLabel(vstring("beta"));
  objects[1]->setDescriptionLabel(vstring("Alpha"));
  objects[3]->setDescriptionLabel(vstring("alpha"));
  objectList list;
  for (auto& o : objects) ASSERT_TRUE(list.insert(o.get()));
  // Receives list positions: order[0] is the position of the object that comes first. It starts at
  // -1, which is no position, so an entry left unwritten would show.
  std::vector<int32_t> order(4, -1);

  ASSERT_TRUE(list.sortByColumnText(order.data(), 0, false, 1, -1));
  EXPECT_EQ(order, (std::vector<int32_t>{3, 1, 0, 2}));  // a_three a_two b_one c3
  EXPECT_EQ(ui->statusTexts().front(), "Sorting objects: analyzing object 1 of 4");
  EXPECT_EQ(ui->statusTexts().back(), "Sorting objects: analyzing object 4 of 4");

  // Descriptions: the empty one first; "Alpha" and "alpha" tie once
  // lower-cased and keep their list order under tie rule 1.
  ASSERT_TRUE(list.sortByColumnText(order.data(), 2, false, 1, -1));
  EXPECT_EQ(order, (std::vector<int32_t>{2, 1, 3, 0}));
  // Descending turns different texts around but not equal ones: 1 still precedes 3, where reading
  // the ascending result backwards would give 0, 3, 1, 2.
  ASSERT_TRUE(list.sortByColumnText(order.data(), 2, true, 1, -1));
  EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 3, 2}));

  // Cut to two bytes, "a_three" and "a_two" tie and keep their list order.
  ASSERT_TRUE(list.sortByColumnText(order.data(), 0, false, 1, 2));
  EXPECT_EQ(order, (std::vector<int32_t>{1, 3, 0, 2}));
  // A width of one byte leaves nothing to compare.
  order.assign(4, -1);
  // The call returns false, yet it must still fill the array with the plain list order, 0 to 3, so
  // it holds valid positions either way. The -1 values put in first prove that it did.
  EXPECT_FALSE(list.sortByColumnText(order.data(), 0, false, 1, 1));
  EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST(FrequencyHelpers, NamesAndLegacyCodes) {
  EXPECT_EQ(str(frequencyShortName(0)), "20Y");
  EXPECT_EQ(str(frequencyShortName(12)), "Q");
  EXPECT_EQ(str(frequencyShortName(39)), "U");
  EXPECT_EQ(str(frequencyShortName(40)), "");
  EXPECT_THAT(0, HasPendingError(500));
  threadErrorClear();
  // 6 is missing from the round trip because its two directions do not meet in one pair: 15
  // becomes 6, but 6 becomes 39. Both halves are checked after the loop.
  for (const int32_t legacy : {0, 1, 2, 3, 4, 5, 7}) {
    EXPECT_EQ(legacyFrequencyCode(frequencyCodeFromLegacy(legacy)), legacy) << legacy;
  }
  EXPECT_EQ(legacyFrequencyCode(15), 6);
  EXPECT_EQ(frequencyCodeFromLegacy(6), 39);
}

}  // namespace
}  // namespace tamrix
