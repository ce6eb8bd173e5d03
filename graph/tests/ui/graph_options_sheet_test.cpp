// The graph options sheet offscreen, run modally with scripted answers:
// the pages its tree holds for each kind of graph, the page each start
// code opens, its own buttons, and what OK, Cancel, Apply, "Undo Page" and
// "Apply page options to all graphs" leave in the graph and its members.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTreeWidgetItem>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/series/fstring_array.h"
#include "graph/build/live_graph.h"
#include "graph/controls/attribute_items.h"
#include "graph/controls/ui/attribute_combo.h"
#include "graph/controls/ui/colour_combo.h"
#include "graph/controls/ui/display_lists.h"
#include "graph/controls/ui/label_lists.h"
#include "graph/device/face_table.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/model/options_sheet.h"
#include "graph/objects/gr_text_object.h"
#include "graph/objects/object_dialogs.h"
#include "graph/objects/ui/object_dialog_templates.h"
#include "graph/pages/graph_templates.h"
#include "graph/pages/option_session.h"
#include "graph/tests/graph_fixtures.h"
#include "graph/ui/element_pages.h"
#include "graph/ui/font_page.h"
#include "graph/ui/frame_pages.h"
#include "graph/ui/graph_option_page.h"
#include "graph/ui/graph_options_sheet.h"
#include "graph/ui/legend_page.h"
#include "graph/ui/obs_axis_page.h"
#include "graph/ui/obs_label_dialogs.h"
#include "graph/ui/settings_pages.h"
#include "graph/ui/template_pages.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/layout/dialog_units.h"
#include "gui/qt_backend.h"
#include "platform/settings/ini_file.h"
#include "platform/testing/test_support.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/settings_keys.h"
#include "runtime/settings/settings_store.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// Whether the page's combo or list draws its items with the delegate.
template <typename Delegate>
bool drawnBy(const GrOptPage& page, int32_t id) {
  // The id may belong to a list or to a combo, and each hands out its delegate by its own method.
  // Any other control, or none, leaves the delegate null and the answer false.
  const auto* view = qobject_cast<const QAbstractItemView*>(page.item(id));
  const auto* combo = qobject_cast<const QComboBox*>(page.item(id));
  const QAbstractItemDelegate* d = view != nullptr    ? view->itemDelegate()
                                   : combo != nullptr ? combo->itemDelegate()
                                                      : nullptr;
  return dynamic_cast<const Delegate*>(d) != nullptr;
}

// Two elements of eight points, one rising from 1 to 8 and one falling from 20 to 13. The tests
// pass axis 2 for a horizontal graph and other type codes for bars or boxplots.
std::unique_ptr<Graph> lineGraph(int32_t seriesAxis = 0, uint32_t type = grtype::kLine) {
  auto g = std::make_unique<Graph>(type, 0, nullptr, nullptr);
  std::vector<double> a;
  std::vector<double> b;
  for (int32_t i = 0; i < 8; ++i) {
    a.push_back(1 + i);
    b.push_back(20 - i);
  }
  GraphLayer* layer = testing::addDataLayer(*g, type, {a, b});
  // The axes have to be requested before rebuildScales, which works out the scales from the
  // elements assigned to them.
  layer->elementLineStyle(0)->setRequestedAxis(seriesAxis);
  layer->elementLineStyle(1)->setRequestedAxis(seriesAxis);
  g->rebuildScales(-1);
  return g;
}

// The two line graphs end with this function, so callers reach the members only through the graph
// returned, by firstMember, nextMemberOf or the chain of attributes.
std::unique_ptr<Graph> multipleGraph() {
  auto a = lineGraph();
  auto b = lineGraph();
  std::vector<nobject*> list{a.get(), b.get()};
  auto m = std::make_unique<Graph>(std::span<nobject* const>(list));
  m->linkMemberAttributes();
  return m;
}

// The labels of the tree: "Group: page, page".
std::vector<std::string> treeOf(GrPropertySheet& s) {
  // Reads two levels, the groups and their pages. A group without pages would give its name and a
  // colon alone.
  std::vector<std::string> out;
  for (int i = 0; i < s.tree().topLevelItemCount(); ++i) {
    QTreeWidgetItem* top = s.tree().topLevelItem(i);
    std::string line = ui::qt::fromQString(top->text(0)) + ":";
    for (int k = 0; k < top->childCount(); ++k)
      line += (k == 0 ? " " : ", ") + ui::qt::fromQString(top->child(k)->text(0));
    out.push_back(line);
  }
  return out;
}

// The cast to a reference throws for any other window, so a test cannot go on with the wrong
// dialog.
GrPropertySheet& sheetOf(gui::ModalWindow& w) { return dynamic_cast<GrPropertySheet&>(w); }
// isHidden looks at the control's own flag and not at its parents, so the answer does not depend
// on whether the sheet is on screen.
bool shown(gui::ModalWindow& w, int32_t id) { return w.item(id) != nullptr && !w.item(id)->isHidden(); }
bool enabled(gui::ModalWindow& w, int32_t id) { return w.item(id) != nullptr && w.item(id)->isEnabled(); }
// A control that is absent or is no button counts as unchecked.
bool checked(gui::ModalWindow& w, int32_t id) {
  const auto* b = qobject_cast<const QAbstractButton*>(w.item(id));
  return b != nullptr && b->isChecked();
}

// Picks entry k of the current page's indent combo as the user would.
void pickIndent(GrPropertySheet& s, int32_t k) {
  // The page is opened only when it is not the current one, so a second pick stays on the page and
  // causes no leaving and entering between the two.
  if (s.currentPath() != "Frame & Size/Size & Indents")
    s.tree().clickItem(s.findNode("Frame & Size", "Size & Indents"), true);
  GrOptPage* page = s.currentOptPage();
  ASSERT_NE(page, nullptr);
  auto* c = qobject_cast<QComboBox*>(page->item(framectl::kIndentX));
  ASSERT_NE(c, nullptr);
  // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so the
  // signal is sent by hand. Entry k of this list stands for an indent of k.
  c->setCurrentIndex(k);
  Q_EMIT c->activated(k);
}

// An ASSERT here ends only this helper and not the calling test. The page being left may also
// refuse to go, as the observation axis page does with a bad date format, so callers to whom it
// matters check currentPath().
void openPage(GrPropertySheet& s, const char* group, const char* child) {
  QTreeWidgetItem* node = s.findNode(group, child);
  ASSERT_NE(node, nullptr) << group << "/" << child;
  s.tree().clickItem(node, true);
}

// Runs the sheet with one scripted visit: `inspect` sees it, then `button`.
int32_t runSheet(Graph* g, int32_t mode, const std::function<void(GrPropertySheet&)>& inspect,
                 int32_t button = 2, bool ownWindow = true) {
  // Button 1 is OK and 2 is Cancel. Cancel is the default, so a visit that only looks leaves the
  // graph as it was. The inspector is held by reference, which is enough because the sheet runs
  // modally inside this call.
  gui::ScriptedDialogs script;
  script.expect({"GRT_SHEET", {}, button, [&](gui::ModalWindow& w) { inspect(sheetOf(w)); }});
  const int32_t result = runGraphOptionsSheet(g, ownWindow, mode);
  EXPECT_EQ(script.pending(), 0u);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(script.unexpected().empty()) << script.unexpected().front();
  return result;
}

// Saves what the widget draws offscreen under the build's screenshot folder. A picture that cannot
// be written fails the test.
void keepPicture(QWidget& w, const char* name) {
  const std::filesystem::path folder = TAMRIX_SCREENSHOT_DIR;
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(w.grab().toImage().save(QString::fromStdString((folder / name).string()), "PNG"));
}

TEST(GraphOptionsSheet, TreeFollowsTheKindOfGraph) {
  // The whole tree is compared, order included, so a page added, renamed or moved has to be
  // entered here too.
  const std::vector<std::string> graphTree = {
      "Graph Type: Basic type",
      "Frame & Size: Color & Border, Size & Indents",
      "Axes & Scaling: Data scaling, Data axis labels, Obs/Date axis, Grid Lines",
      "Legend: Attributes",
      "Graph Elements: Lines & Symbols, Fill Areas, Bar-Area-Pie, Boxplots",
      "Quick Fonts: General",
      "Templates & Objects: Apply template, Manage templates, Object options",
      "Graph Updating: Update rules"};
  auto g = lineGraph();
  (void)runSheet(g.get(), 1, [&](GrPropertySheet& s) {
    // With ownWindow true the sheet shows an Apply button, disabled until something changes; the
    // next visit passes false and the button is hidden.
    EXPECT_EQ(treeOf(s), graphTree);
    EXPECT_EQ(s.windowTitle().toStdString(), "Graph Options");
    EXPECT_TRUE(shown(s, gui::kTreeApplyId)) << "opened from the graph's own window";
    EXPECT_FALSE(enabled(s, gui::kTreeApplyId)) << "nothing to apply yet";
    keepPicture(s, "graph_options_sheet.png");
  });
  (void)runSheet(
      g.get(), 1, [&](GrPropertySheet& s) { EXPECT_FALSE(shown(s, gui::kTreeApplyId)); }, 2, false);

  (void)runSheet(nullptr, 2, [&](GrPropertySheet& s) {
    // Without a graph the sheet edits the defaults. It has no graph type or update rules, a single
    // data axis page, and groups for exporting, samples and freezing that belong to the program's
    // settings.
    EXPECT_EQ(treeOf(s), (std::vector<std::string>{
                             "Frame & Size: Color & Border, Size & Indents",
                             "Axes & Scaling: Data axis, Obs/Date axis, Grid Lines", "Legend: Attributes",
                             "Graph Elements: Lines & Symbols, Fill Areas, Bar-Area-Pie, Boxplots",
                             "Exporting: General", "Samples & Panel Data: General", "Quick Fonts: General",
                             "Templates & Objects: Apply template, Manage templates, Object options",
                             "Graph Freezing: Freeze prompt"}));
    EXPECT_EQ(s.windowTitle().toStdString(), "Graphics Defaults");
    EXPECT_FALSE(shown(s, gui::kTreeApplyId)) << "the defaults sheet has no Apply";
  });

  // The mode passed is still 1: the sheet finds from the graph's type that it needs the boxplot
  // tree, and mode() reports the tree it chose.
  auto box = lineGraph(0, 0x500000);
  (void)runSheet(box.get(), 1, [&](GrPropertySheet& s) {
    EXPECT_EQ(s.mode(), grsheet::kBoxplotTree);
    EXPECT_EQ(treeOf(s).size(), 6u) << "a box-plot tree has no legend group";
    EXPECT_EQ(s.currentPath(), "Boxplots/General");
    EXPECT_EQ(s.findNode("Legend", ""), nullptr);
  });

  // A member opened from a multiple graph gets the narrowest tree, because its other settings are
  // edited on the multiple graph.
  auto m = multipleGraph();
  Graph* member = m->firstMember();
  ASSERT_NE(member, nullptr);
  (void)runSheet(member, 1, [&](GrPropertySheet& s) {
    EXPECT_EQ(treeOf(s),
              std::vector<std::string>{"Graph Elements: Lines & Symbols, Fill Areas, Bar-Area-Pie, Boxplots"})
        << "a member graph has only its elements' pages";
  });
}

