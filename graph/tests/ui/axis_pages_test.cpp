// The value-axis pages of the graph options sheet offscreen: each control
// action and the attribute fields it leaves, the page an axis opens on, the
// choices offered by graph kind, "Undo Page" and Cancel through the
// session's snapshot. A picture of each page is kept for people to look at.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/pages/axis_page_rules.h"
#include "graph/pages/option_session.h"
#include "graph/tests/graph_fixtures.h"
#include "graph/ui/axis_pages.h"
#include "graph/ui/obs_axis_page.h"
#include "graph/ui/frame_pages.h"
#include "graph/ui/legend_page.h"
#include "graph/ui/template_pages.h"
#include "gui/dialogs/control_lookup.h"
#include "platform/settings/ini_file.h"
#include "graph/axis/date_label_word.h"
#include "graph/axis/ui/date_hint_dialog.h"
#include "runtime/settings/settings.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "graph/pages/obs_page_rules.h"
#include "graph/build/live_graph.h"
#include "platform/testing/test_support.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/scripted_backend.h"
#include "workfile/active_page.h"
#include "objects/date_base.h"
#include "objects/sample_range.h"
#include "runtime/dates/civil_calendar.h"
#include "gui/dialogs/dialog_template.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

namespace id = axisctl;
using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// The smallest set of controls for a sheet that holds one page: the tree's area, Apply, OK as 1
// and Cancel as 2. The rectangles are left, top, width and height; Cancel ends at 410 + 50 = 460,
// inside the 470 wide dialog.
constexpr ControlTemplate kSheetControls[] = {
    {gui::kTreeAreaId, ControlKind::GroupBox, "", {7, 7, 90, 200}},
    {gui::kTreeApplyId, ControlKind::Button, "&Apply", {300, 215, 50, 14}},
    {1, ControlKind::DefaultButton, "&OK", {355, 215, 50, 14}},
    {2, ControlKind::Button, "&Cancel", {410, 215, 50, 14}},
};
// The name has to match the one PageSheet hands its base class, which is how the sheet finds this
// layout.
constexpr DialogTemplate kSheetTemplate{"AxisPagesTestSheet", "Graph Options", {470, 236}, "MS Shell Dlg", 8,
                                        kSheetControls};
// Registers the layout during static initialisation, before a test can construct a PageSheet.
const gui::DialogTemplateRegistration kSheetRegistered{kSheetTemplate};

// A tree sheet holding the one page under test, as the options sheet
// holds its pages.
class PageSheet final : public gui::TreePropertySheet {
 public:
  using MakePage = std::function<std::unique_ptr<GrOptPage>(gui::TreePropertySheet&)>;
  // The maker is stored for addPages rather than run here, since a base class constructor cannot
  // reach an override in this class.
  explicit PageSheet(MakePage make) : TreePropertySheet(nullptr, "AxisPagesTestSheet", true, false), make_(std::move(make)) {}
  // Null until addPages has run. It does not own the page; the sheet does.
  GrOptPage* page = nullptr;

 protected:
  // The raw pointer is taken before the move, because made is empty once addPage has received the
  // page.
  void addPages() override {
    auto made = make_(*this);
    page = made.get();
    (void)addPage(std::move(made), "Page");
  }

 private:
  MakePage make_;
};

// Two series over ten observations; the second on the axis given.
std::unique_ptr<Graph> lineGraph(int32_t secondAxis, int32_t firstAxis = 0) {
  // The first series rises from 1 to 10 and the second falls from 100 to 73, so their ranges
  // differ clearly. Axis 0 is left, 1 right and 2 bottom.
  auto g = std::make_unique<Graph>(grtype::kLine, 0, nullptr, nullptr);
  std::vector<double> a;
  std::vector<double> b;
  for (int32_t i = 0; i < 10; ++i) {
    a.push_back(1 + i);
    b.push_back(100 - 3 * i);
  }
  GraphLayer* layer = testing::addDataLayer(*g, grtype::kLine, {a, b});
  layer->elementLineStyle(0)->setRequestedAxis(firstAxis);
  layer->elementLineStyle(1)->setRequestedAxis(secondAxis);
  // The axes are requested after the layer was built, so the scales are rebuilt to take the new
  // assignment into account.
  g->rebuildScales(-1);
  return g;
}

// Keeps one page open on one graph. The page refers to the session and the session to the graph,
// so the declaration order matters: destruction runs backwards and takes down the sheet first,
// then the session, then the graph.
struct Fixture {
  std::unique_ptr<Graph> owned;
  // The graph being edited. It equals owned after open(), but after openOn() it may belong to
  // somebody else, and owned then stays empty.
  Graph* graph = nullptr;
  std::unique_ptr<GrOptionSession> session;
  std::unique_ptr<PageSheet> sheet;
  // Tests keep references taken from here across edits and undoPage(), so they rely on undo
  // writing into the same attributes object instead of replacing it.
  GrAttributes& attrs() const { return *graph->attributes(); }

  template <typename P>
  P& open(std::unique_ptr<Graph> g, std::function<std::unique_ptr<P>(gui::TreePropertySheet&, GrOptionSession&)> make) {
    // Each Fixture is opened once. A second call would free the first graph while the old session
    // and sheet still refer to it.
    owned = std::move(g);
    return openOn<P>(owned.get(), std::move(make));
  }
  template <typename P>
  P& openOn(Graph* g, std::function<std::unique_ptr<P>(gui::TreePropertySheet&, GrOptionSession&)> make) {
    graph = g;
    // The session comes before the sheet because the page maker dereferences it. It also records
    // the graph as it is now, so whatever a test sets on the graph beforehand counts as the
    // original state for undo and Cancel.
    session = std::make_unique<GrOptionSession>(graph);
    // make is copied into the lambda because the sheet keeps that lambda beyond this call.
    sheet = std::make_unique<PageSheet>([this, make](gui::TreePropertySheet& s) { return make(s, *session); });
    sheet->resize(720, 420);
    sheet->initialise();
    // initialise() has run addPages by now, so page is set. The cast holds because make returns a
    // P.
    return *static_cast<P*>(sheet->page);
  }
};

GrAxisScalePage& openScale(Fixture& f, std::unique_ptr<Graph> g, int32_t axis) {
  return f.open<GrAxisScalePage>(std::move(g), [axis](gui::TreePropertySheet& s, GrOptionSession& o) {
    return std::make_unique<GrAxisScalePage>(s, o, axis);
  });
}

