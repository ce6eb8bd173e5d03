#pragma once
// The "Graph Type" pages of the graph options sheet. A graph bound to its
// source series, group or matrix gets GraphInitPage: the user picks a basic
// or categorical graph, a specific type and its details, and the graph is
// rebuilt from its source when the page is left or the sheet confirmed. A
// frozen graph gets GrTypeFrozenPage, which only switches the type words in
// place among the basic types its elements can be drawn as.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graph/model/bp_attributes.h"
#include "graph/model/by_create_opt.h"
#include "graph/model/layer_lists.h"
#include "graph/pages/type_page_rules.h"
#include "graph/ui/graph_option_page.h"

namespace tamrix {

class GrCreateOpt;
class vsample;

namespace typectl {
// The bound graph's page ("GRT_TYPE_BASIC").
inline constexpr int32_t kGeneral = 475;
inline constexpr int32_t kSpecific = 375;
inline constexpr int32_t kBasicGroup = 476;
inline constexpr int32_t kCategoricalGroup = 477;
inline constexpr int32_t kGraphData = 482;
inline constexpr int32_t kGraphDataLabel = 483;
inline constexpr int32_t kQuantile = 492;
inline constexpr int32_t kOrientation = 470;
inline constexpr int32_t kOrientationLabel = 471;
inline constexpr int32_t kSeasonal = 468;
inline constexpr int32_t kSeasonalLabel = 469;
inline constexpr int32_t kFit = 455;
inline constexpr int32_t kFitLabel = 461;
inline constexpr int32_t kFitOptions = 456;
inline constexpr int32_t kQQ = 457;
inline constexpr int32_t kQQLabel = 462;
inline constexpr int32_t kQQOptions = 465;
inline constexpr int32_t kFrequency = 452;
inline constexpr int32_t kFrequencyLabel = 464;
inline constexpr int32_t kDistribution = 453;
inline constexpr int32_t kDistributionLabel = 460;
inline constexpr int32_t kDistributionOptions = 454;
inline constexpr int32_t kFirstSeries = 466;
inline constexpr int32_t kFirstSeriesLabel = 467;
inline constexpr int32_t kAxisBorders = 450;
inline constexpr int32_t kAxisBordersLabel = 495;
inline constexpr int32_t kMultiple = 451;
inline constexpr int32_t kMultipleLabel = 487;
inline constexpr int32_t kFactorGroup = 478;
inline constexpr int32_t kWithinLabel = 485;
inline constexpr int32_t kAcrossLabel = 486;
inline constexpr int32_t kWithin = 480;
inline constexpr int32_t kAcross = 481;
inline constexpr int32_t kSeriesPlaceLabel = 474;
inline constexpr int32_t kSeriesPlace = 479;
inline constexpr int32_t kNaGroup = 459;
inline constexpr int32_t kNaHandling = 472;
inline constexpr int32_t kConnect = 473;
inline constexpr int32_t kPanelGroup = 463;
inline constexpr int32_t kPanelMode = 597;
inline constexpr int32_t kPanelBand = 598;
inline constexpr int32_t kPanelBandLabel = 599;
// The frozen graph's page ("GRT_TYPE_FROZEN"); 375, 472 and 473 as above.
inline constexpr int32_t kStackGroup = 481;
inline constexpr int32_t kStack = 455;
inline constexpr int32_t kMixedGroup = 467;
inline constexpr int32_t kMixed = 466;
inline constexpr int32_t kXYGroup = 493;
inline constexpr int32_t kXY = 494;
inline constexpr int32_t kBreakGroup = 595;
// The categorical options page ("GRT_TYPE_CATOPT").
inline constexpr int32_t kFactors = 550;
inline constexpr int32_t kIncludeNA = 551;
inline constexpr int32_t kTotals = 555;
inline constexpr int32_t kBinning = 561;
inline constexpr int32_t kBinningGroup = 562;
inline constexpr int32_t kBinningLabel = 563;
inline constexpr int32_t kBins = 566;
inline constexpr int32_t kBinsLabel = 567;
inline constexpr int32_t kOrder = 559;
inline constexpr int32_t kOrderGroup = 560;
inline constexpr int32_t kContents = 552;
inline constexpr int32_t kNameCaseCombo = 568;
inline constexpr int32_t kValueCaseCombo = 569;
inline constexpr int32_t kDisplayName = 556;
inline constexpr int32_t kOwnY = 557;
inline constexpr int32_t kOwnX = 558;
inline constexpr int32_t kCommonLevel = 553;
inline constexpr int32_t kCommonLabel = 572;
inline constexpr int32_t kIdentifyGroup = 573;
inline constexpr int32_t kFavourLegend = 554;
}  // namespace typectl

class GraphInitPage final : public GrOptPage {
 public:
  GraphInitPage(gui::TreePropertySheet& sheet, GrOptionSession& session);
  ~GraphInitPage() override;

