#pragma once
// The graph: the view object that results are shown in. A single graph
// draws its data in layers over the attribute set's type pairs; a multiple
// graph (pair 0's sub-kind has grsubkind::kMultiple) holds member graphs as children
// instead. Both are trees of graph objects whose first eight child slots
// (of a single graph) are reserved for the axes, titles and legend.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "graph/model/graph_object.h"
#include "objects/view_object.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class GrAttributes;
class OutputFilter;
class Spool;
struct OutputRange;
class GraphDrawRecord;
class GraphLayer;
class GrSeries;
class ObsGrpLabel;
class DrawObj;
class GrTextObject;
class StatGraphLayerList;
class fstringArray;
class diskBuffer;
class workIOFile;
struct ObjRef;
class GrCreateOpt;
class nobject;
class vmatrix;
class Matrix;
class vsample;
struct GrLineStyle;
struct GrAxisRecord;
struct GrTypePair;
struct EnhancedMetafileExport;
struct MetafileExport;
struct EpsExport;
struct BitmapExport;
class GraphEditWindow;

// The observation axis as the layout lays it out, in device pixels: the
// inset before the first observation, the gap before each observation
// group and the width of one element's slot (bars, spikes, ranges); the
// line form gives the distance between observations and the offset of the
// first from the plot's left edge.
struct ObsAxisLayout {
  double inset = 0;
  double groupGap = 0;
  double slotWidth = 1;
  double distance = 1;
  double firstOffset = 0;
};

class Graph : public viewObject, public GraphObject {
 public:
  // A graph of one type pair: the common initialisation; parent is the
  // parent graph object (null for a top-level graph). The pending set is
  // applied once by the code that shows the graph; it is not owned.
  Graph(uint32_t type, uint32_t subKind, GraphObject* parent, const GrAttributes* pendingAttributes);
  // The merge of the graphs of the list: a single graph, or a matrix
  // layout, becomes one member, any other multiple graph gives its members.
  // Anything that is not a graph is error 73 and ends the merge.
  explicit Graph(std::span<nobject* const> graphs);
  // Releases the drawing record, clears, then the object parts go.
  ~Graph() override;

  // The stored record (type 79, graph/records/graph_record.cpp): the
  // object block, the attribute set without its nested set, samples,
  // layout words, labels, layers and the graph text.
  void write(workIOFile& file, ObjRef& ref) override { writeRecord(file, ref); }
  void writeRecord(workIOFile& file, ObjRef& ref) override;
  // Fills a new graph from the record open in the buffer; false with the
  // thread's error set.
  bool readRecord(diskBuffer& record);
  // The factory's reading constructor of record 79 and of the older graph
  // forms 46, 56 and 69.
  static object* constructFromRecord(diskBuffer& record, int32_t variant);
  // The older layouts (graph/records/older_records.cpp): form 4, and the
  // graph record of files up to 800549 after its object block.
  bool readForm4(diskBuffer& record);
  // Graph form 3 (record 22) with its legacy settings (24), legends (21)
  // and data as floats in its trailing block.
  bool readForm3(diskBuffer& record);
  bool readOlderFields(diskBuffer& record);
  // The children first, then the axis label fonts and the graph itself,
  // which takes the units as its resolution.
  void rescale(int32_t newScale) override;

  // Object queries.
  int32_t typeCode() const override { return 4; }
  bool isGraph() const override { return true; }
  int32_t kind() const override { return 0; }
  Graph* asGraph() override { return this; }
  const Graph* asGraph() const override { return this; }
  double pixelsPerPointX() const override { return 100 * unitsX; }
  double pixelsPerPointY() const override { return 100 * unitsY; }
  int32_t unitScale() const override { return resolution; }
  bool isMovable() const override;

