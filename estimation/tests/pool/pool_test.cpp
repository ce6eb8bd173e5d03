// The pool's identifiers and groups, its identifier view, the substitution
// and expansion of pool series names, the specification parts, and its
// workfile record across the file versions and the older form.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "data/matrix/vector.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation_records.h"
#include "estimation/pool/pool.h"
#include "estimation/pool/pool_eq_tran.h"
#include "estimation/equation/tscx_eq_estimates.h"
#include "lang/command/command_processor.h"
#include "platform/testing/test_support.h"
#include "runtime/member_value.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/obj_ref.h"
#include "runtime/records/work_io_file.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/object_factory.h"

namespace tamrix {
namespace {

// Checks a pool from its text forms down to its stored record. The first tests build pools
// straight from identifier text and follow identifiers, groups, specification and options through
// parsing, expansion and rebuilding, with PoolEqTran carrying settings out of the pool and back.
// The later ones write records to a file, by the pool itself or field by field in the layout of a
// chosen file version, and read them through the object factory. groupsOf joins the groups as
// name:definition| in their order, so one comparison covers names, members and order.
std::string groupsOf(const Pool& pool) {
  std::string out;
  for (const PoolGroupDef& g : pool.groupDefs()) out += g.name + ":" + g.definition + "|";
  return out;
}

// No workfile is created here; tests that need series or a record file use PoolPage below.
class PoolIds : public testing::ThreadErrorFixture {};

// Words after @GROUP go to the group and not to the identifiers: _DE becomes EU's definition
// without joining the pool. Naming a group again replaces its definition in its old place. Adding
// _A twice keeps both, and one drop removes both. Dropping _fr changes nothing because the match
// is by case, and @GROUP without a name is ignored.
TEST_F(PoolIds, AddDropAndGroups) {
  struct Step {
    const char* what;
    const char* text;
    const char* ids;
    const char* groups;
  };
  // Each step runs on the pool the earlier ones left.
  const Step steps[] = {
      {"add", "_FR _IT @GROUP EU _FR _IT", "_A _B _FR _IT", "EU:_FR _IT |"},
      {"add", "@GROUP EU _DE", "_A _B _FR _IT", "EU:_DE |"},
      {"add", "_A", "_A _B _FR _IT _A", "EU:_DE |"},
      {"drop", "_A", "_B _FR _IT", "EU:_DE |"},
      {"drop", "_XX", "_B _FR _IT", "EU:_DE |"},
      {"drop", "_fr", "_B _FR _IT", "EU:_DE |"},
      {"group", "NORTH _B", "_B _FR _IT", "EU:_DE |NORTH:_B |"},
      {"group", "EMPTY", "_B _FR _IT", "EU:_DE |NORTH:_B |EMPTY:|"},
      {"add", "@GROUP", "_B _FR _IT", "EU:_DE |NORTH:_B |EMPTY:|"},
  };
  // The constructor turns the identifiers into capitals, and the estimated list starts out equal
  // to them.
  Pool pool("_a _b");
  EXPECT_EQ(pool.crossSectionIds(), "_A _B");
  EXPECT_EQ(pool.estimatedIds(), "_A _B");
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.what) + " " + s.text);
    const std::string w = s.what;
    if (w == "add") pool.addIds(s.text);
    if (w == "drop") pool.dropIds(s.text);
    if (w == "group") pool.addGroupText(s.text);
    EXPECT_EQ(pool.crossSectionIds(), s.ids);
    EXPECT_EQ(groupsOf(pool), s.groups);
  }
  // Positions count from 0, so NORTH comes second after EU. Lookups do not change case, and a
  // position past the end, such as 7, has no members instead of failing.
  EXPECT_EQ(pool.findGroup("NORTH"), 1);
  EXPECT_EQ(pool.findGroup("north"), -1);
  EXPECT_TRUE(pool.groupHasMember(1, "_B"));
  EXPECT_FALSE(pool.groupHasMember(1, "_b"));
  EXPECT_FALSE(pool.groupHasMember(7, "_B"));
}

