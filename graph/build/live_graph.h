#pragma once
// A graph object that stays tied to its data: the series (or expressions)
// it was made from, their display transformations and a sample, so that it
// can be rebuilt when the data or the workfile sample change. Its members
// are loaded from the member text only while a build needs them.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "sets/lists/var_list.h"
#include "runtime/text/vstring.h"
#include "runtime/type_codes.h"

namespace tamrix {

class Graph;
class viewObject;

inline constexpr int32_t kUpdatingDisabled = 2124;  // "Graph has updating disabled. ..."
inline constexpr int32_t kGraphNotLinked = 2125;    // "Graph is not linked to data and can not be updated."
inline constexpr int32_t kBadSetUpdate = 2126;      // "Illegal argument to SETUPDATE"

class LiveGraph : public series_list {
 public:
  LiveGraph();
  ~LiveGraph() override;
  int32_t typeCode() const override { return typecode::kGraphVariant; }
  // A graph holds its members as a group does only to rebuild itself: no
  // command that takes a group takes a graph in its place.
  bool isGroup() const override { return false; }
  // The object's copy: a live graph of a copy of the graph, bound to the
  // same members, sample and updating as this one (as its record binds it);
  // named into the active page when a name is given.
  nobject* copy(const vstring& name) const override;
  // Stored as its graph's record (79) whose text is the specification
  // text, from which the reader binds it again (graph/records).
  void write(workIOFile& file, ObjRef& ref) override;
  // TEMPLATE runs on the graph; the other procedures are a group's.
  viewObject* runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) override;
  // View 0 (and 52): a copy of the graph, brought up to date first, that
  // the caller owns (printed, written to the output or frozen); the type
  // views 70 to 89: a copy of the graph their procedure built.
  viewObject* runView(int32_t code, int32_t flags) override;

  // The mode word: 0 off; the low four bits the update condition (1 data
  // changes over the stored sample text, 2 data or workfile sample
  // changes), bits 4 to 7 set for automatic updating.
  int32_t modeWord() const { return mode_; }
  bool isAutomatic() const { return (mode_ & 0x0F) != 0 && (mode_ & 0xF0) != 0; }
  // From the dialog's choices: updating 0 off, 1 manual, 2 automatic;
  // condition 0 or 1. Code 1 or switching off re-reads the label series.
  void setMode(int32_t updating, int32_t condition, int32_t code);
  void setModeWord(int32_t word) { mode_ = word; }
  // Whether a graph of this source follows the workfile sample.
  bool followsSample() const { return mode_ > 15 && (mode_ & 0x0F) == 2; }
  // The graph's follow flag from the mode word.
  void setFollowFlag();

  // The stored text: mode word, member text, " @ ", sample text, " @ ",
  // display codes.
  vstring specificationText() const;
  // A live graph of the graph from a stored text; null for an empty text.
  static std::unique_ptr<LiveGraph> rebindLiveSource(std::unique_ptr<Graph> graph, const vstring& text);

  // The graph takes its place here (an old one goes); the member text is
  // kept when given and the page's sample text is stored.
  void attachGraph(std::unique_ptr<Graph> graph, const vstring* memberText);
  // The edits made in the options sheet of a window that shows a copy of
  // the graph: the graph becomes a copy of the edited one and its attribute
  // set the group's graph attributes, so that the saved files and the
  // workfile draw what the window showed and a rebuild starts from that
  // set.
  void keepEditedGraph(const Graph& edited);
  // Binds the graph to the members of a source: another live graph, a group
  // or a numeric series; false for any other object.
  bool bindToObject(std::unique_ptr<Graph> graph, const nobject& source);
  // The members from the member text, each with its display code (8 when
  // the codes run out), registered with the data they read so that a change
  // of that data marks the live graph changed; the errors of the text clear
  // the members again.
  void loadMembers();
  // Clears the members and lets go of the data they were registered with.
  void releaseMembers();
  // The live graph's record: a group's whose changes also mark it changed.
  dependencySpec* makeDependencySpec(const vstring& text, int32_t kind, Page* page, bool flag) override;
  // The graph, rebuilt first when asked and the live graph is automatic.
  Graph* currentGraph(bool rebuild);
  Graph* graph() const { return graph_.get(); }
  // View 51 (update now) and 52 (the graph): the graph, rebuilt when
  // updating allows; null with the error pending.
  Graph* showGraphView(int32_t code);
  // Procedures 70 to 89: the graph of another type in place of the old.
  Graph* runGraphProc(int32_t code, std::span<const vstring> options, const vstring& elements);
  void markChanged();
  // A command changed the graph itself: a window that shows it shows it
  // again, however the live graph updates.
  void markEdited();
  // Whether the graph was edited since the last call.
  bool takeEdited() { return std::exchange(edited_, false); }
  // 127 when a member shows another transformation than level or none.
  int32_t listDisplayTransformation() const { return listTransformation_; }

  const vstring& memberSpec() const { return memberText_; }
  const vstring& sampleText() const { return sampleText_; }
  const vstring& displayCodes() const { return displayCodes_; }
  void setSampleText(const vstring& text) { sampleText_ = text; }
  int32_t changed = 0;

 private:
  // Builds a new graph over the members; the old one stays on failure.
  bool rebuild();

  std::unique_ptr<Graph> graph_;
  vstring memberText_;
  vstring sampleText_;
  vstring displayCodes_;
  int32_t mode_ = 0;
  int32_t listTransformation_ = 0;
  bool edited_ = false;
};

// The "Auto Update Options" choice of a live graph.
struct AutoUpdateChoice {
  int32_t condition = 0;  // 0 data changes over the sample text, 1 data or workfile sample
  int32_t updating = 0;   // 0 off, 1 manual, 2 automatic
  std::string sampleText;  // at most 1,023 characters
  int32_t showDialog = 1;

  static AutoUpdateChoice fromLiveGraph(const LiveGraph& live, bool show);
};

// The dialog's choices on a live graph: the mode word, and with condition 0
// the (trimmed) sample text; a live graph that now updates differently is
// marked changed.
void applyAutoUpdateChoice(LiveGraph& live, const AutoUpdateChoice& choice);

// Told whenever an automatic live graph (or one without a graph) is marked
// changed, so that a window showing it can refresh once the work in hand
// is done; installed by the graph windows.
using LiveGraphChangeListener = void (*)(LiveGraph& live);
LiveGraphChangeListener installLiveGraphChangeListener(LiveGraphChangeListener listener);

// The "Auto Update Options" question of a freeze, installed by the graph
// windows; false on Cancel.
using FreezeUpdatePrompt = bool (*)(AutoUpdateChoice& choice);
FreezeUpdatePrompt installFreezeUpdatePrompt(FreezeUpdatePrompt prompt);

// A graph view of a series or a group (or a live graph's) frozen by its
// window into a new live graph of the same members, updating as the graph
// defaults say; with `askOptions` and the freeze prompt setting on, the
// question decides (a Cancel leaves the silent 999). Null for any other
// view.
nobject* freezeGraphAsLive(viewObject& view, bool askOptions);
void registerLiveFreeze();

// "SETUPDATE" of a graph bound to a live graph: the mode O/OFF, A/AUTO/
// AUTOMATIC or M/MANUAL, over the sample text when one is given.
void setGraphUpdateMode(LiveGraph* source, const vstring& sampleText, const vstring& modeText);
// Rebuilds the live graph's graph now: errors 2125 without a source, 2124
// with updating off.
void updateGraphFromSource(LiveGraph* source);

}  // namespace tamrix
