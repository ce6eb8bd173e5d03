/*
 * Gives statistical layers one interface for naming, defaults, validation, curve counts, drawing
 * and storage. Three middle classes group the kinds: scatter layers share a walk over column
 * pairs, distribution layers add a fill flag and a scale code, and quantile-quantile layers add a
 * reference line. A record is built from options, a specification or a stored buffer, can be
 * validated or adjusted for a view, and then reports its curve counts and adds its layers, with
 * computeLayer handling one column or pair at a time. The base holds the legend byte they share.
 * Assignment is deleted, so copies are made by clone or a copy constructor.
 */
#pragma once
// The option record of one statistical layer of a distribution, scatter or
// quantile-quantile graph: a small binary record of numbers and flags that
// the graph's layer list holds and the graph's workfile record stores. Each
// class converts to and from its specification record (the text form of
// commands and dialogs), which does its reading and validation.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graph/smoothing/choice_records.h"
#include "graph/smoothing/histogram_spec.h"
#include "graph/smoothing/interval_specs.h"
#include "graph/smoothing/kernel_spec.h"
#include "graph/smoothing/local_reg_spec.h"
#include "graph/smoothing/theory_dist_spec.h"
#include "runtime/missing_value.h"
#include "runtime/object.h"

namespace tamrix {

// Names are enough here, because this header uses these types only through pointers and
// references.
class ColumnList;
class IntVector;
class diskBuffer;
class Graph;
class GraphLayer;
class vsample;
struct LayerStyle;

// Base of the option records; callers can hold mixed kinds through it and ask each for its name,
// curve counts and layers. A new kind has to supply the pure virtual methods. computeLayer is not
// one of them: a class without an override compiles, but the call then reports an error and
// returns null.
class StatGraphLayerOptions : public object {
 public:
  StatGraphLayerOptions() = default;
  // Starts a fresh object base and copies only the legend byte. The implicit copy constructors of
  // the derived classes run through here, and so does clone.
  StatGraphLayerOptions(const StatGraphLayerOptions& other) : object(), legendStyle(other.legendStyle) {}
  // Deleting assignment here deletes the implicit one of the derived classes as well, so an
  // existing record can't be overwritten with =.
  StatGraphLayerOptions& operator=(const StatGraphLayerOptions&) = delete;

  // Adds the record's layers for every column (or column pair) of the
  // source to the graph; the last layer made.
  virtual GraphLayer* addToGraph(Graph& graph, int32_t& lineCounter, int32_t& fillCounter, object* source,
                                 vsample* sample, int32_t a, int32_t axisArgument, uint32_t flags,
                                 const LayerStyle* callerStyle);
  // The long (0) or short (1) name of the layer.
  virtual std::string displayName(int32_t form) const = 0;
  // The copy has the same class as the original and belongs to the caller.
  virtual std::unique_ptr<StatGraphLayerOptions> clone() const = 0;
  // Reads the class's specification record from the options and takes it over.
  virtual void setFromOptionList(OptionList list) = 0;
  // The same from comma-separated option text.
  void setFromText(const std::string& text);
  // Equal, field by field, to a record of the class built from no options.
  virtual bool isDefault() const = 0;
  // Validates through the specification record; an invalid record is
  // rewritten from it. Nonzero when valid.
  [[nodiscard]] virtual int32_t validate(int32_t commandMode);
  // Histogram and kernel-density records share one value scale in a list.
  virtual bool sharesDensityScale() const { return false; }
  // Adjusts the first record of a list built for a statistics view; the
  // result is 1.
  virtual int32_t applyViewDefaults() { return 1; }
  // These defaults describe one element drawn as one unfilled line; classes with several levels,
  // brackets, fills or a reference line override them.
  virtual int32_t elementCount() const { return 1; }
  virtual int32_t lineCurveCount(uint32_t /*flags*/) const { return 1; }
  virtual int32_t fillCurveCount(uint32_t /*flags*/) const { return 0; }
  // Computes the layer of one column (or column pair) over the sample's
  // observation indices and adds it to the graph; the labels are the
  // column's, the second only for pairs.
  virtual GraphLayer* computeLayer(Graph& graph, int32_t& lineCounter, int32_t& fillCounter,
                                   const ColumnList& columns, const IntVector& observations,
                                   const std::string& name, const std::string& label,
                                   const std::string& secondLabel, uint32_t flags, const LayerStyle* style);
  // The position of the kind among its list's kinds.
  virtual int32_t layerKind() const = 0;

