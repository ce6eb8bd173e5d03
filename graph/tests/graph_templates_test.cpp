// Graph templates through the TEMPLATE command: the global defaults, the
// built-in styles, template files of the settings folder and graphs of the
// page; and the user's graph defaults read at start-up.

#include <gmock/gmock.h>

#include <filesystem>
#include <memory>
#include <initializer_list>
#include <string>
#include <vector>

#include "graph/build/live_graph.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/objects/gr_text_object.h"
#include "graph/pages/graph_templates.h"
#include "platform/settings/ini_file.h"
#include "platform/testing/test_support.h"
#include "runtime/text/win_file_specification.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"
#include "workfile/object_image.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

// Each test starts on a fresh annual page with two frozen graphs: g drawn from the series x, and
// g2 from its square y. Tests change the attributes of one graph, apply a template to the other or
// to itself, and read the attributes back.
class GraphTemplates : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    testing::ThreadErrorFixture::SetUp();
    page_ = std::make_unique<testing::CreatedWorkfile>("a 1990 1999");
    // Order matters: y needs x, and each freeze needs its series. A failing command ends the
    // set-up, and the test body is then not run.
    for (const char* line : {"series x = @trend", "series y = x^2", "freeze(g) x.line", "freeze(g2) y.line"})
      ASSERT_EQ(testing::runCommandLine(line), 0) << line;
    // The template tests write files here; creating a folder that already exists is no error.
    fs::create_directories(platform::settingsFolder());
  }
  void TearDown() override {
    // The page goes first, while the base fixture is still set up.
    page_.reset();
    testing::ThreadErrorFixture::TearDown();
  }
  // A page can hold the graph directly or inside a LiveGraph, so both are tried. An unknown name
  // gives null, which the callers below don't check: they must name a graph that exists.
  Graph* graph(const char* name) {
    nobject* o = (*page_)->findObject(vstring(name), typecode::kGraph, false);
    if (auto* live = dynamic_cast<LiveGraph*>(o)) return live->graph();
    return dynamic_cast<Graph*>(o);
  }
  // Looks the graph up anew on each call, so a read after a template sees the set the graph has by
  // then.
  GrAttributes& attributesOf(const char* name) { return *graph(name)->attributes(); }
  // TEMPLATE on a graph as the command gives it: the name and the options,
  // upper-cased.
  int32_t templateOf(const char* target, const char* name, std::initializer_list<const char*> options = {}) {
    std::vector<vstring> list;
    for (const char* o : options) list.emplace_back(o);
    // The result is 1 when a template was applied and 0 when none was. The error code must be 0
    // either way: a missing template is not an error.
    const int32_t applied = graph(target)->applyTemplateCommand(vstring(name), list);
    EXPECT_EQ(currentThreadErrorCode(), 0);
    return applied;
  }
  // A template file: graph g2 stored as a single-object image.
  void storeTemplate(const fs::path& path) {
    // The step up to viewObject needs no check; the step across to nobject is checked at run time
    // and can give null. A failed ASSERT leaves only this helper, and the calling test goes on.
    auto* named = dynamic_cast<nobject*>(static_cast<viewObject*>(graph("G2")));
    ASSERT_NE(named, nullptr);
    ASSERT_TRUE(storeObjectImage(std::make_unique<WinFileSpecification>(vstring(path.string().c_str())), *named));
  }

  std::unique_ptr<testing::CreatedWorkfile> page_;
};

TEST_F(GraphTemplates, GlobalDefaultsKeepTheAxesUnlessAsked) {
  for (const char* name : {"default", "global"}) {
    SCOPED_TRACE(name);
    GrAttributes& a = attributesOf("G");
    a.backgroundColour = 0x010203;
    a.axes[0].rangeMode = 2;
    a.axes[0].userMax = 50;
    EXPECT_EQ(templateOf("G", name), 1);
    EXPECT_EQ(attributesOf("G").backgroundColour, graphDefaultAttributes().backgroundColour);
    EXPECT_EQ(attributesOf("G").axes[0].userMax, 50);
  }
  // The axis still holds 50 from the loop, so a changed maximum can only come from option A.
  EXPECT_EQ(templateOf("G", "DEFAULT", {"A"}), 1);
  EXPECT_EQ(attributesOf("G").axes[0].userMax, graphDefaultAttributes().axes[0].userMax);
}

