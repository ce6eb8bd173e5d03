#pragma once
// The state one open graph options sheet shares with its pages: the
// snapshot of the graph's attribute sets taken when the sheet opened, and
// the masks of groups changed since then and of groups to be copied to the
// member graphs. Pages edit the live attribute set; this record is how
// "Undo Page" and Cancel put groups back from the snapshot.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graph/build/live_graph.h"

namespace tamrix {

class GrAttributes;
class Graph;

// A pair of group words: the groups proper and the extended bits.
struct GrGroupMask {
  uint32_t groups = 0;
  uint32_t extended = 0;
  bool meets(const GrGroupMask& other) const {
    return (groups & other.groups) != 0 || (extended & other.extended) != 0;
  }
  void add(const GrGroupMask& other) {
    groups |= other.groups;
    extended |= other.extended;
  }
  void remove(const GrGroupMask& other) {
    groups &= ~other.groups;
    extended &= ~other.extended;
  }
};

// Template pages stand for every group.
inline constexpr uint32_t kTemplateGroupBits = 0x8000 | 0x10000;
inline constexpr GrGroupMask kAllTemplateGroups{0x0FDBFFF8, 0x04200000};

// The graph export defaults the defaults sheet edits, as the "Graph Save
// ..." settings keep them.
struct GraphExportSettings {
  int32_t fileType = 1;
  int32_t units = 0;
  int32_t boundingBox = 1;
  int32_t kern = 1;
  int32_t singleBlock = 0;
  int32_t colour = 1;
  int32_t showOnCopy = 1;

  static GraphExportSettings fromSettings();
  // Into the global settings and the settings file; false when the file
  // could not be written.
  [[nodiscard]] bool store() const;
  friend bool operator==(const GraphExportSettings&, const GraphExportSettings&) = default;
};

// The update rules as a live graph's mode word keeps them (0 off, else
// 16 x (updating - 1) + condition + 1), and back.
AutoUpdateChoice updateChoiceOfModeWord(int32_t word);
int32_t modeWordOfChoice(const AutoUpdateChoice& choice);

// The state an open graph options sheet shares with its pages.
class GrOptionSession {
 public:
  // Takes the snapshot of the graph's attribute set and those chained
  // after it (the member graphs of a multiple graph). A null graph edits
  // the global defaults set.
  explicit GrOptionSession(Graph* graph);
  ~GrOptionSession();
  GrOptionSession(const GrOptionSession&) = delete;
  GrOptionSession& operator=(const GrOptionSession&) = delete;

  Graph* graph() const { return graph_; }
  // The set the pages edit: the graph's own, or the global defaults.
  GrAttributes& working() const;
  const GrAttributes& snapshot() const { return *snapshots_.front(); }

  GrGroupMask modifiedMask;
  GrGroupMask applyAllMask;
  bool undoInProgress = false;
  // The type page rebuilt the graph from its source: Cancel builds it again
  // from the snapshot.
  bool graphRebuilt = false;
  // A page other than a template page changed since the template page was
  // last shown.
  bool otherPageChanged = false;
  // At commit: the object defaults go onto the graph's existing text and
  // line/shade objects; the named graph's objects replace the graph's.
  bool applyToExistingLineShade = false;
  bool applyToExistingText = false;
  std::string pendingObjectTemplate;
  // A user template that the apply page had chosen was replaced or removed.
  bool templatesChanged = false;
  // The export defaults (the defaults sheet) and the update rules (a live
  // graph, or the defaults for new ones; none for other graphs).
  GraphExportSettings exportSettings;
  std::unique_ptr<AutoUpdateChoice> updateChoice;

  // The groups a page stands for once template pages are widened.
  static GrGroupMask effective(const GrGroupMask& page);
  // A page changed its groups: they count as modified and go to the
  // members on commit; the graph lays out again as the preview.
  void noteChange(const GrGroupMask& page);
  // Copies the page's groups back from the snapshot into every set of the
  // chain and forgets that they changed.
  void undoGroups(const GrGroupMask& page);
  // The members' copies of the groups back from the snapshot (the first
  // set, the graph's own, keeps its edits).
  void restoreMembers(const GrGroupMask& groups);
  // Cancel of the sheet: every group of every set back as it was.
  void restoreAll();
  // Apply or OK: the groups marked for all graphs go to the members, then
  // the object choices of the template page are carried out.
  void commit();

 private:
  void copyFromSnapshots(uint32_t groups, uint32_t modifiers);

  Graph* graph_;
  std::vector<std::unique_ptr<GrAttributes>> snapshots_;
};

}  // namespace tamrix
