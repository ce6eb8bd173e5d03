// Spool objects: the member tree, generated names, comments and copies, and
// record 107 written and read back whole, with damaged records refused.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "objects/label_record.h"
#include "output/spool/spool_object.h"
#include "output/table/dense_table.h"
#include "output/table/table.h"
#include "output/text/text_object.h"
#include "platform/testing/test_support.h"
#include "runtime/records/work_io_file.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/object_factory.h"

namespace tamrix {
namespace {

// Hands back a raw pointer that the tests pass straight to appendObject and never delete. A null
// name leaves the header unnamed, which is what makes the spool generate an UNTITLED name on
// append.
TextObject* spoolTextNamed(const char* name, const char* line) {
  auto* t = new TextObject();
  if (name != nullptr) t->copyNameIntoHeader(name);
  t->appendLine(vstring(line), true, false);
  return t;
}

// Copies the names into strings in member order, so a list taken earlier stays valid after members
// are removed or the spool is freed.
std::vector<std::string> namesOf(const SpoolViewObject& s) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < s.memberCount(); ++i) out.emplace_back(s.member(i)->name());
  return out;
}

class SpoolObject : public testing::ThreadErrorFixture {};

// The five appends cover both ways of naming: two objects without a name get a padded number
// straight after the base, and the second and third TAB1 get "_" and a number. The order of the
// appends decides which object gets which number.
TEST_F(SpoolObject, UntitledMembersAreNumberedAndAFreedNumberIsGivenAgain) {
  std::unique_ptr<SpoolViewObject> s(SpoolViewObject::constructEmpty());
  ASSERT_TRUE(s->appendObject(spoolTextNamed(nullptr, "a"), -1, -1, false, true, nullptr));
  ASSERT_TRUE(s->appendObject(spoolTextNamed(nullptr, "b"), -1, -1, false, true, nullptr));
  ASSERT_TRUE(s->appendObject(spoolTextNamed("TAB1", "c"), -1, -1, false, true, nullptr));
  ASSERT_TRUE(s->appendObject(spoolTextNamed("TAB1", "d"), -1, -1, false, true, nullptr));
  ASSERT_TRUE(s->appendObject(spoolTextNamed("TAB1", "d"), -1, -1, false, true, nullptr));
  // A copy's number stands apart from its name: TAB101 would read as
  // another object's.
  EXPECT_EQ(namesOf(*s), (std::vector<std::string>{"UNTITLED01", "UNTITLED02", "TAB1", "TAB1_01", "TAB1_02"}));
  (void)s->removeMember(1, true);
  // Removing index 1 took UNTITLED02 away, so the highest number left is 1 and the newcomer
  // becomes 02 again. Four members remained, so it lands at index 4.
  ASSERT_TRUE(s->appendObject(spoolTextNamed(nullptr, "e"), -1, -1, false, true, nullptr));
  EXPECT_EQ(std::string(s->member(4)->name()), "UNTITLED02");
  // Five members are present, so position 9 lies beyond the end. The append must return false and
  // leave the count at 5, unlike position -1, which adds at the end.
  EXPECT_FALSE(s->appendObject(spoolTextNamed(nullptr, "f"), 9, -1, false, true, nullptr)) << "past the end";
  EXPECT_EQ(s->memberCount(), 5);
}