TEST_F(GraphTemplates, BuiltInStylesMatchWithoutCase) {
  const GrAttributes modern(30, false, 4, false, false, false);
  for (const char* name : {"modern", "MoDeRn"}) {
    SCOPED_TRACE(name);
    // Set again in each round, so the second spelling can't pass on the first one's result.
    attributesOf("G").backgroundColour = 0x010203;
    EXPECT_EQ(templateOf("G", name), 1);
    EXPECT_EQ(attributesOf("G").backgroundColour, modern.backgroundColour);
    EXPECT_EQ(attributesOf("G").lineStyle(0)->lineColour, modern.lineStyle(0)->lineColour);
  }
}

TEST_F(GraphTemplates, MissingTemplatesAndTheGraphItselfChangeNothing) {
  GrAttributes& a = attributesOf("G");
  a.backgroundColour = 0x010203;
  // G names the target itself, NOSUCH names nothing; both give 0 and leave the colour alone.
  for (const char* name : {"G", "NOSUCH"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(templateOf("G", name), 0);
    EXPECT_EQ(attributesOf("G").backgroundColour, 0x010203u);
  }
}

TEST_F(GraphTemplates, AnotherGraphOfThePageAndItsObjects) {
  attributesOf("G2").backgroundColour = 0x0A0B0C;
  Graph& g2 = *graph("G2");
  g2.addChild(new GrTextObject(&g2, false, "From g2", 3));
  Graph& g = *graph("G");
  auto* mine = new GrTextObject(&g, false, "Mine", 3);
  auto* keptText = new GrTextObject(&g, false, "Kept", 3);
  // Bit 0x04 marks an object as kept: with option T, "Kept" survives the template while "Mine",
  // without the bit, is dropped.
  keptText->drawFlags = static_cast<uint16_t>(keptText->drawFlags | 0x04);
  g.addChild(mine);
  g.addChild(keptText);
  EXPECT_EQ(templateOf("G", "G2", {"T"}), 1);
  EXPECT_EQ(g.attributes()->backgroundColour, 0x0A0B0Cu);
  // The template's free objects first, then the graph's kept ones.
  std::vector<std::string> texts;
  for (int32_t i = kFirstUserSlot; i < g.childCount(); ++i)
    if (auto* t = dynamic_cast<GrTextObject*>(g.childAt(i))) texts.push_back(t->text);
  // back() below needs at least one entry, so an empty list must stop the test here.
  ASSERT_FALSE(texts.empty());
  EXPECT_THAT(texts, ::testing::Contains("From g2"));
  EXPECT_EQ(texts.back(), "Kept");
  EXPECT_THAT(texts, ::testing::Not(::testing::Contains("Mine")));
}

TEST_F(GraphTemplates, TypeChangeOptionsResetAndNameTemplates) {
  Graph& g2 = *graph("G2");
  attributesOf("G2").backgroundColour = 0x0A0B0C;
  g2.addChild(new GrTextObject(&g2, false, "From g2", 3));
  Graph& g = *graph("G");
  // Empty slots are null and aren't counted.
  const auto objectCount = [&g] {
    int32_t n = 0;
    for (int32_t i = kFirstUserSlot; i < g.childCount(); ++i) n += g.childAt(i) != nullptr ? 1 : 0;
    return n;
  };
  const int32_t own = objectCount();
  // NT: the attributes only.
  const vstring withoutObjects[] = {vstring("T=G2"), vstring("NT")};
  // NT takes the colour of g2 but not its text object, so the object count stays as it was.
  g.applyTypeTemplateOptions(withoutObjects);
  EXPECT_EQ(g.attributes()->backgroundColour, 0x0A0B0Cu);
  EXPECT_EQ(objectCount(), own);
  const vstring withObjects[] = {vstring("T=G2")};
  g.applyTypeTemplateOptions(withObjects);
  EXPECT_GT(objectCount(), 0);
  const vstring reset[] = {vstring("RESET")};
  g.applyTypeTemplateOptions(reset);
  EXPECT_EQ(g.attributes()->backgroundColour, graphDefaultAttributes().backgroundColour);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(GraphTemplates, BoldAndWide) {
  GrAttributes& a = attributesOf("G");
  // Both widths are set before g2 copies this look, so they are the starting point for the bold
  // option below.
  a.lineStyle(0, true)->lineWidth = 1;
  a.lineStyle(1, true)->lineWidth = 6;
  // The graph's own styles come back after the copy: the template is the
  // graph's own look here, with the tweaks on top.
  EXPECT_EQ(templateOf("G2", "G"), 1);
  // B thickens the lines, here 1 to 4 and 6 to 8; W makes the frame at least 2.5 times as wide as
  // it is high.
  EXPECT_EQ(templateOf("G", "G2", {"B", "W"}), 1);
  const GrAttributes& after = attributesOf("G");
  EXPECT_EQ(after.lineStyle(0)->lineWidth, 4);
  EXPECT_EQ(after.lineStyle(1)->lineWidth, 8);
  EXPECT_GE(after.frameWidth, after.frameHeight * 2.5);
}

TEST_F(GraphTemplates, TemplateFilesOfTheSettingsFolder) {
  attributesOf("G2").backgroundColour = 0x0D0E0F;
  const fs::path folder = platform::settingsFolder();
  // The template name ABC is looked up as ABCT with an extension. The unreadable .in6 file beside
  // it must not keep the .ini file from being used.
  storeTemplate(folder / "ABCT.ini");
  testing::writeFileBytes(folder / "ABCT.in6", "not a workfile");
  // The file's object is a graph of the page no more: the page's g2 changes.
  attributesOf("G2").backgroundColour = 0x111111;
  EXPECT_EQ(templateOf("G", "ABC"), 1);
  EXPECT_EQ(attributesOf("G").backgroundColour, 0x0D0E0Fu);

  // A name that is no object name never reaches a file outside the folder.
  storeTemplate(folder.parent_path() / "XT.in6");
  attributesOf("G").backgroundColour = 0x010203;
  // The file just stored is where ../X would lead, so null means the name was refused, not that
  // the file was missing.
  EXPECT_EQ(readTemplateFile(vstring("../X")), nullptr);
  EXPECT_EQ(templateOf("G", "../X"), 0);
  EXPECT_EQ(attributesOf("G").backgroundColour, 0x010203u);
  fs::remove(folder.parent_path() / "XT.in6");
  fs::remove(folder / "ABCT.ini");
  fs::remove(folder / "ABCT.in6");
}

TEST_F(GraphTemplates, GraphDefaultsAtStartUp) {
  // The defaults are shared by the whole process. This copy is put back at the end, so later tests
  // don't see the colour and height loaded here.
  const std::unique_ptr<GrAttributes> saved = graphDefaultAttributes().clone();
  const uint32_t before = graphDefaultAttributes().backgroundColour;
  // Missing and damaged files leave the built-in defaults.
  fs::remove(graphDefaultsPath());
  EXPECT_FALSE(loadGraphDefaults());
  // A damaged file gives the same result as a missing one: false, no thread error and unchanged
  // defaults.
  testing::writeFileBytes(graphDefaultsPath(), "damaged");
  EXPECT_FALSE(loadGraphDefaults());
  EXPECT_EQ(graphDefaultAttributes().backgroundColour, before);
  EXPECT_EQ(currentThreadErrorCode(), 0);

  attributesOf("G2").backgroundColour = 0x202122;
  attributesOf("G2").frameHeight = 5;  // normalised to 280 when taken
  storeTemplate(graphDefaultsPath());
  EXPECT_TRUE(loadGraphDefaults());
  EXPECT_EQ(graphDefaultAttributes().backgroundColour, 0x202122u);
  EXPECT_EQ(graphDefaultAttributes().frameHeight, 280);
  fs::remove(graphDefaultsPath());
  // The checks in this body are EXPECTs, which don't end the test, so a failed one still reaches
  // this restore.
  saved->copyTo(&graphDefaultAttributes(), false);
}

}  // namespace
}  // namespace tamrix