TEST_F(PoolIds, IdentifierViewTextAndItsSync) {
  Pool pool("_a _b");
  pool.addGroupText("G _A");
  EXPECT_EQ(pool.idViewText(),
            "Cross Section Identifiers:  (Enter identifiers below this line)\n_A\n_B\n\n@GROUP G\n_A\n");
  // Typed in lower case; a group without members defines nothing; G is gone.
  pool.syncFromIdViewText("header line\n_x\n_y _z\n\n@group h _x\n_z\n@GROUP EMPTY\n");
  // The first line is skipped whatever it says. H takes members from its own line and from the
  // lines below it, so _X and then _Z. A list read from the view ends in a blank, which the
  // constructor's does not.
  EXPECT_EQ(pool.crossSectionIds(), "_X _Y _Z ");
  EXPECT_EQ(groupsOf(pool), "H:_X _Z |");
}

TEST_F(PoolIds, AnOpenIdentifierViewIsReadBackFirst) {
  Pool pool("_A _B");
  // The caller owns the view while the pool just remembers it, so the two must let go of each
  // other in whichever order they end.
  std::unique_ptr<PoolDefScreen> view(pool.makeIdView());
  ASSERT_EQ(pool.idView(), view.get());
  EXPECT_EQ(std::string(view->view()), pool.idViewText());
  // Typed into the view: the next request of the pool reads it.
  view->clearText();
  view->appendBuffer("Cross Section Identifiers:  (Enter identifiers below this line)\n_us\n_uk\n@group g _uk");
  // Typing alone changes nothing in the pool; the text counts once syncIdView reads it.
  EXPECT_EQ(pool.crossSectionIds(), "_A _B");
  pool.syncIdView();
  EXPECT_EQ(pool.crossSectionIds(), "_US _UK ");
  EXPECT_EQ(groupsOf(pool), "G:_UK |");
  EXPECT_EQ(pool.idView(), view.get()) << "the view stays the definition";
  // A new identifier list forgets the view; its later edits count no more.
  pool.setCrossSectionIds("_X");
  EXPECT_EQ(pool.idView(), nullptr);
  view->clearText();
  view->appendBuffer("header\n_lost");
  // Destroying a view the pool has forgotten must not bring its text back, so _lost does not
  // appear.
  view.reset();
  EXPECT_EQ(pool.crossSectionIds(), "_X");
  // Closing an open view reads it back.
  PoolDefScreen* second = pool.makeIdView();
  second->clearText();
  second->appendBuffer("header\n_p _q");
  delete second;
  EXPECT_EQ(pool.crossSectionIds(), "_P _Q ");
  // Closing also makes the pool forget the view, otherwise it would keep a pointer to a deleted
  // object.
  EXPECT_EQ(pool.idView(), nullptr);
}

TEST_F(PoolIds, SubstitutionOfMarksAndGroups) {
  Pool pool("_A _B");
  pool.addGroupText("G _A");
  struct Case {
    const char* text;
    const char* id;
    const char* want;
    int32_t error;
  };
  // The mark ? becomes the identifier and @INGRP(G) becomes 1 for a member of G, else 0; with G
  // holding _A, the same text ends in + 1 for _A and + 0 for _B. Blanks inside the brackets are
  // allowed. Without a closing bracket the call stays as typed, while an unknown group is error
  // 1057.
  const Case cases[] = {
      {"X? + @INGRP(G)", "_A", "X_A + 1", 0},
      {"X? + @INGRP(G)", "_B", "X_B + 0", 0},
      {"@INGRP(G)*X? + @INGRP( G )*2 + @INGRP(G)", "_A", "1*X_A + 1*2 + 1", 0},
      {"X? + @INGRP(G", "_A", "X_A + @INGRP(G", 0},
      {"X? + @INGRP(H)", "_A", "", 1057},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // substituteId changes the string in place, so each case works on its own copy.
    std::string text = c.text;
    const bool ok = pool.substituteId(text, c.id, true, true);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    if (c.error == 0) {
      EXPECT_TRUE(ok);
      EXPECT_EQ(text, c.want);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(std::string(threadErrorRecord().detail.view()), "in @INGRP(H)");
    }
    threadErrorClear();
  }
}

