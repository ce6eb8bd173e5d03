/*
 * Moves the settings of statistical graph layers between three forms: option text, a specification
 * record that reads and checks it, and the compact record stored in a workfile. Text goes into a
 * specification through setFromOptionList and from there into the fields through setFromSpec;
 * toSpec goes the other way, which validateThrough uses to check the fields and rewrite them. For
 * storage, write calls the class's writeFields and adds the legend byte, and the constructor
 * taking a diskBuffer reads the same fields in the same order. The steps share the thread's
 * pending error: while one is pending, conversions return early and fields keep their values.
 */
#include "graph/smoothing/layer_options.h"

#include "graph/smoothing/global_reg_options.h"

#include <algorithm>
#include <array>

#include "data/matrix/vector.h"
#include "objects/status_message.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {

// ---- the base ----

GraphLayer* StatGraphLayerOptions::computeLayer(Graph&, int32_t&, int32_t&, const ColumnList&,
                                                const IntVector&, const std::string&, const std::string&,
                                                const std::string&, uint32_t, const LayerStyle*) {
  // A class without its own computeLayer ends here, with an error and no layer. An error that is
  // already pending is kept, so the first cause is the one reported.
  if (!threadErrorPending()) threadErrorSet(errorcode::kNotYetImplemented);
  return nullptr;
}

void StatGraphLayerOptions::setFromText(const std::string& text) {
  if (threadErrorPending()) return;
  // The list handed on is a pointer into slots, so slots has to stay alive until setFromOptionList
  // has returned.
  const auto slots = spectext::splitOptions(text);
  setFromOptionList(slots.data());
}

// Accepts everything; classes with something to check override it. Nonzero means valid, the
// reverse of an error code.
int32_t StatGraphLayerOptions::validate(int32_t) { return 1; }

void StatGraphLayerOptions::write(workIOFile& file, ObjRef& ref) {
  if (threadErrorPending()) return;
  // recordBytes has to match what writeFields and the legend byte put in. For a kernel density
  // that is 2 single bytes, 24 bytes of kernel settings and 1 legend byte, 27 in all.
  diskBuffer record(file, recordType(), recordBytes());
  writeFields(record, file);
  // The legend goes last, so the reading constructors in this file take legendStyle last too.
  // Writing it elsewhere would shift the fields after it.
  record.writeByte(legendStyle);
  (void)record.finish(ref, nullptr, 0);
}

void StatGraphLayerOptions::setLegendChoice(const LegendChoice& choice) {
  if (threadErrorPending()) return;
  // Only the low byte is kept, since the record has one byte for it: a choice of 257 would be
  // stored as 1.
  legendStyle = static_cast<uint8_t>(choice.choice & 0xFF);
}

// Leaves the caller's choice as it was when an error is pending, so the choice alone does not show
// whether anything was copied.
void StatGraphLayerOptions::legendChoiceTo(LegendChoice& choice) const {
  if (threadErrorPending()) return;
  choice.choice = legendStyle;
}

namespace {

// Readers of a stored record: a pending error keeps the field's default.
void take(diskBuffer& r, uint8_t& v) {
  // The field's type picks the overload and so the number of bytes read: 1 here, 4 for int32_t, 8
  // for double. Changing a field's type in its class therefore changes how the stored record is
  // read.
  if (!threadErrorPending()) v = r.readByte();
}
// Each overload tests the error itself, so a constructor can run through its fields in a row: once
// an error is pending, the remaining fields keep the values they had.
void take(diskBuffer& r, int32_t& v) {
  if (!threadErrorPending()) v = r.readInt32();
}
void take(diskBuffer& r, double& v) {
  if (!threadErrorPending()) v = r.readDouble();
}

// Writes the 24-byte block that kernel fits and kernel densities share: kernel type 1, bandwidth
// 8, grid points 4, three flags of 1 each, endpoints 8. A change here alters the size of both
// records and must be matched in readKernelSetting and in both recordBytes.
void writeKernelSetting(diskBuffer& r, const KernelSetting& k) {
  r.writeByte(k.kernel);
  r.writeDouble(k.bandwidth);
  r.writeInt32(k.gridPoints);
  r.writeByte(k.linearBinning);
  r.writeByte(k.userBandwidth);
  r.writeByte(k.bracketed);
  r.writeDouble(k.endpoints);
}

// Mirrors writeKernelSetting field for field. The record holds no tags, so position alone decides
// which value lands in which field.
void readKernelSetting(diskBuffer& r, KernelSetting& k) {
  take(r, k.kernel);
  take(r, k.bandwidth);
  take(r, k.gridPoints);
  take(r, k.linearBinning);
  take(r, k.userBandwidth);
  take(r, k.bracketed);
  take(r, k.endpoints);
}

// A bracketed fit draws three curves in place of one, unless bit 0x200000 of the flags is set.
// With bracketed = 1, flags 0 gives 3 and flags 0x200000 gives 1; with bracketed = 0 the result is
// 1 either way.
int32_t bracketedCurves(uint8_t bracketed, uint32_t flags) {
  return bracketed != 0 && (flags & 0x200000u) == 0 ? 3 : 1;
}

// Validation through the specification record: an invalid record is
// rewritten from it, with the caller's error kept.
template <typename Spec, typename Record>
int32_t validateThrough(Record& record, int32_t commandMode) {
  // Starts from a default specification, so a setting that toSpec leaves alone, such as a
  // histogram anchor that is NA, keeps the specification's default.
  Spec spec;
  record.toSpec(spec);
  if (spec.validate(commandMode) != 0) return 1;
  // A setFromSpec that finds an error pending leaves the fields alone, so the rewrite has to run
  // inside this scope.
  const ThreadErrorScope keep;
  // The fields take the values the specification holds after validate. The result is still 0, so
  // the caller learns that the original settings were refused.
  record.setFromSpec(spec);
  return 0;
}

}  // namespace

