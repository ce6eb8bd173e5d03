/*
 * Builds and runs the modal tree dialog that edits a graph's options, or the global defaults when
 * there is no graph. runGraphOptionsSheet is the way in: it parks a live graph's mode word,
 * prepares a multiple graph's own set, opens a session and hands the sheet to the modal loop. The
 * sheet fills its tree according to its mode, then picks the opening page and sets the buttons.
 * Pages edit the shared session; Apply commits it while the sheet stays open, OK commits it at the
 * end, and another result restores it. The live mode word goes back after the session's scope has
 * closed.
 */
#include "graph/ui/graph_options_sheet.h"

#include <QAbstractButton>
#include <memory>
#include <optional>

#include "graph/build/live_graph.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/options_sheet.h"
#include "graph/pages/axis_page_rules.h"
#include "graph/pages/option_session.h"
#include "graph/pages/template_store.h"
#include "graph/ui/axis_pages.h"
#include "graph/ui/element_pages.h"
#include "graph/ui/font_page.h"
#include "graph/ui/frame_pages.h"
#include "graph/ui/graph_window.h"
#include "graph/ui/graph_option_page.h"
#include "graph/ui/legend_page.h"
#include "graph/ui/obs_axis_page.h"
#include "graph/ui/settings_pages.h"
#include "graph/ui/template_pages.h"
#include "graph/ui/type_pages.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "gui/windows/base_window.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/settings_keys.h"
#include "runtime/settings/settings_store.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Ids 1 and 2 are OK and Cancel, and the runner compares the modal result with 1. The two ids from
// sheetctl belong to this sheet and are handled here, while the tree ids are shared with the base
// class.
constexpr ControlTemplate kSheetControls[] = {
    {gui::kTreeAreaId, ControlKind::GroupBox, "", {7, 7, 110, 210}},
    {sheetctl::kUndoPage, ControlKind::Button, "Undo Page", {128, 224, 50, 14}},
    {sheetctl::kApplyAll, ControlKind::CheckBox, "Apply page options to all graphs", {184, 226, 130, 10}},
    {1, ControlKind::DefaultButton, "&OK", {322, 224, 44, 14}},
    {2, ControlKind::Button, "&Cancel", {370, 224, 44, 14}},
    {gui::kTreeApplyId, ControlKind::Button, "&Apply", {418, 224, 44, 14}},
};
constexpr DialogTemplate kSheetTemplate{"GRT_SHEET", "Graph Options", {469, 245}, "MS Shell Dlg",
                                        8,           kSheetControls};
// A namespace-scope object, so the template is registered without any function here being called.
// The sheet's constructor refers to it by the name GRT_SHEET alone, so the two strings must stay
// equal.
const gui::DialogTemplateRegistration kSheetRegistered{kSheetTemplate};

// The source is looked up on the top graph, so a member graph answers with the source of the graph
// that holds it. Null means no source or a source of another type; the static_cast rests on the
// type code tested just before it.
LiveGraph* liveSourceOf(Graph& graph) {
  Graph* top = graph.topGraph() != nullptr ? graph.topGraph() : &graph;
  nobject* s = top->source;
  return s != nullptr && s->typeCode() == typecode::kGraphVariant ? static_cast<LiveGraph*>(s) : nullptr;
}

// Looks at the lowest four bits of the first type word: 0x20000001 gives 1 and counts as XY, 0x30
// gives 0 and does not.
bool isXYGraph(const GrAttributes& a) { return (a.types[0].type & 0x0F) != 0; }

// Laid out sideways: the observations run up the left axis.
bool isHorizontal(const Graph& graph) {
  // The count is tested first because element 0 may be asked for only when there is one. That
  // first element decides for the whole graph.
  return axispage::seriesElementCount(graph) > 0 && axispage::elementAxis(graph, 0) >= 2;
}