// global opens the page for the graph defaults instead of for one particular graph, which changes
// what it enables.
GrAxisLabelPage& openLabel(Fixture& f, std::unique_ptr<Graph> g, int32_t axis, bool global = false) {
  return f.open<GrAxisLabelPage>(std::move(g), [axis, global](gui::TreePropertySheet& s, GrOptionSession& o) {
    return std::make_unique<GrAxisLabelPage>(s, o, axis, global);
  });
}

std::string textOf(GrOptPage& p, int32_t c) { return p.itemText(c); }
// A missing control also counts as disabled, so a false answer alone does not prove that the
// control exists.
bool enabled(GrOptPage& p, int32_t c) { return p.item(c) != nullptr && p.item(c)->isEnabled(); }
bool isChecked(GrOptPage& p, int32_t c) {
  const auto* b = qobject_cast<const QAbstractButton*>(p.item(c));
  return b != nullptr && b->isChecked();
}
// setText emits no editingFinished, so the signal is sent by hand to act out leaving the field.
// Use this for fields whose page reacts when editing ends; typeInto serves those that react to
// each change. The ASSERT ends this helper, not the calling test.
void leaveEdit(GrOptPage& p, int32_t c, std::string_view text) {
  auto* e = qobject_cast<QLineEdit*>(p.item(c));
  ASSERT_NE(e, nullptr);
  e->setText(ui::qt::toQString(text));
  Q_EMIT e->editingFinished();
}

// Creates the folder when needed, and a picture that cannot be saved fails the test. The picture's
// contents are not compared with anything.
void keepPicture(QWidget& w, const char* name) {
  const std::filesystem::path folder = TAMRIX_SCREENSHOT_DIR;
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(w.grab().toImage().save(QString::fromStdString((folder / name).string()), "PNG"));
}

TEST(AxisScalePage, OpensOnTheAxisThatHasSeries) {
  // In the first case both series are on the right axis, so asking for the left opens the right.
  // In the last case axis 3 has no series and the page falls back to the left, where both are.
  struct Case {
    int32_t first, second, asked, opened;
  } cases[] = {{1, 1, 0, 1}, {0, 1, 1, 1}, {0, 1, 0, 0}, {0, 0, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.first << c.second << " asked " << c.asked);
    Fixture f;
    GrAxisScalePage& page = openScale(f, lineGraph(c.second, c.first), c.asked);
    EXPECT_EQ(page.editedAxis(), c.opened);
    // The combo lists the axes in number order, so its index is the axis number.
    EXPECT_EQ(gui::comboOf(page, id::kEditAxis)->currentIndex(), c.opened);
    EXPECT_EQ(textOf(page, id::kMethodGroup), std::string(axispage::kAxisNames[c.opened]) + " axis scaling method");
  }
}

// Runs as one sequence on a graph with one series on each side: later steps depend on what earlier
// ones left, above all the overlap choice, which needs both axes in use.
TEST(AxisScalePage, ControlActionsLeaveTheirFields) {
  Fixture f;
  GrAxisScalePage& page = openScale(f, lineGraph(1), 0);
  keepPicture(*f.sheet, "axis_scale_page.png");
  GrAxisRecord& left = f.attrs().axes[0];

  // Automatic end points keep the edits off; user end points take typed values.
  EXPECT_FALSE(enabled(page, id::kMax));
  ASSERT_TRUE(page.fillItem(id::kEndpoints, "User specified"));
  EXPECT_EQ(left.rangeMode, 2);
  EXPECT_TRUE(enabled(page, id::kMax));
  // The thousands comma is accepted, so the text becomes 1250.5. Text that is no number is stored
  // as a missing value, not as 0.
  leaveEdit(page, id::kMax, "1,250.5");
  leaveEdit(page, id::kMin, "no number");
  EXPECT_DOUBLE_EQ(left.userMax, 1250.5);
  EXPECT_TRUE(isNA(left.userMin));

  ASSERT_TRUE(page.fillItem(id::kMethod, "Logarithmic scaling"));
  EXPECT_EQ(left.scaleKind, 2);
  ASSERT_TRUE(page.fillItem(id::kInvert, "1"));
  EXPECT_NE(left.axisFlags & kAxisInverted, 0);

  // Series on the left and the right axis: overlap can be chosen.
  EXPECT_TRUE(enabled(page, id::kOverlap));
  ASSERT_TRUE(page.fillItem(id::kOverlap, "1"));
  EXPECT_NE(f.attrs().scaleFlags & 0x20, 0);

  // Another axis keeps what was typed for the first.
  ASSERT_TRUE(page.fillItem(id::kEditAxis, "Right Axis"));
  // Changing the edited axis reloads the captions, moves the series selection to a series on that
  // axis and leaves the left axis's record as it was.
  EXPECT_EQ(page.editedAxis(), 1);
  EXPECT_DOUBLE_EQ(left.userMax, 1250.5);
  EXPECT_EQ(textOf(page, id::kEndpointGroup), "Right axis scale endpoints");
  EXPECT_EQ(page.selectedIndex(), 1) << "the first series on the right axis";
  EXPECT_EQ(textOf(page, id::kSeriesName), "#2  C2") << "the element's name";

  // The right axis's series goes to the left: no dual scales remain.
  ASSERT_TRUE(page.fillItem(id::kAssignLeft, "1"));
  // The assignment applies to the selected series, element 1. With it gone the right axis is
  // empty, so the page goes back to the left axis and overlap has nothing left to separate.
  EXPECT_EQ(axispage::elementAxis(*f.graph, 1), 0);
  EXPECT_EQ(page.editedAxis(), 0);
  EXPECT_FALSE(enabled(page, id::kOverlap));
  EXPECT_TRUE(page.canUndo());
}

TEST(AxisScalePage, UndoPageRestoresItsGroupAndCancelEverything) {
  Fixture f;
  GrAxisScalePage& page = openScale(f, lineGraph(1), 0);
  ASSERT_TRUE(page.fillItem(id::kMethod, "Linear - force zero"));
  ASSERT_TRUE(page.fillItem(id::kAssignRight, "1"));
  // Written straight into the attributes, past the page, to stand for a change made elsewhere in
  // the sheet.
  f.attrs().axes[0].tickStyle = 3;  // another page's group
  page.undoPage();
  // Undo has to bring back the stored fields, the series assignment and the controls together;
  // checking the fields alone would miss a combo that still shows the old method.
  EXPECT_EQ(f.attrs().axes[0].scaleKind, 0);
  EXPECT_EQ(axispage::elementAxis(*f.graph, 0), 0);
  EXPECT_EQ(gui::comboOf(page, id::kMethod)->currentIndex(), 0);
  EXPECT_FALSE(page.canUndo());
  EXPECT_EQ(f.attrs().axes[0].tickStyle, 3) << "undo of one page leaves the others' groups";
  // Cancel's path: the session's snapshot covers the whole graph, so even the tick style set
  // behind the page's back returns to 0.
  f.session->restoreAll();
  EXPECT_EQ(f.attrs().axes[0].tickStyle, 0);
}