// ---- kernel fit ----

KernelRegOptions::KernelRegOptions(diskBuffer& record) {
  // The fit method stands before the kernel block, as in writeFields.
  take(record, fitMethod);
  readKernelSetting(record, kernelSettings);
  take(record, legendStyle);
}

void KernelRegOptions::writeFields(diskBuffer& r, workIOFile&) const {
  r.writeByte(fitMethod);
  writeKernelSetting(r, kernelSettings);
}

void KernelRegOptions::setFromOptionList(OptionList list) {
  if (threadErrorPending()) return;
  const KernelRegSpec spec(list);
  setFromSpec(spec);
}

// Hands its own fields to the specification, which fills them; fromRecord in toSpec is the way
// back. A new field in this record therefore needs a change in KernelRegSpec too.
void KernelRegOptions::setFromSpec(const KernelRegSpec& spec) {
  spec.toRecord(kernelSettings, fitMethod, legendStyle);
}

void KernelRegOptions::toSpec(KernelRegSpec& spec) const {
  spec.fromRecord(kernelSettings, fitMethod, legendStyle);
}

// The reference record is built from no options, so it follows the defaults of the specification
// and not just the initializers in the class.
bool KernelRegOptions::isDefault() const { return kernelSettings.equals(KernelRegOptions().kernelSettings); }

int32_t KernelRegOptions::validate(int32_t commandMode) {
  return validateThrough<KernelRegSpec>(*this, commandMode);
}

int32_t KernelRegOptions::lineCurveCount(uint32_t flags) const {
  return bracketedCurves(kernelSettings.bracketed, flags);
}

// ---- nearest neighbour fit ----

LocalRegOptions::LocalRegOptions(diskBuffer& record) {
  // This order is the record layout: 8 bytes of span, degree and evaluation flag, 4 bytes of
  // evaluation points, three flags, 4 bytes of iterations, then the legend.
  take(record, span);
  take(record, degree);
  take(record, clevelandEvaluation);
  take(record, evalPoints);
  take(record, bracketed);
  take(record, symmetricNeighbours);
  take(record, localWeighting);
  take(record, robustIterations);
  take(record, legendStyle);
}

// Writes 21 of the record's 22 bytes; write adds the last one.
void LocalRegOptions::writeFields(diskBuffer& r, workIOFile&) const {
  r.writeDouble(span);
  r.writeByte(degree);
  r.writeByte(clevelandEvaluation);
  r.writeInt32(evalPoints);
  r.writeByte(bracketed);
  r.writeByte(symmetricNeighbours);
  r.writeByte(localWeighting);
  r.writeInt32(robustIterations);
}

void LocalRegOptions::setFromOptionList(OptionList list) {
  if (threadErrorPending()) return;
  const LocalRegSpec spec(list);
  setFromSpec(spec);
}

void LocalRegOptions::setFromSpec(const LocalRegSpec& spec) {
  if (threadErrorPending()) return;
  span = spec.span();
  degree = static_cast<uint8_t>(spec.degree());
  // The switches are reduced to 0 or 1, with any value other than 1 taken as off. Two records with
  // the same settings then hold the same bytes, which equals relies on.
  clevelandEvaluation = spec.subsampling == 1 ? 1 : 0;
  evalPoints = spec.evaluationPoints();
  bracketed = spec.bracketed == 1 ? 1 : 0;
  symmetricNeighbours = spec.symmetric == 1 ? 1 : 0;
  localWeighting = spec.localWeighting == 1 ? 1 : 0;
  robustIterations = spec.robustIterations();
  legendStyle = static_cast<uint8_t>(spec.legend.choice);
}

