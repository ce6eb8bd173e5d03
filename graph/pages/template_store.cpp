#include "graph/pages/template_store.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <system_error>

#include "graph/build/live_graph.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_builders.h"
#include "graph/pages/graph_templates.h"
#include "objects/object_names.h"
#include "objects/page.h"
#include "platform/settings/ini_file.h"
#include "platform/text/code_page.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/ui_port.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/text/win_file_specification.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/object_image.h"

namespace tamrix::grtemplates {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kCurrentSuffix = "T.in6";
constexpr std::string_view kOlderSuffix = "T.ini";
constexpr const char* kReservedNames[] = {"GLOBAL DEFAULTS", "GLOBAL", "DEFAULT", "RESET"};

bool isPredefined(std::string_view name) {
  return std::any_of(std::begin(kTemplateStyleNames), std::end(kTemplateStyleNames),
                     [&](const char* p) { return asciiEqualsNoCase(name, p); });
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The template files of one form as the folder lists them: path and name.
std::vector<std::pair<fs::path, std::string>> listed(std::string_view suffix) {
  std::vector<std::pair<fs::path, std::string>> out;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(platform::settingsFolder(), ec)) {
    const std::string file = e.path().filename().string();
    if (!e.is_regular_file(ec) || !endsWith(file, suffix) || file.size() == suffix.size()) continue;
    out.emplace_back(e.path(), file.substr(0, file.size() - suffix.size()));
  }
  return out;
}

int32_t ask(std::string_view style, const std::string& text) { return ui::messageBox(style, text); }

// The graph of that name on the active page: a graph, or a live graph's
// current one; a multiple graph gives its first member, which must be single.
Graph* sourceGraph(std::string_view graphName) {
  Page* page = currentPage();
  if (page == nullptr) return nullptr;
  const vstring name(asciiUpperCopy(graphName).c_str());
  nobject* o = page->findObject(name, typecode::kGraph, false);
  threadErrorClear();
  Graph* g = dynamic_cast<Graph*>(o);
  if (g == nullptr) {
    if (auto* live = dynamic_cast<LiveGraph*>(o)) g = live->currentGraph(false);
  }
  if (g != nullptr && g->isMultiple()) {
    Graph* first = nullptr;
    for (int32_t i = 0; i < g->childCount() && first == nullptr; ++i)
      if (GraphObject* c = g->childAt(i)) first = c->asGraph();
    if (first == nullptr || first->isMultiple()) return nullptr;
    g = first;
  }
  return g != nullptr && g->attributes() != nullptr ? g : nullptr;
}

}  // namespace

std::vector<std::string> userTemplateNames() {
  std::vector<std::string> names;
  for (auto& [path, name] : listed(kCurrentSuffix)) {
    if (isPredefined(name) || name == "Classic") continue;
    names.push_back(name);
  }
  return names;
}

namespace {
// Writes the attribute set as a one-graph image over the file; the file
// writer replaces it only once all of it is on the disk, so a failure leaves
// the old file as it was.
bool storeAttributeImage(const GrAttributes& attributes, const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  GrAttributes set;
  attributes.copyTo(&set, true);
  GrConfigGraph config(&set);
  // The image holds one object, named as the template readers look it up.
  vstring objectName("TEMPLATE");
  (void)config.setName(objectName, false);
  // The file writer takes the program's text for a path, the folder gives the system's.
  const vstring written(platform::programTextOfUtf8(path.string()).c_str());
  return storeObjectImage(std::make_unique<WinFileSpecification>(written), config) && !threadErrorPending();
}

}  // namespace

SaveOutcome saveTemplate(std::string_view graphName, std::string_view templateName) {
  if (graphName.empty()) return SaveOutcome::kRefused;
  const std::string name(templateName);
  const std::string upperName = asciiUpperCopy(name);
  if (isValidObjectName(vstring(upperName.c_str()), false) != 0) {
    threadErrorClear();
    (void)ask("MSG_ERROR", "'" + name + "' is an illegal or reserved name.");
    return SaveOutcome::kRefused;
  }
  const std::string reserved =
      "' is a reserved Tamrix template name. Please change the name to continue.";
  if (std::any_of(std::begin(kReservedNames), std::end(kReservedNames),
                  [&](const char* r) { return upperName == r; })) {
    (void)ask("MSG_ERROR", "'" + upperName + reserved);
    return SaveOutcome::kRefused;
  }
  // The source is found before any file is touched: a missing graph must
  // not cost the user an old template.
  Graph* source = sourceGraph(graphName);
  if (source == nullptr) return SaveOutcome::kRefused;

  const fs::path folder = platform::settingsFolder();
  const fs::path path = folder / (name + std::string(kCurrentSuffix));
  std::error_code ec;
  if (fs::exists(path, ec)) {
    if (isPredefined(name)) {
      (void)ask("MSG_ERROR", "'" + upperName + reserved);
      return SaveOutcome::kRefused;
    }
    const int32_t answer =
        ask("MSG_QUESTION_YNC", "A predefined template with the name '" + name + "' already exists. Replace?");
    if (answer == ui::kAnswerNo) return SaveOutcome::kKept;
    if (answer != ui::kAnswerYes) return SaveOutcome::kRefused;
  }
  return storeAttributeImage(*source->attributes(), path) ? SaveOutcome::kSaved : SaveOutcome::kRefused;
}

bool storeGraphDefaults() {
  if (threadErrorPending()) return false;
  return storeAttributeImage(graphDefaultAttributes(), graphDefaultsPath());
}

bool removeTemplate(std::string_view name) {
  if (name.empty()) return false;
  if (!ui::askYesNo("Delete template '" + std::string(name) + "'?")) return false;
  bool removed = false;
  std::error_code ec;
  for (std::string_view suffix : {kOlderSuffix, kCurrentSuffix}) {
    for (auto& [path, found] : listed(suffix)) {
      if (asciiEqualsNoCase(found, name)) removed = fs::remove(path, ec) || removed;
    }
  }
  return removed;
}

int32_t removeAllTemplates() {
  int32_t removed = 0;
  bool yesToAll = false;
  std::error_code ec;
  for (std::string_view suffix : {kOlderSuffix, kCurrentSuffix}) {
    for (auto& [path, name] : listed(suffix)) {
      if (isPredefined(name)) continue;
      if (!yesToAll) {
        const int32_t answer = ask("MSG_QUESTION_YANC", "Delete template '" + name + "'?");
        if (answer == ui::kAnswerYesToAll) yesToAll = true;
        else if (answer != ui::kAnswerYes) return removed;
      }
      if (fs::remove(path, ec)) ++removed;
    }
  }
  return removed;
}

}  // namespace tamrix::grtemplates
