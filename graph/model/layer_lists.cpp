/*
 * Builds the option records of distribution, fit and quantile lists and turns each record into
 * graph layers. A kind number enters through addLayerOfKind, which refuses it, or creates the
 * matching record and appends it to the list that owns it. Drawing starts in addToGraph, which
 * translates the legend request and layout into flag bits and hands them to addLayersToGraph,
 * where each record adds its own layers in list order. The line and fill counters pass by
 * reference through all records, so each goes on where the previous one stopped. Failures travel
 * through the thread's pending error.
 */
#include "graph/model/layer_lists.h"

#include "graph/smoothing/global_reg_options.h"

#include "data/matrix/matrix.h"
#include "objects/nv_matrix.h"
#include "objects/status_message.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {

void StatGraphLayerList::removeAt(int32_t i) {
  if (i < 0 || i >= count()) return;
  records_.erase(records_.begin() + i);
}

GraphLayer* StatGraphLayerList::addToGraph(Graph& graph, int32_t& lineCounter, int32_t& fillCounter,
                                           object* source, vsample* sample, int32_t a, int32_t axisArgument,
                                           int32_t legendRequest, int32_t layout,
                                           const LayerStyle* callerStyle, uint32_t flags) {
  // Lines start at 1 only when filled and unfilled records share the list and no line has been
  // counted yet; a counter already moved by earlier layers is kept.
  if (lineCounter == 0 && mixesFilledAndLines()) lineCounter = 1;
  // The bits are added to the caller's flags. Request 0 acts as 4, so two records give 0x3 and a
  // single one 0x2; request 1 adds nothing.
  switch (legendRequest == 0 ? 4 : legendRequest) {
    case 2: flags |= 0x1; break;
    case 3: flags |= 0x9; break;
    case 4:
      flags |= 0x2;
      if (count() > 1) flags |= 0x1;
      break;
    default: break;
  }
  switch (layout == 0 ? 4 : layout) {
    case 2: flags |= 0x20; break;
    case 3: flags |= 0x1C0; break;
    case 4: flags |= 0x180; break;
    case 5: flags |= 0x100; break;
    default: break;
  }
  return addLayersToGraph(graph, lineCounter, fillCounter, source, sample, a, axisArgument, flags,
                          callerStyle);
}

GraphLayer* StatGraphLayerList::addLayersToGraph(Graph& graph, int32_t& lineCounter, int32_t& fillCounter,
                                                 object* source, vsample* sample, int32_t a,
                                                 int32_t axisArgument, uint32_t flags,
                                                 const LayerStyle* callerStyle) {
  showStatusMessage(vstring(""));
  // A symmetric matrix is drawn as the full matrix it stands for.
  std::unique_ptr<Matrix> full;
  if (source != nullptr && source->typeCode() == typecode::kSymmetricMatrix) {
    if (auto* packed = dynamic_cast<nvMatrix*>(source)) {
      // full owns the expanded matrix until this function returns and source merely points into
      // it, so it has to be declared outside the block. When the expansion gives null, the packed
      // matrix is passed on.
      full.reset(packed->toFullMatrix(nullptr));
      if (full != nullptr) source = full.get();
    }
  }
  GraphLayer* last = nullptr;
  for (int32_t i = 0; i < count(); ++i) {
    // Starts from the common flags on each turn so that the first and last marks do not carry
    // over; a single record gets both, 0xC000.
    uint32_t f = flags;
    if (i == 0) f |= 0x4000;
    if (i == count() - 1) f |= 0x8000;
    last =
        at(i)->addToGraph(graph, lineCounter, fillCounter, source, sample, a, axisArgument, f, callerStyle);
    // One failing record does not stop the others.
    clearThreadErrorUnlessBreak();
  }
  // The result of the last record alone, null for an empty list; layers added by earlier records
  // are not reported.
  return last;
}

// Stops at the first record that returns 0 or leaves an error pending. failedIndex is written only
// in that case, not on success nor when an error was pending on entry. An empty list validates.
int32_t StatGraphLayerList::validateAll(int32_t commandMode, int32_t* failedIndex) {
  if (threadErrorPending()) return 0;
  for (int32_t i = 0; i < count(); ++i) {
    if (at(i)->validate(commandMode) == 0 || threadErrorPending()) {
      if (failedIndex != nullptr) *failedIndex = i;
      return 0;
    }
  }
  return 1;
}