TEST_F(PoolIds, ExpandedListsAndSpecificationParts) {
  Pool pool("_A _B");
  pool.addGroupText("G _A");
  // A name with ? is repeated per identifier, while Z has no mark and appears once. @INGRP(G)
  // standing alone leaves no entry, but inside a longer word it is replaced: X?+@INGRP(G) gives
  // X_A+1 and X_B+0.
  EXPECT_EQ(pool.expandSeriesList("Y? Z @INGRP(G) X?+@INGRP(G)"), "Y_A Y_B Z X_A+1 X_B+0 ");
  // A pool without identifiers expands to nothing, even for the unmarked Z.
  EXPECT_EQ(Pool().expandSeriesList("Y? Z"), "");

  PoolSpecParts parts;
  // The first word is the dependent variable. The lists hold the common, cross-section and period
  // regressors, then the common instruments. With the second argument false the instruments are
  // dropped, so list 3 stays empty.
  parts.parse("Y C X @CXREG Z @INST W", false, false);
  EXPECT_EQ(parts.dependent, "Y");
  EXPECT_EQ(parts.lists[0], "C X ");
  EXPECT_EQ(parts.lists[1], "Z ");
  EXPECT_EQ(parts.lists[3], "");
  // A bare @ means the same as @CXREG, and @reg returns to the common list, so Q joins C X. The
  // lists start afresh: nothing of the first parse remains.
  parts.parse("Y C X @ Z @perreg P @inst W @reg Q", true, false);
  EXPECT_EQ(parts.lists[0], "C X Q ");
  EXPECT_EQ(parts.lists[1], "Z ");
  EXPECT_EQ(parts.lists[2], "P ");
  EXPECT_EQ(parts.lists[3], "W ");
  pool.buildSpecText(parts);
  EXPECT_EQ(pool.specification(), "Y C X Q @CXREG Z @PERREG P @INST W");
  // The default list is in lower case and runs through the dependent variable and the three
  // regressor lists; the instrument W is left out.
  EXPECT_EQ(pool.defaultSeriesList(), "y c x q z p ");
  EXPECT_EQ(poolKeywordCode("@perinst"), 5);
  // @GROUP belongs to identifier text, not to a specification, so it has no code here.
  EXPECT_EQ(poolKeywordCode("@GROUP"), -1);

  Pool ar("_A");
  ar.setSpecificationText("Y? C X?(-1) AR(1) @CXREG Z? @INST W?");
  // The lag is stripped from X?(-1), and AR(1) is dropped because it names no series.
  EXPECT_EQ(ar.defaultSeriesList(), "y? c x? z? ");
}