void LocalRegOptions::toSpec(LocalRegSpec& spec) const {
  if (threadErrorPending()) return;
  spec.spanText = g12Text(span);
  // The byte is read as signed before it becomes text: a stored 255 turns into "-1", not "255".
  spec.degreeText = spectext::decimal(static_cast<int8_t>(degree));
  spec.subsampling = clevelandEvaluation;
  // evalPoints counts only with clevelandEvaluation on. With it off the text is a fixed 100, so a
  // record holding 50 points still passes 100 to the specification.
  spec.pointsText = clevelandEvaluation != 0 ? spectext::decimal(evalPoints) : std::string("100");
  spec.bracketed = bracketed;
  spec.symmetric = symmetricNeighbours;
  spec.localWeighting = localWeighting;
  // The record has no separate robust switch: an iteration count of 0 means off. A count of 3
  // gives robust = 1 and the text "3"; 0 gives robust = 0 and the text "4".
  if (robustIterations != 0) {
    spec.robust = 1;
    spec.iterationsText = spectext::decimal(robustIterations);
  } else {
    spec.robust = 0;
    spec.iterationsText = "4";
  }
  spec.legend.choice = legendStyle;
}

bool LocalRegOptions::equals(const LocalRegOptions& o) const {
  // A span that is NA on both sides counts as equal. The legend is left out, so a record that
  // differs only in legendStyle is still equal and still default.
  return bothNAOrEqual(span, o.span) && degree == o.degree && clevelandEvaluation == o.clevelandEvaluation &&
         evalPoints == o.evalPoints && bracketed == o.bracketed &&
         symmetricNeighbours == o.symmetricNeighbours && localWeighting == o.localWeighting &&
         robustIterations == o.robustIterations;
}

bool LocalRegOptions::isDefault() const { return equals(LocalRegOptions()); }

int32_t LocalRegOptions::validate(int32_t commandMode) {
  return validateThrough<LocalRegSpec>(*this, commandMode);
}

int32_t LocalRegOptions::lineCurveCount(uint32_t flags) const { return bracketedCurves(bracketed, flags); }

// ---- orthogonal regression ----

OrthRegOptions::OrthRegOptions(diskBuffer& record) { take(record, legendStyle); }

// The legend is the only option of this class, so the list goes straight through LegendChoice,
// with no specification record between.
void OrthRegOptions::setFromOptionList(OptionList list) {
  if (threadErrorPending()) return;
  legendStyle = static_cast<uint8_t>(LegendChoice(list).choice);
}

// ---- confidence ellipse ----

ScatCellipseOptions::ScatCellipseOptions(diskBuffer& record) {
  // The member starts out with one level of 0.95; without the clear, a record stored with no
  // levels would come back with that one.
  levels.clear();
  int32_t type = 0;
  object* nested = record.readNestedObjectTyped(type);
  // A null pointer or an object that is not a matrix leaves the levels empty.
  if (auto* m = dynamic_cast<BaseMatrix*>(nested)) {
    levels.resize(static_cast<size_t>(std::max(0, m->rowCount())));
    // The levels are the rows of the first column; elementAddress takes the column before the row.
    for (int32_t i = 0; i < m->rowCount(); ++i) levels[static_cast<size_t>(i)] = *m->elementAddress(0, i);
  }
  // The values have been copied, and the nested object belongs to this constructor, so it is freed
  // here. Deleting null does nothing.
  delete nested;
  take(record, ellipseOption);
  take(record, cFlag);
  take(record, legendStyle);
}

void ScatCellipseOptions::writeFields(diskBuffer& r, workIOFile&) const {
  ObjRef ref;
  // An empty list is stored as a null object, the case the reading constructor turns back into an
  // empty list.
  if (levels.empty()) {
    r.writeNestedObject(ref, nullptr, false);
  } else {
    // One vector element for each level: {0.9, 0.95} is written as two rows, and the reader sizes
    // its list from the row count.
    Vector v(static_cast<int32_t>(levels.size()), true, false);
    for (size_t i = 0; i < levels.size(); ++i) v.elements()[i] = levels[i];
    r.writeNestedObject(ref, &v, false);
  }
  r.writeByte(ellipseOption);
  r.writeByte(cFlag);
}

void ScatCellipseOptions::setFromOptionList(OptionList list) {
  if (threadErrorPending()) return;
  EllipseSpec spec(list);
  setFromSpec(spec);
}

void ScatCellipseOptions::setFromSpec(const EllipseSpec& spec) {
  if (threadErrorPending()) return;
  levels = spec.sizes();
  ellipseOption = static_cast<uint8_t>(spec.display);
  cFlag = static_cast<uint8_t>(spec.cFlag);
  legendStyle = static_cast<uint8_t>(spec.legend.choice);
}

