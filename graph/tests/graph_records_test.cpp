// The graph's workfile records: whole graphs written and read back draw the
// same pixels, the byte layouts of the records' edge cases, version-gated
// fields of older files, and damaged records refused before anything is
// copied.

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "data/series/fstring_array.h"
#include "graph/axis/time_scale.h"
#include "graph/build/live_graph.h"
#include "graph/model/bp_data.h"
#include "graph/model/bp_attributes.h"
#include "graph/model/by_create_opt.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/model/layer_lists.h"
#include "graph/model/short_field.h"
#include "graph/objects/draw_obj.h"
#include "graph/objects/fill_obj.h"
#include "graph/objects/gr_text_object.h"
#include "graph/tests/rendered_graphs.h"
#include "platform/testing/test_support.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/missing_value.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/object_factory.h"
#include "workfile/pages/workbook.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using testing::ThreadErrorFixture;

// Each test writes its records into one fresh file and reads them back through the references that
// writing filled in. The version belongs to the file header and not to a record, so one stored
// record can be read as if it came from files of several ages.
class GraphRecords : public ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    ASSERT_TRUE(file_.create(testing::freshTestPath("graph_records.bin")));
  }
  // Goes past the record readers to the stored bytes, so that the tests can check exact offsets
  // and cut records down to older layouts.
  std::vector<uint8_t> fixedBytes(const ObjRef& ref) {
    std::vector<uint8_t> bytes(static_cast<size_t>(ref.fixedSize()));
    EXPECT_TRUE(file_.readAt(ref.position, static_cast<int32_t>(bytes.size()), bytes.data()));
    return bytes;
  }
  std::unique_ptr<object> readBack(const ObjRef& ref) {
    return std::unique_ptr<object>(buildRecordObject(file_, ref, nullptr));
  }
  // Ownership moves to the result only when the object really is a graph. Any other object is
  // still held by o and deleted on return, and the caller gets null.
  std::unique_ptr<Graph> graphBack(const ObjRef& ref) {
    std::unique_ptr<object> o = readBack(ref);
    auto* g = dynamic_cast<Graph*>(o.get());
    if (g != nullptr) (void)o.release();
    return std::unique_ptr<Graph>(g);
  }
  void setVersion(int32_t version) {
    // The number splits at 100000: 800613 becomes major 8 and minor 613.
    file_.header().setVersion(static_cast<int16_t>(version / 100000), static_cast<int16_t>(version % 100000));
  }

  workIOFile file_;
};

// The colours of a drawing (ARGB words), to see that it drew something.
size_t distinctColours(const draw::ImageSurface& s) {
  std::set<uint32_t> colours;
  for (int32_t y = 0; y < s.height(); ++y) {
    // Rows are stepped by the stride, which may be larger than four bytes times the width; the
    // bytes after the last pixel of a row are not counted as colours.
    const uint8_t* row = s.data() + static_cast<size_t>(y) * static_cast<size_t>(s.stride());
    for (int32_t x = 0; x < s.width(); ++x) {
      uint32_t v = 0;
      std::memcpy(&v, row + 4 * x, 4);
      colours.insert(v);
    }
  }
  return colours.size();
}

// Copies whole rows including their padding, so two results can be compared only for surfaces of
// the same size and stride. The copy outlives the surface.
std::vector<uint8_t> pixels(const draw::ImageSurface& s) {
  const uint8_t* p = s.data();
  return {p, p + static_cast<size_t>(s.stride()) * static_cast<size_t>(s.height())};
}

// Sizes read as numbers from old records and options go into 16-bit
// fields: truncated toward zero, held to the field's range, not-a-number 0.
TEST(GraphShortFields, NumbersGoToTheNearestSizeTheFieldKeeps) {
  // Truncation comes first in effect: -32768.5 becomes -32768, which still fits, and 32767.9
  // becomes 32767. Values such as 1e9 or infinity end at the nearer limit instead of wrapping
  // round.
  const struct {
    double value;
    int16_t field;
  } cases[] = {{12.9, 12},         {-12.9, -12},     {32767.0, 32767},  {32767.9, 32767}, {1e9, 32767},
               {-32768.5, -32768}, {-1e300, -32768}, {HUGE_VAL, 32767}, {std::nan(""), 0}};
  for (const auto& c : cases) EXPECT_EQ(shortOf(c.value), c.field) << c.value;
}