// The start code alone does not fix the page. Codes 1 and -1 go by the graph's type, and 10 and 12
// name the axis clicked, so they change places when the graph is horizontal: 10 opens data scaling
// upright and the observation axis when turned.
TEST(GraphOptionsSheet, StartCodesOpenTheirPages) {
  struct Case {
    int32_t mode;
    bool horizontal;
    uint32_t type;
    const char* path;
  } cases[] = {
      {1, false, grtype::kLine, "Graph Elements/Lines & Symbols"},
      {-1, false, 0x20, "Graph Elements/Fill Areas"},
      {1, false, 0x80, "Graph Type/Basic type"},
      {9, false, grtype::kLine, "Legend/Attributes"},
      {10, false, grtype::kLine, "Axes & Scaling/Data scaling"},
      {12, false, grtype::kLine, "Axes & Scaling/Obs/Date axis"},
      {10, true, grtype::kLine, "Axes & Scaling/Obs/Date axis"},
      {12, true, grtype::kLine, "Axes & Scaling/Data scaling"},
      {12, false, 0x1, "Axes & Scaling/Data scaling"},
      {15, false, grtype::kLine, "Templates & Objects/Apply template"},
      {16, false, grtype::kLine, "Axes & Scaling/Data scaling"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << (c.horizontal ? " horizontal" : ""));
    // Axis 2 for both elements is what makes the graph horizontal here.
    auto g = lineGraph(c.horizontal ? 2 : 0, c.type);
    (void)runSheet(g.get(), c.mode, [&](GrPropertySheet& s) { EXPECT_EQ(s.currentPath(), c.path); });
  }
}

TEST(GraphOptionsSheet, OkKeepsAndCancelRestores) {
  auto g = lineGraph();
  GrAttributes& a = *g->attributes();
  const int32_t before = a.marginX;
  // The pick has to differ from the stored indent, or keeping and restoring would look alike: 3 is
  // picked unless it is already there, then 4.
  const int32_t picked = before == 3 ? 4 : 3;
  EXPECT_EQ(runSheet(
                g.get(), 1, [&](GrPropertySheet& s) { pickIndent(s, picked); }, 2),
            2);
  // The page writes into the graph's attributes at once, so Cancel has to undo a change already
  // made. Running Cancel first lets the OK run below start from the untouched value.
  EXPECT_EQ(a.marginX, before) << "Cancel puts the snapshot back";
  EXPECT_EQ(runSheet(
                g.get(), 1, [&](GrPropertySheet& s) { pickIndent(s, picked); }, 1),
            1);
  EXPECT_EQ(a.marginX, picked);
}

// Follows the two buttons through one visit: a change enables both, Undo Page restores the page
// but leaves Apply enabled, and Apply disables itself while keeping the change.
TEST(GraphOptionsSheet, SingleGraphButtonsUndoAndApply) {
  auto g = lineGraph();
  GrAttributes& a = *g->attributes();
  const int32_t before = a.marginX;
  (void)runSheet(
      g.get(), 1,
      [&](GrPropertySheet& s) {
        EXPECT_FALSE(shown(s, sheetctl::kApplyAll)) << "only a frozen multiple graph offers the box";
        EXPECT_EQ(s.itemText(sheetctl::kUndoPage), "Undo Page Edits");
        EXPECT_FALSE(enabled(s, sheetctl::kUndoPage));
        // Picks 5, or 6 when the indent is already 5, so the page has a real change to undo.
        pickIndent(s, before == 5 ? 6 : 5);
        EXPECT_TRUE(enabled(s, sheetctl::kUndoPage));
        EXPECT_TRUE(enabled(s, gui::kTreeApplyId));
        // The mask collects the groups of settings that were changed. It is kept for a single
        // graph too, although the box that shows it is hidden there; the indents belong to group
        // 0x10.
        EXPECT_TRUE(s.session().applyAllMask.meets(GrGroupMask{0x10, 0}))
            << "the change still counts for all graphs";
        s.clickButton(sheetctl::kUndoPage);
        EXPECT_EQ(a.marginX, before);
        EXPECT_FALSE(enabled(s, sheetctl::kUndoPage));
        EXPECT_TRUE(enabled(s, gui::kTreeApplyId)) << "an undo is something to apply";
        // A second change after the undo gives Apply something to write. Leaving with Cancel then
        // shows that Apply does not renew the snapshot.
        pickIndent(s, 7);
        s.clickButton(gui::kTreeApplyId);
        EXPECT_FALSE(enabled(s, gui::kTreeApplyId));
        EXPECT_EQ(a.marginX, 7);
      },
      2);
  EXPECT_EQ(a.marginX, before) << "Cancel after Apply still restores the snapshot";
}

// The first visit leaves the box as the change set it and OK copies the indent to the members; the
// second clears it, so the multiple graph and its members part.
TEST(GraphOptionsSheet, FrozenMultipleGraphAppliesPagesToAllMembers) {
  auto m = multipleGraph();
  Graph* first = m->firstMember();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->attributes(), nullptr);
  GrAttributes& own = *m->attributes();
  const int32_t before = first->attributes()->marginX;
  (void)runSheet(
      m.get(), 1,
      [&](GrPropertySheet& s) {
        EXPECT_TRUE(shown(s, sheetctl::kApplyAll));
        EXPECT_EQ(s.itemText(sheetctl::kUndoPage), "Undo Page");
        EXPECT_FALSE(checked(s, sheetctl::kApplyAll));
        pickIndent(s, 9);
        // Nobody clicked the box: picking the indent ticked it.
        EXPECT_TRUE(checked(s, sheetctl::kApplyAll))
            << "a change goes to every member unless the box is cleared";
        openPage(s, "Templates & Objects", "Apply template");
        EXPECT_FALSE(shown(s, sheetctl::kApplyAll)) << "template pages stand for every group";
        openPage(s, "Frame & Size", "Size & Indents");
        // The box belongs to the page's groups, so it is ticked again on return although the
        // template page hid it.
        EXPECT_TRUE(checked(s, sheetctl::kApplyAll));
      },
      1);
  EXPECT_EQ(own.marginX, 9);
  EXPECT_EQ(first->attributes()->marginX, 9) << "OK copies the page's groups to the members";
  // Shows that 9 was a change for the member and not its starting value.
  EXPECT_NE(before, 9);

  (void)runSheet(
      m.get(), 1,
      [&](GrPropertySheet& s) {
        // The pick comes before the click on purpose. The pick ticks the box and the click clears
        // it; in the other order the click would tick it. Clearing also takes group 0x10 out of
        // the mask.
        pickIndent(s, 2);
        auto* box = qobject_cast<QAbstractButton*>(s.item(sheetctl::kApplyAll));
        ASSERT_NE(box, nullptr);
        box->click();
        EXPECT_FALSE(s.session().applyAllMask.meets(GrGroupMask{0x10, 0}));
      },
      1);
  EXPECT_EQ(own.marginX, 2);
  EXPECT_EQ(first->attributes()->marginX, 9) << "with the box cleared the members keep their own";
}

TEST(GraphOptionsSheet, AMultipleGraphShowsItsMembersSettingsAndType) {
  auto a = lineGraph(0, 0x20);
  auto b = lineGraph(0, 0x20);
  // Only the first member gets the indent of 7, so finding 7 in the multiple graph's record shows
  // which member it was taken from.
  a->attributes()->marginX = 7;
  std::vector<nobject*> list{a.get(), b.get()};
  auto m = std::make_unique<Graph>(std::span<nobject* const>(list));
  m->linkMemberAttributes();
  ASSERT_TRUE(m->isMultiple());
  (void)runSheet(
      m.get(), 1,
      [&](GrPropertySheet& s) {
        // Checked while the sheet is open: by then the multiple graph's own record has been filled
        // with the first member's indent and the members' type.
        EXPECT_EQ(m->attributes()->marginX, 7) << "the first member's settings";
        EXPECT_EQ(m->attributes()->types[0].type & 0xF0FF00FF, 0x20u);
        EXPECT_NE(m->attributes()->types[0].subKind & 0x10, 0u);
        openPage(s, "Graph Type", "Basic type");
        // 375 is the id of the type list on the basic type page.
        auto* types = qobject_cast<QListWidget*>(s.currentOptPage()->item(375));
        ASSERT_NE(types, nullptr);
        ASSERT_NE(types->currentItem(), nullptr);
        EXPECT_EQ(types->currentItem()->text().toStdString(), "Bar") << "the members' type";
      },
      2);
}

// Answers every colour dialog of the combos with OK and the colour set.
class ColourAnswer {
 public:
  // The chooser writes the colour and returns true, which stands for OK. It captures nothing and
  // reads the static answer, so set() can change the colour after it is installed.
  explicit ColourAnswer(uint32_t colour)
      : previous_(LColorCombo::installChooserForTest([](uint32_t& c, QComboBox*) { return c = answer(), true; })) {
    answer() = colour;
  }
  // Puts back the chooser found at construction, so nested objects have to end in reverse order,
  // as scopes see to.
  ~ColourAnswer() { (void)LColorCombo::installChooserForTest(previous_); }
  // A copy would put the previous chooser back a second time, so copying is ruled out.
  ColourAnswer(const ColourAnswer&) = delete;
  ColourAnswer& operator=(const ColourAnswer&) = delete;
  void set(uint32_t colour) { answer() = colour; }

 private:
  // One colour shared by all objects of the class: the last one constructed or set decides what
  // each dialog answers.
  static uint32_t& answer() {
    static uint32_t colour = 0;
    return colour;
  }
  LColorCombo::Chooser previous_;
};

