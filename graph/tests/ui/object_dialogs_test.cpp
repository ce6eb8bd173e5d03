// The dialogs of graph objects offscreen, answered by script through the
// graph's edit commands: the text dialog adds, moves and deletes labels and
// reaches the font dialog, the line and shade dialog adds shades by date,
// shows a bad position and comes back with the texts as typed, and its
// orientation list avoids an axis without series; the alignment dialog
// proposes a grid until the members are aligned; the copy dialog asks before
// the picture goes to the clipboard, and the save dialog's sizes follow its
// unit and the fields the user typed in.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "graph/device/face_table.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/model/options_sheet.h"
#include "graph/objects/draw_obj.h"
#include "graph/objects/gr_text_object.h"
#include "graph/objects/object_dialogs.h"
#include "graph/objects/ui/object_dialog_templates.h"
#include "graph/output/graph_clipboard.h"
#include "graph/output/graph_save_dialog.h"
#include "graph/tests/graph_fixtures.h"
#include "graph/ui/graph_dialog_templates.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/qt_backend.h"
#include "objects/date_base.h"
#include "objects/sample_range.h"
#include "platform/testing/test_support.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using gui::ModalWindow;

// Tries the control as an edit field, then a label, then a button. A number with no control, or a
// control of another class such as a combo box, gives "?", so the comparison in the test fails
// with a readable value instead of reading through a null pointer.
std::string textOf(ModalWindow& d, int32_t id) {
  if (auto* e = qobject_cast<QLineEdit*>(d.item(id))) return ui::qt::fromQString(e->text());
  if (auto* l = qobject_cast<QLabel*>(d.item(id))) return ui::qt::fromQString(l->text());
  if (auto* b = qobject_cast<QAbstractButton*>(d.item(id))) return ui::qt::fromQString(b->text());
  return "?";
}
// A missing control counts as disabled, so expecting false here also passes when the template has
// no such item.
bool enabled(ModalWindow& d, int32_t id) { return d.item(id) != nullptr && d.item(id)->isEnabled(); }

// The window as the edit commands see it, with a selection of its own.
class EditWindow final : public GraphEditWindow {
 public:
  // The test sets this pointer before it runs an edit command on an existing object. The window
  // does not own what it points to.
  GraphObject* selectedObject() const override { return selected; }
  // After a dialog has deleted the selected object the pointer must not be kept. The emptied text
  // test checks that it has become null.
  void clearSelection() override { selected = nullptr; }
  void repaintGraph() override { ++repaints; }
  const ui::NativeWindow* nativeWindow() const override { return nullptr; }
  // There is no window here to take a new object over, so it is deleted at once. A caller must not
  // use the pointer afterwards.
  void showNewObject(nobject* object) override { delete object; }
  GraphObject* selected = nullptr;
  int32_t repaints = 0;
};

// The day number of 1 January of the year, with 0 as the pair's second part. A failed conversion
// is recorded as a test failure but does not stop the test, which then goes on with day 0.
DatePair yearStart(int32_t y) {
  int32_t day = 0;
  EXPECT_TRUE(dayFromYearMonthDay(y, 1, 1, false, day));
  return DatePair{day, 0};
}

// A frozen line graph over 1990 to 1999, its series on the left axis.
std::unique_ptr<Graph> annualGraph() {
  auto g = std::make_unique<Graph>(grtype::kLine, 0, nullptr, nullptr);
  // Ten yearly observations, counted from 0: 1990 is 0 and 1999 is 9. The shade tests depend on
  // this, since they compare stored positions such as 3 for 1993.
  const vsample years(frequencyCodeOfText("A", nullptr), yearStart(1990), yearStart(1999), nullptr);
  const auto m = testing::matrixOfColumns({std::vector<double>(10, 1.0)});
  GraphLayer* layer = g->addLayer(grtype::kLine, 0, 32000);
  // The last two arguments are the first and last observation, so they have to fit the ten rows of
  // the matrix.
  layer->setData(*m, &years, nullptr, 0, 9);
  // The counts are set by hand to leave the right axis without series. The orientation test needs
  // that, because a right axis with series would be accepted there.
  g->axisRecord(0)->elementCount = 1;
  g->axisRecord(1)->elementCount = 0;
  return g;
}

