/*
 * Converts export settings and update rules to and from their stored form, and runs the undo,
 * cancel and commit of an options sheet. Pages edit the live attribute chain directly and report
 * through noteChange, which fills the two masks. Undo and cancel copy groups back from the
 * snapshots, matched to the chain by position, while commit uses applyAllMask to push groups to
 * the members and then carries out the object choices.
 */
#include "graph/pages/option_session.h"

#include <algorithm>
#include <cassert>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/settings_keys.h"
#include "runtime/settings/settings_store.h"
#include "runtime/text/vstring.h"

namespace tamrix {

GraphExportSettings GraphExportSettings::fromSettings() {
  const Settings& s = globalSettings();
  GraphExportSettings e;
  e.fileType = std::clamp(s.graphSaveType, 0, 6);
  e.units = std::clamp(s.graphSaveUnits, 0, 4);
  e.boundingBox = s.graphSaveBoundingBox != 0 ? 1 : 0;
  e.kern = s.graphSaveKerning != 0 ? 1 : 0;
  // Derived as the opposite of kern; store() does not write it, so it has to be worked out again
  // on each read.
  e.singleBlock = e.kern != 0 ? 0 : 1;
  e.colour = s.graphSaveColor != 0 ? 1 : 0;
  e.showOnCopy = s.graphSaveDialog != 0 ? 1 : 0;
  return e;
}

bool GraphExportSettings::store() const {
  Settings& s = globalSettings();
  s.graphSaveType = fileType;
  s.graphSaveUnits = units;
  s.graphSaveBoundingBox = boundingBox;
  s.graphSaveKerning = kern;
  s.graphSaveColor = colour;
  s.graphSaveDialog = showOnCopy;
  SettingsStore file(s);
  using namespace settingskey;
  const int32_t o = settingssection::kOptions;
  // The global settings have already changed by now. The first write that fails ends the chain, so
  // the entries after it are not written.
  return file.writeInt(o, kGraphSaveType, fileType) && file.writeInt(o, kGraphSaveUnits, units) &&
         file.writeInt(o, kGraphSaveBoundingBox, boundingBox) && file.writeInt(o, kMetafileKern, kern) &&
         file.writeInt(o, kGraphSaveColor, colour) && file.writeInt(o, kGraphSaveDialog, showOnCopy);
}

// Updating 2 with condition 1 gives 16 + 1 + 1 = 18; the reverse takes 18 / 16 + 1 = 2 and (18 &
// 15) - 1 = 1. The added 1 keeps every active choice apart from 0, which means off.
int32_t modeWordOfChoice(const AutoUpdateChoice& c) {
  return c.updating == 0 ? 0 : (c.updating - 1) * 16 + c.condition + 1;
}

AutoUpdateChoice updateChoiceOfModeWord(int32_t word) {
  AutoUpdateChoice c;
  if (word <= 0) return c;
  c.updating = std::clamp(word / 16 + 1, 1, 2);
  c.condition = std::clamp((word & 0x0F) - 1, 0, 1);
  return c;
}

namespace {
// Every group a page may stand for; the type groups (0x03) restore the type
// words too, so a Cancel after a type change leaves the old type.
constexpr uint32_t kEveryGroup = 0x0FDBFFFF;
}  // namespace

GrOptionSession::GrOptionSession(Graph* graph) : graph_(graph) {
  for (const GrAttributes* a = &working(); a != nullptr; a = a->next()) {
    auto copy = a->clone();
    // The clone carries the chain after it; each node keeps its own copy.
    snapshots_.push_back(std::move(copy));
  }
}

GrOptionSession::~GrOptionSession() = default;

// A graph without attributes falls back to the global defaults as well, so edits then land
// directly on the program-wide set.
GrAttributes& GrOptionSession::working() const {
  if (graph_ != nullptr && graph_->attributes() != nullptr) return *graph_->attributes();
  return graphDefaultAttributes();
}

// A single template bit is enough: groups 0x8000 becomes 0x0FDBFFF8, and the extended word is
// replaced too.
GrGroupMask GrOptionSession::effective(const GrGroupMask& page) {
  return (page.groups & kTemplateGroupBits) != 0 ? kAllTemplateGroups : page;
}

void GrOptionSession::noteChange(const GrGroupMask& page) {
  const GrGroupMask e = effective(page);
  applyAllMask.add(e);
  modifiedMask.add(e);
  if (graph_ != nullptr) graph_->refreshTopGraph();
}

void GrOptionSession::copyFromSnapshots(uint32_t groups, uint32_t modifiers) {
  size_t i = 0;
  // Stops at the shorter of chain and snapshots, so a set added at the end since the sheet opened
  // is left alone.
  for (GrAttributes* a = &working(); a != nullptr && i < snapshots_.size(); a = a->next(), ++i) {
    a->copySelected(*snapshots_[i], groups, modifiers);
  }
}

void GrOptionSession::undoGroups(const GrGroupMask& page) {
  const GrGroupMask e = effective(page);
  copyFromSnapshots(e.groups, 0);
  // The widened template mask contains this bit, so undoing a template page also drops the object
  // choices waiting for commit.
  if ((e.groups & 0x20000) != 0) {
    applyToExistingLineShade = false;
    applyToExistingText = false;
    pendingObjectTemplate.clear();
  }
  undoInProgress = true;
  applyAllMask.remove(e);
  undoInProgress = false;
  modifiedMask.remove(e);
  if (graph_ != nullptr) graph_->refreshTopGraph();
}

void GrOptionSession::restoreMembers(const GrGroupMask& groups) {
  size_t i = 0;
  for (GrAttributes* a = &working(); a != nullptr && i < snapshots_.size(); a = a->next(), ++i) {
    if (i > 0) a->copySelected(*snapshots_[i], groups.groups, 0);
  }
  if (graph_ != nullptr) graph_->refreshTopGraph();
}

// Without a graph there is nothing to do, since the pages have already edited the defaults in
// place. Members receive their groups before the object template is applied.
void GrOptionSession::commit() {
  if (graph_ == nullptr) return;
  graph_->propagateToMembers(applyAllMask.groups, applyAllMask.extended);
  if (applyToExistingLineShade) graph_->applyLineShadeStyleToAll(nullptr);
  if (applyToExistingText) graph_->applyTextStyleToAll(nullptr);
  if (!pendingObjectTemplate.empty() && graph_->attributes() != nullptr) {
    // Only the objects are taken here: the attributes stay as the pages
    // left them (bold, wide and the rest of the template's choices).
    const auto kept = graph_->attributes()->clone();
    (void)graph_->applyTemplate(vstring(pendingObjectTemplate.c_str()), 1, false, false, false, false, false,
                                false);
    // The copy was cloned before applyTemplate ran, so this puts back whatever the template
    // changed in these groups.
    graph_->attributes()->copySelected(*kept, kEveryGroup, 0);
  }
  // Cleared so that a later commit, such as OK after Apply, does not carry out the same object
  // choices twice.
  applyToExistingLineShade = false;
  applyToExistingText = false;
  pendingObjectTemplate.clear();
  graph_->refreshTopGraph();
}

void GrOptionSession::restoreAll() {
  // With the panel display word, which no page's group names alone.
  copyFromSnapshots(kEveryGroup | 0x200000, 0);
  modifiedMask = {};
  applyAllMask = {};
  if (graph_ != nullptr) graph_->refreshTopGraph();
}

}  // namespace tamrix