TEST_F(GraphRecords, SavedGraphsDrawTheSamePixelsWhenReadBack) {
  struct Case {
    const char* what;
    std::function<std::unique_ptr<Graph>()> make;
  };
  const Case cases[] = {
      {"dated lines with a shade and a legend", [] { return testing::datedLineGraph(); }},
      {"stacked bars", [] { return testing::stackedBarGraph(); }},
      {"scatter with a fitted line and an ellipse", [] { return testing::scatterWithOverlays(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<Graph> g = c.make();
    const auto before = testing::renderGraph(*g, 480, 320);
    // Two blank drawings would compare equal, so the first one must show more than four colours
    // before the comparison means anything.
    ASSERT_GT(distinctColours(*before), 4u);
    ObjRef ref;
    g->writeRecord(file_, ref);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(ref.type, 79);
    std::unique_ptr<Graph> back = graphBack(ref);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->layerCount(), g->layerCount());
    const auto after = testing::renderGraph(*back, 480, 320);
    EXPECT_TRUE(pixels(*before) == pixels(*after));
    // The graph read writes the same record again.
    ObjRef again;
    back->writeRecord(file_, again);
    // Just the sizes are compared here. The second record lies at another place in the file, and
    // what it refers to may do so too.
    EXPECT_EQ(again.size, ref.size);
  }
}


TEST_F(GraphRecords, EmptyRecordsHaveTheirDeclaredSizes) {
  // A multiple graph starts without object slots.
  Graph empty(0, grsubkind::kMultiple, nullptr, nullptr);
  ObjRef graphRef;
  empty.writeRecord(file_, graphRef);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(graphRef.fixedSize(), 67 + 152);
  const std::vector<uint8_t> graphBytes = fixedBytes(graphRef);
  EXPECT_EQ(std::vector<uint8_t>(graphBytes.end() - 13, graphBytes.end()), std::vector<uint8_t>(13, 0));

  GrAttributes minimal;
  // Without its line styles the set is written at its smallest, so the 835 bytes are the fields
  // that are there whatever the number of styles.
  minimal.truncateLineStyles(0);
  ObjRef setRef;
  minimal.write(file_, setRef);
  EXPECT_EQ(setRef.type, 78);
  EXPECT_EQ(setRef.fixedSize(), 835);
  const std::vector<uint8_t> setBytes = fixedBytes(setRef);
  EXPECT_EQ(std::vector<uint8_t>(setBytes.end() - 7, setBytes.end()), std::vector<uint8_t>(7, 0));

  Graph owner(grtype::kLine, 0, nullptr, nullptr);
  // The layer is made on its own with owner as its graph and is never added to it, so its record
  // can be written and measured alone.
  const GraphLayer layer(&owner, 5);
  ObjRef layerRef;
  layer.writeRecord(file_, layerRef);
  EXPECT_EQ(layerRef.type, 80);
  EXPECT_EQ(layerRef.fixedSize(), 100);

  BPData boxes;
  ObjRef boxRef;
  boxes.write(file_, boxRef);
  EXPECT_EQ(boxRef.type, 71);
  EXPECT_EQ(boxRef.fixedSize(), 69);
  BPGraphLayer boxLayer(&owner);
  ObjRef boxLayerRef;
  boxLayer.writeRecord(file_, boxLayerRef);
  EXPECT_EQ(boxLayerRef.type, 81);
  EXPECT_EQ(boxLayerRef.fixedSize(), 100 + 18);
  ASSERT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(GraphRecords, AttributeSetFieldsComeBackAndOldBytesFoldIn) {
  GrAttributes set;
  set.truncateLineStyles(0);
  GrLineStyle* style = set.lineStyle(0, true);
  style->linePattern = 0x8D;
  style->legendText = vstring("GDP");
  // A step of 0 is written as it stands here, yet both versions below must read it back as 1.
  set.dateLabelStep = 0;
  set.dateLabelRule = 0xA100000000FF0000ull;  // format group 10
  set.scaleFlags = 0x0052;
  set.frameWidth = 640;
  set.boxColours[2] = 0x123456;  // the mean
  set.title = vstring("LABELS");
  ObjRef ref;
  set.write(file_, ref);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // The old form of the rule's group: 9 for the custom group.
  EXPECT_EQ(fixedBytes(ref)[210], 9);

  // The same stored record is read under each version; just the header changes between the rounds,
  // so every difference in the expected values comes from the version checks of the reader.
  struct Case {
    int32_t version;
    uint64_t rule;
    uint16_t scaleFlags;
    const char* title;
  };
  // In the rule the highest hex digit is the group and the next one the entry: 0xA1 is group 10,
  // entry 1, and the old bytes give 0x90, group 9, entry 0. Scale flags 0x52 without bit 6 (0x40)
  // are 0x12. The title is not read from the older file either.
  const Case cases[] = {
      {800613, 0xA100000000FF0000ull, 0x0052, "LABELS"},
      // Before the rule moved to its later place it is built from the two
      // old bytes (group 9 with entry 0), and bit 6 of the scale flags goes.
      {800605, 0x9000000000FF0000ull, 0x0012, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    setVersion(c.version);
    const std::unique_ptr<object> back = readBack(ref);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    auto* read = dynamic_cast<GrAttributes*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->styleCount(), 1);
    // Bit 7 kept, 13 modulo 11.
    EXPECT_EQ(read->lineStyle(0)->linePattern, 0x82);
    EXPECT_EQ(std::string(read->lineStyle(0)->legendText.view()), "GDP");
    EXPECT_EQ(read->dateLabelStep, 1);
    EXPECT_EQ(read->dateLabelRule, c.rule);
    EXPECT_EQ(read->scaleFlags, c.scaleFlags);
    EXPECT_EQ(read->frameWidth, 640);
    EXPECT_EQ(read->boxColours[2], 0x123456u);
    EXPECT_EQ(std::string(read->title.view()), c.title);
    // An axis without a range writes 1e200 and -1e200 and reads back with
    // an extension holding the same.
    ASSERT_NE(read->axes[0].range, nullptr);
    EXPECT_EQ(read->axes[0].range->presetLow, 1e200);
    EXPECT_EQ(read->axes[0].range->presetHigh, -1e200);
  }
}

// The three objects fill consecutive slots from kFirstUserSlot on. The axis title in the middle is
// not saved, but its slot must survive as an empty one, or the line after it would come back under
// another index.
TEST_F(GraphRecords, UserObjectsComeBackInTheirSlots) {
  Graph g(grtype::kLine, 0, nullptr, nullptr);
  auto* text = new GrTextObject(&g, false, "Note", 4);
  text->justification = 2;
  g.addChild(text);
  // An axis title is rebuilt by the graph, not saved.
  g.addChild(new GrTextObject(&g, true, "Axis", 0));
  // Only the graph is given; the line keeps the description's defaults, among them no dates, which
  // is what the last check relies on.
  LineShadeDescription d;
  d.graph = &g;
  auto* line = new DrawObj(d);
  line->beginValue = 3;
  line->endValue = 7;
  g.addChild(line);
  ObjRef ref;
  g.writeRecord(file_, ref);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  std::unique_ptr<Graph> back = graphBack(ref);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_NE(back, nullptr);
  // The counts agree although one object was dropped, because the empty slot is counted as well.
  ASSERT_EQ(back->childCount(), g.childCount());
  auto* t = dynamic_cast<GrTextObject*>(back->childAt(kFirstUserSlot));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "Note");
  EXPECT_EQ(t->placement, 4);
  EXPECT_EQ(t->justification, 2);
  EXPECT_EQ(back->childAt(kFirstUserSlot + 1), nullptr);
  auto* l = dynamic_cast<DrawObj*>(back->childAt(kFirstUserSlot + 2));
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->endValue, 7);
  // A line without dates writes NA and reads back as the NA pair.
  EXPECT_TRUE(l->beginDate.isNA());
}

TEST_F(GraphRecords, AUserScaleComesBackInItsSlot) {
  std::unique_ptr<Graph> g = testing::stackedBarGraph();
  // Brings the slot list to the length of the fixed slots before slot 4 is filled by index; user
  // objects begin after these.
  g->setChildCount(kFirstUserSlot);
  // The three numbers are the start value, the step and the observation offset, as the getters
  // below show.
  g->setChildAt(4, new UserScaleObject(*g, -1.5, 0.25, 1));
  (void)testing::renderGraph(*g, 400, 300);
  ObjRef ref;
  g->writeRecord(file_, ref);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  std::unique_ptr<Graph> back = graphBack(ref);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_NE(back, nullptr);
  auto* u = dynamic_cast<UserScaleObject*>(back->childAt(4));
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->startValue(), -1.5);
  EXPECT_EQ(u->step(), 0.25);
  EXPECT_EQ(u->observationOffset(), 1);
  EXPECT_EQ(back->childAt(0), nullptr) << "data scales are rebuilt, not saved";
  const auto before = testing::renderGraph(*g, 400, 300);
  const auto after = testing::renderGraph(*back, 400, 300);
  EXPECT_TRUE(pixels(*before) == pixels(*after));
  // A scale without a step cannot place its labels: the file is damaged.
  (void)g->removeChildAt(4);
  // The same object with a step of 0. Writing does not refuse it, so the check under test is the
  // one made on reading, which reports error 512.
  g->setChildAt(4, new UserScaleObject(*g, 0, 0, 0));
  ObjRef bad;
  g->writeRecord(file_, bad);
  (void)graphBack(bad);
  EXPECT_EQ(currentThreadErrorCode(), 512);
  threadErrorClear();
}

