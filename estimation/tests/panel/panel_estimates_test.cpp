// The panel results of an equation: effects tables found by their keys
// (numbers with NA, texts, a value map's labels in the view), effects put
// on a series, the stored-size limit of the GLS weights, the covariance of
// present groups, and records 73, 76 and 77 from hand-built bytes, in both
// weights states and both format versions, through an equation saved and
// read back, and damaged.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/data_records.h"
#include "data/matrix/triangular_matrix.h"
#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/valmap/value_map.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/equation_records.h"
#include "estimation/equation/fixed_effect_spec.h"
#include "estimation/equation/tscx_eq_estimates.h"
#include "output/table/cells.h"
#include "output/table/dense_table.h"
#include "output/text/text_object.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "tabulation/multi_key_sort.h"
#include "runtime/records/string_records.h"
#include "runtime/records/work_io_file.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/object_factory.h"

namespace tamrix {
namespace {

// A file that reports an older version, as a workfile of that version does.
class VersionedFile : public workIOFile {
 public:
  // Zero stands for no override. The estimates test sets 800479 or 800478 just before one read and
  // puts 0 back right after it, so its next write goes out under the file's own version.
  int32_t version() const override { return version_ > 0 ? version_ : workIOFile::version(); }
  int32_t version_ = 0;
};

// Column comes first, then row. A cell that does not exist and a cell without text both give an
// empty string, so an inequality check on this result also passes for an empty cell.
std::string cellText(Table& t, int32_t c, int32_t r) {
  cell* x = t.cellAt(c, r);
  const vstring* s = x != nullptr ? x->text(false, "NA") : nullptr;
  return s != nullptr ? std::string(s->view()) : std::string();
}

// Low byte first. The cast to unsigned before the shift keeps a negative value from dragging its
// sign into the bytes; 9 gives 09 00, the same two bytes the nine-keys case below patches in.
void put16(std::vector<uint8_t>& b, int16_t v) {
  for (int k = 0; k < 2; ++k) b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> (8 * k)));
}
// Low byte first as well: 4 gives 04 00 00 00, and the bytes 00 00 00 80 used by a damage case
// stand for 2^31, which is negative when read as an int32_t.
void put32(std::vector<uint8_t>& b, int32_t v) {
  for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
}
// A reference takes 18 bytes in a record, which the size checks below count on. A default ObjRef
// marks an absent part: the period list written that way reads back without a value.
void putRef(std::vector<uint8_t>& b, const ObjRef& ref) {
  uint8_t bytes[ObjRef::kBytes];
  ref.toBytes(bytes);
  b.insert(b.end(), bytes, bytes + ObjRef::kBytes);
}
// The double is copied into an integer first, because shifting works on integers and reading it
// through a cast pointer would break the aliasing rules.
void putDouble(std::vector<uint8_t>& b, double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  for (int k = 0; k < 8; ++k) b.push_back(static_cast<uint8_t>(bits >> (8 * k)));
}