TEST_F(PoolIds, OptionSetsReadAndWriteThePool) {
  Pool pool("_A _B");
  pool.setSpecificationText("Y? X? C AR(1) @CXREG Z? @PERREG T @INST W? @CXINST V?");
  PoolEqTran transfer(pool);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(transfer.dependentVariables, "Y?");
  EXPECT_EQ(transfer.commonRegressors, "X? C AR(1) ");
  EXPECT_EQ(transfer.crossSectionRegressors, "Z? ");
  EXPECT_EQ(transfer.periodRegressors, "T ");
  EXPECT_EQ(transfer.commonInstruments, "W? ");
  EXPECT_EQ(transfer.crossSectionInstruments, "V? ");
  EXPECT_TRUE(transfer.hasArTerms());
  EXPECT_TRUE(transfer.hasRegressors());

  // Effects kinds into the two dimensions' settings.
  struct Case {
    int32_t kind, cross, period, include;
  };
  // For the two dimensions 0 is none, 1 fixed and 2 random. Kind 7, for example, is random across
  // sections and fixed over periods. The include flag is 1 exactly where the cross-section value
  // is not 0, and effectsCombination has to lead back to the kind.
  const Case cases[] = {{0, 0, 0, 0}, {1, 1, 0, 1}, {2, 2, 0, 1}, {3, 0, 1, 0}, {4, 0, 2, 0},
                        {5, 1, 1, 1}, {6, 2, 2, 1}, {7, 2, 1, 1}, {8, 1, 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    PoolEqTran t;
    t.setEffectsFromKind(c.kind);
    EXPECT_EQ(t.crossSectionEffects, c.cross);
    EXPECT_EQ(t.periodEffects, c.period);
    EXPECT_EQ(t.includeCrossSectionEffects, c.include);
    EXPECT_EQ(t.effectsCombination(), c.kind);
  }

  // The option C puts the constant first, N removes it.
  EquationOptions options{};
  options[0] = "c";
  transfer.readOptions(&options);
  // The specification already has a C, and it moves to the front instead of appearing twice.
  EXPECT_EQ(transfer.commonRegressors, "C X? AR(1) ");
  options[0] = "N";
  transfer.readOptions(&options);
  EXPECT_EQ(transfer.commonRegressors, "X? AR(1) ");

  // Written back: specification, sample, effects and weights codes, method.
  options[0] = "CX=F";
  options[1] = "WGT=CXSUR";
  // The same transfer is read into again, so the constant removed by N stays removed and is
  // missing from the specification written back.
  transfer.readOptions(&options);
  transfer.methodKind = 1;
  transfer.sampleText = "2001 2003 if x_a > 0";
  pool.applyTransfer(transfer, false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(pool.specification(), "Y? X? AR(1) @CXREG Z? @PERREG T @INST W? @CXINST V?");
  // Sample text is put into capitals when it is stored.
  EXPECT_EQ(pool.sampleText(), "2001 2003 IF X_A > 0");
  EXPECT_EQ(pool.effectsKind(), 1);
  EXPECT_EQ(pool.glsVariant(), 2);
  // The two numberings differ: methodKind 1 in the transfer is method 2 in the pool.
  EXPECT_EQ(pool.method(), 2);
  PoolEqTran again(pool);
  // The pool's option texts alone must carry effects and weights, so a fresh transfer that reads
  // them gets back the same 1 and 2.
  again.readOptions(&pool.options());
  EXPECT_EQ(again.crossSectionEffects, 1);
  EXPECT_EQ(again.weights, 2);

  Pool other("_A");
  // A method code of 5 cannot be transferred; the constructor reports it as error 500.
  other.setMethodCode(5);
  PoolEqTran bad(other);
  EXPECT_EQ(currentThreadErrorCode(), 500);
}

TEST_F(PoolIds, MembersAndTheirErrors) {
  Pool pool("_A _B _C");
  struct Case {
    const char* word;
    int32_t code;
    const char* argument;
    int32_t error;
    const char* text;  // the string or number wanted
  };
  // Unestimated: the members of the identifiers work, those of estimates say why.
  const Case before[] = {
      {"@NCROSS", 206, "", 0, "3"},          {"@IDNAME", 233, "3", 0, "_C"},
      {"@IDNAME", 233, "0", 110, ""},        {"@IDNAME", 233, "4", 110, ""},
      {"@CROSSIDS", 1351, "", 0, "_A _B _C"}, {"@NCROSSEST", 207, "", 635, ""},
      {"@EFFECTS", 219, "", 635, ""},        {"@NPERS", 208, "", 635, ""},
      {"@CROSSIDSEST", 1352, "", 635, ""},   {"@METHOD", 238, "", 0, ""},
  };
  for (const Case& c : before) {
    SCOPED_TRACE(c.word);
    MemberValue result;
    pool.evaluateDataMember(result, vstring(c.word), vstring(c.argument), c.code);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    if (c.error == 635) {
      EXPECT_EQ(std::string(threadErrorRecord().subject.view()), "Pool");
    }
    if (c.error == 0 && *c.text != 0) {
      // A member answers with either a text or a number. The fallback -1 matches no wanted text,
      // so an answer with neither fails the comparison.
      const std::string got = result.text ? std::string(result.text->view())
                                           : std::to_string(static_cast<int>(result.number.value_or(-1)));
      EXPECT_EQ(got, c.text);
    }
    if (c.error == 0 && *c.text == 0) {
      EXPECT_FALSE(result.valid) << "no value and no error";
    }
    threadErrorClear();
  }
  // Estimated with cross-section fixed effects: two coefficients, three effects.
  PoolEqTran transfer(pool);
  transfer.crossSectionEffects = 1;
  pool.applyTransfer(transfer, false);
  // Five values, of which the first two are coefficients. The effects follow them, one per
  // identifier, so @EFFECTS has to return -1.0, 0.25 and 0.75.
  auto estimates = std::make_unique<EqEstimates>(&pool, 2, 5);
  estimates->values() = {0.5, 2.0, -1.0, 0.25, 0.75};
  pool.setEstimates(std::move(estimates));
  auto panel = std::make_unique<TsCxEqEstimates>(&pool, 0);
  panel->periodCount = 7;
  pool.setPanelEstimates(std::move(panel));
  // The flag is what opens the members of estimates; the results themselves have been handed over
  // to the pool above.
  pool.setEstimated(true);
  MemberValue effects;
  pool.evaluateDataMember(effects, vstring("@EFFECTS"), vstring(), 219);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  auto* v = dynamic_cast<Vector*>(effects.value.get());
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->elementCount(), 3);
  EXPECT_EQ(v->elements()[0], -1.0);
  EXPECT_EQ(v->elements()[2], 0.75);
  MemberValue periods;
  pool.evaluateDataMember(periods, vstring("@NPERS"), vstring(), 208);
  EXPECT_EQ(periods.number.value_or(-1), 7.0);
  MemberValue estIds;
  pool.evaluateDataMember(estIds, vstring("@IDNAMEEST"), vstring("2"), 234);
  EXPECT_EQ(std::string(estIds.text->view()), "_B");
  // Without effects the member says so.
  Pool plain("_A");
  plain.setEstimated(true);
  MemberValue none;
  plain.evaluateDataMember(none, vstring("@EFFECTS"), vstring(), 219);
  // With the flag set the answer is no longer 635, so an estimated pool without effects can be
  // told from one not estimated.
  EXPECT_EQ(currentThreadErrorCode(), 639);
}

TEST_F(PoolIds, StoreAndFetchCommandTexts) {
  Pool pool("_A _B");
  const std::vector<vstring> none;
  const std::vector<vstring> two = {vstring("D=DB1"), vstring("G=A")};
  const std::vector<vstring> blank(20);
  struct Case {
    const std::vector<vstring>* options;
    bool given;
    bool fetch;
    const char* want;
  };
  // From the menu no option texts come, from a command all twenty.
  const Case cases[] = {
      {&none, false, false, "STORE X_A X_B Z"},
      {&two, true, false, "STORE(D=DB1,G=A,) X_A X_B Z"},
      {&blank, true, true, "FETCH() X_A X_B Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(pool.storeCommandText("X? Z", *c.options, c.fetch, c.given), c.want);
  }
  // A name that is not an object name stops the command before it is made.
  EXPECT_EQ(pool.storeCommandText("x?;d", none, false, false), "");
  EXPECT_EQ(currentThreadErrorCode(), 17);
  threadErrorClear();
  // The word expands to no name at all. The result is empty as for a bad name, so only the error
  // code tells the two apart.
  EXPECT_EQ(pool.storeCommandText("@INGRP(G)", none, false, false), "") << "nothing to store";
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// Adds a page for series and a file for records. Writing returns the reference by which the same
// record can be read back, so a test can compare the pool before and after.
class PoolPage : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    registerPoolCommands();
    ASSERT_TRUE(file_.create(testing::testRunDirectory() / "pools.bin"));
  }
  // A failed write is reported here, so the tests can go straight on to reading.
  ObjRef write(Pool& pool) {
    ObjRef ref;
    pool.write(file_, ref);
    EXPECT_EQ(currentThreadErrorCode(), 0);
    return ref;
  }
  std::unique_ptr<Pool> read(const ObjRef& ref) {
    std::unique_ptr<object> built(buildRecordObject(file_, ref, nullptr));
    auto* pool = dynamic_cast<Pool*>(built.get());
    // Ownership passes on only if the object really is a pool; any other object is destroyed by
    // built. A failed read gives null too and leaves its error for the test to look at.
    if (pool != nullptr) (void)built.release();
    return std::unique_ptr<Pool>(pool);
  }
  testing::CreatedWorkfile page_{"a 2000 2004"};
  workIOFile file_;
};

TEST_F(PoolPage, FreeBasenames) {
  Pool pool("_A _B");
  EXPECT_EQ(pool.findFreeBasename("resid"), "RESID");
  ASSERT_NE(series::constructNamed(vstring("RESID_A"), true, true, 0), nullptr);
  // A basename is free only if no identifier has a series under it: RESID_A alone blocks RESID,
  // and RESID01_B alone blocks RESID01. The number added has two digits and starts at 01.
  EXPECT_EQ(pool.findFreeBasename("resid"), "RESID01");
  ASSERT_NE(series::constructNamed(vstring("RESID01_B"), true, true, 0), nullptr);
  EXPECT_EQ(pool.findFreeBasename("resid"), "RESID02");
}

TEST_F(PoolPage, RecordsComeBackWhole) {
  Pool pool("_A _B _C");
  pool.addGroupText("G1 _A _C");
  pool.addGroupText("EMPTY");
  pool.setSpecificationText("Y? C X?");
  pool.options()[0] = "CX=F";
  const ObjRef ref = write(pool);
  // A pool made new is written under the current record type, and its empty group has to survive
  // the round trip.
  EXPECT_EQ(ref.type, Pool::kRecordType);
  std::unique_ptr<Pool> back = read(ref);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->crossSectionIds(), "_A _B _C");
  EXPECT_EQ(back->estimatedIds(), "_A _B _C");
  EXPECT_EQ(groupsOf(*back), "G1:_A _C |EMPTY:|");
  EXPECT_EQ(back->specification(), "Y? C X?");
  EXPECT_EQ(back->options()[0], "CX=F");
  EXPECT_EQ(back->estimateVersion(), Pool::kCurrentMethodCode);
}