// A fill object is first carried through a whole graph, then written alone so that its bytes can
// be cut to the shorter layouts of older files.
TEST_F(GraphRecords, FillObjectsByVersion) {
  Graph g(grtype::kArea, 0, nullptr, nullptr);
  g.setChildCount(kFirstUserSlot);
  auto* fill = new FillObj(g);
  fill->wholeLayer = 0;
  fill->axis = 1;
  fill->firstSeries = 1;
  fill->secondSeries = 2;
  fill->flagWord = 7;
  fill->label = "band";
  g.addChild(fill);
  ObjRef graphRef;
  g.writeRecord(file_, graphRef);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  std::unique_ptr<Graph> back = graphBack(graphRef);
  ASSERT_NE(back, nullptr);
  auto* f = dynamic_cast<FillObj*>(back->childAt(kFirstUserSlot));
  ASSERT_NE(f, nullptr);
  // The test never sets drawFlags; the value has to be there after reading even so.
  EXPECT_EQ(f->drawFlags, 8) << "drawn in the fill pass";
  EXPECT_EQ(f->axis, 1);
  EXPECT_EQ(f->wholeLayer, 0);
  EXPECT_EQ(f->secondSeries, 2);
  EXPECT_EQ(f->flagWord, 7);
  EXPECT_EQ(f->label, "band");

  ObjRef ref;
  fill->writeRecord(file_, ref);
  // 67 bytes of common block and 26 of fields, 93 in all. The cases below keep fewer of those 26.
  EXPECT_EQ(ref.fixedSize(), 67 + 26);
  const std::vector<uint8_t> bytes = fixedBytes(ref);
  struct Case {
    int32_t version;
    int32_t fieldBytes;  // of the record in a file of the version
    int32_t wholeLayer;
    int32_t axis;
    int32_t flagWord;
  };
  // Files up to 800455 stop after the axis, up to 800041 after the block.
  const Case cases[] = {{800450, 2, 0, 1, -1}, {800041, 0, 1, 2, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // The common block of these versions is one byte shorter, so byte 66 is left out: 66 bytes are
    // copied, then the fields from byte 67 on. The record for 800450 is 68 bytes long, that for
    // 800041 just 66.
    std::vector<uint8_t> old(bytes.begin(), bytes.begin() + 66);
    old.insert(old.end(), bytes.begin() + 67, bytes.begin() + 67 + c.fieldBytes);
    diskBuffer oldRecord(file_, 68, static_cast<int32_t>(old.size()));
    oldRecord.writeBytes(old.data(), static_cast<int32_t>(old.size()));
    ObjRef stored;
    (void)oldRecord.finish(stored, nullptr, 0);
    setVersion(c.version);
    // A new object for each round, so no value left from an earlier reading can pass for a
    // default.
    FillObj read(g);
    diskBuffer record(file_);
    record.openRecord(stored);
    ASSERT_TRUE(read.readRecord(record));
    EXPECT_EQ(read.wholeLayer, c.wholeLayer);
    EXPECT_EQ(read.axis, c.axis);
    // The object was written with 1 here. Reading 0 shows that the reader stopped at the end of
    // the old layout.
    EXPECT_EQ(read.firstSeries, 0);
    EXPECT_EQ(read.flagWord, c.flagWord);
    EXPECT_TRUE(read.label.empty());
  }
}

TEST_F(GraphRecords, TextBoxWidthsAndColoursByVersion) {
  Graph g(grtype::kLine, 0, nullptr, nullptr);
  GrTextObject text(&g, false, "Note", 4);
  // 40000 is more than the 32767 an int16 can hold. The 16-bit copy is therefore written as 0, and
  // versions that know only this copy read a width of 0.
  text.boxWidth = 40000;
  text.textColour = 0x0000FF;
  ObjRef ref;
  text.writeRecord(file_, ref);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(ref.fixedSize(), 67 + 60);
  const std::vector<uint8_t> bytes = fixedBytes(ref);
  // The int16 copy of the width after the text reference and the stored word.
  EXPECT_EQ(bytes[67 + 20] | bytes[67 + 21] << 8, 0);

  struct Case {
    int32_t version;
    int32_t fieldBytes;  // of the record in a file of the version
    int32_t boxWidth;
    uint32_t textColour;
  };
  // The full width came after 800487, the colours after 800480; files
  // before 800491 have no count of leading empty slots in the block.
  const Case cases[] = {{800613, 60, 40000, 0x0000FF}, {800487, 54, 0, 0x0000FF}, {800480, 42, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    ObjRef stored = ref;
    // The newest case reads the record as it was written. The older ones need a new record without
    // byte 66, since their common block does not have it.
    if (c.version < 800491) {
      std::vector<uint8_t> old(bytes.begin(), bytes.begin() + 66);
      // The copied fields still hold the reference to the text, which stays where it was first
      // written in this file. That is why the old records, made of fixed bytes alone, still give
      // "Note".
      old.insert(old.end(), bytes.begin() + 67, bytes.begin() + 67 + c.fieldBytes);
      diskBuffer oldRecord(file_, 20, static_cast<int32_t>(old.size()));
      oldRecord.writeBytes(old.data(), static_cast<int32_t>(old.size()));
      (void)oldRecord.finish(stored, nullptr, 0);
    }
    setVersion(c.version);
    GrTextObject read(&g, false, "", 2);
    diskBuffer record(file_);
    record.openRecord(stored);
    ASSERT_TRUE(read.readRecord(record));
    EXPECT_EQ(read.text, "Note");
    EXPECT_EQ(read.boxWidth, c.boxWidth);
    EXPECT_EQ(read.textColour, c.textColour);
  }
}

TEST_F(GraphRecords, AnOldLineRecordOfTwoValuesIsALineOnTheBottomAxis) {
  // The old common block is 2 + 4 + 4 + 6 + 50 = 66 bytes, without the closing byte of later
  // files, and the two values add 8. The writes below must fill exactly these 74 bytes in this
  // order.
  diskBuffer record(file_, 28, 66 + 8);
  record.writeInt16(0);  // no children
  record.writeInt32(10);
  record.writeInt32(20);
  for (int i = 0; i < 3; ++i) record.writeInt16(0);
  const uint8_t noFont[50] = {};
  record.writeBytes(noFont, 50);
  record.writeInt32(5);
  record.writeInt32(5);
  ObjRef ref;
  (void)record.finish(ref, nullptr, 0);
  setVersion(800041);
  Graph g(grtype::kLine, 0, nullptr, nullptr);
  LineShadeDescription d;
  d.graph = &g;
  DrawObj line(d);
  diskBuffer read(file_);
  read.openRecord(ref);
  ASSERT_TRUE(line.readRecord(read));
  EXPECT_EQ(line.x, 10);
  EXPECT_EQ(line.beginValue, 5);
  // The record holds nothing but the two values, so the axis settings and the line flag checked
  // from here on are what the reader supplies for so short a record.
  EXPECT_EQ(line.onObsAxis, 1);
  EXPECT_EQ(line.axis, 2);
  EXPECT_EQ(line.isLine, 1);
  // No font in the block: the object stays on its parent's.
  EXPECT_EQ(line.ownFont(), nullptr);
}

TEST_F(GraphRecords, CreationOptionsRoundTripAndOldFilesGetDefaultBins) {
  // One factor within and one across make two entries of 24 bytes behind a head of 5, so the
  // record is 53 bytes long. The names of both kinds share one array, the within factors first.
  ByCreateOpt by;
  by.withinCount = 1;
  by.acrossCount = 1;
  by.names[0] = vstring("REGION");
  by.names[1] = vstring("SEX");
  by.binTypes[0] = 2;
  by.binCounts[0] = 9;
  ObjRef ref;
  by.writeRecord(file_, ref);
  EXPECT_EQ(ref.fixedSize(), 5 + 24 * 2);
  for (const int32_t version : {800613, 800505}) {
    SCOPED_TRACE(version);
    setVersion(version);
    const std::unique_ptr<object> back = readBack(ref);
    auto* read = dynamic_cast<ByCreateOpt*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::string(read->names[1].view()), "SEX");
    // For version 800505 the stored type 2 and count 9 are passed over, and the defaults 0 and 5
    // take their place; the names are read in both versions.
    EXPECT_EQ(read->binTypes[0], version == 800505 ? 0 : 2);
    EXPECT_EQ(read->binCounts[0], version == 800505 ? 5 : 9);
  }

  // The header still says 800505 after the loop, so the box options and the layer list below are
  // written and read under that version.
  BPAttributes box;
  box.quantileMethod = 3;
  box.keepOutliers = 0;
  ObjRef boxRef;
  box.writeRecord(file_, boxRef);
  EXPECT_EQ(boxRef.type, 106);
  const std::unique_ptr<object> boxBack = readBack(boxRef);
  auto* readBox = dynamic_cast<BPAttributes*>(boxBack.get());
  ASSERT_NE(readBox, nullptr);
  EXPECT_EQ(readBox->quantileMethod, 3);
  EXPECT_EQ(readBox->keepOutliers, 0);

  DistribLayerList list;
  // Kind 4 is saved as record type 94 and kind 0 as type 95. Reading goes by these types, so the
  // order and the kinds of the layers are checked through them.
  ASSERT_EQ(list.addLayerOfKind(4, std::string("k=n"), false), 1);
  ASSERT_EQ(list.addLayerOfKind(0, std::string(), false), 1);
  ObjRef listRef;
  list.writeRecord(file_, listRef);
  EXPECT_EQ(listRef.type, 92);
  // Two bytes of count and one 18-byte reference for each of the two layers, 38 in all; the layers
  // are records of their own.
  EXPECT_EQ(listRef.fixedSize(), 2 + 18 * 2);
  const std::unique_ptr<object> listBack = readBack(listRef);
  auto* readList = dynamic_cast<DistribLayerList*>(listBack.get());
  ASSERT_NE(readList, nullptr);
  ASSERT_EQ(readList->count(), 2);
  EXPECT_EQ(readList->at(0)->recordType(), 94);
  EXPECT_EQ(readList->at(1)->recordType(), 95);
  ASSERT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(GraphRecords, DamagedCountsAreRefusedBeforeAnythingIsCopied) {
  // A by-factor record that counts nine factors.
  diskBuffer by(file_, 103, 5 + 24 * 9);
  by.writeByte(5);
  by.writeByte(4);
  ObjRef byRef;
  (void)by.finish(byRef, nullptr, 0);
  (void)readBack(byRef);
  // The matcher looks at the error pending on the thread, not at the 0 handed to it. The record
  // has room for nine entries of 24 bytes, so it is the count that is refused and not a short
  // record.
  EXPECT_THAT(0, HasPendingError(512));
  // Cleared so that the next check sees the error of its own record and not this one.
  threadErrorClear();

  // An element whose trailing block holds more than its codes.
  diskBuffer element(file_, 48, 41);
  // Three codes of two bytes take 6 bytes, but 8 are stored behind the fixed part. The fixed size
  // of 41 is right, so the mismatch with the trailing block is what the reader has to notice.
  element.writeInt32(3);
  element.writeInt32(3);
  ObjRef elementRef;
  const uint8_t codes[8] = {};
  (void)element.finish(elementRef, codes, 8);
  GrSeries series;
  diskBuffer read(file_);
  read.openRecord(elementRef);
  EXPECT_FALSE(series.readRecord(read));
  EXPECT_THAT(0, HasPendingError(512));
  // The refusal must leave the series as it was, without a partly filled list of codes.
  EXPECT_TRUE(series.codes().empty());
}

TEST_F(GraphRecords, TextScaleRecordsBecomeTheObservationAxisWithTheGraphsLabels) {
  const uint8_t noFont[50] = {};
  // Writes the common block in its later form: 2 + 4 + 4 + 6 + 50 + 1 = 67 bytes. The references
  // of the children, if the count is not 0, must follow straight after it.
  const auto writeBlock = [&noFont](diskBuffer& record, int16_t children) {
    record.writeInt16(children);
    record.writeInt32(0);
    record.writeInt32(0);
    for (int i = 0; i < 3; ++i) record.writeInt16(0);
    record.writeBytes(noFont, 50);
    record.writeByte(0);
  };
  // After the block come a 4-byte count and 19 bytes for each label: an 18-byte reference to its
  // text and one more byte. With two labels that is 109 bytes.
  diskBuffer scale(file_, 72, 67 + 4 + 2 * 19);
  writeBlock(scale, 0);
  scale.writeInt32(2);
  for (const char* label : {"North", "South-East"}) {
    ObjRef text;
    scale.writeNestedString(text, vstring(label), 3);
    scale.writeByte(0);
  }
  ObjRef scaleRef;
  (void)scale.finish(scaleRef, nullptr, 0);
  // A graph's block holding the one record, read into a graph.
  const auto readHeld = [&](Graph& g, const ObjRef& child) {
    diskBuffer parent(file_, 79, 67 + 18);
    writeBlock(parent, 1);
    parent.writeObjectRef(child);
    ObjRef parentRef;
    (void)parent.finish(parentRef, nullptr, 0);
    diskBuffer read(file_);
    read.openRecord(parentRef);
    return g.readBlock(read, false);
  };

  Graph g(grtype::kBar, 0, nullptr, nullptr);
  ASSERT_TRUE(readHeld(g, scaleRef));
  EXPECT_EQ(g.childCount(), 1);
  auto* axis = dynamic_cast<TextScaleObject*>(g.childAt(0));
  ASSERT_NE(axis, nullptr);
  // The old text scale comes back as an axis of the time scale kind, while its labels move to the
  // graph, where the checks below find them.
  EXPECT_EQ(axis->kind(), grobkind::kTimeScale);
  EXPECT_EQ(&axis->graph(), &g);
  ASSERT_NE(g.obsLabels, nullptr);
  ASSERT_EQ(g.obsLabels->cellCount(), 2);
  EXPECT_EQ(g.obsLabels->textAt(1), "South-East");
  // The axis is not written back: its slot saves empty.
  ObjRef written;
  axis->writeRecord(file_, written);
  EXPECT_EQ(written.type, 0);

  // A count of labels past the record's end is damage: nothing is kept.
  diskBuffer damaged(file_, 72, 67 + 4);
  writeBlock(damaged, 0);
  // Five labels would need 95 more bytes, but the record ends right after the count.
  damaged.writeInt32(5);
  ObjRef damagedRef;
  (void)damaged.finish(damagedRef, nullptr, 0);
  // A graph of its own for the damaged record: g already has labels, so only a new graph can show
  // that none were set.
  Graph h(grtype::kBar, 0, nullptr, nullptr);
  EXPECT_FALSE(readHeld(h, damagedRef));
  EXPECT_THAT(0, HasPendingError(512));
  EXPECT_EQ(h.obsLabels, nullptr);
}

TEST_F(GraphRecords, BigEndianElementsSwapTheirNumbersAndCodes) {
  // Counts 2 and 2, minimum 1, maximum 3, mean 2, deviation 1, option 1;
  // codes 0x0102 and 0xF000, all most significant byte first.
  std::vector<uint8_t> fixed = {0, 0, 0, 2, 0, 0, 0, 2};
  for (const double v : {1.0, 3.0, 2.0, 1.0}) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, 8);
    // Takes the highest byte first whatever the order of the machine: 1.0 gives 3F F0 and then six
    // zero bytes.
    for (int i = 7; i >= 0; --i) fixed.push_back(static_cast<uint8_t>(bits >> (8 * i)));
  }
  fixed.push_back(1);
  const uint8_t codes[4] = {0x01, 0x02, 0xF0, 0x00};
  ObjRef ref;
  (void)file_.writeRecord(ref, 48, fixed.data(), static_cast<int32_t>(fixed.size()), codes, 4);
  // Switched on only after the record is written, so the bytes go into the file as given and just
  // the reading swaps them. It is switched off again as soon as the element is read.
  file_.setBigEndian(true);
  GrSeries element;
  diskBuffer read(file_);
  read.openRecord(ref);
  ASSERT_TRUE(element.readRecord(read));
  file_.setBigEndian(false);
  // Unswapped, the codes would come out as 0x0201 and 0x00F0. The numbers before them need swaps
  // of four and eight bytes, the codes of two.
  EXPECT_EQ(element.codes(), (std::vector<uint16_t>{0x0102, 0xF000}));
  EXPECT_EQ(element.minimum(), 1);
  EXPECT_EQ(element.maximum(), 3);
  EXPECT_EQ(element.mean(), 2);
  EXPECT_TRUE(element.allIntegers());
}