// Tests work on a page of six observations with a number key ID and a text key NAME, and on a
// record file they can write raw bytes to. Commands run against the current page, so the page
// member has to exist before SetUp issues its first command; member construction guarantees that.
class PanelEstimates : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    registerDataObjectRecords();
    registerTextRecordReader();
    registerEquationRecordReaders();
    ASSERT_TRUE(file_.create(testing::testRunDirectory() / "panel_estimates.bin"));
    // Identifiers with a missing value, and texts with one longer than the
    // others.
    run("series id");
    run("alpha name");
    series* id = find<series>("ID");
    auto* name = find<seriesAlpha>("NAME");
    ASSERT_NE(id, nullptr);
    ASSERT_NE(name, nullptr);
    // Observations 0 and 5 agree in both keys (3, beta), while 1 and 4 share the number 1 but not
    // the text. So ID alone has four distinct keys, NA included, and the pair NAME and ID has
    // five. The row counts in the tests follow from this.
    const double ids[] = {3, 1, NA, 2, 1, 3};
    const char* names[] = {"beta", "alpha", "gamma", "alpha", "delta", "beta"};
    for (int32_t i = 0; i < 6; ++i) {
      (void)id->setValueAt(i, ids[i]);
      (void)name->setTextAt(i, names[i], true);
    }
    // The setters' results are discarded above, so this check is what catches a value that could
    // not be stored.
    ASSERT_EQ(currentThreadErrorCode(), 0);
  }
  static void run(const char* text) { EXPECT_EQ(testing::runCommandLine(text), 0) << text; }
  template <class T>
  T* find(const char* name) {
    // The error state is cleared after the lookup so that a name that is not found shows up as a
    // null pointer alone and does not disturb later checks of the error code. The cast also gives
    // null when the object has another type.
    nobject* o = page_->findObject(vstring(name), 0, false);
    threadErrorClear();
    return dynamic_cast<T*>(o);
  }
  // Gives the object built from a record, or null when nothing was built or its type is not T. An
  // object of the wrong type stays with the first pointer and is deleted there.
  template <class T>
  std::unique_ptr<T> read(const ObjRef& ref) {
    std::unique_ptr<object> built(buildRecordObject(file_, ref, nullptr));
    auto* typed = dynamic_cast<T*>(built.get());
    // Ownership passes to the returned pointer; without the release both pointers would delete the
    // same object.
    if (typed != nullptr) (void)built.release();
    return std::unique_ptr<T>(typed);
  }
  // The returned reference carries the whole size and the trailing size, so size minus
  // trailingSize is the length of the fixed part. Tests compare that difference with the layout
  // they expect.
  ObjRef writeRecord(int16_t type, const std::vector<uint8_t>& fixed, const std::vector<uint8_t>& trailing) {
    ObjRef ref;
    (void)file_.writeRecord(ref, type, fixed.data(), static_cast<int32_t>(fixed.size()), trailing.data(),
                            static_cast<int32_t>(trailing.size()));
    return ref;
  }
  ObjRef textRecord(const char* text) {
    ObjRef ref;
    writeStringRecord(file_, ref, vstring(text), recordtype::kString);
    return ref;
  }
  // A table over ID, one row per distinct value with effect 10 x value
  // (the NA row -1).
  std::unique_ptr<FixedEffectSpec> idTable() {
    const series* keys[] = {find<series>("ID")};
    auto table = std::make_unique<FixedEffectSpec>(false, keys, 4);
    // Names the observation that supplies the key of each table row: row 0 takes the NA of
    // observation 2, row 3 the value 3 of observation 0. Reordering this list without the effects
    // below would pair keys with the wrong effects.
    const int32_t rows[] = {2, 1, 3, 0};  // NA, 1, 2, 3 ascending
    const double effects[] = {-1, 10, 20, 30};
    for (int32_t r = 0; r < 4; ++r) table->setRow(r, keys, rows[r], effects[r]);
    return table;
  }

  // Declared before the file, so the workfile is created first and destroyed last.
  testing::CreatedWorkfile page_{"u 6"};
  VersionedFile file_;
};

TEST_F(PanelEstimates, FindMatchesNumberTextAndMissingKeys) {
  const std::unique_ptr<FixedEffectSpec> table = idTable();
  const series* keys[] = {find<series>("ID")};
  double v = 0;
  const MultiKeySort index = table->sortIndex();
  // Observation 2 has a missing key and still matches, since NA is a key value of its own with the
  // effect -1. The one sort index serves all these lookups.
  for (const auto& [observation, expected] : {std::pair{0, 30.0}, {1, 10.0}, {2, -1.0}, {3, 20.0}}) {
    EXPECT_TRUE(table->find(keys, observation, &index, v)) << observation;
    EXPECT_EQ(v, expected) << observation;
  }
  run("series other = 7");
  const series* missing[] = {find<series>("OTHER")};
  // The last lookup left 20 in v, so the NA checked next shows that a failed search overwrites the
  // result.
  EXPECT_FALSE(table->find(missing, 0, &index, v));
  EXPECT_TRUE(isNA(v));

  // Two keys, text then number, stored in an order the sort index corrects.
  const series* both[] = {find<series>("NAME"), find<series>("ID")};
  FixedEffectSpec pairs(true, both, 5);
  // Row r takes its keys from observation 5 - r, so the rows hold observations 5, 4, 3, 2, 1 with
  // effects 105 down to 101. Observation j therefore has the effect 100 + j wherever its row is
  // stored.
  for (int32_t r = 0; r < 5; ++r) pairs.setRow(r, both, 5 - r, 100.0 + (5 - r));
  const MultiKeySort order = pairs.sortIndex();
  for (int32_t j = 1; j <= 5; ++j) {
    EXPECT_TRUE(pairs.find(both, j, &order, v)) << j;
    EXPECT_EQ(v, 100.0 + j) << j;
  }
  EXPECT_TRUE(pairs.find(both, 0, &order, v));
  EXPECT_EQ(v, 105.0) << "the first observation has the keys of the sixth";
  run("alpha other2 = \"beta\"");
  const series* unmatched[] = {find<series>("OTHER2"), find<series>("ID")};
  // Beta occurs in the table with the number 3 alone, and ID is 1 at observation 1. Each key has a
  // match somewhere, but no single row has both.
  EXPECT_FALSE(pairs.find(unmatched, 1, &order, v)) << "beta with 1 is not a row";
  EXPECT_EQ(pairs.keyColumn(0).width(), 6) << "the longest text and its terminator";
}