TEST(FrameColorPage, ControlsWriteTheirFieldsAndCancelPutsThemBack) {
  auto g = lineGraph();
  GrAttributes& a = *g->attributes();
  // A copy of the settings part of the record, taken before the sheet edits the live one, for the
  // comparison after Cancel.
  const GrSettings before = static_cast<const GrSettings&>(a);
  ColourAnswer answer(0x123456);
  (void)runSheet(g.get(), 1, [&](GrPropertySheet& s) {
    openPage(s, "Frame & Size", "Color & Border");
    ASSERT_EQ(s.currentPath(), "Frame & Size/Color & Border");
    auto& page = dynamic_cast<GrFrameColorPage&>(*s.currentOptPage());
    // The index is checked against the count first, because setCurrentIndex with an index past the
    // end would clear the combo instead of failing.
    const auto pickCombo = [&](int32_t id, int32_t k) {
      auto* c = qobject_cast<QComboBox*>(page.item(id));
      ASSERT_NE(c, nullptr);
      ASSERT_LT(k, c->count()) << id;
      c->setCurrentIndex(k);
      Q_EMIT c->activated(k);
    };
    const auto click = [&](int32_t id) { qobject_cast<QAbstractButton*>(page.item(id))->click(); };
    // The cases run in this order on one graph and build on each other: the frame fill case also
    // checks that the background set before it is still there. The gradient entries are two-bit
    // fields of frameFlags, so fill entry 2 gives 2 << 12 = 0x2000 and background entry 1 gives 1
    // << 14 = 0x4000.
    struct Case {
      const char* what;
      std::function<void()> act;
      std::function<bool()> holds;
    } cases[] = {
        {"background from the dialog", [&] { pickCombo(framectl::kBackground, 0); },
         [&] { return a.backgroundColour == 0x123456; }},
        {"frame fill from the dialog",
         [&] {
           answer.set(0x0000FF);
           pickCombo(framectl::kFrameFill, 0);
         },
         [&] { return a.plotFillColour == 0x0000FF && a.backgroundColour == 0x123456; }},
        {"grayscale clears the colour bit", [&] { click(framectl::kGrayscale); },
         [&] { return (a.frameFlags & 0x10) == 0; }},
        {"transparent background", [&] { click(framectl::kTransparent); },
         [&] { return (a.frameFlags & 0x20) == ((before.frameFlags & 0x20) ^ 0x20); }},
        {"frame fill dark at top", [&] { pickCombo(framectl::kFillGradient, 2); },
         [&] { return (a.frameFlags & 0x3000) == 0x2000; }},
        {"background light at top", [&] { pickCombo(framectl::kBackgroundGradient, 1); },
         [&] { return (a.frameFlags & 0xC000) == 0x4000; }},
        {"no border", [&] { pickCombo(framectl::kBorderStyle, 16); }, [&] { return a.frameStyle == 16; }},
        {"border width", [&] { pickCombo(framectl::kBorderWidth, 10); },
         [&] { return a.frameLineWidth == 10; }},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      c.act();
      EXPECT_TRUE(c.holds());
    }
    // Choosing a colour replaces the entry and does not add one, which is why the cases above
    // always pick index 0.
    EXPECT_EQ(qobject_cast<QComboBox*>(page.item(framectl::kBackground))->count(), 1)
        << "one entry, the chosen colour";
    EXPECT_EQ(qobject_cast<QComboBox*>(page.item(framectl::kBorderStyle))->itemText(0).toStdString(),
              "Labeled Axes");
    EXPECT_TRUE(drawnBy<FrameCombo>(page, framectl::kBorderStyle));
    keepPicture(page, "graph_frame_colour_page.png");
  });
  // Each field the cases wrote is compared, since the page edited the graph's own record and
  // Cancel has to put all of them back.
  EXPECT_EQ(a.backgroundColour, before.backgroundColour);
  EXPECT_EQ(a.plotFillColour, before.plotFillColour);
  EXPECT_EQ(a.frameFlags, before.frameFlags);
  EXPECT_EQ(a.frameStyle, before.frameStyle);
  EXPECT_EQ(a.frameLineWidth, before.frameLineWidth);

  // Marks the border as fixed by the graph's type; the page has to respond by disabling its style
  // list.
  a.fixedMask |= 0x04;
  (void)runSheet(g.get(), 1, [&](GrPropertySheet& s) {
    openPage(s, "Frame & Size", "Color & Border");
    EXPECT_FALSE(enabled(*s.currentOptPage(), framectl::kBorderStyle)) << "the type fixes the border";
  });
}

TEST(FrameColorPage, MembersTakeTheBackgroundOnOk) {
  auto m = multipleGraph();
  const ColourAnswer answer(0x00FF00);
  (void)runSheet(
      m.get(), 1,
      [&](GrPropertySheet& s) {
        openPage(s, "Frame & Size", "Color & Border");
        // The combo has a single entry that is already current, so sending activated is all it
        // takes to open the chooser.
        auto* c = qobject_cast<QComboBox*>(s.currentOptPage()->item(framectl::kBackground));
        ASSERT_NE(c, nullptr);
        Q_EMIT c->activated(0);
      },
      1);
  // The chain starts at the multiple graph's own record, so the walk begins with next() to visit
  // members only.
  int32_t members = 0;
  for (GrAttributes* a = m->attributes()->next(); a != nullptr; a = a->next(), ++members)
    EXPECT_EQ(a->backgroundColour, 0x00FF00u);
  // Without this count an empty chain would pass, as the loop would check nothing.
  EXPECT_GE(members, 2);
}

// The current page's combo k picked as the user picks it.
void pickOn(GrOptPage& page, int32_t id, int32_t k) {
  // Does for any page what pickIndent does for the indents. The range check comes first, because
  // an index past the end would empty the combo, and activated is sent by hand because
  // setCurrentIndex does not send it.
  auto* c = qobject_cast<QComboBox*>(page.item(id));
  ASSERT_NE(c, nullptr) << id;
  ASSERT_LT(k, c->count()) << id;
  c->setCurrentIndex(k);
  Q_EMIT c->activated(k);
}
// click() on a disabled button does nothing, so a click without effect can mean that the page had
// the control disabled.
void clickOn(GrOptPage& page, int32_t id) {
  auto* b = qobject_cast<QAbstractButton*>(page.item(id));
  ASSERT_NE(b, nullptr) << id;
  b->click();
}
// The cast is not checked, so the id has to be that of a combo on this page.
int32_t comboAt(GrOptPage& page, int32_t id) {
  return qobject_cast<QComboBox*>(page.item(id))->currentIndex();
}

TEST(LinesPage, UseRulesPatternsAndElementSelection) {
  namespace e = elementctl;
  auto g = lineGraph();
  GrAttributes& a = *g->attributes();
  // layerOfElement turns the graph-wide number of an element into its layer and, through k, its
  // place there. The style is looked up anew at each call, so the checks read what is stored now.
  const auto style = [&](int32_t i) {
    int32_t k = 0;
    return g->layerOfElement(i, false, &k)->elementLineStyle(k);
  };
  const uint8_t pattern0 = style(0)->linePattern;
  const uint32_t colour1 = style(1)->lineColour;
  (void)runSheet(g.get(), 1, [&](GrPropertySheet& s) {
    ASSERT_EQ(s.currentPath(), "Graph Elements/Lines & Symbols");
    GrOptPage& p = *s.currentOptPage();
    EXPECT_EQ(p.itemText(e::kSeriesName), "#1  C1");
    // The pattern and width lists show pictures of their lines.
    EXPECT_TRUE(drawnBy<LPatCombo>(p, e::kPattern));
    EXPECT_TRUE(drawnBy<LWidthCombo>(p, e::kWidth));
    EXPECT_EQ(qobject_cast<QComboBox*>(p.item(e::kWidth))->itemText(4), "1.0 pt");
    EXPECT_TRUE(drawnBy<LSymbolCombo>(p, e::kSymbol));
    EXPECT_TRUE(drawnBy<LineDisplayList>(p, e::kList));
    // Bit 0x80 in the pattern or the symbol hides that part and keeps the rest of the value. Use 0
    // hides the symbol, 1 hides the line and 2 shows both.
    pickOn(p, e::kUse, 1);
    EXPECT_NE(style(0)->linePattern & 0x80, 0) << "symbol only hides the line";
    EXPECT_EQ(style(0)->symbol & 0x80, 0);
    // Storing the plain value 3 drops the hiding bit, so the line comes back and the Use list has
    // to move to 2 by itself.
    pickOn(p, e::kPattern, 3);
    EXPECT_EQ(style(0)->linePattern, 3) << "a pattern draws the line again";
    EXPECT_EQ(comboAt(p, e::kUse), 2) << "Line & Symbol";
    pickOn(p, e::kUse, 0);
    EXPECT_NE(style(0)->symbol & 0x80, 0);
    // The same rule from the other side: with the symbol hidden, a chosen symbol clears its bit
    // and leaves the line shown.
    pickOn(p, e::kSymbol, 5);
    EXPECT_EQ(style(0)->symbol, 5) << "a symbol for a hidden symbol draws both";
    EXPECT_EQ(style(0)->linePattern & 0x80, 0);
    pickOn(p, e::kWidth, 10);
    pickOn(p, e::kSymbolSize, 4);
    EXPECT_EQ(style(0)->lineWidth, 10);
    EXPECT_EQ(style(0)->symbolSize, 4);
    // The two "always" choices are kept in two bytes, 1 and 0 or 0 and 1. Comparing them as a pair
    // shows that setting one clears the other.
    clickOn(p, e::kSolidAlways);
    EXPECT_EQ(std::pair(a.axisPosA, a.axisPosB), std::pair(uint8_t{1}, uint8_t{0}));
    clickOn(p, e::kPatternAlways);
    EXPECT_EQ(std::pair(a.axisPosA, a.axisPosB), std::pair(uint8_t{0}, uint8_t{1}));
    pickOn(p, e::kAntialias, 2);
    pickOn(p, e::kInterpolation, 3);
    // Both lists share one byte: interpolation 3 in the upper half and antialiasing 2 in the lower
    // give 0x32.
    EXPECT_EQ(a.seriesGroupMode, 0x32);

    auto* list = qobject_cast<QListWidget*>(p.item(e::kList));
    ASSERT_EQ(list->count(), 2);
    // From here the controls stand for the second element, and the edits below must leave the
    // first alone.
    list->setCurrentRow(1);
    EXPECT_EQ(p.itemText(e::kSeriesName), "#2  C2");
    const uint32_t colour0 = style(0)->lineColour;
    {
      // The block ends the colour answer right after the pick, so the chooser found before it is
      // back for the rest of the visit.
      const ColourAnswer answer(0xFF00FF);
      pickOn(p, e::kColour, 0);
    }
    EXPECT_EQ(style(1)->lineColour, 0xFF00FFu);
    EXPECT_EQ(style(0)->lineColour, colour0) << "the first element keeps its own";
    keepPicture(p, "graph_lines_page.png");
  });
  // Element styles lie apart from the sheet-wide settings, so their restoring on Cancel is checked
  // separately.
  EXPECT_EQ(style(0)->linePattern, pattern0) << "Cancel restores the element styles";
  EXPECT_EQ(style(1)->lineColour, colour1);
}