TEST_F(GraphRecords, AGraphThatRefersToItselfIsADamagedFile) {
  // A multiple graph whose one member slot names the record itself: the
  // record's position is where the next record will go.
  Graph outer(0, grsubkind::kMultiple, nullptr, nullptr);
  ObjRef first;
  // This record is only written to learn where the next one will start: its position plus its
  // size.
  outer.writeRecord(file_, first);
  // Hand-made: block with one child slot pointing at its own position.
  const int32_t size = 67 + 18 + 152;
  diskBuffer record(file_, 79, size);
  record.writeInt16(1);
  record.writeInt32(0);
  record.writeInt32(0);
  for (int i = 0; i < 3; ++i) record.writeInt16(0);
  const uint8_t noFont[50] = {};
  record.writeBytes(noFont, 50);
  record.writeByte(0);
  // The reference is made before the record exists, from the type, the size and the foretold
  // position. It has to match what finish later returns, or the slot would point at something
  // else.
  ObjRef self{79, size, 0, first.position + first.size, 0};
  record.writeObjectRef(self);
  ObjRef ref;
  (void)record.finish(ref, nullptr, 0);
  // If records were no longer placed one after another, the test would stop here instead of
  // passing or failing for another reason.
  ASSERT_EQ(ref.position, self.position);
  const std::unique_ptr<object> back = readBack(ref);
  // Following the slot would build the same graph within itself without end; the reader must give
  // up and report error 51, not the 512 of a damaged count.
  EXPECT_THAT(0, HasPendingError(51));
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// Graphs of older files: the hand-built fixtures of
// tests/data/older/make_older_graphs.py, read and checked field by field.
class OlderGraphRecords : public ThreadErrorFixture {
 protected:
  // Takes the bytes instead of a file name, so a test can change the fixture before it is read.
  // The graph's record is the first 155 bytes of the file. Null comes back when the file does not
  // open or the object is no graph.
  std::unique_ptr<Graph> readForm4(const std::string& bytes) {
    const auto path = testing::freshTestPath("older.bin");
    testing::writeFileBytes(path, bytes);
    if (!file_.open(path)) return nullptr;
    // Set after opening, and before the record is built, because the readers choose the layout by
    // this version. It is 800520 in the combined form used elsewhere.
    file_.header().setVersion(8, 520);
    std::unique_ptr<object> o(buildRecordObject(file_, ObjRef{46, 155, 0, 0, 0}, nullptr));
    auto* g = dynamic_cast<Graph*>(o.get());
    if (g != nullptr) (void)o.release();
    return std::unique_ptr<Graph>(g);
  }
  static std::string fixture() { return testing::readFileBytes(TAMRIX_TEST_DATA_DIR "/older/form4_line.bin"); }
  // Works as readForm4 does, with the version and the place of the graph's record given by the
  // caller. The fixture is copied to a fresh path first, so the stored file itself is never opened
  // as a workfile.
  std::unique_ptr<Graph> readFile(const char* name, int32_t version, const ObjRef& ref) {
    const auto path = testing::freshTestPath(name);
    testing::writeFileBytes(path, testing::readFileBytes(std::string(TAMRIX_TEST_DATA_DIR "/older/") + name));
    if (!file_.open(path)) return nullptr;
    file_.header().setVersion(static_cast<int16_t>(version / 100000), static_cast<int16_t>(version % 100000));
    std::unique_ptr<object> o(buildRecordObject(file_, ref, nullptr));
    auto* g = dynamic_cast<Graph*>(o.get());
    if (g != nullptr) (void)o.release();
    return std::unique_ptr<Graph>(g);
  }

  workIOFile file_;
};

TEST_F(OlderGraphRecords, Form4GraphWithAnOlderAttributeSet) {
  std::unique_ptr<Graph> g = readForm4(fixture());
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_NE(g, nullptr);
  const GrAttributes& a = *g->attributes();
  EXPECT_EQ(a.frameHeight, 250);
  EXPECT_EQ(a.frameWidth, 400);
  EXPECT_EQ(a.backgroundColour, 0x00DDEEFFu);
  EXPECT_EQ(a.displayFlags, 0x3C00);
  EXPECT_EQ(a.legendX, 12);
  EXPECT_EQ(a.legendY, 34);
  EXPECT_EQ(a.dateLabelStep, 1);
  // Group 4, old entry 10: new entry 6.
  EXPECT_EQ(a.dateLabelRule >> 56, 0x46u);
  EXPECT_EQ(a.types[0], (GrTypePair{0x10, 0}));
  ASSERT_EQ(a.styleCount(), 1);
  const GrLineStyle& style = *a.lineStyle(0);
  EXPECT_EQ(style.lineColour, 0xCCu);
  EXPECT_EQ(style.linePattern, 0x82);
  EXPECT_EQ(style.legendFlags, 1);
  EXPECT_EQ(style.symbolSize, 3);
  EXPECT_EQ(style.stepMode, 17);
  // Stored box, median, near, far, mean.
  EXPECT_EQ(a.boxColours[kBoxBox], 1u);
  EXPECT_EQ(a.boxColours[kBoxMedian], 2u);
  EXPECT_EQ(a.boxColours[kBoxNear], 3u);
  EXPECT_EQ(a.boxColours[kBoxFar], 4u);
  EXPECT_EQ(a.boxColours[kBoxMean], 5u);
  EXPECT_EQ(a.axes[0].rangeMode, 2);
  EXPECT_EQ(a.axes[0].userMax, 5);
  EXPECT_EQ(a.axes[0].labelFont.height, -900);

  ASSERT_EQ(g->layerCount(), 1);
  GraphLayer& layer = *g->layer(0);
  ASSERT_EQ(layer.elementCount, 1);
  GrSeries& e = *layer.element(0);
  // Codes run from 0 at the minimum to 61439 at the maximum, and 0xF000, one above, marks a
  // missing value. With a range of 2 to 8, code 20479 stands for about 2 + 6 * 20479 / 61439,
  // close to 4.
  EXPECT_EQ(e.codes(), (std::vector<uint16_t>{0, 20479, 0xF000, 61439}));
  EXPECT_EQ(e.minimum(), 2);
  EXPECT_EQ(e.maximum(), 8);
}

TEST_F(OlderGraphRecords, AnOlderAxisWithoutItsFontEndsTheAttributeSet) {
  std::string bytes = fixture();
  // The height of axis 0's font record: the attribute set starts at 155,
  // its first axis record at 239 within it, the font 42 bytes into that.
  const size_t at = 155 + 239 + 42;
  // Makes sure the offset 436 still hits the height before anything is changed: -900 is stored as
  // 7C FC, low byte first. A fixture laid out differently stops the test here.
  ASSERT_EQ(static_cast<uint8_t>(bytes[at]), 0x7C);  // -900, low byte
  bytes[at] = 0;
  bytes[at + 1] = 0;
  (void)readForm4(bytes);
  EXPECT_THAT(0, HasPendingError(504));
}

TEST_F(OlderGraphRecords, AttributeSetForm4WithTextsAndOldWidthCodes) {
  const auto path = testing::freshTestPath("attributes47.bin");
  testing::writeFileBytes(path, testing::readFileBytes(TAMRIX_TEST_DATA_DIR "/older/attributes47_800420.bin"));
  ASSERT_TRUE(file_.open(path));
  file_.header().setVersion(8, 420);
  // The attribute set is the first record of this file, 542 bytes long, and is built directly
  // without a graph around it.
  const std::unique_ptr<object> o(buildRecordObject(file_, ObjRef{47, 542, 0, 0, 0}, nullptr));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  auto* a = dynamic_cast<GrAttributes*>(o.get());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->frameHeight, 300);
  EXPECT_EQ(a->frameWidth, 500);
  EXPECT_EQ(a->frameLineWidth, 3);
  EXPECT_EQ(a->marginX, 4);
  EXPECT_EQ(a->dateLabelStep, 4);
  EXPECT_EQ(a->dateLabelRule, 0u);
  // The legend column digit '7' is no column setting.
  EXPECT_EQ(a->legendOption, 0);
  EXPECT_EQ(a->legendX, 125);
  EXPECT_EQ(a->legendY, 50);
  EXPECT_EQ(a->missingValueMode, 4);
  // Only bits 11 and 12 are checked; the other display flags are left open.
  EXPECT_EQ(a->displayFlags & 0x1800, 0x1800);
  EXPECT_EQ(a->types[0], (GrTypePair{0x4010, 0}));
  EXPECT_EQ(a->axes[0].rangeMode, 2);
  EXPECT_EQ(a->axes[0].userMax, 8);
  EXPECT_EQ(a->axes[0].userMin, 2);
  // Axis 1 has no user limits in this file, which must show as NA and not as 0, since 0 would be a
  // real limit.
  EXPECT_TRUE(isNA(a->axes[1].userMax));
  ASSERT_EQ(a->styleCount(), 2);
  EXPECT_EQ(a->lineStyle(0)->lineWidth, 4);
  EXPECT_EQ(a->lineStyle(1)->lineWidth, 3);
  EXPECT_EQ(a->lineStyle(0)->stepMode, 17);
}

