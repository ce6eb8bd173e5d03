/*
 * Puts templates onto a graph or the defaults, manages the list of user templates, and sets the
 * style of line/shade and text objects. Both template pages get their choices from templateLists.
 * On the apply page a confirmed choice goes through applyChosenTemplate into the graph, or through
 * a probe graph into the default attributes, after which setObjectOptions and noteTemplateChange
 * bring the session up to date. The pages meet in the session: the manage page flags a change to
 * the template last applied, and the object page shows and edits the same two apply-to-existing
 * flags. Refilling a list drops its selection, so names have to be read first.
 */
#include "graph/ui/template_pages.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <algorithm>
#include <array>
#include <cctype>

#include "graph/build/live_graph.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/pages/graph_templates.h"
#include "graph/pages/template_store.h"
#include "graph/controls/ui/colour_combo.h"
#include "gui/dialogs/dialog_template.h"
#include "objects/nobject.h"
#include "objects/object_list.h"
#include "objects/page.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/ui_port.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// The controls of each action, such as the Add button, its text, the name field and its label,
// have ids of their own because loadControls enables and disables them together. The note about
// left-out graphs is shown only when templateLists reports one.
constexpr ControlTemplate kManageControls[] = {
    {-1, ControlKind::Static, "Predefined templates:", {7, 4, 120, 8}},
    {templatectl::kTemplates, ControlKind::ListBox, "", {7, 14, 130, 100}},
    {templatectl::kRemove, ControlKind::Button, "Remove", {7, 118, 60, 14}},
    {templatectl::kRemoveLabel, ControlKind::Static, "Remove selected template", {70, 121, 90, 8}},
    {templatectl::kRemoveAll, ControlKind::Button, "Remove All", {7, 136, 60, 14}},
    {templatectl::kRemoveAllLabel, ControlKind::Static, "Remove all user templates", {70, 139, 90, 8}},
    {templatectl::kGraphsLabel, ControlKind::Static, "Graphs as templates:", {165, 4, 120, 8}},
    {templatectl::kGraphs, ControlKind::ListBox, "", {165, 14, 130, 70}},
    {templatectl::kLeftOutNote,
     ControlKind::Static,
     "*Graphs with the same name as a predefined template are not listed.",
     {165, 86, 130, 16}},
    {templatectl::kNameLabel, ControlKind::Static, "Name for template:", {165, 104, 80, 8}},
    {templatectl::kName, ControlKind::Edit, "", {165, 114, 130, 12}},
    {templatectl::kAdd, ControlKind::Button, "Add", {165, 130, 50, 14}},
    {templatectl::kAddLabel,
     ControlKind::Static,
     "Add graph to predefined template list",
     {218, 130, 80, 16}},
    {-1,
     ControlKind::Static,
     "Note: Graphs added to the predefined template do not include their text && line/shade objects.",
     {7, 156, 288, 16}},
};
constexpr DialogTemplate kManageTemplate{"GRT_TEMPLATE_MANAGE", "Manage", {302, 176}, "MS Shell Dlg", 8,
                                         kManageControls};
const gui::DialogTemplateRegistration kTemplatePagesRegistered{kManageTemplate};