// Starts at the first user slot, so children in lower slots are left out of the counts. The
// pointers stay the graph's: once a dialog deletes a label, a list fetched earlier must not be
// used.
std::vector<GrTextObject*> textsOf(Graph& g) {
  std::vector<GrTextObject*> out;
  for (int32_t i = kFirstUserSlot; i < g.childCount(); ++i) {
    GraphObject* o = g.childAt(i);
    if (o != nullptr && o->kind() == grobkind::kText) out.push_back(static_cast<GrTextObject*>(o));
  }
  return out;
}

// Lines and shades share one kind and one class, so both are returned here. Tests tell them apart
// by isLine.
std::vector<DrawObj*> linesOf(Graph& g) {
  std::vector<DrawObj*> out;
  for (int32_t i = kFirstUserSlot; i < g.childCount(); ++i) {
    GraphObject* o = g.childAt(i);
    if (o != nullptr && o->kind() == grobkind::kLine) out.push_back(static_cast<DrawObj*>(o));
  }
  return out;
}

// Each test queues the dialogs it expects in script and then runs an edit command on the graph.
// The command opens the dialogs while it runs, and the queued steps answer them in order. A step
// therefore has to be queued before the command that needs it.
class ObjectDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    installGraphObjectDialogs();
    installGraphDialogTemplates();
    // The backend in place before is kept so that TearDown can put it back. Otherwise the Qt one
    // would stay on for tests that follow in the same process.
    previous = ui::installUiBackend(std::make_unique<gui::QtUiBackend>());
    graph = annualGraph();
    ASSERT_FALSE(threadErrorPending());
    // The script can only answer dialogs that are really opened, so a backend unable to ask the
    // user ends the test here, before any command runs.
    ASSERT_TRUE(ui::canAskUser());
  }
  void TearDown() override {
    // The streamed text is evaluated only when the check fails, that is when the list has an
    // entry, so front() is not called on an empty list.
    EXPECT_TRUE(script.unexpected().empty()) << script.unexpected().front();
    // A step still waiting means that a dialog the test counted on did not open.
    EXPECT_EQ(script.pending(), 0u);
    // The graph goes before the error is cleared, so an error raised while it is destroyed does
    // not reach the next test either.
    graph.reset();
    threadErrorClear();
    (void)ui::installUiBackend(std::move(previous));
  }
  std::unique_ptr<ui::UiBackend> previous;
  std::unique_ptr<Graph> graph;
  EditWindow window;
  gui::ScriptedDialogs script;
};

// One inch is 7200 units: 1.25 gives 9000 and 49.99 gives 359928. Both bounds are excluded, so 50
// and -50 are refused. A leading dollar sign is accepted, while a thousands comma, a word and an
// empty text are not.
TEST(TextPosition, InchesStrictlyInsideFiftyBecomeUnits) {
  const struct {
    const char* text;
    bool taken;
    int32_t units;
  } cases[] = {{"2", true, 14400},       {"$1.25", true, 9000}, {"-0.5", true, -3600}, {"49.99", true, 359928},
               {"75", false, 0},         {"50", false, 0},      {"-50", false, 0},     {"1,000", false, 0},
               {"two", false, 0},        {"", false, 0}};
  for (const auto& c : cases) {
    int32_t units = 0;
    EXPECT_EQ(positionFromText(c.text, units), c.taken) << c.text;
    // The units are compared only for accepted texts. What a refused text leaves in the variable
    // is not part of the rule tested here.
    if (c.taken) {
      EXPECT_EQ(units, c.units) << c.text;
    }
  }
}

