#include "graph/build/graph_views.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "data/series/display_transforms.h"
#include "data/views/view_entries.h"
#include "graph/axes/axis_scaling.h"
#include "graph/build/link_graph.h"
#include "graph/build/live_graph.h"
#include "graph/build/panel_bands.h"
#include "graph/build/view_command.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/gr_series.h"
#include "graph/model/graph.h"
#include "graph/model/graph_builders.h"
#include "graph/model/graph_draw_record.h"
#include "graph/model/graph_layer.h"
#include "graph/model/layer_lists.h"
#include "graph/model/options_sheet.h"
#include "graph/objects/gr_text_object.h"
#include "objects/keywords/option_words.h"
#include "objects/nobject.h"
#include "objects/sample_range.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/text/command_options.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "runtime/vmatrix.h"
#include "sets/lists/var_list.h"
#include "workfile/active_page.h"

namespace tamrix {

namespace {

// What a graph of values past the axes' reach says.
constexpr const char* kValuesPastAxisReach =
    "Values beyond 1e306 in magnitude lie past the ends of the axes and are not drawn";

// Whether an element of the graph holds a finite value no axis reaches.
bool hasValuesPastAxisReach(const Graph& g) {
  const auto isPast = [](double v) { return std::isfinite(v) && std::fabs(v) > kAxisReach; };
  for (int32_t l = 0; l < g.layerCount(); ++l) {
    const GraphLayer& layer = *g.layer(l);
    for (int32_t i = 0; i < layer.elementCount; ++i) {
      GrSeries* series = layer.element(i);
      if (series != nullptr && (isPast(series->minimum()) || isPast(series->maximum()))) return true;
    }
  }
  return false;
}

constexpr int32_t kMaxMembers = 900;

bool isXYFamily(uint32_t type) { return (type & 0x0F) == 1; }

bool isSeasonal(uint32_t type) {
  const uint32_t kind = (type >> 20) & 0xFF;
  return kind == 0x30 || kind == 0x40;
}

// A member's title: its name, " by Season" after it for seasonal graphs.
vstring titleOf(const vmatrix& list, uint32_t type) {
  std::string title(listMemberName(list, 0).view());
  if (isSeasonal(type)) title += " by Season";
  return vstring(title.c_str());
}

int32_t seriesCount(const vmatrix& list) { return listMemberCount(list); }

bool isLinkKind(uint32_t type) { return ((type >> 20) & 0xFF) == 0x20; }

// The layers of one graph over the list: statistical kinds through their
// layer lists, the others through the plain builders.
void buildGraphLayers(Graph& g, const vmatrix& list, uint32_t type, uint32_t subKind, vsample* smpl) {
  GrAttributes* a = g.attributes();
  GrCreateOpt* options = a != nullptr ? a->createOptions() : nullptr;
  const uint32_t kind = subKind & grsubkind::kStatisticalLayers;
  // Without links to draw apart the native-frequency kind is a line graph.
  if (isLinkKind(type)) type &= ~0x0FF00000u;
  if (kind == grsubkind::kDistributionLayers || kind == grsubkind::kQuantileLayers) {
    auto* layers = dynamic_cast<StatGraphLayerList*>(options);
    auto* source = const_cast<nobject*>(dynamic_cast<const nobject*>(&list));
    if (kind == grsubkind::kDistributionLayers) {
      (void)g.buildDistributionLayers(source, smpl, layers, -1);
    } else {
      (void)g.buildQuantileLayers(source, smpl, layers, -1);
    }
    return;
  }
  (void)g.buildLayers(type, subKind, &list, smpl, ((type >> 20) & 0xFF) == 0x05 ? options : nullptr, nullptr, -1);
  // Fitted elements are drawn over the points of a scatter.
  if (kind == 0x10000 && !threadErrorPending()) {
    if (auto* fits = dynamic_cast<StatGraphLayerList*>(options)) {
      // The fits take the styles after the series', so that a fit is never
      // drawn in its points' colour.
      int32_t lineCounter = std::max(1, seriesCount(list));
      int32_t fillCounter = 0;
      auto* source = const_cast<nobject*>(dynamic_cast<const nobject*>(&list));
      (void)fits->addToGraph(g, lineCounter, fillCounter, source, smpl, -1, -1, g.parentGraph() != nullptr ? 2 : 3,
                             1, nullptr, 0);
      clearThreadErrorUnlessBreak();
    }
  }
}

// Legend flags of a built graph: both bits for the statistical and seasonal
// kinds, otherwise the shared-legend bit cleared.
void finishMember(Graph& g, uint32_t type, uint32_t subKind) {
  GrAttributes* a = g.attributes();
  if (a == nullptr) return;
  const bool both = (subKind & grsubkind::kStatisticalLayers) != 0 || ((type >> 20) & 0xFF) == 0x30 ||
                    ((type >> 20) & 0xFF) == 0x40 ||
                    (isXYFamily(type) && (subKind & grsubkind::kPairMember) != 0);
  if (both) {
    a->legendFlags |= 0x03;
  } else {
    a->legendFlags &= static_cast<uint8_t>(~0x02);
  }
}

// One graph with its title and legend flag.
void buildSingleGraph(Graph& g, const vmatrix& list, uint32_t type, uint32_t subKind, vsample* smpl) {
  const auto* object = dynamic_cast<const nobject*>(&list);
  if (isLinkKind(type) && (type & 0xF0) == 0x10 && object != nullptr && objectHasLinks(*object)) {
    buildNativeFrequencyLinks(g, *object, smpl);
  } else {
    buildGraphLayers(g, list, type, subKind, smpl);
  }
  if (threadErrorPending()) return;
  GrAttributes* a = g.attributes();
  const uint32_t base = type & 0xF0;
  const uint32_t nibble = subKind & grsubkind::kVariant;
  const uint32_t kind = subKind & grsubkind::kStatisticalLayers;
  const bool plainOneSeries = (base == 0x10 || base == 0x30 || base == 0x40 || base == 0x20 || base == 0x50) &&
                              nibble == 0 && (type & 0x0F) == 0;
  const bool titled =
      seriesCount(list) == 1 &&
      (plainOneSeries || isSeasonal(type) || ((type >> 20) & 0xFF) == 0x05 ||
       kind == grsubkind::kDistributionLayers ||
       (kind == grsubkind::kQuantileLayers && currentQuantileLayers().commonLayerMode() == 1));
  if (titled && a != nullptr) {
    // A seasonal graph keeps its legend: the seasons or the means.
    if (isSeasonal(type)) {
      a->legendFlags |= 0x01;
    } else {
      a->legendFlags &= static_cast<uint8_t>(~0x01);
    }
    if (g.parentGraph() == nullptr) (void)g.addTextLabel(titleOf(list, type), false, true);
  }
  if (kind != 0 && a != nullptr) a->legendFlags |= 0x01;
}

// Members of a group or matrix: single series, or the XY arrangements.
void buildMultipleGraphs(Graph& top, const vmatrix& list, uint32_t type, uint32_t subKind, vsample* smpl) {
  const int32_t n = std::min(seriesCount(list), kMaxMembers);
  if (seriesCount(list) > kMaxMembers) ui::setStatusText("Only the first " + std::to_string(n) + " series are displayed.");
  top.setGraphType(type, subKind | grsubkind::kMultiple, 0);
  const bool xy = isXYFamily(type) && ((subKind & grsubkind::kStatisticalLayers) == 0 ||
                                       (subKind & grsubkind::kStatisticalLayers) == grsubkind::kFitLayers);
  uint32_t memberType = type;
  uint32_t memberSubKind = subKind & ~(grsubkind::kMatrixArrangement | grsubkind::kMultiple);
  if (xy && n <= 1) {
    memberType = 0x10;
    memberSubKind = 0;
  }
  const std::vector<std::vector<int32_t>> members = memberArrangement(n, type, subKind, xy);
  for (const std::vector<int32_t>& indexes : members) {
    if (threadErrorPending()) return;
    const std::unique_ptr<vmatrix> part = membersOfList(list, indexes);
    auto* member = new Graph(memberType, memberSubKind, &top, nullptr);
    top.addChild(member);
    member->source = top.source;
    buildGraphLayers(*member, *part, memberType, memberSubKind, smpl);
    // Each member shows its elements as its own type draws them: symbols
    // only in the panes of a scatter matrix.
    if (!threadErrorPending()) member->applyDefaultStyles(false);
    if (!threadErrorPending()) member->addAxisBorders(0, subKind & grsubkind::kAxisBorders, *part, smpl, 0);
    if (indexes.size() == 1 && member->attributes() != nullptr) {
      (void)member->addTextLabel(titleOf(*part, memberType), false, true);
      member->attributes()->legendFlags &= static_cast<uint8_t>(~0x01);
    }
    finishMember(*member, memberType, memberSubKind);
  }
  finishMember(top, type, subKind);
}

struct PanelChoice {
  int32_t mode = 0;
  int32_t band = 0;
};

bool onPanelPage() {
  const workfile* page = activePage();
  return page != nullptr && page->isPanel() && page->crossSectionCount() > 1;
}

// The mode and band of a stored panel word; a mode or band out of range
// (an older word) stacks the cross-sections.
PanelChoice panelOfWord(uint16_t word) {
  PanelChoice p{word & 0x0F, (word >> 4) & 0x0F};
  if (p.mode > 4) p = {};
  if (p.band > (p.mode == 3 ? 3 : p.mode == 4 ? 6 : 0)) p.band = 0;
  return p;
}

// Where a build of the object starts: the panel word of its attribute set,
// except while a program runs, when every build starts from stacked data.
PanelChoice storedPanel(const nobject& object) {
  if (commandProcessorState().programRunning) return {};
  // An object without a set of its own gets one from the defaults.
  const auto* own = dynamic_cast<const GrAttributes*>(object.graphAttributes());
  return panelOfWord(own != nullptr ? own->layoutCode : graphDefaultAttributes().layoutCode);
}

void buildContent(Graph& g, const vmatrix& list, uint32_t type, uint32_t subKind, vsample* smpl,
                  PanelChoice panel);

// One graph per series on a panel page: per series and cross-section
// (mode 1), or each series' cross-sections combined, or their mean or
// median with bands, in a member of its own.
void buildPanelMultiple(Graph& top, const vmatrix& list, uint32_t type, uint32_t subKind, vsample* smpl,
                        PanelChoice panel) {
  const int32_t n = std::min(seriesCount(list), kMaxMembers);
  if (seriesCount(list) > kMaxMembers) ui::setStatusText("Only the first " + std::to_string(n) + " series are displayed.");
  if (panel.mode == 1) {
    buildIndividualSectionsMultiple(top, list, type, subKind, smpl, n);
    finishMember(top, type, subKind);
    return;
  }
  top.setGraphType(type, subKind | grsubkind::kMultiple, 0);
  // Bands are drawn on line graphs only; a statistic without them titles
  // its members.
  const int32_t band = type == 0x10 ? panel.band : 0;
  const char* prefix = panel.mode == 3 && band == 0 ? "Mean of " : panel.mode == 4 && band == 0 ? "Median of " : "";
  for (int32_t k = 0; k < n && !threadErrorPending(); ++k) {
    const int32_t one[] = {k};
    const std::unique_ptr<vmatrix> part = membersOfList(list, one);
    auto* member = new Graph(type, subKind, &top, nullptr);
    top.addChild(member);
    member->source = top.source;
    buildContent(*member, *part, type, subKind, smpl, panel);
    if (threadErrorPending()) return;
    const std::string title = prefix + std::string(titleOf(*part, type).view());
    (void)member->addTextLabel(vstring(title.c_str()), false, true);
    if (GrAttributes* a = member->attributes()) {
      a->legendFlags = static_cast<uint8_t>(*prefix == 0 ? a->legendFlags | 0x01 : a->legendFlags & ~0x01);
      // Mean and median members keep their legends apart.
      if (panel.mode >= 3) a->legendFlags |= 0x02;
    }
  }
  finishMember(top, type, subKind);
}

// The XY family on a panel page goes to the categorical builder by
// cross-section: the points of each cross-section (combined), or their
// means (mode 3) or medians (mode 4). 0x400 stays only on a graph that
// came out with more than one layer.
void buildCategoricalSections(Graph& g, const vmatrix& list, uint32_t type, uint32_t subKind, vsample* smpl,
                              int32_t mode) {
  if (GrAttributes* a = g.attributes(); a != nullptr && mode >= 3)
    a->contraction = static_cast<uint8_t>(mode == 3 ? 0 : 1);
  if (!g.buildCategorical(list, type, subKind, true, smpl)) return;
  if (g.layerCount() <= 1) {
    const GrTypePair now = g.typeWords(0);
    g.setGraphType(now.type, now.subKind & ~grsubkind::kPairMember, 0);
  }
}

// Panel graphs of the XY family. One series has no pairs and is drawn as
// a line. One graph per series: the pair matrices and the pairs get one
// member each, itself a panel graph of its two series (the matrices mark
// their members 0x400 in the combined and mean modes); first against all
// is one categorical graph. Mode 1 makes members per pair and
// cross-section.
void buildPanelXY(Graph& g, const vmatrix& list, uint32_t type, uint32_t subKind, vsample* smpl, PanelChoice panel) {
  const bool perSeries = (subKind & grsubkind::kMultiple) != 0;
  const int32_t all = seriesCount(list);
  if (all <= 1) {
    buildContent(g, list, 0x10, perSeries ? 0x10u : 0u, smpl, panel);
    return;
  }
  if (!perSeries) {
    if (panel.mode == 1) {
      buildIndividualSections(g, list, type, subKind, smpl);
    } else {
      buildCategoricalSections(g, list, type, subKind, smpl, panel.mode);
    }
    return;
  }
  const uint32_t memberSubKind = subKind & ~(grsubkind::kMatrixArrangement | grsubkind::kMultiple);
  if (panel.mode == 1) {
    buildIndividualSectionsMultiple(g, list, type, subKind & ~grsubkind::kMultiple, smpl,
                                    std::min(all, kMaxMembers));
    finishMember(g, type, memberSubKind);
    return;
  }
  const bool matrix = all >= 3 && (subKind & grsubkind::kMatrixArrangement) != 0;
  if (!matrix && (type & 0x20000000) == 0) {
    buildCategoricalSections(g, list, type, subKind, smpl, panel.mode);
    return;
  }
  const std::vector<std::vector<int32_t>> pairs = memberArrangement(std::min(all, kMaxMembers), type, subKind, true);
  g.setGraphType(type, subKind | grsubkind::kMultiple, 0);
  uint32_t pairBit = matrix && (panel.mode & 0x2) != 0 ? grsubkind::kPairMember : 0u;
  for (const std::vector<int32_t>& indexes : pairs) {
    if (threadErrorPending()) return;
    const std::unique_ptr<vmatrix> part = membersOfList(list, indexes);
    auto* member = new Graph(type, memberSubKind | pairBit, &g, nullptr);
    g.addChild(member);
    member->source = g.source;
    buildContent(*member, *part, type, memberSubKind | pairBit, smpl, panel);
    if (threadErrorPending()) return;
    if (member->layerCount() < 2) pairBit = 0;
    finishMember(*member, type, member->typeWords(0).subKind);
  }
  finishMember(g, type, memberSubKind);
}

// The dispatcher: one graph, or one member per series when asked for more
// than one series; on a panel page the mean or median of the
// cross-sections with their bands.
void buildContent(Graph& g, const vmatrix& list, uint32_t type, uint32_t subKind, vsample* smpl,
                  PanelChoice panel) {
  const bool perSeries = (subKind & grsubkind::kMultiple) != 0;
  // Links are drawn at their own frequency in single graphs only.
  if (isLinkKind(type) &&
      (perSeries || (subKind & grsubkind::kCategorical) != 0 || (onPanelPage() && panel.mode != 0)))
    type &= ~0x0FF00000u;
  // Graphs by factor, and contracted graphs, go through the categorical
  // builder.
  if ((subKind & grsubkind::kCategorical) != 0) {
    (void)g.buildCategorical(list, type, subKind, panel.mode != 0, smpl);
    return;
  }
  if (onPanelPage() && panel.mode != 0) {
    if (isXYFamily(type)) {
      buildPanelXY(g, list, type, subKind, smpl, panel);
      return;
    }
    if (perSeries) {
      buildPanelMultiple(g, list, type, subKind & ~grsubkind::kMultiple, smpl, panel);
      return;
    }
    if (panel.mode == 1) {
      buildIndividualSections(g, list, type, subKind, smpl);
    } else if (panel.mode == 2) {
      buildCombinedSections(g, list, type, subKind, smpl);
    } else {
      buildSectionBands(g, list, type, smpl, panel.mode, panel.band);
    }
    return;
  }
  if (perSeries) {
    buildMultipleGraphs(g, list, type, subKind & ~grsubkind::kMultiple, smpl);
  } else {
    buildSingleGraph(g, list, type, subKind, smpl);
    // Distributions of the series in strips along their axes.
    if (!threadErrorPending()) g.addAxisBorders(0, subKind & grsubkind::kAxisBorders, list, smpl, 0);
  }
}

vsample* currentPageSample() {
  Page* page = currentPage();
  return page != nullptr ? dynamic_cast<vsample*>(page->currentSample()) : nullptr;
}

GrAttributes& objectAttributes(nobject& object) {
  auto* a = dynamic_cast<GrAttributes*>(object.graphAttributes());
  if (a != nullptr) return *a;
  auto* made = new GrAttributes(graphDefaultAttributes());
  object.setGraphAttributes(made);
  if (object.graphAttributes() == made) return *made;
  thread_local GrAttributes scratch(graphDefaultAttributes());
  return scratch;
}

// The display transformation of member i of the object: the list's own
// (1 to 7), or with 127 (a live graph's too) the member's code; 0 for none.
int32_t memberTransformation(const nobject& object, int32_t listCode, int32_t i) {
  const auto* list = dynamic_cast<const var_list*>(&object);
  const int32_t code = listCode == 127 && list != nullptr ? list->memberDisplayCode(i) : listCode;
  return code >= 1 && code <= 7 ? code : 0;
}

// The data a graph draws in place of a list shown transformed: a temporary
// group of one series per member, each named by the transformation and the
// member ("% Change X", from "@PC(X)"); null when nothing is transformed.
std::unique_ptr<series_list> transformedMembers(const nobject& object) {
  const auto* matrix = dynamic_cast<const nvMatrix*>(&object);
  const auto* live = dynamic_cast<const LiveGraph*>(&object);
  int32_t listCode = live != nullptr ? live->listDisplayTransformation() : matrix != nullptr ? matrix->displayMode() : 0;
  if (object.typeCode() != typecode::kSeries && dynamic_cast<const var_list*>(&object) == nullptr) return nullptr;
  if (!((listCode >= 1 && listCode <= 7) || listCode == 127) || currentPage() == nullptr) return nullptr;
  const auto* list = dynamic_cast<const var_list*>(&object);
  const int32_t n = list != nullptr ? list->count() : 1;
  bool any = false;
  for (int32_t i = 0; i < n && !any; ++i) any = memberTransformation(object, listCode, i) != 0;
  if (!any) return nullptr;
  auto temp = std::make_unique<series_list>(n + 1);
  for (int32_t i = 0; i < n && !threadErrorPending(); ++i) {
    const int32_t code = memberTransformation(object, listCode, i);
    if (code == 0 && list != nullptr) {
      (void)temp->addMemberFrom(*list, i, 0);
      continue;
    }
    const vstring text(list != nullptr ? list->memberText(i) : object.nameTempString());
    vstring shown(list != nullptr ? list->memberDisplayName(i) : object.labelFieldByKeyword(vstring("Display")));
    if (shown.isEmpty()) shown = text;
    const int32_t before = temp->count();
    (void)temp->addSpecList(transformExpressionText(code, text), false, true, 1, false, false);
    if (threadErrorPending() || temp->count() != before + 1) break;
    std::string name = std::string(transformName(code)) + " " + std::string(shown.view());
    if (nobject* member = temp->memberAt(before)) member->setDisplayName(vstring(name.c_str()));
  }
  if (threadErrorPending()) return nullptr;
  return temp;
}

// The content of the graph for the object and the type words over the
// sample: the attributes' type resolved, the multiple-graph bits kept only
// where there are enough series, then the layers or members.
bool fillForType(Graph& g, nobject& object, uint32_t type, uint32_t subKind, vsample* smpl, PanelChoice panel = {}) {
  const auto* list = dynamic_cast<const vmatrix*>(&object);
  if (list == nullptr) {
    threadErrorSet(kCannotGraphThisObject);
    return false;
  }
  GrAttributes& own = objectAttributes(object);
  if (type == 15 && subKind == 0) {
    const GrTypePair stored = own.types[0];
    const bool storedDefault =
        stored.type == 15 && (stored.subKind == 0 || stored.subKind == grsubkind::kPairMember);
    type = storedDefault || stored.type == 0 ? 16 : stored.type;
    subKind = storedDefault || stored.type == 0 ? 0 : stored.subKind;
    // A distribution or quantile graph is rebuilt as one: its first pair
    // holds its first layer's curve type, of which only the quantile pairs
    // bit is the graph's own (its view type word is 0 otherwise).
    const uint32_t statistical = stored.subKind & grsubkind::kStatisticalLayers;
    if (statistical == grsubkind::kDistributionLayers || statistical == grsubkind::kQuantileLayers) {
      type = stored.type & 0x20000000;
      subKind = stored.subKind;
    }
  }
  const bool dataObject = object.typeCode() == typecode::kSeries || dynamic_cast<const var_list*>(&object) != nullptr;
  if (dataObject && smpl != nullptr && smpl->includedCount() <= 0) {
    threadErrorSet(errorcode::kNoObservationsInSample);
    return false;
  }
  const int32_t n = seriesCount(*list);
  const bool pairKind = (type & 0x01) != 0;
  if (n <= (pairKind ? 2 : 1) || (type & 0x10000000) != 0 || (type & 0x1000) != 0 ||
      ((type == 3 || type == 0x80) && (subKind & grsubkind::kVariant) == 0))
    subKind &= ~grsubkind::kArrangement;
  g.source = &object;
  GrAttributes* a = g.attributes();
  a->contraction = own.contraction;
  a->contractionQuantile = own.contractionQuantile;
  a->setCreateOptions(own.createOptions());
  a->setByOptions(own.byOptions());
  g.setGraphType(type, subKind & ~grsubkind::kMultiple, 0);
  // A list shown transformed is drawn transformed; the graph stays bound
  // to the list itself.
  const std::unique_ptr<series_list> transformed = transformedMembers(object);
  if (threadErrorPending()) return false;
  // A matrix is drawn over its rows, numbered from 1, not over the page's
  // observations.
  const int32_t code = object.typeCode();
  const bool matrix = code >= typecode::kSymmetricMatrix && code <= typecode::kCoefficientVector;
  buildContent(g, transformed ? *transformed : *list, type, subKind, matrix ? nullptr : smpl, panel);
  if (threadErrorPending()) return false;
  g.attributes()->types[0].subKind |= subKind & grsubkind::kKeptFromView;
  if ((type & 0x2000) == 0) g.attributes()->types[0].type &= ~0x2000u;
  // The label series' name outlasts the rebuild, in the graph and in each
  // of its members.
  Graph* cursor = nullptr;
  for (Graph* m = g.nextMemberOf(cursor); m != nullptr; m = g.nextMemberOf(cursor))
    if (m->attributes() != nullptr) m->attributes()->title = own.title;
  g.attributes()->title = own.title;
  g.linkMemberAttributes();
  // The panel word the graph was built under, kept by the graph, its
  // members and the object for the next build.
  const bool panelPage = onPanelPage();
  uint16_t word = 0x100;
  if (panelPage) word |= static_cast<uint16_t>(panel.band * 16 + panel.mode);
  if ((subKind & grsubkind::kMultiple) != 0 && n > 1) word |= 0x1000;
  own.layoutCode = word;
  for (GrAttributes* set = g.attributes(); set != nullptr; set = set->next()) set->layoutCode = word;
  // The band graphs keep the styles they set: a colour for each series.
  if (panel.mode < 3 || !onPanelPage() || isXYFamily(type)) g.applyDefaultStyles(false);
  if (panel.mode == 1 && onPanelPage()) (void)g.rebuildLayout(-1);
  g.applyPendingAttributes();
  if (g.isMultiple()) (void)g.rebuildLayout(-1);
  return true;
}

std::unique_ptr<Graph> constructForType(nobject& object, uint32_t type, uint32_t subKind, vsample* smpl,
                                        PanelChoice panel = {}) {
  auto g = std::make_unique<Graph>(type, subKind & ~grsubkind::kMultiple, nullptr, nullptr);
  if (!fillForType(*g, object, type, subKind, smpl, panel)) return nullptr;
  return g;
}

// The rebuilds of a bound graph wait until its drawing has ended and then
// run one at a time.
std::mutex& graphRebuildLock() {
  static std::mutex lock;
  return lock;
}

// The content again under the type words, the source and the binding kept.
bool rebuildInPlace(Graph& g, uint32_t type, uint32_t subKind) {
  nobject* source = g.source;
  g.clear();
  g.init(type, subKind & ~grsubkind::kMultiple);
  return fillForType(g, *source, type, subKind, currentPageSample(), storedPanel(*source));
}

viewObject* graphViewEntry(const ViewEntryCall& call) {
  if (call.object == nullptr) return nullptr;
  int32_t code = call.code;
  static const vstring none;
  return runObjectGraphView(*call.object, code, call.options, call.arguments != nullptr ? *call.arguments : none);
}

viewObject* objectGraphEntry(const ViewEntryCall& call) {
  if (call.object == nullptr) return nullptr;
  return makeObjectGraph(*call.object, 15, 0, call.options);
}

viewObject* graphPromptEntry(const ViewEntryCall& call) {
  if (call.object == nullptr) return nullptr;
  Graph* g = promptObjectGraph(*call.object, call.options);
  if (g != nullptr) g->setViewCode(52);
  return g;
}

}  // namespace

void panelOptionOf(const vstring& value, int32_t& mode, int32_t& band) {
  struct Word {
    const char* word;
    int32_t mode;
    int32_t band;
  };
  static constexpr Word kWords[] = {
      {"STACK", 0, 0},   {"I", 1, 0},       {"INDIVIDUAL", 1, 0}, {"C", 2, 0},      {"COMBINE", 2, 0},
      {"MEAN", 3, 0},    {"MEAN1SD", 3, 1}, {"MEAN2SD", 3, 2},    {"MEAN3SD", 3, 3}, {"MEDIAN", 4, 0},
      {"MED25", 4, 1},   {"MED10", 4, 2},   {"MED05", 4, 3},      {"MED025", 4, 4}, {"MED005", 4, 5},
      {"MEDMXMN", 4, 6},
  };
  for (const Word& w : kWords) {
    if (value.view() != w.word) continue;
    mode = w.mode;
    band = w.band;
  }
}

void applyAxisWords(Graph& graph, std::span<const vstring> options) {
  const auto* words = options.data();
  const auto n = static_cast<int32_t>(options.size());
  char letter = 0;
  for (const char* w : {"D", "X", "N", "A"}) {
    if (hasOptionWord(words, n, w)) {
      letter = w[0];
      break;
    }
  }
  if (letter == 0) return;
  graph.setDualScaleMode(letter == 'N' ? 'A' : letter);
  if (letter == 'X') {
    Graph* cursor = nullptr;
    auto cross = [](Graph& g) {
      for (GrAxisRecord& axis : g.attributes()->axes) axis.axisFlags |= 0x10;
    };
    if (!graph.isMultiple() && graph.attributes() != nullptr) cross(graph);
    for (Graph* m = graph.nextMemberOf(cursor); m != nullptr; m = graph.nextMemberOf(cursor)) cross(*m);
  }
  if (letter == 'N') {
    Graph* cursor = nullptr;
    if (!graph.isMultiple() && graph.attributes() != nullptr) (void)graph.setAxisMode(0, 3, false);
    for (Graph* m = graph.nextMemberOf(cursor); m != nullptr; m = graph.nextMemberOf(cursor))
      (void)m->setAxisMode(0, 3, false);
  }
}

int32_t layoutSignature(Graph& graph) {
  int32_t signature = graph.layerCount() * 100;
  for (int32_t i = 0; i < graph.layerCount(); ++i) signature += graph.layer(i)->elementCount;
  for (int32_t i = 0; i < graph.childCount(); ++i) {
    GraphObject* c = graph.childAt(i);
    if (c != nullptr && c->asGraph() != nullptr) signature += layoutSignature(*c->asGraph());
  }
  if (GrAttributes* a = graph.attributes()) a->layoutSignature = static_cast<uint16_t>(signature % 64000);
  return signature;
}

void Graph::abortDrawing() {
  const Graph* top = topGraph() != nullptr ? topGraph() : this;
  if (GraphDrawRecord* record = top->activeDrawThread()) record->requestAbort();
}

bool Graph::rebuildFromSource() {
  if (threadErrorPending() || source == nullptr || attributes() == nullptr) return false;
  abortDrawing();
  awaitDrawingEnd();
  const std::lock_guard<std::mutex> hold(graphRebuildLock());
  const GrTypePair pair = attributes()->types[0];
  return rebuildInPlace(*this, pair.type, pair.subKind);
}

bool Graph::applyAttributeSet(const GrAttributes& set) {
  if (threadErrorPending() || source == nullptr) return false;
  abortDrawing();
  awaitDrawingEnd();
  const std::lock_guard<std::mutex> hold(graphRebuildLock());
  // The object keeps the new set; the graph is built again under its type.
  source->setGraphAttributes(set.clone().release());
  const GrTypePair pair = set.types[0];
  return rebuildInPlace(*this, pair.type, pair.subKind);
}

Graph* makeObjectGraph(nobject& object, uint32_t type, uint32_t subKind, std::span<const vstring> options) {
  if (threadErrorPending()) return nullptr;
  if (!(type == 15 && subKind == 0)) {
    GrAttributes& own = objectAttributes(object);
    const uint8_t contraction = own.contraction;
    const int16_t quantile = own.contractionQuantile;
    own.copySelected(graphDefaultAttributes(), 0xDBFFF8, 0x4200000);
    own.contraction = contraction;
    own.contractionQuantile = quantile;
  }
  // The panel statistics: the stored ones, or on a panel page the option's.
  PanelChoice panel = storedPanel(object);
  if (onPanelPage())
    panelOptionOf(optionValue("PANEL"_option, options.data(), static_cast<int32_t>(options.size())),
                  panel.mode, panel.band);
  std::unique_ptr<Graph> g = constructForType(object, type, subKind, currentPageSample(), panel);
  if (threadErrorPending()) return nullptr;
  applyAxisWords(*g, options);
  (void)layoutSignature(*g);
  return g.release();
}

Graph* promptObjectGraph(nobject& object, std::span<const vstring> options) {
  if (threadErrorPending()) return nullptr;
  std::unique_ptr<Graph> g(makeObjectGraph(object, 15, 0, options));
  if (g == nullptr) {
    // A graph the object cannot be drawn as starts the user on a line graph.
    threadErrorClear();
    g.reset(makeObjectGraph(object, 16, 0, options));
    if (g == nullptr) return nullptr;
  }
  // Cancel makes no graph and is no error.
  std::vector<vstring> slots(options.begin(),
                             options.begin() + std::min<size_t>(options.size(), kCommandOptionSlots));
  slots.resize(kCommandOptionSlots);
  if (promptAllowed(slots.data()) && g->runOptionsSheet(false, grsheet::kFirstPage) != 1) return nullptr;
  return threadErrorPending() ? nullptr : g.release();
}

Graph* runObjectGraphView(nobject& object, int32_t& viewCode, std::span<const vstring> options,
                          const vstring& elements) {
  const GraphTypeWords w = parseGraphViewCommand(viewCode, options, elements, object);
  if (w.isEmpty() || threadErrorPending()) {
    viewCode = 0;
    return nullptr;
  }
  Graph* g = makeObjectGraph(object, w.type, w.subKind, options);
  if (g == nullptr) {
    viewCode = 0;
    return nullptr;
  }
  // Such values would leave an empty frame without a word.
  if (hasValuesPastAxisReach(*g)) (void)ui::messageBox("MSG_EXCLAMATION", kValuesPastAxisReach);
  g->attributes()->types[0].subKind |= w.subKind & grsubkind::kKeptFromView;
  viewCode = 52;
  return g;
}

void registerGraphViewEntries() {
  (void)installViewEntry(ViewEntry::kGraphView, graphViewEntry);
  (void)installViewEntry(ViewEntry::kObjectGraph, objectGraphEntry);
  (void)installViewEntry(ViewEntry::kGraphPrompt, graphPromptEntry);
}

}  // namespace tamrix