// The global sheet leaves out the text and line/shade objects, which only a
// graph has: its template starts with them hidden.
constexpr std::array<ControlTemplate, 16> applyControls(uint32_t objects) {
  // The array size is part of the return type: a control added here needs the 16 raised, while a
  // size that is too large would leave blank entries at the end. The flags in objects are merged
  // into the kGroupStart of the first radio button, so both variants keep the same grouping.
  return {{
      {-1, ControlKind::Static, "Predefined templates:", {7, 4, 120, 8}},
      {templatectl::kTemplates, ControlKind::ListBox, "", {7, 14, 130, 72}},
      {templatectl::kGraphsLabel, ControlKind::Static, "Graphs as templates:", {165, 4, 120, 8}},
      {templatectl::kGraphs, ControlKind::ListBox, "", {165, 14, 130, 72}},
      {templatectl::kLeftOutNote,
       ControlKind::Static,
       "*Graphs with the same name as a predefined template are not listed.",
       {165, 88, 130, 16}},
      {templatectl::kBold, ControlKind::CheckBox, "Bold", {7, 92, 40, 10}},
      {templatectl::kWide, ControlKind::CheckBox, "Wide", {50, 92, 40, 10}},
      {templatectl::kEnglish, ControlKind::CheckBox, "English labels", {90, 92, 70, 10}},
      {templatectl::kOptionsGroup, ControlKind::GroupBox, "", {7, 104, 150, 36}},
      {templatectl::kApplyAxis,
       ControlKind::CheckBox,
       "Apply axis label && scaling options",
       {13, 113, 140, 10}},
      {templatectl::kApplyLegend, ControlKind::CheckBox, "Apply legend text", {13, 126, 140, 10}},
      {templatectl::kObjectsGroup,
       ControlKind::GroupBox,
       "Text && line/shade objects",
       {7, 142, 288, 56},
       objects},
      {templatectl::kKeepObjects,
       ControlKind::RadioButton,
       "Do not apply template to existing text && line/shade objects",
       {13, 152, 278, 10},
       gui::kGroupStart | objects},
      {templatectl::kRestyleObjects,
       ControlKind::RadioButton,
       "Apply template settings to existing text && line/shade objects",
       {13, 164, 278, 10},
       objects},
      {templatectl::kReplaceObjects,
       ControlKind::RadioButton,
       "Replace text && line/shade objects with those of template graph",
       {13, 176, 278, 10},
       objects},
      {templatectl::kObjectsNote,
       ControlKind::Static,
       "Objects are replaced when the dialog's changes are applied.",
       {13, 188, 278, 8},
       objects},
  }};
}
// One layout yields both variants: 0 shows the object controls, kHidden starts them hidden.
// Positions and ids are the same, so the page class can serve both.
constexpr auto kApplyControls = applyControls(0);
constexpr auto kGlobalApplyControls = applyControls(gui::kHidden);

constexpr DialogTemplate kApplyTemplate{"GRT_TEMPLATE_APPLY", "Apply template", {302, 202}, "MS Shell Dlg", 8,
                                        kApplyControls};
const gui::DialogTemplateRegistration kApplyRegistered{kApplyTemplate};
// The global dialog is 142 units high instead of 202, ending where the hidden object block would
// begin (y 142).
constexpr DialogTemplate kGlobalApplyTemplate{
    "GRT_GLOBAL_TEMPLATE_APPLY", "Apply template", {302, 142}, "MS Shell Dlg", 8, kGlobalApplyControls};
const gui::DialogTemplateRegistration kGlobalApplyRegistered{kGlobalApplyTemplate};

// The colour combos start empty and are filled by the LColorCombo objects made in onInitialise;
// the pattern and width lists are filled in loadControls.
constexpr ControlTemplate kObjectControls[] = {
    {-1, ControlKind::GroupBox, "Line/Shade objects", {7, 4, 288, 84}},
    {-1, ControlKind::Static, "Shade Color", {13, 17, 60, 8}},
    {templatectl::kShadeColour, ControlKind::ComboBox, "", {80, 15, 100, 12}},
    {-1, ControlKind::Static, "Line Color", {13, 33, 60, 8}},
    {templatectl::kLineColour, ControlKind::ComboBox, "", {80, 31, 100, 12}},
    {-1, ControlKind::Static, "Line Pattern", {13, 49, 60, 8}},
    {templatectl::kLinePattern, ControlKind::ComboBox, "", {80, 47, 100, 12}},
    {-1, ControlKind::Static, "Line Width", {13, 65, 60, 8}},
    {templatectl::kLineWidth, ControlKind::ComboBox, "", {80, 63, 100, 12}},
    {templatectl::kExistingLines,
     ControlKind::CheckBox,
     "Apply to existing line/shade objects",
     {185, 47, 105, 18}},
    {-1, ControlKind::GroupBox, "Text objects", {7, 92, 288, 52}},
    {-1, ControlKind::Static, "Box fill color", {13, 105, 60, 8}},
    {templatectl::kTextFill, ControlKind::ComboBox, "", {80, 103, 100, 12}},
    {-1, ControlKind::Static, "Frame color", {13, 121, 60, 8}},
    {templatectl::kTextFrame, ControlKind::ComboBox, "", {80, 119, 100, 12}},
    {templatectl::kExistingTexts,
     ControlKind::CheckBox,
     "Apply to existing text objects",
     {185, 119, 105, 18}},
    {-1,
     ControlKind::Static,
     "Changes to existing text && line/shade objects cannot be undone after Apply.",
     {7, 150, 288, 8}},
};
constexpr DialogTemplate kObjectTemplate{"GRT_OBJECT",   "Object options", {302, 164}, "MS Shell Dlg", 8,
                                         kObjectControls};