void ScatCellipseOptions::toSpec(EllipseSpec& spec) const {
  if (threadErrorPending()) return;
  spec.setSizes(levels);
  spec.display = ellipseOption;
  spec.cFlag = cFlag;
  spec.legend.choice = legendStyle;
}

// An empty list in the other keeps the current levels, so the call can't take away levels this
// record has. Assignment is deleted in the base class, which is why the fields are copied one by
// one.
void ScatCellipseOptions::copyFrom(const ScatCellipseOptions& other) {
  if (!other.levels.empty()) levels = other.levels;
  ellipseOption = other.ellipseOption;
  cFlag = other.cFlag;
  legendStyle = other.legendStyle;
}

bool ScatCellipseOptions::isDefault() const {
  const ScatCellipseOptions d;
  // The sizes are compared first, so the loop below can index both lists with i.
  if (levels.size() != d.levels.size() || ellipseOption != d.ellipseOption || cFlag != d.cFlag) return false;
  for (size_t i = 0; i < levels.size(); ++i) {
    if (!bothNAOrEqual(levels[i], d.levels[i])) return false;
  }
  return true;
}

// Repairs only the levels, unlike validateThrough: the display code, the flag and the legend stay
// as they were when the check fails.
int32_t ScatCellipseOptions::validate(int32_t commandMode) {
  EllipseSpec spec;
  toSpec(spec);
  if (spec.validate(commandMode) != 0) return 1;
  const ThreadErrorScope keep;
  // A leading NA is replaced in place and the other levels stay: {NA, 0.5} becomes {0.95, 0.5}.
  // Otherwise the list is taken from the specification as validate left it.
  if (!levels.empty() && isNA(levels.front()))
    levels.front() = 0.95;
  else
    levels = spec.sizes();
  return 0;
}

// ---- histogram ----

HistogramOptions::HistogramOptions(int32_t type, OptionList list) {
  // The range is tested before the cast, because the cast alone would cut 256 down to a valid 0. A
  // wrong type leaves kind at its initial 0 and an error pending.
  if (type >= 0 && type <= 3)
    kind = static_cast<uint8_t>(type);
  else
    threadErrorSet(errorcode::kInternal);
  // This value lasts only when an error is pending, because setFromOptionList then returns at
  // once; otherwise setFromSpec replaces it with the specification's fill.
  fill = kind == 0 ? 1 : 0;
  setFromOptionList(list);
}

HistogramOptions::HistogramOptions(diskBuffer& record) {
  // kind is taken as stored; displayName and isDefault test it before they use it as an index or a
  // type.
  take(record, kind);
  take(record, scale);
  take(record, histOptionA);
  take(record, histOptionB);
  take(record, binRule);
  take(record, anchor);
  take(record, binWidth);
  take(record, shifts);
  take(record, rightClosed);
  take(record, fill);
  take(record, legendStyle);
}

void HistogramOptions::writeFields(diskBuffer& r, workIOFile&) const {
  r.writeByte(kind);
  r.writeByte(scale);
  r.writeByte(histOptionA);
  r.writeByte(histOptionB);
  r.writeByte(binRule);
  r.writeDouble(anchor);
  r.writeDouble(binWidth);
  r.writeByte(shifts);
  r.writeByte(rightClosed);
  r.writeByte(fill);
}

std::string HistogramOptions::displayName(int32_t form) const {
  static constexpr const char* kShort[4] = {"Histogram", "Hist. Polygon", "Hist. Edge Polygon", "ASH"};
  // Guards the index into the name tables; a kind above 3 gets an empty name.
  if (kind > 3) return {};
  return form == 1 ? kShort[kind] : HistogramSpec::kTypeNames[kind];
}

void HistogramOptions::setFromOptionList(OptionList list) {
  if (threadErrorPending()) return;
  // The options are read for one histogram type, so kind has to be set before this call, as the
  // constructor does.
  const HistogramSpec spec(kind, list);
  setFromSpec(spec);
}

void HistogramOptions::setFromSpec(const HistogramSpec& s) {
  if (threadErrorPending()) return;
  kind = static_cast<uint8_t>(s.type);
  scale = static_cast<uint8_t>(s.scale);
  histOptionA = static_cast<uint8_t>(s.axisTitleMode);
  histOptionB = static_cast<uint8_t>(s.anchorMode);
  binRule = static_cast<uint8_t>(s.rule);
  rightClosed = static_cast<uint8_t>(s.rightClosed);
  anchor = s.anchor();
  binWidth = s.binWidth();
  // Kept in one byte, so the record can hold 0 to 255 shifts.
  shifts = static_cast<uint8_t>(s.shifts());
  fill = static_cast<uint8_t>(s.fill);
  legendStyle = static_cast<uint8_t>(s.legend.choice);
}