// While the sheet runs, a multiple graph's own set carries its members'
// common settings: those of the first member's set, with the members' type.
void prepareMultipleSet(Graph& graph) {
  GrAttributes* own = graph.attributes();
  const GrAttributes* nested = own != nullptr ? own->next() : nullptr;
  // A null own set leaves nested null too, so this one test also covers the uses of own below.
  if (!graph.isMultiple() || nested == nullptr) return;
  // Both pairs are taken by value before the copy, so the words put together below do not depend
  // on what copySelected does to the own set.
  const GrTypePair mine = own->types[0];
  const GrTypePair theirs = nested->types[0];
  own->copySelected(*nested, 0x0FDFFFF8, 0x08200000);
  // The two type masks share no bit and together cover all 32, so each bit has exactly one origin.
  // With 0x20000001 in the member and 0x01000200 here the result is 0x21000201. In subKind the
  // variant flag comes from the member, and the multiple flag is set whatever either held.
  own->types[0] = {
      (theirs.type & 0xF0FF00FF) | (mine.type & 0x0F00FF00),
      (mine.subKind & ~grsubkind::kVariant) | (theirs.subKind & grsubkind::kVariant) | grsubkind::kMultiple};
}

}  // namespace

// start_ keeps the code the caller asked for, while mode_ may be replaced below and then decides
// the shape of the tree. selectStartPage needs the first, addPages the second.
GrPropertySheet::GrPropertySheet(QWidget* owner, GrOptionSession& session, bool showApply, bool bound,
                                 int32_t mode)
    : TreePropertySheet(owner, "GRT_SHEET", showApply, false),
      session_(session),
      mode_(mode),
      start_(mode),
      bound_(bound) {
  // The four axis codes map to indices 0 to 3, so kAxisLeft + 1 opens the axis pages on axis 1.
  if (mode_ >= grsheet::kAxisLeft && mode_ <= grsheet::kAxisLeft + 3) axis_ = mode_ - grsheet::kAxisLeft;
  if (mode_ == grsheet::kElement) axis_ = 2;
  Graph* g = session_.graph();
  // Without a graph the mode becomes the defaults whatever was passed, which is what lets addPages
  // use the graph unchecked in its other branches. A box-plot graph gets its own tree only when
  // unbound; a bound one keeps the full tree with the type page.
  if (g == nullptr) {
    mode_ = grsheet::kDefaults;
  } else if (!bound_ && (g->isBoxPlot() || g->allMembersBoxPlots())) {
    mode_ = grsheet::kBoxplotTree;
  }
}

// Finding the page in the tree means the tree still holds it, and deleting it here as well would
// free it twice.
GrPropertySheet::~GrPropertySheet() {
  // The categorical page off the tree is the sheet's to delete.
  if (categorical_ != nullptr && tree().findPageItem(categorical_) == nullptr) delete categorical_;
}

// Does nothing when the node is already in the wanted state, so it can be called repeatedly. Both
// page pointers are set only for a bound graph outside the box-plot tree; in other trees the call
// has no effect.
void GrPropertySheet::showCategoricalNode(bool shown) {
  if (categorical_ == nullptr || typePage_ == nullptr) return;
  QTreeWidgetItem* node = tree().findPageItem(categorical_);
  if (shown && node == nullptr) {
    // The new node takes the parent of "Basic type" and so becomes its sibling, not its child.
    QTreeWidgetItem* type = tree().findPageItem(typePage_);
    (void)tree().insertPageItem("Categorical options", type != nullptr ? type->parent() : nullptr,
                                categorical_);
  } else if (!shown && node != nullptr) {
    // Removing the node leaves the page object alive: it is hidden on the next line and may be
    // hung in the tree again later.
    removePageItem(node);
    categorical_->hide();
  }
}

// Null when no page is shown or the page is not an option page, so callers test the result before
// using it.
GrOptPage* GrPropertySheet::currentOptPage() const { return dynamic_cast<GrOptPage*>(tree().currentPage()); }