const gui::DialogTemplateRegistration kObjectRegistered{kObjectTemplate};

// Asked before a predefined template is applied, as the application overwrites the options on the
// whole dialog, not just on this page.
constexpr const char* kAskPredefined =
    "Applying this template will change all options in the dialog to those of the template.\r\rContinue?";
constexpr const char* kAskGraph =
    "Applying this template will change all options in the dialog to those of the template. Proceed?";

constexpr int32_t kPredefinedCount = 9;
// The groups a template gives a graph.
constexpr uint32_t kTemplatedGroups = 0xCBFFF8;
// Applied twice: as the limit of the edit field and again when addTemplate reads the name.
constexpr int32_t kNameChars = 35;

// Used to compare names without regard to case; only ASCII letters are folded, other bytes stay as
// they are.
std::string lowerCopy(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = textchars::asciiLower(c);
  return out;
}

QListWidget* listOf(const GrOptPage& page, int32_t control) { return qobject_cast<QListWidget*>(page.item(control)); }

// A list can have a current item that isn't selected, so both are tested. The empty string stands
// for "nothing selected" and also covers a control that is no list, which callers rely on instead
// of checking for null.
std::string selectedText(const GrOptPage& page, int32_t control) {
  const QListWidget* l = listOf(page, control);
  const QListWidgetItem* it = l != nullptr ? l->currentItem() : nullptr;
  return it != nullptr && it->isSelected() ? ui::qt::fromQString(it->text()) : std::string();
}

void fillList(QListWidget* l, const std::vector<std::string>& texts) {
  if (l == nullptr) return;
  // The signals are blocked because clearing and filling would otherwise reach the page as if the
  // user had picked an entry, and on the apply page a pick raises a question. The list ends up
  // with no current row.
  const QSignalBlocker quiet(l);
  l->clear();
  for (const std::string& t : texts) l->addItem(ui::qt::toQString(t));
  l->setCurrentRow(-1);
}

}  // namespace

// Collects the names in a fixed order: predefined styles from firstPredefined on, then user
// templates. With 0 the first user template is at row 9; with 1, as on the global apply page, the
// first style is missing and all rows move up by one. A negative start counts as 0. Without a
// current page the graph list stays empty.
TemplateLists templateLists(int32_t firstPredefined, const Graph* editing) {
  TemplateLists out;
  for (int32_t i = std::max(0, firstPredefined); i < kPredefinedCount; ++i) out.templates.emplace_back(kTemplateStyleNames[i]);
  for (std::string& n : grtemplates::userTemplateNames()) out.templates.push_back(std::move(n));
  const Page* page = currentPage();
  if (page == nullptr) return out;
  // The graph being edited is known by its live graph's name when one shows it.
  std::string editedName;
  if (editing != nullptr) {
    // A graph shown by a live graph is listed on the page under the live graph's name, so that
    // name is tried first and the graph's own only if there is no live graph.
    const nobject* named = dynamic_cast<const LiveGraph*>(editing->source);
    if (named == nullptr) named = dynamic_cast<const nobject*>(static_cast<const viewObject*>(editing));
    if (named != nullptr && named->name() != nullptr) editedName = lowerCopy(named->name());
  }
  objectList all;
  page->objectsMatching(all, vstring("*"), false, false);
  for (int32_t i = 0; i < all.count(); ++i) {
    const auto* o = dynamic_cast<const nobject*>(all.at(i));
    if (o == nullptr || o->name() == nullptr || (o->typeCode() != typecode::kGraph && o->typeCode() != 19)) continue;
    const std::string name = lowerCopy(o->name());
    // A graph is not offered as a template for itself.
    if (name == editedName) continue;
    // Names in the template list hide graphs of the same name, compared in lower case: a graph
    // named like a user template "Sales" in any spelling is left out. A single text is enough to
    // pick a template later, so the same name must not stand for two things. graphLeftOut makes
    // the pages show their starred note.
    const bool taken = std::any_of(out.templates.begin(), out.templates.end(),
                                   [&](const std::string& t) { return lowerCopy(t) == name; });
    if (taken) out.graphLeftOut = true;
    else out.graphs.push_back(name);
  }
  return out;
}

