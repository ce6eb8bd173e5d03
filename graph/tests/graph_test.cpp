/*
 * Builds graphs directly in memory, without a page, and checks the tree they form: layers with
 * their type words, child slots, and the members of multiple graphs. Members are reached through a
 * chain that the top graph keeps and rebuilds after a removal, with a cursor for each thread.
 * Their attribute sets can be linked in the same order, which lets one call hand settings down the
 * tree. The threaded drawing tests begin a drawing on a record, start a reader on the same graph,
 * and check that the reader finishes only after the drawing has ended.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "graph/model/by_create_opt.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_draw_record.h"
#include "graph/model/graph_layer.h"
#include "graph/output/graph_output.h"
#include "graph/tests/graph_fixtures.h"
#include "objects/sample_range.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::addDataLayer;

// As the second constructor argument this makes a graph multiple: it then starts without layers,
// child slots or a sample.
constexpr uint32_t kMultipleGraph = 0x10;

// A member graph made and added as the builders add them.
Graph* addMember(Graph& parent, uint32_t subKind = 0) {
  // The parent holds the member from here on; callers only borrow the pointer. What a member
  // should inherit, such as the resolution, is set on the parent before this call.
  auto* member = new Graph(0x10, subKind, &parent, nullptr);
  parent.addChild(member);
  return member;
}

std::vector<Graph*> members(Graph& top) {
  std::vector<Graph*> seen;
  // nextMember() takes no position: the place in the walk is kept behind the call. One walk should
  // therefore end before the same thread starts another on this graph.
  for (Graph* g = top.firstMember(); g != nullptr; g = top.nextMember()) seen.push_back(g);
  return seen;
}

TEST(Graph, SingleAndMultipleGraphs) {
  Graph single(0x10, 0, nullptr, nullptr);
  EXPECT_EQ(single.typeCode(), 4);
  EXPECT_FALSE(single.isMultiple());
  // A single graph has eight fixed child slots from the start, even while they are empty; user
  // objects come after them.
  EXPECT_EQ(single.childCount(), 8);
  EXPECT_EQ(single.resolution, 72);
  EXPECT_TRUE(std::isnan(single.scaleLow));
  // One type pair exists before any layer does. The first layer added takes it over, which is why
  // three layers give a count of 3 and not 4 in the next test.
  EXPECT_EQ(single.attributes()->typeCount, 1);
  Graph multiple(0, kMultipleGraph, nullptr, nullptr);
  EXPECT_TRUE(multiple.isMultiple());
  EXPECT_EQ(multiple.layerCount(), 0);
  EXPECT_EQ(multiple.childCount(), 0);
  EXPECT_EQ(multiple.sample(), nullptr);
  EXPECT_EQ(multiple.unionSample(), nullptr);
}

TEST(Graph, InsertLayerAppendsAndInsertsWithTheTypePairs) {
  Graph g(0x10, 0, nullptr, nullptr);
  // The last argument is the position: 32000 lies past the end and appends, 0 inserts in front.
  GraphLayer* a = g.addLayer(0x10, 0, 32000);
  GraphLayer* b = g.addLayer(0x20, 0, 32000);
  GraphLayer* c = g.addLayer(0x30, 1, 32000);
  EXPECT_EQ(c->layerNumber, 2);
  EXPECT_EQ(g.attributes()->typeCount, 3);
  // Inserting in front moves each layer up by one, and the type pairs must move with them: the
  // pair 0x30 with sub-kind 1 goes from index 2 to index 3.
  GraphLayer* front = g.addLayer(0x40, 0, 0);
  EXPECT_EQ(front->layerNumber, 0);
  EXPECT_EQ(a->layerNumber, 1);
  EXPECT_EQ(b->layerNumber, 2);
  EXPECT_EQ(c->layerNumber, 3);
  const uint32_t types[] = {0x40, 0x10, 0x20, 0x30};
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(g.typeWords(i).type, types[i]) << i;
  EXPECT_EQ(g.typeWords(3).subKind, 1u);
  EXPECT_EQ(g.attributes()->typeCount, 4);
}

TEST(Graph, ABoxPlotLayerBringsBoxPlotOptions) {
  Graph g(0x10, 0, nullptr, nullptr);
  ByCreateOpt other;
  g.attributes()->setCreateOptions(&other);
  ASSERT_NE(g.attributes()->createOptions(), nullptr);
  // Options are present but of another kind, so asking for box plot options gives null.
  EXPECT_EQ(g.attributes()->boxPlotOptions(), nullptr);
  // Adding a layer of this type makes a BPGraphLayer and also puts box plot options in place of
  // the other kind.
  GraphLayer* box = g.addLayer(0x500000, 0, 32000);
  EXPECT_FALSE(box->isPlainLayer());
  EXPECT_NE(dynamic_cast<BPGraphLayer*>(box), nullptr);
  ASSERT_NE(g.attributes()->boxPlotOptions(), nullptr);
  EXPECT_EQ(g.attributes()->createOptions()->kind(), kBoxPlotOptionKind);
}

TEST(Graph, TwoLayersNumberTheirElementsInTurn) {
  Graph g(0x10, 0, nullptr, nullptr);
  addDataLayer(g, 0x10, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  GraphLayer* second = addDataLayer(g, 0x20, {{1, 2, 3}, {3, 2, 1}});
  // Numbers run on across layers: the first layer has elements 0 to 2, so the second starts at 3.
  EXPECT_EQ(second->firstElement, 3);
  g.countLayerElements();
  EXPECT_EQ(g.elementTotal, 5);
  int32_t index = -1;
  // Element 4 is number 4 - 3 = 1 within the second layer. With five elements in all, 5 is one too
  // many and gives null.
  EXPECT_EQ(g.layerOfElement(4, false, &index), second);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(g.layerOfElement(5, false, nullptr), nullptr);
}

TEST(Graph, CopyFromClonesLayersAndClearsTheFixedMasks) {
  Graph source(0x10, 0, nullptr, nullptr);
  addDataLayer(source, 0x10, {{1, 2, 3}});
  addDataLayer(source, 0x20, {{4, 5, 6}, {6, 5, 4}});
  addDataLayer(source, 0x40, {{7, 8, 9}});
  // Set to nonzero values so that the zeros checked on the copy show that the masks were cleared.
  source.attributes()->fixedMask = 0x13;
  source.attributes()->fixedMask2 = 0x1;
  source.columns = 3;
  source.setSeriesLegendText(1, vstring("second"));

  // Starts with another type than the source, so the pairs checked below must have been replaced
  // by the copy.
  Graph copy(0x30, 0, nullptr, nullptr);
  copy.copyFrom(source);
  ASSERT_EQ(copy.layerCount(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(copy.typeWords(i), source.typeWords(i)) << i;
    EXPECT_NE(copy.layer(i), source.layer(i));
    EXPECT_EQ(copy.layer(i)->elementCount, source.layer(i)->elementCount);
    // A cloned layer must point to its new graph; one that still pointed to the source would read
    // the wrong attributes.
    EXPECT_EQ(copy.layer(i)->graph(), &copy);
  }
  EXPECT_EQ(copy.attributes()->fixedMask, 0u);
  EXPECT_EQ(copy.attributes()->fixedMask2, 0u);
  EXPECT_EQ(copy.columns, 3);
  EXPECT_STREQ(copy.styleText(1).text(), "second");
  // Layer 1 was given the columns {4, 5, 6} and {6, 5, 4}; element 1 is the second column, and its
  // value at index 2 is 4.
  EXPECT_DOUBLE_EQ(copy.layer(1)->element(1)->valueAt(2), 4);
  EXPECT_EQ(copy.layer(2)->firstElement, 3);
}

TEST(Graph, AMemberTakesItsParentsResolutionAndFont) {
  Graph parent(0, kMultipleGraph, nullptr, nullptr);
  parent.resolution = 96;
  GrFontRef font;
  LogFont big = graphDefaultFont();
  big.height = -1500;
  internFont(font, big);
  parent.setOwnFont(font);
  Graph* member = addMember(parent);
  EXPECT_EQ(member->resolution, 96);
  ASSERT_NE(member->ownFont(), nullptr);
  // Compares the font references by value, since the member may hold its own copy.
  EXPECT_EQ(*member->ownFont(), font);
  // Top-level graphs scale the default font by resolution / 72.
  EXPECT_EQ(parent.unitScale(), 96);
}

TEST(GraphObjectTree, ChildSlots) {
  Graph g(0x10, 0, nullptr, nullptr);
  EXPECT_EQ(g.childAt(-1), nullptr);
  EXPECT_EQ(g.childAt(g.childCount()), nullptr);
  auto* legend = new GraphObject(&g);
  // Slot 7 is the last fixed one. Removing from a fixed slot empties it and keeps the count at 8;
  // removing from an empty slot gives 0.
  g.setChildAt(7, legend);
  EXPECT_EQ(g.removeChildAt(7), 1);
  EXPECT_EQ(g.childAt(7), nullptr);
  EXPECT_EQ(g.childCount(), 8);
  EXPECT_EQ(g.removeChildAt(7), 0);
  auto* first = new GraphObject(&g);
  auto* second = new GraphObject(&g);
  g.addChild(first);
  g.addChild(second);
  EXPECT_EQ(g.childAt(8), first);
  EXPECT_EQ(g.removeChildAt(8), 1);
  EXPECT_EQ(g.childAt(8), second);  // later user objects move down
  EXPECT_EQ(second->topGraph(), &g);
  EXPECT_EQ(second->drawContext(), g.drawContext());
}

TEST(GraphObjectTree, RealisedFontsAreAtLeastOnePixel) {
  Graph g(0x10, 0, nullptr, nullptr);
  auto* text = new GraphObject(&g);
  g.addChild(text);
  text->setOwnFont(GrFontRef{0, 0, -1200});
  struct Case {
    double unitsPerPixel;
    int32_t extra;
    int32_t pixels;
  };
  // The pixel height is the font height times the scale, plus the extra: 1200 x 0.04 = 48, and 48
  // + 2 = 50. 1200 x 0.0001 = 0.12 would round to nothing, so it is raised to 1, as is the
  // negative sum with -5.
  const Case cases[] = {{0.04, 0, 48}, {0.0001, 0, 1}, {0.04, 2, 50}, {0.0001, -5, 1}};
  for (const Case& c : cases) {
    g.unitsX = g.unitsY = c.unitsPerPixel;
    const auto& made = text->realiseFont(c.extra);
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(made->font.height, -c.pixels) << c.unitsPerPixel;
    EXPECT_EQ(g.drawContext()->selectedFont().font.height, -c.pixels);
  }
  // Without a scale nothing is made; an object without a font takes its parent's.
  auto* plain = new GraphObject(&g);
  g.addChild(plain);
  EXPECT_EQ(plain->font(), g.ownFont());
  // A zero scale gives no usable height, so no font is made.
  g.unitsY = 0;
  EXPECT_FALSE(text->realiseFont(0).has_value());
  // Without a parent there is no font to fall back on, yet a draw context is still returned.
  GraphObject orphan(nullptr);
  EXPECT_EQ(orphan.font(), nullptr);
  EXPECT_FALSE(orphan.realiseFont(0).has_value());
  EXPECT_NE(orphan.drawContext(), nullptr);
}

TEST(MemberIteration, WalksLeafGraphsDepthFirst) {
  Graph top(0, kMultipleGraph, nullptr, nullptr);
  Graph* a = addMember(top);
  // A multiple graph inside the top one. The walk lists its leaves b and c in its place, between a
  // and d, and not the nested graph itself.
  auto* nested = new Graph(0, kMultipleGraph, &top, nullptr);
  top.addChild(nested);
  Graph* b = addMember(*nested);
  Graph* c = addMember(*nested);
  top.addChild(new GraphObject(&top));  // not a graph: skipped
  Graph* d = addMember(top);
  EXPECT_EQ(members(top), (std::vector<Graph*>{a, b, c, d}));
  EXPECT_EQ(top.lastMember(), d);
  EXPECT_EQ(top.countTopGraphMembers(), 4);
  // A border graph of a series is no member.
  d->memberIndex = 0;
  // The chain is kept between walks, and writing memberIndex directly doesn't renew it, so it has
  // to be reset by hand here.
  top.resetTopMemberChain();
  EXPECT_EQ(members(top), (std::vector<Graph*>{a, b, c}));
  // Removing a member makes the next walk rebuild the chain.
  d->memberIndex = -1;
  // The removal is made on the nested graph, yet it must clear the chain kept by the top graph;
  // otherwise the next walk would still reach b.
  EXPECT_EQ(nested->removeChildAt(0), 1);
  EXPECT_EQ(top.memberNext, nullptr);
  EXPECT_EQ(members(top), (std::vector<Graph*>{a, c, d}));

  Graph alone(0x10, 0, nullptr, nullptr);
  // A single graph counts as its own only member, so loops over members work for both kinds.
  EXPECT_EQ(alone.firstMember(), &alone);
  EXPECT_EQ(alone.nextMember(), nullptr);
  EXPECT_EQ(alone.countTopGraphMembers(), 1);
}

TEST(MemberIteration, EachThreadHasItsOwnCursor) {
  Graph top(0, kMultipleGraph, nullptr, nullptr);
  std::vector<Graph*> expected;
  for (int32_t i = 0; i < 6; ++i) expected.push_back(addMember(top));
  ASSERT_EQ(members(top), expected);  // the chain is built before the threads share it
  // The threads only count mismatches; the check is made once both have been joined.
  std::atomic<int32_t> wrong{0};
  const auto walk = [&] {
    // Many rounds make it likely that the two walks overlap; a shared cursor would then skip or
    // repeat members.
    for (int32_t round = 0; round < 2000; ++round) {
      if (members(top) != expected) wrong.fetch_add(1);
    }
  };
  std::thread one(walk);
  std::thread two(walk);
  one.join();
  two.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(MemberAttributes, TheChainListsTheMembersSetsAndIsLetGo) {
  // Held by pointer so that the test can destroy the tree itself at the end, while the sets are
  // still linked.
  auto top = std::make_unique<Graph>(0, kMultipleGraph, nullptr, nullptr);
  Graph* a = addMember(*top);
  Graph* b = addMember(*top);
  top->linkMemberAttributes();
  EXPECT_EQ(top->attributes()->next(), a->attributes());
  EXPECT_EQ(a->attributes()->next(), b->attributes());
  EXPECT_EQ(b->attributes()->next(), nullptr);
  // Attributes applied to the multiple graph reach the members along the
  // source's chain, the source itself past its end.
  GrAttributes source(1, true, 0, false, false, false);
  source.backgroundColour = 0x111111;
  source.next()->backgroundColour = 0x222222;
  top->applyAttributes(&source, 0x08, 0);
  EXPECT_EQ(top->attributes()->backgroundColour, 0x111111u);
  EXPECT_EQ(a->attributes()->backgroundColour, 0x222222u);
  EXPECT_EQ(b->attributes()->backgroundColour, 0x111111u);
  // A member removed while linked, then the whole tree: no set is freed twice.
  EXPECT_EQ(top->removeChildAt(0), 1);
  // Linking again after the removal leads from the top set straight to b's.
  top->linkMemberAttributes();
  EXPECT_EQ(top->attributes()->next(), b->attributes());
  top.reset();
}

TEST(Graph, TheUnionSampleWidensOverLayersOfOneStructure) {
  Graph g(0x10, 0, nullptr, nullptr);
  const auto data = testing::matrixOfColumns({std::vector<double>(10, 1.0)});
  const vsample frame(10);
  // The ranges 2 to 5 and 4 to 8 lie in one frame of ten, so the union runs from 2 to 8. It is a
  // sample of its own, and the layers keep theirs.
  g.addLayer(0x10, 0, 32000)->setData(*data, &frame, nullptr, 2, 5);
  g.addLayer(0x20, 0, 32000)->setData(*data, &frame, nullptr, 4, 8);
  vsample* joined = g.sample();
  ASSERT_NE(joined, nullptr);
  EXPECT_NE(joined, g.layer(0)->sample());
  EXPECT_EQ(joined->first(), 2);
  EXPECT_EQ(joined->last(), 8);
  // A layer of another frame stops the widening; one contributor is used as it is.
  Graph other(0x10, 0, nullptr, nullptr);
  const vsample longer(12);
  other.addLayer(0x10, 0, 32000)->setData(*data, &frame, nullptr, 2, 5);
  other.addLayer(0x10, 0, 32000)->setData(*data, &longer, nullptr, 0, 9);
  // The same pointer, not just an equal range: with one contributor no new sample is made.
  EXPECT_EQ(other.sample(), other.layer(0)->sample());
}

TEST(MemberAttributes, EditsPropagateToTheOtherMembers) {
  Graph top(0, kMultipleGraph, nullptr, nullptr);
  Graph* a = addMember(top);
  Graph* b = addMember(top);
  top.attributes()->backgroundColour = 0x010101;
  // The mask picks which group of attributes is passed on: 0x08 covers the background colour,
  // 0x200 below the legend position.
  top.propagateToMembers(0x08, 0);
  EXPECT_EQ(a->attributes()->backgroundColour, 0x010101u);
  EXPECT_EQ(b->attributes()->backgroundColour, 0x010101u);
  // A member's shared legend goes up to the multiple graph and across.
  a->attributes()->setSharedLegend(true);
  a->attributes()->legendPosition = 4;
  a->propagateToMembers(0x200, 0);
  EXPECT_EQ(top.attributes()->legendPosition, 4);
  EXPECT_EQ(b->attributes()->legendPosition, 4);
  // Without a shared legend a member's edit stays its own.
  b->attributes()->setSharedLegend(false);
  b->attributes()->legendPosition = 1;
  b->propagateToMembers(0x200, 0);
  EXPECT_EQ(a->attributes()->legendPosition, 4);
}

TEST(GraphAccessors, FrameSizeInInches) {
  Graph g(0x10, 0, nullptr, nullptr);
  GrAttributes& a = *g.attributes();
  // Sizes are stored in hundredths of an inch. NA for both gives the default of 5 by 3 inches and
  // sets flag 0x02; a given size clears it.
  g.setFrameSize(NA, NA);
  EXPECT_EQ(a.frameWidth, 500);
  EXPECT_EQ(a.frameHeight, 300);
  EXPECT_EQ(a.frameFlags & 0x02, 0x02);
  // Both values are out of range: 50 inches is cut to 3000, and 0.1 inch, which would be 10, is
  // raised to 25.
  g.setFrameSize(50, 0.1);
  EXPECT_EQ(a.frameWidth, 3000);
  EXPECT_EQ(a.frameHeight, 25);
  EXPECT_EQ(a.frameFlags & 0x02, 0);
  // Rounded, not cut off: 2.999 x 100 = 299.9 gives 300. 4.56 x 100 falls just under 456 in
  // binary, so cutting off would give 455.
  g.setFrameSize(4.56, 2.999);
  EXPECT_EQ(a.frameWidth, 456);
  EXPECT_EQ(a.frameHeight, 300);
  // A set bit in the fixed mask locks the attribute, so the next call changes nothing.
  a.fixedMask = 0x02;
  g.setFrameSize(1, 1);
  EXPECT_EQ(a.frameWidth, 456);
}

TEST(GraphAccessors, PixelSizes) {
  Graph g(0x10, 0, nullptr, nullptr);
  // Lengths are in units of 1/7200 inch.
  g.width = 7200 * 100;  // 100 inches
  g.height = 7200 * 100;
  EXPECT_DOUBLE_EQ(g.widthInches(), 100);
  // The argument is multiplied by the graph's width in inches and by the screen's pixels per inch.
  // Across, the result is capped at 32767; the same call for the height is not.
  EXPECT_EQ(g.inchesToPixelsX(10), 32767);
  EXPECT_EQ(g.inchesToPixelsY(10), 10 * 100 * Graph::screenPixelsPerInch());
  g.width = 7200;
  EXPECT_EQ(g.inchesToPixelsX(0.5), Graph::screenPixelsPerInch() / 2);
}

TEST(GraphAccessors, SizesWaitForTheDrawingToEnd) {
  Graph g(0x10, 0, nullptr, nullptr);
  g.width = 7200 * 2;
  auto* record = new GraphDrawRecord;
  g.setDrawRecord(record);
  // The drawing must have begun before the reader starts, or the reader would have nothing to wait
  // for.
  record->beginDrawing();
  EXPECT_EQ(g.activeDrawThread(), record);
  std::atomic<bool> ended{false};
  std::atomic<bool> sawEnd{false};
  std::thread reader([&] {
    const double inches = g.widthInches();
    sawEnd = ended.load() && inches == 2;
  });
  // Gives the reader time to arrive and wait. A reader that starts late still passes, so a slow
  // machine causes no false failure.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  // Set before endDrawing(), so a reader that waited finds it true; one that didn't wait most
  // likely finds it false.
  ended = true;
  record->endDrawing();
  reader.join();
  EXPECT_TRUE(sawEnd.load());
  EXPECT_EQ(g.activeDrawThread(), nullptr);
  record->release();  // the drawing side's hold; the graph releases its own
}

// A drawing lays the graph out again (its legend and axis titles are made
// anew), so a copy of the drawn graph, a copy into it, a procedure on it and
// a picture of it (an export, a spool's measure) each wait until the drawing
// has ended.
TEST(GraphAccessors, CopiesAndProceduresWaitForTheDrawingToEnd) {
  struct Case {
    const char* what;
    void (*act)(Graph& drawn);
  };
  const Case cases[] = {
      {"a frozen copy", [](Graph& drawn) { delete drawn.frozenCopy(); }},
      {"a copy of it", [](Graph& drawn) { Graph(0x10, 0, nullptr, nullptr).copyFrom(drawn); }},
      {"a copy into it", [](Graph& drawn) { drawn.copyFrom(Graph(0x10, 0, nullptr, nullptr)); }},
      {"a procedure", [](Graph& drawn) { (void)drawn.runProc(203, {}, vstring()); }},
      {"a picture's measure",
       [](Graph& drawn) {
         int32_t width = 0;
         int32_t height = 0;
         GraphExportPicture(drawn).naturalExtent(width, height);
       }},
      {"a picture's layout", [](Graph& drawn) { GraphExportPicture(drawn).layout(); }},
  };
  for (const Case& c : cases) {
    Graph g(kMultipleGraph, 0, nullptr, nullptr);
    (void)addMember(g);
    auto* record = new GraphDrawRecord;
    g.setDrawRecord(record);
    record->beginDrawing();
    std::atomic<bool> ended{false};
    std::atomic<bool> sawEnd{false};
    std::thread reader([&] {
      c.act(g);
      // Thread errors belong to the thread that raised them. Only the waiting is tested here, so
      // an error left by the call is dropped.
      threadErrorClear();
      sawEnd = ended.load();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ended = true;
    record->endDrawing();
    reader.join();
    EXPECT_TRUE(sawEnd.load()) << c.what << " ran while the graph was drawn";
    record->release();
  }
}

TEST(GraphDrawing, PumpStopsOnABreakOrAnAbortOfTheTopGraph) {
  Graph top(0, kMultipleGraph, nullptr, nullptr);
  Graph* member = addMember(top);
  auto* record = new GraphDrawRecord;
  top.setDrawRecord(record);
  EXPECT_FALSE(member->pumpDuringDraw());
  // The abort is put on the top graph's record, yet the member's pump must see it, since a member
  // is drawn as part of the whole.
  record->requestAbort();
  EXPECT_TRUE(member->pumpDuringDraw());
  record->clearAbort();
  EXPECT_FALSE(top.pumpDuringDraw());
  threadErrorSet(1);  // a user break
  EXPECT_TRUE(member->pumpDuringDraw());
  // Cleared so that the break doesn't carry over into later tests on this thread.
  threadErrorClear();
  record->release();
}

TEST(GraphAccessors, StyleTextsAndLegendMarks) {
  Graph g(0x10, 0, nullptr, nullptr);
  addDataLayer(g, 0x10, {{1, 2}, {3, 4}});
  g.setSeriesLegendText(1, vstring("b"));
  // The layer has elements 0 and 1 only, so the text for 2 is dropped. Reading a text past the end
  // gives an empty one and must not create a style.
  g.setSeriesLegendText(2, vstring("beyond"));
  EXPECT_STREQ(g.styleText(1).text(), "b");
  const int32_t styles = g.attributes()->styleCount();
  EXPECT_TRUE(g.styleText(2).isEmpty());
  EXPECT_TRUE(g.styleText(40).isEmpty());
  EXPECT_EQ(g.attributes()->styleCount(), styles);  // nothing made
  g.markSeriesLegend(0);
  EXPECT_EQ(g.attributes()->lineStyle(0)->legendFlags, 1);
  // Sets flag 4 on one element's style, apart from flag 1, which markSeriesLegend() sets.
  g.layer(0)->setElementLegendFlag4(1);
  EXPECT_EQ(g.layer(0)->elementLineStyle(1)->legendFlags, 4);
  EXPECT_TRUE(g.firstLayerHasData());
}

}  // namespace
}  // namespace tamrix
