// The graph command words (LINE, BAR, SCAT, ...) of the command line and the
// GRAPH declaration: a graph of the listed series, made through the graph
// view of a temporary group of them, named when a name is given.

#include <memory>
#include <string>

#include "graph/build/graph_command.h"
#include "graph/build/graph_views.h"
#include "graph/build/live_graph.h"
#include "graph/build/resid_graph.h"
#include "graph/model/graph.h"
#include "lang/command/command_chains.h"
#include "lang/command/command_processor.h"
#include "lang/command/declarations.h"
#include "objects/keywords/graph_view_codes.h"
#include "objects/keywords/object_word_tables.h"
#include "objects/keywords/option_table.h"
#include "objects/object_names.h"
#include "objects/object_view_services.h"
#include "objects/page.h"
#include "platform/ui/text_prompt.h"
#include "runtime/error_codes.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/text/command_options.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"

namespace tamrix {

namespace {

constexpr int32_t kTemporaryGroupCapacity = 30;
// Automatic updating when the data or the workfile sample change.
constexpr int32_t kCommandGraphMode = 0x12;

// The view number of a graph word in the group's view words; -1 when the
// groups have no such view.
int32_t groupViewCode(const std::string& word) {
  const KeywordRecord* table = objectWordTables(typecode::kGroup).commands;
  for (const KeywordRecord* r = table; r != nullptr && r->text != nullptr; ++r)
    if (word == r->text) return r->id;
  return -1;
}

// The graph's name: the given one, else an N=name option.
vstring graphName(CommandProcessor& p, const vstring& given) {
  if (!given.isEmpty()) return given;
  for (const vstring& o : p.options) {
    if (o.isEmpty()) break;
    const std::string text(o.view());
    if (text.size() > 2 && (text[0] == 'N' || text[0] == 'n') && text.find('=') != std::string::npos)
      return vstring(text.substr(text.find('=') + 1).c_str());
  }
  return vstring();
}

// Names the object in the page (false, with the error pending, when the
// name cannot be had), or shows it in a window of its own.
bool placeObject(nobject* o, const vstring& name) {
  if (name.isEmpty()) {
    if (!objectViewServices().showInNewWindow(*o)) delete o;
    return true;
  }
  // The name check every declaration makes: too long or reserved (THEN,
  // ENDIF ...) is refused whole.
  if (isValidObjectName(name, true) != 0) {
    delete o;
    return false;
  }
  Page* page = currentPage();
  nobject* existing = page->findObjectOfType(name, 0, false);
  threadErrorClear();
  // A graph takes the place of a graph; an object of another type (a series
  // the graph shows, say) is never lost to it.
  if (existing != nullptr && existing->typeCode() != o->typeCode()) {
    threadErrorSetWithTexts(errorcode::kDifferentType, name, vstring());
    delete o;
    return false;
  }
  if (!page->changeObjectName(*o, &name, true, existing)) {
    delete o;
    return false;
  }
  return true;
}

void mergeGraphs(const vstring& arguments, const vstring& name) {
  std::vector<nobject*> graphs;
  std::string text(arguments.view());
  size_t at = 0;
  while (at < text.size()) {
    const size_t start = text.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    const size_t end = text.find(' ', start);
    const vstring item(text.substr(start, end == std::string::npos ? std::string::npos : end - start).c_str());
    nobject* o = currentPage()->findObjectOfType(item, 0, true);
    if (o == nullptr) return;
    graphs.push_back(o);
    at = end == std::string::npos ? text.size() : end;
  }
  if (graphs.empty()) return;
  // A live graph takes part with its graph, a group with a graph of its
  // series made for the merge.
  std::vector<std::unique_ptr<Graph>> made;
  for (nobject*& o : graphs) {
    if (auto* live = dynamic_cast<LiveGraph*>(o)) {
      o = live->currentGraph(false);
    } else if (o->typeCode() == typecode::kGroup) {
      made.emplace_back(makeObjectGraph(*o, 15, 0, {}));
      if (!made.back()) return;
      o = made.back().get();
    }
    if (dynamic_cast<Graph*>(o) == nullptr) {
      threadErrorSet(errorcode::kMixedObjects);
      return;
    }
  }
  auto merged = std::make_unique<Graph>(std::span<nobject* const>(graphs));
  if (threadErrorPending()) return;
  (void)placeObject(merged.release(), name);
}

void runGraphCommand(CommandProcessor& p, const vstring& givenName, vstring word) {
  if (threadErrorPending()) return;
  if (currentPage() == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return;
  }
  const vstring name = graphName(p, givenName);
  if (word.isEmpty() || word.equalsChars("NEW")) word = "LINE";
  std::string arguments(p.arguments.remainder().view());
  vstring viewArguments;
  if (const size_t at = arguments.find(" @ "); at != std::string::npos) {
    viewArguments = vstring(arguments.substr(at + 3).c_str());
    arguments.resize(at);
  }
  if (word.equalsChars("MERGE")) {
    mergeGraphs(vstring(arguments.c_str()), name);
    return;
  }
  if (arguments.find_first_not_of(' ') == std::string::npos) {
    ui::TextPromptRequest request;
    request.templateName = "SeriesList";
    const std::optional<std::string> answer = ui::promptForText(request);
    if (!answer) return;
    arguments = *answer;
  }
  const int32_t code = groupViewCode(std::string(word.view()));
  var_list group(kGroupElementKind, kTemporaryGroupCapacity);
  // Expressions become the page's automatic series, as in any series list.
  (void)group.addSpecList(vstring(arguments.c_str()), false, true, 1, false, false);
  if (threadErrorPending()) return;
  const bool print = p.removeOption("P") || p.printRequested();
  int32_t view = code;
  Graph* g = nullptr;
  if (graphview::isGraphView(code)) {
    g = runObjectGraphView(group, view, std::span<const vstring>(p.options.data(), p.options.size()), viewArguments);
  } else if (!threadErrorPending()) {
    refuseNotYetImplemented(word.view());
  }
  if (g == nullptr || threadErrorPending()) {
    delete g;
    nameNotYetImplemented(word.view());
    return;
  }
  if (print) g->print();
  // The graph stays tied to the listed series: a live graph of them that
  // rebuilds automatically when the data or the workfile sample change.
  auto live = std::make_unique<LiveGraph>();
  live->setModeWord(kCommandGraphMode);
  if (!live->bindToObject(std::unique_ptr<Graph>(g), group)) return;
  (void)placeObject(live.release(), name);
}

void graphCommand(CommandProcessor& p) { runGraphCommand(p, vstring(), p.word); }

void declareGraph(CommandProcessor& p, const DeclarationRequest& request) {
  // GRAPH name.WORD series...: the declaration hands over the word after
  // the name (none: a line graph) and the series after it.
  vstring word(p.word);
  word.upperCaseAll();
  // The options after the word are read against its rows, as the graph
  // command's are (GRAPH's for a merge or no word).
  const OptionOwner* owner = commandOptionOwner(word.view());
  if (!p.checkOptions(owner != nullptr ? owner : commandOptionOwner("GRAPH"), owner != nullptr ? word.view() : "GRAPH"))
    return;
  runGraphCommand(p, request.name, word);
}

}  // namespace

void registerGraphCommands() {
  (void)installCommandSlot(CommandSlot::kGraph, graphCommand);
  (void)installDeclarationCreator(decltype_::kGraph, declareGraph);
  registerGraphViewEntries();
  registerResidualGraphEntry();
  registerLiveFreeze();
}

}  // namespace tamrix