// One class serves both sheets; the flag picks the layout here and later the first predefined
// style and the wording of the axis option.
GrTemplateApplyPage::GrTemplateApplyPage(gui::TreePropertySheet& sheet, GrOptionSession& session, bool global)
    : GrOptPage(sheet, session, global ? "GRT_GLOBAL_TEMPLATE_APPLY" : "GRT_TEMPLATE_APPLY", {0x8000, 0}),
      global_(global) {}

void GrTemplateApplyPage::onInitialise() {
  watchList(templatectl::kTemplates);
  watchList(templatectl::kGraphs);
  for (int32_t c : {templatectl::kBold, templatectl::kWide, templatectl::kEnglish, templatectl::kApplyAxis,
                    templatectl::kApplyLegend, templatectl::kKeepObjects, templatectl::kRestyleObjects,
                    templatectl::kReplaceObjects}) {
    watchCheck(c);
  }
  // Restyle is the starting choice, set before resetTemplateChoice so that one object option is on
  // from the start.
  setCheck(templatectl::kRestyleObjects, true);
  if (global_) {
    // The defaults have no objects of their own.
    for (int32_t c : {templatectl::kKeepObjects, templatectl::kRestyleObjects, templatectl::kReplaceObjects,
                      templatectl::kObjectsGroup, templatectl::kObjectsNote})
      showItem(c, false);
    // For the defaults the axis option gets its own wording, in place of the text in the shared
    // layout.
    setItemText(templatectl::kApplyAxis, "Apply axis settings && series label");
  }
  resetTemplateChoice(true);
}

// Leaves both lists without a selection; a caller that wants one must set it again afterwards.
void GrTemplateApplyPage::refreshLists() {
  const TemplateLists lists = templateLists(global_ ? 1 : 0, graph());
  fillList(listOf(*this, templatectl::kTemplates), lists.templates);
  fillList(listOf(*this, templatectl::kGraphs), lists.graphs);
  showItem(templatectl::kLeftOutNote, lists.graphLeftOut);
  setItemText(templatectl::kGraphsLabel,
              lists.graphLeftOut ? "Graphs as templates:*" : "Graphs as templates:");
}

// Takes the page back to no template chosen. With keepObjects, a checked Replace falls back to
// Restyle, since Replace needs a selected graph to take the objects from; with false the radio
// buttons stay as they are. It doesn't take back a template already applied.
void GrTemplateApplyPage::resetTemplateChoice(bool keepObjects) {
  refreshLists();
  if (keepObjects && isChecked(templatectl::kReplaceObjects)) {
    setCheck(templatectl::kRestyleObjects, true);
    setCheck(templatectl::kReplaceObjects, false);
  }
  applyAxis_ = false;
  applyLegend_ = false;
  loadControls();
}