TEST_F(PanelEstimates, EffectsGoOnASeriesWithDefaultScaleAndWeight) {
  const std::unique_ptr<FixedEffectSpec> table = idTable();
  run("series target = 1");
  run("series fresh = 0");
  series* target = find<series>("TARGET");
  (void)find<series>("ID")->setValueAt(5, 9);  // a value the table does not hold
  // The table was built before observation 5 changed to 9, so that observation takes the default 5
  // and gives 2 x 5 + 3 = 13. Observation 0 has the effect 30 and gives 63. The target holds 1
  // beforehand.
  ASSERT_TRUE(table->applyByName(*target, nullptr, 5.0, 2.0, 3.0));
  const double expected[] = {2 * 30 + 3, 2 * 10 + 3, 2 * -1 + 3, 2 * 20 + 3, 2 * 10 + 3, 2 * 5 + 3};
  for (int32_t j = 0; j < 6; ++j) EXPECT_EQ(target->valueAt(j), expected[j]) << j;

  const series* wrong[] = {find<series>("NAME")};
  // A text series is offered where the table has a number key. The call is refused, and the
  // message names the key stored in the table, not the series passed in.
  EXPECT_FALSE(table->applyToSeries(*target, wrong, nullptr, 0, 1, 0));
  EXPECT_EQ(currentThreadErrorCode(), 1737);
  EXPECT_NE(std::string(formatThreadErrorMessage(false).view()).find("ID is of the wrong type"),
            std::string::npos);
  threadErrorClear();
  run("delete id");
  // The by-name form looks for the key series on the page at the time of the call, so a table that
  // outlives its series can no longer be applied this way.
  EXPECT_FALSE(table->applyByName(*target, nullptr, 0, 1, 0));
  EXPECT_NE(std::string(formatThreadErrorMessage(false).view()).find("ID not found"), std::string::npos);
}