TEST_F(OlderGraphRecords, Form3GraphsConvertTheirValuesAndLegends) {
  std::unique_ptr<Graph> g = readFile("form3_stacked.bin", 800030, ObjRef{22, 342 + 56, 56, 0, 0});
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_NE(g, nullptr);
  const GrAttributes& a = *g->attributes();
  EXPECT_EQ(a.types[0], (GrTypePair{0x2010, 0}));
  // The old legend: its place in hundredths of an inch, code 4, column '7' as 0.
  EXPECT_EQ(a.legendPosition, 4);
  EXPECT_EQ(a.legendOption, 0);
  EXPECT_EQ(a.legendX, 100);
  EXPECT_EQ(a.legendY, 50);
  EXPECT_EQ(g->childAt(0), nullptr);
  EXPECT_EQ(a.axes[0].userMax, 10);
  ASSERT_EQ(g->layerCount(), 1);
  GraphLayer& layer = *g->layer(0);
  ASSERT_EQ(layer.elementCount, 2);
  // After a + b v: 3, 5, NA and 7, 11, 9; element 1 less element 0: 4, 6, NA.
  struct Want {
    double minimum;
    double maximum;
    double mean;
    double deviation;
  };
  // NA is left out, and the squared distances are divided by the count less one: for 3 and 5 the
  // mean is 4 and the deviation the root of (1 + 1) / 1. The second element, 4 and 6, is spread
  // the same way.
  const Want want[] = {{3, 5, 4, std::sqrt(2.0)}, {4, 6, 5, std::sqrt(2.0)}};
  for (int32_t e = 0; e < 2; ++e) {
    SCOPED_TRACE(e);
    GrSeries& element = *layer.element(e);
    // Both elements have the same codes because each is coded over its own range: the lowest value
    // is 0, the highest 61439, and the missing one 0xF000.
    EXPECT_EQ(element.codes(), (std::vector<uint16_t>{0, 61439, 0xF000}));
    EXPECT_DOUBLE_EQ(element.minimum(), want[e].minimum);
    EXPECT_DOUBLE_EQ(element.maximum(), want[e].maximum);
    EXPECT_DOUBLE_EQ(element.mean(), want[e].mean);
    EXPECT_DOUBLE_EQ(element.deviation(), want[e].deviation);
  }
}