// A pool record as a file of the given version holds it: the equation body
// with the fields such a file has, then the pool fields up to that version.
constexpr int32_t kOwnCount = 1 << 20;

// The defaults describe a sound record of version 800611, so a test sets just the fields it is
// about.
struct OldPool {
  int32_t version = 800611;
  std::string spec = "Y? C X?";
  std::vector<std::string> options;
  int16_t code = 7000;
  std::string ids = "_A _B";
  int16_t effects = 0;
  int16_t flags = 0;
  std::vector<std::string> groups;
  // The marker lies outside the 16 bits the count is written in, which leaves small and negative
  // counts free for the damaged records.
  int32_t groupCount = kOwnCount;  // the groups' own count unless set
};

class PoolRecords : public PoolPage {
 protected:
  // The string is stored as a record of its own with type 8, and the pool record holds just the
  // 18-byte reference to it.
  void text(diskBuffer& record, const std::string& t) {
    ObjRef ref;
    record.writeNestedString(ref, vstring(t.c_str()), 8);
  }
  // The write order is the record's layout, so a field moved or gated at the wrong version shifts
  // everything after it. Tests pick the legacy type for pools in the older form.
  ObjRef writeOld(const OldPool& p, int16_t type = Pool::kRecordType) {
    // Each group adds one reference of 18 bytes, so the size asked for grows with the groups.
    diskBuffer record(file_, type, 632 + 18 * static_cast<int32_t>(p.groups.size()));
    text(record, p.spec);
    text(record, "");
    for (int32_t i = 0; i < 7; ++i) record.writeObjectRef(ObjRef{});
    record.writeInt32(1);
    record.writeInt16(0);
    record.writeInt32(static_cast<int32_t>(p.options.size()));
    for (const std::string& o : p.options) text(record, o);
    // A reference found only in versions 800008 to 800017, so the record of 800014 has it and that
    // of 800019 does not.
    if (p.version >= 800008 && p.version <= 800017) record.writeObjectRef(ObjRef{});
    if (p.version > 800474) record.writeInt16(p.code);
    text(record, p.ids);
    record.writeInt16(p.effects);
    record.writeInt16(p.flags);
    if (p.version > 800014) text(record, "x?");
    if (p.version >= 800020) {
      // These two come back as the number of periods, 4, and the balanced flag, 1.
      record.writeInt16(4);
      record.writeInt16(1);
    }
    if (p.version >= 800435) text(record, "_A");
    if (p.version >= 800458) {
      // The count stands before the group texts and may be made to disagree with them, as the
      // damaged records need.
      record.writeInt16(static_cast<int16_t>(p.groupCount != kOwnCount ? p.groupCount : static_cast<int32_t>(p.groups.size())));
      for (const std::string& g : p.groups) text(record, g);
      record.writeObjectRef(ObjRef{});
    }
    if (p.version > 800611) record.writeObjectRef(ObjRef{});
    ObjRef ref;
    (void)record.finish(ref, nullptr, 0);
    // The version belongs to the file, not to the record: 800611 is stored as 8 and 611. A record
    // must be read before the header is set to another version, or its fields would be taken for a
    // different layout.
    file_.header().setVersion(static_cast<int16_t>(p.version / 100000), static_cast<int16_t>(p.version % 100000));
    return ref;
  }
};