TEST_F(PanelEstimates, TotalEffectsAddBothTables) {
  TsCxEqEstimates e(nullptr, 0);
  e.crossSectionEffects = idTable();
  const series* names[] = {find<seriesAlpha>("NAME")};
  // The second table is keyed by text and has rows for alpha and beta, so the sum needs each table
  // searched by its own keys.
  e.periodEffects = std::make_unique<FixedEffectSpec>(false, names, 2);
  e.periodEffects->setRow(0, names, 1, 0.5);   // alpha
  e.periodEffects->setRow(1, names, 0, 0.25);  // beta
  run("series total = 99");
  series* total = find<series>("TOTAL");
  // The target starts at 99 and none of that is in the expected sums. The default replaces just
  // the missing part: observation 2 keeps its section effect -1 and gets 7 for gamma, which makes
  // 6.
  e.fillEffectsSeries(*total, nullptr, 7.0);
  // gamma and delta have no period effect and take the default.
  const double expected[] = {30 + 0.25, 10 + 0.5, -1 + 7, 20 + 0.5, 10 + 7, 30 + 0.25};
  for (int32_t j = 0; j < 6; ++j) EXPECT_EQ(total->valueAt(j), expected[j]) << j;
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(PanelEstimates, EffectsTableShowsLabelsAndHidesTheTail) {
  // Values 1 and 3 have labels while 2 and NA have none. The map is filled, indexed and attached
  // before the table is built from ID, so the table can take it up from the series.
  ValMap* codes = ValMap::constructNamed(vstring("CODES"), true, true);
  ASSERT_NE(codes, nullptr);
  ASSERT_TRUE(codes->addEntry(vstring("1"), vstring("one"), true, false));
  ASSERT_TRUE(codes->addEntry(vstring("3"), vstring("three"), true, false));
  codes->rebuildIndexes();
  ASSERT_EQ(find<series>("ID")->attachValMap(vstring("CODES"), false, false), 0);
  const std::unique_ptr<FixedEffectSpec> table = idTable();
  std::unique_ptr<DenseTable> view = table->effectsTable(false);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(std::string(view->title().view()), "Cross-section Fixed Effects");
  EXPECT_EQ(cellText(*view, 1, 0), "ID");
  EXPECT_EQ(cellText(*view, 2, 0), "Effect");
  // Row 0 of the view holds the headings, so table row r appears in view row r + 1. View row 2 is
  // therefore number 2, the key 1 with its label, and view row 4 is the key 3.
  EXPECT_EQ(cellText(*view, 0, 2), "2");
  EXPECT_EQ(cellText(*view, 1, 2), "one");
  EXPECT_EQ(cellText(*view, 1, 4), "three");
  EXPECT_NE(cellText(*view, 1, 3), "three");
  EXPECT_NE(cellText(*view, 2, 4).find("30"), std::string::npos);
}

TEST_F(PanelEstimates, WeightsOfExactlyTheLimitStay) {
  for (const int32_t extra : {0, 1}) {
    TsCxEqEstimates e(nullptr, 2);
    // The 6399 variances take 51192 bytes and the 1 x 1 weighting 8, together 51200, which is
    // still kept. One more variance makes 51208, and then the group blocks and the instrument
    // weighting go together.
    e.glsWeights.allocate(1, 6399 + extra, 4, true);
    // 6399 (+1) group variances and the 1 x 1 instrument weighting.
    EXPECT_EQ(e.glsWeights.storedBytes() + 8, 51200 + 8 * extra);
    e.limitStoredSize();
    if (extra == 0) {
      EXPECT_EQ(e.glsWeights.state, glsstate::kFilled);
      EXPECT_NE(e.instrumentWeighting, nullptr);
      EXPECT_NE(e.glsWeights.groupVariances, nullptr);
    } else {
      EXPECT_EQ(e.glsWeights.state, glsstate::kEmpty);
      EXPECT_EQ(e.instrumentWeighting, nullptr);
      EXPECT_EQ(e.glsWeights.groupVariances, nullptr);
      EXPECT_EQ(e.glsWeights.groupWeights, nullptr);
    }
  }
  TsCxEqEstimates random(nullptr, 0);
  // Variant 7 holds one theta for each of the 3 sections and each of the 4 periods, so swapped
  // dimensions would show in the counts.
  random.glsWeights.allocate(7, 3, 4, false);
  EXPECT_NE(random.glsWeights.components, nullptr);
  EXPECT_EQ(random.glsWeights.sectionThetas->elementCount(), 3);
  EXPECT_EQ(random.glsWeights.periodThetas->elementCount(), 4);
  // The state moves in two steps: the first call leaves kEmpty and a second one kNoGroupBlocks.
  // The record layout depends on this state, as the estimates test below shows.
  random.glsWeights.dropGroupBlocks();
  EXPECT_EQ(random.glsWeights.state, glsstate::kEmpty);
  random.glsWeights.dropGroupBlocks();
  EXPECT_EQ(random.glsWeights.state, glsstate::kNoGroupBlocks) << "nothing left to drop";
}

TEST_F(PanelEstimates, CovarianceOfPresentGroups) {
  PanelGlsWeights w;
  w.allocate(2, 4, 5, false);
  // Each value spells its own position: row 3, column 1 holds 31. The subset can then be checked
  // for having picked the right groups. The column index comes first in elementAddress.
  for (int32_t j = 0; j < 4; ++j)
    for (int32_t i = j; i < 4; ++i) *w.groupCovariance->elementAddress(j, i) = 10.0 * (i + 1) + (j + 1);
  TriangularMatrix out(1);
  const uint8_t present[] = {1, 0, 1, 1};
  // Group 2 is absent, so its row and column go and the order falls from 4 to 3. The output starts
  // with order 1 and is resized by the call. The check below also reads above the diagonal, where
  // the mirrored element is expected.
  ASSERT_TRUE(w.covarianceSubset(out, present));
  ASSERT_EQ(out.order(), 3);
  const double expected[3][3] = {{11, 31, 41}, {31, 33, 43}, {41, 43, 44}};
  for (int32_t i = 0; i < 3; ++i)
    for (int32_t j = 0; j < 3; ++j) EXPECT_EQ(*out.elementAddress(j, i), expected[i][j]) << i << "," << j;
  const uint8_t tooShort[] = {1, 1};
  // Two flags cannot describe four groups, so the call fails.
  EXPECT_FALSE(w.covarianceSubset(out, tooShort));
}

TEST_F(PanelEstimates, KeyColumnFromBytesCutsTextsToTheirCell) {
  std::vector<uint8_t> fixed;
  put16(fixed, 1);
  put32(fixed, 4);
  // The explicit length keeps the two zero bytes, where a plain literal would end at the first
  // one. The 8 bytes make two cells of width 4, and the second has no terminator.
  const std::string cells = std::string("ab\0\0", 4) + "xyzw";
  const ObjRef ref =
      writeRecord(tscxrecord::kKeyColumn, fixed, std::vector<uint8_t>(cells.begin(), cells.end()));
  std::unique_ptr<ANVector> column = read<ANVector>(ref);
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->rowCount(), 2);
  EXPECT_EQ(column->textAt(0), "ab");
  EXPECT_EQ(column->textAt(1), "xyz") << "a text is at most width - 1 characters";
  ObjRef again;
  column->write(file_, again);
  // A kind of 2 bytes and a width of 4; the row count is not stored but follows from the trailing
  // bytes divided by the width.
  EXPECT_EQ(again.size - again.trailingSize, 6);
  std::unique_ptr<ANVector> back = read<ANVector>(again);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->textAt(1), "xyz");
}