// A generated untitled name takes the number after the highest that a
// member's name carries after the base, whatever the case of its letters,
// as strtol reads the rest of the name: a rest that is not a number alone
// counts as none. A copy of a named member is numbered after its own copies
// only (the name, "_" and digits), never after other names that begin
// like it.
TEST_F(SpoolObject, AGeneratedNameFollowsTheHighestNumberAfterTheBase) {
  // A counter of -1 leaves the number to be found from the members. A counter of 5 gives 06 even
  // though the highest member number is 2.
  struct Case {
    std::vector<const char*> members;
    const char* base;
    int32_t counter;
    const char* wanted;
  };
  // Numbers are padded to two digits but may grow longer: 999999999 gives 1000000000. "UNTITLED-4"
  // reads as -4, below zero, so the plain base is still free, while the bare "UNTITLED" counts as
  // 0 and leads to 01. " 5" and "+2" read as 5 and 2, giving 06. For TAB, "tab_7" leads to TAB_08
  // although plain TAB is unused, but TAB12 and TABLE are other names and leave TAB free.
  const Case cases[] = {
      {{}, "UNTITLED", -1, "UNTITLED"},
      {{"UNTITLE", "XUNTITLED9"}, "UNTITLED", -1, "UNTITLED"},
      {{"UNTITLED"}, "UNTITLED", -1, "UNTITLED01"},
      {{"untitled7", "Untitled3"}, "UNTITLED", -1, "UNTITLED08"},
      {{"UNTITLED12", "UNTITLED3", "UNTITLEDX", "UNTITLED12X"}, "UNTITLED", -1, "UNTITLED13"},
      {{"UNTITLED-4"}, "UNTITLED", -1, "UNTITLED"},
      {{"UNTITLED 5", "UNTITLED+2"}, "UNTITLED", -1, "UNTITLED06"},
      {{"UNTITLED0000000123", "UNTITLED999999999"}, "UNTITLED", -1, "UNTITLED1000000000"},
      {{"UNTITLED2"}, "UNTITLED", 5, "UNTITLED06"},
      {{}, "TAB", -1, "TAB"},
      {{"TAB"}, "TAB", -1, "TAB_01"},
      {{"tab_7", "Tab_3"}, "TAB", -1, "TAB_08"},
      {{"TAB12", "TAB3", "TABLE", "TAB_X", "TAB_"}, "TAB", -1, "TAB"},
      {{"TAB", "TAB12", "TAB_2"}, "TAB", -1, "TAB_03"},
      {{"TB1", "TB101", "TB1_01"}, "TB1", -1, "TB1_02"},
      {{"TAB_0000000123"}, "TAB", -1, "TAB_124"},
  };
  // A fresh spool for each row keeps the numbers of one row from raising the result of the next.
  for (const Case& c : cases) {
    std::unique_ptr<SpoolViewObject> s(SpoolViewObject::constructEmpty());
    for (const char* name : c.members) {
      ASSERT_TRUE(s->appendObject(spoolTextNamed(name, "x"), -1, -1, false, false, nullptr));
    }
    // The name is asked for directly and nothing is appended under it, so the row tests the choice
    // of name apart from insertion.
    EXPECT_EQ(s->uniqueMemberName(c.base, c.counter), c.wanted) << c.base << " after " << c.members.size();
  }
}

// Appending a table may change how it is stored, so the checks go back through member(0) instead
// of the pointer that was passed in. They hold whether the spool keeps that object or another one
// made from it.
TEST_F(SpoolObject, AnAppendedTableIsKeptAsASheetWithItsNameAndCells) {
  std::unique_ptr<SpoolViewObject> s(SpoolViewObject::constructEmpty());
  auto* table = new DenseTable();
  table->constructSized(2, 2, 10, false);
  table->putText(0, 0, vstring("cell"));
  table->copyNameIntoHeader("TAB");
  // Guards the test itself: if the table already had layout 12, finding 12 after the append would
  // prove nothing.
  ASSERT_NE(table->layoutKind(), 12);
  ASSERT_TRUE(s->appendObject(table, -1, -1, false, true, nullptr));
  auto* kept = dynamic_cast<Table*>(s->member(0));
  ASSERT_NE(kept, nullptr);
  EXPECT_TRUE(kept->isSheet());
  EXPECT_EQ(kept->layoutKind(), 12);
  EXPECT_EQ(std::string(kept->name()), "TAB");
  const vstring* text = kept->textCellText(0, 0, false);
  // The pointer is dereferenced on the next line, so a missing cell must end the test here instead
  // of crashing it.
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text->view()), "cell");
}