void HistogramOptions::toSpec(HistogramSpec& s) const {
  if (threadErrorPending()) return;
  s.type = kind;
  s.scale = scale;
  s.axisTitleMode = histOptionA;
  s.anchorMode = histOptionB;
  s.rule = binRule;
  s.rightClosed = rightClosed;
  // With an NA anchor the specification keeps the anchor text it already had.
  if (!isNA(anchor)) s.anchorText = g12Text(anchor);
  // The width is passed on only under the user's own rule. Under another rule a stored width is
  // ignored and the specification's text stays.
  if (binRule == HistogramSpec::kUserRule && !isNA(binWidth)) s.binWidthText = g12Text(binWidth);
  s.shiftsText = spectext::decimal(shifts);
  s.fill = fill;
  s.legend.choice = legendStyle;
}

bool HistogramOptions::isDefault() const {
  // Defaults depend on the type, so the reference is built for this record's kind. A kind above 3
  // is compared with type 0 and fails on the first test, without the error the constructor sets
  // for a wrong type.
  const HistogramOptions d(kind <= 3 ? kind : 0, nullptr);
  return kind == d.kind && scale == d.scale && histOptionB == d.histOptionB && binRule == d.binRule &&
         bothNAOrEqual(anchor, d.anchor) && bothNAOrEqual(binWidth, d.binWidth) && fill == d.fill;
}

int32_t HistogramOptions::validate(int32_t commandMode) {
  return validateThrough<HistogramSpec>(*this, commandMode);
}

int32_t HistogramOptions::applyViewDefaults() {
  // Changes only the axis-title mode, the anchor mode and the bin rule; the type, scale, width and
  // fill stay as the options set them.
  histOptionA = 2;
  histOptionB = 2;
  binRule = 6;
  return 1;
}

// ---- kernel density ----

KernelDistOptions::KernelDistOptions(diskBuffer& record) {
  take(record, densityOption);
  take(record, fill);
  readKernelSetting(record, kernelSettings);
  take(record, legendStyle);
}

void KernelDistOptions::writeFields(diskBuffer& r, workIOFile&) const {
  r.writeByte(densityOption);
  r.writeByte(fill);
  writeKernelSetting(r, kernelSettings);
}

void KernelDistOptions::setFromOptionList(OptionList list) {
  if (threadErrorPending()) return;
  const KernelDensitySpec spec(list);
  setFromSpec(spec);
}

void KernelDistOptions::setFromSpec(const KernelDensitySpec& spec) {
  if (threadErrorPending()) return;
  spec.kernel.toSetting(kernelSettings);
  // Options taken from text draw the layer's own axis title.
  densityOption = 0;
  fill = static_cast<uint8_t>(spec.fill);
  legendStyle = static_cast<uint8_t>(spec.legend.choice);
}

void KernelDistOptions::toSpec(KernelDensitySpec& spec) const {
  if (threadErrorPending()) return;
  spec.kernel.fromSetting(kernelSettings);
  spec.fill = fill;
  spec.legend.choice = legendStyle;
}

bool KernelDistOptions::isDefault() const {
  const KernelDistOptions d;
  // densityOption is compared too, so a record changed by applyViewDefaults no longer counts as
  // default.
  return densityOption == d.densityOption && kernelSettings.equals(d.kernelSettings) && fill == d.fill;
}

int32_t KernelDistOptions::validate(int32_t commandMode) {
  KernelDensitySpec spec;
  toSpec(spec);
  if (spec.validate(commandMode) != 0) return 1;
  const ThreadErrorScope keep;
  // setFromSpec resets the axis-title mode to 0. Without this copy, a record set to 1 by
  // applyViewDefaults would lose that mode whenever an invalid setting is rewritten.
  const uint8_t axisTitle = densityOption;
  setFromSpec(spec);
  densityOption = axisTitle;
  return 0;
}

int32_t KernelDistOptions::applyViewDefaults() {
  densityOption = 1;
  kernelSettings.endpoints = NA;
  fill = 1;
  return 1;
}

int32_t KernelDistOptions::lineCurveCount(uint32_t flags) const {
  // Curves count as lines or as fills, not as both. A filled, bracketed density with flags 0 gives
  // 0 lines and 3 fills; unfilled it gives 3 lines and 0 fills.
  return fill != 0 ? 0 : bracketedCurves(kernelSettings.bracketed, flags);
}

int32_t KernelDistOptions::fillCurveCount(uint32_t flags) const {
  return fill != 0 ? bracketedCurves(kernelSettings.bracketed, flags) : 0;
}

// ---- theoretical density ----

TheoryDistOptions::TheoryDistOptions(const TheoryDistTransfer& transfer) {
  // Sets the estimation settings before the transfer is read: with an error pending, setFromSpec
  // returns at once and these defaults are what remains.
  DistEstimationSpec().toSetting(estimation);
  setFromSpec(transfer);
}