void GrTemplateApplyPage::loadPage() {
  refreshLists();
  // The selection was lost in the refill, so the last applied name is looked up again, first among
  // the templates and then among the graphs. When the manage page has saved or removed that
  // template, the name may mean something else now and nothing is selected.
  if (!session().templatesChanged && !chosen_.empty()) {
    for (int32_t list : {templatectl::kTemplates, templatectl::kGraphs}) {
      QListWidget* l = listOf(*this, list);
      const QList<QListWidgetItem*> found = l != nullptr
                                                ? l->findItems(ui::qt::toQString(chosen_), Qt::MatchExactly)
                                                : QList<QListWidgetItem*>();
      if (found.isEmpty()) continue;
      // Selecting by program must not ask the question and apply the template a second time.
      const QSignalBlocker quiet(l);
      l->setCurrentItem(found.front());
      break;
    }
  }
  loadControls();
  // Another page changed the graph since the template went on: the choice
  // no longer describes it.
  if (session().otherPageChanged) resetTemplateChoice(false);
  // Cleared once handled, so that the next visit resets the choice only if another page has
  // changed something again.
  session().otherPageChanged = false;
  GrOptPage::loadPage();
}

// Enables the options by what is selected: none without a template, all but Replace for a
// predefined or user template, and Replace too for a graph. It has to run after each change of
// selection made with signals blocked.
void GrTemplateApplyPage::loadControls() {
  const Filling quiet(*this);
  const bool fromGraph = !selectedText(*this, templatectl::kGraphs).empty();
  const bool any = fromGraph || !selectedText(*this, templatectl::kTemplates).empty();
  for (int32_t c : {templatectl::kBold, templatectl::kWide, templatectl::kEnglish, templatectl::kKeepObjects,
                    templatectl::kRestyleObjects, templatectl::kObjectsNote, templatectl::kOptionsGroup,
                    templatectl::kApplyAxis, templatectl::kApplyLegend}) {
    enableItem(c, any);
  }
  enableItem(templatectl::kReplaceObjects, fromGraph);
}

void GrTemplateApplyPage::onControl(int32_t control) {
  // The two lists act as one choice, so picking in one clears the other. The blocker stops the
  // clearing from coming back to onControl as a new event.
  const auto clearList = [this](int32_t list) {
    if (QListWidget* l = listOf(*this, list)) {
      const QSignalBlocker quiet(l);
      l->setCurrentRow(-1);
    }
  };
  switch (control) {
    case templatectl::kTemplates:
      // An event that leaves nothing selected is ignored.
      if (selectedText(*this, templatectl::kTemplates).empty()) return;
      clearList(templatectl::kGraphs);
      // A refusal drops the selection and leaves the graph as it was, since nothing has been
      // applied yet.
      if (!ui::askYesNo(kAskPredefined)) {
        resetTemplateChoice(true);
        return;
      }
      enableItem(templatectl::kReplaceObjects, false);
      // Replace has to give way before the template is applied, because setObjectOptions reads the
      // radio buttons to fill pendingObjectTemplate.
      if (isChecked(templatectl::kReplaceObjects)) {
        setCheck(templatectl::kRestyleObjects, true);
        setCheck(templatectl::kReplaceObjects, false);
      }
      applyChosenTemplate();
      return;
    case templatectl::kGraphs:
      if (selectedText(*this, templatectl::kGraphs).empty()) return;
      clearList(templatectl::kTemplates);
      if (!ui::askYesNo(kAskGraph)) {
        resetTemplateChoice(true);
        return;
      }
      applyChosenTemplate();
      enableItem(templatectl::kReplaceObjects, true);
      return;
    case templatectl::kKeepObjects:
    case templatectl::kRestyleObjects:
    case templatectl::kReplaceObjects:
      // The object options only change what the session will do later to existing objects, so the
      // template itself isn't applied again.
      setObjectOptions();
      noteTemplateChange();
      return;
    // Bold, Wide, English and the two apply options are arguments of applyTemplate, so a change to
    // one of them applies the selected template again, without a new question.
    default: applyChosenTemplate(); return;
  }
}