  // Life cycle.
  void init(uint32_t type, uint32_t subKind);
  void clear();
  // Makes this graph a deep copy of other: attribute set, layers and their
  // data, samples, layout words and labels.
  void copyFrom(const Graph& other);
  // A member graph for the target (or a free-standing copy without one),
  // made a deep copy of this graph.
  GraphObject* cloneInto(Graph* target) const override;
  // The free-standing copy an export draws, bound to the same live source
  // so that its labels and names still resolve.
  std::unique_ptr<Graph> cloneForExport() const;
  // The frozen copy an output spool keeps: a deep copy that stands alone,
  // bound to no live source.
  nobject* frozenCopy() override;
  // The object's copy: a deep copy of the graph, named into the active page
  // when a name is given.
  nobject* copy(const vstring& name) const override;

  // Layers.
  int32_t layerCount() const { return static_cast<int32_t>(layers_.size()); }
  GraphLayer* layer(int32_t i) const;
  // Inserts at index (clamped: 32000 appends), renumbering the layers and
  // inserting the type pair in step. A box-plot type makes the creation
  // options box-plot options. Answers the layer.
  GraphLayer* insertLayer(std::unique_ptr<GraphLayer> layer, uint32_t type, uint32_t subKind, int32_t index);
  // A box-plot layer for kind byte 5, else a plain layer of kind 5.
  GraphLayer* addLayer(uint32_t type, uint32_t subKind, int32_t index);
  // The statistical layers of a distribution or quantile-quantile graph
  // over the source (graph/statlayers/layer_helpers.cpp): from the list, or
  // from an empty list of the kind when none is given. Errors the layers
  // leave are cleared; the last layer made.
  GraphLayer* buildDistributionLayers(object* source, vsample* sample, StatGraphLayerList* layers, int32_t a);
  GraphLayer* buildQuantileLayers(object* source, vsample* sample, StatGraphLayerList* layers, int32_t a);

  // The layers of a list over a sample by the type words: box plots,
  // distribution and quantile-quantile layers when options are given, else
  // one plain layer whose elements are the list's columns (named from the
  // labels when given). The layer made last.
  GraphLayer* buildLayers(uint32_t type, uint32_t subKind, const vmatrix* list, vsample* sample,
                          GrCreateOpt* createOptions, const vstring* labels, int32_t first);
  // One box per column of the list over the sample, with the options'
  // quantile method and outlier flag (defaults without options).
  GraphLayer* buildBoxPlot(uint32_t type, uint32_t subKind, const vmatrix& list, vsample* sample,
                           GrCreateOpt* options);
  // A categorical graph of the source's series split by the factors of
  // the attribute set's by-factor options (defaults for the type when it
  // has none), over the sample. False with the error pending: 1776, 1777,
  // 1779, 2134 or the factors' own.
  bool buildCategorical(const vmatrix& source, uint32_t type, uint32_t subKind, bool panel, vsample* sample);
  // Axis border graphs (bits 0x300000 of borderKind: 0x100000 box plots,
  // 0x200000 histograms, 0x300000 kernel densities): one strip per series
  // of the source, in the slot of the axis the series is drawn against,
  // for XY, line, bar, area, spike and dot graphs; nothing for others.
  void addAxisBorders(uint32_t modifiers, uint32_t borderKind, const vmatrix& source, vsample* sample,
                      int32_t firstMember);
  // The strip of one series; null when it has no data.
  Graph* makeBorderGraph(uint32_t borderKind, const vmatrix& series, vsample* sample, int32_t slot);
  // The layout of a strip: its frame, style and place beside its parent,
  // then its scales with the parent's along the slot's axis.
  void layoutBorderGraph();
  void finishBorderAxes();

  // Seasonal graphs of a series (a group's first member) over the sample:
  // the panel form (kind byte 0x30, a panel per season with its mean) or
  // the overlay form (a line per season over the years). Errors 75, 1119
  // and 1124.
  GraphLayer* buildSeasonalLayer(uint32_t type, const vmatrix* source, vsample* sample);
  // The walk of a seasonal graph: season and year of every observation in
  // the sample from the first to the last.
  struct SeasonalWalk {
    struct Cell {
      int32_t season;
      int32_t year;
      double value;
    };
    int32_t first = 0;
    int32_t last = -1;
    int32_t seasons = 0;
    int32_t years = 0;
    int32_t gap = 0;
    int32_t firstYear = 0;
    std::vector<Cell> cells;
  };
  static void seasonalWalk(const vmatrix& series, const vsample& range, SeasonalWalk& walk);
  // R = S x (Y + G) - G rows: the values of season s at rows s x (Y + G) + y
  // and the season's mean beside them.
  static std::unique_ptr<Matrix> seasonalPanelData(const SeasonalWalk& walk);
  // Y rows of S seasons.
  static std::unique_ptr<Matrix> seasonalOverlayData(const SeasonalWalk& walk);

