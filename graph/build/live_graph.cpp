/*
 * Keeps a graph together with the texts that say how to make it again: members, sample, display
 * codes and a mode word. Binding or reading a stored record fills these texts; the members are
 * loaded from them when a rebuild or a change of graph type needs them, and are then registered so
 * that data changes mark the live graph. A rebuild makes the new graph first, carries over the
 * look and edits of the old one, and only then replaces it. Whenever a graph is put in place, its
 * source pointers and follow flag must be set again. Freezing a view and the update commands end
 * in these same steps.
 */
#include "graph/build/live_graph.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "graph/build/graph_views.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "objects/live_freeze.h"
#include "objects/object_names.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/settings_keys.h"
#include "runtime/settings/settings_store.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "sets/lists/group_dependency.h"
#include "sets/samples/sample.h"

namespace tamrix {

namespace {

constexpr size_t kMaxSampleText = 1023;
// Parts the three pieces of the specification text. rebindLiveSource skips it as exactly three
// characters, so its length and the + 3 there must change together.
const char kPartBreak[] = " @ ";

// Splits at blanks, and repeated or trailing blanks add nothing: "0 3 8 " gives 0, 3, 8. A word
// that is not a number reads as 0.
std::vector<int32_t> codesOf(std::string_view text) {
  std::vector<int32_t> codes;
  std::string word;
  auto flush = [&] {
    if (!word.empty()) codes.push_back(std::atoi(word.c_str()));
    word.clear();
  };
  for (char c : text) {
    if (c == ' ') {
      flush();
    } else {
      word += c;
    }
  }
  flush();
  return codes;
}

// The members' changes reach the live graph as they reach a group, and mark
// it changed too: its window then builds an automatic live graph anew.
class LiveGraphDependency final : public groupDependencySpec {
 public:
  LiveGraphDependency(LiveGraph& owner, Page* page) : groupDependencySpec(&owner, page) {}

  void update(int32_t stampSeconds, uint32_t stampSequence, int32_t reason) override {
    groupDependencySpec::update(stampSeconds, stampSequence, reason);
    live().markChanged();
  }
  // The live graph is marked only when the group's own handling returns something other than 0.
  int32_t updateObservation(nobject* source, int32_t observation, int32_t reason) override {
    const int32_t told = groupDependencySpec::updateObservation(source, observation, reason);
    if (told != 0) live().markChanged();
    return told;
  }
  int32_t resolvePlaceholder(phantomDep* placeholder, nobject* object) override {
    const int32_t resolved = groupDependencySpec::resolvePlaceholder(placeholder, object);
    if (resolved != 0) live().markChanged();
    return resolved;
  }