  // The stored record: its type code and fixed size, and its fields.
  virtual int16_t recordType() const = 0;
  // Has to equal the bytes that writeFields puts out plus 1 for the legend. A new field needs a
  // change here, in writeFields and in the reading constructor together.
  virtual int32_t recordBytes() const = 0;
  // The kinds in this header supply only their fields; this one method opens the record, appends
  // the legend and finishes it for them.
  void write(workIOFile& file, ObjRef& ref) override;

  // Legend access; nothing while an error is pending.
  void setLegendChoice(const LegendChoice& choice);
  void legendChoiceTo(LegendChoice& choice) const;

  // Not compared by the isDefault methods of this header, so a changed legend alone leaves a
  // record default.
  uint8_t legendStyle = 0;

 protected:
  // The fields in record order, before the legend byte.
  virtual void writeFields(diskBuffer& record, workIOFile& file) const = 0;
};

// Adds only the walk over column pairs; the curve of a single pair is left to computeLayer of the
// derived class.
class ScatplotLayerOptions : public StatGraphLayerOptions {
 public:
  using StatGraphLayerOptions::StatGraphLayerOptions;
  // The scatter kinds walk the column pairs of a group or matrix.
  GraphLayer* addToGraph(Graph& graph, int32_t& lineCounter, int32_t& fillCounter, object* source,
                         vsample* sample, int32_t a, int32_t axisArgument, uint32_t flags,
                         const LayerStyle* callerStyle) override;
};

// Adds what a distribution graph asks beyond the base: whether a layer is filled and which value
// scale it needs. Kinds are numbered across its classes: histograms 0 to 3, kernel density 4,
// theoretical 5, empirical 6 to 9.
class DistGraphLayerOptions : public StatGraphLayerOptions {
 public:
  using StatGraphLayerOptions::StatGraphLayerOptions;
  // Each class below answers from its own fill byte, as the base class has none.
  virtual bool isFilled() const = 0;
  // The value scale: a histogram's own, 3 or 4 for empirical layers, 1 for densities.
  virtual int32_t scaleCode() const { return 1; }
};

// A scatter layer fitted with a kernel. Its fields are copied by toRecord and fromRecord of
// KernelRegSpec instead of one by one in this class.
class KernelRegOptions : public ScatplotLayerOptions {
 public:
  static constexpr int16_t kRecordType = 88;
  // While a constructor runs, the virtual call reaches this class's own setFromOptionList. With no
  // list the record takes the defaults of the specification, which is what isDefault compares
  // with.
  explicit KernelRegOptions(OptionList list = nullptr) { setFromOptionList(list); }
  explicit KernelRegOptions(const KernelRegSpec& spec) { setFromSpec(spec); }
  explicit KernelRegOptions(diskBuffer& record);

  std::string displayName(int32_t form) const override { return form == 1 ? "Kernel" : "Kernel Fit"; }
  std::unique_ptr<StatGraphLayerOptions> clone() const override {
    return std::make_unique<KernelRegOptions>(*this);
  }
  void setFromOptionList(OptionList list) override;
  bool isDefault() const override;
  int32_t validate(int32_t commandMode) override;
  int32_t lineCurveCount(uint32_t flags) const override;
  GraphLayer* computeLayer(Graph& graph, int32_t& lineCounter, int32_t& fillCounter, const ColumnList& columns,
                           const IntVector& observations, const std::string& name, const std::string& label,
                           const std::string& secondLabel, uint32_t flags, const LayerStyle* style) override;
  int32_t layerKind() const override { return 1; }
  int16_t recordType() const override { return kRecordType; }
  // The fit method takes 1 byte, the kernel settings 24 and the legend 1.
  int32_t recordBytes() const override { return 26; }

  void setFromSpec(const KernelRegSpec& spec);
  void toSpec(KernelRegSpec& spec) const;

  // Held as one block, so kernel fits and kernel densities use the same reading, writing and
  // comparison.
  KernelSetting kernelSettings;
  uint8_t fitMethod = 1;  // the degree of the local fit

