// Graph templates: the look of one graph given to another, from the
// program-wide defaults, a built-in style, a template file of the settings
// folder or another graph of the active page; and the user's graph defaults
// read at start-up. Template and defaults files are single-object images
// of a graph, read through the helper workfile loader: they hold no code.

#include "graph/pages/graph_templates.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <span>
#include <string>

#include "graph/build/live_graph.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/options_sheet.h"
#include "lang/command/command_processor.h"
#include "objects/object_names.h"
#include "objects/page.h"
#include "platform/settings/ini_file.h"
#include "platform/text/ascii_case.h"
#include "platform/text/code_page.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/files/helper_workfile.h"

namespace tamrix {
namespace {

// Bits 0 to 2 are clear. copyTemplateGraph reads those bits as a request for the graph type, so
// this mask does not ask for it.
constexpr uint32_t kTemplateGroups = 0xCBFFF8;
constexpr const char* kGraphDefaultsFile = "GraphDefaults.in6";
constexpr const char* kImageObjectName = "TEMPLATE";

// The name must already be in upper case. applyTemplate cuts its text at the first blank, so
// "Global Defaults" arrives from there as "GLOBAL", which is why the short form is accepted as
// well.
bool isGlobalDefaultsName(const std::string& upper) {
  return upper == "GLOBAL DEFAULTS" || upper == "GLOBAL" || upper == "DEFAULT" || upper == "RESET";
}

// The built-in style of the name (1 to 8), 0 for none.
int32_t builtInStyle(const std::string& upper) {
  // Entry 0 is passed over because 0 is the answer for no style.
  for (int32_t i = 1; i < static_cast<int32_t>(std::size(kTemplateStyleNames)); ++i)
    if (asciiUpperCopy(kTemplateStyleNames[i]) == upper) return i;
  return 0;
}

// The graph of a helper's first object, a live graph's current graph.
Graph* graphOfObject(object* o) {
  // A dynamic_cast of a null pointer gives null, so a null object falls through to the null answer
  // and callers need no test of their own.
  if (auto* g = dynamic_cast<Graph*>(o)) return g;
  if (auto* live = dynamic_cast<LiveGraph*>(o)) return live->currentGraph(false);
  return nullptr;
}

// The first graph down the chain of first members that is a single graph
// with an attribute set.
Graph* firstSingleGraph(Graph* g) {
  // Each round goes one level down to the first child that is a graph. A multiple graph without
  // such a child sets g to null, which ends the loop and gives null.
  while (g != nullptr && g->isMultiple()) {
    Graph* next = nullptr;
    for (int32_t i = 0; i < g->childCount() && next == nullptr; ++i)
      if (GraphObject* child = g->childAt(i)) next = child->asGraph();
    g = next;
  }
  return g != nullptr && g->attributes() != nullptr ? g : nullptr;
}

// Gives null for a missing file, a failed load or an image without a usable graph. Errors raised
// on the way are cleared, so a caller can go on to its next source, as readTemplateFile does.
std::unique_ptr<GrAttributes> attributesOfImage(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
  const vstring file(platform::programTextOfUtf8(path.string()).c_str());
  std::unique_ptr<HelperWF> helper = loadHelperWorkfile(file, 0, vstring(kImageObjectName));
  if (threadErrorPending() || !helper) {
    threadErrorClear();
    return nullptr;
  }
  // The image's one object, under the name the loader gave it.
  object* first = helper->findObject(vstring(kImageObjectName), 0, false);
  Graph* g = firstSingleGraph(graphOfObject(first));
  // The set is cloned because the graph belongs to the helper workfile, which is destroyed when
  // this function returns.
  std::unique_ptr<GrAttributes> set = g != nullptr ? g->attributes()->clone() : nullptr;
  threadErrorClear();
  return set;
}

bool isLinkedTo(const Graph& g) { return g.hasSource(); }

}  // namespace

// The template file of a name in the folder: the command language
// upper-cases names, the files keep the case they were saved with, so the
// name is matched without case against what the folder holds.
namespace {
std::filesystem::path templateFileOf(const std::filesystem::path& folder, const std::string& base,
                                     std::string_view suffix) {
  const std::string wanted = asciiUpperCopy(base + std::string(suffix));
  std::error_code ec;
  const std::filesystem::path exact = folder / (base + std::string(suffix));
  // An exact match saves the walk through the folder. When the walk finds nothing either, the
  // exact path is returned, and the regular-file test in attributesOfImage turns it into null.
  if (std::filesystem::is_regular_file(exact, ec)) return exact;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    if (asciiUpperCopy(e.path().filename().string()) == wanted) return e.path();
  }
  return exact;
}
}  // namespace