TEST(LineShadeLabels, FollowTheKindAndTheOrientation) {
  // The doubled ampersand is how a button's text spells a single visible one. Reading the text
  // back gives both characters, so expected strings need them too.
  EXPECT_EQ(lineShadeApplyLabel(true, 2), "Apply color, pattern, width, && ordering to all vertical lines");
  EXPECT_EQ(lineShadeApplyLabel(false, 1), "Apply color to all right scale shaded areas");
  // On a data axis the wording follows the orientation: 0 runs across the graph and gives top and
  // bottom values, 3 stands upright and gives left and right ones. A line has one position, so it
  // has just a data value.
  EXPECT_EQ(lineShadeStartLabel(true, false, false, 0), "Data value:");
  EXPECT_EQ(lineShadeStartLabel(false, false, false, 0), "Top value:");
  EXPECT_EQ(lineShadeEndLabel(false, false, 0), "Bottom value:");
  EXPECT_EQ(lineShadeStartLabel(false, false, false, 3), "Left value:");
  EXPECT_EQ(lineShadeEndLabel(false, false, 3), "Right value:");
  EXPECT_EQ(lineShadeStartLabel(true, true, false, 2), "Observation:");
  // The third flag matters on the observation axis, where the position of a line is then a box
  // number and not an observation.
  EXPECT_EQ(lineShadeStartLabel(true, true, true, 2), "Box number:");
  EXPECT_EQ(lineShadeStartLabel(false, true, false, 2), "Left obs:");
  EXPECT_EQ(lineShadeEndLabel(false, true, 2), "Right obs:");
  // A line has no second position, hence the empty label.
  EXPECT_EQ(lineShadeEndLabel(true, true, 2), "");
  // Only the left axis has series; the bottom is the observation axis.
  EXPECT_EQ(usableOrientation(1, 0x1, 2), 0);
  // The second argument has a bit for each axis with series, the third names the observation axis.
  // Orientation 3 has no bit in 0x1 and gives way to 2, the other axis of its direction, as 1
  // gives way to 0.
  EXPECT_EQ(usableOrientation(3, 0x1, 2), 2);
  // The observation axis is kept although its bit is not set in the mask.
  EXPECT_EQ(usableOrientation(2, 0x1, 2), 2);
  EXPECT_EQ(usableOrientation(0, 0x1, 2), 0);
}

TEST_F(ObjectDialogs, AddTextPlacesAtTheTypedInchesAndIgnoresFarPositions) {
  // A step holds the template, the values to fill in, the button that ends the dialog and a check.
  // The values go in before the check runs, which is why the check already reads "2", and the
  // button is pressed last, so a check can still change what the dialog takes.
  script.expect({grtextdlg::kTemplate,
                 {{grtextdlg::kText, "Recession"}, {grtextdlg::kX, "2"}, {grtextdlg::kY, "75"}},
                 1,
                 [](ModalWindow& d) {
                   EXPECT_EQ(d.windowTitle().toStdString(), "Text Labels");
                   EXPECT_EQ(textOf(d, grtextdlg::kX), "2");
                   const auto* user = qobject_cast<QAbstractButton*>(d.item(508));
                   ASSERT_NE(user, nullptr);
                   EXPECT_TRUE(user->isChecked()) << "a new text is placed by the user";
                 }});
  // Command 5 adds a new text. The result is 1 when the dialog was accepted and 0 when it was
  // cancelled.
  EXPECT_EQ(graph->runEditCommand(5, &window), 1);
  const auto texts = textsOf(*graph);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->text, "Recession");
  // This is the stored form of the radio button 508 that the check found chosen.
  EXPECT_EQ(texts[0]->placement, 4);
  // Two inches at 7200 units each. Each coordinate is judged by itself, so the refused height does
  // not cost the accepted width.
  EXPECT_EQ(texts[0]->x, 14400);
  EXPECT_EQ(texts[0]->y, 0) << "75 inches is ignored";
  EXPECT_GE(window.repaints, 1);
}

TEST_F(ObjectDialogs, CancelledNewTextAndEmptiedTextAreRemoved) {
  script.expect({grtextdlg::kTemplate, {}, gui::kPressEscape});
  EXPECT_EQ(graph->runEditCommand(5, &window), 0);
  EXPECT_TRUE(textsOf(*graph).empty()) << "a cancelled new label has no text";

  // At 7200 units to the inch, 720 is 0.10 inch across and 1440 is 0.20 inch down. The second is
  // the "0.20" the dialog has to show below.
  GrTextObject* label = graph->addTextObjectAt(vstring("Note"), 720, 1440, 10, true, 8, true);
  ASSERT_NE(label, nullptr);
  // Set straight on the object so that the dialog has to open with radio button 502 chosen.
  label->justification = 1;
  // Cancel on a text with words changes nothing.
  script.expect({grtextdlg::kTemplate,
                 {{grtextdlg::kText, "Changed"}, {grtextdlg::kX, "3"}},
                 gui::kPressEscape,
                 [](ModalWindow& d) {
                   EXPECT_EQ(textOf(d, grtextdlg::kY), "0.20");
                   const auto* right = qobject_cast<QAbstractButton*>(d.item(502));
                   const auto* box = qobject_cast<QAbstractButton*>(d.item(grtextdlg::kInBox));
                   EXPECT_TRUE(right != nullptr && right->isChecked());
                   EXPECT_TRUE(box != nullptr && box->isChecked());
                 }});
  // Command 7 edits the object selected in the window, so the selection has to be set before each
  // such run.
  window.selected = label;
  EXPECT_EQ(graph->runEditCommand(7, &window), 0);
  ASSERT_EQ(textsOf(*graph).size(), 1u);
  EXPECT_EQ(label->text, "Note");
  // The 3 inches typed would have been 21600 units. The old value shows that cancelling dropped
  // the typed position along with the text.
  EXPECT_EQ(label->x, 720);
  // OK on an emptied text deletes the label.
  script.expect({grtextdlg::kTemplate, {{grtextdlg::kText, ""}}, 1});
  window.selected = label;
  // Deleting the label this way also returns 0, although the graph has changed. From here on label
  // points to a deleted object and must not be read.
  EXPECT_EQ(graph->runEditCommand(7, &window), 0);
  EXPECT_TRUE(textsOf(*graph).empty());
  EXPECT_EQ(window.selected, nullptr);
}