void StatGraphLayerList::assign(const StatGraphLayerList& other) {
  // Copying onto itself must stop here, since removeAll would destroy the very records to be
  // cloned.
  if (&other == this) return;
  const ThreadErrorScope keep;
  removeAll();
  for (const auto& record : other.records_) {
    std::unique_ptr<StatGraphLayerOptions> copy = record->clone();
    if (copy == nullptr || threadErrorPending()) {
      threadErrorClear();
      continue;
    }
    append(std::move(copy));
  }
  // The third mode word is no part of the copy: the target keeps its own here, and copyInto sets
  // it to 0.
  modeWords[0] = other.modeWords[0];
  modeWords[1] = other.modeWords[1];
}

void StatGraphLayerList::copyInto(StatGraphLayerList& target) const {
  target.assign(*this);
  target.modeWords[2] = 0;
}

// For several records the answers 3 to 5 are modes, not kinds: kinds 2, 2 give 4, kinds 0, 0 give
// 3 and kinds 0, 2 give 5. A single record of kind 4 also gives 4, so a caller that must tell them
// apart has to check count() too.
int32_t StatGraphLayerList::commonLayerMode() const {
  if (records_.empty()) return -1;
  const int32_t first = at(0)->layerKind();
  if (count() == 1) return first;
  for (int32_t i = 1; i < count(); ++i) {
    if (at(i)->layerKind() != first) return 5;
  }
  return first != 0 ? 4 : 3;
}

bool StatGraphLayerList::hasExclusiveLayer() const {
  if (count() != 1) return false;
  const int32_t k = at(0)->layerKind();
  return k >= 6 && k <= 9;
}

bool StatGraphLayerList::isSingleKindQuantileList() const {
  const int32_t mode = commonLayerMode();
  return count() == 1 && (mode == 1 || mode == 2);
}

// With noneFlag a record of style 0 counts, without it not: styles 0, 1, 2 give 2 and 1. A first
// mode word of 2 or 3 counts all records whatever their style.
int32_t StatGraphLayerList::countLegendLayers(bool noneFlag) const {
  if (modeWords[0] == 2 || modeWords[0] == 3) return count();
  int32_t n = 0;
  for (const auto& r : records_) {
    if (noneFlag ? r->legendStyle != 1 : r->legendStyle > 1) ++n;
  }
  return n;
}

int32_t StatGraphLayerList::addLayerOfKind(int32_t kind, const std::string& text, bool force) {
  if (threadErrorPending()) return 0;
  const auto slots = spectext::splitOptions(text);
  // slots stays alive in this frame because the option list is built from a pointer into it.
  return addLayerOfKind(kind, slots.data(), force);
}

int32_t StatGraphLayerList::replaceLayer(int32_t i, int32_t kind) {
  if (threadErrorPending() || i < 0 || i >= count()) return 0;
  // Adding comes before removing, so a refused kind leaves the list as it was and index i still
  // names the old record. It is forced because that old record may be the exclusive one. A
  // histogram can also take the old record's scale while it is still there.
  if (addLayerOfKind(kind, OptionList(nullptr), true) == 0) return 0;
  removeAt(i);
  return 1;
}

int32_t StatGraphLayerList::resetToKind(int32_t kind, bool applyDefaults) {
  modeWords[0] = modeWords[1] = modeWords[2] = 0;
  removeAll();
  // No force is needed, as the list has just been emptied. An unknown kind therefore leaves it
  // empty and returns 0.
  const int32_t added = addLayerOfKind(kind, OptionList(nullptr), false);
  if (added != 0 && !threadErrorPending() && applyDefaults) return at(0)->applyViewDefaults();
  return added;
}

bool DistribLayerList::mixesFilledAndLines() const {
  bool filled = false;
  bool lines = false;
  for (const auto& r : records_) {
    const auto* d = dynamic_cast<const DistGraphLayerOptions*>(r.get());
    if (d == nullptr) continue;
    (d->isFilled() ? filled : lines) = true;
  }
  return filled && lines;
}

namespace {

HistogramOptions* asHistogram(StatGraphLayerOptions* r) {
  const int32_t k = r->layerKind();
  return k >= 0 && k <= 3 ? dynamic_cast<HistogramOptions*>(r) : nullptr;
}

}  // namespace