 protected:
  void writeFields(diskBuffer& record, workIOFile& file) const override;
};

// A scatter layer fitted over a span of neighbours. The record keeps numbers where the
// specification keeps texts for the span, degree, points and iterations, so these pass through
// text when the record is validated.
class LocalRegOptions : public ScatplotLayerOptions {
 public:
  static constexpr int16_t kRecordType = 89;
  explicit LocalRegOptions(OptionList list = nullptr) { setFromOptionList(list); }
  explicit LocalRegOptions(const LocalRegSpec& spec) { setFromSpec(spec); }
  explicit LocalRegOptions(diskBuffer& record);

  std::string displayName(int32_t form) const override {
    return form == 1 ? "Nearest Neighbor" : "Nearest Neighbor Fit";
  }
  std::unique_ptr<StatGraphLayerOptions> clone() const override {
    return std::make_unique<LocalRegOptions>(*this);
  }
  void setFromOptionList(OptionList list) override;
  bool isDefault() const override;
  int32_t validate(int32_t commandMode) override;
  int32_t lineCurveCount(uint32_t flags) const override;
  GraphLayer* computeLayer(Graph& graph, int32_t& lineCounter, int32_t& fillCounter, const ColumnList& columns,
                           const IntVector& observations, const std::string& name, const std::string& label,
                           const std::string& secondLabel, uint32_t flags, const LayerStyle* style) override;
  int32_t layerKind() const override { return 2; }
  int16_t recordType() const override { return kRecordType; }
  // Span 8, evaluation points and iterations 4 each, five one-byte fields and the legend: 8 + 8 +
  // 5 + 1.
  int32_t recordBytes() const override { return 22; }

  void setFromSpec(const LocalRegSpec& spec);
  void toSpec(LocalRegSpec& spec) const;
  // Compares every field but the legend; isDefault is this test against a record built from no
  // options.
  bool equals(const LocalRegOptions& other) const;

  // This initializer and those below last only when a pending error stops the constructor from
  // filling the fields; otherwise the specification or the stored record sets them all.
  double span = 0.3;
  uint8_t degree = 1;
  // Also decides whether evalPoints matters: with 0 here, toSpec passes on 100 points whatever
  // evalPoints holds.
  uint8_t clevelandEvaluation = 1;
  int32_t evalPoints = 100;
  uint8_t bracketed = 0;
  uint8_t symmetricNeighbours = 0;
  uint8_t localWeighting = 1;
  // 0 means no robust fitting; any other count turns it on in toSpec.
  int32_t robustIterations = 0;

 protected:
  void writeFields(diskBuffer& record, workIOFile& file) const override;
};

// The plainest of the records: the inherited legend byte is all it holds and stores.
class OrthRegOptions : public ScatplotLayerOptions {
 public:
  static constexpr int16_t kRecordType = 90;
  explicit OrthRegOptions(OptionList list = nullptr) { setFromOptionList(list); }
  explicit OrthRegOptions(diskBuffer& record);

  std::string displayName(int32_t form) const override {
    return form == 1 ? "Orthogonal" : "Orthogonal Regression";
  }
  std::unique_ptr<StatGraphLayerOptions> clone() const override {
    return std::make_unique<OrthRegOptions>(*this);
  }
  void setFromOptionList(OptionList list) override;
  // No field but the legend could differ, and the legend is not compared.
  bool isDefault() const override { return true; }
  int32_t validate(int32_t /*commandMode*/) override { return 1; }
  GraphLayer* computeLayer(Graph& graph, int32_t& lineCounter, int32_t& fillCounter, const ColumnList& columns,
                           const IntVector& observations, const std::string& name, const std::string& label,
                           const std::string& secondLabel, uint32_t flags, const LayerStyle* style) override;
  int32_t layerKind() const override { return 3; }
  int16_t recordType() const override { return kRecordType; }
  // The legend byte alone, which the base class writes.
  int32_t recordBytes() const override { return 1; }

 protected:
  // The base declares this pure, so a body is required even though there is no field to write
  // before the legend.
  void writeFields(diskBuffer& /*record*/, workIOFile& /*file*/) const override {}
};

// A scatter layer with one element for each confidence level. The number of levels varies, so they
// are stored as a nested object while the record itself keeps a fixed size.
class ScatCellipseOptions : public ScatplotLayerOptions {
 public:
  static constexpr int16_t kRecordType = 91;
  explicit ScatCellipseOptions(OptionList list = nullptr) { setFromOptionList(list); }
  explicit ScatCellipseOptions(diskBuffer& record);