TheoryDistOptions::TheoryDistOptions(diskBuffer& record) {
  // The global defaults go in first, so an estimation field whose read is skipped still has a
  // default.
  estimation = DistEstimationSetting::globalDefaults();
  take(record, distribution);
  for (double& p : parameters) take(record, p);
  take(record, fill);
  take(record, estimation.convergence);
  take(record, estimation.maxIterations);
  take(record, estimation.bhhh);
  take(record, estimation.sSwitch);
  take(record, estimation.showOptions);
  take(record, legendStyle);
}

void TheoryDistOptions::writeFields(diskBuffer& r, workIOFile&) const {
  r.writeByte(distribution);
  for (const double p : parameters) r.writeDouble(p);
  r.writeByte(fill);
  // The estimation settings take 8 + 4 + 3 bytes between fill and legend. Their order has to match
  // the reading constructor, where they land in a setting already filled with defaults.
  r.writeDouble(estimation.convergence);
  r.writeInt32(estimation.maxIterations);
  r.writeByte(estimation.bhhh);
  r.writeByte(estimation.sSwitch);
  r.writeByte(estimation.showOptions);
}

void TheoryDistOptions::setFromOptionList(OptionList list) {
  if (threadErrorPending()) return;
  const TheoryDistTransfer transfer(list);
  setFromSpec(transfer);
}

void TheoryDistOptions::setFromSpec(const TheoryDistTransfer& t) {
  if (threadErrorPending()) return;
  distribution = static_cast<uint8_t>(t.index);
  for (int32_t i = 0; i < 3; ++i) parameters[i] = t.parameter(i);
  fill = static_cast<uint8_t>(t.fill);
  t.estimation.toSetting(estimation);
  legendStyle = static_cast<uint8_t>(t.legend.choice);
}

void TheoryDistOptions::toSpec(TheoryDistTransfer& t) const {
  if (threadErrorPending()) return;
  t.index = distribution;
  for (int32_t i = 0; i < 3; ++i)
    t.parameterTexts[i] = isNA(parameters[i]) ? std::string() : g12Text(parameters[i]);
  t.fill = fill;
  t.estimation.fromSetting(estimation);
  t.legend.choice = legendStyle;
}

bool TheoryDistOptions::equals(const TheoryDistOptions& o) const {
  for (int32_t i = 0; i < 3; ++i) {
    // Two NA values count as equal, so records that leave the same parameter unset still match.
    if (!bothNAOrEqual(parameters[i], o.parameters[i])) return false;
  }
  return estimation.equals(o.estimation) && distribution == o.distribution && fill == o.fill;
}

bool TheoryDistOptions::isDefault() const { return equals(TheoryDistOptions()); }

int32_t TheoryDistOptions::validate(int32_t commandMode) {
  return validateThrough<TheoryDistTransfer>(*this, commandMode);
}

// ---- empirical distribution ----

EmpiricalDistOptions::EmpiricalDistOptions(int32_t kindCode, OptionList list) {
  // Codes 6 to 9 become kind 0 to 3, and layerKind adds the 6 back: code 8 is stored as 2, the log
  // survivor. Another code leaves kind at 0.
  if (kindCode >= 6 && kindCode <= 9)
    kind = static_cast<uint8_t>(kindCode - 6);
  else
    threadErrorSet(errorcode::kInternal);
  // The default of the method choice stands in until the option list below replaces it, and stays
  // if a pending error stops that reading.
  quantileMethod = static_cast<uint8_t>(QuantileMethodChoice().choice);
  setFromOptionList(list);
}

EmpiricalDistOptions::EmpiricalDistOptions(diskBuffer& record) {
  take(record, kind);
  take(record, confidenceBands);
  take(record, confidenceLevel);
  take(record, quantileMethod);
  take(record, fill);
  take(record, legendStyle);
}

void EmpiricalDistOptions::writeFields(diskBuffer& r, workIOFile&) const {
  r.writeByte(kind);
  r.writeByte(confidenceBands);
  r.writeDouble(confidenceLevel);
  r.writeByte(quantileMethod);
  r.writeByte(fill);
}

std::string EmpiricalDistOptions::displayName(int32_t form) const {
  static constexpr const char* kShort[4] = {"CDF", "Survivor", "Log-Survivor", "Quantiles"};
  const std::string name = kind <= 3 ? kShort[kind] : "";
  // Any form but 1 gets the prefix: kind 2 gives "Empirical Log-Survivor", and as form 1 just
  // "Log-Survivor".
  return form == 1 ? name : "Empirical " + name;
}

void EmpiricalDistOptions::setFromOptionList(OptionList list) {
  if (threadErrorPending()) return;
  const ConfidenceIntervalSpec spec(list);
  setFromSpec(spec);
}