// Applies the selected template with the current options and remembers its name for loadPage and
// the manage page. At most one list has a selection, so the order of the two lookups decides
// nothing. Without a selection nothing happens.
void GrTemplateApplyPage::applyChosenTemplate() {
  std::string name = selectedText(*this, templatectl::kTemplates);
  if (name.empty()) name = selectedText(*this, templatectl::kGraphs);
  if (name.empty()) return;
  applyAxis_ = isChecked(templatectl::kApplyAxis);
  applyLegend_ = isChecked(templatectl::kApplyLegend);
  chosen_ = name;
  const vstring text(name.c_str());
  if (graph() != nullptr) {
    (void)graph()->applyTemplate(text, 0, false, isChecked(templatectl::kBold), isChecked(templatectl::kWide),
                                 isChecked(templatectl::kEnglish), applyAxis_, applyLegend_);
  } else {
    // The defaults take the template through a graph made from them.
    Graph probe(0x10, 0, nullptr, nullptr);
    if (probe.attributes() != nullptr &&
        probe.applyTemplate(text, 0, false, isChecked(templatectl::kBold), isChecked(templatectl::kWide),
                            isChecked(templatectl::kEnglish), applyAxis_, applyLegend_) != 0) {
      // Reached only if the probe has attributes and took the template; otherwise the defaults
      // stay unchanged. The mask leaves out the bits 0x100000 and 0x200000 that the sample page
      // passes as its own groups.
      attrs().copySelected(*probe.attributes(), kTemplatedGroups, 0);
    }
  }
  // An error from either path is shown before the session is updated; it doesn't stop the steps
  // that follow.
  if (threadErrorPending()) showThreadError(nullptr);
  setObjectOptions();
  noteTemplateChange();
}

// Turns the three radio buttons into session state. Keep clears both flags; Restyle and Replace
// set both. Only Replace also names a graph whose objects are to be taken over, and the empty
// string means there is none. The objects themselves are not touched here.
void GrTemplateApplyPage::setObjectOptions() {
  session().applyToExistingLineShade = !isChecked(templatectl::kKeepObjects);
  session().applyToExistingText = session().applyToExistingLineShade;
  loadControls();
  session().pendingObjectTemplate =
      isChecked(templatectl::kReplaceObjects) ? selectedText(*this, templatectl::kGraphs) : std::string();
}

void GrTemplateApplyPage::noteTemplateChange() {
  // Changes made while the page fills its own controls don't count as the user's.
  if (filling()) return;
  GrOptPage::noteChange();
  // Axis label texts and the members' axis assignments stay unless the
  // axis settings are applied; legend texts go to the members when applied.
  GrGroupMask& all = session().applyAllMask;
  // The two tests run in opposite directions: without the axis option a bit is added to extended,
  // while the legend option removes one. Only these bits are altered; the rest of the mask stays
  // as it was.
  all.groups &= ~0x00100000u;
  if (!applyAxis_) all.extended |= 0x02000000;
  if (applyLegend_) all.extended &= ~0x00200000u;
}

// After an undo the remembered template no longer describes the graph, so the name is forgotten
// before the lists are reset; otherwise loadPage would select it again.
void GrTemplateApplyPage::afterUndo() {
  chosen_.clear();
  resetTemplateChoice(true);
}

GrTemplateManagePage::GrTemplateManagePage(gui::TreePropertySheet& sheet, GrOptionSession& session)
    : GrOptPage(sheet, session, "GRT_TEMPLATE_MANAGE", {0x10000, 0}) {}

void GrTemplateManagePage::onInitialise() {
  watchList(templatectl::kTemplates);
  watchList(templatectl::kGraphs);
  if (auto* e = qobject_cast<QLineEdit*>(item(templatectl::kName))) e->setMaxLength(kNameChars);
  // Starts with no change recorded; from here on only templateChanged sets the flag in this page.
  session().templatesChanged = false;
  refill();
}