TEST(AxisScalePage, ChoicesFollowTheKindOfGraph) {
  {
    SCOPED_TRACE("multiple graph: unset end points are the members' own");
    auto g = lineGraph(0);
    // The graph is changed before openScale takes it over, since the page reads its texts and
    // choices when it opens.
    g->attributes()->types[0].subKind |= 0x10;
    g->attributes()->axes[0].rangeMode = 2;
    g->attributes()->axes[0].userMax = NA;
    // In binary this sum is 0.30000000000000004, which would show its stray digits if printed in
    // full.
    g->attributes()->axes[0].userMin = 0.1 + 0.2;
    Fixture f;
    GrAxisScalePage& page = openScale(f, std::move(g), 0);
    EXPECT_EQ(textOf(page, id::kMax), "Local Max");
    EXPECT_EQ(textOf(page, id::kMin), "0.300000") << "nine characters of digits, not the binary noise";
  }
  {
    SCOPED_TRACE("frozen categorical graph: no normalised data");
    auto g = lineGraph(0);
    // These type bits leave three scaling methods, where the plain line graph below offers four.
    g->attributes()->types[0].type |= 0x500000;
    Fixture f;
    GrAxisScalePage& page = openScale(f, std::move(g), 0);
    EXPECT_EQ(gui::comboOf(page, id::kMethod)->count(), 3);
  }
  {
    Fixture f;
    GrAxisScalePage& page = openScale(f, lineGraph(0), 0);
    EXPECT_EQ(gui::comboOf(page, id::kMethod)->count(), 4);
    EXPECT_FALSE(enabled(page, id::kOverlap)) << "all series on one axis";
  }
}

TEST(AxisLabelPage, ControlActionsLeaveTheirFields) {
  Fixture f;
  GrAxisLabelPage& page = openLabel(f, lineGraph(0), 0);
  keepPicture(*f.sheet, "axis_label_page.png");
  GrAxisRecord& left = f.attrs().axes[0];
  // Kept for the comparison after undo, because the flags of a new graph need not be 0.
  const uint8_t before = left.axisFlags;

  // Thousands separators and leading zeros are stored as "off" bits: clearing the box sets 0x20 or
  // 0x40. The decimal comma is stored directly, so ticking the box sets 0x10.
  ASSERT_TRUE(page.fillItem(id::kThousands, "0"));
  EXPECT_EQ(left.axisFlags & 0x20, 0x20) << "unticked separator sets the bit";
  ASSERT_TRUE(page.fillItem(id::kCommaDecimal, "1"));
  EXPECT_EQ(left.axisFlags & 0x10, 0x10);
  ASSERT_TRUE(page.fillItem(id::kLeadingZeros, "0"));
  EXPECT_EQ(left.axisFlags & 0x40, 0x40);

  ASSERT_TRUE(page.fillItem(id::kUnits, "Millions: 1e6"));
  ASSERT_TRUE(page.fillItem(id::kDecimals, "2"));
  // The units entry goes into the low four bits and the decimals entry into the high four: 3 * 16
  // + 3 = 51, or 0x33. A change to one half has to leave the other alone.
  EXPECT_EQ(left.unitsCode, (3 << 4) | 3) << "decimals 2 is entry 3 in the high nibble";

  auto* prefix = qobject_cast<QLineEdit*>(page.item(id::kPrefix));
  prefix->setText("");
  // The prefix holds a single character: of "AB" the A is kept, and the byte after it stays zero.
  prefix->insert("AB");
  Q_EMIT prefix->editingFinished();
  EXPECT_EQ(left.labelFormat[0], 'A');
  EXPECT_EQ(page.affixes()[0], 'A');
  EXPECT_EQ(page.affixes()[1], '\0');

  // Bit 0x02 turns the zero line on and 0x80 puts it in the foreground. The order sets both bits
  // first, then takes one away and then the other, so clearing is tested as well as setting.
  struct ZeroCase {
    const char* text;
    uint8_t bits;
  } zeros[] = {{"Zero line, foreground", 0x82}, {"Zero line, background", 0x02}, {"No zero line", 0x00}};
  for (const ZeroCase& z : zeros) {
    SCOPED_TRACE(z.text);
    ASSERT_TRUE(page.fillItem(id::kZeroLine, z.text));
    EXPECT_EQ(left.axisFlags & 0x82, z.bits);
  }

  ASSERT_TRUE(page.fillItem(id::kAngle, "-45"));
  // For -45 degrees, 105 - 15 i = -45 gives i = 150 / 15 = 10.
  EXPECT_EQ(left.labelAngle[1], 10) << "index i is 105 - 15 i degrees";
  ASSERT_TRUE(page.fillItem(id::kTicks, "No Ticks"));
  EXPECT_EQ(left.tickStyle, 3);
  ASSERT_TRUE(page.fillItem(id::kHideLabels, "1"));
  EXPECT_NE(left.axisFlags & kAxisLabelsHidden, 0);
  ASSERT_TRUE(page.fillItem(id::kBothAxes, "1"));
  EXPECT_NE(f.attrs().scaleFlags & 0x01, 0);

  // The page's group reaches beyond the axis record: labelling both axes lives in the graph-wide
  // scaleFlags and has to come back too.
  page.undoPage();
  EXPECT_EQ(left.axisFlags, before);
  EXPECT_EQ(left.unitsCode, 0);
  EXPECT_EQ(left.labelFormat[0], 0);
  EXPECT_EQ(f.attrs().scaleFlags & 0x01, 0);
  EXPECT_TRUE(gui::comboOf(page, id::kUnits)->currentIndex() == 0);
}

