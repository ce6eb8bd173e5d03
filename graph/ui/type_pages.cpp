/*
 * Lets the user change what kind of graph is drawn, either by building it again from its source
 * object or, for a frozen graph, by editing its type words in place. GraphInitPage decodes the
 * stored words into c_, its handlers edit c_ and the layer lists, layoutControls brings the
 * controls back in line, and applyType encodes c_ and rebuilds. GrFactorOptionPage edits the
 * factor options and saves through the type page's applyType, so one save carries the choices of
 * both pages. GrTypeFrozenPage keeps a working copy of the words and stores it at each type
 * choice. A rebuild replaces the graph's layers and sample, so these are asked for again at each
 * use.
 */
#include "graph/ui/type_pages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>
#include <cstdio>
#include <tuple>
#include <utility>
#include <vector>

#include "graph/build/graph_views.h"
#include "graph/build/live_graph.h"
#include "graph/build/view_command.h"
#include "graph/model/bp_attributes.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_builders.h"
#include "graph/model/graph_layer.h"
#include "graph/pages/factor_page_rules.h"
#include "graph/smoothing/layer_options.h"
#include "graph/statlayers/ui/layer_customize.h"
#include "graph/ui/graph_options_sheet.h"
#include "gui/dialogs/dialog_template.h"
#include "objects/nobject.h"
#include "objects/sample_range.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "runtime/vmatrix.h"
#include "sets/lists/var_list.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
using gui::kHidden;
using typepage::TypeChoices;

// Several controls share one place on purpose. The label, combo and Options button for fit lines,
// Q-Q graphs and distributions have the same rectangles, and layoutControls shows at most one trio
// by type. The quantile edit covers the right end of the graph data combo (194 + 106 = 266 + 34 =
// 300), so that combo is shortened while the edit is shown. The factor group lies over the
// multiple-series and NA controls, and the panel group over the lower part of the specific list.
constexpr ControlTemplate kBasicControls[] = {
    {-1, ControlKind::Static, "&General:", {7, 6, 60, 8}},
    {typectl::kGeneral, ControlKind::ComboBox, "", {7, 16, 110, 12}},
    {-1, ControlKind::Static, "&Specific:", {7, 34, 60, 8}},
    {typectl::kSpecific, ControlKind::ListBox, "", {7, 44, 110, 156}},
    {typectl::kBasicGroup, ControlKind::GroupBox, "Details", {124, 4, 182, 196}},
    {typectl::kCategoricalGroup, ControlKind::GroupBox, "Details", {124, 4, 182, 196}, kHidden},
    {typectl::kGraphDataLabel, ControlKind::Static, "&Graph data:", {130, 18, 62, 8}},
    {typectl::kGraphData, ControlKind::ComboBox, "", {194, 16, 106, 12}},
    {typectl::kQuantile, ControlKind::Edit, "", {266, 16, 34, 12}, kHidden},
    {typectl::kOrientationLabel, ControlKind::Static, "&Orientation:", {130, 34, 62, 8}},
    {typectl::kOrientation, ControlKind::ComboBox, "", {194, 32, 106, 12}},
    {typectl::kSeasonalLabel, ControlKind::Static, "&Seasonal type:", {130, 50, 62, 8}},
    {typectl::kSeasonal, ControlKind::ComboBox, "", {194, 48, 106, 12}},
    {typectl::kFitLabel, ControlKind::Static, "&Fit lines:", {130, 66, 62, 8}},
    {typectl::kFit, ControlKind::ComboBox, "", {194, 64, 70, 12}},
    {typectl::kFitOptions, ControlKind::Button, "&Options", {268, 63, 32, 14}},
    {typectl::kQQLabel, ControlKind::Static, "&Q-Q graph:", {130, 66, 62, 8}, kHidden},
    {typectl::kQQ, ControlKind::ComboBox, "", {194, 64, 70, 12}, kHidden},
    {typectl::kQQOptions, ControlKind::Button, "&Options", {268, 63, 32, 14}, kHidden},
    {typectl::kDistributionLabel, ControlKind::Static, "&Distribution:", {130, 66, 62, 8}, kHidden},
    {typectl::kDistribution, ControlKind::ComboBox, "", {194, 64, 70, 12}, kHidden},
    {typectl::kDistributionOptions, ControlKind::Button, "&Options", {268, 63, 32, 14}, kHidden},
    {typectl::kFrequencyLabel, ControlKind::Static, "&Frequency:", {130, 82, 62, 8}},
    {typectl::kFrequency, ControlKind::ComboBox, "", {194, 80, 106, 12}},
    {typectl::kFirstSeriesLabel, ControlKind::Static, "&First series:", {130, 98, 62, 8}},
    {typectl::kFirstSeries, ControlKind::ComboBox, "", {194, 96, 106, 12}},
    {typectl::kAxisBordersLabel, ControlKind::Static, "&Axis borders:", {130, 114, 62, 8}},
    {typectl::kAxisBorders, ControlKind::ComboBox, "", {194, 112, 106, 12}},
    {typectl::kMultipleLabel, ControlKind::Static, "&Multiple series:", {130, 130, 62, 8}},
    {typectl::kMultiple, ControlKind::ComboBox, "", {194, 128, 106, 12}},
    {typectl::kNaGroup, ControlKind::GroupBox, "Sample &breaks and NA handing", {130, 146, 170, 48}},
    {typectl::kNaHandling, ControlKind::ComboBox, "", {136, 158, 120, 12}},
    {typectl::kConnect, ControlKind::CheckBox, "Connect &adjacent", {136, 176, 120, 10}},
    {typectl::kPanelGroup, ControlKind::GroupBox, "&Panel options", {7, 146, 110, 54}, kHidden},
    {typectl::kPanelMode, ControlKind::ComboBox, "", {13, 157, 98, 12}, kHidden},
    {typectl::kPanelBandLabel, ControlKind::Static, "Number of SDs:", {13, 172, 98, 8}, kHidden},
    {typectl::kPanelBand, ControlKind::ComboBox, "", {13, 182, 98, 12}, kHidden},
    {typectl::kFactorGroup,
     ControlKind::GroupBox,
     "Factors - series defining categories",
     {130, 128, 170, 70},
     kHidden},
    {typectl::kWithinLabel, ControlKind::Static, "&Within graph:", {136, 142, 52, 8}, kHidden},
    {typectl::kWithin, ControlKind::Edit, "", {190, 140, 104, 12}, kHidden},
    {typectl::kAcrossLabel, ControlKind::Static, "&Across graphs:", {136, 158, 52, 8}, kHidden},
    {typectl::kAcross, ControlKind::Edit, "", {190, 156, 104, 12}, kHidden},
    {typectl::kSeriesPlaceLabel,
     ControlKind::Static,
     "Treat multiple series in this Group object as:",
     {136, 172, 158, 8},
     kHidden},
    {typectl::kSeriesPlace, ControlKind::ComboBox, "", {136, 182, 158, 12}, kHidden},
};
// The GraphInitPage constructor asks for this template by the string "GRT_TYPE_BASIC", so the two
// spellings must stay the same. The same holds for the two templates below and their pages.
constexpr DialogTemplate kBasicTemplate{"GRT_TYPE_BASIC", "Graph Type", {310, 206}, "MS Shell Dlg", 8,
                                        kBasicControls};
const gui::DialogTemplateRegistration kBasicRegistered{kBasicTemplate};

// The ids kSpecific, kNaHandling and kConnect are also used by the basic template. Each page
// handles them in its own onControl, and the entries behind kSpecific differ: here a row is turned
// into a type word by position, there the type is found by its text.
constexpr ControlTemplate kFrozenControls[] = {
    {-1, ControlKind::GroupBox, "Basic graph type", {7, 4, 124, 196}},
    {typectl::kSpecific, ControlKind::ListBox, "", {13, 16, 112, 178}},
    {typectl::kStackGroup, ControlKind::GroupBox, "Multiple series", {138, 4, 160, 28}},
    {typectl::kStack, ControlKind::CheckBox, "Stack lines, bars, or areas", {144, 16, 148, 10}},
    {typectl::kMixedGroup, ControlKind::GroupBox, "Mixed - First series type", {138, 38, 160, 30}},
    {typectl::kMixed, ControlKind::ComboBox, "", {144, 50, 100, 12}},
    {typectl::kXYGroup, ControlKind::GroupBox, "XY series handling", {138, 74, 160, 30}},
    {typectl::kXY, ControlKind::ComboBox, "", {144, 86, 100, 12}},
    {typectl::kBreakGroup, ControlKind::GroupBox, "Sample breaks", {138, 110, 160, 46}},
    {typectl::kNaHandling, ControlKind::ComboBox, "", {144, 122, 120, 12}},
    {typectl::kConnect, ControlKind::CheckBox, "Connect adjacent", {144, 140, 120, 10}},
};
constexpr DialogTemplate kFrozenTemplate{"GRT_TYPE_FROZEN", "Basic type", {304, 206}, "MS Shell Dlg", 8,
                                         kFrozenControls};
const gui::DialogTemplateRegistration kFrozenRegistered{kFrozenTemplate};

constexpr ControlTemplate kCategoricalControls[] = {
    {-1, ControlKind::GroupBox, "Selected factor", {7, 4, 90, 150}},
    {typectl::kFactors, ControlKind::ListBox, "", {13, 16, 78, 132}},
    {typectl::kIncludeNA, ControlKind::CheckBox, "Include &NA category", {104, 6, 98, 10}},
    {typectl::kTotals, ControlKind::CheckBox, "Include category &totals", {206, 6, 98, 10}},
    {typectl::kBinningGroup, ControlKind::GroupBox, "Binning", {104, 18, 98, 44}},
    {typectl::kBinningLabel, ControlKind::Static, "Method:", {110, 32, 28, 8}},
    {typectl::kBinning, ControlKind::ComboBox, "", {140, 30, 56, 12}},
    {typectl::kBinsLabel, ControlKind::Static, "Bins:", {110, 48, 28, 8}},
    {typectl::kBins, ControlKind::ComboBox, "", {140, 46, 56, 12}},
    {typectl::kOrderGroup, ControlKind::GroupBox, "Display order", {208, 18, 94, 44}},
    {typectl::kOrder, ControlKind::ComboBox, "", {214, 30, 82, 12}},
    {-1, ControlKind::GroupBox, "Category labels", {104, 66, 198, 76}},
    {-1, ControlKind::Static, "Contents:", {110, 80, 40, 8}},
    {typectl::kContents, ControlKind::ComboBox, "", {152, 78, 144, 12}},
    {-1, ControlKind::Static, "Name case:", {110, 96, 40, 8}},
    {typectl::kNameCaseCombo, ControlKind::ComboBox, "", {152, 94, 100, 12}},
    {-1, ControlKind::Static, "Value case:", {110, 112, 40, 8}},
    {typectl::kValueCaseCombo, ControlKind::ComboBox, "", {152, 110, 100, 12}},
    {typectl::kDisplayName, ControlKind::CheckBox, "Use display name", {110, 128, 120, 10}},
    {-1, ControlKind::GroupBox, "Axis scales", {104, 144, 198, 24}},
    {typectl::kOwnY, ControlKind::CheckBox, "&Individual axes scales", {110, 154, 92, 10}},
    {typectl::kOwnX, ControlKind::CheckBox, "Individual &X axes scales", {206, 154, 92, 10}},
    {typectl::kIdentifyGroup,
     ControlKind::GroupBox,
     "Within graph category identification",
     {7, 170, 295, 36}},
    {typectl::kCommonLabel,
     ControlKind::Static,
     "Give common graphic elements (lines, bars, colors, etc.) to categories for factors up to and "
     "including:",
     {13, 179, 130, 25}},
    {typectl::kCommonLevel, ControlKind::ComboBox, "", {146, 184, 60, 12}},
    {typectl::kFavourLegend, ControlKind::ComboBox, "", {210, 184, 88, 12}},
};
constexpr DialogTemplate kCategoricalTemplate{
    "GRT_TYPE_CATOPT", "Categorical options", {310, 210}, "MS Shell Dlg", 8, kCategoricalControls};