// Adds a heading node without a page, then hangs the pages below it in list order. The raw
// pointers pass into unique_ptrs one by one, so callers must give freshly made pages and not
// delete them. An empty list adds no heading.
void GrPropertySheet::addGroup(std::string_view group,
                               std::initializer_list<std::pair<const char*, GrOptPage*>> pages) {
  if (pages.size() == 0) return;
  QTreeWidgetItem* node = addPage(nullptr, group);
  for (const auto& [label, page] : pages)
    (void)addPage(std::unique_ptr<gui::TreePropertyPage>(page), label, node);
}

// Builds one of several trees and returns early for the defaults and for member graphs. The group
// and page labels double as lookup keys: findNode compares them as text, so renaming one here
// means changing the lookups in selectStartPage too.
void GrPropertySheet::addPages() {
  GrOptionSession& o = session_;
  if (mode_ == grsheet::kDefaults) {
    addGroup("Frame & Size", {{"Color & Border", new GrFrameColorPage(*this, o)},
                              {"Size & Indents", new GrFrameSizePage(*this, o)}});
    addGroup("Axes & Scaling", {{"Data axis", new GrAxisLabelPage(*this, o, 0, true)},
                                {"Obs/Date axis", new GrAxisObsPage(*this, o, true)},
                                {"Grid Lines", new GrFrameGridPage(*this, o, true)}});
    addGroup("Legend", {{"Attributes", new GrLegendAttrPage(*this, o, true)}});
    addElementPages();
    addGroup("Exporting", {{"General", new GrMetafilePage(*this, o)}});
    addGroup("Samples & Panel Data", {{"General", new GrSamplePage(*this, o)}});
    addGroup("Quick Fonts", {{"General", new GrFontPage(*this, o, true)}});
    // The two template pages are made before the group so that the manage page can be handed its
    // apply page.
    auto* apply = new GrTemplateApplyPage(*this, o, true);
    auto* manage = new GrTemplateManagePage(*this, o);
    manage->setApplyPage(apply);
    addGroup("Templates & Objects", {{"Apply template", apply},
                                     {"Manage templates", manage},
                                     {"Object options", new GrObjectPage(*this, o, true)}});
    if (o.updateChoice) addGroup("Graph Freezing", {{"Freeze prompt", new GrFreezePromptPage(*this, o)}});
    return;
  }
  // Not null here, because the constructor turns a missing graph into the defaults mode handled
  // above.
  Graph* g = o.graph();
  // A member graph of a multiple graph has only its elements' pages.
  if (g->parentGraph() != nullptr) {
    addElementPages();
    return;
  }
  // The page that can change the type is offered only while a source can rebuild the graph; an
  // unbound graph gets the frozen variant instead.
  if (mode_ != grsheet::kBoxplotTree && bound_) {
    typePage_ = new GraphInitPage(*this, o);
    addGroup("Graph Type", {{"Basic type", typePage_}});
    auto categorical = std::make_unique<GrFactorOptionPage>(*this, o, *typePage_);
    // The raw pointer is taken before the unique_ptr is moved into the tree; afterwards it is how
    // the sheet reaches the page.
    categorical_ = categorical.get();
    // With an empty child name findNode gives the "Basic type" node, whose parent is the group
    // heading. The group must therefore already be in the tree.
    QTreeWidgetItem* node =
        addPage(std::move(categorical), "Categorical options", findNode("Graph Type", "")->parent());
    // The page is made and added in either case; outside categorical mode only its node goes, and
    // showCategoricalNode can bring it back.
    if (typePage_->choices().categorical == 0) removePageItem(node);
  } else if (mode_ != grsheet::kBoxplotTree) {
    addGroup("Graph Type", {{"Basic type", new GrTypeFrozenPage(*this, o)}});
  }
  addGroup("Frame & Size", {{"Color & Border", new GrFrameColorPage(*this, o)},
                            {"Size & Indents", new GrFrameSizePage(*this, o)}});
  addGroup("Axes & Scaling", {{"Data scaling", new GrAxisScalePage(*this, o, axis_)},
                              {"Data axis labels", new GrAxisLabelPage(*this, o, axis_, false)},
                              {"Obs/Date axis", new GrAxisObsPage(*this, o, false)},
                              {"Grid Lines", new GrFrameGridPage(*this, o, false)}});
  if (mode_ == grsheet::kBoxplotTree) addGroup("Boxplots", {{"General", new GrBoxplotPage(*this, o)}});
  if (mode_ != grsheet::kBoxplotTree) {
    addGroup("Legend", {{"Attributes", new GrLegendAttrPage(*this, o, false)}});
    addElementPages();
  }
  // Changes labels only. The group name "Templates & Objects" is the same in both trees, so the
  // templates start code finds it in either.
  const bool box = mode_ == grsheet::kBoxplotTree;
  addGroup("Quick Fonts", {{"General", new GrFontPage(*this, o)}});
  auto* apply = new GrTemplateApplyPage(*this, o);
  auto* manage = new GrTemplateManagePage(*this, o);
  manage->setApplyPage(apply);
  addGroup("Templates & Objects", {{box ? "Select" : "Apply template", apply},
                                   {box ? "Manage" : "Manage templates", manage},
                                   {box ? "Objects" : "Object options", new GrObjectPage(*this, o, false)}});
  // Graphs that can be linked to data: those without a source and live ones.
  if (!g->hasSource() || liveSourceOf(*g) != nullptr) {
    // The arms make different page types, so each is cast to the common base. The runner fills
    // updateChoice for a live graph; a graph without a source has none and gets the other page.
    GrOptPage* rules = o.updateChoice ? static_cast<GrOptPage*>(new GrLiveUpdatePage(*this, o))
                                      : static_cast<GrOptPage*>(new GrNoUpdatePage(*this, o));
    addGroup("Graph Updating", {{"Update rules", rules}});
  }
}