// Comment text arrives with backslash escapes, not real line ends. The C++ literals double each
// backslash, so the first row is really a\nb\\c with visible backslashes.
TEST_F(SpoolObject, CommentsSplitAtEscapedLineEndsAndDropEmptyLines) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  // Escaped n and r both end a line, and a doubled backslash becomes one. An escape with no
  // meaning here, such as \t, stays as two characters, and so does a lone backslash at the end.
  // Two line ends in a row would make an empty line, which is dropped: a\n\nb gives two lines, not
  // three.
  const Case cases[] = {
      {"a\\nb\\\\c", {"a", "b\\c"}},
      {"a\\n\\nb", {"a", "b"}},
      {"one\\rtwo", {"one", "two"}},
      {"ends\\", {"ends\\"}},
      {"a\\tb", {"a\\tb"}},
  };
  std::unique_ptr<SpoolViewObject> s(SpoolViewObject::constructEmpty());
  ASSERT_TRUE(s->appendObject(spoolTextNamed("T", "x"), -1, -1, false, true, nullptr));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The same member is used for all rows, so this also shows that a new comment replaces the old
    // one. If lines were added to the earlier ones, the second row would already fail.
    s->setMemberComment(0, c.text);
    const LabelRecord* labels = s->member(0)->labelRecord();
    ASSERT_NE(labels, nullptr);
    std::vector<std::string> got;
    for (int32_t i = 0; i < labels->remarks.count(); ++i) got.emplace_back(labels->remarks.at(i)->view());
    EXPECT_EQ(got, c.lines);
  }
}

// Builds a spool with a nested spool, copies it, then changes the copy and looks back at the
// source. Raw pointers to the child stay usable after the append because the parent takes in that
// very object.
TEST_F(SpoolObject, ACopyIsDeepAndIndependentAndCountsItsTree) {
  std::unique_ptr<SpoolViewObject> s(SpoolViewObject::constructEmpty());
  ASSERT_TRUE(s->appendObject(spoolTextNamed("A", "1"), -1, -1, false, true, nullptr));
  ASSERT_TRUE(s->appendObject(spoolTextNamed("B", "2"), -1, -1, false, true, nullptr));
  SpoolViewObject* child = SpoolViewObject::constructNamed(vstring("SUB"), false);
  for (const char* n : {"G1", "G2", "G3"})
    ASSERT_TRUE(child->appendObject(spoolTextNamed(n, n), -1, -1, false, true, nullptr));
  ASSERT_TRUE(s->appendObject(child, -1, -1, false, true, nullptr));
  s->setMemberDisplayName(0, "First");
  s->setOptions(s->options() | spooloption::kTitles);
  EXPECT_EQ(s->memberCount(), 3);
  // The total goes down into member spools and counts their contents, not the spools themselves: A
  // and B, plus G1 to G3 in SUB, make 5, while the direct count is 3.
  EXPECT_EQ(s->totalCount(), 5);
  EXPECT_EQ(s->entry(2), &child->ownEntry()) << "a member spool shares its entry";
  EXPECT_EQ(child->parentSpool(), s.get());

  std::unique_ptr<SpoolViewObject> copy(SpoolViewObject::constructCopy(*s));
  EXPECT_EQ(namesOf(*copy), namesOf(*s));
  EXPECT_EQ(copy->options(), s->options());
  EXPECT_EQ(copy->totalCount(), 5);
  // The display name "First" was set before the copy but its option is off, so the label is still
  // the plain name. Switching the option on in the copy then proves that the display name was
  // copied too.
  EXPECT_EQ(copy->memberLabel(0, true), "A");
  copy->setOptions(copy->options() | spooloption::kDisplayNames);
  EXPECT_EQ(copy->memberLabel(0, true), "First");
  // Equal names would also result from sharing the child between both spools. A different pointer
  // here, and a parent link to the copy below, show that the whole tree was rebuilt.
  EXPECT_NE(copy->member(2), s->member(2));
  auto* copiedChild = dynamic_cast<SpoolViewObject*>(copy->member(2));
  ASSERT_NE(copiedChild, nullptr);
  EXPECT_EQ(copiedChild->parentSpool(), copy.get());
  (void)copiedChild->removeMember(0, true);
  // Removing G1 from the copied child must not reach the original, which still holds three
  // members.
  EXPECT_EQ(child->memberCount(), 3) << "the source keeps its members";
}