TEST(LinesPage, AGraphWithoutElementsListsNone) {
  // No data layer is added, so the page has nothing to select. It must open all the same, with its
  // list and pattern controls disabled.
  auto g = std::make_unique<Graph>(grtype::kLine, 0, nullptr, nullptr);
  (void)runSheet(g.get(), 1, [&](GrPropertySheet& s) {
    openPage(s, "Graph Elements", "Lines & Symbols");
    GrOptPage& p = *s.currentOptPage();
    EXPECT_FALSE(enabled(p, elementctl::kList));
    EXPECT_EQ(p.itemText(elementctl::kSeriesName), "None in this Graph");
    EXPECT_FALSE(enabled(p, elementctl::kPattern));
  });
}

// Type 0x20 makes the sheet start on the fill page. The visit ends with OK, so the edits of both
// pages must still be there afterwards.
TEST(FillPages, FillsAndBarWordBits) {
  namespace e = elementctl;
  auto g = lineGraph(0, 0x20);
  GrAttributes& a = *g->attributes();
  const auto style = [&](int32_t i) {
    int32_t k = 0;
    return g->layerOfElement(i, false, &k)->elementLineStyle(k);
  };
  // The flags before any edit. The toggles below are compared with this word, so the test does not
  // depend on which bits start set.
  const uint16_t word = a.displayFlags;
  (void)runSheet(
      g.get(), 1,
      [&](GrPropertySheet& s) {
        ASSERT_EQ(s.currentPath(), "Graph Elements/Fill Areas");
        GrOptPage& fill = *s.currentOptPage();
        EXPECT_TRUE(drawnBy<LGrayShadeCombo>(fill, e::kPattern));
        EXPECT_TRUE(drawnBy<LHatchCombo>(fill, e::kSymbol));
        EXPECT_TRUE(drawnBy<BarDisplayList>(fill, e::kList));
        // The second element is selected first, so its gray, hatch and colour are the ones that
        // change.
        qobject_cast<QListWidget*>(fill.item(e::kList))->setCurrentRow(1);
        pickOn(fill, e::kPattern, 4);
        pickOn(fill, e::kSymbol, 2);
        {
          const ColourAnswer answer(0x0000FF);
          pickOn(fill, e::kColour, 0);
        }
        EXPECT_EQ(style(1)->fillGray, 4);
        EXPECT_EQ(style(1)->fillHatch, 2);
        EXPECT_EQ(style(1)->fillColour, 0x0000FFu);

        openPage(s, "Graph Elements", "Bar-Area-Pie");
        GrOptPage& bars = *s.currentOptPage();
        EXPECT_EQ(checked(bars, e::kOutlineBands), (word & 0x8000) != 0) << "the box shows the stored bit";
        clickOn(bars, e::kLabelAbove);
        // The bar labels are a two-bit field: 0x100 above the bar, 0x200 in the bar and 0 for
        // none. Masking with 0x300 shows that one choice removes the other.
        EXPECT_EQ(a.displayFlags & 0x300, 0x100);
        clickOn(bars, e::kLabelIn);
        EXPECT_EQ(a.displayFlags & 0x300, 0x200) << "in bar clears above bar";
        clickOn(bars, e::kNoLabels);
        EXPECT_EQ(a.displayFlags & 0x300, 0);
        pickOn(bars, e::kBarFill, 2);
        // The entry number of the fill list is stored as it is in the two lowest bits.
        EXPECT_EQ(a.displayFlags & 0x3, 2);
        clickOn(bars, e::kOutlineBands);
        // The exclusive or gives the opposite of the starting bit, so the check holds whether the
        // box began ticked or not.
        EXPECT_EQ(a.displayFlags & 0x8000, (word & 0x8000) ^ 0x8000);
        clickOn(bars, e::kStackPosNeg);
        EXPECT_EQ(a.displayFlags & 0x4000, (word & 0x4000) ^ 0x4000);
      },
      1);
  EXPECT_EQ(style(1)->fillGray, 4) << "OK keeps the edits";
  EXPECT_EQ(a.displayFlags & 0x3, 2);
}

// One set of controls serves five parts of the boxplot, so what a pick changes, and whether a
// control is enabled, depends on the part selected in the list.
TEST(BoxplotPage, PartsChooseTheirControlsAndThePreviewChoosesParts) {
  namespace e = elementctl;
  auto g = lineGraph(0, 0x500000);
  GrAttributes& a = *g->attributes();
  const int32_t meanSymbol = a.boxSymbol(kBoxMean);
  (void)runSheet(
      g.get(), 1,
      [&](GrPropertySheet& s) {
        ASSERT_EQ(s.currentPath(), "Boxplots/General");
        auto& p = dynamic_cast<GrBoxplotPage&>(*s.currentOptPage());
        auto* list = qobject_cast<QListWidget*>(p.item(e::kBoxElement));
        ASSERT_EQ(list->count(), 5);
        // The box is the part selected at first and it has no symbol. The size picked differs from
        // the mean's, 6 if that is 5 and else 5, so a write to the wrong part would show.
        const int32_t size = a.boxSize(kBoxMean);
        pickOn(p, e::kSymbolSize, size == 5 ? 6 : 5);
        EXPECT_EQ(a.boxSize(kBoxMean), size) << "a size for the box changes nothing";
        list->setCurrentRow(kBoxMean);
        {
          const ColourAnswer answer(0x0000FF);
          pickOn(p, e::kColour, 0);
        }
        EXPECT_EQ(a.boxColour(kBoxMean), 0x0000FFu) << "the selected part's colour";
        EXPECT_NE(a.boxColour(kBoxBox), 0x0000FFu);
        // The mean is drawn as a symbol, so it has a symbol and a size but no line pattern; the
        // median below is a line and has the reverse.
        EXPECT_FALSE(enabled(p, e::kPattern));
        EXPECT_TRUE(enabled(p, e::kSymbol));
        EXPECT_TRUE(enabled(p, e::kSymbolSize));
        list->setCurrentRow(kBoxMedian);
        EXPECT_TRUE(enabled(p, e::kPattern));
        EXPECT_FALSE(enabled(p, e::kSymbol));
        // Each click turns the part over, so two clicks return to the start. The symbol must
        // survive, which is why it was read before the sheet opened.
        clickOn(p, e::kShowMean);
        EXPECT_FALSE(a.isBoxShown(kBoxMean));
        clickOn(p, e::kShowMean);
        EXPECT_TRUE(a.isBoxShown(kBoxMean));
        EXPECT_EQ(a.boxSymbol(kBoxMean), meanSymbol) << "hiding and showing keeps the symbol";
        clickOn(p, e::kConfidenceNotch);
        EXPECT_EQ(a.boxConfidence, 2);
        clickOn(p, e::kWidthRoot);
        // The width rule lies in bits 2 and 3 of the flags, so the value is shifted down before it
        // is compared with 2.
        EXPECT_EQ((a.boxFlags >> 2) & 0x3, 2);
        clickOn(p, e::kShowStaples);
        EXPECT_FALSE(a.isBoxShown(kBoxStaples));
        // A click on the mean's row of the preview chooses the mean.
        EXPECT_TRUE(drawnBy<LSymbolCombo>(p, e::kSymbol));
        BoxPlotDisplayList* preview = nullptr;
        // The preview is found by its class among all the page's children, with a dynamic_cast
        // that gives null for the others.
        for (QWidget* w : p.findChildren<QWidget*>()) {
          if (auto* b = dynamic_cast<BoxPlotDisplayList*>(w)) preview = b;
        }
        ASSERT_NE(preview, nullptr);
        // The row is worked out for the preview's present height, so the click lands on the mean
        // whatever size the page was given.
        const int32_t y = boxPlotPreviewRow(96, preview->height());
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(preview->width() / 2.0, y),
                          preview->mapToGlobal(QPointF(0, y)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // sendEvent delivers the press before it returns, so the selection can be read at once.
        // The median was selected until now, so finding the mean means the click was taken.
        QCoreApplication::sendEvent(preview, &press);
        EXPECT_EQ(p.selectedElement(), kBoxMean);
        keepPicture(p, "graph_boxplot_page.png");
      },
      2);
  EXPECT_EQ(a.boxConfidence, 0) << "Cancel restores";
  EXPECT_TRUE(a.isBoxShown(kBoxStaples));
}

// The size typed into the font page's size box.
void typeSize(GrOptPage& p, const char* points) {
  // Typing into the edit does not emit activated, so it is sent by hand with the index unchanged;
  // the page has to take the size from the text.
  auto* c = qobject_cast<QComboBox*>(p.item(fontctl::kSize));
  ASSERT_NE(c, nullptr);
  c->setEditText(QString::fromLatin1(points));
  Q_EMIT c->activated(c->currentIndex());
}

// Font choices wait on the page until they are committed. Leaving through the tree asks first,
// while OK and Apply commit without a question.
TEST(FontPage, LeavingThroughTheTreeAsksAndOkAppliesWithoutAsking) {
  auto g = lineGraph();
  GrAttributes& a = *g->attributes();
  const int32_t legendHeight = a.legendFont.height;
  // The starting height must differ from the one the test sets. Heights are stored as negative
  // hundredths of a point, so 14 points become -1400.
  ASSERT_NE(legendHeight, -1400);
  testing::ScopedScriptedUi ui;
  // The answers are used in order: No for the first time the page is left, Yes for the second.
  // Opening the font page from the legend page asks nothing.
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  (void)runSheet(
      g.get(), 1,
      [&](GrPropertySheet& s) {
        openPage(s, "Quick Fonts", "General");
        GrOptPage& p = *s.currentOptPage();
        typeSize(p, "14");
        clickOn(p, fontctl::kLegend);
        openPage(s, "Legend", "Attributes");
        EXPECT_EQ(a.legendFont.height, legendHeight) << "No leaves the legend font";
        openPage(s, "Quick Fonts", "General");
        EXPECT_FALSE(checked(p, fontctl::kLegend)) << "and clears the box";
        // The size and the box are both set again, since the No above dropped the pending change.
        typeSize(p, "14");
        clickOn(p, fontctl::kLegend);
        openPage(s, "Legend", "Attributes");
        EXPECT_EQ(a.legendFont.height, -1400) << "Yes applies at once";
      },
      1);
  EXPECT_EQ(ui->pendingAnswers(), 0u);
  ASSERT_EQ(ui->shownMessages().size(), 2u);
  EXPECT_EQ(ui->shownMessages()[0].text, "Apply font changes now?");

  auto m = multipleGraph();
  (void)runSheet(
      m.get(), 1,
      [&](GrPropertySheet& s) {
        // This time the font page is still the current one when OK is pressed, so the commit has
        // to come from OK itself.
        openPage(s, "Quick Fonts", "General");
        GrOptPage& p = *s.currentOptPage();
        typeSize(p, "18");
        clickOn(p, fontctl::kAxes);
      },
      1);
  int32_t members = 0;
  Graph* cursor = nullptr;
  // nextMemberOf moves the cursor on at each call and gives null after the last member. A null
  // cursor starts at the first.
  for (Graph* g2 = m->nextMemberOf(cursor); g2 != nullptr; g2 = m->nextMemberOf(cursor), ++members) {
    for (const GrAxisRecord& r : g2->attributes()->axes) EXPECT_EQ(r.labelFont.height, -1800);
  }
  EXPECT_EQ(members, 2) << "every member of a multiple graph";
  // Two messages came from the first visit; the count has not grown, so the commit by OK was
  // silent.
  EXPECT_EQ(ui->shownMessages().size(), 2u) << "OK asks nothing";

  const int32_t axisHeight = a.axes[0].labelFont.height;
  (void)runSheet(
      g.get(), 1,
      [&](GrPropertySheet& s) {
        openPage(s, "Quick Fonts", "General");
        GrOptPage& p = *s.currentOptPage();
        typeSize(p, "20");
        clickOn(p, fontctl::kAxes);
        // Apply has to commit the waiting font change just as OK does, so the height is checked
        // while the sheet is still open.
        s.clickButton(gui::kTreeApplyId);
        EXPECT_EQ(a.axes[0].labelFont.height, -2000) << "Apply commits the page";
      },
      2);
  EXPECT_EQ(a.axes[0].labelFont.height, axisHeight) << "Cancel after Apply restores the snapshot";
}

// The "Font" buttons of the axis, observation axis and legend pages run
// the graph font dialog on their own font and colour.
TEST(FontButtons, EditTheirPagesFontAndColour) {
  // The accessor returns a reference into the attributes given to it, so one row can serve for
  // reading the font before, during and after the visit.
  struct Case {
    int32_t mode;
    const char* group;
    const char* page;
    std::function<GrFontRef&(GrAttributes&)> font;
  };
  const Case cases[] = {
      {10, "Axes & Scaling", "Data axis labels",
       [](GrAttributes& a) -> GrFontRef& { return a.axes[0].labelFont; }},
      {12, "Axes & Scaling", "Obs/Date axis",
       [](GrAttributes& a) -> GrFontRef& { return a.axes[2].labelFont; }},
      {9, "Legend", "Attributes", [](GrAttributes& a) -> GrFontRef& { return a.legendFont; }},
  };
  installGraphObjectDialogs();
  // The font dialog opens through the installed backend, so the Qt one is needed for it to reach
  // the script. The previous backend is kept and put back after the loop.
  auto previous = ui::installUiBackend(std::make_unique<gui::QtUiBackend>());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    auto g = lineGraph();
    GrAttributes& a = *g->attributes();
    // The stored reference is resolved to a full font, so heights and weights can be compared
    // directly.
    LogFont before;
    resolveFont(c.font(a), before);
    (void)runSheet(
        g.get(), c.mode,
        [&](GrPropertySheet& s) {
          openPage(s, c.group, c.page);
          GrOptPage& p = *s.currentOptPage();
          // 158 is the id of the Font button on each of the three pages.
          ASSERT_TRUE(enabled(p, 158));
          // This script is set up inside the visit of the outer one and answers the dialogs opened
          // from the page; it ends before the sheet closes.
          gui::ScriptedDialogs inner;
          // The size is typed and then cancelled, which shows that a cancelled dialog neither
          // stores it nor marks the page as changed.
          inner.expect({grfontdlg::kTemplate, {{grfontdlg::kSize, "14"}}, 2});
          p.clickButton(158);
          EXPECT_FALSE(enabled(s, sheetctl::kUndoPage)) << "a cancelled font dialog changes nothing";
          inner.expect({grfontdlg::kTemplate, {{grfontdlg::kSize, "14"}, {grfontdlg::kStyle, "Bold"}}, 1});
          p.clickButton(158);
          EXPECT_EQ(inner.pending(), 0u);
          LogFont chosen;
          resolveFont(c.font(a), chosen);
          EXPECT_EQ(chosen.height, -1400);
          // Bold is a weight of 700; a heavier face is accepted too.
          EXPECT_GE(chosen.weight, 700);
          EXPECT_TRUE(enabled(s, sheetctl::kUndoPage));
        },
        2);
    LogFont after;
    resolveFont(c.font(a), after);
    EXPECT_EQ(after.height, before.height) << "Cancel of the sheet puts the font back";
  }
  (void)ui::installUiBackend(std::move(previous));
}