void GrPropertySheet::addElementPages() {
  GrOptionSession& o = session_;
  addGroup("Graph Elements", {{"Lines & Symbols", new GrLinesPage(*this, o)},
                              {"Fill Areas", new GrFillPage(*this, o)},
                              {"Bar-Area-Pie", new GrFillSpecialPage(*this, o)},
                              {"Boxplots", new GrBoxplotPage(*this, o)}});
}

// Matches label text exactly and stops at the first group with the name. If that group lacks the
// child, the answer is null and later groups are not tried.
QTreeWidgetItem* GrPropertySheet::findNode(std::string_view group, std::string_view child) const {
  const QString groupText = ui::qt::toQString(group);
  for (int i = 0; i < tree().topLevelItemCount(); ++i) {
    QTreeWidgetItem* top = tree().topLevelItem(i);
    if (top->text(0) != groupText) continue;
    // A group without pages answers with its own heading node.
    if (child.empty()) return top->childCount() > 0 ? top->child(0) : top;
    const QString childText = ui::qt::toQString(child);
    for (int k = 0; k < top->childCount(); ++k) {
      if (top->child(k)->text(0) == childText) return top->child(k);
    }
    return nullptr;
  }
  return nullptr;
}

// Climbs from the current node and puts each parent's label in front: "Grid Lines" becomes "Axes &
// Scaling/Grid Lines". The result is empty when no page is current.
std::string GrPropertySheet::currentPath() const {
  std::string path;
  for (QTreeWidgetItem* p = tree().currentPageItem(); p != nullptr; p = p->parent()) {
    const std::string label = ui::qt::fromQString(p->text(0));
    path = path.empty() ? label : label + "/" + path;
  }
  return path;
}