std::unique_ptr<GrAttributes> readTemplateFile(const vstring& name) {
  // A name that would not do for an object is refused before it becomes part of a path.
  if (name.isEmpty() || isValidObjectName(name, false) != 0) return nullptr;
  const std::filesystem::path folder = platform::settingsFolder();
  const std::string base(name.view());
  // The "T.in6" file wins over the "T.ini" one: for REPORT, REPORTT.in6 is tried first and
  // REPORTT.ini only if that yields no set.
  if (auto set = attributesOfImage(templateFileOf(folder, base, "T.in6"))) return set;
  return attributesOfImage(templateFileOf(folder, base, "T.ini"));
}

std::filesystem::path graphDefaultsPath() { return platform::settingsFolder() / kGraphDefaultsFile; }

bool loadGraphDefaults() {
  if (threadErrorPending()) return false;
  std::unique_ptr<GrAttributes> set = attributesOfImage(graphDefaultsPath());
  // Without a usable file the defaults in memory stay as they are.
  if (!set) return false;
  GrAttributes& defaults = graphDefaultAttributes();
  // The values go into the shared set itself, so a later template named GLOBAL or a RESET option
  // takes them from there.
  set->copyTo(&defaults, false);
  defaults.normaliseFrameSize();
  return !threadErrorPending();
}

void Graph::applyTemplateAttributes(Graph* templateGraph, const GrAttributes& set, int32_t copyMode, bool bold,
                                    bool wide, bool recolour, bool axis, bool legend) {
  if (threadErrorPending() || attributes() == nullptr) return;
  // Without axis the bit 0x2000000 is added, and with legend the bit 0x200000 is taken away. Axis
  // and legend together give 0x4100000, neither gives 0x6300000.
  uint32_t modifiers = axis ? 0x4200000u : 0x6200000u;
  if (legend) modifiers &= ~0x200000u;
  modifiers |= 0x100000u;
  attributes()->copySelected(set, kTemplateGroups, modifiers);
  // The tweaks work on the set just copied, so they must follow copySelected, which could
  // overwrite them.
  attributes()->applyPresentationTweaks(bold, wide, recolour);
  // Mode 1 needs a template graph to copy objects from, so defaults, built-in styles and template
  // files bring none. Mode 2 keeps the graph's own objects and restyles them.
  if (copyMode == 1 && templateGraph != nullptr) {
    copyTemplateObjects(*templateGraph);
  } else if (copyMode == 2) {
    applyLineShadeStyleToAll(nullptr);
    applyTextStyleToAll(nullptr);
  }
}

void Graph::copyTemplateObjects(const Graph& templ) {
  if (threadErrorPending()) return;
  // A multiple graph passes the call down to its member graphs, each of which gets its own clones.
  if (isMultiple() || attributes() == nullptr) {
    for (int32_t i = 0; i < childCount() && !threadErrorPending(); ++i)
      if (GraphObject* child = childAt(i); child != nullptr && child->asGraph() != nullptr)
        child->asGraph()->copyTemplateObjects(templ);
    return;
  }
  std::vector<GraphObject*> kept;
  for (int32_t i = kFirstUserSlot; i < childCount(); ++i) {
    GraphObject* child = childAt(i);
    // The slot is emptied before the child is deleted or set aside, so the child list never holds
    // a freed pointer or a second reference to a kept object.
    setChildAt(i, nullptr);
    if (child == nullptr) continue;
    if ((child->drawFlags & kKeptObjectFlag) != 0) {
      kept.push_back(child);
    } else {
      delete child;
    }
  }
  // Each slot from kFirstUserSlot on is null by now, so cutting the count loses no object.
  setChildCount(kFirstUserSlot);
  for (int32_t i = kFirstUserSlot; i < templ.childCount() && !threadErrorPending(); ++i) {
    const GraphObject* object = templ.childAt(i);
    // Objects that the template itself flags as kept stay with the template.
    if (object == nullptr || (object->drawFlags & kKeptObjectFlag) != 0) continue;
    if (GraphObject* copy = object->cloneInto(this)) addChild(copy);
  }
  // This loop runs even with an error pending, because the kept objects are no longer in any slot
  // and would be lost.
  for (GraphObject* object : kept) addChild(object);
  touchTopGraph(0);
}