// With series on both left and right, each axis needs its own labels, so the choice is off. The
// defaults belong to no particular graph, so there it stays on even with a second axis in use.
TEST(AxisLabelPage, LabelBothAxesOnlyWithoutDualScalesExceptForTheDefaults) {
  struct Case {
    int32_t second;
    bool global;
    bool enabled;
  } cases[] = {{1, false, false}, {0, false, true}, {1, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "second on " << c.second << (c.global ? " global" : ""));
    Fixture f;
    GrAxisLabelPage& page = openLabel(f, lineGraph(c.second), 0, c.global);
    EXPECT_EQ(enabled(page, id::kBothAxes), c.enabled);
  }
}

TEST(AxisLabelPage, TheDualGroupNamesTheHorizontalAxesOfARotatedGraph) {
  struct Case {
    uint32_t type;
    uint32_t subKind;
    const char* caption;
  } cases[] = {{grtype::kLine, 0, "Vertical axes labels"},
               // A variant is no rotation.
               {grtype::kLine, 1, "Vertical axes labels"},
               {grtype::kLine, grsubkind::kRotated, "Horizontial axis labels"},
               // An XY graph has no observation axis to turn.
               {grtype::kScatter, grsubkind::kRotated, "Vertical axes labels"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.type << " " << c.subKind);
    auto g = lineGraph(1);
    // The type words are replaced after the graph was built but before the page opens, so the
    // caption is chosen from these values.
    g->attributes()->setTypeWords(c.type, c.subKind, 0);
    Fixture f;
    GrAxisLabelPage& page = openLabel(f, std::move(g), 0);
    EXPECT_EQ(textOf(page, id::kDualGroup), c.caption);
  }
}

TEST(AxisLabelPage, ALockedAxisKeepsItsTicksAndLabels) {
  auto g = lineGraph(0);
  // This bit locks the left axis alone. Going to the right axis has to work the enabled state out
  // again, which the second half checks.
  g->attributes()->fixedMask = 0x10000000;
  Fixture f;
  GrAxisLabelPage& page = openLabel(f, std::move(g), 0);
  EXPECT_FALSE(enabled(page, id::kTicks));
  EXPECT_FALSE(enabled(page, id::kHideLabels));
  ASSERT_TRUE(page.fillItem(id::kEditAxis, "Right Axis"));
  EXPECT_TRUE(enabled(page, id::kTicks));
  EXPECT_EQ(textOf(page, id::kFontButton), "Right Axis Font");
}

// A line graph of one series over a sample of the frequency text, starting
// January 2000, of n observations.
std::unique_ptr<Graph> sampledGraph(const char* frequency, int32_t n) {
  auto g = std::make_unique<Graph>(grtype::kLine, 0, nullptr, nullptr);
  int32_t day = 0;
  (void)dayFromYearMonthDay(2000, 1, 1, false, day);
  // Both date pairs name the start day. The number of observations comes from the range 0 to n - 1
  // handed to setData, not from the sample's end.
  vsample s(frequencyCodeOfText(frequency, nullptr), DatePair{day, 0}, DatePair{day, 0}, nullptr);
  std::vector<double> v;
  for (int32_t i = 0; i < n; ++i) v.push_back(i);
  const auto m = testing::matrixOfColumns({v});
  GraphLayer* layer = g->addLayer(grtype::kLine, 0, 32000);
  layer->setData(*m, &s, nullptr, 0, n - 1);
  g->countLayerElements();
  g->attachStyles();
  return g;
}

GrAxisObsPage& openObs(Fixture& f, std::unique_ptr<Graph> g, bool global = false) {
  return f.open<GrAxisObsPage>(std::move(g), [global](gui::TreePropertySheet& s, GrOptionSession& o) {
    return std::make_unique<GrAxisObsPage>(s, o, global);
  });
}