  std::string displayName(int32_t form) const override {
    return form == 1 ? "Ellipse" : "Confidence Ellipse";
  }
  std::unique_ptr<StatGraphLayerOptions> clone() const override {
    return std::make_unique<ScatCellipseOptions>(*this);
  }
  void setFromOptionList(OptionList list) override;
  bool isDefault() const override;
  int32_t validate(int32_t commandMode) override;
  // This is 0 for a record without levels, which can come from a stored record whose nested object
  // is null.
  int32_t elementCount() const override { return static_cast<int32_t>(levels.size()); }
  GraphLayer* computeLayer(Graph& graph, int32_t& lineCounter, int32_t& fillCounter, const ColumnList& columns,
                           const IntVector& observations, const std::string& name, const std::string& label,
                           const std::string& secondLabel, uint32_t flags, const LayerStyle* style) override;
  int32_t layerKind() const override { return 4; }
  int16_t recordType() const override { return kRecordType; }
  // The two flags and the legend take 3 bytes, which leaves 18 for the nested levels object.
  int32_t recordBytes() const override { return 21; }

  void setFromSpec(const EllipseSpec& spec);
  void toSpec(EllipseSpec& spec) const;
  // Takes the other's sizes (when it has any), flags and legend.
  void copyFrom(const ScatCellipseOptions& other);

  // Starts with one level; the reading constructor clears it before it takes the stored ones.
  std::vector<double> levels{0.95};
  // Goes to and from the display code of the specification.
  uint8_t ellipseOption = 1;
  uint8_t cFlag = 0;

 protected:
  void writeFields(diskBuffer& record, workIOFile& file) const override;
};

// Covers four histogram forms in one class, told apart by kind, which decides the name, the
// defaults and the position among the distribution kinds.
class HistogramOptions : public DistGraphLayerOptions {
 public:
  static constexpr int16_t kRecordType = 95;
  // Types 0 to 3; another sets error 500 and leaves the type unset.
  HistogramOptions(int32_t type, OptionList list);
  // The kind comes from the type in the specification, so none is passed here.
  explicit HistogramOptions(const HistogramSpec& spec) { setFromSpec(spec); }
  explicit HistogramOptions(diskBuffer& record);

  std::string displayName(int32_t form) const override;
  std::unique_ptr<StatGraphLayerOptions> clone() const override {
    return std::make_unique<HistogramOptions>(*this);
  }
  void setFromOptionList(OptionList list) override;
  bool isDefault() const override;
  int32_t validate(int32_t commandMode) override;
  bool sharesDensityScale() const override { return true; }
  int32_t applyViewDefaults() override;
  // Each form counts as one filled curve and no line, even when fill is 0, so isFilled and
  // fillCurveCount can disagree.
  int32_t lineCurveCount(uint32_t /*flags*/) const override { return 0; }
  int32_t fillCurveCount(uint32_t /*flags*/) const override { return 1; }
  GraphLayer* computeLayer(Graph& graph, int32_t& lineCounter, int32_t& fillCounter, const ColumnList& columns,
                           const IntVector& observations, const std::string& name, const std::string& label,
                           const std::string& secondLabel, uint32_t flags, const LayerStyle* style) override;
  // The four forms use positions 0 to 3, which is why kernel density starts at 4.
  int32_t layerKind() const override { return kind; }
  int16_t recordType() const override { return kRecordType; }
  // Five one-byte codes, two doubles, three more bytes and the legend: 5 + 16 + 3 + 1.
  int32_t recordBytes() const override { return 25; }
  bool isFilled() const override { return fill != 0; }
  // Replaces the base class's fixed 1 with the scale chosen in the options.
  int32_t scaleCode() const override { return scale; }

  void setFromSpec(const HistogramSpec& spec);
  void toSpec(HistogramSpec& spec) const;

  // Has to be set before options are read, since the specification is built for one type.
  uint8_t kind = 0;
  uint8_t scale = 0;
  uint8_t histOptionA = 1;  // axis-title mode
  uint8_t histOptionB = 1;  // anchor mode
  uint8_t binRule = 0;
  double anchor = 0;
  // NA until a width is set; toSpec passes it on only under the user's bin rule.
  double binWidth = NA;
  uint8_t shifts = 25;
  uint8_t rightClosed = 0;
  uint8_t fill = 1;

 protected:
  void writeFields(diskBuffer& record, workIOFile& file) const override;
};

// A density drawn from the same kernel settings as the kernel fit. setFromSpec puts the axis-title
// mode back to 0, so code that needs another mode has to set it afterwards.
class KernelDistOptions : public DistGraphLayerOptions {
 public:
  static constexpr int16_t kRecordType = 94;
  explicit KernelDistOptions(OptionList list = nullptr) { setFromOptionList(list); }
  explicit KernelDistOptions(diskBuffer& record);