// Turns the requested start code into a tree node. Where no rule applies, or the tree lacks the
// node, start stays null and the page already shown is kept.
void GrPropertySheet::selectStartPage() {
  QTreeWidgetItem* start = nullptr;
  Graph* g = session_.graph();
  const bool boxTree = mode_ == grsheet::kBoxplotTree;
  const bool axisCode = start_ >= grsheet::kAxisLeft && start_ <= grsheet::kAxisLeft + 3;
  if (g != nullptr && (axisCode || start_ == grsheet::kElement)) {
    // The observations lie on axis 0 when the graph is sideways and on axis 2 otherwise. Asking
    // for kAxisLeft + 2 on an upright graph thus opens "Obs/Date axis", but on an XY graph it
    // opens "Data scaling", as it does throughout the box-plot tree.
    const int32_t obsAxis = isHorizontal(*g) ? 0 : 2;
    const bool obs = !boxTree && axisCode && axis_ == obsAxis && !isXYGraph(session_.working());
    start = findNode("Axes & Scaling", obs ? "Obs/Date axis" : "Data scaling");
  } else if (start_ == grsheet::kLegend) {
    // The box-plot tree has no legend group, so there the lookup gives null and the page stays as
    // it was.
    start = findNode("Legend", "Attributes");
  } else if (start_ == grsheet::kTemplates) {
    start = findNode("Templates & Objects", "");
  } else if (g != nullptr && !bound_ && start_ <= grsheet::kFirstPage) {
    // A frozen graph opens on the elements its type draws.
    const GrTypePair t = session_.working().types[0];
    // Drops the bits that do not choose the page: 0x00300200 becomes 0x00300000 and leads to "Fill
    // Areas". A word outside the list leaves the start page alone.
    const uint32_t word = t.type & 0xF0F000FF;
    if ((t.subKind & grsubkind::kVariant) == 0) {
      switch (word) {
        case 0x10:
        case 0x40:
        case 0x50:
        case 0x1:
        case 0x20000001: start = findNode("Graph Elements", "Lines & Symbols"); break;
        case 0x20:
        case 0x30:
        case 0x70:
        case 0x3:
        case 0x10000001:
        case 0x300000: start = findNode("Graph Elements", "Fill Areas"); break;
        default: break;
      }
    }
    // The box-plot tree has no "Graph Elements" group, so the lookups above give null there and
    // this one supplies the page.
    if (mode_ == grsheet::kBoxplotTree) start = findNode("Boxplots", "General");
  }
  if (start != nullptr) tree().selectPageItem(start);
}

void GrPropertySheet::onInitialise() {
  TreePropertySheet::onInitialise();
  Graph* g = session_.graph();
  if (mode_ == grsheet::kDefaults) setWindowTitle(QStringLiteral("Graphics Defaults"));
  // The "all graphs" box makes sense only for a multiple graph without a source. Otherwise it is
  // hidden, and the undo button moves to the left edge of the tree and grows by three tenths for
  // its longer label: 100 pixels become 130.
  boxAllowed_ = g != nullptr && session_.working().isMultipleSet() && !g->hasSource();
  if (!boxAllowed_) {
    showItem(sheetctl::kApplyAll, false);
    if (QWidget* undo = item(sheetctl::kUndoPage)) {
      const QRect area = treeArea();
      undo->setGeometry(area.left(), undo->y(), undo->width() * 13 / 10, undo->height());
    }
    setItemText(sheetctl::kUndoPage, "Undo Page Edits");
  }
  if (auto* box = qobject_cast<QAbstractButton*>(item(sheetctl::kApplyAll))) {
    // Qt emits clicked for the user's clicks and not for setChecked, so refreshButtons can set the
    // box without ending up in applyAllClicked.
    QObject::connect(box, &QAbstractButton::clicked, this, [this] { applyAllClicked(); });
  }
  // Nothing has been edited yet; pageChanged, the box and the undo button enable Apply later.
  enableItem(gui::kTreeApplyId, false);
  // The tree chose its first page before the start page was known.
  if (g != nullptr && g->parentGraph() == nullptr) selectStartPage();
  refreshButtons();
}

// Works everything out from the current page and the session and keeps no state of its own, so it
// may be called after any change of page or edit. With no option page the box is hidden and undo
// is disabled.
void GrPropertySheet::refreshButtons() {
  GrOptPage* page = currentOptPage();
  showItem(sheetctl::kApplyAll, boxAllowed_ && page != nullptr && !page->isTemplatePage());
  if (auto* box = qobject_cast<QAbstractButton*>(item(sheetctl::kApplyAll))) {
    box->setChecked(page != nullptr && session_.applyAllMask.meets(page->groups()));
  }
  enableItem(sheetctl::kUndoPage, page != nullptr && page->canUndo());
}