  // Samples.
  vsample* sample();
  vsample* unionSample();
  // A layer's sample is going: the graph forgets it when it caches it.
  void forgetSample(const vsample* going);
  // A layer took a new sample (the cache follows it, an owned union goes).
  void layerSampleChanged(vsample* newSample);

  // Attributes.
  GrAttributes* attributes() const { return attributes_.get(); }
  bool isMultiple() const;
  bool isPlainFamily(int32_t k) const;
  void linkMemberAttributes();
  void applyPendingAttributes();
  void applyAttributes(const GrAttributes* source, uint32_t groups, uint32_t modifiers);
  void propagateToMembers(uint32_t groups, uint32_t modifiers);
  void applyDefaultStyles(bool keepAxes);
  void attachStyles();
  void setLineStyle(int32_t i, uint32_t colour, int32_t pattern, double widthPoints, int32_t symbol,
                    int32_t symbolSize);
  void setDefaultLineStyle(int32_t i, int32_t n);
  void setDefaultFill(int32_t i, int32_t n);
  void setElementFillColour(int32_t i, uint32_t colour);
  GrAxisRecord* axisRecord(int32_t axis) const;

  // The rebuilds of a bound graph (graph/build/graph_views.cpp): each asks
  // the drawing to stop, waits until it has ended and runs under one
  // process-wide lock. From the source's data under the stored type words,
  // or under a new attribute set, which the source keeps.
  void abortDrawing();
  [[nodiscard]] bool rebuildFromSource();
  [[nodiscard]] bool applyAttributeSet(const GrAttributes& set);

  // The layout is stale: the next drawing lays the top graph out again.
  void refreshTopGraph();
  void markRelayout() { relayoutPending = 1; }
  void setModifiedTime(int64_t stamp);
  bool hasSource() const { return source != nullptr; }
  // The follow flag from the current source: a live graph's update rules
  // (graph/build/live_graph.cpp), 1 for another source on a page, 0 without
  // a source.
  void refreshFollowFlag();

  // Member iteration over the leaf graphs of a multiple graph, depth first;
  // the cursor is the calling thread's.
  Graph* firstMember();
  Graph* nextMember();
  Graph* lastMember();
  // The same walk with a cursor the caller holds.
  Graph* nextMemberOf(Graph*& cursor);
  Graph* buildMemberChain(Graph* tail);
  void resetTopMemberChain();