TEST_F(ObjectDialogs, FontButtonChangesTheLabelsFontAndReturnsToTheText) {
  GrTextObject* label = graph->addTextObjectAt(vstring("Note"), 0, 0, 10, false, 8, true);
  ASSERT_NE(label, nullptr);
  // Three dialogs run within one command: the font button closes the text dialog, the font dialog
  // follows, and the text dialog opens again. The edit is complete only when that last one is
  // accepted.
  script.expect({grtextdlg::kTemplate, {{grtextdlg::kText, "Typed"}}, grtextdlg::kFontButton});
  script.expect({grfontdlg::kTemplate,
                 {{grfontdlg::kSize, "14"}, {grfontdlg::kStyle, "Bold"}, {grfontdlg::kUnderline, "1"}},
                 1,
                 [](ModalWindow& d) {
                   EXPECT_EQ(d.windowTitle().toStdString(), "Font");
                   const auto* size = qobject_cast<QComboBox*>(d.item(grfontdlg::kSize));
                   const auto* colour = qobject_cast<QComboBox*>(d.item(grfontdlg::kColour));
                   ASSERT_TRUE(size != nullptr && colour != nullptr);
                   EXPECT_EQ(colour->itemText(0).toStdString(), "Auto");
                   EXPECT_EQ(textOf(d, grfontdlg::kSample), "AaBbYyZz");
                 }});
  script.expect({grtextdlg::kTemplate, {}, 1, [](ModalWindow& d) {
                   // The text control is a multi-line editor, for which textOf has no case, so its
                   // content is read through the Qt property.
                   const auto* text = d.item(grtextdlg::kText);
                   ASSERT_NE(text, nullptr);
                   EXPECT_EQ(text->property("plainText").toString().toStdString(), "Typed")
                       << "the dialog comes back as typed";
                 }});
  window.selected = label;
  EXPECT_EQ(graph->runEditCommand(7, &window), 1);
  ASSERT_EQ(textsOf(*graph).size(), 1u);
  EXPECT_EQ(label->text, "Typed");
  ASSERT_NE(label->ownFont(), nullptr);
  // Starts from the graph's default font, over which the label's own font is then resolved. The
  // checks below therefore see the complete result and not just the attributes that were changed.
  LogFont f = graphDefaultFont();
  resolveFont(*label->ownFont(), f);
  // The height is in hundredths of a point, so size 14 gives 1400. The negative sign is the usual
  // logical font convention for a character height.
  EXPECT_EQ(f.height, -1400);
  EXPECT_EQ(f.weight, 700);
  EXPECT_EQ(f.underline, 1);
  EXPECT_EQ(f.italic, 0);
}