// The tree is s holding SUB and T, with IN inside SUB. That gives one move that would close a loop
// and one that is refused for its target's option alone.
TEST_F(SpoolObject, MovesIntoItselfAndFixedSpoolsAreRefused) {
  std::unique_ptr<SpoolViewObject> s(SpoolViewObject::constructEmpty());
  SpoolViewObject* child = SpoolViewObject::constructNamed(vstring("SUB"), false);
  SpoolViewObject* grandchild = SpoolViewObject::constructNamed(vstring("IN"), false);
  ASSERT_TRUE(child->appendObject(grandchild, -1, -1, false, true, nullptr));
  ASSERT_TRUE(s->appendObject(child, -1, -1, false, true, nullptr));
  ASSERT_TRUE(s->appendObject(spoolTextNamed("T", "x"), -1, -1, false, true, nullptr));
  // Member 0 is SUB, and the target IN lies inside it. Carrying this out would cut both off from
  // the root and leave them holding each other.
  EXPECT_FALSE(s->moveMember(0, s.get(), 0, grandchild));
  // The matcher looks at the thread's pending error, so the value given to it is a mere
  // placeholder.
  EXPECT_THAT(nullptr, HasPendingError(spoolerror::kMoveIntoItself));
  // Clears the first error so that the next check sees the one raised by the second move.
  threadErrorClear();
  grandchild->setOptions(grandchild->options() | spooloption::kFixed);
  // T is not an ancestor of IN, so the loop rule does not apply and the fixed option is the reason
  // for the refusal.
  EXPECT_FALSE(s->moveMember(1, s.get(), 0, grandchild));
  EXPECT_THAT(nullptr, HasPendingError(spoolerror::kFixedSpool));
  threadErrorClear();
  // A refused move must not have taken the member out of its old place first: SUB and T are both
  // still there.
  EXPECT_EQ(s->memberCount(), 2);
}

// The bytes of a stored record in its two parts, so that a test can alter one and write the record
// again.
struct RawRecord {
  std::vector<uint8_t> fixed;
  std::vector<uint8_t> trailing;
};

// The size in the reference covers both parts, so the fixed length is the size less the trailing
// size. The trailing part is read from its own position, and not at all when it is empty.
RawRecord rawOf(workIOFile& file, const ObjRef& ref) {
  RawRecord raw;
  raw.fixed.resize(static_cast<size_t>(ref.size - ref.trailingSize));
  raw.trailing.resize(static_cast<size_t>(ref.trailingSize));
  EXPECT_TRUE(file.readAt(ref.position, static_cast<int32_t>(raw.fixed.size()), raw.fixed.data()));
  if (ref.trailingSize > 0) {
    EXPECT_TRUE(file.readAt(ref.trailingPosition(), ref.trailingSize, raw.trailing.data()));
  }
  return raw;
}

// Overwrites bytes in place without a range check, so the caller must keep at + sizeof v within
// the buffer. It uses memcpy because the record's offsets are not aligned: the count sits at 90
// and a scale at 178.
template <class T>
void put(std::vector<uint8_t>& b, size_t at, T v) {
  std::memcpy(b.data() + at, &v, sizeof v);
}

// Gives each test a new file and registers the readers for texts and spools beforehand, since the
// tests rebuild members of both kinds from their records.
class SpoolRecords : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    testing::ThreadErrorFixture::SetUp();
    registerTextRecordReader();
    registerSpoolObject();
    ASSERT_TRUE(file_.create(testing::testRunDirectory() / "spools.bin"));
  }
  // Returns null when nothing was built or when the result is not a spool. Ownership leaves the
  // first pointer only after the cast succeeds, so an object of another type is still freed by it.
  std::unique_ptr<SpoolViewObject> read(const ObjRef& ref) {
    std::unique_ptr<object> built(buildRecordObject(file_, ref, nullptr));
    auto* spool = dynamic_cast<SpoolViewObject*>(built.get());
    if (spool != nullptr) (void)built.release();
    return std::unique_ptr<SpoolViewObject>(spool);
  }
  workIOFile file_;
};