  // Accessors.
  GrTypePair typeWords(int32_t i) const;
  void setGraphType(uint32_t type, uint32_t subKind, int32_t i);
  bool isType(uint32_t type, uint32_t subKind, int32_t i) const;
  void setFrameSize(double widthInches, double heightInches);
  void setAttributeBit5(bool on);
  bool attributeBit5() const;
  int32_t elementStyleOffset() const;
  GrLineStyle* styleRecordAt(int32_t i) const;
  vstring& styleText(int32_t i) const;
  void setSeriesLegendText(int32_t i, const vstring& text);
  void markSeriesLegend(int32_t i);
  void countLayerElements();
  // The layer holding element i and i's index within it; null beyond.
  GraphLayer* layerOfElement(int32_t i, bool byDrawn, int32_t* indexInLayer) const;
  GrSeries* elementAt(int32_t i, bool byDrawn, int32_t* layerFirst) const;
  void setElementLayerValue(int32_t i, int32_t value);
  uint32_t elementDisplayColour(int32_t i) const;
  bool drawsInColour() const;
  // Values run along the horizontal axis: an observation-family graph whose
  // first layer's first element is on a horizontal axis.
  bool isRotated() const;
  int32_t obsCount() const;
  int32_t maxMemberElementCount();
  int32_t maxMemberLineCount();
  int32_t maxMemberFillCount();
  int64_t drawComplexity(bool weighted);
  // Inches of the graph's extent, once no drawing runs on it.
  double widthInches() const;
  double heightInches() const;
  // Value axes (0 left, 1 right, 2 bottom, 3 top): the range of the data
  // drawn against an axis, whether all of it is positive (so that a log
  // scale can be honoured), the axis length in inches, and the range, ticks
  // and mapping kind of the axis, kept in its scale state.
  void dataRangeOfAxis(int32_t axis, double& low, double& high, bool& integer) const;
  bool allPositiveOnAxis(int32_t axis) const;
  double axisLength(int32_t axis);
  void computeAxisRange(int32_t axis);
  // Resets the element counts of the axes and lets every layer settle its
  // elements' axes (preferred counts over all layers; -1 none).
  void rebuildScales(int32_t preferred);
  // Prepares the layers and computes the range of every axis that carries
  // elements; an axis without elements loses its scale state.
  void buildScaleObjects();
  // Puts the observation axis's time scale object in slot 4 when the graph
  // is drawn against observations and takes it out when not; another scale
  // object there stays (graph/axis/time_scale.cpp).
  void placeObservationScale();
  // With overlapping dual scales: extends the left or right scale with
  // fewer steps so that both have as many.
  void alignDualScaleTicks();
  // The maps from values to device coordinates over the plot area, then
  // the layers prepare their elements with them.
  void computeAxisMappings();

  // Inner margins in device units (unscaled: at one device unit per graph
  // unit).
  int32_t indentWidthPixels(bool unscaled);
  int32_t indentHeightPixels(bool unscaled);
  // Bar slots one observation needs over the layers.
  int32_t barsPerObservation() const;
  struct BarGeometry {
    int32_t slots = 0;  // P: bar slots over all observations
    int32_t observations = 0;
    double barWidth = 0;
    int32_t gap = 0;
    int32_t margin = 0;
  };
  BarGeometry barGeometry(const GraphLayer* layer);
  // The pixel distance between observations and the first one's offset
  // from the plot's left edge.
  void observationStep(const GraphLayer* layer, double& step, double& offset);
  // Sets obsAxis from the bar geometry or the observation step.
  void layoutObservationAxis();

  // Frame sizing: the factor (0.5 to 2) that shrinks members of a
  // multiple graph with their number, and the frame in inches that pies
  // and upright bar-like graphs size from their content.
  double memberScaleFactor();
  double frameHeightInches();
  double frameWidthInches();
  int32_t inchesToPixelsX(double x) const;
  int32_t inchesToPixelsY(double x) const;
  GrRect plotRectOf(bool swap, bool second) const;
  GraphDrawRecord* activeDrawThread() const;
  // Returns once no drawing of the top graph is under way. A drawing lays
  // the graph out (its legend and axis titles are made again), so whatever
  // reads or changes the graph from outside its drawing waits first: a copy,
  // a record, an output, a procedure.
  void awaitDrawingEnd() const;
  // The layout pass: the scale on the device, the frame and plot
  // rectangles, tick and label pens, axis ranges and mappings, legend and
  // axis titles, then every child; a laid-out graph is left as it is until
  // its layout is made stale.
  void layout() override;
  // The frame's part of the pass: units from the parent or the device, the
  // plot and frame rectangles and the axis mappings.
  void layoutFrame();
  // The box of the graph and its children (without the legend when asked);
  // a top-level graph adds the margin of its context kind.
  GrRect extentWithMargins(bool skipLegend, bool withMargin) const;
  int32_t sizeInHundredthsOfPoints() const;
  // How far the graph reaches on a side (0 left, 1 right, 2 bottom, 3 top)
  // with the axis objects beyond its frame, in the graph's own units: the
  // left and top as negative offsets from the frame, the right and bottom
  // from its origin. A multiple graph takes the union of its members'
  // (graph/objects/graph_legend.cpp, where texts and legends are placed).
  int32_t outerBox(int32_t side) const;
  // The same for placing a legend: on the left and at the bottom it also
  // reaches over the axis title of that side, or at the bottom over the
  // room of free texts placed there.
  int32_t outerBoxWithTitles(int32_t side) const;
  // Takes the layout lock and lays the graph out on a screen device when it
  // is not laid out; the lock stays held for the caller.
  void measureWithPaintDC();
  // The extent with margins as measured on a screen device, in graph units;
  // releases the lock measureWithPaintDC took.
  void extentWithPaintDC(int32_t& widthOut, int32_t& heightOut);
  // Rebuilds the legend (slot 7) and the axis titles (slots 5 and 6)
  // (graph/objects/graph_legend.cpp).
  void buildLegend();
  // The background of a top-level graph and the fill of the plot area.
  void drawFrame();
  // Lays a top-level graph out and paints its frame, before the passes.
  void prepareDraw();
  // The whole drawing: prepareDraw, then the passes.
  void drawObject();