// kind is not taken from the specification: it stays as the constructor set it, and toSpec does
// not pass it on either.
void EmpiricalDistOptions::setFromSpec(const ConfidenceIntervalSpec& s) {
  if (threadErrorPending()) return;
  quantileMethod = static_cast<uint8_t>(s.method.choice);
  confidenceBands = static_cast<uint8_t>(s.band);
  fill = static_cast<uint8_t>(s.fill);
  confidenceLevel = s.probability();
  legendStyle = static_cast<uint8_t>(s.legend.choice);
}

void EmpiricalDistOptions::toSpec(ConfidenceIntervalSpec& s) const {
  if (threadErrorPending()) return;
  s.method.choice = quantileMethod;
  s.band = confidenceBands;
  s.fill = fill;
  s.probabilityText = g12Text(confidenceLevel);
  s.legend.choice = legendStyle;
}

bool EmpiricalDistOptions::isDefault() const {
  // The constructor wants the code and not the kind, hence the 6: kind 3 is built as code 9. A
  // kind above 3 is compared with code 6 and fails on the kind.
  const EmpiricalDistOptions d(6 + (kind <= 3 ? kind : 0), nullptr);
  return kind == d.kind && quantileMethod == d.quantileMethod && confidenceBands == d.confidenceBands &&
         bothNAOrEqual(confidenceLevel, d.confidenceLevel) && fill == d.fill;
}

// Checks the one number directly instead of going through the specification, and leaves the record
// unchanged when it fails. The level is tested whether or not confidence bands are on.
int32_t EmpiricalDistOptions::validate(int32_t commandMode) {
  // A pending error gives 0 without any check, so 0 alone does not prove that the level is wrong.
  if (threadErrorPending()) return 0;
  const double p = confidenceLevel;
  // NA is ruled out first and counts as invalid; the bounds 0 and 1 themselves are accepted.
  if (!isNA(p) && p >= 0 && p <= 1) return 1;
  threadErrorSet(errorcode::kNotProbability);
  // In command mode 0 the error is taken back and only the message remains; in other modes the
  // error stays pending as well. A level of 1.2 in mode 0 gives the message, the result 0 and no
  // error.
  if (commandMode == 0) threadErrorClear();
  showStatusMessage(
      vstring(("Invalid probability value (p=" + spectext::formatted(p, "g.4") + ") specified").c_str()));
  return 0;
}

// ---- quantile-quantile ----

int32_t QQGraphLayerOptions::lineCurveCount(uint32_t flags) const {
  // A reference line adds a second curve unless bit 0x400000 is set: with the line on, flags 0
  // gives 2 and flags 0x400000 gives 1. Bracketed curves are limited by a different bit.
  return referenceLine != 0 && (flags & 0x400000u) == 0 ? 2 : 1;
}

QuantileEmpiricalOptions::QuantileEmpiricalOptions(diskBuffer& record) {
  take(record, referenceLine);
  take(record, quantileMethod);
  take(record, legendStyle);
}

void QuantileEmpiricalOptions::writeFields(diskBuffer& r, workIOFile&) const {
  r.writeByte(referenceLine);
  r.writeByte(quantileMethod);
}

void QuantileEmpiricalOptions::setFromOptionList(OptionList list) {
  if (threadErrorPending()) return;
  const QuantileEmpiricalTransfer transfer(list);
  setFromSpec(transfer);
}

void QuantileEmpiricalOptions::setFromSpec(const QuantileBaseTransfer& t) {
  if (threadErrorPending()) return;
  quantileMethod = static_cast<uint8_t>(t.method.choice);
  referenceLine = static_cast<uint8_t>(t.referenceLine);
  legendStyle = static_cast<uint8_t>(t.legend.choice);
}

void QuantileEmpiricalOptions::toSpec(QuantileBaseTransfer& t) const {
  if (threadErrorPending()) return;
  t.method.choice = quantileMethod;
  t.referenceLine = referenceLine;
  t.legend.choice = legendStyle;
}

bool QuantileEmpiricalOptions::isDefault() const {
  const QuantileEmpiricalOptions d;
  return quantileMethod == d.quantileMethod && referenceLine == d.referenceLine;
}

QuantileTheoryOptions::QuantileTheoryOptions(diskBuffer& record) {
  take(record, referenceLine);
  take(record, quantileMethod);
  take(record, legendStyle);
}

void QuantileTheoryOptions::writeFields(diskBuffer& r, workIOFile&) const {
  r.writeByte(referenceLine);
  r.writeByte(quantileMethod);
}

void QuantileTheoryOptions::setFromOptionList(OptionList list) {
  if (threadErrorPending()) return;
  const QuantileTheoryTransfer transfer(list);
  setFromSpec(transfer);
}