// An entry edited in the list goes straight to the element's legend text, and Undo Page has to
// restore both the text and the row that shows it.
TEST(LegendEntries, EditedInPlaceAndUndone) {
  auto g = lineGraph();
  // Copies the text, because the view into the attributes would not outlast the next edit.
  const auto entry = [&](int32_t i) { return std::string(g->attributes()->lineStyle(i)->legendText.view()); };
  (void)runSheet(
      g.get(), 9,
      [&](GrPropertySheet& s) {
        auto& p = dynamic_cast<GrLegendAttrPage&>(*s.currentOptPage());
        GrLegendEditCtrl* list = p.entryList();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->rowCount(), 2);
        EXPECT_EQ(list->cellText(1, 1), "C2");
        list->editLabel(1, "Second");
        EXPECT_EQ(entry(1), "Second");
        // The other entry is checked too, so an edit written to the wrong row is caught.
        EXPECT_EQ(entry(0), "C1");
        EXPECT_TRUE(enabled(s, sheetctl::kUndoPage));
        s.clickButton(sheetctl::kUndoPage);
        EXPECT_EQ(entry(1), "C2");
        EXPECT_EQ(list->cellText(1, 1), "C2") << "the list shows what is stored";
        // Made after the undo, so OK has one edit to keep and the undone one must not come back.
        list->editLabel(0, "First");
      },
      1);
  EXPECT_EQ(entry(0), "First");
  // With several members, each has a legend of its own, so the page makes no list and hides the
  // group around it.
  auto m = multipleGraph();
  (void)runSheet(m.get(), 9, [&](GrPropertySheet& s) {
    auto& p = dynamic_cast<GrLegendAttrPage&>(*s.currentOptPage());
    EXPECT_EQ(p.entryList(), nullptr) << "members with legends of their own";
    EXPECT_FALSE(shown(p, legendctl::kEntriesGroup));
  });
}