TEST_F(OlderGraphRecords, Form3ElementLeftWithoutValuesAndMultipleGraphs) {
  (void)readFile("form3_without_values.bin", 800030, ObjRef{22, 342 + 56, 56, 0, 0});
  EXPECT_THAT(0, HasPendingError(54));
  threadErrorClear();
  // The next readFile opens another file on the same file_ object, so the first one is closed
  // before that.
  file_.close();

  std::unique_ptr<Graph> g = readFile("form3_multiple.bin", 800030, ObjRef{22, 106, 0, 0, 0});
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->isMultiple());
  EXPECT_EQ(g->layerCount(), 0);
  EXPECT_EQ(g->sample(), nullptr);
  EXPECT_EQ(g->columns, 2);
  EXPECT_EQ(g->hSpace, 50);
  EXPECT_EQ(g->vSpace, 25);
}

TEST(OlderGraphHelpers, FrameShapesSizesAndTypeCodes) {
  GrAttributes line;
  line.setTypeWords(grtype::kLine, 0, 0);
  // The same shape number gives different frames by graph type: 300 by 300 for the line graph
  // here, 300 high and 400 wide for the scatter below.
  line.applyFrameShape(3);
  EXPECT_EQ(line.frameHeight, 300);
  EXPECT_EQ(line.frameWidth, 300);
  EXPECT_NE(line.frameFlags & 0x02, 0);
  GrAttributes scatter;
  scatter.setTypeWords(grtype::kScatter, 0, 0);
  // Starts from no flags, so the bit 0x02 found afterwards can only come from applyFrameShape.
  scatter.frameFlags = 0;
  scatter.applyFrameShape(3);
  EXPECT_EQ(scatter.frameHeight, 300);
  EXPECT_EQ(scatter.frameWidth, 400);
  EXPECT_NE(scatter.frameFlags & 0x02, 0);

  GrAttributes sized;
  // Sizes are kept in hundredths of an inch between 25 and 3000: 40 inches would be 4000 and is
  // cut to 3000, while 0.1 inch would be 10 and is raised to 25.
  sized.setFrameWidthInches(40);
  EXPECT_EQ(sized.frameWidth, 3000);
  sized.setFrameWidthInches(0.1);
  EXPECT_EQ(sized.frameWidth, 25);
  sized.setFrameHeightInches(2.37);
  EXPECT_EQ(sized.frameHeight, 237);
  // With this bit in the mask the height is fixed. The 5 inches asked for next would be 500, but
  // 237 stays.
  sized.fixedMask = 0x02;
  sized.setFrameHeightInches(5);
  EXPECT_EQ(sized.frameHeight, 237);

  EXPECT_EQ(legacyTypePair(99), (GrTypePair{0x10, 0x10}));
  EXPECT_EQ(legacyTypePair(5), (GrTypePair{0x20001, 0}));
  EXPECT_EQ(legacyTypePair(77), (GrTypePair{0x10, 0}));
  struct Word {
    uint32_t old;
    GrTypePair converted;
  };
  const Word words[] = {
      {0x02, {0x20000001, 0}},         // low nibble 2: an XY pair graph
      {0x100010, {0x10, 0x10}},        // kind 1: a multiple graph
      {0x200010, {0x1200010, 0}},      // kind 2 also sets 0x1000000
      {0x100, {0x60, 0}},              // bit 8: high-low
      {0x80000020u, {0x20, 1}},        // the sign bit into the sub-kind
  };
  for (const Word& w : words) {
    SCOPED_TRACE(w.old);
    EXPECT_EQ(convertOldTypeWord(w.old), w.converted);
  }
  GrTypePair pair{0x10, 0};
  // The kind is added to the type already in the pair: 0x10 is kept and 0x500000 joins it.
  addKindBits(6, pair);
  EXPECT_EQ(pair.type, 0x500010u);
  // The same conversion is seen in the form 4 graph above, whose date rule begins with 0x46: group
  // 4, entry 6. The old entry is converted by its group, as 11 in group 6 also gives 6.
  EXPECT_EQ(convertedDateFormatEntry(4, 10), 6);
  EXPECT_EQ(convertedDateFormatEntry(6, 11), 6);
  EXPECT_EQ(convertedDateFormatEntry(3, 5), 0);
}