TEST_F(ObjectDialogs, ShadeByDatesAndABadEndDateReopensWithTheTexts) {
  script.expect({grshadedlg::kTemplate,
                 {{grshadedlg::kKind, "1"}, {grshadedlg::kStart, "1993"}, {grshadedlg::kEnd, "19x5"}},
                 1,
                 [](ModalWindow& d) {
                   EXPECT_EQ(d.windowTitle().toStdString(), "Lines & Shading");
                   EXPECT_EQ(textOf(d, grshadedlg::kStartLabel), "Left obs:");
                   EXPECT_EQ(textOf(d, grshadedlg::kEndLabel), "Right obs:");
                   EXPECT_TRUE(enabled(d, grshadedlg::kEnd));
                   // Drawing on top is offered for lines. The orientation test finds the same
                   // control enabled once the kind is Line.
                   EXPECT_FALSE(enabled(d, grshadedlg::kOnTop));
                   EXPECT_EQ(textOf(d, grshadedlg::kApplyAll), "Apply color to all vertical shaded areas");
                 }});
  // The date that cannot be read brings up an error message, and its answer leads back to the
  // dialog. The graph gets no shade until the dates are valid.
  script.expect({"MSG_ERROR", {}, 1});
  // No values are filled in this time, so both texts, the unreadable one included, must come from
  // the dialog's first round.
  script.expect({grshadedlg::kTemplate, {}, 1, [](ModalWindow& d) {
                   EXPECT_EQ(textOf(d, grshadedlg::kStart), "1993");
                   EXPECT_EQ(textOf(d, grshadedlg::kEnd), "19x5");
                   auto* end = qobject_cast<QLineEdit*>(d.item(grshadedlg::kEnd));
                   ASSERT_NE(end, nullptr);
                   // The check runs before OK is pressed, so this correction is what the second
                   // round takes.
                   end->setText("1995");
                 }});
  EXPECT_EQ(graph->runEditCommand(3, &window), 1);
  const auto lines = linesOf(*graph);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]->isLine, 0);
  EXPECT_EQ(lines[0]->onObsAxis, 1);
  // Dates are stored as observation positions counted from 1990: 1993 is 3 and 1995 is 5.
  EXPECT_DOUBLE_EQ(lines[0]->beginValue, 3);
  EXPECT_DOUBLE_EQ(lines[0]->endValue, 5);
  EXPECT_EQ(lines[0]->shadeColour, 0xEAEAEAu) << "the shade chosen over Line takes the shade's light grey";
  // The error raised for the bad date must not outlive the corrected entry, or later code would
  // take the finished command for a failed one.
  EXPECT_FALSE(threadErrorPending());
  // Editing it shows the dates; a cancelled edit keeps it.
  script.expect({grshadedlg::kTemplate, {}, gui::kPressEscape, [](ModalWindow& d) {
                   EXPECT_EQ(textOf(d, grshadedlg::kStart), "1993");
                   EXPECT_EQ(textOf(d, grshadedlg::kEnd), "1995");
                 }});
  window.selected = lines[0];
  EXPECT_EQ(graph->runEditCommand(7, &window), 0);
  EXPECT_EQ(linesOf(*graph).size(), 1u);
  // A cancelled new line leaves nothing behind.
  script.expect({grshadedlg::kTemplate, {}, gui::kPressEscape});
  // Command 6 opens the same template as command 3, again for a new object.
  EXPECT_EQ(graph->runEditCommand(6, &window), 0);
  EXPECT_EQ(linesOf(*graph).size(), 1u);
}

// The colour list shows the colour of the kind chosen: a shade starts light
// grey, a line black, whichever kind the dialog opened with and however often
// the kind changes.
TEST_F(ObjectDialogs, EachKindStartsFromItsOwnColour) {
  const struct {
    const char* what;
    std::vector<int32_t> radios;  // checked in turn: 486 Shaded Area, 487 Line
    int32_t isLine;
    uint32_t colour;
  } cases[] = {{"shade", {486}, 0, 0xEAEAEA}, {"line", {}, 1, 0}, {"shade and back", {486, 487}, 1, 0},
               {"line, shade, line, shade", {486, 487, 486}, 0, 0xEAEAEA}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The callback captures this copy by value, so the step carries its own list and does not
    // refer to the table.
    const std::vector<int32_t> radios = c.radios;
    script.expect({grshadedlg::kTemplate, {{grshadedlg::kStart, "1993"}, {grshadedlg::kEnd, "1995"}}, 1,
                   [radios](ModalWindow& d) {
                     for (const int32_t id : radios) {
                       auto* b = qobject_cast<QAbstractButton*>(d.item(id));
                       ASSERT_NE(b, nullptr);
                       // Checking the buttons one after another lets the dialog react to each
                       // change of kind. Only the sequence shows whether a colour from an earlier
                       // kind is carried over.
                       b->setChecked(true);
                     }
                   }});
    window.selected = nullptr;
    EXPECT_EQ(graph->runEditCommand(3, &window), 1);
    const auto lines = linesOf(*graph);
    ASSERT_FALSE(lines.empty());
    // The graph is shared by all cases and gains one object in each, so the newest is the last.
    // The second case, which touches no button, must still give a black line right after the first
    // has made a shade.
    const DrawObj& made = *lines.back();
    EXPECT_EQ(made.isLine, c.isLine);
    // Each kind keeps its colour in a field of its own, so the field to compare depends on what
    // was made.
    EXPECT_EQ(made.isLine != 0 ? made.lineColour : made.shadeColour, c.colour);
  }
}