  std::string displayName(int32_t form) const override { return form == 1 ? "Kernel" : "Kernel Density"; }
  std::unique_ptr<StatGraphLayerOptions> clone() const override {
    return std::make_unique<KernelDistOptions>(*this);
  }
  void setFromOptionList(OptionList list) override;
  bool isDefault() const override;
  int32_t validate(int32_t commandMode) override;
  bool sharesDensityScale() const override { return true; }
  int32_t applyViewDefaults() override;
  // Zero when the density is filled, since its curves are then counted by fillCurveCount instead.
  int32_t lineCurveCount(uint32_t flags) const override;
  int32_t fillCurveCount(uint32_t flags) const override;
  GraphLayer* computeLayer(Graph& graph, int32_t& lineCounter, int32_t& fillCounter, const ColumnList& columns,
                           const IntVector& observations, const std::string& name, const std::string& label,
                           const std::string& secondLabel, uint32_t flags, const LayerStyle* style) override;
  int32_t layerKind() const override { return 4; }
  int16_t recordType() const override { return kRecordType; }
  // Two one-byte fields, the 24-byte kernel block and the legend.
  int32_t recordBytes() const override { return 27; }
  bool isFilled() const override { return fill != 0; }

  void setFromSpec(const KernelDensitySpec& spec);
  void toSpec(KernelDensitySpec& spec) const;

  KernelSetting kernelSettings;
  uint8_t densityOption = 0;  // axis-title mode
  uint8_t fill = 0;

 protected:
  void writeFields(diskBuffer& record, workIOFile& file) const override;
};

// A theoretical density with three parameter slots and the settings for its estimation.
// QuantileTheoryOptions holds a whole record of this class as its distribution.
class TheoryDistOptions : public DistGraphLayerOptions {
 public:
  static constexpr int16_t kRecordType = 93;
  // Delegates to the transfer constructor, so a default record has the transfer's defaults and not
  // just the initializers below.
  TheoryDistOptions() : TheoryDistOptions(TheoryDistTransfer()) {}
  explicit TheoryDistOptions(const TheoryDistTransfer& transfer);
  explicit TheoryDistOptions(diskBuffer& record);

  std::string displayName(int32_t form) const override {
    return form == 1 ? "Theoretical" : "Theoretical Distribution";
  }
  std::unique_ptr<StatGraphLayerOptions> clone() const override {
    return std::make_unique<TheoryDistOptions>(*this);
  }
  void setFromOptionList(OptionList list) override;
  bool isDefault() const override;
  int32_t validate(int32_t commandMode) override;
  // There are no brackets here, so the flags play no part: this count and the fill count add up to
  // 1.
  int32_t lineCurveCount(uint32_t /*flags*/) const override { return fill != 0 ? 0 : 1; }
  int32_t fillCurveCount(uint32_t /*flags*/) const override { return fill != 0 ? 1 : 0; }
  GraphLayer* computeLayer(Graph& graph, int32_t& lineCounter, int32_t& fillCounter, const ColumnList& columns,
                           const IntVector& observations, const std::string& name, const std::string& label,
                           const std::string& secondLabel, uint32_t flags, const LayerStyle* style) override;
  int32_t layerKind() const override { return 5; }
  int16_t recordType() const override { return kRecordType; }
  // Distribution, fill and legend take 3 bytes, the parameters 24 and the estimation settings 8 +
  // 4 + 3.
  int32_t recordBytes() const override { return 42; }
  bool isFilled() const override { return fill != 0; }

  void setFromSpec(const TheoryDistTransfer& transfer);
  void toSpec(TheoryDistTransfer& transfer) const;
  bool equals(const TheoryDistOptions& other) const;

  // Both the transfer and the reading constructor fill this with defaults before they set the
  // other fields, so it has values even if an error stops the rest.
  DistEstimationSetting estimation;
  uint8_t distribution = 0;
  // NA marks a parameter without a value, and two NAs compare as equal.
  double parameters[3] = {NA, NA, NA};
  uint8_t fill = 0;