 private:
  // The cast holds because the constructor accepts only a LiveGraph as owner.
  LiveGraph& live() const { return *static_cast<LiveGraph*>(ownerGroup()); }
};

// The graph and every member graph in it take the live graph as their
// source: members built from a temporary group of a command would point at
// it after it has gone.
void bindSourceTree(Graph& g, nobject* source) {
  g.source = source;
  for (int32_t i = 0; i < g.childCount(); ++i) {
    GraphObject* child = g.childAt(i);
    if (Graph* member = child != nullptr ? child->asGraph() : nullptr) bindSourceTree(*member, source);
  }
}

}  // namespace

LiveGraph::LiveGraph() : series_list(8) {}

// Defined here because the header only declares Graph, while destroying the unique_ptr needs the
// complete type.
LiveGraph::~LiveGraph() = default;

void LiveGraph::setMode(int32_t updating, int32_t condition, int32_t code) {
  const int32_t old = mode_;
  // Manual with condition 0 gives 0 * 16 + 0 + 1 = 1; automatic with condition 1 gives 16 + 1 + 1
  // = 18, whose low bits are 2, so followsSample() is true. AutoUpdateChoice::fromLiveGraph undoes
  // this sum, so the two must agree.
  mode_ = updating == 0 ? 0 : (updating - 1) * 16 + condition + 1;
  // A graph that no longer follows its data keeps its label series' texts
  // as labels of its own.
  if (graph_ && ((old != 0 && mode_ == 0) || (code == 1 && old == 0 && mode_ == 0))) graph_->rebindLabelSource(true);
  setFollowFlag();
}

void LiveGraph::setFollowFlag() {
  if (graph_) graph_->followSample = followsSample() ? 1 : 0;
}

void Graph::refreshFollowFlag() {
  if (source == nullptr) {
    followSample = 0;
  } else if (const auto* live = dynamic_cast<const LiveGraph*>(source)) {
    followSample = live->followsSample() ? 1 : 0;
  } else {
    // A source that is not a live graph has no mode word; having a name decides instead.
    followSample = source->hasName() ? 1 : 0;
  }
}

// With mode 18, members "GDP CPI", sample "1990 2000" and codes "0 0 " the text is "18 GDP CPI @
// 1990 2000 @ 0 0 ". rebindLiveSource reads this layout back, so a change here has to be made
// there too.
vstring LiveGraph::specificationText() const {
  std::string text = std::to_string(mode_) + " " + std::string(memberText_.view()) + kPartBreak +
                     std::string(sampleText_.view()) + kPartBreak + std::string(displayCodes_.view());
  return vstring(text.c_str());
}

std::unique_ptr<LiveGraph> LiveGraph::rebindLiveSource(std::unique_ptr<Graph> graph, const vstring& text) {
  const std::string all(text.view());
  if (trimmedText(all, BlankSet::kSpace).empty()) return nullptr;
  const size_t at = all.find(kPartBreak);
  const std::string head = trimmedText(all.substr(0, at), BlankSet::kSpace);
  const std::string tail = at == std::string::npos ? std::string() : all.substr(at + 3);
  // The first blank ends the mode word: "18 GDP CPI" gives 18 and "GDP CPI". Without a blank the
  // member text is empty.
  const size_t blank = head.find(' ');
  auto live = std::make_unique<LiveGraph>();
  live->mode_ = std::atoi(head.substr(0, blank).c_str());
  const vstring members(blank == std::string::npos ? "" : trimmedText(head.substr(blank + 1), BlankSet::kSpace).c_str());
  // The order matters: attachGraph derives the follow flag from the mode, so the mode is set
  // before it. It also stores the current page's sample text, so the sample read from the record
  // is set after it.
  live->attachGraph(std::move(graph), &members);
  const size_t second = tail.find(kPartBreak);
  live->sampleText_ = vstring(second == std::string::npos ? tail.c_str() : tail.substr(0, second).c_str());
  live->displayCodes_ = vstring(second == std::string::npos ? "" : tail.substr(second + 3).c_str());
  return live;
}

nobject* LiveGraph::copy(const vstring& name) const {
  if (threadErrorPending()) return nullptr;
  if (!graph_) return nobject::copy(name);
  std::unique_ptr<Graph> graph(static_cast<Graph*>(graph_->cloneInto(nullptr)));
  if (threadErrorPending()) return nullptr;
  // The copy goes through the specification text, so it is bound by the same path as a graph read
  // from its record.
  std::unique_ptr<LiveGraph> made = rebindLiveSource(std::move(graph), specificationText());
  if (made == nullptr || threadErrorPending()) return nullptr;
  return placeNewObject(made.release(), name, false, false, vstring(), this, false);
}

void LiveGraph::attachGraph(std::unique_ptr<Graph> graph, const vstring* memberText) {
  if (memberText != nullptr) memberText_ = *memberText;
  // Without a current page or page sample the earlier sample text stays.
  if (const Page* page = currentPage(); page != nullptr && page->currentSample() != nullptr)
    sampleText_ = page->currentSampleText();
  graph_ = std::move(graph);
  if (!graph_) return;
  bindSourceTree(*graph_, this);
  setFollowFlag();
  // The group gets its own clone of the attributes, from which rebuild() later takes the look.
  if (GrAttributes* a = graph_->attributes()) setGraphAttributes(a->clone().release());
  markChanged();
}

void LiveGraph::keepEditedGraph(const Graph& edited) {
  // When the edited graph is the one held here, nothing is copied or replaced; only the attributes
  // and the touch below apply.
  if (&edited != graph_.get()) {
    std::unique_ptr<Graph> copy = edited.cloneForExport();
    if (!copy) return;
    bindSourceTree(*copy, this);
    graph_ = std::move(copy);
    setFollowFlag();
  }
  if (GrAttributes* a = graph_->attributes()) setGraphAttributes(a->clone().release());
  touch();
}

bool LiveGraph::bindToObject(std::unique_ptr<Graph> graph, const nobject& source) {
  // Live graphs are tested before groups because their member list may be empty between builds;
  // the stored member text and codes are taken over instead.
  if (const auto* live = dynamic_cast<const LiveGraph*>(&source)) {
    displayCodes_ = live->displayCodes_;
    attachGraph(std::move(graph), &live->memberText_);
  } else if (const auto* group = dynamic_cast<const var_list*>(&source)) {
    std::string codes;
    for (int32_t i = 0; i < group->count(); ++i) codes += std::to_string(group->memberDisplayCode(i)) + " ";
    displayCodes_ = vstring(codes.c_str());
    // Expression members are kept by their texts.
    const vstring members(group->toText(true, false));
    attachGraph(std::move(graph), &members);
  } else if (source.typeCode() == typecode::kSeries) {
    displayCodes_ = vstring(std::to_string(source.displayCodeAt(2) % 7).c_str());
    const vstring name(source.nameTempString());
    attachGraph(std::move(graph), &name);
  } else {
    return false;
  }
  return !threadErrorPending();
}

void LiveGraph::loadMembers() {
  // Members already loaded are kept, so repeated calls do not add them twice.
  if (count() > 0 || threadErrorPending()) return;
  // Read as a command line reads it: upper case outside double quotes.
  const std::string text = asciiUpperOutsideQuotes(memberText_.view());
  // Expression members are the page's automatic series again.
  (void)addSpecList(vstring(text.c_str()), false, true, 1, false, false);
  // A text that fails part of the way may leave some members behind; they are dropped so that the
  // next call starts from an empty list.
  if (threadErrorPending()) {
    releaseMembers();
    return;
  }
  const std::vector<int32_t> codes = codesOf(displayCodes_.view());
  listTransformation_ = 0;
  for (int32_t i = 0; i < count(); ++i) {
    // For three members and the codes "0 3" the members get 0, 3 and 8. The 3 is neither 0 nor 8,
    // so the whole list is flagged with 127.
    const int32_t code = static_cast<size_t>(i) < codes.size() ? codes[static_cast<size_t>(i)] : 8;
    setMemberDisplayCode(i, static_cast<uint8_t>(code));
    if (code != 0 && code != 8) listTransformation_ = 127;
  }
  if (listTransformation_ == 127) touch();
  ensureDependencySpec();
  if (graph_ && graph_->attributes() != nullptr) setGraphAttributes(graph_->attributes()->clone().release());
}

void LiveGraph::releaseMembers() {
  if (dependencySpec* spec = dependencySpecification()) {
    // Detaching comes before the members are cleared, and the record itself is deleted only if it
    // is idle afterwards.
    spec->detachFromSources(true);
    if (spec->isIdle()) deleteDependencySpec();
  }
  clear();
}

dependencySpec* LiveGraph::makeDependencySpec(const vstring& /*text*/, int32_t /*kind*/, Page* page,
                                              bool /*flag*/) {
  return installGroupRecord(*this, page, [](series_list& group, Page* on) {
    return new LiveGraphDependency(static_cast<LiveGraph&>(group), on);
  });
}

bool LiveGraph::rebuild() {
  loadMembers();
  if (threadErrorPending()) return false;
  std::unique_ptr<Graph> made(makeObjectGraph(*this, 15, 0, {}));
  // Nothing held here has been replaced yet, so a failed build leaves the old graph in place and
  // still marked as changed.
  if (!made) return false;
  // The look the live graph keeps, the options sheet's edits among it, goes
  // over to the graph built from the data.
  constexpr uint32_t kLookGroups = 0x0FDFFFF8;
  constexpr uint32_t kLookModifiers = 0x600000;
  const auto* look = dynamic_cast<const GrAttributes*>(graphAttributes());
  if (look != nullptr && made->attributes() != nullptr)
    made->attributes()->copySelected(*look, kLookGroups, kLookModifiers);
  // So do its members' looks and the lines, shades and texts added to it
  // and its members.
  if (graph_) made->carryEditsFrom(*graph_, kLookGroups, kLookModifiers);
  bindSourceTree(*made, this);
  graph_ = std::move(made);
  setFollowFlag();
  changed = 0;
  return true;
}

Graph* LiveGraph::currentGraph(bool rebuildFirst) {
  if (!rebuildFirst || !isAutomatic()) return graph_.get();
  // A failed rebuild is silent here: its error is cleared and the previous graph is returned,
  // which is null if there was none.
  if (!rebuild()) threadErrorClear();
  return graph_.get();
}

Graph* LiveGraph::showGraphView(int32_t code) {
  if (code == 51 && (mode_ & 0x0F) == 0) {
    threadErrorSet(kUpdatingDisabled);
    return nullptr;
  }
  const bool updating = (mode_ & 0x0F) != 0;
  // A missing graph is built even with updating off. With manual updating (mode 1), view 52
  // returns the existing graph as it is and view 51 rebuilds it; with automatic updating both
  // rebuild.
  if (!graph_ || ((code == 51 || isAutomatic()) && updating)) {
    // After a failure the old graph is returned only if no error is pending; otherwise the caller
    // gets null and the error.
    if (!rebuild()) return graph_ && !threadErrorPending() ? graph_.get() : nullptr;
  }
  return graph_.get();
}

Graph* LiveGraph::runGraphProc(int32_t code, std::span<const vstring> options, const vstring& elements) {
  loadMembers();
  if (threadErrorPending()) return nullptr;
  int32_t view = code;
  std::unique_ptr<Graph> made(runObjectGraphView(*this, view, options, elements));
  if (!made || threadErrorPending()) return nullptr;
  // The lines, shades and texts added stay on a graph of the new type made
  // of the same members; its look is the type's own.
  if (graph_ && graph_->isMultiple() == made->isMultiple()) made->carryEditsFrom(*graph_, 0, 0);
  bindSourceTree(*made, this);
  graph_ = std::move(made);
  setFollowFlag();
  return graph_.get();
}

namespace {
// Stays null until a listener is installed; marking a graph then only sets its flag.
LiveGraphChangeListener installedChangeListener = nullptr;
}  // namespace

LiveGraphChangeListener installLiveGraphChangeListener(LiveGraphChangeListener listener) {
  return std::exchange(installedChangeListener, listener);
}

void LiveGraph::markChanged() {
  // With a graph present, mode 1 (manual) ignores the change and mode 17 (automatic) records it.
  // Without a graph the change is recorded in any mode.
  if (graph_ && !isAutomatic()) return;
  changed = 1;
  if (installedChangeListener != nullptr) installedChangeListener(*this);
}

void LiveGraph::markEdited() {
  // Unlike markChanged(), this does not look at the mode. The flag stays set until takeEdited()
  // reads it.
  edited_ = true;
  changed = 1;
  if (installedChangeListener != nullptr) installedChangeListener(*this);
}

AutoUpdateChoice AutoUpdateChoice::fromLiveGraph(const LiveGraph& live, bool show) {
  AutoUpdateChoice c;
  std::string text(live.sampleText().view());
  if (text.empty()) {
    if (const Page* page = currentPage()) text = std::string(page->currentSampleText().view());
  }
  if (text.size() > kMaxSampleText) text.resize(kMaxSampleText);
  c.sampleText = text;
  const int32_t low = live.modeWord() & 0x0F;
  // Mode 18 has low bits 2, giving condition 1 and updating 1 + 1 = 2. Mode 0 would give condition
  // -1, which is raised to 0.
  c.condition = std::max(low - 1, 0);
  c.updating = (low != 0 ? 1 : 0) + (live.isAutomatic() ? 1 : 0);
  c.showDialog = show ? 1 : 0;
  return c;
}

void applyAutoUpdateChoice(LiveGraph& live, const AutoUpdateChoice& choice) {
  // The old condition has to be read before setMode overwrites the mode word.
  const int32_t condition = AutoUpdateChoice::fromLiveGraph(live, false).condition;
  live.setMode(choice.updating, choice.condition, 0);
  if (choice.updating == 2 && choice.condition != condition) live.markChanged();
  // Condition 1 follows the workfile sample, so the stored sample text is left as it was.
  if (choice.condition != 0) return;
  vstring text(trimmedText(choice.sampleText, BlankSet::kSpace).c_str());
  if (!text.equals(live.sampleText())) {
    live.setSampleText(text);
    live.markChanged();
  }
}

namespace {
FreezeUpdatePrompt installedFreezePrompt = nullptr;
}  // namespace

FreezeUpdatePrompt installFreezeUpdatePrompt(FreezeUpdatePrompt prompt) {
  return std::exchange(installedFreezePrompt, prompt);
}

nobject* freezeGraphAsLive(viewObject& view, bool askOptions) {
  auto* graph = dynamic_cast<Graph*>(&view);
  // A graph that is a member of another graph, or that has no source, cannot become a live graph
  // of its own.
  if (graph == nullptr || threadErrorPending() || graph->parentGraph() != nullptr || graph->source == nullptr)
    return nullptr;
  const nobject& source = *graph->source;
  if (dynamic_cast<const var_list*>(&source) == nullptr && source.typeCode() != typecode::kSeries) return nullptr;
  std::unique_ptr<Graph> copy(static_cast<Graph*>(graph->cloneInto(nullptr)));
  if (threadErrorPending()) return nullptr;
  auto live = std::make_unique<LiveGraph>();
  Settings& settings = globalSettings();
  // The new graph updates as the defaults' update rules say.
  live->setModeWord(std::max(settings.autoUpdate, 0));
  if (!live->bindToObject(std::move(copy), source)) return nullptr;
  if (askOptions && settings.graphFreezePrompt != 0 && installedFreezePrompt != nullptr) {
    AutoUpdateChoice choice = AutoUpdateChoice::fromLiveGraph(*live, true);
    // On Cancel the new live graph is destroyed with its pointer, and the silent stop error is
    // left pending.
    if (!installedFreezePrompt(choice)) {
      threadErrorSet(errorcode::kSilentStop);
      return nullptr;
    }
    // Turning the question off takes effect for the running program and is also written to the
    // settings file; if that write fails, no live graph is returned.
    if (choice.showDialog == 0) {
      settings.graphFreezePrompt = 0;
      SettingsStore file(settings);
      if (!file.writeInt(settingssection::kOptions, settingskey::kGraphFreezePrompt, 0)) return nullptr;
    }
    applyAutoUpdateChoice(*live, choice);
  }
  return live.release();
}

void registerLiveFreeze() { (void)installLiveFreezeMaker(freezeGraphAsLive); }

void updateGraphFromSource(LiveGraph* source) {
  if (threadErrorPending()) return;
  if (source == nullptr) {
    threadErrorSet(kGraphNotLinked);
    return;
  }
  (void)source->showGraphView(51);
}

void setGraphUpdateMode(LiveGraph* source, const vstring& sampleText, const vstring& modeText) {
  if (threadErrorPending()) return;
  if (source == nullptr) {
    threadErrorSet(kGraphNotLinked);
    return;
  }
  if (Page* page = currentPage()) page->touch();
  const std::string mode = asciiUpperCopy(trimmedView(modeText.view(), BlankSet::kSpace));
  // Switching off returns early, so the stored sample text is kept and no sample text is checked.
  if (mode == "O" || mode == "OFF") {
    source->setMode(0, 0, 0);
    return;
  }
  int32_t updating = 0;
  if (mode == "A" || mode == "AUTO" || mode == "AUTOMATIC") updating = 2;
  if (mode == "M" || mode == "MANUAL") updating = 1;
  // Still 0 means that none of the accepted words matched.
  if (updating == 0) {
    threadErrorSet(kBadSetUpdate);
    return;
  }
  const std::string text = trimmedText(sampleText.view(), BlankSet::kSpace);
  if (!text.empty()) {
    Page* page = currentPage();
    if (page == nullptr) return;
    // The text is tried on a temporary sample first, so a bad one leaves the live graph's sample
    // and mode unchanged.
    sample check(page->range());
    check.setFromText(vstring(text.c_str()), 0, false);
    if (threadErrorPending()) return;
  }
  source->setSampleText(vstring(text.c_str()));
  // Condition 1 updates over the stored text, 2 follows the workfile sample.
  source->setMode(updating, text.empty() ? 1 : 0, 0);
  // Automatic updating rebuilds at once. "auto" with a sample text stores mode 17, and without one
  // mode 18. Manual updating only stores the mode and waits for an update command.
  if (updating == 2) updateGraphFromSource(source);
}

}  // namespace tamrix