  // The lines and shades of the graph (and its members): without a model
  // they return to the attribute set's defaults; with one, those on the
  // same kind of position and of the same kind (line or band) take its
  // look. The graph is then marked modified.
  void applyLineShadeStyleToAll(const DrawObj* model);
  // Text objects the same way: the model's frame, fill and text colours and
  // font height, or without one the attribute set's text-object defaults;
  // titles are sized again. The members' form first gives every member
  // graph this graph's text-object defaults.
  void applyTextStyleToAll(const GrTextObject* model);
  void applyTextStyleToMembers(const GrTextObject* model);

  // Editing (graph/objects/graph_editing.cpp). The added objects are
  // appended from slot 8 on; texts re-lay the top graph out. keep false
  // marks an object that a rebuild of the view drops.
  // A centred title above the graph; none for an empty text.
  GrTextObject* addTextLabel(const vstring& text, bool inBox, bool keep);
  GrTextObject* addTextObjectAt(const vstring& text, int32_t atX, int32_t atY, double points, bool inBox,
                                int32_t tabStop, bool keep);
  // Placed by the letter: L left, R right, B below, anything else above.
  GrTextObject* addJustifiedText(const vstring& text, char letter, double points, bool inBox, int32_t tabStop,
                                 bool keep);
  // A line at a value of an axis (colour -1: the default), a band between two.
  DrawObj* addDrawObject(int32_t axis, double value, int64_t colour, int32_t pattern, double widthPoints);
  DrawObj* addShadeObject(int32_t axis, double from, double to, int64_t colour);
  // Removes the title that addTextLabel added.
  void removeTitle();
  // After a build from the data of what `old` was built from: the texts,
  // lines and shades added to `old` and its members come over to this
  // graph and its members of the same place, and what the build makes
  // again but was taken off `old` is taken off here; each member takes
  // the attribute groups given of the old member of its place.
  void carryEditsFrom(const Graph& old, uint32_t groups, uint32_t modifiers);
  GrAxisRecord* setAxisMode(int32_t axis, int32_t scaleKind, bool inverted);
  GrAxisRecord* setAxisTickStyle(int32_t axis, int32_t style);
  GrAxisRecord* setAxisLabelsShown(int32_t axis, bool shown);
  GrAxisRecord* setAxisFlag2(int32_t axis, bool on);
  // Mode 2 takes valid bounds as the user range; mode 3 holds them in the
  // scale, every other mode (or bad bounds) resets what the scale holds.
  GrAxisRecord* setAxisRange(int32_t axis, int32_t mode, double minimum, double maximum);
  // Grid lines off on every axis (of every member).
  void clearAxisBit2();
  // The option code on the graph or every member; false at the first refusal.
  [[nodiscard]] bool setOptionAll(int32_t code, int32_t value);
  // A: every series on the first axis; D: the first series there and the
  // others on the second; X: as D with overlapping scales.
  void setDualScaleMode(char letter);