int32_t DistribLayerList::addLayerOfKind(int32_t kind, OptionList list, bool force) {
  if (threadErrorPending()) return 0;
  if (!force && !records_.empty() && hasExclusiveLayer()) return 0;
  std::unique_ptr<StatGraphLayerOptions> record;
  if (kind >= 0 && kind <= 3)
    record = std::make_unique<HistogramOptions>(kind, list);
  else if (kind == 4)
    record = std::make_unique<KernelDistOptions>(list);
  else if (kind == 5)
    record = std::make_unique<TheoryDistOptions>(TheoryDistTransfer(list));
  else if (kind >= 6 && kind <= 9)
    record = std::make_unique<EmpiricalDistOptions>(kind, list);
  else
    return 0;
  // Options that raised an error drop the new record here, before the scale of any existing record
  // is touched.
  if (threadErrorPending()) return 0;

  if (auto* h = asHistogram(record.get())) {
    // A histogram takes the scale of the first histogram-family record it
    // may share with (any of them for a polygon, a plain histogram for a
    // histogram); a density met before that makes it a density. Other
    // records hold no scale to copy.
    for (const auto& existing : records_) {
      const int32_t k = existing->layerKind();
      if (k == 4 || k == 5) {
        h->scale = 1;
        continue;
      }
      const auto* other = asHistogram(existing.get());
      // A new kind 0 passes over polygons: in a list of kinds 1, 0 it takes the scale of the
      // second record, while a new kind 1 takes that of the first.
      if (other != nullptr && (k == 0 || kind >= 1)) {
        h->scale = other->scale;
        break;
      }
    }
  } else if (kind == 4 || kind == 5) {
    // A density needs the histograms beside it on the density scale, so those already in the list
    // are switched, wherever they stand.
    for (const auto& existing : records_) {
      if (auto* other = asHistogram(existing.get())) other->scale = 1;
    }
  }
  append(std::move(record));
  return 1;
}

// The caller owns the returned list; its records are clones, so neither list depends on the
// other's lifetime.
GrCreateOpt* DistribLayerList::clone() const {
  auto* copy = new DistribLayerList;
  copyInto(*copy);
  return copy;
}

// Fits of all kinds may be combined and repeated, so force has no effect here.
int32_t ScatplotLayerList::addLayerOfKind(int32_t kind, OptionList list, bool /*force*/) {
  if (threadErrorPending()) return 0;
  std::unique_ptr<StatGraphLayerOptions> record;
  switch (kind) {
    case 0: record = std::make_unique<GlobalRegOptions>(list); break;
    case 1: record = std::make_unique<KernelRegOptions>(list); break;
    case 2: record = std::make_unique<LocalRegOptions>(list); break;
    case 3: record = std::make_unique<OrthRegOptions>(list); break;
    case 4: record = std::make_unique<ScatCellipseOptions>(list); break;
    default: return 0;
  }
  append(std::move(record));
  return 1;
}

GrCreateOpt* ScatplotLayerList::clone() const {
  auto* copy = new ScatplotLayerList;
  copyInto(*copy);
  return copy;
}

int32_t QuantileLayerList::addLayerOfKind(int32_t kind, OptionList list, bool force) {
  if (threadErrorPending()) return 0;
  // A lone record of kind 1 or 2 refuses even a second one of its own kind, while a lone kind 0
  // accepts others.
  if (!force && !records_.empty() && isSingleKindQuantileList()) return 0;
  std::unique_ptr<StatGraphLayerOptions> record;
  switch (kind) {
    case 0: record = std::make_unique<QuantileTheoryOptions>(list); break;
    case 1: record = std::make_unique<QuantileSymmetryOptions>(list); break;
    case 2: record = std::make_unique<QuantileEmpiricalOptions>(list); break;
    default: return 0;
  }
  append(std::move(record));
  return 1;
}

GrCreateOpt* QuantileLayerList::clone() const {
  auto* copy = new QuantileLayerList;
  copyInto(*copy);
  return copy;
}

ScatplotLayerList& currentFitLayers() {
  // Created on the first call and kept until the process ends; callers share this one object, so a
  // change made through the reference is seen by the next reader.
  static ScatplotLayerList list;
  return list;
}

DistribLayerList& currentDistributionLayers() {
  static DistribLayerList list;
  return list;
}

QuantileLayerList& currentQuantileLayers() {
  static QuantileLayerList list;
  return list;
}

}  // namespace tamrix