// Dated samples offer more label steps the finer they are, from 5 for annual to 8 for daily, while
// undated ones have 4. The last entry is the custom step, named after the sample's own unit.
TEST(AxisObsPage, ObservationsToLabelFollowTheFrequency) {
  struct Case {
    const char* frequency;
    int32_t offered;
    const char* last;
  } cases[] = {{"A", 5, "Custom (Step = Year)"},
               {"Q", 6, "Custom (Step = Quarter)"},
               {"M", 7, "Custom (Step = Month)"},
               {"D5", 8, "Custom (Step = Day)"},
               {"U", 4, "Custom (Step = One Obs.)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frequency);
    Fixture f;
    GrAxisObsPage& page = openObs(f, sampledGraph(c.frequency, 12));
    QComboBox* modes = gui::comboOf(page, obsctl::kLabelMode);
    ASSERT_EQ(modes->count(), c.offered);
    EXPECT_EQ(ui::qt::fromQString(modes->itemText(c.offered - 1)), c.last);
  }
}

TEST(AxisObsPage, AStoredModeBeyondTheOfferedOnesBecomesTheLast) {
  auto g = sampledGraph("M", 12);
  g->attributes()->obsLabelOption = 6;
  // The title field holds the name of the label series. With labels taken from text just entries 0
  // to 3 are offered, so the stored 6 becomes 3, and opening the page writes that back into the
  // attributes.
  g->attributes()->title = "LABELS";  // labelled by text: four entries
  Fixture f;
  GrAxisObsPage& page = openObs(f, std::move(g));
  EXPECT_EQ(page.offeredModes(), 4);
  EXPECT_EQ(f.attrs().obsLabelOption, 3);
  EXPECT_EQ(page.itemText(obsctl::kLabelMode), "Custom (Step = One Obs.)");
}

TEST(AxisObsPage, ControlActionsLeaveTheirFields) {
  Fixture f;
  GrAxisObsPage& page = openObs(f, sampledGraph("M", 24));
  keepPicture(*f.sheet, "obs_axis_page.png");
  GrAttributes& a = f.attrs();
  EXPECT_EQ(page.itemText(obsctl::kAlignment), "1/1/1900");
  // The step count applies to a custom step alone, so it stays disabled until that mode is chosen.
  EXPECT_FALSE(enabled(page, obsctl::kSteps));

  ASSERT_TRUE(page.fillItem(obsctl::kLabelMode, "Custom (Step = Month)"));
  EXPECT_EQ(a.obsLabelOption, 6);
  EXPECT_TRUE(enabled(page, obsctl::kSteps));
  page.setItemText(obsctl::kSteps, "3");
  page.setItemText(obsctl::kAlignment, "1/1/2000 and more than sixteen");
  // Both texts are checked after the commit, which carries what the fields hold into the
  // attributes.
  EXPECT_TRUE(page.commitPage());
  EXPECT_EQ(a.dateLabelStep, 3);
  // The string is built from a bare pointer, so the block must hold a terminating zero after the
  // 15 characters.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.obsLabelBlock)), "1/1/2000 and mo") << "the field's 15";

  // A format mode lists its pictures; the custom mode shows the edit only.
  ASSERT_TRUE(page.fillItem(obsctl::kFormatMode, "Month Year"));
  // The mode and the chosen picture are parts of the one dateLabelRule word and are read back
  // through their accessors. Entry 0 is selected when the mode changes.
  EXPECT_EQ(dateFormatMode(a.dateLabelRule), 4);
  EXPECT_EQ(dateFormatChoice(a.dateLabelRule), 0);
  EXPECT_TRUE(page.dateFormatTouched());
  EXPECT_FALSE(page.item(obsctl::kFormat)->isHidden());
  EXPECT_EQ(gui::comboOf(page, obsctl::kFormat)->count(), dateFormatEntryCount(4, false));
  ASSERT_TRUE(page.fillItem(obsctl::kFourDigit, "1"));
  EXPECT_TRUE(dateFourDigitYears(a.dateLabelRule));
  ASSERT_TRUE(page.fillItem(obsctl::kFormatMode, "Custom"));
  // In custom mode the list of formats and the automatic formats button give way to the edit
  // field, and two-row labels are not available.
  EXPECT_TRUE(page.item(obsctl::kFormat)->isHidden());
  EXPECT_TRUE(page.item(obsctl::kAutoFormats)->isHidden());
  EXPECT_FALSE(page.item(obsctl::kCustomFormat)->isHidden());
  EXPECT_FALSE(enabled(page, obsctl::kTwoRows));

  struct Positioning {
    const char* text;
    int32_t mode;
  } positions[] = {{"Center label on period - tick between obs", 2},
                   {"Label start of period - tick on obs", 1},
                   {"Automatic label and tick placement", 0}};
  for (const Positioning& p : positions) {
    SCOPED_TRACE(p.text);
    ASSERT_TRUE(page.fillItem(obsctl::kPositioning, p.text));
    EXPECT_EQ(a.obsTickMode(), p.mode);
  }
  ASSERT_TRUE(page.fillItem(obsctl::kMinorTicks, "0"));
  EXPECT_NE(a.scaleFlags & 0x08, 0) << "minor ticks are off when the box is clear";

  // Rotating puts the first series on the bottom axis; the page then edits
  // the left one.
  ASSERT_TRUE(page.fillItem(obsctl::kRotation, "Rotated - Obs axis on left"));
  EXPECT_EQ(axispage::elementAxis(*f.graph, 0), 2);
  EXPECT_EQ(page.pageAxis(), 0);

  // Undo also takes the rotation back: the series returns to the left axis and the page to the
  // bottom one, axis 2.
  page.undoPage();
  EXPECT_EQ(a.obsLabelOption, 0);
  EXPECT_EQ(a.dateLabelRule, kDefaultDateLabelWord);
  EXPECT_EQ(axispage::elementAxis(*f.graph, 0), 0);
  EXPECT_EQ(page.pageAxis(), 2);
}

TEST(AxisObsPage, FormatsForAutoLabelingEditTheWordOnOk) {
  namespace h = datehintctl;
  Fixture f;
  GrAxisObsPage& page = openObs(f, sampledGraph("M", 24));
  GrAttributes& a = f.attrs();
  ASSERT_FALSE(page.item(obsctl::kAutoFormats)->isHidden());
  ASSERT_TRUE(enabled(page, obsctl::kAutoFormats));
  SettingsScope settings;
  // Set before the dialog opens, since the day formats it displays depend on it: "dd/mm" rather
  // than the month first.
  globalSettings().dayFirstDates = 1;
  const uint64_t before = a.dateLabelRule;
  {
    SCOPED_TRACE("the default word shows day-first day formats and the first entry elsewhere; Cancel keeps it");
    gui::ScriptedDialogs script;
    // The script must be in place before the click, because the dialog runs modally inside
    // clickButton. It names the dialog, the lists to fill, the closing button (2 for Cancel, 1 for
    // OK) and checks to run on the open window.
    script.expect({"GRDATEHINT2", {{h::kFirstList + 2, "Mon"}}, 2, [](gui::ModalWindow& w) {
                     EXPECT_EQ(w.itemText(h::kFirstList + 4), "dd/mm");
                     EXPECT_EQ(w.itemText(h::kFirstList + 5), "dd/mm/YY");
                     EXPECT_EQ(w.itemText(h::kFirstList + 0), "QR");
                     EXPECT_EQ(w.itemText(h::kFirstList + 6), "Auto");
                     auto* quarter = qobject_cast<QComboBox*>(w.item(h::kFirstList));
                     ASSERT_NE(quarter, nullptr);
                     EXPECT_EQ(quarter->count(), 6);
                   }});
    page.clickButton(obsctl::kAutoFormats);
    // Proves that the dialog did open; without this the unchanged word below could also mean that
    // the button did nothing.
    EXPECT_EQ(script.seen(), std::vector<std::string>{"GRDATEHINT2"});
  }
  // "Mon" was picked in the dialog, yet Cancel leaves the word bit for bit as it was.
  EXPECT_EQ(a.dateLabelRule, before);
  {
    gui::ScriptedDialogs script;
    script.expect({"GRDATEHINT2", {{h::kFirstList + 2, "Mon"}, {h::kFirstList + 6, "YYYY"}}, 1});
    page.clickButton(obsctl::kAutoFormats);
  }
  // Month is bits 0-3 (entry 4 "Mon"), Year bits 24-27 (entry 1); the
  // day fields stay "not set".
  EXPECT_EQ(a.dateLabelRule & 0xF, 4u);
  EXPECT_EQ((a.dateLabelRule >> 24) & 0xF, 1u);
  // Bits 16 to 23 are two four-bit day fields, each 0xF for "not set". The lists displayed "dd/mm"
  // for them, but a format that is merely shown and not picked must not be written into the word.
  EXPECT_EQ((a.dateLabelRule >> 16) & 0xFF, 0xFFu);
}

TEST(AxisObsPage, XYGraphsHaveNoObservationAxis) {
  auto g = sampledGraph("A", 5);
  // Setting the low bit turns the line graph into an XY graph, where both directions carry values.
  // The rotation combo then holds one explanatory entry and the label controls are off.
  g->attributes()->types[0].type |= 0x01;
  Fixture f;
  GrAxisObsPage& page = openObs(f, std::move(g));
  ASSERT_EQ(gui::comboOf(page, obsctl::kRotation)->count(), 1);
  EXPECT_EQ(page.itemText(obsctl::kRotation), "Graph has no Obs/Date axis");
  EXPECT_FALSE(enabled(page, obsctl::kLabelMode));
}

TEST(AxisObsPage, ALabelSeriesIsStoredAndARefusedNameIsCleared) {
  testing::CreatedWorkfile workfile("m 2000 2001");
  ASSERT_EQ(testing::runCommandLine("series x = @trend"), 0);
  ASSERT_EQ(testing::runCommandLine("alpha months = @strdate(\"mon\")"), 0);
  ASSERT_EQ(testing::runCommandLine("line(n=g) x"), 0);
  // The cast gives null both when no object is found and when it is not a live graph, so the
  // assertion below covers both.
  auto* live = dynamic_cast<LiveGraph*>(activePage()->findObject(vstring("G"), 0, false));
  ASSERT_NE(live, nullptr);
  Graph* g = live->currentGraph(false);
  ASSERT_NE(g, nullptr);
  ASSERT_FALSE(obspage::isFrozenGraph(*g)) << "a graph of the page's data updates";
  Fixture f;
  // openOn is used because the graph belongs to the workfile's object; the Fixture must not own it
  // or it would be freed twice.
  GrAxisObsPage& page = f.openOn<GrAxisObsPage>(g, [](gui::TreePropertySheet& s, GrOptionSession& o) {
    return std::make_unique<GrAxisObsPage>(s, o, false);
  });
  ASSERT_FALSE(page.item(obsctl::kLabelSeries)->isHidden());
  ASSERT_TRUE(enabled(page, obsctl::kLabelSeries));
  leaveEdit(page, obsctl::kLabelSeries, "months");
  // The name is typed in lower case and stored in upper case.
  EXPECT_EQ(std::string(g->attributes()->title.view()), "MONTHS");

  testing::ScopedScriptedUi ui;
  // The expected message has to be queued before the edit is left, as the page shows it during
  // that call.
  ui->expectMessage("MSG_EXCLAMATION", ui::kAnswerOk);
  leaveEdit(page, obsctl::kLabelSeries, "x");
  ASSERT_EQ(ui->shownMessages().size(), 1u);
  EXPECT_EQ(ui->shownMessages()[0].text, "Invalid series name for obs labels.");
  // A refused name also wipes the one accepted before: neither "MONTHS" nor "x" is left in the
  // attributes or in the field.
  EXPECT_TRUE(g->attributes()->title.isEmpty());
  EXPECT_EQ(page.itemText(obsctl::kLabelSeries), "");
}

TEST(AxisObsPage, FrozenGraphsAndTheDefaultsShowNoLabelSeries) {
  for (bool global : {false, true}) {
    Fixture f;
    GrAxisObsPage& page = openObs(f, sampledGraph("A", 5), global);
    EXPECT_TRUE(page.item(obsctl::kLabelSeries)->isHidden());
  }
}

// setText emits no textEdited, which Qt keeps for changes made by the user, so it is sent by hand.
// The pages below store a value at each such signal, without waiting for the field to be left.
void typeInto(GrOptPage& p, int32_t c, std::string_view text) {
  auto* e = qobject_cast<QLineEdit*>(p.item(c));
  ASSERT_NE(e, nullptr);
  e->setText(ui::qt::toQString(text));
  Q_EMIT e->textEdited(e->text());
}

template <typename P>
P& openPage(Fixture& f, std::unique_ptr<Graph> g, std::function<std::unique_ptr<P>(gui::TreePropertySheet&, GrOptionSession&)> make) {
  return f.open<P>(std::move(g), std::move(make));
}

GrFrameSizePage& openSize(Fixture& f, std::unique_ptr<Graph> g) {
  return openPage<GrFrameSizePage>(f, std::move(g), [](gui::TreePropertySheet& s, GrOptionSession& o) {
    return std::make_unique<GrFrameSizePage>(s, o);
  });
}

// global opens the defaults' page, which offers a shorter list of grid modes.
GrFrameGridPage& openGrid(Fixture& f, std::unique_ptr<Graph> g, bool global = false) {
  return openPage<GrFrameGridPage>(f, std::move(g), [global](gui::TreePropertySheet& s, GrOptionSession& o) {
    return std::make_unique<GrFrameGridPage>(s, o, global);
  });
}

TEST(FrameSizePage, SizesAreClampedAndTheAspectFollows) {
  Fixture f;
  GrFrameSizePage& page = openSize(f, lineGraph(0));
  keepPicture(*f.sheet, "frame_size_page.png");
  GrAttributes& a = f.attrs();

  ASSERT_TRUE(page.fillItem(framectl::kFixedInches, "1"));
  // A cleared bit 0x02 means the size is given in inches; choosing the automatic aspect below sets
  // it.
  EXPECT_EQ(a.frameFlags & 0x02, 0);
  typeInto(page, framectl::kHeight, "0.1");
  // Sizes are stored in hundredths of an inch, so 0.25 inch is 25 and 30 inches are 3000. A value
  // outside these limits is moved to the nearer one, not refused.
  EXPECT_EQ(a.frameHeight, 25) << "at least 0.25 inch";
  typeInto(page, framectl::kHeight, "3");
  typeInto(page, framectl::kWidth, "40");
  EXPECT_EQ(a.frameWidth, 3000) << "at most 30 inches";
  typeInto(page, framectl::kWidth, "4");
  EXPECT_EQ(page.itemText(framectl::kAspect), "1.333") << "4 / 3 to three decimals";
  typeInto(page, framectl::kWidth, "wide");
  EXPECT_EQ(a.frameWidth, 400) << "no number changes nothing";

  ASSERT_TRUE(page.fillItem(framectl::kAutoAspect, "1"));
  EXPECT_NE(a.frameFlags & 0x02, 0);
  EXPECT_FALSE(enabled(page, framectl::kWidth));
  typeInto(page, framectl::kAspect, "2");
  // With the aspect in charge the width is derived from the height: 2 * 300 = 600, shown as "6.00"
  // in the field that can no longer be typed into.
  EXPECT_EQ(a.frameWidth, 600) << "2 x 3 inches";
  EXPECT_EQ(page.itemText(framectl::kWidth), "6.00");
  // The edit also marks the size group in the session's mask, the record of which groups have been
  // changed.
  EXPECT_NE(f.session->applyAllMask.groups & kFrameSizeChanged, 0u);

  ASSERT_TRUE(page.fillItem(framectl::kIndentX, ".15\""));
  EXPECT_EQ(a.marginX, 3);
  page.undoPage();
  // Back to the size the graph had when the page opened, 5 by 3 inches, not to a value typed on
  // the way.
  EXPECT_EQ(a.frameWidth, 500);
  EXPECT_EQ(a.frameHeight, 300);
  EXPECT_EQ(a.marginX, 0);
}

TEST(FrameSizePage, AFixedSizeIsNotTyped) {
  auto g = lineGraph(0);
  g->attributes()->fixedMask = 0x02 | 0x30;
  Fixture f;
  GrFrameSizePage& page = openSize(f, std::move(g));
  for (int32_t c : {framectl::kHeight, framectl::kWidth, framectl::kAutoAspect, framectl::kIndentX}) {
    SCOPED_TRACE(c);
    EXPECT_FALSE(enabled(page, c));
  }
  // typeInto sends its signal even to a disabled field, so this checks that the page itself
  // refuses the change and does not rely on the control being greyed out.
  typeInto(page, framectl::kHeight, "5");
  EXPECT_EQ(f.attrs().frameHeight, 300);
}

// The pairs mark the ends of each range of codes: 10 and 11, 13 and 17, 18 and 25, 26 and 40. Code
// 39 is the exception inside the last range and gets 3 modes instead of 8.
TEST(FrameGridPage, GridModesByFrequency) {
  struct Case {
    int32_t frequency;
    int32_t modes;
  } cases[] = {{9, 3}, {39, 3}, {10, 4}, {11, 4}, {12, 5}, {13, 6}, {17, 6}, {18, 7}, {25, 7}, {26, 8}, {40, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frequency);
    EXPECT_EQ(GrFrameGridPage::gridModesOfFrequency(c.frequency), c.modes);
  }
  Fixture monthly;
  EXPECT_EQ(gui::comboOf(openGrid(monthly, sampledGraph("M", 12)), framectl::kGridMode)->count(), 6);
  Fixture defaults;
  // The sample is monthly here too, but the defaults ignore it and offer two modes instead of six.
  EXPECT_EQ(gui::comboOf(openGrid(defaults, sampledGraph("M", 12), true), framectl::kGridMode)->count(), 2);
}

TEST(FrameGridPage, ControlActionsLeaveTheirFields) {
  auto g = sampledGraph("Q", 12);
  // Grid lines are switched on for the bottom axis before opening, to show that the page leaves
  // the box clear and disabled for the observation axis whatever the flag says.
  g->attributes()->axes[2].axisFlags |= kAxisGridLines;
  Fixture f;
  GrFrameGridPage& page = openGrid(f, std::move(g));
  keepPicture(*f.sheet, "frame_grid_page.png");
  GrAttributes& a = f.attrs();
  EXPECT_EQ(a.dateLabelOption, 1) << "a step of 0 starts as 1";
  EXPECT_FALSE(enabled(page, framectl::kGridBottom)) << "the observation axis";
  EXPECT_FALSE(isChecked(page, framectl::kGridBottom));
  EXPECT_FALSE(enabled(page, framectl::kGridStep));

  ASSERT_TRUE(page.fillItem(framectl::kGridLeft, "1"));
  EXPECT_NE(a.axes[0].axisFlags & kAxisGridLines, 0);
  ASSERT_TRUE(page.fillItem(framectl::kGridMode, "Custom (Step = Year)"));
  EXPECT_EQ(a.gridOption, 3);
  EXPECT_TRUE(enabled(page, framectl::kGridStep));
  typeInto(page, framectl::kGridStep, "4");
  // Steps below 1 and text that is no number are passed over, so the attribute keeps the last good
  // value, 4.
  for (const char* bad : {"0", "-2", "often"}) {
    SCOPED_TRACE(bad);
    typeInto(page, framectl::kGridStep, bad);
    EXPECT_EQ(a.dateLabelOption, 4);
  }
  ASSERT_TRUE(page.fillItem(framectl::kGridPattern, "Dash 2"));
  EXPECT_EQ(a.gridPattern, 2);
  ASSERT_TRUE(page.fillItem(framectl::kGridOnTop, "1"));
  EXPECT_EQ(a.dataOption, 1);
  // Undo covers the grid mode, the drawing order and the axis flags together, although they sit in
  // different fields.
  page.undoPage();
  EXPECT_EQ(a.gridOption, 0);
  EXPECT_EQ(a.dataOption, 0);
  EXPECT_EQ(a.axes[0].axisFlags & kAxisGridLines, 0);
}

TEST(FrameGridPage, TheObservationAxisFollowsTheGraph) {
  {
    SCOPED_TRACE("horizontal: the left axis is the observation axis");
    Fixture f;
    // Both series on the bottom axis make the values run horizontally, so the observations move to
    // the left axis and the roles of the two grid boxes change places.
    GrFrameGridPage& page = openGrid(f, lineGraph(2, 2));
    EXPECT_FALSE(enabled(page, framectl::kGridLeft));
    EXPECT_TRUE(enabled(page, framectl::kGridBottom));
  }
  {
    SCOPED_TRACE("XY: every value axis, no observation grid");
    auto g = lineGraph(0);
    g->attributes()->types[0].type |= 0x01;
    Fixture f;
    GrFrameGridPage& page = openGrid(f, std::move(g));
    for (int32_t c : {framectl::kGridLeft, framectl::kGridRight, framectl::kGridBottom, framectl::kGridTop}) {
      EXPECT_TRUE(enabled(page, c));
    }
    EXPECT_FALSE(enabled(page, framectl::kGridMode));
  }
}

GrLegendAttrPage& openLegend(Fixture& f, std::unique_ptr<Graph> g) {
  return openPage<GrLegendAttrPage>(f, std::move(g), [](gui::TreePropertySheet& s, GrOptionSession& o) {
    return std::make_unique<GrLegendAttrPage>(s, o, false);
  });
}

TEST(LegendAttrPage, PlacementCoordinatesAndColumns) {
  auto g = lineGraph(0);
  // No such column count is offered, so opening the page replaces 7 with 0. That correction must
  // not count as an edit, which is why canUndo() is checked right after.
  g->attributes()->legendOption = 7;
  Fixture f;
  GrLegendAttrPage& page = openLegend(f, std::move(g));
  keepPicture(*f.sheet, "legend_page.png");
  GrAttributes& a = f.attrs();
  EXPECT_EQ(page.itemText(legendctl::kColumns), "Auto");
  EXPECT_EQ(a.legendOption, 0) << "a column count beyond 5 is stored as automatic";
  EXPECT_FALSE(page.canUndo()) << "opening is no change";

  struct Case {
    const char* placement;
    uint8_t code;
    bool coordinates;
  } cases[] = {{"User", 5, true}, {"Left", 3, false}, {"Bottom Right", 2, false}, {"User", 5, true}};
  // "User" comes first and last: the coordinates have to switch on again after a fixed placement
  // turned them off, and they are then enabled for the typing below.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.placement);
    ASSERT_TRUE(page.fillItem(legendctl::kPlacement, c.placement));
    EXPECT_EQ(a.legendPosition, c.code);
    EXPECT_EQ(enabled(page, legendctl::kX), c.coordinates);
    EXPECT_EQ(enabled(page, legendctl::kY), c.coordinates);
  }
  typeInto(page, legendctl::kX, "1.239");
  // Coordinates are stored in hundredths and rounded down: 1.239 gives 123.9 and so 123. Negative
  // values are allowed.
  EXPECT_EQ(a.legendX, 123) << "floor of 123.9";
  typeInto(page, legendctl::kY, "-0.5");
  EXPECT_EQ(a.legendY, -50);
  // Here 99999 is ignored like text, and -50 stays. This differs from the frame sizes, which are
  // moved to the limit.
  for (const char* bad : {"left", "99999"}) {
    SCOPED_TRACE(bad);
    typeInto(page, legendctl::kY, bad);
    EXPECT_EQ(a.legendY, -50);
  }
  ASSERT_TRUE(page.fillItem(legendctl::kColumns, "3"));
  EXPECT_EQ(a.legendOption, 3);
  ASSERT_TRUE(page.fillItem(legendctl::kDisplay, "0"));
  EXPECT_EQ(a.legendFlags & 0x01, 0);
  page.undoPage();
  EXPECT_EQ(a.legendPosition, 0);
  EXPECT_EQ(a.legendX, 0);
  EXPECT_EQ(a.legendFlags & 0x01, 1);
}