TEST_F(ObjectDialogs, OrientationWithoutSeriesGivesWayAndLinesDrawOnTop) {
  // The values are applied in order: the kind is first set to a shade and then, by 487, back to a
  // line. The start of 2.5 is filled in before the check changes the orientation and has to
  // survive that change.
  script.expect({grshadedlg::kTemplate,
                 {{grshadedlg::kKind, "1"}, {487, "1"}, {grshadedlg::kStart, "2.5"}, {grshadedlg::kOnTop, "1"}},
                 1,
                 [](ModalWindow& d) {
                   auto* orientation = qobject_cast<QComboBox*>(d.item(grshadedlg::kOrientation));
                   ASSERT_NE(orientation, nullptr);
                   ASSERT_EQ(orientation->count(), 4);
                   EXPECT_EQ(orientation->itemText(1).toStdString(), "Horizontal - Right axis");
                   orientation->setCurrentIndex(1);
                   // Qt sends activated only when a user picks an entry. Setting the index alone
                   // would not run the dialog's answer to the choice, so the signal is sent by
                   // hand.
                   Q_EMIT orientation->activated(1);
                   EXPECT_EQ(orientation->currentIndex(), 0) << "the right axis has no series";
                   // With orientation 0 the line lies at a value of the left axis and no longer at
                   // an observation, so the label changes with it.
                   EXPECT_EQ(textOf(d, grshadedlg::kStartLabel), "Data value:");
                   EXPECT_FALSE(enabled(d, grshadedlg::kEnd));
                   EXPECT_TRUE(enabled(d, grshadedlg::kOnTop));
                   EXPECT_EQ(textOf(d, grshadedlg::kApplyAll),
                             "Apply color, pattern, width, && ordering to all left scale lines");
                 }});
  EXPECT_EQ(graph->runEditCommand(3, &window), 1);
  const auto lines = linesOf(*graph);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]->axis, 0);
  EXPECT_EQ(lines[0]->onObsAxis, 0);
  EXPECT_EQ(lines[0]->isLine, 1);
  EXPECT_DOUBLE_EQ(lines[0]->beginValue, 2.5);
  // This is the flag the on top box sets. The line was accepted with the box ticked.
  EXPECT_EQ(lines[0]->drawFlags, 0x10);
}

TEST_F(ObjectDialogs, AMultipleGraphGetsTheShadeInEveryMember) {
  // The members are declared before the multiple graph, so they are destroyed after it. The list
  // holds plain pointers and does not keep them alive.
  auto a = annualGraph();
  auto b = annualGraph();
  std::vector<nobject*> list{a.get(), b.get()};
  Graph multiple{std::span<nobject* const>(list)};
  multiple.linkMemberAttributes();
  script.expect({grshadedlg::kTemplate, {{grshadedlg::kKind, "1"}, {grshadedlg::kStart, "1991"}, {grshadedlg::kEnd, "1992"}}});
  EXPECT_EQ(multiple.runEditCommand(3, &window), 1);
  int32_t members = 0;
  Graph* cursor = nullptr;
  // The walk starts with a null cursor, which the call moves on by reference. It must be left
  // alone between calls.
  for (Graph* m = multiple.nextMemberOf(cursor); m != nullptr; m = multiple.nextMemberOf(cursor)) {
    ++members;
    const auto lines = linesOf(*m);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->isLine, 0);
    EXPECT_DOUBLE_EQ(lines[0]->beginValue, 1);
    EXPECT_DOUBLE_EQ(lines[0]->endValue, 2);
  }
  EXPECT_EQ(members, 2);
  // The multiple graph itself gets no shade. One there as well would be a third object beside
  // those of its two members.
  EXPECT_TRUE(linesOf(multiple).empty());
}

