/*
 * Checks the growable lists and the string holder built on them: how they grow, which slots they
 * clear, and who frees the elements. Failures are reported through an error record belonging to
 * the thread, not by exceptions, so tests read that record after a call and clear it where the
 * next call must start fresh. Destruction is observed by counting, and slots beyond the count are
 * inspected directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/testing/test_support.h"
#include "runtime/text/ptr_list.h"
#include "runtime/text/ptr_list_holder.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Counts destructions, so that tests see which elements a list destroyed.
struct Counted {
  // The counter is held by reference, so it must outlive every element; the tests declare it
  // before the list.
  explicit Counted(int& count) : destroyed(count) {}
  ~Counted() { ++destroyed; }
  int& destroyed;
};

// Makes a recognisable pointer value that is never dereferenced, so it may go only into lists that
// do not own their elements. Callers start at 1 because 0 would look like an empty slot.
void* tag(intptr_t i) { return reinterpret_cast<void*>(i); }

TEST(PtrList, GrowsByThirtyOrAThird) {
  struct Case {
    int32_t capacity;
    int32_t appended;  // elements after which the next append grows the list
    int32_t grownTo;
  };
  // Growth starts from the count needed and adds 30 or a third, whichever is more: 11 + 30 = 41,
  // and 301 + 100 = 401.
  const Case cases[] = {{10, 10, 41}, {300, 300, 401}, {0, 0, 31}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    ptrArray list(c.capacity);
    EXPECT_EQ(list.capacity(), std::max(c.capacity, 10));
    for (int32_t i = 0; i < c.appended; ++i) list.append(tag(i + 1));
    const int32_t before = list.capacity();
    // The list's append returns the new count, not the index of the new element.
    EXPECT_EQ(list.append(tag(c.appended + 1)), c.appended + 1);
    // A requested capacity of 0 becomes 10, so its first append fits and the capacity is expected
    // to stay as it was.
    EXPECT_EQ(list.capacity(), before >= c.appended + 1 ? before : c.grownTo);
    for (int32_t i = 0; i <= c.appended; ++i) ASSERT_EQ(list.at(i), tag(i + 1)) << "contents kept";
    for (int32_t i = c.appended + 1; i < list.capacity(); ++i)
      ASSERT_EQ(list.slots()[i], nullptr) << "new slots null";
  }
}

TEST(PtrList, GrowthThatTheHeapCannotServeLeavesTheList) {
  ptrArray list(10);
  list.append(tag(1));
  // Asking truncate for more than the count makes the list longer, which is what forces the
  // allocation. When that fails, count, capacity and contents must all stay as they were.
  list.truncate(400000000);  // 3.2 GB of slots: more than one object may hold
  EXPECT_THAT(0, HasPendingError(4));
  EXPECT_EQ(list.count(), 1);
  EXPECT_EQ(list.capacity(), 10);
  EXPECT_EQ(list.at(0), tag(1));
}

TEST(List, RemoveAtKeepsTheVacatedSlotWhilePtrListNullsIt) {
  ptrArray plain(10);
  ptrArray pointers(10);
  for (intptr_t i = 1; i <= 3; ++i) {
    plain.append(tag(i));
    pointers.append(tag(i));
  }
  // The qualified call skips virtual dispatch and runs the base version, while the plain call
  // through the same reference reaches the override. The base version moves 2 and 3 down and
  // lowers the count, leaving the old 3 in slot 2.
  List<void*>& asList = plain;
  asList.List<void*>::removeAt(0);  // the list's own removal, not the pointer list's
  EXPECT_EQ(plain.count(), 2);
  EXPECT_EQ(plain.at(0), tag(2));
  EXPECT_EQ(plain.slots()[2], tag(3)) << "the old last pointer stays";
  asList.removeAt(0);  // through the virtual: the pointer list's removal
  EXPECT_EQ(plain.count(), 1);
  EXPECT_EQ(plain.slots()[1], nullptr);

  pointers.removeAt(2);
  EXPECT_EQ(pointers.count(), 2);
  EXPECT_EQ(pointers.slots()[2], nullptr);

  // With one element in plain and two in pointers, -1 and 2 lie outside both, and 2 is exactly the
  // first index past the end of pointers.
  for (const int32_t bad : {-1, 2}) {
    SCOPED_TRACE(bad);
    // Cleared before each call, so that a 500 found afterwards must come from that call.
    threadErrorClear();
    asList.List<void*>::removeAt(bad);
    EXPECT_THAT(0, HasPendingError(500));
    threadErrorClear();
    pointers.removeAt(bad);
    EXPECT_THAT(0, HasPendingError(500));
    EXPECT_EQ(plain.count(), 1);
    EXPECT_EQ(pointers.count(), 2);
    EXPECT_EQ(pointers.at(1), tag(2));
  }
}

// Of six elements, removeAt frees one and truncate(3) two more, giving 3. The inner block ends the
// list's life before the last check, where the remaining three bring the total to 6; the null
// slots add nothing.
TEST(PtrList, OwningListsFreeWhatTheyRemove) {
  int destroyed = 0;
  {
    PtrList<Counted> list(4);
    list.setOwns(true);
    for (int i = 0; i < 6; ++i) list.append(new Counted(destroyed));
    list.removeAt(1);
    EXPECT_EQ(destroyed, 1);
    list.truncate(3);
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(list.count(), 3);
    list.truncate(5);  // a longer list gets null slots
    EXPECT_EQ(list.count(), 5);
    EXPECT_EQ(list.at(4), nullptr);
  }
  EXPECT_EQ(destroyed, 6) << "the destructor frees the rest";

  // Untyped owned elements go back as plain memory (the leak checker watches).
  ptrArray raw(10);
  // Ownership of untyped pointers means freeing the memory without running a destructor, so the
  // elements must come from operator new. The second block is left for the list's destructor.
  raw.setOwns(true);
  raw.append(::operator new(24));
  raw.append(::operator new(40));
  raw.removeAt(0);
  EXPECT_EQ(raw.count(), 1);
}

TEST(PtrList, DestroyAllObjectsRunsDestructorsOwnedOrNot) {
  for (const bool owns : {false, true}) {
    SCOPED_TRACE(owns);
    int destroyed = 0;
    ptrArray list(10);
    list.setOwns(owns);
    for (int i = 0; i < 3; ++i) list.append(new Counted(destroyed));
    // The element type has to be named here because the list holds only void pointers. Count and
    // slots are reset as well, so an owning list does not free the same objects again when it is
    // destroyed.
    list.destroyAllObjects<Counted>();
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.slots()[0], nullptr);
  }
}

// Capacity follows from the bytes in the block: 28 / 4 = 7. A size of 0 allocates no block at all,
// and the capacity is then 0.
TEST(ArrayOfInts, CapacityIsTheBlockSizeInEntries) {
  Array<int32_t> ints(7);
  EXPECT_EQ(ints.payloadSize(), 28);
  EXPECT_EQ(ints.capacity(), 7);
  for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(ints.slots()[i], 0);
  Array<int32_t> none(0);
  EXPECT_EQ(none.block(), nullptr);
  EXPECT_EQ(none.capacity(), 0);
}

// Turns a null string into visible text, so that a missing entry fails a comparison instead of
// crashing the test.
std::string text(const vstring* s) { return s == nullptr ? "<null>" : std::string(s->view()); }

TEST(PtrListHolder, TruncateAppendsOrDestroysStrings) {
  PtrListHolder holder = PtrListHolder::withEmptyStrings(2);
  EXPECT_EQ(holder.ptrListCount(), 2);
  // adoptString returns the index of the new entry, 2 after two existing ones. truncate(5) then
  // adds empty strings at 3 and 4.
  EXPECT_EQ(holder.adoptString(vstring("x")), 2);
  holder.truncate(5);
  EXPECT_EQ(holder.ptrListCount(), 5);
  EXPECT_EQ(text(holder.ptrListAt(2)), "x");
  EXPECT_EQ(text(holder.ptrListAt(4)), "");

  for (int i = 0; i < 2; ++i) holder.adoptString(vstring("more"));
  ASSERT_EQ(holder.ptrListCount(), 7);
  // Now the holder is longer than asked: the last two strings are destroyed, and slot 5 must not
  // keep a pointer to one of them.
  holder.truncate(5);
  EXPECT_EQ(holder.ptrListCount(), 5);
  EXPECT_EQ(holder.list()->slots()[5], nullptr);

  holder.deleteAt(2);
  EXPECT_EQ(holder.ptrListCount(), 4);
  holder.deleteAt(9);  // outside: nothing, and no error
  EXPECT_EQ(holder.ptrListCount(), 4);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(holder.ptrListAt(9), nullptr);
  holder.deleteElements();
  EXPECT_EQ(holder.ptrListCount(), 0);
}

TEST(PtrListHolder, DoesNothingWhileAnErrorIsPending) {
  PtrListHolder holder;
  threadErrorSet(14);
  EXPECT_EQ(holder.adoptString(vstring("a")), -1);
  holder.truncate(3);
  EXPECT_EQ(holder.ptrListCount(), 0);
  // The pending code 14 is returned instead of the 9 a missing file would give, so the first error
  // is not overwritten.
  EXPECT_EQ(holder.readLinesFromFile(vstring("/nonexistent"), true), 14);
  PtrListHolder none;
  EXPECT_EQ(none.list(), nullptr);
  EXPECT_THAT(0, HasPendingError(14));
}

TEST(PtrListHolder, ReadsTheNonEmptyLinesTrimmed) {
  PtrListHolder holder;
  const vstring path((std::string(TAMRIX_TEST_DATA_DIR) + "/three_lines_one_blank.txt").c_str());
  EXPECT_EQ(holder.readLinesFromFile(path, true), 0);
  ASSERT_EQ(holder.ptrListCount(), 2);
  EXPECT_EQ(text(holder.ptrListAt(0)), "alpha beta");
  EXPECT_EQ(text(holder.ptrListAt(1)), "gamma");

  // The byte 255 ends the input.
  const std::filesystem::path stop = testing::testRunDirectory() / "stop.txt";
  // The temporary stream is closed at the end of this statement, so the file is complete before it
  // is read. The bytes before the 255 still count as a line, "two", though no line feed follows
  // them.
  std::ofstream(stop, std::ios::binary) << "one\ntwo\xFFthree\n";
  PtrListHolder stopped;
  EXPECT_EQ(stopped.readLinesFromFile(vstring(stop.c_str()), true), 0);
  ASSERT_EQ(stopped.ptrListCount(), 2);
  EXPECT_EQ(text(stopped.ptrListAt(1)), "two");
}

TEST(PtrListHolder, MissingFileIsAnErrorOnlyWhenAsked) {
  PtrListHolder holder;
  holder.adoptString(vstring("kept"));
  const vstring missing((testing::testRunDirectory() / "missing.txt").c_str());
  EXPECT_EQ(holder.readLinesFromFile(missing, false), 0);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(holder.readLinesFromFile(missing, true), 9);
  EXPECT_THAT(0, HasPendingError(9));
  // The error record also carries the path, so the message can name the file.
  EXPECT_EQ(text(&threadErrorRecord().subject), std::string(missing.view()));
  EXPECT_EQ(holder.ptrListCount(), 1);
}

TEST(PtrListHolder, ErrorPartWayTakesBackTheLinesOfTheCall) {
  PtrListHolder holder;
  holder.adoptString(vstring("earlier"));

  // A folder opens but cannot be read.
  const vstring folder(testing::testRunDirectory().c_str());
  EXPECT_EQ(holder.readLinesFromFile(folder, true), 47);
  EXPECT_THAT(0, HasPendingError(47));
  // Needed before the next read: with 47 still pending, readLinesFromFile would return at once
  // without opening the file.
  threadErrorClear();

  // Two good lines, then one too long for a string.
  const std::filesystem::path path = testing::testRunDirectory() / "long_line.txt";
  std::ofstream(path, std::ios::binary) << "first\nsecond\n"
                                        << std::string(kStringTooLarge, 'x') << "\nlast\n";
  EXPECT_EQ(holder.readLinesFromFile(vstring(path.c_str()), true), 2121);
  EXPECT_THAT(0, HasPendingError(2121));
  // "first" and "second" had been added before the long line failed, so a count of 1 shows that
  // they were removed again while the entry from before the call stayed.
  ASSERT_EQ(holder.ptrListCount(), 1);
  EXPECT_EQ(text(holder.ptrListAt(0)), "earlier");
}

}  // namespace
}  // namespace tamrix