// The box ends in the state that refreshButtons reads from the session's applyAllMask, so a page
// must have entered its groups there before it calls this.
void GrPropertySheet::pageChanged() {
  if (auto* box = qobject_cast<QAbstractButton*>(item(sheetctl::kApplyAll))) box->setChecked(true);
  enableItem(gui::kTreeApplyId, true);
  refreshButtons();
  repaintShownGraph();
}

// The page turns the box's state into session data first; refreshButtons then reads the session
// back, which is why it comes last.
void GrPropertySheet::applyAllClicked() {
  GrOptPage* page = currentOptPage();
  const auto* box = qobject_cast<QAbstractButton*>(item(sheetctl::kApplyAll));
  if (page == nullptr || box == nullptr) return;
  page->applyAllToggled(box->isChecked());
  enableItem(gui::kTreeApplyId, true);
  refreshButtons();
}

// Panes hold top graphs, so the comparison is made with the top graph even when a member is being
// edited. Without a graph there is no preview and nothing is repainted.
void GrPropertySheet::repaintShownGraph() {
  Graph* g = session_.graph();
  if (g == nullptr) return;
  // The windows that show the graph are the sheet's preview: they draw it
  // again now, under the sheet.
  const Graph* top = g->topGraph() != nullptr ? g->topGraph() : g;
  for (gui::TBaseWindow* w : gui::openWindows()) {
    if (auto* pane = dynamic_cast<TGraphSubWindow*>(w->pane()); pane != nullptr && pane->graph() == top)
      pane->repaintGraph();
  }
}

// Drawing is aborted before the commit because a running drawing could be reading the attributes
// being changed. For the defaults this does nothing; the runner stores those on OK.
void GrPropertySheet::applyNow() {
  Graph* g = session_.graph();
  if (g == nullptr) return;
  g->abortDrawing();
  session_.commit();
  g->touch();
  repaintShownGraph();
}

void GrPropertySheet::onCommand(int32_t id) {
  // Handled here entirely and not passed to the base class. Undoing counts as an edit, so Apply
  // becomes available again.
  if (id == sheetctl::kUndoPage) {
    if (GrOptPage* page = currentOptPage()) page->undoPage();
    enableItem(gui::kTreeApplyId, true);
    refreshButtons();
    return;
  }
  TreePropertySheet::onCommand(id);
  // The base class handles Apply first; finding the button disabled afterwards is taken as the
  // sign that it went through, and only then is the session committed.
  if (id == gui::kTreeApplyId && !item(gui::kTreeApplyId)->isEnabled()) applyNow();
}