void Graph::copyTemplateGraph(Graph& templ, uint32_t groups, uint32_t modifiers) {
  if (threadErrorPending()) return;
  // Both graphs must have the same number of members, since members are paired one to one below.
  if (countTopGraphMembers() != templ.countTopGraphMembers()) return;
  Graph* first = firstMember();
  Graph* templFirst = templ.firstMember();
  if (first == nullptr || templFirst == nullptr || templ.attributes() == nullptr) return;
  const auto takeFrom = [groups, modifiers](Graph& target, Graph& source) {
    target.copyTemplateObjects(source);
    if (target.attributes() == nullptr || source.attributes() == nullptr) return;
    if (groups != 0 || modifiers != 0) target.attributes()->copySelected(*source.attributes(), groups, modifiers);
    const GrTypePair pair = source.typeWords(0);
    // The type is taken over only when one of the lowest three group bits asks for it and the
    // source's type words are not both zero.
    if ((groups & 0x07) != 0 && (pair.type != 0 || pair.subKind != 0)) target.setGraphType(pair.type, pair.subKind, 0);
  };
  if (!isMultiple()) {
    takeFrom(*this, templ);
  } else {
    // Pair the members in order; each takes its template member's place.
    std::vector<Graph*> targets;
    std::vector<Graph*> sources;
    Graph* cursor = nullptr;
    // Both walks are finished before the first member is changed, so the pairing rests on the
    // order the graphs had at the start.
    for (Graph* g = nextMemberOf(cursor); g != nullptr; g = nextMemberOf(cursor)) targets.push_back(g);
    cursor = nullptr;
    for (Graph* g = templ.nextMemberOf(cursor); g != nullptr; g = templ.nextMemberOf(cursor)) sources.push_back(g);
    for (size_t i = 0; i < std::min(targets.size(), sources.size()) && !threadErrorPending(); ++i) {
      targets[i]->x = sources[i]->x;
      targets[i]->y = sources[i]->y;
      takeFrom(*targets[i], *sources[i]);
    }
  }
  // The pending changes are applied once, after the last member, rather than for each pair.
  touchTopGraph(0);
  applyPendingAttributes();
  refreshTopGraph();
}

// The name is looked up in a fixed order: the global names, the built-in styles, the template
// files, then the graphs of the active page. A page graph that shares a name with an earlier kind
// is therefore not reached. The answer is 1 once the template was applied, 0 when none was found
// or it cannot be used.
int32_t Graph::applyTemplate(const vstring& text, int32_t copyMode, bool redraw, bool bold, bool wide,
                             bool recolour, bool axis, bool legend) {
  if (threadErrorPending()) return 0;
  const std::string all(text.view());
  const size_t start = all.find_first_not_of(' ');
  if (start == std::string::npos) return 0;
  // Without a further blank, find gives npos, and the length is then larger than the rest, so
  // substr stops at the end. "  ABC DEF" gives ABC.
  const std::string word = all.substr(start, all.find(' ', start) - start);
  const std::string upper = asciiUpperCopy(word);

  // Owns a set built or read here, while set only points to the one in use; it has to live until
  // the last copy from set.
  std::unique_ptr<GrAttributes> made;
  const GrAttributes* set = nullptr;
  Graph* templateGraph = nullptr;
  if (isGlobalDefaultsName(upper)) {
    set = &graphDefaultAttributes();
  } else if (const int32_t style = builtInStyle(upper); style != 0) {
    made = std::make_unique<GrAttributes>(30, false, style, false, false, false);
    set = made.get();
  } else if ((made = readTemplateFile(vstring(upper.c_str())))) {
    set = made.get();
  } else {
    Page* page = currentPage();
    nobject* found = page != nullptr ? page->findObject(vstring(upper.c_str()), typecode::kGraph, false) : nullptr;
    // A name that is not found is an ordinary outcome here, so an error left by the lookup must
    // not stop the command.
    threadErrorClear();
    Graph* g = graphOfObject(found);
    if (g == nullptr || g == this || g == topGraph()) return 0;
    templateGraph = firstSingleGraph(g);
    // A graph cannot be its own template: copyTemplateObjects would delete the objects it is about
    // to clone.
    if (templateGraph == nullptr || templateGraph == this) return 0;
    templateGraph->layout();
    set = templateGraph->attributes();
  }
  if (threadErrorPending() || set == nullptr || firstMember() == nullptr) return 0;

  // The low two legend bits are saved before any copy, because a graph with a source gets its own
  // back after each copy into its set.
  const uint8_t legendBits = attributes() != nullptr ? attributes()->legendFlags & 0x03 : 0;
  const auto restoreLegendBits = [this, legendBits] {
    if (attributes() != nullptr)
      attributes()->legendFlags = static_cast<uint8_t>((attributes()->legendFlags & ~0x03) | legendBits);
  };
  applyTemplateAttributes(templateGraph, *set, copyMode, bold, wide, recolour, axis, legend);
  if (isLinkedTo(*this)) restoreLegendBits();
  if (isMultiple()) {
    Graph* cursor = nullptr;
    for (Graph* m = nextMemberOf(cursor); m != nullptr && !threadErrorPending(); m = nextMemberOf(cursor))
      m->applyTemplateAttributes(templateGraph, *set, copyMode, bold, wide, recolour, axis, legend);
    if (isLinkedTo(*this)) {
      // Once the members carry the template, the set of the multiple graph is brought in line with
      // its first member. This copy can change the legend bits again, hence the second restore.
      if (Graph* first = firstMember(); first != nullptr && first != this && attributes() != nullptr)
        attributes()->copySelected(*first->attributes(), kTemplateGroups, (axis ? 0x4200000u : 0x6200000u) &
                                                                               ~(legend ? 0x200000u : 0u));
      restoreLegendBits();
    }
  } else if (isLinkedTo(*this)) {
    const GrTypePair mine = typeWords(0);
    const GrTypePair theirs = set->types.empty() ? GrTypePair{} : set->types[0];
    // Copying the template did not ask for its type, so a linked graph whose type differs gets
    // default styles. An empty type list is compared as a default pair.
    if (!sameGraphType(mine.type, mine.subKind, theirs.type, theirs.subKind)) applyDefaultStyles(true);
  }
  touchTopGraph(0);
  applyPendingAttributes();
  refreshTopGraph();
  if (redraw) redrawRequested = 1;
  return 1;
}