TEST_F(SpoolRecords, AnEmptySpoolIsNinetySixBytesAndKeepsItsSettings) {
  std::unique_ptr<SpoolViewObject> s(SpoolViewObject::constructEmpty());
  s->setOptions(spooloption::kTitles | spooloption::kComments);
  // The left margin comes first and the top margin second. Different values, 11 and 7, make a swap
  // show up when they are read back.
  s->setMargins(11, 7);
  s->setVerticalSpacing(50);
  ObjRef ref;
  s->write(file_, ref);
  ASSERT_FALSE(threadErrorPending());
  const RawRecord raw = rawOf(file_, ref);
  EXPECT_EQ(raw.fixed.size(), 96u);
  // Starts at -1 so that the 0 found afterwards must have come from the record. The count takes
  // bytes 90 to 93, and member data would begin at 94.
  int32_t count = -1;
  std::memcpy(&count, raw.fixed.data() + 90, 4);
  EXPECT_EQ(count, 0);
  const std::unique_ptr<SpoolViewObject> back = read(ref);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->memberCount(), 0);
  EXPECT_EQ(back->options(), spooloption::kTitles | spooloption::kComments);
  EXPECT_EQ(back->topMargin(), 7);
  EXPECT_EQ(back->leftMargin(), 11);
  EXPECT_EQ(back->verticalSpacing(), 50);
  // This setting was never changed, so it is compared with the source's own value instead of a
  // fixed number.
  EXPECT_EQ(back->graphFixedWidth(), s->graphFixedWidth());
}

TEST_F(SpoolRecords, AChildSpoolComesBackWithItsMembersLabelsAndSharedEntry) {
  std::unique_ptr<SpoolViewObject> s(SpoolViewObject::constructEmpty());
  SpoolViewObject* child = SpoolViewObject::constructNamed(vstring("SUB"), false);
  ASSERT_TRUE(child->appendObject(spoolTextNamed("T1", "x"), -1, -1, false, true, nullptr));
  ASSERT_TRUE(child->appendObject(spoolTextNamed("T2", "y"), -1, -1, false, true, nullptr));
  child->setMemberDisplayName(0, "Shown");
  // The comment goes in with an escaped line end and comes back from memberComment with a real
  // one, after being stored as separate lines.
  child->setMemberComment(1, "c1\\nc2");
  ASSERT_TRUE(s->appendObject(spoolTextNamed("PLAIN", "z"), -1, -1, false, true, nullptr));
  ASSERT_TRUE(s->appendObject(child, -1, -1, false, true, nullptr));
  s->setMemberHorizontalIndent(0, 3);
  s->setMemberVerticalIndent(0, 4);
  ObjRef ref;
  s->write(file_, ref);
  ASSERT_FALSE(threadErrorPending());
  // Direct members alone take 103 bytes each in this record: PLAIN and SUB give 96 + 206 = 302. T1
  // and T2 do not add to it.
  EXPECT_EQ(rawOf(file_, ref).fixed.size(), 96u + 103u * 2);
  const std::unique_ptr<SpoolViewObject> back = read(ref);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(namesOf(*back), (std::vector<std::string>{"PLAIN", "SUB"}));
  EXPECT_EQ(back->entry(0)->horizontalIndent, 3);
  EXPECT_EQ(back->entry(0)->verticalIndent, 4);
  auto* sub = dynamic_cast<SpoolViewObject*>(back->member(1));
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->parentSpool(), back.get());
  // The link between a child spool and its place in the parent has to be restored on reading, or a
  // change to one entry would not show in the other.
  EXPECT_EQ(back->entry(1), &sub->ownEntry());
  EXPECT_EQ(namesOf(*sub), (std::vector<std::string>{"T1", "T2"}));
  EXPECT_EQ(sub->memberComment(1), "c1\nc2");
  sub->setOptions(sub->options() | spooloption::kDisplayNames);
  EXPECT_EQ(sub->memberLabel(0, true), "Shown");
  EXPECT_EQ(sub->memberLabel(1, false), "t2") << "no display name: the name, lower-cased";
  // PLAIN was stored without a display name. Either no label record or one with an empty name is
  // accepted, but text carried over from another member is not.
  const LabelRecord* plain = back->member(0)->labelRecord();
  EXPECT_TRUE(plain == nullptr || plain->displayName.isEmpty());
  EXPECT_EQ(dynamic_cast<TextObject*>(sub->member(1))->allLines().front(), "y");
}