TEST_F(PoolRecords, OlderVersionsTakeTheReadersDefaults) {
  struct Case {
    int32_t version;
    int32_t periods;
    int32_t balanced;
    const char* estimatedIds;
    const char* listText;
    const char* groups;
    const char* spec;  // files before 800475 keep no method code: older form
  };
  // The versions sit at the edges where fields appear. Before 800020 the periods read -1 and the
  // balance 0; before 800435 the estimated identifiers fall back to the full list; before 800458
  // no groups are stored. 800611 and 800612 differ by the closing reference, which must not change
  // the result.
  const Case cases[] = {
      {800014, -1, 0, "_A _B", "", "", "Y? C X? "},
      {800019, -1, 0, "_A _B", "x?", "", "Y? C X? "},
      {800434, 4, 1, "_A _B", "x?", "", "Y? C X? "},
      {800457, 4, 1, "_A", "x?", "", "Y? C X? "},
      {800611, 4, 1, "_A", "x?", "G:_B |", "Y? C X?"},
      {800612, 4, 1, "_A", "x?", "G:_B |", "Y? C X?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    OldPool p;
    p.version = c.version;
    // Set for all versions, but writeOld leaves it out of the older records, hence the empty
    // groups wanted there.
    p.groups = {"G _B"};
    p.effects = 1;  // older form: code 1 becomes 0 and the text is rebuilt
    std::unique_ptr<Pool> back = read(writeOld(p));
    ASSERT_EQ(currentThreadErrorCode(), 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->crossSectionIds(), "_A _B");
    EXPECT_EQ(back->periodsIncluded(), c.periods);
    EXPECT_EQ(back->balancedSample(), c.balanced);
    EXPECT_EQ(back->estimatedIds(), c.estimatedIds);
    EXPECT_EQ(back->seriesListText(), c.listText);
    EXPECT_EQ(groupsOf(*back), c.groups);
    EXPECT_EQ(back->specification(), c.spec);
  }
}

TEST_F(PoolRecords, OlderFormIsConvertedAndWrittenBack) {
  struct Case {
    int16_t effects;
    const char* spec;
    std::vector<std::string> options;
    int16_t wantEffects;
    int16_t wantVariant;
    std::vector<std::string> wantOptions;
  };
  // Effects 2 and 3 become 1 and 2, add CX=F or CX=R as an option and put C into the
  // specification; 4 stays 4 and adds neither. H turns into COV=STACKEDWHITE, X is dropped, and
  // M=50 moves ahead of B.
  const Case cases[] = {
      {2, "Y X1 @ Z1 Z2", {"B", "H", "M=50"}, 1, 0, {"M=50", "B", "COV=STACKEDWHITE", "CX=F"}},
      {3, "Y", {" M = 9", "C=1e-4", "X"}, 2, 0, {" M = 9", "C=1e-4", "CX=R"}},
      {4, "Y X1 @ Z1", {"H", "Q", "R"}, 4, 0, {"COV=STACKEDWHITE", "Q", "R"}},
  };
  const char* wantSpecs[] = {"Y C X1 @ Z1 Z2", "Y C ", "Y X1 @ Z1"};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.spec);
    OldPool p;
    // Past 800474, so the method code 4000 is part of the record.
    p.version = 800500;
    p.code = 4000;
    p.spec = c.spec;
    p.options = c.options;
    p.effects = c.effects;
    // Only the second case sets flag bits, and only there are variant 2 and a leading ITER=SIM
    // wanted.
    p.flags = i == 1 ? 0x12 : 0;
    std::unique_ptr<Pool> back = read(writeOld(p, Pool::kLegacyRecordType));
    ASSERT_EQ(currentThreadErrorCode(), 0);
    ASSERT_NE(back, nullptr);
    std::vector<std::string> want = c.wantOptions;
    if (i == 1) want.insert(want.begin(), "ITER=SIM");
    auto check = [&](const Pool& pool) {
      EXPECT_EQ(pool.specification(), wantSpecs[i]);
      EXPECT_EQ(pool.effectsKind(), c.wantEffects);
      EXPECT_EQ(pool.glsVariant(), i == 1 ? 2 : 0);
      for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(pool.options()[k], want[k]) << k;
      // The specification and options as first stored are kept beside the converted ones, because
      // the pool is saved again in its older form.
      EXPECT_EQ(pool.legacySpecText(), c.spec);
      EXPECT_EQ(pool.legacyOptions()[0], c.options[0]);
      EXPECT_EQ(pool.method(), 1);
    };
    check(*back);
    // Saved again it keeps the older fields, and reads back the same.
    file_.header().setVersion(8, 700);
    const ObjRef again = write(*back);
    EXPECT_EQ(again.type, Pool::kLegacyRecordType);
    // Writing must not change the pool in memory, so the same checks run again before the second
    // read.
    check(*back);
    std::unique_ptr<Pool> twice = read(again);
    ASSERT_NE(twice, nullptr);
    check(*twice);
  }
}