TEST_F(PanelEstimates, EstimatesFromBytesInBothStatesAndVersions) {
  // A number key column, an effects table over it, and the texts.
  std::vector<uint8_t> fixed76, rows76;
  put16(fixed76, 0);
  put32(fixed76, 8);
  putDouble(rows76, 1.0);
  putDouble(rows76, 2.0);
  const ObjRef column = writeRecord(tscxrecord::kKeyColumn, fixed76, rows76);
  Vector effects(2, true, true);
  *effects.elementAddress(0, 0) = 0.5;
  *effects.elementAddress(0, 1) = -0.5;
  ObjRef effectsRef;
  effects.write(file_, effectsRef);
  std::vector<uint8_t> fixed77;
  // The random flag, then the number of keys, then the number of rows. The damage test patches the
  // last two at byte offsets 2 and 4.
  put16(fixed77, 1);
  put16(fixed77, 1);
  put32(fixed77, 2);
  putRef(fixed77, textRecord("ID"));
  putRef(fixed77, column);
  putRef(fixed77, effectsRef);
  const ObjRef table = writeRecord(tscxrecord::kEffectsTable, fixed77, {});
  // 2 + 2 + 4 bytes of numbers and three references of 18 bytes make 62.
  ASSERT_EQ(table.size, 26 + 36);

  for (const int16_t state : {glsstate::kFilled, glsstate::kNoGroupBlocks}) {
    for (const bool withTables : {true, false}) {
      SCOPED_TRACE("state " + std::to_string(state) + (withTables ? ", tables" : ", no tables"));
      std::vector<uint8_t> fixed, trailing;
      put32(fixed, 3);
      put32(fixed, 4);
      putRef(fixed, textRecord("terms"));
      putRef(fixed, ObjRef{});
      put16(fixed, state);
      put16(fixed, state == glsstate::kFilled ? 1 : 0);
      putRef(fixed, ObjRef{});
      putRef(fixed, ObjRef{});
      // These five references are in the record when the weights are filled and are left out
      // altogether otherwise, so a reader has to look at the state before it knows where the next
      // part begins.
      if (state == glsstate::kFilled)
        for (int k = 0; k < 5; ++k) putRef(fixed, ObjRef{});
      putRef(fixed, ObjRef{});
      if (withTables) {
        putRef(fixed, table);
        putRef(fixed, ObjRef{});
      }
      for (const double x : {1.5, -2.25, 3.0}) putDouble(trailing, x);
      const ObjRef ref = writeRecord(tscxrecord::kEstimates, fixed, trailing);
      // The filled layout is 12 bytes of numbers and twelve references, 12 + 12 x 18 = 228.
      // Without the five block references it is 138, and without the two effects tables 36 less.
      EXPECT_EQ(ref.size - ref.trailingSize,
                (state == glsstate::kFilled ? 228 : 138) - (withTables ? 0 : 36));
      // The reader decides by the file's version whether the two table references are present:
      // 800479 has them, 800478 does not. The bytes and the reported version must agree, or the
      // fixed part has the wrong length.
      file_.version_ = withTables ? 800479 : 800478;
      std::unique_ptr<TsCxEqEstimates> e = read<TsCxEqEstimates>(ref);
      file_.version_ = 0;
      ASSERT_NE(e, nullptr) << currentThreadErrorCode();
      EXPECT_EQ(e->crossSectionCount, 3);
      EXPECT_EQ(e->periodCount, 4);
      EXPECT_EQ(e->termList.value_or("<none>"), "terms");
      EXPECT_FALSE(e->periodList.has_value());
      EXPECT_EQ(e->glsWeights.state, state);
      ASSERT_EQ(e->elementCount(), 3);
      EXPECT_EQ(e->effectAt(1), -2.25);
      EXPECT_EQ(e->instrumentWeighting, nullptr);
      ASSERT_EQ(e->crossSectionEffects != nullptr, withTables);
      if (withTables) {
        EXPECT_TRUE(e->crossSectionEffects->isRandom());
        EXPECT_EQ(e->crossSectionEffects->effect(1), -0.5);
        EXPECT_EQ(e->crossSectionEffects->keyName(0), "ID");
      }
      // Written again it is the same size and reads back the same.
      ObjRef again;
      e->write(file_, again);
      // Now the size depends on the state alone. Under the current version the two table
      // references are written even when there is no table.
      EXPECT_EQ(again.size - again.trailingSize, state == glsstate::kFilled ? 228 : 138);
      std::unique_ptr<TsCxEqEstimates> back = read<TsCxEqEstimates>(again);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->effectAt(2), 3.0);
      EXPECT_EQ(back->crossSectionEffects != nullptr, withTables);
    }
  }
}