const gui::DialogTemplateRegistration kCategoricalRegistered{kCategoricalTemplate};

// The position of an entry is the value stored in binTypes, so the order must not change. Only
// entries 1 and 2 use a number of bins, and loadControls enables the bins combo for just these
// two.
constexpr const char* kBinTypes[] = {"Automatic", "Quantile bins", "Value bins", "No binning"};
constexpr const char* kOrders[] = {"Ascending", "Descending"};
constexpr const char* kContentTexts[] = {"Automatic", "Factor name & value", "Factor value only"};
constexpr const char* kCases[] = {"Preserve case", "Upper case", "Lower case", "Title case"};
constexpr const char* kLegendChoices[] = {"Maximize use of axis labels", "Maximize use of legends"};

constexpr const char* kGeneralTexts[] = {"Basic graph", "Categorical graph"};
constexpr const char* kOrientations[] = {"Normal - obs axis on bottom", "Rotated - obs axis on left"};
constexpr const char* kSeasonalTypes[] = {"Paneled lines & means", "Multiple overlayed lines"};
// Shifted by one against the layer kinds, because "None" comes first: a fit summary of -1 selects
// entry 0, kind 0 selects "Regression Line" at entry 1, and the summary 5 for several layers
// selects "Custom" at entry 6. "Custom" is listed only while the summary is 5.
constexpr const char* kFitTexts[] = {"None",
                                     "Regression Line",
                                     "Kernel Fit",
                                     "Nearest Neighbor Fit",
                                     "Orthogonal Regression",
                                     "Confidence Ellipse",
                                     "Custom"};
// "Empirical" is left out with fewer than two series, which moves "Custom" up one place. Position
// is therefore no guide to the kind, and onLayerCombo compares these texts instead; a text changed
// here must be changed there too.
constexpr const char* kQQTexts[] = {"Theoretical", "Symmetry", "Empirical", "Custom"};
constexpr const char* kFrequencies[] = {"Plot links at workfile frequency", "Plot links at native frequency"};
// Entries 0 to 9 are the layer kinds themselves, and entry 10 stands for a list of several layers.
// layoutControls passes a count of 11 only in that case, so "Custom" can be seen but not picked as
// a new kind.
constexpr const char* kDistTexts[] = {"Histogram",
                                      "Histogram Polygon",
                                      "Histogram Edge Polygon",
                                      "Avg. Shifted Histogram",
                                      "Kernel Density",
                                      "Theoretical Distribution",
                                      "Empirical CDF",
                                      "Empirical Survivor",
                                      "Empirical Log Survivor",
                                      "Empirical Quantile",
                                      "Custom"};
// The last entry is offered only from three series on. On the frozen page the order must also
// match the kFirst tables in onControl and the switch in onInitialise: bar 0x20, spike 0x40, area
// 0x30, area band 0x70.
constexpr const char* kFirstSeriesTexts[] = {"Bar", "Spike", "Area", "Area Band"};
constexpr const char* kBorders[] = {"None", "Boxplot", "Histogram", "Kernel density"};
// The position is the value of seriesFactorPlace, which readFactorTexts uses to decide where
// "@SERIES" goes: 0 and 1 put it among the across factors, 2 and 3 among the within factors. The
// value 4 means no place and has no entry.
constexpr const char* kSeriesPlaces[] = {"First across factor", "Last across factor", "First within factor",
                                         "Last within factor"};
constexpr const char* kBasicBreaks[] = {"Drop excluded obs", "Pad excluded obs", "Segment with lines"};
constexpr const char* kFrozenBreaks[] = {"Drop missing obs", "Pad missing obs", "Segment with lines"};
constexpr const char* kXYTexts[] = {"First vs. All", "XY pairs"};

// A panel page with a single cross-section does not count, so it gets neither panel modes nor
// panel break handling.
bool panelPageActive() {
  const workfile* page = activePage();
  return page != nullptr && page->isPanel() && page->crossSectionCount() > 1;
}

// The first series of an observation graph runs along a horizontal axis,
// as asked for or as laid out.
bool laidSideways(Graph* g) {
  // Only a type whose low four bits are zero can be sideways here. The answer comes from the first
  // element of the first layer alone, so a graph without layers or elements counts as upright.
  if (g == nullptr || g->layerCount() == 0 || (g->typeWords(0).type & 0x0F) != 0) return false;
  GraphLayer* first = g->layer(0);
  const GrLineStyle* st = first != nullptr && first->elementCount > 0 ? first->elementLineStyle(0) : nullptr;
  return st != nullptr && (st->axisCode >= 2 || st->requestedAxis >= 2);
}

// A sample without gaps can still leave observations out through a condition, so the included
// count is compared with the full span: from 1 to 100 with 90 included, 90 < 100 and the answer is
// true.
bool excludesObservations(const vsample& s) {
  return s.gapCount() > 0 || s.includedCount() < s.last() - s.first() + 1;
}

// The summary of a distribution or fit list: -1 empty, the kind of its
// only layer, `several` for more.
int32_t listSummary(const StatGraphLayerList& list, int32_t several) {
  // The callers pass a value one past the highest single kind, 10 for distributions and 5 for
  // fits, so the summary can serve directly as a position in the combo. A value of -1 is the sign
  // for "no layers" that normalise and chosenLayerList test.
  if (list.count() == 0) return -1;
  if (list.count() > 1) return several;
  return list.at(0)->layerKind();
}

// Joins the names of slots from `from` up to but not including `to`, each followed by a blank.
// "@SERIES" is skipped because its place is shown in a combo of its own: REGION, @SERIES, SEX
// gives "region sex ". readFactorTexts turns the text back into upper-case names.
std::string lowerNames(const ByCreateOpt& o, int32_t from, int32_t to) {
  std::string out;
  for (int32_t i = from; i < to && i < kMaxFactors; ++i) {
    std::string name(o.names[i].view());
    if (name == "@SERIES") continue;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return textchars::asciiLowerByte(ch); });
    out += name + " ";
  }
  return out;
}

// The blank added at the end makes the loop store the last word as well. Runs of blanks and tabs
// yield no empty words, so "region  sex" becomes REGION and SEX, and an empty text gives an empty
// list.
std::vector<std::string> upperWords(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  for (char ch : text + " ") {
    if (ch == ' ' || ch == '\t') {
      if (!word.empty()) out.push_back(word);
      word.clear();
    } else {
      word += textchars::asciiUpper(ch);
    }
  }
  return out;
}