 protected:
  void writeFields(diskBuffer& record, workIOFile& file) const override;
};

// Covers four empirical curves in one class. Callers use the codes 6 to 9, while the field and the
// stored record hold 0 to 3.
class EmpiricalDistOptions : public DistGraphLayerOptions {
 public:
  static constexpr int16_t kRecordType = 96;
  // Kind codes 6 to 9 (CDF, survivor, log survivor, quantile); another sets
  // error 500.
  EmpiricalDistOptions(int32_t kindCode, OptionList list);
  // setFromSpec sets no kind, so the record stays at kind 0, the CDF; a caller that wants another
  // curve has to set kind itself.
  explicit EmpiricalDistOptions(const ConfidenceIntervalSpec& spec) { setFromSpec(spec); }
  explicit EmpiricalDistOptions(diskBuffer& record);

  std::string displayName(int32_t form) const override;
  std::unique_ptr<StatGraphLayerOptions> clone() const override {
    return std::make_unique<EmpiricalDistOptions>(*this);
  }
  void setFromOptionList(OptionList list) override;
  bool isDefault() const override;
  int32_t validate(int32_t commandMode) override;
  GraphLayer* computeLayer(Graph& graph, int32_t& lineCounter, int32_t& fillCounter, const ColumnList& columns,
                           const IntVector& observations, const std::string& name, const std::string& label,
                           const std::string& secondLabel, uint32_t flags, const LayerStyle* style) override;
  // Turns the stored kind back into its code: kind 3, the quantiles, gives 9.
  int32_t layerKind() const override { return 6 + kind; }
  int16_t recordType() const override { return kRecordType; }
  // The confidence level takes 8 bytes; kind, bands, method, fill and legend take 1 each.
  int32_t recordBytes() const override { return 13; }
  bool isFilled() const override { return fill != 0; }
  // Quantiles (kind 3) report scale 4, and the other three share 3, so a CDF and a survivor layer
  // agree on their scale.
  int32_t scaleCode() const override { return kind == 3 ? 4 : 3; }

  void setFromSpec(const ConfidenceIntervalSpec& spec);
  void toSpec(ConfidenceIntervalSpec& spec) const;

  uint8_t kind = 0;
  uint8_t confidenceBands = 1;
  // A probability from 0 to 1, both ends allowed; validate refuses anything else, NA included.
  double confidenceLevel = 0.95;
  uint8_t quantileMethod = 0;
  uint8_t fill = 0;

 protected:
  void writeFields(diskBuffer& record, workIOFile& file) const override;
};

// The option record of one statistical layer of a distribution, scatter or
// quantile-quantile graph.
class QQGraphLayerOptions : public StatGraphLayerOptions {
 public:
  using StatGraphLayerOptions::StatGraphLayerOptions;
  // The reference line is an element of its own and counts here even when the flags keep it out of
  // lineCurveCount.
  int32_t elementCount() const override { return referenceLine != 0 ? 2 : 1; }
  int32_t lineCurveCount(uint32_t flags) const override;

  // Declared for all the quantile kinds, though the symmetry record neither stores nor compares
  // it.
  uint8_t quantileMethod = 0;
  uint8_t referenceLine = 1;
};

// Sets the quantiles of one column against those of another, so it needs its own walk over column
// pairs, which the quantile base class does not provide.
class QuantileEmpiricalOptions : public QQGraphLayerOptions {
 public:
  static constexpr int16_t kRecordType = 98;
  explicit QuantileEmpiricalOptions(OptionList list = nullptr) { setFromOptionList(list); }
  explicit QuantileEmpiricalOptions(const QuantileBaseTransfer& transfer) { setFromSpec(transfer); }
  explicit QuantileEmpiricalOptions(diskBuffer& record);

  std::string displayName(int32_t form) const override {
    return form == 1 ? "Empirical Q-Q" : "Empirical Quantile-Quantile";
  }
  std::unique_ptr<StatGraphLayerOptions> clone() const override {
    return std::make_unique<QuantileEmpiricalOptions>(*this);
  }
  void setFromOptionList(OptionList list) override;
  bool isDefault() const override;
  // No combination of fields is refused, so validation never rewrites this record.
  int32_t validate(int32_t /*commandMode*/) override { return 1; }
  GraphLayer* computeLayer(Graph& graph, int32_t& lineCounter, int32_t& fillCounter, const ColumnList& columns,
                           const IntVector& observations, const std::string& name, const std::string& label,
                           const std::string& secondLabel, uint32_t flags, const LayerStyle* style) override;
  // The column pairs of a group or matrix.
  GraphLayer* addToGraph(Graph& graph, int32_t& lineCounter, int32_t& fillCounter, object* source,
                         vsample* sample, int32_t a, int32_t axisArgument, uint32_t flags,
                         const LayerStyle* callerStyle) override;
  // The quantile kinds are numbered theoretical 0, symmetry 1 and empirical 2, which is not the
  // order of their record types.
  int32_t layerKind() const override { return 2; }
  int16_t recordType() const override { return kRecordType; }
  // Reference line, quantile method and legend, one byte each.
  int32_t recordBytes() const override { return 3; }