// Writes one good record, damages a copy of its bytes for each row and reads that back. A scale of
// zero or less is repaired to 1, while the other damage makes the whole read fail.
TEST_F(SpoolRecords, ScalesOfZeroReadAsOneAndDamagedRecordsAreFormatErrors) {
  std::unique_ptr<SpoolViewObject> s(SpoolViewObject::constructEmpty());
  ASSERT_TRUE(s->appendObject(spoolTextNamed("T1", "x"), -1, -1, false, true, nullptr));
  ObjRef sound;
  s->write(file_, sound);
  const RawRecord good = rawOf(file_, sound);
  ASSERT_EQ(good.fixed.size(), 96u + 103u);
  // Offset of the first member's data. The own scale is at 94 + 84 = 178 and the fixed scale at
  // 186, both inside its 103 bytes.
  constexpr size_t kMember = 94;
  // An error of 0 means that the record must still load, with both scales at 1. Another value is
  // the error that must be pending after the read is refused.
  struct Case {
    const char* fault;
    void (*damage)(RawRecord&);
    int32_t error;
  };
  // A count of 2 would need 302 bytes where the record has 199. Cutting the fixed part to 80 bytes
  // ends it before the count at 90. Not-a-number is refused, not repaired like zero, and clearing
  // the first 18 bytes of the member empties its reference.
  const Case cases[] = {
      {"own_scale_zero", [](RawRecord& r) { put(r.fixed, kMember + 84, 0.0); }, 0},
      {"fixed_scale_negative", [](RawRecord& r) { put(r.fixed, kMember + 92, -2.0); }, 0},
      {"count_past_declared_length", [](RawRecord& r) { put(r.fixed, 90, int32_t{2}); }, 51},
      {"negative_count", [](RawRecord& r) { put(r.fixed, 90, int32_t{-1}); }, 51},
      {"own_scale_not_a_number",
       [](RawRecord& r) { put(r.fixed, kMember + 84, std::numeric_limits<double>::quiet_NaN()); }, 51},
      {"member_reference_empty", [](RawRecord& r) { std::memset(r.fixed.data() + kMember, 0, 18); }, 51},
      {"fixed_part_cut_short", [](RawRecord& r) { r.fixed.resize(80); }, 51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    // Works on a copy, so damage from one row never reaches the next.
    RawRecord bad = good;
    c.damage(bad);
    ObjRef ref;
    (void)file_.writeRecord(ref, SpoolViewObject::kRecordType, bad.fixed.data(), static_cast<int32_t>(bad.fixed.size()),
                            bad.trailing.data(), static_cast<int32_t>(bad.trailing.size()));
    const std::unique_ptr<SpoolViewObject> back = read(ref);
    if (c.error == 0) {
      ASSERT_NE(back, nullptr);
      EXPECT_FALSE(threadErrorPending());
      EXPECT_EQ(back->entry(0)->ownScale, 1.0);
      EXPECT_EQ(back->entry(0)->fixedScale, 1.0);
    } else {
      EXPECT_EQ(back, nullptr) << "nothing half-built is kept";
      EXPECT_THAT(nullptr, HasPendingError(c.error));
    }
    // The pending error outlives the read, so it is cleared before the next row, where a success
    // must find none.
    threadErrorClear();
  }
}

}  // namespace
}  // namespace tamrix