TEST_F(PanelEstimates, DamagedRecordsAreFormatErrors) {
  const std::unique_ptr<FixedEffectSpec> good = idTable();
  ObjRef ref;
  good->write(file_, ref);
  std::vector<uint8_t> bytes(static_cast<size_t>(ref.size));
  // Damage starts from the bytes of a well-formed record, so the patched field is the one reason
  // for the refusal.
  ASSERT_TRUE(file_.readAt(ref.position, ref.size, bytes.data()));
  struct Case {
    const char* what;
    size_t at;
    std::vector<uint8_t> value;
  };
  const Case cases[] = {
      {"nine keys", 2, {9, 0}},
      {"a row count of 2^31", 4, {0, 0, 0, 0x80}},
      {"more rows than the columns hold", 4, {5, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> damaged = bytes;
    std::copy(c.value.begin(), c.value.end(), damaged.begin() + static_cast<std::ptrdiff_t>(c.at));
    const ObjRef bad = writeRecord(tscxrecord::kEffectsTable, damaged, {});
    EXPECT_EQ(read<FixedEffectSpec>(bad), nullptr);
    EXPECT_EQ(currentThreadErrorCode(), 51);
    threadErrorClear();
  }
  // A key column wider than its block, and numbers that are not 8 wide.
  for (const int32_t width : {64, 4}) {
    std::vector<uint8_t> fixed;
    put16(fixed, width == 4 ? 0 : 1);
    put32(fixed, width);
    const ObjRef bad = writeRecord(tscxrecord::kKeyColumn, fixed, std::vector<uint8_t>(24, 'a'));
    EXPECT_EQ(read<ANVector>(bad), nullptr) << width;
    EXPECT_EQ(currentThreadErrorCode(), 51);
    threadErrorClear();
  }
  // Estimates whose trailing part is not whole doubles.
  TsCxEqEstimates e(nullptr, 1);
  ObjRef written;
  e.write(file_, written);
  std::vector<uint8_t> fixed(static_cast<size_t>(written.size - written.trailingSize));
  ASSERT_TRUE(file_.readAt(written.position, static_cast<int32_t>(fixed.size()), fixed.data()));
  // The fixed part is a valid one; 12 trailing bytes are one and a half doubles, so the count of
  // effects cannot be worked out.
  const ObjRef ragged = writeRecord(tscxrecord::kEstimates, fixed, std::vector<uint8_t>(12, 0));
  EXPECT_EQ(read<TsCxEqEstimates>(ragged), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 51);
}

TEST_F(PanelEstimates, SavedEquationKeepsItsPanelResults) {
  Equation unestimated;
  EXPECT_EQ(unestimated.effectsView(0), nullptr);
  // The two refusals differ: 53 when nothing has been estimated, 1738 when there are results but
  // no effects table of the kind asked for.
  EXPECT_EQ(currentThreadErrorCode(), 53);
  threadErrorClear();
  run("series y = @obsnum");
  run("equation eqp.ls y c id");
  Equation* eq = find<Equation>("EQP");
  ASSERT_NE(eq, nullptr);
  EXPECT_EQ(eq->effectsView(0), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 1738);
  threadErrorClear();
  // The page has no panel structure, so the least squares run leaves no effects and the panel
  // results are put together by hand. The equation takes them over in setPanelEstimates.
  auto panel = std::make_unique<TsCxEqEstimates>(eq, 4);
  panel->crossSectionCount = 4;
  panel->periodCount = 2;
  panel->glsWeights.allocate(5, 4, 2, true);
  *panel->glsWeights.components->elementAddress(0, 0) = 0.25;
  panel->crossSectionEffects = idTable();
  eq->setPanelEstimates(std::move(panel));

  ObjRef ref;
  eq->write(file_, ref);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  std::unique_ptr<Equation> back = read<Equation>(ref);
  ASSERT_NE(back, nullptr);
  const TsCxEqEstimates* got = back->panelEstimates();
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->crossSectionCount, 4);
  EXPECT_EQ(*got->glsWeights.components->elementAddress(0, 0), 0.25);
  ASSERT_NE(got->crossSectionEffects, nullptr);
  // Row 3 is the key 3, the last in the ascending order of the table.
  EXPECT_EQ(got->crossSectionEffects->effect(3), 30.0);
  std::unique_ptr<DenseTable> view = back->effectsView(0);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(cellText(*view, 1, 0), "ID");
  // View 0 is the cross-section table and view 1 the period table, which was not filled.
  EXPECT_EQ(back->effectsView(1), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 1738);
  threadErrorClear();

  // Results without effects (weights only) travel too.
  eq->setPanelEstimates(std::make_unique<TsCxEqEstimates>(eq, 0));
  eq->panelEstimates()->periodCount = 9;
  ObjRef bare;
  eq->write(file_, bare);
  std::unique_ptr<Equation> bareBack = read<Equation>(bare);
  ASSERT_NE(bareBack, nullptr);
  ASSERT_NE(bareBack->panelEstimates(), nullptr) << currentThreadErrorCode();
  EXPECT_EQ(bareBack->panelEstimates()->periodCount, 9);
  EXPECT_EQ(bareBack->panelEstimates()->elementCount(), 0);
  eq->panelEstimates()->crossSectionEffects = idTable();

  // Copies keep their own panel results.
  std::unique_ptr<nobject> copied(eq->copy(vstring()));
  auto* copy = dynamic_cast<Equation*>(copied.get());
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->panelEstimates(), nullptr);
  // Different pointers show that the copy has results of its own, so neither equation changes or
  // frees those of the other.
  EXPECT_NE(copy->panelEstimates(), eq->panelEstimates());
  EXPECT_EQ(copy->panelEstimates()->crossSectionEffects->effect(1), 10.0);
}

}  // namespace
}  // namespace tamrix