int32_t Graph::applyTemplateCommand(const vstring& name, std::span<const vstring> options) {
  const auto has = [&options](const char* word) {
    return std::any_of(options.begin(), options.end(),
                       [word](const vstring& o) { return asciiUpperCopy(o.view()) == word; });
  };
  // Without a name the user chooses the template in the options sheet,
  // where prompts are allowed.
  if (std::string(name.view()).find_first_not_of(' ') == std::string::npos) {
    // An empty span has no first element to point to, so null is passed instead.
    if (ui::canAskUser() && interactivePromptAllowed(options.empty() ? nullptr : options.data())) {
      (void)runOptionsSheet(false, grsheet::kTemplates);
    }
    return 0;
  }
  // T wins when both T and E are given.
  const int32_t copyMode = has("T") ? 1 : has("E") ? 2 : 0;
  return applyTemplate(name, copyMode, true, has("B") || has("BOLD"), has("W") || has("WIDE"), false,
                       has("A") || has("AXIS"), has("L") || has("LEG") || has("LEGEND"));
}

void Graph::applyTypeTemplateOptions(std::span<const vstring> options) {
  if (threadErrorPending()) return;
  const auto has = [&options](const char* word) {
    return std::any_of(options.begin(), options.end(),
                       [word](const vstring& o) { return asciiUpperCopy(o.view()) == word; });
  };
  // RESET does not end the function: with T=NAME beside it, the defaults are restored first and
  // the template is then applied on top.
  if (has("RESET")) {
    linkMemberAttributes();
    for (GrAttributes* a = attributes(); a != nullptr && !threadErrorPending(); a = a->next())
      a->copySelected(graphDefaultAttributes(), kTemplateGroups, 0x4200000);
    applyPendingAttributes();
    touchTopGraph(0);
    refreshTopGraph();
    redrawRequested = 1;
  }
  // The letters are tried in this order, whatever the order of the options. The first one with a
  // value is applied and the rest are ignored, so E=X T=Y applies Y.
  for (const char letter : {'T', 'O', 'E'}) {
    std::string value;
    for (const vstring& o : options) {
      const std::string text(o.view());
      // The length test passes over a bare "T=", which names no template.
      if (text.size() > 2 && textchars::asciiUpper(text[0]) == letter && text[1] == '=') {
        value = text.substr(2);
        break;
      }
    }
    if (value.empty()) continue;
    std::vector<vstring> passed;
    // The letter doubles as the copy mode: T copies objects, E restyles them, and O matches no
    // mode and so gives 0. NT holds the letter back, which also gives 0.
    if (!has("NT")) passed.emplace_back(std::string(1, letter).c_str());
    if (has("B") || has("BOLD")) passed.emplace_back("B");
    if (has("W") || has("WIDE")) passed.emplace_back("W");
    // Only the full word AXIS is taken here and handed on in its short form.
    if (has("AXIS")) passed.emplace_back("A");
    if (has("LEGEND") || has("LEG")) passed.emplace_back("L");
    (void)applyTemplateCommand(vstring(value.c_str()), passed);
    return;
  }
}

}  // namespace tamrix