  void setFromSpec(const QuantileBaseTransfer& transfer);
  void toSpec(QuantileBaseTransfer& transfer) const;

 protected:
  void writeFields(diskBuffer& record, workIOFile& file) const override;
};

// Sets the data against a theoretical distribution held as a complete nested record; setFromSpec
// and toSpec pass that part on to the nested record's own methods.
class QuantileTheoryOptions : public QQGraphLayerOptions {
 public:
  static constexpr int16_t kRecordType = 99;
  explicit QuantileTheoryOptions(OptionList list = nullptr) { setFromOptionList(list); }
  explicit QuantileTheoryOptions(const QuantileTheoryTransfer& transfer) { setFromSpec(transfer); }
  explicit QuantileTheoryOptions(diskBuffer& record);

  std::string displayName(int32_t form) const override {
    return form == 1 ? "Theoretical Q-Q" : "Theoretical Quantile-Quantile";
  }
  std::unique_ptr<StatGraphLayerOptions> clone() const override {
    return std::make_unique<QuantileTheoryOptions>(*this);
  }
  void setFromOptionList(OptionList list) override;
  bool isDefault() const override;
  int32_t validate(int32_t commandMode) override;
  GraphLayer* computeLayer(Graph& graph, int32_t& lineCounter, int32_t& fillCounter, const ColumnList& columns,
                           const IntVector& observations, const std::string& name, const std::string& label,
                           const std::string& secondLabel, uint32_t flags, const LayerStyle* style) override;
  int32_t layerKind() const override { return 0; }
  int16_t recordType() const override { return kRecordType; }
  int32_t recordBytes() const override { return 3; }

  void setFromSpec(const QuantileTheoryTransfer& transfer);
  void toSpec(QuantileTheoryTransfer& transfer) const;

  // Has a fill and a legend of its own; the legend of the quantile layer is the inherited byte.
  TheoryDistOptions distribution;

 protected:
  void writeFields(diskBuffer& record, workIOFile& file) const override;
};

// A quantile layer that works with the plain QuantileBaseTransfer and takes just two of its
// fields.
class QuantileSymmetryOptions : public QQGraphLayerOptions {
 public:
  static constexpr int16_t kRecordType = 112;
  explicit QuantileSymmetryOptions(OptionList list = nullptr) { setFromOptionList(list); }
  explicit QuantileSymmetryOptions(diskBuffer& record);

  std::string displayName(int32_t form) const override {
    return form == 1 ? "Symmetry" : "Quantile Symmetry";
  }
  std::unique_ptr<StatGraphLayerOptions> clone() const override {
    return std::make_unique<QuantileSymmetryOptions>(*this);
  }
  void setFromOptionList(OptionList list) override;
  bool isDefault() const override;
  int32_t validate(int32_t /*commandMode*/) override { return 1; }
  GraphLayer* computeLayer(Graph& graph, int32_t& lineCounter, int32_t& fillCounter, const ColumnList& columns,
                           const IntVector& observations, const std::string& name, const std::string& label,
                           const std::string& secondLabel, uint32_t flags, const LayerStyle* style) override;
  int32_t layerKind() const override { return 1; }
  int16_t recordType() const override { return kRecordType; }
  // Reference line and legend, one byte less than the other two quantile records.
  int32_t recordBytes() const override { return 2; }

  // Only the reference line and the legend: the quantile method byte is
  // carried but not used.
  void setFromSpec(const QuantileBaseTransfer& transfer);
  // Leaves the method choice of the transfer as it was.
  void toSpec(QuantileBaseTransfer& transfer) const;

  TheoryDistOptions distribution;

 protected:
  void writeFields(diskBuffer& record, workIOFile& file) const override;
};

// Builds the option records the workfile stores, under their record codes.
void registerStatLayerRecordReaders();

}  // namespace tamrix