class OlderGraphValues : public ThreadErrorFixture {};

TEST_F(OlderGraphValues, ValuesBeyondTheLimitOverflow) {
  // The result is 1 only for a usable number. NA and an overflow both give 0, so a caller can tell
  // them apart only by the pending error, which NA does not raise. The limit holds for the size
  // without the sign, as -2e37 shows.
  EXPECT_EQ(checkGraphValue(1e36), 1);
  EXPECT_EQ(checkGraphValue(NA), 0);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(checkGraphValue(-2e37), 0);
  EXPECT_THAT(0, HasPendingError(822));
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// A page's graphs saved to a workfile file as WFSAVE saves it and opened
// again as WFOPEN opens it draw the same pixels.
class SavedWorkfileGraphs : public ThreadErrorFixture {
 protected:
  // A name may lead to a live graph, which holds the graph to draw, or to a graph itself. A
  // missing object or one of another type gives null.
  static Graph* graphOf(workfile& page, const char* name) {
    nobject* o = page.findObject(vstring(name), typecode::kGraph, false);
    if (auto* live = dynamic_cast<LiveGraph*>(o)) return live->graph();
    return dynamic_cast<Graph*>(o);
  }
};

TEST_F(SavedWorkfileGraphs, DrawTheSameAfterSaveAndOpen) {
  const char* names[] = {"G1", "G2", "G3", "G4"};
  std::vector<std::vector<uint8_t>> before;
  const auto path = testing::freshTestPath("graphs.wf1");
  {
    // The created workfile lives only in this block. It is gone before the saved file is opened,
    // so the second set of drawings cannot come from objects still in memory.
    testing::CreatedWorkfile page("a 1990 2009");
    // The order matters: the series come before the graphs made from them, and g4 merges g1 and
    // g3, so both must exist by then. This covers a line graph, a scatter, a frozen bar view and a
    // multiple graph.
    for (const char* line : {"series x = @trend", "series y = x^2 - 10 * x", "line(n=g1) x y", "scat(n=g2) x y",
                             "freeze(g3) y.bar", "graph g4.merge g1 g3"})
      ASSERT_EQ(testing::runCommandLine(line), 0) << line;
    for (const char* name : names) {
      Graph* g = graphOf(*page, name);
      ASSERT_NE(g, nullptr) << name;
      const auto drawn = testing::renderGraph(*g, 400, 300);
      ASSERT_GT(distinctColours(*drawn), 4u) << name;
      // Keeps a copy of the pixels in the order of names; after reopening, entry i is compared
      // with the graph of the same index.
      before.push_back(pixels(*drawn));
    }
    page.book()->saveToFile(vstring(path.string().c_str()));
    // A failed save is reported here, apart from a failure to open the file again.
    ASSERT_EQ(currentThreadErrorCode(), 0);
  }
  testing::OpenedWorkfile opened(path.string());
  ASSERT_NE(opened.get(), nullptr) << currentThreadErrorCode();
  workfile* page = opened->currentPage();
  ASSERT_NE(page, nullptr);
  for (size_t i = 0; i < std::size(names); ++i) {
    SCOPED_TRACE(names[i]);
    Graph* g = graphOf(*page, names[i]);
    ASSERT_NE(g, nullptr);
    // pixels copies the data while the temporary surface still exists, so nothing points into a
    // released drawing when the vectors are compared.
    EXPECT_TRUE(pixels(*testing::renderGraph(*g, 400, 300)) == before[i]);
  }
}

}  // namespace
}  // namespace tamrix
