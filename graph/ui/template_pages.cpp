#include "graph/ui/template_pages.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <algorithm>
#include <cctype>

#include "graph/build/live_graph.h"
#include "graph/commands/graph_templates.h"
#include "graph/model/graph.h"
#include "graph/pages/template_store.h"
#include "gui/dialogs/dialog_template.h"
#include "objects/nobject.h"
#include "objects/object_list.h"
#include "objects/page.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
namespace id = templatectl;

constexpr ControlTemplate kManageControls[] = {
    {-1, ControlKind::Static, "Predefined templates:", {7, 4, 120, 8}},
    {id::kTemplates, ControlKind::ListBox, "", {7, 14, 130, 100}},
    {id::kRemove, ControlKind::Button, "Remove", {7, 118, 60, 14}},
    {id::kRemoveLabel, ControlKind::Static, "Remove selected template", {70, 121, 90, 8}},
    {id::kRemoveAll, ControlKind::Button, "Remove All", {7, 136, 60, 14}},
    {id::kRemoveAllLabel, ControlKind::Static, "Remove all user templates", {70, 139, 90, 8}},
    {id::kGraphsLabel, ControlKind::Static, "Graphs as templates:", {165, 4, 120, 8}},
    {id::kGraphs, ControlKind::ListBox, "", {165, 14, 130, 70}},
    {id::kLeftOutNote, ControlKind::Static, "*Graphs with the same name as a predefined template are not listed.",
     {165, 86, 130, 16}},
    {id::kNameLabel, ControlKind::Static, "Name for template:", {165, 104, 80, 8}},
    {id::kName, ControlKind::Edit, "", {165, 114, 130, 12}},
    {id::kAdd, ControlKind::Button, "Add", {165, 130, 50, 14}},
    {id::kAddLabel, ControlKind::Static, "Add graph to predefined template list", {218, 130, 80, 16}},
    {-1, ControlKind::Static,
     "Note: Graphs added to the predefined template do not include their text && line/shade objects.",
     {7, 156, 288, 16}},
};
constexpr DialogTemplate kManageTemplate{"GRT_TEMPLATE_MANAGE", "Manage", {302, 176}, "MS Shell Dlg", 8,
                                         kManageControls};
const gui::DialogTemplateRegistration kRegistered{kManageTemplate};

constexpr int32_t kPredefinedCount = 9;
constexpr int32_t kNameChars = 35;

std::string lowerCopy(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

QListWidget* listOf(const GrOptPage& page, int32_t control) { return qobject_cast<QListWidget*>(page.item(control)); }

std::string selectedText(const GrOptPage& page, int32_t control) {
  const QListWidget* l = listOf(page, control);
  const QListWidgetItem* it = l != nullptr ? l->currentItem() : nullptr;
  return it != nullptr && it->isSelected() ? ui::qt::fromQString(it->text()) : std::string();
}

void fillList(QListWidget* l, const std::vector<std::string>& texts) {
  if (l == nullptr) return;
  const QSignalBlocker quiet(l);
  l->clear();
  for (const std::string& t : texts) l->addItem(ui::qt::toQString(t));
  l->setCurrentRow(-1);
}

}  // namespace

TemplateLists templateLists(int32_t firstPredefined, const Graph* editing) {
  TemplateLists out;
  for (int32_t i = std::max(0, firstPredefined); i < kPredefinedCount; ++i) out.templates.emplace_back(kTemplateStyleNames[i]);
  for (std::string& n : grtemplates::userTemplateNames()) out.templates.push_back(std::move(n));
  const Page* page = currentPage();
  if (page == nullptr) return out;
  // The graph being edited is known by its live graph's name when one shows it.
  std::string editedName;
  if (editing != nullptr) {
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
    if (name == editedName) continue;
    const bool taken = std::any_of(out.templates.begin(), out.templates.end(),
                                   [&](const std::string& t) { return lowerCopy(t) == name; });
    if (taken) out.graphLeftOut = true;
    else out.graphs.push_back(name);
  }
  return out;
}

GrTemplateManagePage::GrTemplateManagePage(gui::TreePropertySheet& sheet, GrOptionSession& session)
    : GrOptPage(sheet, session, "GRT_TEMPLATE_MANAGE", {0x10000, 0}) {}

void GrTemplateManagePage::onInitialise() {
  watchList(id::kTemplates);
  watchList(id::kGraphs);
  if (auto* e = qobject_cast<QLineEdit*>(item(id::kName))) e->setMaxLength(kNameChars);
  refill();
}

void GrTemplateManagePage::refill() {
  const TemplateLists lists = templateLists(0, graph());
  fillList(listOf(*this, id::kTemplates), lists.templates);
  fillList(listOf(*this, id::kGraphs), lists.graphs);
  showItem(id::kLeftOutNote, lists.graphLeftOut);
  setItemText(id::kGraphsLabel, lists.graphLeftOut ? "Graphs as templates:*" : "Graphs as templates:");
  loadControls();
}

void GrTemplateManagePage::loadControls() {
  const Filling quiet(*this);
  const std::string graph = selectedText(*this, id::kGraphs);
  for (int32_t c : {id::kAdd, id::kAddLabel, id::kName, id::kNameLabel}) enableItem(c, !graph.empty());
  setItemText(id::kName, graph);
  const QListWidget* templates = listOf(*this, id::kTemplates);
  const int32_t row = templates != nullptr && templates->currentItem() != nullptr ? templates->currentRow() : -1;
  for (int32_t c : {id::kRemove, id::kRemoveLabel}) enableItem(c, row >= kPredefinedCount);
  const bool users = templates != nullptr && templates->count() > kPredefinedCount;
  for (int32_t c : {id::kRemoveAll, id::kRemoveAllLabel}) enableItem(c, users);
}

bool GrTemplateManagePage::addTemplate() {
  const auto* e = qobject_cast<const QLineEdit*>(item(id::kName));
  std::string name = e != nullptr ? ui::qt::fromQString(e->text()) : std::string();
  if (name.size() > static_cast<size_t>(kNameChars)) name.resize(kNameChars);
  const grtemplates::SaveOutcome outcome = grtemplates::saveTemplate(selectedText(*this, id::kGraphs), name);
  if (outcome == grtemplates::SaveOutcome::kRefused) return false;
  refill();
  if (QListWidget* l = listOf(*this, id::kTemplates)) {
    const QList<QListWidgetItem*> found = l->findItems(ui::qt::toQString(name), Qt::MatchExactly);
    const QSignalBlocker quiet(l);
    if (!found.isEmpty()) l->setCurrentItem(found.front());
  }
  loadControls();
  return true;
}

void GrTemplateManagePage::onCommand(int32_t control) {
  switch (control) {
    case id::kAdd: (void)addTemplate(); return;
    case id::kRemove:
      (void)grtemplates::removeTemplate(selectedText(*this, id::kTemplates));
      refill();
      return;
    case id::kRemoveAll:
      (void)grtemplates::removeAllTemplates();
      refill();
      return;
    default: GrOptPage::onCommand(control); return;
  }
}

void GrTemplateManagePage::onControl(int32_t control) {
  if (control == id::kTemplates) {
    if (QListWidget* g = listOf(*this, id::kGraphs)) {
      const QSignalBlocker quiet(g);
      g->setCurrentRow(-1);
    }
  }
  loadControls();
}

}  // namespace tamrix