TEST(LegendAttrPage, APlainXYPairHasNothingToArrange) {
  auto g = lineGraph(0);
  // Clears the low four bits before setting the XY bit, so no other kind is left mixed in. The two
  // series then form a single pair, with nothing to place or to split into columns, though the
  // legend can still be switched on and off.
  g->attributes()->types[0].type = (g->attributes()->types[0].type & ~0x0Fu) | 0x01;
  Fixture f;
  GrLegendAttrPage& page = openLegend(f, std::move(g));
  EXPECT_FALSE(enabled(page, legendctl::kPlacement));
  EXPECT_FALSE(enabled(page, legendctl::kColumns));
  EXPECT_TRUE(enabled(page, legendctl::kDisplay));
}

TEST(TemplateManagePage, AddsAndRemovesUserTemplates) {
  namespace fs = std::filesystem;
  const fs::path folder = platform::settingsFolder();
  // Deletes the whole settings folder, here and again at the end, so that templates left by
  // another test do not alter the counts. The test run must therefore use a settings folder of its
  // own.
  fs::remove_all(folder);
  fs::create_directories(folder);
  testing::CreatedWorkfile workfile("a 1990 1999");
  // Two graphs are frozen, one of them under the name of a predefined template. The page lists the
  // workfile's graphs, not the graph it is opened on.
  for (const char* line : {"series x = @trend", "freeze(g) x.line", "freeze(modern) x.line"})
    ASSERT_EQ(testing::runCommandLine(line), 0) << line;
  Fixture f;
  auto& page = openPage<GrTemplateManagePage>(f, lineGraph(0), [](gui::TreePropertySheet& s, GrOptionSession& o) {
    return std::make_unique<GrTemplateManagePage>(s, o);
  });
  keepPicture(*f.sheet, "template_manage_page.png");
  auto* graphs = qobject_cast<QListWidget*>(page.item(templatectl::kGraphs));
  auto* templates = qobject_cast<QListWidget*>(page.item(templatectl::kTemplates));
  ASSERT_EQ(graphs->count(), 1) << "MODERN is named like a predefined template";
  EXPECT_FALSE(page.item(templatectl::kLeftOutNote)->isHidden());
  EXPECT_EQ(page.itemText(templatectl::kGraphsLabel), "Graphs as templates:*");
  // Nothing is selected yet, and adding needs a selected graph.
  EXPECT_FALSE(enabled(page, templatectl::kAdd));
  EXPECT_FALSE(enabled(page, templatectl::kRemoveAll)) << "no user template yet";

  ASSERT_TRUE(page.fillItem(templatectl::kGraphs, "g"));
  EXPECT_TRUE(enabled(page, templatectl::kAdd));
  // Selecting a graph proposes its own name, which the user can replace before adding, as the next
  // step does.
  EXPECT_EQ(page.itemText(templatectl::kName), "g");
  page.setItemText(templatectl::kName, "Mine");
  ASSERT_TRUE(page.clickButton(templatectl::kAdd));
  // The file is called after the template with "T.in6" appended.
  EXPECT_TRUE(fs::exists(folder / "MineT.in6"));
  // Nine predefined templates and the new one, which is also selected, so Remove is available at
  // once.
  ASSERT_EQ(templates->count(), 10);
  EXPECT_EQ(ui::qt::fromQString(templates->currentItem()->text()), "Mine");
  EXPECT_TRUE(enabled(page, templatectl::kRemove));

  ASSERT_TRUE(page.fillItem(templatectl::kTemplates, "Modern"));
  EXPECT_FALSE(enabled(page, templatectl::kRemove)) << "predefined entries stay";
  ASSERT_TRUE(page.fillItem(templatectl::kTemplates, "Mine"));
  testing::ScopedScriptedUi ui;
  // Removing asks for confirmation, so the answer is queued before the click. Yes deletes the file
  // as well as the entry, and the count falls back to nine.
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  ASSERT_TRUE(page.clickButton(templatectl::kRemove));
  EXPECT_FALSE(fs::exists(folder / "MineT.in6"));
  EXPECT_EQ(templates->count(), 9);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace tamrix
