/*
 * Tests the base behaviour that workfile objects share: type code matching, change stamps, holder
 * counts, deletion, default operations and the storage block behind an object. Most tests put a
 * TestObject on a TestPage, change the object, and then read the page's stamp, modified flag or
 * list window flag to see what was passed on. Deletion is watched through CountedObject, which
 * raises a counter owned by the test, and through RecordingInterpreter, which notes the objects it
 * is told to forget. Some tests change state that outlives them, namely the change sequence, the
 * pending thread error and the interpreter hooks, and put it back or clear it themselves.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "objects/change_stamp.h"
#include "objects/interpreter_hooks.h"
#include "objects/label_record.h"
#include "objects/nobject.h"
#include "objects/view_object.h"
#include "platform/testing/test_objects.h"
#include "platform/sys/address_sanitizer.h"
#include "platform/testing/test_support.h"
#include "runtime/heap_lock.h"
#include "runtime/member_value.h"
#include "runtime/object_allocator.h"
#include "runtime/process_heap.h"
#include "runtime/records/work_io_file.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using testing::CreatedWorkfile;
using testing::str;
using testing::TestObject;
using testing::TestPage;

// The wanted code comes first and the relation is not symmetric: 44 takes an object of type 45,
// but 45 does not take one of type 44. Code 0 accepts the unrelated codes 44 and 199, while 36
// takes 40, 42 and 43 yet refuses 37.
TEST(TypeCodes, RelatedTypesAnswerRequestsOneWay) {
  struct Case {
    int32_t wanted;
    int32_t actual;
    bool matches;
  };
  const Case cases[] = {
      {0, 44, true},   {0, 199, true},  {44, 44, true},  {44, 45, true},  {45, 44, false},
      {4, 19, true},   {19, 4, false},  {36, 40, true},  {36, 42, true},  {36, 43, true},
      {36, 44, false}, {36, 37, false}, {42, 36, false}, {38, 44, false}, {12, 44, false},
  };
  for (const Case& c : cases) {
    // Names the pair in a failure message, since the expectation itself would print just two
    // booleans.
    SCOPED_TRACE(std::to_string(c.wanted) + " wants " + std::to_string(c.actual));
    EXPECT_EQ(typecode::typeCodeMatches(c.wanted, c.actual), c.matches);
  }
}

// The list rule is not simply a wider form of the plain rule: 44 wanting 45 holds under the plain
// rule of the test above and fails here.
TEST(TypeCodes, ListSearchesWidenOtherwise) {
  // Lists accept coefficient lists to links for the matrix family, and
  // series and groups for pools; the plain rule does not.
  EXPECT_TRUE(typecode::listTypeCodeMatches(36, 37));
  // The widening of 36 ends at 45, so 46 is refused. Code 12 takes 38 and 44 but already stops at
  // 45.
  EXPECT_TRUE(typecode::listTypeCodeMatches(36, 44));
  EXPECT_TRUE(typecode::listTypeCodeMatches(36, 45));
  EXPECT_FALSE(typecode::listTypeCodeMatches(36, 46));
  EXPECT_TRUE(typecode::listTypeCodeMatches(12, 44));
  EXPECT_TRUE(typecode::listTypeCodeMatches(12, 38));
  EXPECT_FALSE(typecode::listTypeCodeMatches(12, 45));
  EXPECT_FALSE(typecode::listTypeCodeMatches(44, 45));
  // The same pair that the list rule accepts above; a caller that swaps the two functions changes
  // which objects it finds.
  EXPECT_FALSE(typecode::typeCodeMatches(36, 44));
}

// Codes without a name, such as 20, 52 or the negative -1, must give an empty text for both forms,
// so callers can pass any of these codes without a range check. Where no separate short form
// exists the two texts are equal, as for GRAPH.
TEST(TypeCodes, LongAndShortNames) {
  struct Case {
    int32_t code;
    const char* longName;
    const char* shortName;
  };
  const Case cases[] = {
      {0, "ALL", "ALL"},
      {1, "SAMPLE", "SMPL"},
      {3, "EQUATION", "EQN"},
      {7, "PROGRAM", "PROG"},
      {13, "SSPACE", "SS"},
      {19, "GRAPH", "GRAPH"},
      {20, "", ""},
      {29, "", ""},
      {30, "GROUP+DATA", "GROUP+DATA"},
      {33, "", ""},
      {35, "SCALAR", "SCLR"},
      {36, "MAT/VEC/SYM", "MAT"},
      {42, "VECTOR", "VEC"},
      {46, "", ""},
      {47, "", ""},
      {49, "FORMULA", "FRML"},
      {51, "WORKFILE", "WORKFILE"},
      {52, "", ""},
      {200, "ENDOG", "ENDOG"},
      {203, "INNOV", "INNOV"},
      {204, "", ""},
      {205, "ERROR", "ERROR"},
      {207, "", ""},
      {209, "LINK", "LINK"},
      {211, "FRML", "FRML"},
      {213, "ALPHA", "ALPHA"},
      {214, "", ""},
      {-1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(str(objectTypeName(c.code, false)), c.longName);
    EXPECT_EQ(str(objectTypeName(c.code, true)), c.shortName);
  }
}

// Seconds alone cannot order two changes made in the same second, so the sequence number breaks
// the tie.
TEST(ChangeStamps, OrderWithinOneSecondAndFromOutside) {
  ChangeStamp first;
  ChangeStamp second;
  first.stampNow();
  second.stampNow();
  // The comparisons below are about a tie in seconds, so the test stops here if the two stamps
  // fell on either side of a second boundary.
  ASSERT_EQ(first.seconds, second.seconds) << "the clock turned between two stamps; rerun";
  EXPECT_EQ(second.sequence, first.sequence + 1);
  EXPECT_TRUE(first.isOlderThan(second));
  EXPECT_FALSE(second.isOlderThan(first));
  // Sequence 0 marks a time that did not come from stampNow, which is why it sorts before the
  // stamps taken within that second.
  const ChangeStamp outside{second.seconds, 0};
  EXPECT_TRUE(outside.isOlderThan(first)) << "a time set from outside is older than any stamp of that second";
  // Seconds are compared first: 5 with sequence 99 is still older than 6 with sequence 0.
  EXPECT_TRUE((ChangeStamp{5, 99}).isOlderThan(ChangeStamp{6, 0}));
}

// A restart lowers the sequence, so order survives only if the seconds rise at the same moment.
// The stamp that restarts therefore waits for the clock, and this test can take up to about a
// second.
TEST(ChangeStamps, SequenceRestartsInTheNextSecondBeforeItRunsOut) {
  const uint32_t kept = changeSequence();
  // Two below the limit: the next stamp gets limit - 1, and the one after it would reach the limit
  // and so starts again at 0.
  setChangeSequence(kChangeSequenceRestart - 2);
  ChangeStamp below;
  below.stampNow();
  EXPECT_EQ(below.sequence, kChangeSequenceRestart - 1);
  ChangeStamp restarted;
  restarted.stampNow();
  EXPECT_EQ(restarted.sequence, 0u);
  EXPECT_EQ(changeSequence(), 0u);
  EXPECT_GT(restarted.seconds, below.seconds) << "the restart waits for the next second";
  EXPECT_TRUE(below.isOlderThan(restarted));
  ChangeStamp after;
  after.stampNow();
  EXPECT_EQ(after.sequence, 1u);
  // The counter is shared beyond this test, so its earlier value is put back.
  setChangeSequence(kept);
}

TEST(ObjectHeader, TouchCarriesTheStampToThePage) {
  TestPage page;
  TestObject* x = page.add("X");
  ASSERT_NE(x, nullptr);
  // Adding the object may have set both flags; they are cleared so that what is read below comes
  // from the touch alone.
  page->setModified(false);
  page->setListWindowRefresh(false);
  x->touch();
  EXPECT_EQ(page->stamp(), x->stamp());
  EXPECT_TRUE(page->listWindowNeedsRepaint());
  EXPECT_FALSE(page->isModified())
      << "a named object's change flags the list, the page's save state is its own";

  // Built on the stack and never added to the page, so it has no page to pass its stamp to.
  TestObject unnamed;
  const ChangeStamp before = page->stamp();
  unnamed.touch();
  EXPECT_EQ(page->stamp(), before) << "unnamed objects leave the page alone";

  // The page sample of a page made as WFCREATE makes it.
  CreatedWorkfile created("u 100");
  // Cleared first, so that the modified flag checked below can only come from touching the sample.
  created->setModified(false);
  nobject* own = created->currentSample();
  ASSERT_NE(own, nullptr);
  own->touch();
  EXPECT_EQ(created->stamp(), own->stamp());
  EXPECT_TRUE(created->isModified()) << "a change of the current sample modifies the page";
}

// A past time is stored as given with sequence 0 and is also passed to the page. Zero or a time in
// the future is not stored: the object is stamped with the present instead.
TEST(ObjectHeader, SetChangeTimeFromOutsideOrAsATouch) {
  TestPage page;
  TestObject* x = page.add("X");
  x->setChangeTime(1000000000);
  EXPECT_EQ(x->stamp(), (ChangeStamp{1000000000, 0}));
  EXPECT_EQ(page->stamp(), x->stamp());
  // The two refused inputs are zero and one hour ahead. A nonzero sequence shows that a real stamp
  // was taken, and the seconds must not lie beyond the clock.
  for (const int64_t t : {int64_t{0}, currentUnixSeconds() + 3600}) {
    x->setChangeTime(t);
    EXPECT_NE(x->stamp().sequence, 0u) << t;
    EXPECT_LE(x->stamp().seconds, currentUnixSeconds());
  }
  // Setting the time on the page itself follows the same rule for past times and also marks the
  // page as modified.
  page->setChangeTime(1000);
  EXPECT_EQ(page->stamp(), (ChangeStamp{1000, 0}));
  EXPECT_TRUE(page->isModified());
}

TEST(ObjectHeader, NewObjectsAreListedAndStamped) {
  // Read before the object is made, so the comparisons with >= hold even if the second turns in
  // between.
  const int64_t before = currentUnixSeconds();
  TestObject x;
  ASSERT_NE(x.header(), nullptr);
  EXPECT_TRUE(x.isListed());
  EXPECT_GE(x.creationTime(), before);
  EXPECT_GE(x.stamp().seconds, before);
  EXPECT_EQ(x.name(), std::string());
  // The data starts a fixed distance after the start of the block. That distance must stay a
  // multiple of 16, or the data would lose the 16-byte alignment of a block that has it.
  EXPECT_EQ(reinterpret_cast<char*>(x.data()) - x.block(), kObjectHeaderBytes);
  EXPECT_EQ(kObjectHeaderBytes % 16, 0);
}

TEST(ObjectHeader, StateFlagsOfBuiltInsAndTheStateByte) {
  // Bare: the built-ins are set by hand, the protected one among them, which
  // no command makes.
  testing::BarePage page;
  TestObject* c = page.add("C");
  TestObject* resid = page.add("RESID");
  TestObject* locked = page.add("LOCKED");
  TestObject* x = page.add("X");
  page->setBuiltInObjects(c, resid, locked);
  // The flags are a sum of bits: 131 is 128 + 2 + 1, and the protected object's 135 adds 4. An
  // ordinary object has 0.
  EXPECT_EQ(c->stateFlags(), 131);
  EXPECT_EQ(resid->stateFlags(), 131);
  EXPECT_TRUE(c->isChangeable());
  EXPECT_EQ(locked->stateFlags(), 135);
  EXPECT_FALSE(locked->isChangeable());
  EXPECT_EQ(x->stateFlags(), 0);
  // An ordinary object becomes unchangeable through its state byte, without being one of the
  // page's built-ins.
  x->setStateByte(kStateUnchangeable);
  EXPECT_FALSE(x->isChangeable());
  EXPECT_TRUE(c->isWorkfileOwnObject());
  // The protected built-in does not count as the workfile's own object, although it was registered
  // in the same call as C.
  EXPECT_FALSE(locked->isWorkfileOwnObject());
}

TEST(ObjectHeader, DisplayCodesFlagTheListWindow) {
  TestPage page;
  TestObject* x = page.add("X");
  page->setListWindowRefresh(false);
  x->setDisplayCode(2, 7);
  EXPECT_EQ(x->displayCodeAt(2), 7);
  EXPECT_TRUE(page->listWindowNeedsRepaint());
  // The flag has to be cleared again, or the repaint asked for by the first call would hide that
  // the second one asks for none.
  page->setListWindowRefresh(false);
  x->setDisplayCode(2, 7);
  EXPECT_FALSE(page->listWindowNeedsRepaint()) << "an unchanged byte repaints nothing";
  EXPECT_EQ(x->displayCodeAt(4), 0);
  x->setHeaderSpecText(vstring("X1+X2"));
  EXPECT_EQ(str(x->headerSpecText()), "X1+X2");
  // An empty text drops the stored pointer to null, so the header does not keep an empty string.
  x->setHeaderSpecText(vstring());
  EXPECT_EQ(x->header()->specificationText, nullptr);
}

// Counts the deletions of test objects.
class CountedObject final : public TestObject {
 public:
  // The counter is borrowed: it belongs to the test and must outlive the object, because the
  // destructor writes to it.
  explicit CountedObject(int32_t* deletions) : deletions_(deletions) {}
  ~CountedObject() override { ++*deletions_; }

 private:
  int32_t* deletions_;
};

// Two conditions must both hold before release deletes: the owned flag is set and no holder
// remains. In the row {true, 2} the count goes 2, 1, 0 and the second release deletes. In {false,
// 2} a third release finds the count at 0 and leaves it there.
TEST(Holding, ReleaseDeletesOnlyOwnedObjectsWithoutHolders) {
  struct Case {
    bool owned;
    int32_t holds;
    std::vector<bool> releasesDelete;  // what each release answers
  };
  const Case cases[] = {
      {false, 0, {false, false}},  // never deleted by release, even at count 0
      {true, 0, {true}},           // count never below 0: an unheld owned object goes
      {true, 2, {false, true}},
      {false, 2, {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.owned) + " held " + std::to_string(c.holds));
    int32_t deletions = 0;
    auto* o = new CountedObject(&deletions);
    if (c.owned) o->setKeepFlag();
    for (int32_t i = 0; i < c.holds; ++i) EXPECT_EQ(o->hold(), i + 1);
    bool gone = false;
    for (const bool expected : c.releasesDelete) {
      gone = o->release();
      EXPECT_EQ(gone, expected);
      // After a deleting release the pointer dangles, so the loop must end before the count is
      // read.
      if (gone) break;
      EXPECT_GE(o->holdCount(), 0);
    }
    EXPECT_EQ(deletions, gone ? 1 : 0);
    // An object without the owned flag outlives its releases, so the test has to free it.
    if (!gone) delete o;
  }
}

// Differs from release for objects without the owned flag: they are deleted even while a holder is
// counted. An owned object with two holds survives the first call with count 1 and goes with the
// second.
TEST(Holding, ReleaseOrDeleteKeepsOnlyOwnedObjectsStillHeld) {
  int32_t deletions = 0;
  auto* plain = new CountedObject(&deletions);
  plain->hold();
  EXPECT_TRUE(plain->releaseOrDelete()) << "an object without the owned flag goes at once";
  EXPECT_EQ(deletions, 1);

  auto* owned = new CountedObject(&deletions);
  owned->setKeepFlag();
  owned->hold();
  owned->hold();
  EXPECT_FALSE(owned->releaseOrDelete());
  EXPECT_EQ(owned->holdCount(), 1);
  EXPECT_TRUE(owned->releaseOrDelete());
  EXPECT_EQ(deletions, 2);

  // This pair only counts and does not delete, which an object on the stack requires. A drop at 0
  // stays at 0.
  TestObject counted;
  EXPECT_EQ(counted.addHolder(), 1);
  EXPECT_EQ(counted.dropHolder(), 0);
  EXPECT_EQ(counted.dropHolder(), 0);
  counted.setKeepFlag();
  EXPECT_EQ(counted.flags(), kOwnedFlag);
  counted.clearKeepFlag();
  EXPECT_EQ(counted.flags(), 0);
}

TEST(Holding, AnObjectOwnerDeletesWhatItHolds) {
  int32_t deletions = 0;
  {
    ObjectOwner owner(new CountedObject(&deletions));
    // Reset deletes the first object before the scope ends; the second goes with the owner, giving
    // the final count of 2.
    owner.reset(new CountedObject(&deletions));
    EXPECT_EQ(deletions, 1);
  }
  EXPECT_EQ(deletions, 2);
  ObjectOwner empty;
  EXPECT_EQ(empty.get(), nullptr);
}

class RecordingInterpreter final : public InterpreterHooks {
 public:
  // Called while the object is being destroyed, so just its address is kept. The recorded pointers
  // may be compared later but must not be followed.
  void forgetObject(const object& gone) override { forgotten.push_back(&gone); }
  std::vector<const object*> forgotten;
};

TEST(Destruction, ANamedObjectLeavesThePageAndTheInterpreter) {
  RecordingInterpreter interpreter;
  // The hooks point to a local object. The inner scope makes the page and its objects go while the
  // hooks are still in place, and they are taken out before the interpreter itself ends.
  installInterpreterHooks(&interpreter);
  {
    TestPage page;
    // The page already lists built-in objects, so later counts are relative to this number.
    const int32_t builtIn = page->objects().count();
    TestObject* x = page.add("X");
    TestObject* sample = page.add("S", 1);
    // Set directly: what is tested is the page letting go of a current
    // sample that is deleted, and no command makes a deletable object the
    // page's current sample.
    page->setCurrentSample(sample, vstring("@ALL"));
    x->labelRecord(true)->description = "gone soon";
    page->setModified(false);
    delete x;
    // X and S were added and X is gone, so one object more than the built-ins is left.
    EXPECT_EQ(page->objects().count(), builtIn + 1);
    EXPECT_EQ(page->findObject(vstring("X"), 0, false), nullptr);
    EXPECT_TRUE(page->isModified()) << "an object leaving the list touches the page";
    // The pointer is used as an address only; the object no longer exists here.
    EXPECT_THAT(interpreter.forgotten, ::testing::Contains(static_cast<const object*>(x)));
    delete sample;
    EXPECT_EQ(page->currentSample(), nullptr) << "the page does not keep a deleted sample";
  }
  installInterpreterHooks(nullptr);
}

TEST(Defaults, OperationsWithoutAnImplementationReport) {
  TestObject x;
  workIOFile file;
  ObjRef entry;
  // The default reports its failure through the pending thread error rather than a return value.
  // Each error is cleared before the next call, so that a check cannot pass on an older one.
  x.write(file, entry);
  EXPECT_THAT(0, HasPendingError(590));
  threadErrorClear();
  MemberValue result;
  // Filled beforehand to show that a failed evaluation wipes the old result instead of leaving it
  // looking valid.
  result.setText(vstring("old"));
  // The qualified call goes straight to the version in the base class, past any override in the
  // test class.
  x.object::evaluateDataMember(result, vstring("@OBS"), vstring(), 0);
  EXPECT_THAT(0, HasPendingError(104)) << "a plain object has no members";
  EXPECT_FALSE(result.valid);
  EXPECT_EQ(result.text, nullptr);
  threadErrorClear();
  EXPECT_EQ(x.estimationObsCount(), 0.0);
  EXPECT_THAT(0, HasPendingError(500));
  threadErrorClear();
  EXPECT_EQ(x.estimationResultFlag(), 1);
  EXPECT_EQ(x.estimationResultObject(), nullptr);
  threadErrorClear();
  EXPECT_TRUE(std::isnan(x.estimationValue()));
  EXPECT_EQ(x.conformToPageSize(10, 20), 1);
  EXPECT_EQ(x.iconCode(), 26);
  EXPECT_FALSE(x.hasViews());
  EXPECT_TRUE(x.isRegularObject());

  testing::ScopedScriptedUi ui;
  // A refused copy tells the user through the status line and returns null, so the caller must
  // check the result.
  EXPECT_EQ(x.copy(vstring("Y")), nullptr);
  EXPECT_THAT(ui->statusTexts(), ::testing::ElementsAre("This object can not be copied"));

  object plain;
  EXPECT_EQ(plain.typeCode(), 199);
  EXPECT_EQ(plain.valueKind(), 199);
  EXPECT_EQ(std::string(plain.name()), "");
  EXPECT_FALSE(plain.isNamedObject());
  EXPECT_FALSE(plain.isBufferObject());
  EXPECT_TRUE(x.isBufferObject());
  // Without the owned flag, release lets go of the hold but does not delete, as an object on the
  // stack needs.
  EXPECT_EQ(plain.hold(), 1);
  EXPECT_FALSE(plain.release());
}

class TestFrame final : public ViewFrame {
 public:
  const nobject* shownView() const override { return shown; }
  // Forgets the view without deleting it; the frame does not own what it shows.
  void clearShownView() override { shown = nullptr; }
  const nobject* shown = nullptr;
};

TEST(ViewObjects, ClearTheFrameThatShowsThem) {
  // Declared outside the inner scope because the view reaches for its frame while it is being
  // destroyed, so the frame must live longer.
  TestFrame frame;
  {
    viewObject view;
    EXPECT_TRUE(view.hasViews());
    EXPECT_TRUE(view.isViewEnabled());
    EXPECT_EQ(view.viewProperty(), 8);
    EXPECT_EQ(view.viewScale(), 1.0);
    view.setFrame(&frame);
    frame.shown = &view;
  }
  EXPECT_EQ(frame.shown, nullptr);
}

TEST(Storage, DoublesBehindTheHeaderAndSwaps) {
  TestObject a;
  ASSERT_NE(a.allocateBuffer(3 * sizeof(double)), nullptr);
  // The count comes from the allocated data without the header: 24 bytes give 3 doubles.
  EXPECT_EQ(a.doubleCount(), 3);
  a.fillDoubles(2.5);
  const auto* values = static_cast<const double*>(a.data());
  EXPECT_EQ(values[0], 2.5);
  EXPECT_EQ(values[2], 2.5);
  EXPECT_EQ(a.header()->listed, 1) << "the fill stays behind the header";

  TestObject b;
  b.setStateByte(kStateUnchangeable);
  const char* blockA = a.block();
  // Whole blocks change hands, header included. So b gets the three values at their old address,
  // and a gets the unchangeable state that was set on b.
  a.swapStorage(b);
  EXPECT_EQ(b.block(), blockA);
  EXPECT_EQ(b.doubleCount(), 3);
  EXPECT_FALSE(a.isChangeable()) << "the header moves with the block";
  // Exchanges the headers but not the data: a is changeable again and still has no doubles.
  a.swapHeader(b);
  EXPECT_TRUE(a.isChangeable());
  EXPECT_EQ(a.doubleCount(), 0);
  // An object without a block counts 0 doubles, and filling it must do nothing rather than write.
  bufferObject none;
  EXPECT_EQ(none.doubleCount(), 0);
  none.fillDoubles(1.0);
}

TEST(Storage, NamedObjectsLiveInTheObjectHeapAndGoBackFromAnyThread) {
#ifdef TAMRIX_ADDRESS_SANITIZER
  GTEST_SKIP() << "named objects keep the system allocator under AddressSanitizer";
#else
  // A larger TestObject would leave the small class, and the block counts below would then measure
  // the wrong one.
  static_assert(sizeof(TestObject) <= TamrixObjectAllocator::kSmallLimit);
  MultiBlockListAllocator& small = objectAllocator().smallClass();
  // The count is read under the heap lock, since the class is shared between threads.
  const auto blocks = [&small] {
    const HeapLockGuard guard;
    return small.blockCount();
  };
  // Chunks kept in this thread's cache are given back first, so that the starting count is not
  // inflated by them.
  objectAllocator().flushThreadCache();
  const int32_t before = blocks();
  // Objects and their header blocks that fill many of the class's blocks.
  std::vector<std::unique_ptr<TestObject>> made(6000);
  for (auto& o : made) o = std::make_unique<TestObject>();
  EXPECT_TRUE(objectAllocator().holdsAddress(made.front().get()));
  EXPECT_EQ(TamrixObjectAllocator::blockLength(made.front().get()), static_cast<int32_t>(sizeof(TestObject)));
  const auto other = std::make_unique<double>(1.0);
  EXPECT_FALSE(objectAllocator().holdsAddress(other.get())) << "a block of the system's allocator";
  EXPECT_GT(blocks(), before + 4);
  // Deleted on another thread, whose end gives its kept chunks back.
  std::thread([&made] { made.clear(); }).join();
  // At most, not equal: blocks that were already in use at the start may have been emptied as
  // well.
  EXPECT_LE(blocks(), before) << "the emptied blocks go back";
#endif
}

}  // namespace
}  // namespace tamrix