void QuantileTheoryOptions::setFromSpec(const QuantileTheoryTransfer& t) {
  if (threadErrorPending()) return;
  quantileMethod = static_cast<uint8_t>(t.method.choice);
  referenceLine = static_cast<uint8_t>(t.referenceLine);
  // The nested record takes its own fill, estimation settings and legend from the nested transfer;
  // the legend below belongs to the quantile layer itself.
  distribution.setFromSpec(t.distribution);
  legendStyle = static_cast<uint8_t>(t.legend.choice);
}

void QuantileTheoryOptions::toSpec(QuantileTheoryTransfer& t) const {
  if (threadErrorPending()) return;
  t.method.choice = quantileMethod;
  t.referenceLine = referenceLine;
  distribution.toSpec(t.distribution);
  t.legend.choice = legendStyle;
}

bool QuantileTheoryOptions::isDefault() const {
  const QuantileTheoryOptions d;
  return quantileMethod == d.quantileMethod && referenceLine == d.referenceLine;
}

// The transfer includes the distribution, so a failed check rewrites the nested record along with
// the fields of this one.
int32_t QuantileTheoryOptions::validate(int32_t commandMode) {
  return validateThrough<QuantileTheoryTransfer>(*this, commandMode);
}

QuantileSymmetryOptions::QuantileSymmetryOptions(diskBuffer& record) {
  // This record has no method byte, so the legend follows the reference line directly.
  take(record, referenceLine);
  take(record, legendStyle);
}

void QuantileSymmetryOptions::writeFields(diskBuffer& r, workIOFile&) const { r.writeByte(referenceLine); }

void QuantileSymmetryOptions::setFromOptionList(OptionList list) {
  if (threadErrorPending()) return;
  const QuantileSymmetryTransfer transfer(list);
  setFromSpec(transfer);
}

void QuantileSymmetryOptions::setFromSpec(const QuantileBaseTransfer& t) {
  if (threadErrorPending()) return;
  referenceLine = static_cast<uint8_t>(t.referenceLine);
  legendStyle = static_cast<uint8_t>(t.legend.choice);
}

void QuantileSymmetryOptions::toSpec(QuantileBaseTransfer& t) const {
  if (threadErrorPending()) return;
  t.referenceLine = referenceLine;
  t.legend.choice = legendStyle;
}

bool QuantileSymmetryOptions::isDefault() const {
  return referenceLine == QuantileSymmetryOptions().referenceLine;
}

// ---- stored records ----

void registerStatLayerRecordReaders() {
  using recordtype::registerRecordReader;
  (void)registerRecordReader(GlobalRegOptions::kRecordType,
                             [](diskBuffer& r, int32_t) -> object* { return new GlobalRegOptions(r); });
  (void)registerRecordReader(KernelRegOptions::kRecordType,
                             [](diskBuffer& r, int32_t) -> object* { return new KernelRegOptions(r); });
  (void)registerRecordReader(LocalRegOptions::kRecordType,
                             [](diskBuffer& r, int32_t) -> object* { return new LocalRegOptions(r); });
  (void)registerRecordReader(OrthRegOptions::kRecordType,
                             [](diskBuffer& r, int32_t) -> object* { return new OrthRegOptions(r); });
  (void)registerRecordReader(ScatCellipseOptions::kRecordType,
                             [](diskBuffer& r, int32_t) -> object* { return new ScatCellipseOptions(r); });
  (void)registerRecordReader(TheoryDistOptions::kRecordType,
                             [](diskBuffer& r, int32_t) -> object* { return new TheoryDistOptions(r); });
  (void)registerRecordReader(KernelDistOptions::kRecordType,
                             [](diskBuffer& r, int32_t) -> object* { return new KernelDistOptions(r); });
  (void)registerRecordReader(HistogramOptions::kRecordType,
                             [](diskBuffer& r, int32_t) -> object* { return new HistogramOptions(r); });
  (void)registerRecordReader(EmpiricalDistOptions::kRecordType,
                             [](diskBuffer& r, int32_t) -> object* { return new EmpiricalDistOptions(r); });
  (void)registerRecordReader(QuantileEmpiricalOptions::kRecordType, [](diskBuffer& r, int32_t) -> object* {
    // The buffer argument selects the reading constructor, so no options are read. With an error
    // pending an object still comes back, holding its initial values.
    return new QuantileEmpiricalOptions(r);
  });
  (void)registerRecordReader(QuantileTheoryOptions::kRecordType,
                             [](diskBuffer& r, int32_t) -> object* { return new QuantileTheoryOptions(r); });
  (void)registerRecordReader(QuantileSymmetryOptions::kRecordType, [](diskBuffer& r, int32_t) -> object* {
    // The second argument of the reader is not used: each type code has one fixed layout.
    return new QuantileSymmetryOptions(r);
  });
}

}  // namespace tamrix