// Starts at predefined style 0, unlike the global apply page, because loadControls tells user
// templates from predefined ones by row number.
void GrTemplateManagePage::refill() {
  const TemplateLists lists = templateLists(0, graph());
  fillList(listOf(*this, templatectl::kTemplates), lists.templates);
  fillList(listOf(*this, templatectl::kGraphs), lists.graphs);
  showItem(templatectl::kLeftOutNote, lists.graphLeftOut);
  setItemText(templatectl::kGraphsLabel,
              lists.graphLeftOut ? "Graphs as templates:*" : "Graphs as templates:");
  loadControls();
}

// Add and the name field need a selected graph, whose name is offered as the template's name. That
// text is written on each call, so a name typed by the user is lost when the selection changes or
// the lists are refilled.
void GrTemplateManagePage::loadControls() {
  const Filling quiet(*this);
  const std::string graph = selectedText(*this, templatectl::kGraphs);
  for (int32_t c : {templatectl::kAdd, templatectl::kAddLabel, templatectl::kName, templatectl::kNameLabel})
    enableItem(c, !graph.empty());
  setItemText(templatectl::kName, graph);
  const QListWidget* templates = listOf(*this, templatectl::kTemplates);
  const int32_t row = templates != nullptr && templates->currentItem() != nullptr ? templates->currentRow() : -1;
  // Rows 0 to 8 are the predefined styles, so Remove is enabled from row 9 on. This depends on the
  // order in which templateLists builds the list.
  for (int32_t c : {templatectl::kRemove, templatectl::kRemoveLabel}) enableItem(c, row >= kPredefinedCount);
  // More than nine entries means there is at least one user template.
  const bool users = templates != nullptr && templates->count() > kPredefinedCount;
  for (int32_t c : {templatectl::kRemoveAll, templatectl::kRemoveAllLabel}) enableItem(c, users);
}

// Saves the selected graph under the typed name and then selects the new entry. Returns false only
// when the save was refused.
bool GrTemplateManagePage::addTemplate() {
  const auto* e = qobject_cast<const QLineEdit*>(item(templatectl::kName));
  std::string name = e != nullptr ? ui::qt::fromQString(e->text()) : std::string();
  // The cut comes before the save, so the same shortened name is stored, reported to
  // templateChanged and searched for in the refilled list.
  if (name.size() > static_cast<size_t>(kNameChars)) name.resize(kNameChars);
  const grtemplates::SaveOutcome outcome =
      grtemplates::saveTemplate(selectedText(*this, templatectl::kGraphs), name);
  // Leaves before the refill, so the selected graph and the typed name remain for another try.
  if (outcome == grtemplates::SaveOutcome::kRefused) return false;
  if (outcome == grtemplates::SaveOutcome::kSaved) templateChanged(name);
  refill();
  if (QListWidget* l = listOf(*this, templatectl::kTemplates)) {
    const QList<QListWidgetItem*> found = l->findItems(ui::qt::toQString(name), Qt::MatchExactly);
    // Blocked signals mean onControl won't run for this selection, so loadControls is called
    // directly below to enable Remove for the new entry.
    const QSignalBlocker quiet(l);
    if (!found.isEmpty()) l->setCurrentItem(found.front());
  }
  loadControls();
  return true;
}

void GrTemplateManagePage::onCommand(int32_t control) {
  switch (control) {
    case templatectl::kAdd: (void)addTemplate(); return;
    case templatectl::kRemove: {
      // The name is copied first, because refill clears the selection it comes from.
      const std::string name = selectedText(*this, templatectl::kTemplates);
      if (grtemplates::removeTemplate(name)) templateChanged(name);
      refill();
      return;
    }
    case templatectl::kRemoveAll: {
      // The names must be collected before the removal; afterwards the store could no longer tell
      // which templates were there.
      const std::vector<std::string> before = grtemplates::userTemplateNames();
      if (grtemplates::removeAllTemplates() > 0) {
        for (const std::string& n : before) templateChanged(n);
      }
      refill();
      return;
    }
    default: GrOptPage::onCommand(control); return;
  }
}

// Sets the flag only when the changed template is the one last chosen on the apply page, compared
// without case. Changes to other templates leave the selection there intact, and without an apply
// page there is nothing to flag.
void GrTemplateManagePage::templateChanged(std::string_view name) {
  if (applyPage_ != nullptr && lowerCopy(applyPage_->chosenTemplate()) == lowerCopy(name)) {
    session().templatesChanged = true;
  }
}