TEST_F(ObjectDialogs, AlignmentProposesAGridUntilTheMembersAreAligned) {
  // Owns the ten members and is declared first, so they outlive the multiple graph built from the
  // plain pointers.
  std::vector<std::unique_ptr<Graph>> made;
  std::vector<nobject*> list;
  for (int32_t k = 0; k < 10; ++k) {
    made.push_back(annualGraph());
    list.push_back(made.back().get());
  }
  Graph multiple{std::span<nobject* const>(list)};
  multiple.linkMemberAttributes();
  // With -1 columns the members count as not yet aligned, so the dialog makes its own proposal: 3
  // columns for these ten.
  multiple.columns = -1;
  const auto checked = [](ModalWindow& d, int32_t id) {
    const auto* b = qobject_cast<const QAbstractButton*>(d.item(id));
    return b != nullptr && b->isChecked();
  };
  script.expect({"GR_MultAlign", {}, gui::kPressEscape, [&](ModalWindow& d) {
                   EXPECT_EQ(d.windowTitle().toStdString(), "Multiple Graph Alignment");
                   EXPECT_EQ(textOf(d, 425), "3");
                   EXPECT_EQ(textOf(d, 427), "1.25");
                   EXPECT_EQ(textOf(d, 426), "1.25");
                   EXPECT_EQ(textOf(d, 428), "1");
                   EXPECT_TRUE(checked(d, 431));
                   // The spacing can be typed only in manual mode, button 432. While 431 is chosen
                   // the field shows its value but stays disabled.
                   EXPECT_FALSE(enabled(d, 427));
                 }});
  // The manual button comes first in the list because it enables the spacing fields filled in
  // after it.
  script.expect({"GR_MultAlign", {{432, "1"}, {425, "4"}, {427, "0.5"}, {426, "0.25"}}, 1, [&](ModalWindow& d) {
                   EXPECT_TRUE(enabled(d, 427)) << "manual mode was just chosen";
                 }});
  script.expect({"GR_MultAlign", {}, gui::kPressEscape, [&](ModalWindow& d) {
                   EXPECT_EQ(textOf(d, 425), "4");
                   // The spacing is shown with two decimals, so the 0.5 typed before comes back as
                   // "0.50".
                   EXPECT_EQ(textOf(d, 427), "0.50");
                   EXPECT_EQ(textOf(d, 426), "0.25");
                   EXPECT_TRUE(checked(d, 432));
                 }});
  // Three runs use up the three steps in turn. The cancelled first one must leave the columns at
  // -1, so that the second still opens unaligned; the third then shows what the second stored.
  EXPECT_EQ(multiple.runEditCommand(2, &window), 0);
  EXPECT_EQ(multiple.runEditCommand(2, &window), 1);
  EXPECT_EQ(multiple.columns, 4);
  EXPECT_EQ(multiple.runEditCommand(2, &window), 0);
}

TEST_F(ObjectDialogs, TheCopyDialogAsksBeforeThePictureGoesToTheClipboard) {
  // Puts the global settings changed below back when the test ends.
  const SettingsScope settings;
  const auto folder = testing::freshTestPath("graph_copy_dialog_ini");
  std::filesystem::create_directories(folder);
  globalSettings().iniFolder = folder.string();
  // With this setting on, copying asks through the dialog first. The queued step would otherwise
  // stay unanswered.
  globalSettings().graphSaveDialog = 1;
  script.expect({copymeta::kTemplate, {}, ui::kAnswerOk});
  EXPECT_TRUE(graph->copyToClipboard());
  EXPECT_EQ(currentThreadErrorCode(), 0);
  std::string png;
  ASSERT_TRUE(ui::clipboard().data(kPngClipboardFormat, png));
  // A PNG begins with the byte 0x89 and these three letters. The escape ends before the P because
  // that is not a hexadecimal digit.
  EXPECT_EQ(png.rfind("\x89PNG", 0), 0u);
  // Cancel copies nothing.
  const ui::ClipboardItem kept[] = {{"text/plain", "kept"}};
  // Replaces the picture of the first copy with plain text. Without this the old PNG would still
  // be found below and the check could not tell that cancelling copied nothing.
  ASSERT_TRUE(ui::clipboard().setContents(kept));
  script.expect({copymeta::kTemplate, {}, gui::kPressEscape});
  EXPECT_FALSE(graph->copyToClipboard());
  EXPECT_FALSE(ui::clipboard().data(kPngClipboardFormat, png));
}