// Graphs of a workfile page made by the commands, for the template pages.
class TemplateApply : public ::testing::Test {
 protected:
  // Makes three graphs of the same series with separate parts: g1 stays plain and is the one
  // mostly edited, g2 carries a free text, and g3 has the midnight template and supplies the
  // colours to compare with.
  void SetUp() override {
    for (const char* line : {"series x = @trend", "freeze(g1) x.line", "freeze(g2) x.line",
                             "freeze(g3) x.line", "do g2.addtext(t) \"from g2\"", "do g3.template midnight"})
      ASSERT_EQ(testing::runCommandLine(line), 0) << line;
  }
  Graph* graph(const char* name) {
    return dynamic_cast<Graph*>(page_->findObject(vstring(name), typecode::kGraph, false));
  }
  // Makes the row current as the keyboard would. The text has to match exactly, and a row that is
  // not there fails in this helper alone, so the caller goes on.
  static void pick(GrPropertySheet& s, int32_t list, const char* text) {
    auto* page = s.currentOptPage();
    ASSERT_NE(page, nullptr);
    auto* l = qobject_cast<QListWidget*>(page->item(list));
    ASSERT_NE(l, nullptr);
    const QList<QListWidgetItem*> found = l->findItems(QString::fromLatin1(text), Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text;
    l->setCurrentItem(found.front());
  }
  // The free texts of a graph.
  static std::vector<std::string> textsOf(const Graph& g) {
    std::vector<std::string> out;
    // Slots below kFirstUserSlot are not free objects, so the walk starts there. A slot can be
    // empty, hence the null check before the kind is read.
    for (int32_t i = kFirstUserSlot; i < g.childCount(); ++i) {
      const GraphObject* c = g.childAt(i);
      if (c != nullptr && c->kind() == grobkind::kText)
        out.push_back(static_cast<const GrTextObject*>(c)->text);
    }
    return out;
  }
  static std::vector<std::string> rows(GrPropertySheet& s, int32_t list) {
    std::vector<std::string> out;
    auto* l = qobject_cast<QListWidget*>(s.currentOptPage()->item(list));
    // A page without that list gives no rows instead of a crash.
    for (int i = 0; l != nullptr && i < l->count(); ++i)
      out.push_back(ui::qt::fromQString(l->item(i)->text()));
    return out;
  }

  // Ten yearly observations, 1990 to 1999; the label tests rely on that count.
  testing::CreatedWorkfile page_{"a 1990 1999"};
};

TEST_F(TemplateApply, ChoosingAsksAppliesAndCancelRestores) {
  Graph* g1 = graph("G1");
  ASSERT_NE(g1, nullptr);
  // The expected colour is read from g3, to which the command applied the template, so the sheet
  // is compared with the command and not with a fixed number.
  const uint32_t midnight = graph("G3")->attributes()->backgroundColour;
  const uint32_t before = g1->attributes()->backgroundColour;
  ASSERT_NE(midnight, before) << "the template changes the background";
  testing::ScopedScriptedUi ui;
  // One answer for each of the three picks below: No, Yes, and Yes again after the undo.
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  (void)runSheet(
      g1, grsheet::kTemplates,
      [&](GrPropertySheet& s) {
        EXPECT_EQ(s.currentPath(), "Templates & Objects/Apply template");
        const std::vector<std::string> templates = rows(s, templatectl::kTemplates);
        ASSERT_GE(templates.size(), 9u);
        EXPECT_EQ(templates[0], "Global Defaults");
        EXPECT_EQ(rows(s, templatectl::kGraphs), (std::vector<std::string>{"g2", "g3"}))
            << "not the graph edited";
        EXPECT_FALSE(enabled(*s.currentOptPage(), templatectl::kBold)) << "nothing chosen yet";
        pick(s, templatectl::kTemplates, "Midnight");
        EXPECT_EQ(g1->attributes()->backgroundColour, before) << "No keeps the graph";
        // After No the row is no longer the choice. That is also why picking the same row again
        // can ask again: making the current row current once more would send no signal.
        EXPECT_FALSE(enabled(*s.currentOptPage(), templatectl::kBold));
        pick(s, templatectl::kTemplates, "Midnight");
        EXPECT_EQ(g1->attributes()->backgroundColour, midnight) << "as the TEMPLATE command gives";
        EXPECT_TRUE(enabled(*s.currentOptPage(), templatectl::kBold));
        EXPECT_FALSE(enabled(*s.currentOptPage(), templatectl::kReplaceObjects))
            << "a predefined template has no objects";
        EXPECT_TRUE(enabled(s, sheetctl::kUndoPage));
        // A template touches many groups of settings, so the undo of this page has to restore them
        // all and not just the group of one control.
        s.clickButton(sheetctl::kUndoPage);
        EXPECT_EQ(g1->attributes()->backgroundColour, before)
            << "Undo Page of a template page restores every group";
        // Applied once more after the undo, so Cancel has a change to take back.
        pick(s, templatectl::kTemplates, "Midnight");
      },
      2);
  EXPECT_EQ(ui->pendingAnswers(), 0u);
  EXPECT_EQ(g1->attributes()->backgroundColour, before) << "Cancel restores the snapshot";
}

// A click makes a row current before it selects it: the page acts once the
// row is selected, as the keyboard's choice does, and asks first.
TEST_F(TemplateApply, AClickOnATemplateAsksAsTheKeyboardsChoiceDoes) {
  Graph* g1 = graph("G1");
  ASSERT_NE(g1, nullptr);
  const uint32_t midnight = graph("G3")->attributes()->backgroundColour;
  testing::ScopedScriptedUi ui;
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  (void)runSheet(
      g1, grsheet::kTemplates,
      [&](GrPropertySheet& s) {
        auto* l = qobject_cast<QListWidget*>(s.currentOptPage()->item(templatectl::kTemplates));
        ASSERT_NE(l, nullptr);
        const QList<QListWidgetItem*> found = l->findItems(QStringLiteral("Midnight"), Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty());
        // The item's rectangle is in the coordinates of the viewport, so the events go to the
        // viewport and not to the list itself.
        const QPoint at = l->visualItemRect(found.front()).center();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(l->viewport()->mapToGlobal(at)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // Press and release are both sent, since a click is the pair. In the release the button is
        // no longer among those held, hence NoButton.
        QCoreApplication::sendEvent(l->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(l->viewport()->mapToGlobal(at)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(l->viewport(), &release);
        EXPECT_EQ(g1->attributes()->backgroundColour, midnight);
      },
      1);
  // No answer left over means that the question was asked during the click; an unasked template
  // would leave one pending.
  EXPECT_EQ(ui->pendingAnswers(), 0u) << "the click asked";
  EXPECT_EQ(g1->attributes()->backgroundColour, midnight);
}

TEST_F(TemplateApply, ReplacingObjectsHappensOnOk) {
  Graph* g1 = graph("G1");
  Graph* g2 = graph("G2");
  ASSERT_NE(g1, nullptr);
  ASSERT_NE(g2, nullptr);
  const std::vector<std::string> replacing = textsOf(*g2);
  // The two graphs must differ in their texts at first, or the final check would prove nothing.
  ASSERT_NE(textsOf(*g1), replacing);
  testing::ScopedScriptedUi ui;
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  (void)runSheet(
      g1, grsheet::kTemplates,
      [&](GrPropertySheet& s) {
        // Choosing the graph asks and applies its look. Its objects are a separate matter, decided
        // by the button below.
        pick(s, templatectl::kGraphs, "g2");
        GrOptPage* page = s.currentOptPage();
        EXPECT_TRUE(enabled(*page, templatectl::kReplaceObjects));
        auto* replace = qobject_cast<QAbstractButton*>(page->item(templatectl::kReplaceObjects));
        ASSERT_NE(replace, nullptr);
        replace->click();
        // The session keeps only the name of the graph whose objects are wanted, so nothing in g1
        // has to be undone if the user cancels.
        EXPECT_EQ(s.session().pendingObjectTemplate, "g2");
        EXPECT_NE(textsOf(*g1), replacing) << "the objects wait for the commit";
      },
      1);
  EXPECT_EQ(textsOf(*g1), replacing) << "g2's texts came over";
}

// The export page works on a record held by the session, and only OK writes that record to the
// settings and their file.
TEST(DefaultsPages, ExportUnitsFollowTheTypeAndOkStoresTheSettings) {
  namespace c = settingsctl;
  const SettingsScope keep;
  Settings& settings = globalSettings();
  const auto folder = testing::freshTestPath("options_sheet_ini");
  std::filesystem::create_directories(folder);
  // OK writes the settings file, so it is directed to a fresh folder before the sheet runs.
  settings.iniFolder = folder.string();
  // Type 1, a vector type, and unit 0, inches, are set by hand so the counts and fallbacks below
  // start from known values.
  settings.graphSaveType = 1;
  settings.graphSaveUnits = 0;
  const auto units = [](GrOptPage& p) { return qobject_cast<QComboBox*>(p.item(c::kUnits))->count(); };
  (void)runSheet(
      nullptr, grsheet::kDefaults,
      [&](GrPropertySheet& s) {
        openPage(s, "Exporting", "General");
        GrOptPage& p = *s.currentOptPage();
        EXPECT_EQ(units(p), 4) << "no pixels for a vector type";
        pickOn(p, c::kFileType, 3);
        EXPECT_EQ(units(p), 5) << "a bitmap offers pixels";
        // Entry 4 is pixels, which exists only in the list of five. Going back to a vector type
        // removes it, so the choice has to fall to 0 and not stay past the end.
        pickOn(p, c::kUnits, 4);
        EXPECT_TRUE(enabled(s, sheetctl::kUndoPage));
        pickOn(p, c::kFileType, 1);
        EXPECT_EQ(units(p), 4);
        EXPECT_EQ(comboAt(p, c::kUnits), 0) << "pixels fall back to inches";
        clickOn(p, c::kSingleBlock);
        EXPECT_EQ(s.session().exportSettings.kern, 0);
        s.clickButton(sheetctl::kUndoPage);
        // The settings have not been written yet, so reading them again gives the record as it was
        // before the edits.
        EXPECT_EQ(s.session().exportSettings, GraphExportSettings::fromSettings())
            << "Undo Page restores the record";
        EXPECT_FALSE(enabled(s, sheetctl::kUndoPage));
        // An edit is left standing while another page is visited. On return the undo starts
        // afresh, though the edit is still in the record.
        pickOn(p, c::kFileType, 6);
        openPage(s, "Samples & Panel Data", "General");
        openPage(s, "Exporting", "General");
        EXPECT_FALSE(enabled(s, sheetctl::kUndoPage)) << "shown again, the page has no change of its own";
      },
      2);
  EXPECT_EQ(settings.graphSaveType, 1) << "Cancel stores nothing";
  (void)runSheet(
      nullptr, grsheet::kDefaults,
      [&](GrPropertySheet& s) {
        openPage(s, "Exporting", "General");
        // The two edits are on different pages, so OK has to store the changes of pages that are
        // no longer shown.
        pickOn(*s.currentOptPage(), c::kFileType, 6);
        openPage(s, "Graph Freezing", "Freeze prompt");
        clickOn(*s.currentOptPage(), c::kFreezePrompt);
      },
      1);
  EXPECT_EQ(settings.graphSaveType, 6);
  EXPECT_EQ(settings.graphFreezePrompt, 0);
  // The fallback of -1 would show that the key was not written.
  EXPECT_EQ(SettingsStore(settings).readInt(settingssection::kOptions, settingskey::kGraphSaveType, -1), 6)
      << "the settings file has it too";
}

TEST(DefaultsPages, OkKeepsTheLookInTheDefaultsFile) {
  // OK changes the defaults that the whole process shares, so a full copy is taken here and put
  // back at the end.
  const std::unique_ptr<GrAttributes> saved = graphDefaultAttributes().clone();
  const SettingsScope keep;
  const auto folder = testing::freshTestPath("defaults_file_ini");
  std::filesystem::create_directories(folder);
  globalSettings().iniFolder = folder.string();
  // A file left there before would make the check after Cancel fail, so it is removed first.
  std::filesystem::remove(graphDefaultsPath());
  const int32_t before = graphDefaultAttributes().marginX;
  // The pick differs from the stored indent, 4 if that is 3 and else 3, so reading the file back
  // can be told from doing nothing.
  const int32_t picked = before == 3 ? 4 : 3;
  (void)runSheet(
      nullptr, grsheet::kDefaults, [&](GrPropertySheet& s) { pickIndent(s, picked); }, 2);
  EXPECT_FALSE(std::filesystem::exists(graphDefaultsPath())) << "Cancel writes no defaults file";
  (void)runSheet(
      nullptr, grsheet::kDefaults, [&](GrPropertySheet& s) { pickIndent(s, picked); }, 1);
  ASSERT_TRUE(std::filesystem::exists(graphDefaultsPath()));
  // The next start reads the look back.
  graphDefaultAttributes().marginX = static_cast<uint8_t>(before);
  // The indent in memory was just set to its old value, so the picked one can only come from the
  // file.
  EXPECT_TRUE(loadGraphDefaults());
  EXPECT_EQ(graphDefaultAttributes().marginX, picked);
  // The file goes first and then the defaults in memory, so neither reaches the next test.
  std::filesystem::remove(graphDefaultsPath());
  saved->copyTo(&graphDefaultAttributes(), false);
}

// Both settings are packed fields of the defaults, so the test checks that one control leaves the
// bits of another alone.
TEST(DefaultsPages, SampleBreaksAndPanelBands) {
  namespace c = settingsctl;
  GrAttributes& d = graphDefaultAttributes();
  const uint8_t breaks = d.missingValueMode;
  const uint16_t panel = d.layoutCode;
  (void)runSheet(
      nullptr, grsheet::kDefaults,
      [&](GrPropertySheet& s) {
        openPage(s, "Samples & Panel Data", "General");
        GrOptPage& p = *s.currentOptPage();
        clickOn(p, c::kSegment);
        clickOn(p, c::kConnect);
        // The segment box turns over bit 0x2 and connecting sets 0x4. A start with 0x2 set
        // therefore gives 4, and a start without it gives 6.
        EXPECT_EQ(d.missingValueMode, (breaks & 0x2) != 0 ? 4 : 6);
        clickOn(p, c::kPad);
        // Padding and connecting exclude each other: 0x1 is now set and 0x4 gone. The segment bit
        // is left out of the mask.
        EXPECT_EQ(d.missingValueMode & 0x5, 1);
        const auto bands = [&] { return qobject_cast<QComboBox*>(p.item(c::kPanelBand))->count(); };
        pickOn(p, c::kPanelMode, 3);
        EXPECT_EQ(bands(), 4);
        EXPECT_EQ(p.itemText(c::kPanelBandLabel), "Number of Std. Deviations");
        pickOn(p, c::kPanelBand, 2);
        // The mode is the lower hexadecimal digit and the band entry the next one, so mode 3 with
        // entry 2 is 0x23.
        EXPECT_EQ(d.layoutCode, 0x23);
        pickOn(p, c::kPanelMode, 4);
        EXPECT_EQ(bands(), 7);
        // The entries mean something else under another mode, here a list of seven, so the old
        // entry 2 is cleared and only the mode 4 is left.
        EXPECT_EQ(d.layoutCode, 4) << "a new mode starts without bands";
        pickOn(p, c::kPanelMode, 1);
        EXPECT_FALSE(enabled(p, c::kPanelBand));
      },
      2);
  EXPECT_EQ(d.missingValueMode, breaks) << "Cancel restores the defaults";
  EXPECT_EQ(d.layoutCode, panel);
}

TEST_F(TemplateApply, UpdateRulesOfALiveGraph) {
  namespace c = settingsctl;
  ASSERT_EQ(testing::runCommandLine("line(n=lg) x"), 0);
  auto* live = dynamic_cast<LiveGraph*>(page_->findObject(vstring("LG"), typecode::kGraph, false));
  ASSERT_NE(live, nullptr);
  const int32_t before = live->modeWord();
  // The rules must be on at first, or the zero seen while the sheet is open would prove nothing.
  ASSERT_NE(before, 0);
  (void)runSheet(
      live->graph(), 1,
      [&](GrPropertySheet& s) {
        // The sheet switches updating off for the time it is open, so its own edits do not set off
        // rebuilds. Both ways out have to write a mode back.
        EXPECT_EQ(live->modeWord(), 0) << "no rebuilds while the sheet is open";
        openPage(s, "Graph Updating", "Update rules");
        GrOptPage& p = *s.currentOptPage();
        ASSERT_NE(dynamic_cast<GrLiveUpdatePage*>(&p), nullptr);
        // With updating off neither the sample nor the condition has a meaning, so both are
        // disabled; choosing manual opens the sample again.
        clickOn(p, c::kOff);
        EXPECT_FALSE(enabled(p, c::kSampleText));
        EXPECT_FALSE(enabled(p, c::kDataOrSample));
        clickOn(p, c::kManual);
        EXPECT_TRUE(enabled(p, c::kSampleText));
        clickOn(p, c::kDataChanges);
        auto* e = qobject_cast<QLineEdit*>(p.item(c::kSampleText));
        // The text is changed before Cancel as well, so the visit that cancels makes the same
        // edits as the one that keeps them.
        e->setText("1992 1995");
      },
      2);
  EXPECT_EQ(live->modeWord(), before) << "Cancel keeps the rules";
  (void)runSheet(
      live->graph(), 1,
      [&](GrPropertySheet& s) {
        openPage(s, "Graph Updating", "Update rules");
        GrOptPage& p = *s.currentOptPage();
        clickOn(p, c::kManual);
        clickOn(p, c::kDataChanges);
        qobject_cast<QLineEdit*>(p.item(c::kSampleText))->setText("1992 1995");
      },
      1);
  // Manual with the data condition gives 1, as in the question asked at freezing.
  EXPECT_EQ(live->modeWord(), 1) << "manual over the sample text";
  EXPECT_EQ(std::string(live->sampleText().view()), "1992 1995");

  (void)runSheet(graph("G1"), 1, [&](GrPropertySheet& s) {
    openPage(s, "Graph Updating", "Update rules");
    GrOptPage& p = *s.currentOptPage();
    // A graph made by the freeze command has no live object behind it, so the same tree entry
    // shows a different page.
    ASSERT_NE(dynamic_cast<GrNoUpdatePage*>(&p), nullptr) << "a frozen graph is not linked to data";
  });
}

TEST_F(TemplateApply, UpdatingSwitchedOffKeepsTheLabelSeriesTexts) {
  // The label series holds "n" and the trend, which counts from 0, so the texts are n0, n1 and so
  // on. The graph takes its labels from that series.
  for (const char* line : {"alpha names = \"n\" + @str(@trend)", "line(n=lg) x", "do lg.setobslabel(series) names"})
    ASSERT_EQ(testing::runCommandLine(line), 0) << line;
  auto* live = dynamic_cast<LiveGraph*>(page_->findObject(vstring("LG"), typecode::kGraph, false));
  ASSERT_NE(live, nullptr);
  (void)runSheet(
      live->graph(), 1,
      [&](GrPropertySheet& s) {
        openPage(s, "Graph Updating", "Update rules");
        clickOn(*s.currentOptPage(), settingsctl::kOff);
      },
      1);
  EXPECT_EQ(live->modeWord(), 0);
  const Graph& g = *live->graph();
  // With updating off the graph can no longer fetch the labels from the series, so it has to hold
  // the texts itself.
  ASSERT_NE(g.obsLabels, nullptr);
  EXPECT_EQ(g.obsLabels->textAt(0), "n0");
  // The last label is worked out from the count, n9 for ten cells, so both ends are checked
  // without fixing the length.
  EXPECT_EQ(g.obsLabels->textAt(g.obsLabels->cellCount() - 1), "n" + std::to_string(g.obsLabels->cellCount() - 1));
}

// The page edits the look that new objects start from. Objects already there take it only when
// their box is ticked, and then at the commit.
TEST_F(TemplateApply, ObjectDefaultsReachExistingObjectsOnlyWhenAsked) {
  namespace t = templatectl;
  Graph* g2 = graph("G2");
  // Collects the frame colours of the free texts only; the cast gives null for other objects and
  // for empty slots.
  const auto frames = [&] {
    std::vector<uint32_t> out;
    for (int32_t i = kFirstUserSlot; i < g2->childCount(); ++i)
      if (auto* text = dynamic_cast<GrTextObject*>(g2->childAt(i))) out.push_back(text->frameColour);
    return out;
  };
  const std::vector<uint32_t> before = frames();
  ASSERT_FALSE(before.empty());
  const uint32_t red = 0x0000FF;
  // The text must not be red already, or a change could not be seen.
  ASSERT_NE(before.front(), red);
  const ColourAnswer answer(red);
  (void)runSheet(
      g2, 1,
      [&](GrPropertySheet& s) {
        openPage(s, "Templates & Objects", "Object options");
        GrOptPage& p = *s.currentOptPage();
        // Entry 0 opens the colour chooser, which the answer above settles with red.
        pickOn(p, t::kTextFrame, 0);
        pickOn(p, t::kLinePattern, 4);
        pickOn(p, t::kLineWidth, 6);
      },
      1);
  GrAttributes& a = *g2->attributes();
  EXPECT_EQ(a.panelColour3, red) << "new text objects start from it";
  EXPECT_EQ(a.panelOption, 4);
  EXPECT_EQ(a.panelLineWidth, 6);
  EXPECT_EQ(frames(), before) << "existing objects keep their look unless asked";
  (void)runSheet(
      g2, 1,
      [&](GrPropertySheet& s) {
        openPage(s, "Templates & Objects", "Object options");
        // No colour is picked in this visit: the texts take the one that the first visit stored.
        clickOn(*s.currentOptPage(), t::kExistingTexts);
        EXPECT_EQ(frames(), before) << "applied at the commit";
      },
      1);
  // Each text has to be red, hence a vector of the same length filled with it.
  EXPECT_EQ(frames(), std::vector<uint32_t>(before.size(), red));
  (void)runSheet(nullptr, grsheet::kDefaults, [&](GrPropertySheet& s) {
    openPage(s, "Templates & Objects", "Object options");
    EXPECT_FALSE(enabled(*s.currentOptPage(), t::kExistingTexts)) << "the defaults have no objects";
  });
}

// Covers the labels' whole course: the first dialog chooses how they start, the second edits them,
// and a graph that has labels goes straight to the second.
TEST_F(TemplateApply, CustomObservationLabels) {
  namespace o = obslabelctl;
  Graph* g1 = graph("G1");
  ASSERT_EQ(g1->obsLabels, nullptr);
  const auto labelAt = [&](int32_t i) { return std::string(g1->obsLabels->textAt(i)); };
  // An ASSERT inside this lambda ends the lambda only; the dialog is then still closed by its
  // scripted button.
  const auto editRow = [](gui::ModalWindow& w, int32_t row, const char* text) {
    auto& d = dynamic_cast<GrAxisLabelDlg&>(w);
    ASSERT_NE(d.list(), nullptr);
    d.list()->editLabel(row, text);
  };
  {
    SCOPED_TRACE("the button of the observation axis page; Cancel of the first dialog adds nothing");
    (void)runSheet(g1, 12, [&](GrPropertySheet& s) {
      GrOptPage& p = *s.currentOptPage();
      EXPECT_TRUE(shown(p, obsctl::kCustomLabels));
      EXPECT_EQ(p.itemText(obsctl::kCustomLabels), "Add custom obs labels");
      gui::ScriptedDialogs inner;
      inner.expect({"GR_OptionScaleInit", {}, 2});
      p.clickButton(obsctl::kCustomLabels);
      // The list of windows seen shows that Cancel stopped before the editing dialog.
      EXPECT_EQ(inner.seen(), std::vector<std::string>{"GR_OptionScaleInit"}) << "no editing dialog";
    });
    EXPECT_EQ(g1->obsLabels, nullptr);
  }
  testing::ScopedScriptedUi ui;
  {
    SCOPED_TRACE("observation numbers, then an edit cancelled without saving");
    gui::ScriptedDialogs script;
    script.expect({"GR_OptionScaleInit", {{o::kNumbers, "1"}}, 1});
    script.expect({"GR_OptionScaleLabels", {}, 2, [&](gui::ModalWindow& w) {
                     auto& d = dynamic_cast<GrAxisLabelDlg&>(w);
                     EXPECT_EQ(d.itemText(o::kGroup), "Bottom Axis Labels");
                     ASSERT_EQ(d.list()->rowCount(), 10);
                     // The text column takes the full 297 dialog units for ten rows and 280 for
                     // the eleven further down. The units are turned into pixels with the dialog's
                     // own font measure, so the check does not depend on the font.
                     EXPECT_EQ(d.list()->columnWidth(1), gui::horizontalPixels(297, d.baseUnits()))
                         << "ten labels leave room for the full column";
                     EXPECT_EQ(d.list()->cellText(2, 1), "3");
                     editRow(w, 2, "three");
                   }});
    ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
    // The result is false, but the numbers made by the first dialog stay: only the edits of the
    // second one are dropped.
    EXPECT_FALSE(editCustomObsLabels(nullptr, *g1, 2));
    ASSERT_NE(g1->obsLabels, nullptr);
    EXPECT_EQ(labelAt(2), "3") << "Cancel then No keeps the labels";
  }
  {
    SCOPED_TRACE("the labels there: straight to the editing dialog, OK keeps the edit");
    gui::ScriptedDialogs script;
    script.expect({"GR_OptionScaleLabels", {}, 1, [&](gui::ModalWindow& w) { editRow(w, 0, "first"); }});
    // No first dialog is scripted here, so opening it would be an unexpected window.
    EXPECT_TRUE(editCustomObsLabels(nullptr, *g1, 2));
    EXPECT_EQ(labelAt(0), "first");
    EXPECT_EQ(labelAt(1), "2");
  }
  {
    SCOPED_TRACE("Remove asks and returns to default labels");
    gui::ScriptedDialogs script;
    // Remove ends the dialog with its own code and has to be confirmed by the question answered
    // below.
    script.expect({"GR_OptionScaleLabels", {}, o::kRemove});
    ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
    EXPECT_TRUE(editCustomObsLabels(nullptr, *g1, 2));
    EXPECT_EQ(g1->obsLabels, nullptr);
    EXPECT_EQ(g1->groupLabels, nullptr);
  }
  EXPECT_EQ(ui->pendingAnswers(), 0u);

  // One observation more than before, 1990 to 2000, which takes the list past the rows that fit
  // without scrolling.
  testing::CreatedWorkfile eleven("a 1990 2000");
  ASSERT_EQ(testing::runCommandLine("series z = @trend"), 0);
  ASSERT_EQ(testing::runCommandLine("freeze(g9) z.line"), 0);
  auto* g9 = dynamic_cast<Graph*>(eleven->findObject(vstring("G9"), typecode::kGraph, false));
  ASSERT_NE(g9, nullptr);
  gui::ScriptedDialogs script;
  // Blank labels still give a row for each observation, with an empty string in it.
  script.expect({"GR_OptionScaleInit", {{o::kBlank, "1"}}, 1});
  script.expect({"GR_OptionScaleLabels", {}, 1, [&](gui::ModalWindow& w) {
                   auto& d = dynamic_cast<GrAxisLabelDlg&>(w);
                   ASSERT_EQ(d.list()->rowCount(), 11);
                   EXPECT_EQ(d.list()->columnWidth(1), gui::horizontalPixels(280, d.baseUnits()))
                       << "eleven labels make room for the scroll bar";
                   EXPECT_EQ(d.list()->cellText(0, 1), "") << "empty strings";
                 }});
  EXPECT_TRUE(editCustomObsLabels(nullptr, *g9, 2));
}

TEST_F(TemplateApply, TheDefaultsSheetTakesTemplatesAndFonts) {
  GrAttributes& d = graphDefaultAttributes();
  // The second visit ends with OK and changes the shared defaults, so they are copied here and put
  // back at the end.
  const std::unique_ptr<GrAttributes> saved = d.clone();
  const uint32_t midnight = graph("G3")->attributes()->backgroundColour;
  const uint32_t before = d.backgroundColour;
  ASSERT_NE(before, midnight);
  testing::ScopedScriptedUi ui;
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  (void)runSheet(
      nullptr, grsheet::kDefaults,
      [&](GrPropertySheet& s) {
        openPage(s, "Templates & Objects", "Apply template");
        const std::vector<std::string> templates = rows(s, templatectl::kTemplates);
        ASSERT_FALSE(templates.empty());
        // Applying the global defaults to themselves would do nothing, so the list leaves out the
        // entry that a graph's sheet shows first.
        EXPECT_EQ(std::count(templates.begin(), templates.end(), "Global Defaults"), 0)
            << "not offered to themselves";
        pick(s, templatectl::kTemplates, "Midnight");
        EXPECT_EQ(d.backgroundColour, midnight) << "as the TEMPLATE command gives a graph";
      },
      2);
  EXPECT_EQ(d.backgroundColour, before) << "Cancel restores the defaults";
  (void)runSheet(
      nullptr, grsheet::kDefaults,
      [&](GrPropertySheet& s) {
        openPage(s, "Quick Fonts", "General");
        GrOptPage& p = *s.currentOptPage();
        typeSize(p, "16");
        clickOn(p, fontctl::kLegend);
      },
      1);
  // 16 points are stored as -1600, and with no graph open they go into the defaults record.
  EXPECT_EQ(d.legendFont.height, -1600);
  saved->copyTo(&d, false);
}

TEST_F(TemplateApply, ObsAxisPageChecksItsDateFormatOnLeaving) {
  Graph* g1 = graph("G1");
  // Numbers as labels are needed first: the date format given later is applied to labels that
  // exist.
  ASSERT_EQ(testing::runCommandLine("do g1.setobslabel(obsnum)"), 0);
  ASSERT_NE(g1->obsLabels, nullptr);
  testing::ScopedScriptedUi ui;
  // The error comes from the empty format, and the question from leaving once the format is
  // usable.
  ui->expectMessage("MSG_ERROR", ui::kAnswerOk);
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  (void)runSheet(
      g1, 12,
      [&](GrPropertySheet& s) {
        ASSERT_EQ(s.currentPath(), "Axes & Scaling/Obs/Date axis");
        GrOptPage& p = *s.currentOptPage();
        // Entry 10 is the custom format, which reads the edit beside it.
        pickOn(p, obsctl::kFormatMode, 10);
        auto* custom = qobject_cast<QLineEdit*>(p.item(obsctl::kCustomFormat));
        ASSERT_NE(custom, nullptr);
        custom->setText(QString());
        openPage(s, "Legend", "Attributes");
        // The page refused to be left, so it is still the current one and its edit can be
        // corrected.
        EXPECT_EQ(s.currentPath(), "Axes & Scaling/Obs/Date axis")
            << "a custom format that writes no date keeps the user";
        custom->setText(QStringLiteral("YYYY"));
        openPage(s, "Legend", "Attributes");
        EXPECT_EQ(s.currentPath(), "Legend/Attributes");
      },
      1);
  EXPECT_EQ(ui->pendingAnswers(), 0u);
  ASSERT_EQ(ui->shownMessages().size(), 2u);
  EXPECT_EQ(ui->shownMessages()[0].text, "Error in custom date specification.");
  ASSERT_NE(g1->obsLabels, nullptr);
  // The Yes lets the format rewrite the labels, so the numbers 1 to 10 become the years 1990 to
  // 1999.
  EXPECT_EQ(std::string(g1->obsLabels->textAt(0)), "1990") << "the labels took the date format";
  EXPECT_EQ(std::string(g1->obsLabels->textAt(9)), "1999");
}

TEST_F(TemplateApply, AReplacedTemplateIsNoLongerTheChoiceShown) {
  // Adding the template writes this file to the settings folder, so the test removes it at the
  // end.
  const std::filesystem::path file = platform::settingsFolder() / "mineT.in6";
  testing::ScopedScriptedUi ui;
  // The first question comes when the template is applied, the second when a template of the same
  // name is to be replaced. The first add asks nothing, as the name is new.
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  ui->expectMessage("MSG_QUESTION_YNC", ui::kAnswerYes);
  const auto selected = [](GrPropertySheet& s) {
    auto* l = qobject_cast<QListWidget*>(s.currentOptPage()->item(templatectl::kTemplates));
    // Qt can have a current row that is not selected, so both are asked for before the row counts
    // as chosen.
    return l->currentItem() != nullptr && l->currentItem()->isSelected()
               ? l->currentItem()->text().toStdString()
               : std::string();
  };
  const auto add = [](GrPropertySheet& s, const char* graphName) {
    openPage(s, "Templates & Objects", "Manage templates");
    pick(s, templatectl::kGraphs, graphName);
    s.currentOptPage()->setItemText(templatectl::kName, "mine");
    // The method is called directly and has to report success, so a failed add stops here and is
    // not taken for a wrong selection later.
    ASSERT_TRUE(dynamic_cast<GrTemplateManagePage&>(*s.currentOptPage()).addTemplate());
  };
  (void)runSheet(
      graph("G1"), grsheet::kTemplates,
      [&](GrPropertySheet& s) {
        add(s, "g3");
        openPage(s, "Templates & Objects", "Apply template");
        pick(s, templatectl::kTemplates, "mine");
        openPage(s, "Templates & Objects", "Manage templates");
        openPage(s, "Templates & Objects", "Apply template");
        // The choice has to survive a visit to another page, so the page must find the row again
        // by the template that was applied.
        EXPECT_EQ(selected(s), "mine") << "the template applied is shown chosen";
        add(s, "g2");
        openPage(s, "Templates & Objects", "Apply template");
        // The name "mine" now stands for g2's look while the graph still has g3's, so showing the
        // row as chosen would be untrue.
        EXPECT_EQ(selected(s), "") << "replaced, it no longer describes the graph";
      },
      2);
  EXPECT_EQ(ui->pendingAnswers(), 0u);
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace tamrix