void GrTemplateManagePage::onControl(int32_t control) {
  // Picking a template clears the graph, which also disables Add through loadControls. Picking a
  // graph leaves the template selection as it is.
  if (control == templatectl::kTemplates) {
    if (QListWidget* g = listOf(*this, templatectl::kGraphs)) {
      const QSignalBlocker quiet(g);
      g->setCurrentRow(-1);
    }
  }
  loadControls();
}

GrObjectPage::GrObjectPage(gui::TreePropertySheet& sheet, GrOptionSession& session, bool global)
    : GrOptPage(sheet, session, "GRT_OBJECT", {0x20000, 0}), global_(global) {
  // Creating this page resets the shared session state: existing objects are left alone and no
  // replacement is pending until the user chooses otherwise here or on the apply page.
  session.applyToExistingLineShade = false;
  session.applyToExistingText = false;
  session.pendingObjectTemplate.clear();
}

void GrObjectPage::onInitialise() {
  // The order of these ids must match the order of the addresses in loadControls, as both are
  // joined through the index in colours_.
  const int32_t ids[4] = {templatectl::kShadeColour, templatectl::kLineColour, templatectl::kTextFill,
                          templatectl::kTextFrame};
  // The callback only notes the change; onControl has no case for colours, which are handled
  // through the address each combo is bound to.
  for (int32_t i = 0; i < 4; ++i) colours_[i] = new LColorCombo(combo(ids[i]), [this] { noteChange(); });
  watchCombo(templatectl::kLinePattern);
  watchCombo(templatectl::kLineWidth);
  watchCheck(templatectl::kExistingLines);
  watchCheck(templatectl::kExistingTexts);
}

void GrObjectPage::loadControls() {
  const Filling quiet(*this);
  GrAttributes& a = attrs();
  // The last two are not in numerical order: the text fill uses panelColour4 and the text frame
  // panelColour3. Swapping them would exchange the two colours in the dialog.
  uint32_t* bound[4] = {&a.panelColour1, &a.panelColour2, &a.panelColour4, &a.panelColour3};
  for (int32_t i = 0; i < 4; ++i) {
    // Bound again on each load, so the combos refer to the attribute set that is current at that
    // time, and load() then shows its value.
    colours_[i]->bind(bound[i]);
    colours_[i]->load();
  }
  fillPatternCombo(templatectl::kLinePattern, a.panelOption);
  fillWidthCombo(templatectl::kLineWidth, 11, a.panelLineWidth);
  // These two come from the session, not the attributes, and may have been set on the apply page
  // since this page was last shown.
  setCheck(templatectl::kExistingLines, session().applyToExistingLineShade);
  setCheck(templatectl::kExistingTexts, session().applyToExistingText);
  // The defaults have no existing objects to restyle, so the global sheet can't switch these on.
  enableItem(templatectl::kExistingLines, !global_);
  enableItem(templatectl::kExistingTexts, !global_);
}

// The selection is read before the switch, but only the two list cases use it; a negative value
// means no entry and changes nothing. The list positions are stored directly as pattern and width.
void GrObjectPage::onControl(int32_t control) {
  GrAttributes& a = attrs();
  const int32_t sel = comboSelection(control);
  switch (control) {
    case templatectl::kLinePattern:
      if (sel < 0) return;
      a.panelOption = static_cast<uint8_t>(sel);
      break;
    case templatectl::kLineWidth:
      if (sel < 0) return;
      a.panelLineWidth = static_cast<uint8_t>(sel);
      break;
    case templatectl::kExistingLines: session().applyToExistingLineShade = isChecked(control); break;
    case templatectl::kExistingTexts: session().applyToExistingText = isChecked(control); break;
    default: return;
  }
  // The two check boxes count as changes as well, although they alter no attribute: they decide
  // what happens to existing objects.
  noteChange();
}

}  // namespace tamrix