// A PNG of 5.6 x 4.1 inches at 96 dots per inch in the save dialog.
ui::DialogRequest pngSaveRequest() {
  GraphSaveOptions o;
  o.fileType = 6;
  o.fileName = "g.png";
  o.width = "5.6";
  o.height = "4.1";
  o.unit = kSizeInches;
  o.dotsPerInch = 96;
  ui::DialogRequest request;
  request.templateName = grsave::kTemplate;
  // Turns the options into the values the dialog's fields start with, the form in which the dialog
  // request carries them.
  graphSaveToValues(o, request.values);
  return request;
}

std::string trimmed(std::string s) {
  // Takes off the padding in front of a number. A text of blanks alone becomes empty, since the
  // search then finds nothing and the whole text is erased.
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

TEST_F(ObjectDialogs, TheSaveDialogsSizesConvertToTheChosenUnit) {
  struct Case {
    int32_t unit;
    const char* width;
    const char* height;
  };
  // 5.6 and 4.1 inches: times 2.54, 72, 12 and 96.
  const Case cases[] = {{kSizeCm, "14.2", "10.4"}, {kSizePoints, "403", "295"}, {kSizePicas, "67", "49"},
                        {kSizePixels, "538", "394"}};
  // Centimetres are shown to a tenth, 5.6 x 2.54 = 14.224 as 14.2, and the other units as whole
  // numbers: 5.6 x 96 = 537.6 gives 538 and 4.1 x 72 = 295.2 gives 295.
  for (const Case& c : cases) {
    // The fields are read inside the check, while the dialog is open, and compared after it has
    // closed.
    std::string width, height, percent;
    script.expect({grsave::kTemplate, {}, gui::kPressEscape, [&](ModalWindow& d) {
                     auto* unit = qobject_cast<QComboBox*>(d.item(grsave::kUnit));
                     ASSERT_NE(unit, nullptr);
                     // The unit constants also serve as positions in the list.
                     unit->setCurrentIndex(c.unit);
                     unit->activated(c.unit);
                     width = textOf(d, grsave::kWidth);
                     height = textOf(d, grsave::kHeight);
                     percent = textOf(d, grsave::kWidthPercent);
                   }});
    (void)gui::runRequestDialog(pngSaveRequest(), nullptr);
    EXPECT_EQ(trimmed(width), c.width) << c.unit;
    EXPECT_EQ(trimmed(height), c.height) << c.unit;
    EXPECT_EQ(trimmed(percent), "100") << "the size itself stays";
  }
}

TEST_F(ObjectDialogs, TheSaveDialogTakesOnlyTheFieldsTheUserTypedIn) {
  std::string width, height, heightPercent;
  script.expect({grsave::kTemplate, {}, gui::kPressEscape, [&](ModalWindow& d) {
                   auto* percent = qobject_cast<QLineEdit*>(d.item(grsave::kWidthPercent));
                   auto* heightField = qobject_cast<QLineEdit*>(d.item(grsave::kHeight));
                   ASSERT_NE(percent, nullptr);
                   ASSERT_NE(heightField, nullptr);
                   // 50 typed into the width's percent: the locked aspect
                   // halves both sizes.
                   percent->setText("50");
                   // The dialog goes by the modified flag to tell typed fields from filled ones.
                   // Setting the text in code clears that flag, so it is set by hand to stand for
                   // typing.
                   percent->setModified(true);
                   percent->editingFinished();
                   // Passing through the height, filled in as 2.0 (2.05
                   // shown to a tenth), changes nothing.
                   heightField->editingFinished();
                   // Had the untouched height been read back, its rounded 2.0 of 4.1 inches would
                   // have made the percentage 48.8. The 50.0 expected below shows that it was left
                   // alone.
                   width = textOf(d, grsave::kWidth);
                   height = textOf(d, grsave::kHeight);
                   heightPercent = textOf(d, grsave::kHeightPercent);
                 }});
  (void)gui::runRequestDialog(pngSaveRequest(), nullptr);
  EXPECT_EQ(trimmed(width), "2.8");
  EXPECT_EQ(trimmed(height), "2.0");
  EXPECT_EQ(trimmed(heightPercent), "50.0");
}

}  // namespace
}  // namespace tamrix