// Returns 0 without opening anything while a thread error is pending. Otherwise the order is
// fixed: read the live mode, park it, prepare the set, run the session, and put the mode back
// last.
int32_t runGraphOptionsSheet(Graph* graph, bool ownWindow, int32_t mode) {
  if (threadErrorPending()) return 0;
  // From here on a null graph means the global defaults, and the tests below rely on that.
  if (mode == grsheet::kDefaults) graph = nullptr;
  // A live graph is not rebuilt from its data while its options are edited.
  LiveGraph* live = graph != nullptr ? liveSourceOf(*graph) : nullptr;
  const int32_t liveMode = live != nullptr ? live->modeWord() : 0;
  // A live graph whose mode word is 0 counts as frozen, so it is not bound. The word must be read
  // before it is set to 0 below.
  const bool bound = graph != nullptr && graph->parentGraph() == nullptr && graph->hasSource() &&
                     (live == nullptr || liveMode != 0);
  Settings& settings = globalSettings();
  std::unique_ptr<AutoUpdateChoice> initial;
  if (live != nullptr) {
    initial = std::make_unique<AutoUpdateChoice>(
        AutoUpdateChoice::fromLiveGraph(*live, settings.graphFreezePrompt != 0));
  } else if (graph == nullptr) {
    initial = std::make_unique<AutoUpdateChoice>(updateChoiceOfModeWord(settings.autoUpdate));
    initial->showDialog = settings.graphFreezePrompt != 0 ? 1 : 0;
  }
  if (live != nullptr) live->setModeWord(0);
  int32_t result = 0;
  std::optional<AutoUpdateChoice> chosen;
  // Done before the session is made, so that its snapshot already holds the members' common
  // settings.
  if (graph != nullptr) prepareMultipleSet(*graph);
  {
    GrOptionSession session(graph);
    session.exportSettings = GraphExportSettings::fromSettings();
    session.updateChoice = std::move(initial);
    auto sheet =
        std::make_unique<GrPropertySheet>(nullptr, session, ownWindow && graph != nullptr, bound, mode);
    sheet->resize(sheet->sizeHint());
    result = gui::runModalDialog(std::move(sheet));
    if (graph != nullptr) {
      // Comes before both outcomes, since commit and restore alike change attributes that a
      // drawing may be reading.
      graph->abortDrawing();
      if (result == 1) {
        session.commit();
        graph->touch();
      } else {
        // A graph the type page rebuilt is built again from the snapshot.
        if (session.graphRebuilt) {
          ThreadErrorScope saved;
          // A failure to apply the snapshot is cleared instead of reported, and the layout is
          // still rebuilt before restoreAll runs on the result.
          if (!graph->applyAttributeSet(session.snapshot())) threadErrorClear();
          (void)graph->rebuildLayout(-1);
        }
        session.restoreAll();
        // The scale objects come to the front or go back with the grid.
        graph->setGridOnTop(session.snapshot().dataOption != 0);
      }
      // The members keep their own styles; the carrier's go.
      if (graph->isMultiple() && graph->attributes() != nullptr) graph->attributes()->truncateLineStyles(0);
      graph->refreshTopGraph();
    } else if (result != 1) {
      // A cancelled defaults sheet has no graph to lay out again, so restoring the records is
      // enough.
      session.restoreAll();
    }
    if (result == 1 && graph == nullptr) {
      // The defaults sheet's records become the global defaults.
      const AutoUpdateChoice& c = *session.updateChoice;
      settings.autoUpdate = modeWordOfChoice(c);
      settings.graphFreezePrompt = c.showDialog;
      // The steps below are joined so that the first failure skips the rest and is shown. The
      // settings in memory have their new values by then and keep them.
      SettingsStore file(settings);
      // The look chosen becomes the defaults file that start-up reads.
      if (!session.exportSettings.store() || !grtemplates::storeGraphDefaults() ||
          !file.writeInt(settingssection::kOptions, settingskey::kAutoUpdate, settings.autoUpdate) ||
          !file.writeInt(settingssection::kOptions, settingskey::kGraphFreezePrompt,
                         settings.graphFreezePrompt)) {
        showThreadError(nullptr);
      }
    }
    if (result == 1 && live != nullptr) {
      const Graph* top = graph->topGraph() != nullptr ? graph->topGraph() : graph;
      live->keepEditedGraph(*top);
      const AutoUpdateChoice& c = *session.updateChoice;
      // Copied out because the session ends with this block, while the mode is set after it.
      chosen = c;
      // The sample text matters only when updating is on with condition 0. It is put in upper case
      // before the comparison, so typing "1990m1" over a stored "1990M1" does not mark the graph
      // changed.
      if (c.updating != 0 && c.condition == 0) {
        vstring text(c.sampleText.c_str());
        text.upperCaseAll();
        if (!text.equals(live->sampleText())) {
          live->setSampleText(text);
          live->markChanged();
        }
      }
    }
  }
  if (live != nullptr) {
    // Put back on every outcome. chosen is empty after Cancel, and an unchanged choice gives the
    // same word, so neither marks the graph changed here.
    live->setModeWord(liveMode);
    if (chosen && modeWordOfChoice(*chosen) != liveMode) {
      live->setMode(chosen->updating, chosen->condition, 0);
      live->markChanged();
    }
  }
  return result;
}

void installGraphOptionsSheet() { (void)installOptionsSheetRunner(runGraphOptionsSheet); }

}  // namespace tamrix