  // Templates (graph/pages/graph_templates.cpp): the look of another
  // graph, a template file, a built-in style or the global defaults. Copy
  // mode 0 attributes, 1 with the template's free objects, 2 with the
  // defaults applied to the graph's own objects. 1 when applied.
  int32_t applyTemplate(const vstring& text, int32_t copyMode, bool redraw, bool bold, bool wide, bool recolour,
                        bool axis, bool legend);
  int32_t applyTemplateCommand(const vstring& name, std::span<const vstring> options);
  void applyTemplateAttributes(Graph* templateGraph, const GrAttributes& set, int32_t copyMode, bool bold,
                               bool wide, bool recolour, bool axis, bool legend);
  void copyTemplateObjects(const Graph& templ);
  void copyTemplateGraph(Graph& templ, uint32_t groups, uint32_t modifiers);
  // RESET and the T=, O= and E= options of the type-change commands.
  void applyTypeTemplateOptions(std::span<const vstring> options);
  // The graph procedures built so far: TEMPLATE; the others are the
  // default ones of every object.
  viewObject* runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) override;
  viewObject* runView(int32_t code, int32_t flags) override;
  // PRINT under OUTPUT: the graph as a picture of the output's file.
  bool writeOutput(OutputFilter& filter, Spool& spool, const OutputRange& range) override;

  // The graph procedures of the command language (graph/commands/ and
  // graph/options/). Options are the command's upper-cased option strings
  // (an empty one ends them); argument texts are upper-cased outside quotes,
  // and the procedures that keep what the user typed take it back from the
  // raw command line. Each stops at the first error and leaves it pending.
  void runExportCommand(int32_t code, std::span<const vstring> options, const vstring& arguments);
  void runAddTextCommand(std::span<const vstring> options, const vstring& arguments);
  void runNameCommand(std::span<const vstring> options, const vstring& arguments);
  void runDrawCommand(std::span<const vstring> options, const vstring& arguments);
  void runAlignCommand(std::span<const vstring> options);
  void runDrawDefaultCommand(const vstring& arguments);
  void runTextDefaultCommand(const vstring& arguments);
  void runTypeChange(int32_t code, std::span<const vstring> options);
  // The free texts (from slot 8) at a position code 0 to 3.
  void removeTextAt(int32_t position);
  bool hasTextAt(int32_t position);
  void runOptionsCommand(const vstring& arguments, std::span<const vstring> options);
  void applyLetterOptions(std::span<const vstring> options);
  void setSizeOption(const vstring* arguments);
  void setFrameOption(const vstring& text);
  bool frameSideShown(int32_t side) const;
  void setAttributeOption(int32_t code, vstring* arguments);
  void setGridOnTop(bool on);
  void runScaleCommand(const vstring& arguments, std::span<const vstring> options);
  void runDateLabelCommand(const vstring& arguments);
  void runSaveCommand(const vstring& fileName, std::span<const vstring> options);
  void runSetElemCommand(const vstring& arguments, std::span<const vstring> options);
  void runSetBoxElemCommand(const vstring& arguments);
  void runLegendCommand(const vstring& arguments, std::span<const vstring> options);
  void runTypeCommand(const vstring& arguments, std::span<const vstring> options);
  void runSetFontCommand(const vstring& arguments);
  void applyFontTargets(const vstring& arguments);
  void runSetObsLabelCommand(const vstring& arguments, std::span<const vstring> options);
  void runSortCommand(std::span<const vstring> options);
  // Sorts the observations by up to three keys (-1 the observation labels,
  // else a series element from 0), orders 0 ascending and 1 descending; 1
  // when the order changed.
  int32_t sortObservations(const int32_t keys[3], const int32_t orders[3]);
  // The "Sort Order" dialog: the checks, the keys chosen, the question and
  // the sort. False when refused or cancelled.
  bool sortDialog();
  // The label series of the graph, or of each member of a multiple graph,
  // again by its stored name (graph/pages/label_series.cpp): with bind set a
  // series found replaces custom labels in use by its texts, which stay
  // when the graph no longer updates; without, the bound series goes.
  void rebindLabelSource(bool bind);
  // After a change of observation labels of the kind (0 current, 1 blank,
  // 2 series, 3 numbers) with the labels fixed or not before: members that
  // bind their label series get its texts again. Answers a.
  int32_t refreshSeriesLabels(int32_t a, int32_t fixedFlag, int32_t kind);

  // Multiple graph layout (graph/model/multiple_layout.cpp): the automatic
  // grid, the square and the triangular matrix. 0 for a single graph.
  int32_t rebuildLayout(int32_t requestedColumns);
  void layoutAuto(int32_t requestedColumns);
  int32_t autoColumns();
  // The spacings (hundredths of an inch) that keep the members' axis
  // labels apart, measured under the layout lock.
  void autoSpacing(int32_t requestedColumns, int32_t& hOut, int32_t& vOut);
  void alignMemberGraphs(int32_t requestedColumns, int32_t h, int32_t v);
  // Members moved to a 0.1 inch margin; the graph sized around them.
  void normaliseMemberPositions();
  void layoutSquareMatrix(bool hideLabels);
  void layoutTriangle(bool hideLabels, int32_t h, int32_t v);

  // Output. Printing goes to the print settings' destination first, else
  // to the printer. The exports draw this graph (callers hand them a copy
  // from cloneForExport) and answer false with error 1717 or 1536 pending.
  void print() override;
  void defaultExportSize(double& width, double& height);
  [[nodiscard]] bool exportEnhancedMetafile(const EnhancedMetafileExport& request);
  [[nodiscard]] bool exportMetafile(const MetafileExport& request);
  [[nodiscard]] bool exportEps(const EpsExport& request);
  [[nodiscard]] bool exportBitmap(const BitmapExport& request);
  // The copy command (graph/output/graph_clipboard.cpp): the options
  // dialog when the settings ask for it, then the metafile and a PNG on the
  // clipboard. False when cancelled or failed (the clipboard unchanged).
  bool copyToClipboard();
  // The interactive save (graph/output/graph_save_dialog.cpp): the save
  // dialog, then the export of a copy in the chosen type and size. False
  // when cancelled or failed.
  bool saveToFileWithDialog();

  // The graph options sheet (graph/pages/graph_edit_commands.cpp) through
  // the installed runner, opened on a start page (graph/model/
  // options_sheet.h); 0 when no sheet is installed or it was cancelled.
  int32_t runOptionsSheet(bool ownWindow, int32_t mode);
  // The graph window's edit commands by index: 0 and 1 the options sheet, 2
  // the position of member graphs, 3 and 6 lines and shading, 4 the
  // template page, 5 text, 7 the selected object's editor, 8 the save
  // dialog, 9 sort, 10 extract; any other index is answered as it came.
  int32_t runEditCommand(int32_t index, GraphEditWindow* window);
  // Text, lines, shading and sorting are for frozen graphs: the top graph
  // has no source, or a live graph is its source.
  bool allowsObjectEdits() const;
  // The editor of a graph object that opens the options sheet: the graph
  // itself, its legend and axis titles; 0 for any other object.
  int32_t editObjectInSheet(GraphObject& object, bool ownWindow);

  // The drawing passes: user objects behind the data, the reserved objects,
  // the layers under a clip to the plot, the frame border, then the objects
  // drawn on top.
  void draw() override;
  // Layers by their drawing order 0 to 10, the last layer of an order first.
  void drawLayers();
  // The sides of the plot frame the frame code draws.
  void drawFrameBorder();
  // Left, right, bottom, top: which sides a frame code draws (code 0: the
  // sides that carry axes).
  void frameSides(int32_t code, bool sides[4]) const;
  // Whether lines may be smoothed: the user's setting and the graph's mode
  // allow it, the graph is a line or XY graph, and its first layer has fewer
  // than 800 observations (2,400 with the mode on).
  bool antialiasAllowed(bool userSetting) const;
  // 0 automatic, 1 on, 2 off for the context drawn on.
  int32_t antialiasMode(bool userSetting, bool hasWindow) const;

  // Called by drawing every 400 observations and between objects: lets the
  // user break in and answers true when the drawing must stop (a break, or
  // an abort asked of the top graph's drawing record).
  bool pumpDuringDraw();
  // The hover tip at a pane point: the tip of the data point nearest it
  // within the tip radius (the point moves to it), "n obs" when n points
  // coincide there, or empty.
  vstring hoverText(int32_t point[2]);
  // The status line's text for a pane point: the observation under it
  // (graphs against observations), then the value of every axis in use,
  // bottom, top, left and right, between "  |  " (graph/axis/time_scale.cpp).
  std::string coordinatesText(int32_t x, int32_t y) const;
  // The radius a tip searches: 8% of the frame's smaller extent, at least
  // 20 pixels.
  static double tipRadius(int32_t frameWidth, int32_t frameHeight);
  // Observations a layer walk draws between two pumps.
  static constexpr int32_t kObservationsPerPump = 400;
  // Takes a drawing record shared with a drawing thread (held once here).
  void setDrawRecord(GraphDrawRecord* record);
  bool firstLayerHasData() const;
  bool hasDualAxes() const;
  bool singleValueScale() const;
  bool hasNonObsAxis() const;
  bool isBoxPlot() const;
  bool allMembersBoxPlots();
  bool anyBoxPlot();
  void syncMemberAttributes();
  void detachNestedAttributes();
  int32_t fillStyleCount() const { return fillStyleTotal; }

  // Fields.
  int32_t elementTotal = 0;
  int32_t drawnTotal = 0;
  int32_t lineStyleTotal = 0;
  int32_t fillStyleTotal = 0;
  std::unique_ptr<fstringArray> obsLabels;
  std::unique_ptr<ObsGrpLabel> groupLabels;
  nobject* labelSeries = nullptr;
  const GrAttributes* pendingAttributes = nullptr;
  int32_t printing = 0;
  int32_t redrawRequested = 0;
  int32_t clipActive = 0;
  GrRect plotRect;
  GrRect frameRect;
  ObsAxisLayout obsAxis;
  double unitsX = 0;
  double unitsY = 0;
  int32_t tickLength = 1;
  int32_t labelGap = 1;
  int32_t layoutDone = 0;
  float scaleLow = 0;
  float scaleHigh = 0;
  int16_t columns = -1;
  int16_t hSpace = -1;
  int16_t vSpace = -1;
  int16_t blockSize = 1;
  float scaleFactor = -1;
  int32_t tickMode = 0;
  int32_t resolution = 72;
  int32_t memberIndex = -1;
  int32_t updateMode = -1;
  std::unique_ptr<vsample> secondSample;
  Graph* memberNext = nullptr;
  int32_t memberFlag = 0;
  int32_t relayoutPending = 0;
  vstring text;
  nobject* source = nullptr;
  // 1 when the graph follows the workfile sample (refreshFollowFlag).
  int32_t followSample = 0;
  // The graph's type is to be applied again even where it looks unchanged;
  // a live graph's window carries the mark over to the graph it rebuilds.
  int32_t rebuildMarked = 0;
  int32_t sourceWords[2] = {0, 0};

  // The screen's logical pixels per inch that pixel sizes use.
  static int32_t screenPixelsPerInch();

 protected:
  std::unique_ptr<GrAttributes>& attributeSlot() { return attributes_; }

 private:
  void setPensFromFrame();
  void fitTopGraphToDevice();
  void resetLayoutWords();
  void releaseDrawRecord();
  void renumberLayers();

  std::vector<std::unique_ptr<GraphLayer>> layers_;
  std::unique_ptr<GrAttributes> attributes_;
  GraphDrawRecord* drawRecord_ = nullptr;
  vsample* sample_ = nullptr;
  std::unique_ptr<vsample> ownedSample_;
};

// The float NA that marks unset scale bounds of a graph.
float graphFloatNA();

}  // namespace tamrix