// Overwrites the slot's flags and bin type, since the series are not values that could be binned.
// The caller must pass a slot within the arrays and count it itself.
void placeSeries(ByCreateOpt& o, int32_t slot) {
  o.names[slot] = vstring("@SERIES");
  o.flags[slot] = kFactorOwnScales;
  o.binTypes[slot] = 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// GraphInitPage

GraphInitPage::GraphInitPage(gui::TreePropertySheet& sheet, GrOptionSession& session)
    : GrOptPage(sheet, session, "GRT_TYPE_BASIC", {0x2, 0}) {
  // The facts about the source are gathered first and the attributes are loaded last, because
  // decodeTypeWords reads facts_ while it fills c_.
  Graph* g = graph();
  nobject* source = g != nullptr ? g->source : nullptr;
  // A live graph's members are read from its text before they are counted.
  if (auto* live = dynamic_cast<LiveGraph*>(source)) {
    const ThreadErrorScope kept;
    live->loadMembers();
    // An error left by reading the members is dropped here. Otherwise a later threadErrorPending
    // test, such as the one in checkChoices, would take it for a fault in the user's type choice.
    threadErrorClear();
  }
  if (source != nullptr) {
    const auto* list = dynamic_cast<const vmatrix*>(source);
    facts_.seriesCount = list != nullptr ? listMemberCount(*list) : 1;
    facts_.pageData = isPageData(*source);
    facts_.holdsLinks = holdsLink(*source);
    // On a panel page links are treated as if there were none: holdsLinks still tells what the
    // source contains, but hasLinks, which offers the link frequency, stays false. A panel page is
    // never taken as seasonal either, whatever its frequency.
    facts_.panelPage = facts_.pageData && panelPageActive();
    facts_.hasLinks = facts_.holdsLinks && !facts_.panelPage;
  }
  vsample* smpl = sample();
  if (facts_.pageData) {
    const int32_t f = smpl != nullptr ? smpl->frequency() : 0;
    facts_.seasonalPage = !facts_.panelPage && (f == 11 || f == 12 || f == 13);
    sampleBreaks_ = smpl != nullptr && (facts_.panelPage || excludesObservations(*smpl));
    // Missing values are searched for only when the sample has no breaks, since breaks alone
    // already bring up the NA controls.
    if (!sampleBreaks_ && smpl != nullptr) {
      // A valid value after a missing one that followed a valid one.
      const auto* data = dynamic_cast<const vmatrix*>(source);
      for (int32_t col = 0; data != nullptr && col < data->columnCount() && !interiorMissing_; ++col) {
        // The state starts again for each column, so a gap counts only within one series. NA, 5,
        // NA, 7 goes 0, 1, 2 and then finds a valid value in state 2, which is an interior gap;
        // NA, 5, NA ends in state 2 without one. Cells without a valid index leave the state as it
        // is, and both loops stop at the first find.
        int32_t state = 0;  // 0 before data, 1 in data, 2 in a gap after data
        for (int32_t t = smpl->first(); t <= smpl->last() && !interiorMissing_; ++t) {
          if (!data->isValidIndex(col, t, false)) continue;
          const double* v = data->elementAddress(col, t);
          const bool valid = v != nullptr && !isNA(*v);
          if (valid && state == 2) interiorMissing_ = true;
          if (valid)
            state = 1;
          else if (state == 1)
            state = 2;
        }
      }
    }
  }
  loadFromAttributes(attrs());
  const GrTypePair stored = attrs().types[0];
  // Unless the kept-from-view bit is set, the decoded choices get starting values here: multiple
  // mode 2 for distributions and for quantile graphs that are not empirical, and link frequency 1
  // for type 0 with links. This has to follow loadFromAttributes, which would overwrite them.
  if ((stored.subKind & grsubkind::kKeptFromView) == 0) {
    if (c_.type == 14 || (c_.type == 15 && !typepage::isEmpiricalQuantile(c_))) c_.multiple = 2;
    if (c_.type == 0 && facts_.hasLinks) c_.linkFrequency = 1;
  }
}

GraphInitPage::~GraphInitPage() = default;

vsample* GraphInitPage::sample() const {
  // The graph's layers own its sample and a rebuild replaces them: asked
  // for each time, never kept.
  Graph* g = graph();
  vsample* s = g != nullptr ? g->sample() : nullptr;
  // A graph without a sample of its own falls back to the current sample of the page, but only
  // when its source is page data. The result can still be null, so callers must test it.
  if (s == nullptr && facts_.pageData) {
    Page* page = currentPage();
    s = page != nullptr ? dynamic_cast<vsample*>(page->currentSample()) : nullptr;
  }
  return s;
}

// The attribute set kept on the source object, as distinct from attrs(). applyType writes the new
// type to both. It is null without a graph or a source, or when the source holds no GrAttributes,
// and applyType then works with attrs() alone.
GrAttributes* GraphInitPage::objectSet() const {
  Graph* g = graph();
  if (g == nullptr || g->source == nullptr) return nullptr;
  return dynamic_cast<GrAttributes*>(g->source->graphAttributes());
}

// Must be called after any change to the three layer lists: the layout, chosenLayerList and the
// encoding look at these summaries and not at the lists, so a stale one would show or apply the
// wrong layers.
void GraphInitPage::recomputeSummaries() {
  c_.distSummary = listSummary(distribution_, 10);
  c_.fitSummary = listSummary(fit_, 5);
  c_.qqSummary = quantile_list_.commonLayerMode();
}

// Replaces all choices of the page with what the set holds, dropping unsaved ones. Everything is
// first put back to a starting state, so a list the set does not mention keeps nothing from an
// earlier load.
void GraphInitPage::loadFromAttributes(const GrAttributes& set) {
  c_.contraction = set.contraction;
  // The quantile is stored in units of 1/10000, so 2500 reads as 0.25. applyType converts it back
  // the same way before it compares.
  quantile_ = set.contractionQuantile / 10000.0;
  // The fit list starts empty because "None" is a valid choice there, while the distribution and
  // quantile lists start with a layer of kind 0.
  fit_.removeAll();
  (void)distribution_.resetToKind(0, true);
  (void)quantile_list_.resetToKind(0, true);
  boxOptions_ = BPAttributes();
  factors_.reset();
  if (const auto* by = dynamic_cast<const ByCreateOpt*>(set.byOptions())) factors_.copyFrom(*by);
  if (const GrCreateOpt* layers = set.createOptions()) {
    // One slot of the set holds the layer options of whichever type is in force. Box settings are
    // known by their class; the other three are the same kind of list and are told apart by
    // comparing kind(). Only the matching list is filled.
    const int64_t kind = layers->kind();
    const auto* list = dynamic_cast<const StatGraphLayerList*>(layers);
    if (const auto* box = dynamic_cast<const BPAttributes*>(layers)) {
      takeBoxSettings(*box);
    } else if (list != nullptr && kind == quantile_list_.kind()) {
      quantile_list_.assign(*list);
    } else if (list != nullptr && kind == distribution_.kind()) {
      distribution_.assign(*list);
    } else if (list != nullptr && kind == fit_.kind()) {
      fit_.assign(*list);
    }
  }
  recomputeSummaries();
  typepage::decodeTypeWords(set.types[0], facts_, set.layoutCode, c_);
  // The low four bits are the panel mode and the next four the band: 0x23 gives mode 3 and band 2.
  // The whole word is remembered so that applyType can tell whether the panel choice changed.
  c_.panelMode = set.layoutCode & 0x0F;
  c_.panelBand = (set.layoutCode >> 4) & 0x0F;
  rememberedPanelWord_ = set.layoutCode;
  if (!facts_.pageData) c_.categorical = 0;
  // Read from the graph as it is laid out, replacing whatever the type words gave.
  c_.orientation = laidSideways(graph()) ? 1 : 0;
}

// Makes the choices consistent before they are encoded. normaliseChoices works on c_ alone, so a
// list whose summary is below zero afterwards is emptied here to agree with it.
void GraphInitPage::normalise() {
  typepage::normaliseChoices(c_);
  if (c_.fitSummary < 0) fit_.removeAll();
  if (c_.distSummary < 0) distribution_.removeAll();
  if (c_.qqSummary < 0) quantile_list_.removeAll();
}

// Keeps the words as the page asked for them, next to types[0], which a build may extend.
// applyType compares new words with this pair to find out whether anything changed.
void GraphInitPage::setSavedPair(GrAttributes& set, GrTypePair words) {
  set.graphType = words.type;
  set.graphSubKind = words.subKind;
}

// Only these two settings are taken over; the other members of boxOptions_ keep the values
// loadFromAttributes gave them.
void GraphInitPage::takeBoxSettings(const BPAttributes& from) {
  boxOptions_.quantileMethod = from.quantileMethod;
  boxOptions_.keepOutliers = from.keepOutliers;
}

// Gives the layer options that belong to the chosen type, or null when the type has none or its
// list is empty. The result points at a member of this page, so the caller must not delete it.
GrCreateOpt* GraphInitPage::chosenLayerList() {
  switch (c_.type) {
    case 9:
    case 10: return c_.fitSummary >= 0 ? &fit_ : nullptr;
    case 14: return c_.distSummary >= 0 ? &distribution_ : nullptr;
    case 15: return c_.qqSummary >= 0 ? &quantile_list_ : nullptr;
    case 16: return &boxOptions_;
    default: return nullptr;
  }
}

void GraphInitPage::onInitialise() {
  for (int32_t c : {typectl::kGeneral, typectl::kGraphData, typectl::kOrientation, typectl::kSeasonal,
                    typectl::kFit, typectl::kQQ, typectl::kFrequency, typectl::kDistribution,
                    typectl::kFirstSeries, typectl::kAxisBorders, typectl::kMultiple, typectl::kSeriesPlace,
                    typectl::kNaHandling, typectl::kPanelMode, typectl::kPanelBand}) {
    watchCombo(c);
  }
  watchList(typectl::kSpecific);
  watchCheck(typectl::kConnect);
  for (int32_t c : {typectl::kWithin, typectl::kAcross, typectl::kQuantile}) watchEdit(c);
  for (int32_t c : {typectl::kWithin, typectl::kAcross, typectl::kQuantile}) {
    // The same limit as the substr(0, 256) with which readFactorTexts and applyType read these
    // fields.
    if (auto* e = qobject_cast<QLineEdit*>(item(c))) e->setMaxLength(256);
  }
  // The page opens with nothing of its own to undo.
  session().modifiedMask.remove({0x7, 0});
  // Besides the page's three low bits this takes out 0x100000, the bit that the NA handling
  // controls set when the user changes them.
  session().applyAllMask.remove({0x100007, 0});
  // The lists are filled before the layout, which selects entries in combos that must already have
  // them.
  fillFixedLists();
  layoutControls();
}

// Fills the combos whose entries do not depend on the chosen type, and the texts of the factor and
// quantile fields. It runs when the page opens and again after an undo, so it takes its values
// from c_, factors_ and the attributes.
void GraphInitPage::fillFixedLists() {
  fillCombo(typectl::kGeneral, kGeneralTexts, 2, c_.categorical);
  enableItem(typectl::kGeneral, facts_.pageData);
  fillCombo(typectl::kNaHandling, kBasicBreaks, 3, typepage::naComboEntry(attrs().missingValueMode));
  setCheck(typectl::kConnect, (attrs().missingValueMode & 0x02) != 0);
  fillCombo(typectl::kAxisBorders, kBorders, 4, c_.axisBorder);
  fillCombo(typectl::kFirstSeries, kFirstSeriesTexts, facts_.seriesCount > 2 ? 4 : 3,
            std::max(0, c_.firstSeries));
  fillCombo(typectl::kFrequency, kFrequencies, 2, c_.linkFrequency);
  fillCombo(typectl::kSeasonal, kSeasonalTypes, 2, std::max(0, c_.seasonal));
  fillCombo(typectl::kOrientation, kOrientations, 2, c_.orientation);
  int32_t place = factors_.seriesFactorPlace;
  // With a single series there is nothing to place, which the value 4 records. The combo has no
  // entry for it and shows its first one instead.
  if (facts_.seriesCount <= 1) factors_.seriesFactorPlace = place = 4;
  fillCombo(typectl::kSeriesPlace, kSeriesPlaces, 4, place >= 4 ? 0 : place);
  writeFactorTexts();
  char text[32];
  formatCNumber(text, sizeof text, "%.3f", quantile_);
  const Filling quiet(*this);
  // The zero before the point is left off: 0.25 is formatted as 0.250 and shown as .250, while
  // 1.000 stays whole.
  setItemText(typectl::kQuantile, text[0] == '0' ? text + 1 : text);
  // Without sample breaks the combo stays hidden and only interior missing values can bring up the
  // group. The texts then speak of missing values, and the check box moves into the place of the
  // hidden combo.
  if (!sampleBreaks_) {
    setItemText(typectl::kNaGroup, "&NA handling");
    setItemText(typectl::kConnect, "Connect &adjacent non-missing observations");
    if (QWidget* box = item(typectl::kConnect); box != nullptr && item(typectl::kNaHandling) != nullptr) {
      const QRect combo = item(typectl::kNaHandling)->geometry();
      box->setGeometry(combo.left(), combo.top(), combo.width() + box->width() / 4, box->height());
    }
  }
}

// The names array holds the across factors first and the within factors right after them. With two
// across and one within, slots 0 and 1 go to the first field and slot 2 to the second.
void GraphInitPage::writeFactorTexts() {
  const Filling quiet(*this);
  setItemText(typectl::kAcross, lowerNames(factors_, 0, factors_.acrossCount));
  setItemText(typectl::kWithin,
              lowerNames(factors_, factors_.acrossCount, factors_.acrossCount + factors_.withinCount));
}

// Brings every control in line with c_, and corrects c_ where a choice is no longer offered, so it
// must run after each change that affects what is on offer. The order counts: the type list comes
// first, and the fixed multiple mode is set before the fit, data and series place controls that
// depend on it.
void GraphInitPage::layoutControls() {
  const Filling quiet(*this);
  const int32_t n = facts_.seriesCount;
  const bool basic = c_.categorical == 0;
  // Set before offeredTypes is called, since that looks at c_. The value -1 means not seasonal;
  // type 17 raises it to 0 further down.
  if (!(basic && facts_.seasonalPage)) c_.seasonal = -1;

  // The specific types.
  const std::vector<int32_t> types = typepage::offeredTypes(c_, facts_);
  if (auto* list = qobject_cast<QListWidget*>(item(typectl::kSpecific))) {
    list->clear();
    int32_t selected = -1;
    // The rows depend on which types are offered, so a row number is not a type. onTypeChosen
    // therefore finds the type by its text, and the texts in kTypeTexts must stay distinct. If the
    // current type is not offered, row 0 is selected for a basic graph and row 2 for a categorical
    // one.
    for (size_t i = 0; i < types.size(); ++i) {
      list->addItem(ui::qt::toQString(typepage::kTypeTexts[types[i]]));
      if (types[i] == c_.type) selected = static_cast<int32_t>(i);
    }
    list->setCurrentRow(selected >= 0 ? selected : (basic ? 0 : 2));
  }
  recomputeSummaries();

  // The details of the type.
  const bool frequency = facts_.hasLinks && c_.type == 0 && basic;
  showItem(typectl::kFrequency, frequency);
  showItem(typectl::kFrequencyLabel, frequency);
  selectCombo(typectl::kFrequency, c_.linkFrequency);
  showItem(typectl::kFirstSeries, c_.type == 5);
  showItem(typectl::kFirstSeriesLabel, c_.type == 5);
  selectCombo(typectl::kFirstSeries, std::max(0, c_.firstSeries));
  if (c_.type == 17 && c_.seasonal < 0) c_.seasonal = 0;
  showItem(typectl::kSeasonal, c_.type == 17);
  showItem(typectl::kSeasonalLabel, c_.type == 17);
  selectCombo(typectl::kSeasonal, std::max(0, c_.seasonal));
  for (int32_t c : {typectl::kDistribution, typectl::kDistributionOptions, typectl::kDistributionLabel})
    showItem(c, c_.type == 14);
  fillCombo(typectl::kDistribution, kDistTexts, c_.distSummary == 10 ? 11 : 10, c_.distSummary);
  for (int32_t c : {typectl::kQQ, typectl::kQQOptions, typectl::kQQLabel}) showItem(c, c_.type == 15);
  {
    // For one series and a summary of 3 the entries are Theoretical, Symmetry, Custom, and the
    // selection is 2, the last entry, instead of the summary itself. That is why the position is
    // taken from the size of the list before the null is added.
    std::vector<const char*> qq{kQQTexts[0], kQQTexts[1]};
    if (n >= 2)
      qq.push_back(kQQTexts[2]);
    else if (c_.qqSummary == 2 || c_.qqSummary == 4)
      c_.qqSummary = 0;
    int32_t selected = c_.qqSummary;
    if (c_.qqSummary > 2) {
      qq.push_back(kQQTexts[3]);
      selected = static_cast<int32_t>(qq.size()) - 1;
    }
    qq.push_back(nullptr);
    fillCombo(typectl::kQQ, qq.data(), static_cast<int32_t>(qq.size()), selected);
  }

  // The multiple-series list.
  const std::vector<int32_t> modes = typepage::offeredMultipleModes(c_, facts_);
  // A mode of zero or more means the type leaves no choice: it replaces the user's mode and the
  // combo is disabled. Below zero the user chooses among the offered modes.
  const int32_t fixed = typepage::fixedMultipleMode(c_, facts_);
  if (fixed >= 0) c_.multiple = fixed;
  {
    std::vector<const char*> texts;
    int32_t selected = -1;
    for (size_t i = 0; i < modes.size(); ++i) {
      texts.push_back(typepage::kMultipleTexts[modes[i]]);
      if (modes[i] == c_.multiple) selected = static_cast<int32_t>(i);
    }
    texts.push_back(nullptr);
    // A mode that is no longer offered is replaced in c_, by 3 for XY types and 0 for the others.
    // For categorical graphs it is left alone, since the series place combo is used there.
    if (selected < 0 && basic) c_.multiple = typepage::isXYType(c_.type) ? 3 : 0;
    fillCombo(typectl::kMultiple, texts.data(), static_cast<int32_t>(modes.size()), std::max(0, selected));
    enableItem(typectl::kMultiple, fixed < 0);
    enableItem(typectl::kMultipleLabel, fixed < 0);
  }

  // Axis borders.
  const bool borders = typepage::offersAxisBorders(c_);
  enableItem(typectl::kAxisBorders, borders);
  enableItem(typectl::kAxisBordersLabel, borders);
  // Where borders are not offered the combo shows "None", but c_.axisBorder is kept here, so the
  // choice comes back when a type that allows borders is selected again.
  selectCombo(typectl::kAxisBorders, borders ? c_.axisBorder : 0);

  // Fit lines.
  fillCombo(typectl::kFit, kFitTexts, c_.fitSummary == 5 ? 7 : 6, c_.fitSummary + 1);
  const bool fit = c_.type == 9 || c_.type == 10;
  for (int32_t c : {typectl::kFit, typectl::kFitOptions, typectl::kFitLabel}) {
    showItem(c, fit);
    // Fit lines can be seen but not changed while the multiple mode is 4.
    enableItem(c, c_.multiple != 4);
  }

  // Orientation.
  const bool rotatable = typepage::isRotatableType(c_.type, facts_.hasLinks);
  showItem(typectl::kOrientation, rotatable);
  showItem(typectl::kOrientationLabel, rotatable);
  selectCombo(typectl::kOrientation, c_.orientation);

  // NA handling.
  const bool naType = c_.type == 0 || (c_.type >= 3 && c_.type <= 5) || c_.type == 10 || c_.type == 11;
  bool comboShown = sampleBreaks_;
  // The check box can appear without the combo: type 0 over an unbroken sample with an interior
  // gap shows just "Connect adjacent", because there are no excluded observations to drop or pad.
  // With sample breaks both are shown. Categorical graphs, type 9 and types from 12 on show
  // neither.
  bool boxShown = sampleBreaks_ || (interiorMissing_ && naType);
  if (!basic || c_.type == 9 || c_.type >= 12) comboShown = boxShown = false;
  showItem(typectl::kNaHandling, comboShown);
  showItem(typectl::kNaGroup, boxShown);
  showItem(typectl::kConnect, boxShown);
  const bool comboEnabled =
      !(c_.type == 9 || c_.type == 10 || c_.type == 11 || c_.type == 13 || c_.linkFrequency == 1);
  enableItem(typectl::kNaHandling, comboEnabled);
  enableItem(typectl::kConnect, naType || c_.linkFrequency == 1);
  const uint8_t na = attrs().missingValueMode;
  // A disabled combo shows its first entry whatever the stored mode says; the mode itself is not
  // changed here.
  selectCombo(typectl::kNaHandling, comboEnabled ? typepage::naComboEntry(na) : 0);
  setCheck(typectl::kConnect, (na & 0x02) != 0);

  // Graph data.
  {
    const int32_t count = typepage::graphDataEntryCount(c_.type);
    const bool fixedData = typepage::graphDataFixed(c_, facts_);
    if (fixedData) c_.contraction = typepage::kRawData;
    // A categorical graph of type 13 cannot stay on raw data and gets contraction 4 instead.
    if (!basic && c_.type == 13 && c_.contraction == typepage::kRawData) c_.contraction = 4;
    // The contraction goes to an entry and back, so c_ and the combo agree afterwards. If the type
    // offers five entries and the old contraction sits at entry 7, entry 0 is selected and its
    // contraction is written to c_.
    int32_t entry = typepage::entryOfContraction(c_.contraction);
    if (entry < 0 || entry >= count) entry = 0;
    c_.contraction = typepage::contractionOfEntry(entry);
    fillCombo(typectl::kGraphData, typepage::kGraphDataTexts, count, entry);
    enableItem(typectl::kGraphData, !fixedData);
    const bool quantile = c_.contraction == typepage::kQuantileContraction;
    showItem(typectl::kQuantile, quantile);
    if (QWidget* combo = item(typectl::kGraphData);
        combo != nullptr && item(typectl::kAxisBorders) != nullptr) {
      // The right edge is taken from the axis borders combo, which never changes its size, and not
      // from this combo's own width; otherwise each layout would shorten it further.
      // QRect::right() is the last column inside, hence the + 1: from 194 to 299 makes a width of
      // 106, less the edit and a space of 4 while the quantile is shown.
      const QRect full = item(typectl::kAxisBorders)->geometry();
      const int32_t edit = item(typectl::kQuantile) != nullptr ? item(typectl::kQuantile)->width() + 4 : 0;
      combo->setGeometry(combo->x(), combo->y(), full.right() - combo->x() + 1 - (quantile ? edit : 0),
                         combo->height());
    }
  }

  // Basic or categorical details.
  for (int32_t c : {typectl::kBasicGroup, typectl::kMultiple, typectl::kMultipleLabel}) showItem(c, basic);
  for (int32_t c :
       {typectl::kCategoricalGroup, typectl::kFactorGroup, typectl::kWithinLabel, typectl::kAcrossLabel,
        typectl::kSeriesPlaceLabel, typectl::kSeriesPlace, typectl::kWithin, typectl::kAcross}) {
    showItem(c, !basic);
  }
  // Placing the series among the factors makes sense only with more than one of them, and only
  // when the type does not fix how they are handled.
  enableItem(typectl::kSeriesPlace, fixed < 0 && n > 1);
  enableItem(typectl::kSeriesPlaceLabel, fixed < 0 && n > 1);
  fillPanelList();
  refreshSheetButtons();
}

void GraphInitPage::fillPanelList() {
  const bool shown = c_.categorical == 0 && facts_.panelPage;
  for (int32_t c : {typectl::kPanelGroup, typectl::kPanelMode, typectl::kPanelBand, typectl::kPanelBandLabel})
    showItem(c, shown);
  // The specific list ends above the group while it is shown.
  if (QWidget* list = item(typectl::kSpecific); list != nullptr && item(typectl::kPanelGroup) != nullptr) {
    // Remembered at the first call, before the list has ever been shortened. Later calls need it
    // to give the list its full height again when the panel group disappears.
    if (specificHeight_ < 0) specificHeight_ = list->height();
    const int32_t height = shown ? item(typectl::kPanelGroup)->y() - 4 - list->y() : specificHeight_;
    list->setGeometry(list->x(), list->y(), list->width(), std::max(height, 20));
  }
  if (!shown) return;
  // The texts and the selected entry depend on the type, so an entry number is turned back into a
  // mode with panelModeOfEntry and the same type.
  std::vector<const char*> modes = typepage::panelModeTexts(c_.type);
  const auto count = static_cast<int32_t>(modes.size());
  const int32_t entry = typepage::panelModeEntry(c_);
  modes.push_back(nullptr);
  fillCombo(typectl::kPanelMode, modes.data(), count, entry);
  fillPanelBandList();
}

void GraphInitPage::fillPanelBandList() {
  std::vector<const char*> bands = typepage::panelBandTexts(c_.panelMode);
  const auto count = static_cast<int32_t>(bands.size());
  // The bands belong to the panel mode, so a band beyond those of the current mode falls back to
  // 0. With three bands, 0 to 2 are kept and 3 becomes 0. Taking at least 1 as the limit keeps 0
  // valid when the mode has no bands.
  if (c_.panelBand < 0 || c_.panelBand >= std::max(count, 1)) c_.panelBand = 0;
  if (count > 0) {
    bands.push_back(nullptr);
    fillCombo(typectl::kPanelBand, bands.data(), count, c_.panelBand);
    setItemText(typectl::kPanelBandLabel, typepage::panelBandLabel(c_.panelMode));
  } else if (QComboBox* c = combo(typectl::kPanelBand)) {
    c->clear();
  }
  const bool enabled = typepage::panelBandEnabled(c_);
  enableItem(typectl::kPanelBand, enabled);
  enableItem(typectl::kPanelBandLabel, enabled);
}

// Choosing the type already in force does nothing, so it neither marks a change nor disturbs the
// multiple mode.
void GraphInitPage::onTypeChosen() {
  auto* list = qobject_cast<QListWidget*>(item(typectl::kSpecific));
  if (list == nullptr || list->currentItem() == nullptr) return;
  const std::string text = ui::qt::fromQString(list->currentItem()->text());
  int32_t chosen = -1;
  for (int32_t t = 0; t < typepage::kTypeCount; ++t)
    if (text == typepage::kTypeTexts[t]) chosen = t;
  if (chosen < 0 || chosen == c_.type) return;
  const int32_t oldType = c_.type;
  // The old type and the old quantile summary are put aside before c_ changes, because
  // remapMultipleMode needs both sides of the change. The summaries are computed first, so it sees
  // the new state in c_.
  const int32_t oldQQ = c_.qqSummary;
  c_.type = chosen;
  // These two types need at least one layer; without it the summary would be -1 and
  // chosenLayerList would give null.
  if (chosen == 14 && distribution_.count() == 0) (void)distribution_.resetToKind(0, true);
  if (chosen == 15 && quantile_list_.count() == 0) (void)quantile_list_.resetToKind(0, true);
  recomputeSummaries();
  typepage::remapMultipleMode(c_, oldType, oldQQ, facts_);
  noteChange();
  layoutControls();
}

// Handles the three combos that choose the kind of a single statistical layer. One existing layer
// is replaced in place; an empty list or one with several layers is cleared and starts again with
// the chosen kind.
void GraphInitPage::onLayerCombo(int32_t control) {
  const int32_t entry = comboSelection(control);
  if (entry < 0) return;
  if (control == typectl::kDistribution) {
    const int32_t old = c_.distSummary;
    // Entry 10 is "Custom", which only describes a list of several layers. Such a list is made in
    // the customize dialog, so picking the entry changes nothing.
    if (entry == old || entry >= 10) return;
    if (distribution_.count() == 0 || old == 10) {
      distribution_.removeAll();
      (void)distribution_.addLayerOfKind(entry, std::string(), true);
    } else {
      (void)distribution_.replaceLayer(0, entry);
    }
    recomputeSummaries();
    // applyType compares the type words, factors, contraction and panel word, but not the layers
    // in the lists. Without this mark a new kind that leaves the words as they were could be taken
    // as unchanged and never drawn.
    rebuildMark_ = true;
    noteChange();
    // A list that had several layers now has one, so the layout must run again to take "Custom"
    // out of the combo.
    if (old == 10) layoutControls();
    return;
  }
  if (control == typectl::kQQ) {
    // Compared by text because positions shift: with one series entry 2 is "Custom", with two or
    // more it is "Empirical".
    const std::string text = ui::qt::fromQString(combo(control)->itemText(entry));
    if (text != "Custom") {
      const int32_t kind = text == "Symmetry" ? 1 : text == "Empirical" ? 2 : 0;
      if (quantile_list_.count() == 0 || c_.qqSummary > 2) {
        quantile_list_.removeAll();
        (void)quantile_list_.addLayerOfKind(kind, std::string(), true);
      } else if (kind != c_.qqSummary) {
        (void)quantile_list_.replaceLayer(0, kind);
      }
    }
    const int32_t oldQQ = c_.qqSummary;
    recomputeSummaries();
    // Empirical quantile graphs of three or more series start in multiple mode 3, all others in
    // mode 0. remapMultipleMode then has the last word, with 15 as the old type because the type
    // itself has not changed.
    c_.multiple = typepage::isEmpiricalQuantile(c_) && facts_.seriesCount >= 3 ? 3 : 0;
    typepage::remapMultipleMode(c_, 15, oldQQ, facts_);
    rebuildMark_ = true;
    noteChange();
    layoutControls();
    return;
  }
  // Fit lines: "None" empties the list.
  const int32_t old = c_.fitSummary;
  // "None" is entry 0, so entry 1 is kind 0. Kind -1 equals the summary of an empty list, which
  // makes choosing "None" twice a no-op. Kind 5 would be "Custom" and is ignored.
  const int32_t kind = entry - 1;
  if (kind == old || kind >= 5) return;
  if (kind < 0) {
    fit_.removeAll();
  } else if (fit_.count() == 0 || old == 5) {
    fit_.removeAll();
    (void)fit_.addLayerOfKind(kind, std::string(), true);
  } else {
    (void)fit_.replaceLayer(0, kind);
  }
  recomputeSummaries();
  rebuildMark_ = true;
  noteChange();
  if (old == 5) layoutControls();
}

void GraphInitPage::onCustomize(int32_t control) {
  StatGraphLayerList* list =
      control == typectl::kDistributionOptions ? static_cast<StatGraphLayerList*>(&distribution_)
      : control == typectl::kQQOptions         ? static_cast<StatGraphLayerList*>(&quantile_list_)
                                               : static_cast<StatGraphLayerList*>(&fit_);
  // A copy to compare with afterwards, since the dialog may change the number and kinds of layers
  // and through them the summaries in c_.
  const TypeChoices before = c_;
  // Without fit lines the element is chosen first; the customize dialog
  // then opens on it, and cancelling either leaves the list empty.
  const bool firstFit = control == typectl::kFitOptions && fit_.count() == 0;
  if (firstFit && addScatplotElement(this, fit_) != 1) {
    fit_.removeAll();
    return;
  }
  if (customizeLayerList(this, *list, 0) != 1) {
    if (firstFit) fit_.removeAll();
    return;
  }
  recomputeSummaries();
  // The multiple mode is touched only when the list turns into an empirical one or stops being
  // one. Other edits leave the user's mode alone: three series that become empirical get mode 3,
  // two get mode 0.
  if (control == typectl::kQQOptions) {
    const bool was = typepage::isEmpiricalQuantile(before);
    const bool is = typepage::isEmpiricalQuantile(c_);
    if (is && !was) c_.multiple = facts_.seriesCount < 3 ? 0 : 3;
    if (!is && was) c_.multiple = 0;
  }
  rebuildMark_ = true;
  noteChange();
  if (!(before == c_) || control == typectl::kQQOptions) layoutControls();
}

// Cases that change what is offered lay the page out themselves and return. Those that only store
// a value break out of the switch and share the noteChange at the end. Unknown ids return without
// marking a change.
void GraphInitPage::onControl(int32_t control) {
  switch (control) {
    case typectl::kSpecific: onTypeChosen(); return;
    case typectl::kMultiple: {
      const QComboBox* box = combo(control);
      if (box == nullptr || box->currentIndex() < 0) return;
      const std::string text = ui::qt::fromQString(box->currentText());
      for (int32_t m = 0; m < typepage::kMultipleCount; ++m)
        if (text == typepage::kMultipleTexts[m]) c_.multiple = m;
      // Only modes 0, 2, 3 and 6 can be combined with contracted data, so any other mode goes back
      // to raw data. The graph data case does the reverse and gives up the multiple mode.
      if (c_.multiple != 0 && c_.multiple != 2 && c_.multiple != 3 && c_.multiple != 6)
        c_.contraction = typepage::kRawData;
      layoutControls();
      noteChange();
      return;
    }
    case typectl::kFrequency:
      c_.linkFrequency = std::max(0, comboSelection(control));
      layoutControls();
      rebuildMark_ = true;
      noteChange();
      return;
    case typectl::kGeneral: {
      c_.categorical = comboSelection(control) == 1 ? 1 : 0;
      // Types 5, 7, 8, 12, 13 and 17 are not carried over into a categorical graph and become type
      // 1. On the way back to a basic graph the contraction returns to raw data instead.
      if (c_.categorical != 0) {
        if (c_.type == 5 || c_.type == 7 || c_.type == 8 || c_.type == 12 || c_.type == 13 || c_.type == 17)
          c_.type = 1;
      } else {
        c_.contraction = typepage::kRawData;
      }
      syncCategoricalNode();
      layoutControls();
      rebuildMark_ = true;
      noteChange();
      return;
    }
    case typectl::kDistribution:
    case typectl::kQQ:
    case typectl::kFit: onLayerCombo(control); return;
    case typectl::kGraphData: {
      c_.contraction = typepage::contractionOfEntry(comboSelection(control));
      if (c_.contraction != typepage::kRawData) c_.multiple = typepage::isXYType(c_.type) ? 3 : 0;
      layoutControls();
      noteChange();
      return;
    }
    case typectl::kOrientation: c_.orientation = comboSelection(control) == 1 ? 1 : 0; break;
    case typectl::kNaHandling:
    case typectl::kConnect: {
      // NA handling goes straight into the attributes and not through c_, so it needs no rebuild
      // mark. Each of the two controls changes its own part of the mode byte and keeps the other
      // bits: the check box owns 0x02, so 0x05 becomes 0x07 when it is ticked.
      GrAttributes& a = attrs();
      if (control == typectl::kNaHandling) {
        a.missingValueMode = typepage::withNaComboEntry(a.missingValueMode, comboSelection(control));
      } else {
        a.missingValueMode =
            static_cast<uint8_t>((a.missingValueMode & ~0x02) | (isChecked(control) ? 0x02 : 0));
      }
      session().applyAllMask.groups |= 0x100000;
      noteChange();
      layoutControls();
      return;
    }
    case typectl::kFirstSeries: c_.firstSeries = std::max(0, comboSelection(control)); break;
    case typectl::kAxisBorders: c_.axisBorder = std::max(0, comboSelection(control)); break;
    case typectl::kSeasonal:
      c_.seasonal = std::max(0, comboSelection(control));
      rebuildMark_ = true;
      break;
    case typectl::kPanelMode: {
      const int32_t sel = comboSelection(control);
      if (sel < 0) return;
      const int32_t mode = typepage::panelModeOfEntry(c_.type, sel);
      rebuildMark_ = true;
      // A new mode starts at band 0, because the old number would point into another list of
      // bands.
      if (mode != c_.panelMode) {
        c_.panelMode = mode;
        c_.panelBand = 0;
        const Filling quiet(*this);
        fillPanelBandList();
      }
      break;
    }
    case typectl::kPanelBand: {
      const int32_t sel = comboSelection(control);
      if (sel < 0) return;
      c_.panelBand = sel;
      rebuildMark_ = true;
      break;
    }
    case typectl::kSeriesPlace:
    case typectl::kWithin:
    case typectl::kAcross:
    // The factor and quantile fields are not parsed while the user types. applyType reads them
    // when the page is saved.
    case typectl::kQuantile: break;
    default: return;
  }
  noteChange();
}

// Shows or hides the tree entry of the categorical options. On a sheet of another class nothing
// happens.
void GraphInitPage::syncCategoricalNode() {
  if (auto* s = dynamic_cast<GrPropertySheet*>(&sheet())) s->showCategoricalNode(c_.categorical != 0);
}

void GraphInitPage::onCommand(int32_t control) {
  if (control == typectl::kDistributionOptions || control == typectl::kQQOptions ||
      control == typectl::kFitOptions) {
    onCustomize(control);
    return;
  }
  GrOptPage::onCommand(control);
}

// Builds factors_ anew from the two text fields and the series place, then gives names that were
// there before their old options back.
void GraphInitPage::readFactorTexts() {
  ByCreateOpt remembered;
  // A lone "@SERIES" on a graph that is not categorical is no choice of the user's, so its options
  // are not carried over.
  const bool remember =
      factors_.factorCount() > 0 && (c_.categorical != 0 || factors_.factorCount() > 1 ||
                                     factors_.names[0].view() != std::string_view("@SERIES"));
  if (remember) remembered.copyFrom(factors_);
  const std::string within = itemText(typectl::kWithin).substr(0, 256);
  const std::string across = itemText(typectl::kAcross).substr(0, 256);
  factors_.reset();
  const int32_t p = facts_.seriesCount >= 2 ? std::max(0, comboSelection(typectl::kSeriesPlace)) : 0;
  factors_.seriesFactorPlace = p;
  // Slots are filled in a fixed order: across names, then within names, with "@SERIES" at its
  // chosen place. Across "region", within "sex" and place 2 give REGION, @SERIES, SEX with one
  // across and two within factors. Words are dropped once seven slots are taken.
  int32_t slot = 0;
  if (p == 0) placeSeries(factors_, slot++);
  for (const std::string& w : upperWords(across)) {
    if (slot > 6) break;
    factors_.names[slot++] = vstring(w.c_str());
  }
  if (p == 1 && slot < 7) placeSeries(factors_, slot++);
  // Must be taken exactly here: everything placed so far is an across factor, and withinCount is
  // later what was added on top of it.
  factors_.acrossCount = static_cast<uint8_t>(slot);
  if (p == 2) placeSeries(factors_, slot++);
  for (const std::string& w : upperWords(within)) {
    if (slot > 6) break;
    factors_.names[slot++] = vstring(w.c_str());
  }
  if (p == 3 && slot < 7) placeSeries(factors_, slot++);
  factors_.withinCount = static_cast<uint8_t>(slot - factors_.acrossCount);
  if (remember) {
    for (int32_t i = 0; i < slot; ++i) {
      for (int32_t k = 0; k < remembered.factorCount() && k < kMaxFactors; ++k) {
        // Options are matched by name and not by position, so they follow a factor that moved or
        // changed from across to within. A new name keeps the values set by reset().
        if (!factors_.names[i].equals(remembered.names[k])) continue;
        factors_.flags[i] = remembered.flags[k];
        factors_.binTypes[i] = remembered.binTypes[k];
        factors_.binCounts[i] = remembered.binCounts[k];
      }
    }
    // The number of factors with common elements cannot exceed the within factors that are left: 2
    // remembered and one within factor give 1. A negative value is not carried over.
    if (remembered.elementFactors >= 0)
      factors_.elementFactors =
          static_cast<int8_t>(std::min<int32_t>(factors_.withinCount, remembered.elementFactors));
    factors_.favourLegend = remembered.favourLegend;
  }
}

bool GraphInitPage::checkChoices(GrTypePair words) {
  // Bits 20 to 27 of the type word: 0x03000000 gives 0x30. Both 0x30 and 0x40 are seasonal kinds
  // and need enough observations for the sample's periods per year; a missing sample fails the
  // check as well.
  const uint32_t kind = (words.type >> 20) & 0xFF;
  const vsample* smpl = sample();
  if ((kind == 0x30 || kind == 0x40) &&
      (smpl == nullptr || !typepage::seasonalDataSuffices(smpl->includedCount(), smpl->periodsPerYear()))) {
    threadErrorSet(errorcode::kSeasonalNeedsTwoYears);
  }
  // The factors are checked only if no error is pending yet, so the message shown is that of the
  // first problem.
  if (!threadErrorPending() && (words.subKind & grsubkind::kByFactor) != 0) (void)factors_.validate(true);
  if (!threadErrorPending()) return true;
  showThreadError(nullptr);
  // Keeps the next save from being taken as unchanged, so the corrected choices are really
  // applied.
  rebuildMark_ = true;
  return false;
}

// Puts the choices of the page into the graph by building it again from its source. It returns
// true when the graph was rebuilt or nothing had to be done, and false when the choices were
// refused or the build failed. The steps are: normalise and read the texts, check, compare with
// the last applied state, rebuild, and lay the old look over the result.
bool GraphInitPage::applyType() {
  Graph* g = graph();
  if (g == nullptr || g->source == nullptr) return true;
  normalise();
  if (c_.categorical != 0) readFactorTexts();
  if (c_.contraction == typepage::kQuantileContraction)
    quantile_ = typepage::quantileOfText(itemText(typectl::kQuantile).substr(0, 256).c_str());
  const GrTypePair words = typepage::encodeTypeWords(c_, facts_);
  if (!checkChoices(words)) return false;

  GrAttributes* object = objectSet();
  // The panel word goes to both sets; the rebuild starts from it.
  const uint16_t panelWord = typepage::panelWordOf(c_, facts_);
  const bool samePanel = !facts_.panelPage || panelWord == rememberedPanelWord_;
  if (object != nullptr) object->layoutCode = panelWord;
  attrs().layoutCode = panelWord;
  // The words the page applied last stand for the graph's type: a build
  // may add bits of its own to the words it was given.
  GrTypePair previous{attrs().graphType, attrs().graphSubKind};
  // If no pair has been applied by the page yet, the words the graph was built with are compared
  // instead.
  if (previous == GrTypePair{}) previous = attrs().types[0];
  // Box plot settings edited on another page of the sheet go with the type.
  if (const auto* box = dynamic_cast<const BPAttributes*>(attrs().createOptions())) takeBoxSettings(*box);
  const auto* objectFactors =
      object != nullptr ? dynamic_cast<const ByCreateOpt*>(object->byOptions()) : nullptr;
  // A graph that is not categorical matches only if the source object has no factors stored;
  // leftover factors count as a change.
  const bool sameFactors = c_.categorical != 0 ? objectFactors != nullptr && objectFactors->equals(factors_)
                                               : objectFactors == nullptr;
  const int32_t objectContraction = object != nullptr ? object->contraction : typepage::kRawData;
  // Rounded to whole units and compared as integers, because a product such as 0.29 * 10000 may
  // fall just short of 2900 and would lose a unit when cut off.
  const int32_t quantileUnits = static_cast<int32_t>(quantile_ * 10000 + 0.5);
  const bool sameContraction = objectContraction == c_.contraction &&
                               (c_.contraction != typepage::kQuantileContraction ||
                                (object != nullptr && object->contractionQuantile == quantileUnits));
  const bool sameMultiple =
      (words.subKind & grsubkind::kMultiple) == (previous.subKind & grsubkind::kMultiple);
  const bool unchanged =
      !rebuildMark_ && sameMultiple && words.type == previous.type &&
      (words.subKind & ~grsubkind::kMatrixStyle) == (previous.subKind & ~grsubkind::kMatrixStyle) &&
      sameContraction && sameFactors && samePanel;
  // Tested before the unchanged case, so an empty sample is reported even if no choice was
  // changed. The page then goes back to the stored choices.
  if (const vsample* s = sample(); facts_.pageData && s != nullptr && s->includedCount() <= 0) {
    threadErrorSet(errorcode::kNoObservationsInSample);
    showThreadError(nullptr);
    loadFromAttributes(attrs());
    return false;
  }
  if (unchanged) {
    // Nothing to build, but normalise and the text fields may have altered c_ and factors_, so
    // they are read back from what is in force.
    loadFromAttributes(attrs());
    return true;
  }

  // Added objects go over when only the basic type changes.
  std::unique_ptr<Graph> kept;
  const bool basicTypes = (words.type & 0xFF) != 0 && (previous.type & 0xFF) != 0;
  bool hasObjects = false;
  for (int32_t i = kFirstUserSlot; i < g->childCount(); ++i)
    hasObjects = hasObjects || g->childAt(i) != nullptr;
  if (sameFactors && sameContraction && sameMultiple && samePanel && basicTypes && hasObjects) {
    // A separate copy is needed because the rebuild works on the graph itself. The copy is taken
    // only if at least one user slot is filled.
    kept = std::make_unique<Graph>(previous.type, previous.subKind, nullptr, nullptr);
    kept->copyFrom(*g);
  }
  // Set before the build, so that undoPage restores the whole graph and not just the page's own
  // groups.
  session().graphRebuilt = true;
  g->refreshTopGraph();

  // The groups whose meaning depends on the old type start from the
  // defaults; the rest of the look goes over to the rebuilt graph.
  uint32_t reset = 0;
  // Each bit collected in reset is left out of the copy of the old look below. With across factors
  // and no other case, 0x1C0 turns the copy mask 0x0FCFFFF8 into 0x0FCFFE38. The three low bits
  // are not in the mask at all, as they stand for the type pages themselves.
  if ((previous.subKind & grsubkind::kMatrixArrangement) != 0) reset |= 0x800000;
  if (objectFactors != nullptr && objectFactors->acrossCount > 0) reset |= 0x1C0;
  if ((previous.subKind & grsubkind::kByFactor) != 0) reset |= 0x100000;
  const uint32_t statistical = previous.subKind & grsubkind::kStatisticalLayers;
  if (statistical == grsubkind::kFitLayers || !samePanel) reset |= 0x800;
  if (statistical == grsubkind::kDistributionLayers || statistical == grsubkind::kQuantileLayers)
    reset |= 0x8009C0;
  // Cloned before the words are set and the graph is rebuilt; afterwards the old look could no
  // longer be read from attrs().
  const std::unique_ptr<GrAttributes> look = attrs().clone();
  rebuildMark_ = false;

  // The source object's set and the graph's own set get the same words. The layers and factors go
  // to the object's set; passing null for a type without layers or a graph that is not categorical
  // clears what was there.
  if (object != nullptr) {
    object->contraction = static_cast<uint8_t>(c_.contraction);
    if (c_.contraction == typepage::kQuantileContraction) object->setContractionQuantile(quantile_);
    object->setCreateOptions(chosenLayerList());
    object->setByOptions(c_.categorical != 0 ? &factors_ : nullptr);
    object->setTypeWords(words.type, words.subKind, 0);
  }
  attrs().setTypeWords(words.type, words.subKind, 0);
  setSavedPair(attrs(), words);
  bool built = g->rebuildFromSource();
  if (built && !threadErrorPending()) (void)g->rebuildLayout(-1);
  // A pending error counts as a failure even if the build returned true. The message is shown
  // first, because restoring the graph may raise errors of its own, which are then cleared. The
  // graph, the session and the choices all go back to the snapshot, so changes made on other pages
  // since the sheet opened are undone too.
  if (!built || threadErrorPending()) {
    if (threadErrorPending()) showThreadError(nullptr);
    // The graph as the sheet found it.
    (void)g->applyAttributeSet(session().snapshot());
    threadErrorClear();
    (void)g->rebuildLayout(-1);
    session().restoreAll();
    loadFromAttributes(session().snapshot());
    rebuildMark_ = false;
    layoutControls();
    return false;
  }
  GrAttributes& fresh = attrs();
  // Type, contraction and quantile of the new build are put aside, since the copy of the old look
  // could replace them. They are written back after it.
  const GrTypePair made = fresh.types[0];
  const uint8_t contraction = fresh.contraction;
  const int16_t quantile = fresh.contractionQuantile;
  // The build gave the series their axes by the new type; the look keeps
  // everything else.
  std::vector<std::pair<uint8_t, uint8_t>> axes;
  std::vector<vstring> texts;
  // Axis codes and legend texts are saved per style before copySelected lays the old styles over
  // them. A missing style still takes a place in both lists, which keeps the index the same in the
  // loop that puts them back.
  for (int32_t i = 0; i < fresh.styleCount(); ++i) {
    const GrLineStyle* st = fresh.lineStyle(i);
    axes.emplace_back(st != nullptr ? st->axisCode : 0, st != nullptr ? st->requestedAxis : 0);
    texts.push_back(st != nullptr ? st->legendText : vstring());
  }
  // Only the two low bits are taken from this later, and only when the kind of statistical layers
  // changed: carried flags 0x05 and built flags 0x02 give 0x06.
  const uint8_t builtLegend = fresh.legendFlags;
  fresh.copySelected(*look, 0x0FCFFFF8 & ~reset, 0);
  // Into or out of a distribution, quantile or fit graph the elements are
  // other things than before, and such a graph's keys tell what the build
  // computed (a kernel density its kernel and bandwidth): the build's keys
  // stay, and across the change its legend, as the command's graph has them.
  const uint32_t kind = words.subKind & grsubkind::kStatisticalLayers;
  const bool otherElements = kind != (previous.subKind & grsubkind::kStatisticalLayers);
  const bool builtKeys = otherElements || kind != 0;
  if (otherElements)
    fresh.legendFlags = static_cast<uint8_t>((fresh.legendFlags & ~0x03) | (builtLegend & 0x03));
  for (int32_t i = 0; i < static_cast<int32_t>(axes.size()); ++i) {
    GrLineStyle* st = fresh.lineStyle(i, false);
    // The copy may have changed the number of styles, so a saved entry can be without one.
    if (st == nullptr) continue;
    std::tie(st->axisCode, st->requestedAxis) = axes[static_cast<size_t>(i)];
    if (builtKeys) st->legendText = texts[static_cast<size_t>(i)];
  }
  // A new type draws its elements as that type does (a scatter's symbols
  // without lines, a line graph's lines); colours and widths stay.
  if (words.type != previous.type)
    for (int32_t l = 0; l < g->layerCount(); ++l) g->layer(l)->applyDefaultStyles(true);
  fresh.types[0] = made;
  fresh.contraction = contraction;
  fresh.contractionQuantile = quantile;
  setSavedPair(fresh, words);
  // The axes count the elements of the new type, not the old look's.
  g->resetTopMemberChain();
  if (Graph* first = g->firstMember()) first->rebuildScales(-1);
  // The members' sets of a rebuilt multiple graph start from the defaults;
  // they take the carried look from this set, never the other way round.
  // The mean or median of the cross-sections keeps the styles of its bands.
  // The styles the graph's own elements draw with stay (a density curve of
  // one series may be its second element): its layers point at them.
  if (c_.categorical == 0 && !(facts_.panelPage && c_.panelMode >= 3)) {
    // elementTotal is read in the next line and must be counted for the new layers first. One
    // series drawn with two elements keeps max(1, 2) = 2 styles.
    g->countLayerElements();
    fresh.truncateLineStyles(std::max(facts_.seriesCount, g->elementTotal));
  }
  // Done after the rebuild and the copy of the look, when the graph has its final layers to carry
  // the objects.
  if (kept) g->copyTemplateObjects(*kept);
  g->refreshTopGraph();
  loadFromAttributes(fresh);
  // The type bits are taken out of the mask of settings to apply to all graphs, and 0x100000 is
  // put in.
  session().applyAllMask.groups = (session().applyAllMask.groups & ~0x7u) | 0x100000;
  return true;
}

bool GraphInitPage::savePage(gui::SaveKind kind) {
  const bool leave = GrOptPage::savePage(kind);
  // Cancel applies nothing, and neither does a save with an error already pending from the base
  // class. The return value is that of the base class, whatever applyType answers.
  if (kind != gui::SaveKind::Cancel && !threadErrorPending()) {
    (void)applyType();
    const Filling quiet(*this);
    // applyType may have reloaded or corrected c_ without touching the controls.
    layoutControls();
  }
  return leave;
}

void GraphInitPage::undoPage() {
  Graph* g = graph();
  // After a rebuild the page's own groups are not enough: the layers themselves differ, so the
  // whole snapshot goes back into the graph and every group is undone. Without a rebuild only the
  // page's groups are.
  if (g != nullptr && session().graphRebuilt) {
    // The graph is built again as the sheet found it, with its whole look.
    (void)g->applyAttributeSet(session().snapshot());
    threadErrorClear();
    g->refreshTopGraph();
    (void)g->rebuildLayout(-1);
    session().undoGroups({0x0FFFFFFF, 0});
    session().graphRebuilt = false;
  } else {
    session().undoGroups(groups());
  }
  // The choices are loaded first, because the lists, the tree entry and the layout are all derived
  // from them.
  loadFromAttributes(attrs());
  rebuildMark_ = false;
  fillFixedLists();
  syncCategoricalNode();
  layoutControls();
  refreshSheetButtons();
}

// ---------------------------------------------------------------------------
// GrFactorOptionPage

GrFactorOptionPage::GrFactorOptionPage(gui::TreePropertySheet& sheet, GrOptionSession& session,
                                       GraphInitPage& typePage)
    : GrOptPage(sheet, session, "GRT_TYPE_CATOPT", {0x4, 0}), type_(typePage) {
  contraction_ = type_.choices().contraction;
  typeCode_ = type_.choices().type;
}

// Rows and slots differ, as order_ arranges the factors for display. The result is -1 without a
// selection, and callers must test it before they index the option arrays.
int32_t GrFactorOptionPage::selectedSlot() const {
  const auto* list = qobject_cast<QListWidget*>(item(typectl::kFactors));
  const int32_t row = list != nullptr ? list->currentRow() : -1;
  return row >= 0 && row < static_cast<int32_t>(order_.size()) ? order_[static_cast<size_t>(row)] : -1;
}

void GrFactorOptionPage::onInitialise() {
  watchList(typectl::kFactors);
  for (int32_t c :
       {typectl::kIncludeNA, typectl::kTotals, typectl::kOwnY, typectl::kOwnX, typectl::kDisplayName})
    watchCheck(c);
  for (int32_t c :
       {typectl::kContents, typectl::kOrder, typectl::kBinning, typectl::kBins, typectl::kNameCaseCombo,
        typectl::kValueCaseCombo, typectl::kCommonLevel, typectl::kFavourLegend}) {
    watchCombo(c);
  }
  rebuildLists();
}

void GrFactorOptionPage::rebuildLists() {
  // Read again at each call, since the user may have changed type or contraction on the type page
  // since this page was made.
  contraction_ = type_.choices().contraction;
  typeCode_ = type_.choices().type;
  ByCreateOpt& o = options();
  // The list of common levels below takes its names from the first withinCount entries of this
  // order, so the within factors have to come first in it.
  order_ = factorpage::listOrder(o.acrossCount, o.withinCount);
  {
    const Filling quiet(*this);
    if (auto* list = qobject_cast<QListWidget*>(item(typectl::kFactors))) {
      list->clear();
      for (int32_t slot : order_) list->addItem(ui::qt::toQString(o.names[slot].view()));
      if (list->count() > 0) list->setCurrentRow(0);
    }
  }
  fillCombo(typectl::kBinning, kBinTypes, 4, 0);
  fillCombo(typectl::kNameCaseCombo, kCases, 4, 0);
  fillCombo(typectl::kValueCaseCombo, kCases, 4, 0);
  {
    std::vector<std::string> counts;
    // The strings must all be in place before pointers to them are taken, as a growing vector
    // moves its strings and would leave the pointers dangling. The list must also live until
    // fillCombo returns.
    for (int32_t n : factorpage::kBinCounts) counts.push_back(std::to_string(n));
    std::vector<const char*> texts;
    for (const std::string& t : counts) texts.push_back(t.c_str());
    texts.push_back(nullptr);
    fillCombo(typectl::kBins, texts.data(), factorpage::kBinCountEntries, 0);
  }
  fillCombo(typectl::kContents, kContentTexts, 3, 0);
  fillCombo(typectl::kFavourLegend, kLegendChoices, 2, 0);
  fillCombo(typectl::kOrder, kOrders, 2, 0);
  {
    // Entry 0 is "None", so entry k stands for the first k within factors. With two within factors
    // there are three entries.
    std::vector<std::string> names{"None"};
    for (int32_t k = 0; k < o.withinCount; ++k)
      names.emplace_back(o.names[order_[static_cast<size_t>(k)]].view());
    std::vector<const char*> levels;
    for (const std::string& n : names) levels.push_back(n.c_str());
    levels.push_back(nullptr);
    fillCombo(typectl::kCommonLevel, levels.data(), o.withinCount + 1, 0);
    enableItem(typectl::kCommonLevel, o.withinCount > 0);
  }
  const bool xScales = factorpage::xScalesShown(typeCode_, o.acrossCount);
  showItem(typectl::kOwnX, xScales);
  // The word Y is added only when the X box stands next to it; otherwise the one box speaks for
  // the axes in general.
  if (xScales) setItemText(typectl::kOwnY, "Individual &Y axes scales");
  // Within factors may have been removed since the level was chosen. A level beyond them goes back
  // to -1.
  if (o.elementFactors > o.withinCount) o.elementFactors = -1;
  showItem(typectl::kTotals, factorpage::totalsShown(contraction_, typeCode_));
  loadControls();
}

// Shows the options of the selected factor and enables those that apply to it. The last part
// covers options of the whole graph and runs even without a selection.
void GrFactorOptionPage::loadControls() {
  const Filling quiet(*this);
  ByCreateOpt& o = options();
  const int32_t slot = selectedSlot();
  if (slot >= 0) {
    const uint32_t f = o.flags[slot];
    // The flag has the opposite sense to the box: the bit means that missing values are dropped,
    // so a clear bit shows a tick. onControl turns it round again when storing.
    setCheck(typectl::kIncludeNA, (f & kFactorDropsNA) == 0);
    setCheck(typectl::kTotals, (f & 0x400) != 0);
    setCheck(typectl::kOwnY, (f & 0x8000000) != 0);
    setCheck(typectl::kOwnX, (f & 0x4000000) != 0);
    setCheck(typectl::kDisplayName, (f & 0x40000) != 0);
    selectCombo(typectl::kContents, factorpage::contentsEntry(f));
    selectCombo(typectl::kNameCaseCombo, factorpage::caseEntry(f, factorpage::kNameCase));
    selectCombo(typectl::kValueCaseCombo, factorpage::caseEntry(f, factorpage::kValueCase));
    selectCombo(typectl::kBinning, o.binTypes[slot]);
    selectCombo(typectl::kOrder, (f & 0x1) != 0 ? 1 : 0);
    selectCombo(typectl::kBins, factorpage::binEntry(o.binCounts[slot]));
    setItemText(typectl::kBinsLabel, o.binTypes[slot] == 2 ? "Max bins:" : "Bins:");
    // The series entry has no data values of its own, so including NA, binning and ordering are
    // disabled for it.
    const bool series = o.names[slot].view() == std::string_view("@SERIES");
    for (int32_t c : {typectl::kIncludeNA, typectl::kBinning, typectl::kBinningLabel, typectl::kBinningGroup,
                      typectl::kOrder, typectl::kOrderGroup})
      enableItem(c, !series);
    enableItem(typectl::kTotals, !series && factorpage::totalsShown(contraction_, typeCode_));
    const bool bins = !series && (o.binTypes[slot] == 1 || o.binTypes[slot] == 2);
    enableItem(typectl::kBins, bins);
    enableItem(typectl::kBinsLabel, bins);
    // Slots below acrossCount divide the data over separate graphs, and only there can each have
    // scales of its own. Within factors share one graph.
    const bool across = slot < o.acrossCount;
    enableItem(typectl::kOwnY, across);
    enableItem(typectl::kOwnX, across);
  }
  selectCombo(typectl::kCommonLevel, factorpage::levelEntry(o.elementFactors, o.withinCount));
  selectCombo(typectl::kFavourLegend, o.favourLegend);
  const bool identify = factorpage::identificationShown(contraction_, typeCode_);
  for (int32_t c :
       {typectl::kCommonLevel, typectl::kFavourLegend, typectl::kCommonLabel, typectl::kIdentifyGroup})
    showItem(c, identify);
  // With no common level there is nothing to divide between axis labels and legend, so the choice
  // is disabled.
  enableItem(typectl::kFavourLegend,
             identify && factorpage::effectiveLevel(o.elementFactors, o.withinCount) > 0);
}

void GrFactorOptionPage::onControl(int32_t control) {
  ByCreateOpt& o = options();
  if (control == typectl::kFactors) {
    loadControls();
    return;
  }
  const int32_t slot = selectedSlot();
  // Only the common level and the legend choice belong to the whole graph. Every other control
  // needs a selected factor, as slot -1 would index before the start of the arrays.
  if (slot < 0 && control != typectl::kCommonLevel && control != typectl::kFavourLegend) return;
  const auto setBit = [&](uint32_t bit, bool on) {
    o.flags[slot] = on ? o.flags[slot] | bit : o.flags[slot] & ~bit;
  };
  const int32_t entry = comboSelection(control);
  switch (control) {
    case typectl::kIncludeNA: setBit(kFactorDropsNA, !isChecked(control)); break;
    case typectl::kTotals: setBit(0x400, isChecked(control)); break;
    case typectl::kOwnY: setBit(0x8000000, isChecked(control)); break;
    case typectl::kOwnX: setBit(0x4000000, isChecked(control)); break;
    case typectl::kDisplayName: setBit(0x40000, isChecked(control)); break;
    case typectl::kContents: o.flags[slot] = factorpage::withContentsEntry(o.flags[slot], entry); break;
    case typectl::kOrder: setBit(0x1, entry != 0); break;
    case typectl::kBinning:
      o.binTypes[slot] = static_cast<uint8_t>(std::clamp(entry, 0, 3));
      // The bin type decides whether the number of bins is enabled and what its label says, so the
      // controls are loaded again.
      loadControls();
      break;
    case typectl::kBins:
      if (entry >= 0) o.binCounts[slot] = static_cast<uint8_t>(factorpage::kBinCounts[entry]);
      break;
    case typectl::kNameCaseCombo:
      o.flags[slot] = factorpage::withCaseEntry(o.flags[slot], factorpage::kNameCase, entry);
      break;
    case typectl::kValueCaseCombo:
      o.flags[slot] = factorpage::withCaseEntry(o.flags[slot], factorpage::kValueCase, entry);
      break;
    case typectl::kCommonLevel:
      if (entry < 0) return;
      o.elementFactors = static_cast<int8_t>(factorpage::levelOfEntry(entry, o.withinCount));
      loadControls();
      break;
    case typectl::kFavourLegend: o.favourLegend = static_cast<uint8_t>(std::max(0, entry)); break;
    default: return;
  }
  type_.markForRebuild();
  noteChange();
}

void GrFactorOptionPage::loadPage() {
  // The lists are built before the base class loads the page, because the factors may have been
  // changed on the type page in the meantime.
  rebuildLists();
  GrOptPage::loadPage();
}

bool GrFactorOptionPage::savePage(gui::SaveKind kind) {
  const bool leave = GrOptPage::savePage(kind);
  // The type page does the rebuild, so saving here also applies type choices still waiting there.
  // As on the type page, its result does not affect whether the page may be left.
  if (kind != gui::SaveKind::Cancel && !threadErrorPending()) (void)type_.applyType();
  return leave;
}

// ---------------------------------------------------------------------------
// GrTypeFrozenPage

GrTypeFrozenPage::GrTypeFrozenPage(gui::TreePropertySheet& sheet, GrOptionSession& session)
    : GrSerSelectPage(sheet, session, "GRT_TYPE_FROZEN", {0x1, 0}) {}

// The sample is taken from the first layer, as no source is consulted here. On a panel page breaks
// are assumed whatever the sample holds, even without a layer.
bool GrTypeFrozenPage::breaksApply() const {
  Graph* g = graph();
  GraphLayer* first = g != nullptr && g->layerCount() > 0 ? g->layer(0) : nullptr;
  const vsample* s = first != nullptr ? first->sample() : nullptr;
  return (s != nullptr && excludesObservations(*s)) || panelPageActive();
}

void GrTypeFrozenPage::onInitialise() {
  // The working copy of the type words. The handlers change it and storeWords writes it back to
  // the attributes.
  words_ = attrs().types[0];
  const int32_t n = seriesCount();
  const int32_t index = typepage::frozen::typeIndex(words_);
  if (auto* list = qobject_cast<QListWidget*>(item(typectl::kSpecific))) {
    const Filling quiet(*this);
    list->clear();
    // Index 18 stands for a type that the list cannot express. It is shown as "Special" and
    // locked, and onControl also refuses to change it, so its words are not overwritten.
    if (index == 18) {
      list->addItem(QStringLiteral("Special"));
      list->setCurrentRow(0);
      list->setEnabled(false);
    } else {
      for (const char* text : typepage::frozen::listTexts(n)) list->addItem(ui::qt::toQString(text));
      list->setCurrentRow(typepage::frozen::entryOfIndex(index, n));
    }
  }
  int32_t first = 0;
  // The reverse of the kFirst table in onControl: 0x40 is entry 1, 0x30 entry 2, 0x70 entry 3, and
  // anything else shows "Bar". With the variant bit set the type is not examined and "Bar" is
  // shown as well.
  if ((words_.subKind & grsubkind::kVariant) == 0) {
    switch (words_.type & 0xF0F000FF) {
      case 0x40: first = 1; break;
      case 0x30: first = 2; break;
      case 0x70: first = 3; break;
      default: break;
    }
  }
  fillCombo(typectl::kMixed, kFirstSeriesTexts, n >= 3 ? 4 : 3, first);
  fillCombo(typectl::kNaHandling, kFrozenBreaks, 3, typepage::naComboEntry(attrs().missingValueMode));
  setCheck(typectl::kConnect, (attrs().missingValueMode & 0x02) != 0);
  watchList(typectl::kSpecific);
  for (int32_t c : {typectl::kMixed, typectl::kXY, typectl::kNaHandling}) watchCombo(c);
  for (int32_t c : {typectl::kStack, typectl::kConnect}) watchCheck(c);
  loadControls();
}

void GrTypeFrozenPage::loadControls() {
  // Loading controls is no change by the user, so both masks are put back at the end as they were
  // found, whatever filling the controls may have set.
  const GrGroupMask modified = session().modifiedMask;
  const GrGroupMask all = session().applyAllMask;
  {
    const Filling quiet(*this);
    const int32_t n = seriesCount();
    const int32_t index = typepage::frozen::typeIndex(words_);
    const bool mixed = (words_.type & 0x1000) != 0;
    showItem(typectl::kMixed, mixed);
    showItem(typectl::kMixedGroup, mixed);
    const bool pairs = typepage::frozen::pairsAllowed(index, n);
    if (pairs) fillCombo(typectl::kXY, kXYTexts, 2, (words_.type & 0x20000000) != 0 ? 1 : 0);
    showItem(typectl::kXY, pairs);
    showItem(typectl::kXYGroup, pairs);
    const bool stack = typepage::frozen::stackingAllowed(words_.type, index, n);
    enableItem(typectl::kStack, stack);
    enableItem(typectl::kStackGroup, stack);
    setCheck(typectl::kStack, (words_.type & 0x2000) != 0);
    const bool breaks = typepage::frozen::breaksShown(breaksApply(), words_.type, index);
    for (int32_t c : {typectl::kBreakGroup, typectl::kNaHandling, typectl::kConnect}) showItem(c, breaks);
    if (breaks) {
      const bool comboOn = typepage::frozen::breakComboEnabled(index);
      enableItem(typectl::kNaHandling, comboOn);
      const uint8_t na = attrs().missingValueMode;
      selectCombo(typectl::kNaHandling, comboOn ? typepage::naComboEntry(na) : 0);
      // Whether adjacent points may be connected depends on the entry selected in the combo, so
      // that selection has to be made first.
      enableItem(typectl::kConnect,
                 typepage::frozen::connectEnabled(index, comboOn, comboSelection(typectl::kNaHandling)));
    }
  }
  session().modifiedMask = modified;
  session().applyAllMask = all;
  refreshSheetButtons();
}

// Writes the working copy to the attributes, then recounts the elements and redraws. The graph is
// not built from a source, so its data and layers stay.
void GrTypeFrozenPage::storeWords() {
  attrs().setTypeWords(words_.type, words_.subKind, 0);
  if (Graph* g = graph()) {
    g->countLayerElements();
    g->refreshTopGraph();
  }
}

void GrTypeFrozenPage::onControl(int32_t control) {
  const int32_t n = seriesCount();
  switch (control) {
    case typectl::kSpecific: {
      const auto* list = qobject_cast<QListWidget*>(item(control));
      if (list == nullptr || list->currentRow() < 0 || typepage::frozen::typeIndex(words_) == 18) return;
      const GrTypePair old = words_;
      // The new type starts from its own word. Of the old one only the stack bit is carried over,
      // to be checked below, and of the sub kind only the multiple bits.
      words_ = {typepage::frozen::typeWord(list->currentRow(), n) | (old.type & 0x2000),
                old.subKind & grsubkind::kMultiple};
      const int32_t index = typepage::frozen::typeIndex(words_);
      // For a mixed type the low bits name the type of the first series. With 0x1020 and "Area"
      // chosen, clearing 0x2070 and adding 0x30 gives 0x1030. This also clears the stack bit, so a
      // mixed graph does not stay stacked.
      if ((words_.type & 0x1000) != 0) {
        static constexpr uint32_t kFirst[4] = {0x20, 0x40, 0x30, 0x70};
        words_.type = (words_.type & ~0x2070u) | kFirst[std::clamp(comboSelection(typectl::kMixed), 0, 3)];
      }
      words_.type &= ~0x20000000u;
      if (typepage::frozen::pairsAllowed(index, n) && comboSelection(typectl::kXY) == 1)
        words_.type |= 0x20000000;
      // The bit is taken out before asking, so that stackingAllowed judges the bare type, and is
      // put back only if the new type can be stacked. The index is computed again because the
      // words have changed since.
      const bool stacked = (words_.type & 0x2000) != 0;
      words_.type &= ~0x2000u;
      if (stacked && typepage::frozen::stackingAllowed(words_.type, typepage::frozen::typeIndex(words_), n))
        words_.type |= 0x2000;
      storeWords();
      if (Graph* g = graph()) {
        for (int32_t i = 0; i < g->layerCount(); ++i) {
          GraphLayer* layer = g->layer(i);
          if (layer == nullptr) continue;
          // Axis requests were made for the old type. They are cleared in every layer before the
          // axes are assigned anew, or they would still steer the elements of the new type.
          for (int32_t e = 0; e < layer->elementCount; ++e) layer->setRequestedAxis(e, 0);
          layer->assignElementAxes(-1);
        }
      }
      break;
    }
    case typectl::kMixed: {
      if ((words_.type & 0x1000) == 0) return;
      static constexpr uint32_t kFirst[4] = {0x20, 0x40, 0x30, 0x70};
      words_.type = (words_.type & ~0x2070u) | kFirst[std::clamp(comboSelection(control), 0, 3)];
      storeWords();
      break;
    }
    case typectl::kXY:
      words_.type &= ~0x20000000u;
      // Pairs need a type and a number of series that allow them. The bit is cleared first, so it
      // cannot survive from an earlier type that did.
      if (typepage::frozen::pairsAllowed(typepage::frozen::typeIndex(words_), n) &&
          comboSelection(control) == 1)
        words_.type |= 0x20000000;
      storeWords();
      break;
    case typectl::kStack:
      words_.type &= ~0x2000u;
      if (typepage::frozen::stackingAllowed(words_.type, typepage::frozen::typeIndex(words_), n) &&
          isChecked(control))
        words_.type |= 0x2000;
      storeWords();
      break;
    case typectl::kNaHandling:
    case typectl::kConnect: {
      GrAttributes& a = attrs();
      if (control == typectl::kNaHandling) {
        // As on the basic page, this goes directly into the attributes and leaves the type words
        // alone, so storeWords is not called.
        a.missingValueMode = typepage::withNaComboEntry(a.missingValueMode, comboSelection(control));
      } else {
        a.missingValueMode =
            static_cast<uint8_t>((a.missingValueMode & ~0x02) | (isChecked(control) ? 0x02 : 0));
      }
      session().applyAllMask.groups |= 0x100000;
      break;
    }
    default: return;
  }
  noteChange();
  // A change of type can show, hide or disable other controls, so all of them are brought in line
  // with the new words.
  loadControls();
}

}  // namespace tamrix
