#include "graph/pages/option_session.h"

#include <cassert>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "runtime/text/vstring.h"

namespace tamrix {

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

GrAttributes& GrOptionSession::working() const {
  if (graph_ != nullptr && graph_->attributes() != nullptr) return *graph_->attributes();
  return graphDefaultAttributes();
}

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
  for (GrAttributes* a = &working(); a != nullptr && i < snapshots_.size(); a = a->next(), ++i) {
    a->copySelected(*snapshots_[i], groups, modifiers);
  }
}

void GrOptionSession::undoGroups(const GrGroupMask& page) {
  const GrGroupMask e = effective(page);
  copyFromSnapshots(e.groups, 0);
  if ((e.groups & 0x20000) != 0) {
    applyToExistingObjects = false;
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

void GrOptionSession::commit() {
  if (graph_ == nullptr) return;
  graph_->propagateToMembers(applyAllMask.groups, applyAllMask.extended);
  if (applyToExistingObjects) {
    graph_->applyLineShadeStyleToAll(nullptr);
    graph_->applyTextStyleToAll(nullptr);
  }
  if (!pendingObjectTemplate.empty() && graph_->attributes() != nullptr) {
    // Only the objects are taken here: the attributes stay as the pages
    // left them (bold, wide and the rest of the template's choices).
    const auto kept = graph_->attributes()->clone();
    (void)graph_->applyTemplate(vstring(pendingObjectTemplate.c_str()), 1, false, false, false, false, false, false);
    graph_->attributes()->copySelected(*kept, kEveryGroup, 0);
  }
  applyToExistingObjects = false;
  pendingObjectTemplate.clear();
  graph_->refreshTopGraph();
}

void GrOptionSession::restoreAll() {
  copyFromSnapshots(kEveryGroup, 0);
  modifiedMask = {};
  applyAllMask = {};
  if (graph_ != nullptr) graph_->refreshTopGraph();
}

}  // namespace tamrix