TEST_F(PoolRecords, DamagedRecordsAreFormatErrors) {
  OldPool past;
  past.groups = {"G _B"};
  // The record claims 30 groups but holds one, so reading them would run past its data.
  past.groupCount = 30;
  EXPECT_EQ(read(writeOld(past)), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 51);
  threadErrorClear();
  OldPool negative;
  // A count below zero must be refused as well, not taken as no groups.
  negative.groupCount = -2;
  EXPECT_EQ(read(writeOld(negative)), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 51);
  threadErrorClear();
  // The identifiers' reference pointing past the end of the file.
  ObjRef ref = writeOld(OldPool{});
  std::vector<uint8_t> bytes(static_cast<size_t>(ref.size));
  ASSERT_TRUE(file_.readAt(ref.position, ref.size, bytes.data()));
  // Sums the fields ahead of the identifiers: two text references, seven empty ones, a 32-bit and
  // a 16-bit number, the option count and the method code, 174 bytes in all. It holds for the
  // default record, which has no options and a version outside 800008 to 800017.
  const size_t idsAt = 2 * 18 + 7 * 18 + 4 + 2 + 4 + 2;
  ObjRef bad = file_.readObjectRefAt(ref.position + static_cast<int32_t>(idsAt));
  // Shows that the offset does hit a string reference before it is overwritten.
  ASSERT_EQ(bad.type, 8);
  bad.position = 1 << 28;
  bad.toBytes(bytes.data() + idsAt);
  ObjRef moved;
  (void)file_.writeRecord(moved, ref.type, bytes.data(), ref.size, nullptr, 0);
  EXPECT_EQ(read(moved), nullptr);
  // Any error will do here; what counts is that no pool comes back and the failure is reported.
  EXPECT_NE(currentThreadErrorCode(), 0);
}

}  // namespace
}  // namespace tamrix