  // Leaving the page applies the type (its check decides the leave).
  bool savePage(gui::SaveKind kind) override;
  void undoPage() override;

  const typepage::TypeChoices& choices() const { return c_; }
  const typepage::SourceFacts& facts() const { return facts_; }
  // Composes the choices and rebuilds the graph when they changed; false
  // when a check or the rebuild failed.
  bool applyType();
  // The page's current factor options, as the categorical page edits them.
  ByCreateOpt& factorOptions() { return factors_; }
  void markForRebuild() { rebuildMark_ = true; }

 protected:
  void onInitialise() override;
  void loadControls() override { layoutControls(); }
  void onControl(int32_t id) override;
  void onCommand(int32_t id) override;

 private:
  void loadFromAttributes(const GrAttributes& set);
  void recomputeSummaries();
  void normalise();
  // Shows, hides, fills and selects the controls for the choices.
  void layoutControls();
  void fillFixedLists();
  void readFactorTexts();
  void writeFactorTexts();
  // The panel options group, shown in basic mode on a panel page.
  void fillPanelList();
  void fillPanelBandList();
  bool checkChoices(GrTypePair words);
  GrAttributes* objectSet() const;
  vsample* sample() const;
  GrCreateOpt* chosenLayerList();
  // The two setting bytes of box plot options into the current ones.
  void takeBoxSettings(const BPAttributes& from);
  // The words the page applied last, kept in the set.
  static void setSavedPair(GrAttributes& set, GrTypePair words);
  void onTypeChosen();
  void onLayerCombo(int32_t id);
  void onCustomize(int32_t id);
  // The sheet hangs the categorical options page in categorical mode only.
  void syncCategoricalNode();

  typepage::SourceFacts facts_;
  typepage::TypeChoices c_;
  double quantile_ = 0.05;
  bool sampleBreaks_ = false;
  bool interiorMissing_ = false;
  bool rebuildMark_ = false;
  // The panel word of the set when last loaded or applied.
  uint16_t rememberedPanelWord_ = 0x100;
  // The height the specific list has without the panel options.
  int32_t specificHeight_ = -1;
  // The page's working lists and options; apply stores copies of them.
  ScatplotLayerList fit_;
  DistribLayerList distribution_;
  QuantileLayerList quantile_list_;
  BPAttributes boxOptions_;
  ByCreateOpt factors_;
};

// The "Categorical options" page: the type page's factor options, factor
// by factor. It keeps no options of its own and reads the type page's again
// each time it is shown, since every apply rebuilds them from the factor
// texts.
class GrFactorOptionPage final : public GrOptPage {
 public:
  GrFactorOptionPage(gui::TreePropertySheet& sheet, GrOptionSession& session, GraphInitPage& typePage);

  void loadPage() override;
  bool savePage(gui::SaveKind kind) override;
  // The slot of the selected factor, -1 when none is.
  int32_t selectedSlot() const;

 protected:
  void onInitialise() override;
  void loadControls() override;
  void onControl(int32_t id) override;

 private:
  ByCreateOpt& options() const { return type_.factorOptions(); }
  void rebuildLists();

  GraphInitPage& type_;
  std::vector<int32_t> order_;
  int32_t contraction_ = typepage::kRawData;
  int32_t typeCode_ = 0;
};

// The "Graph Type" page of a frozen graph.
class GrTypeFrozenPage final : public GrSerSelectPage {
 public:
  GrTypeFrozenPage(gui::TreePropertySheet& sheet, GrOptionSession& session);

  GrTypePair pendingWords() const { return words_; }

 protected:
  void onInitialise() override;
  void loadControls() override;
  void onControl(int32_t id) override;

 private:
  void storeWords();
  bool breaksApply() const;

  GrTypePair words_{0x10, 0};
};

}  // namespace tamrix
