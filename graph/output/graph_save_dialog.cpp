// The save dialog of graphs and the save it leads to. Sizes are kept as the
// dialog's texts in the current unit; the natural size is 100 percent.
// Paths keep their case whatever the type: only the extension is the
// type's own.

#include "graph/output/graph_save_dialog.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "graph/device/graph_export.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/files/file_names.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr const char* kTooBig = "Requested graph size is too big.";
constexpr const char* kNoFileName = "No filename provided.";
constexpr const char* kBadSize = "Height and width must be numbers greater than zero.";
constexpr const char* kBadResolution = "Dots per inch must be >0 and <10000.";
constexpr const char* kTypeNames =
    "Metafile - Win 3.1 (*.wmf)\nEnhanced Metafile (*.emf)\nEncapsulated PostScript (*.eps)\nBitmap (*.bmp)\n"
    "Graphics Interchange Format (*.gif)\nJoint Photographic Experts Group (*.jpg)\nPortable Network Graphics (*.png)";
constexpr const char* kUnitNames = "inches\ncm\npoints\npicas";
constexpr const char* kUnitNamesWithPixels = "inches\ncm\npoints\npicas\npixels";
// Indexed by file type, 0 to 6. The type names above, the filters in graphFileFilter and the
// switch in saveToFileWithDialog rely on the same order, so a new type must be added to all of
// them.
constexpr const char* kExtensions[] = {".wmf", ".emf", ".eps", ".bmp", ".gif", ".jpg", ".png"};

std::string lowerCopy(std::string text) {
  for (char& c : text) c = textchars::asciiLower(c);
  return text;
}

// The value of a field's text; false when it is no number.
bool numberOf(const std::string& text, double& value) {
  const char* start = text.c_str();
  const char* end = nullptr;
  value = scanCNumber(start, &end);
  // Nothing was scanned, as with an empty field.
  if (end == start) return false;
  while (*end == ' ') ++end;
  // Blanks may follow the number but nothing else: "6.5 " is accepted, "6.5in" is not. The value
  // is written even when the answer is false, so callers must look at the result first.
  return *end == '\0' && std::isfinite(value);
}

// Text that is no number counts as 0, which lets the edit rules calculate on while a field is half
// typed; checkOnOk refuses such text later.
double valueOf(const std::string& text) {
  double v = 0;
  return numberOf(text, v) ? v : 0;
}

std::string percentText(double value) {
  char buffer[64];
  formatCNumber(buffer, sizeof buffer, "%3.1f", value);
  return buffer;
}

// The extension of a path that is one of the graphics types', lower-cased;
// empty for none.
std::string graphicsExtensionOf(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of('/');
  // A dot before the last slash belongs to a folder: "/a.b/plot" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  const std::string ext = lowerCopy(path.substr(dot));
  // Other endings stay part of the name, so "run.v2" yields empty and keeps its ".v2".
  return graphFileTypeOfExtension(ext) >= 0 ? ext : std::string();
}

}  // namespace

double unitsPerInch(int32_t unit, int32_t dotsPerInch) {
  switch (unit) {
    case kSizeCm: return 2.54;
    case kSizePoints: return 72;
    case kSizePicas: return 12;
    case kSizePixels: return dotsPerInch;
    default: return 1;
  }
}

// Rounded inverses of the factors in unitsPerInch, so a round trip is only nearly exact: 2.54 *
// 0.3937 is 0.999998. Pixels without a positive resolution give 0, which a caller must not divide
// by.
double inchesPerUnit(int32_t unit, int32_t dotsPerInch) {
  switch (unit) {
    case kSizeCm: return 0.3937;
    case kSizePoints: return 0.013889;
    case kSizePicas: return 0.083333;
    case kSizePixels: return dotsPerInch > 0 ? 1.0 / dotsPerInch : 0;
    default: return 1;
  }
}

// Points, picas and pixels are shown whole, inches and centimetres with one decimal. The text is
// the stored size, so this rounding stays: 8.27 inches becomes "8.3" and is saved as 8.3.
std::string formatSize(int32_t unit, double value) {
  char buffer[64];
  const bool whole = unit == kSizePoints || unit == kSizePicas || unit == kSizePixels;
  formatCNumber(buffer, sizeof buffer, whole ? "%3.0f" : "%3.1f", value);
  return buffer;
}

const char* graphFileExtension(int32_t type) { return type >= 0 && type < 7 ? kExtensions[type] : ""; }

// Expects the dot, in either case: ".PNG" gives 6, "png" gives -1. The longer ".jpeg" is
// recognised as type 5, though names are written with ".jpg".
int32_t graphFileTypeOfExtension(const std::string& extension) {
  const std::string ext = lowerCopy(extension);
  if (ext == ".jpeg") return 5;
  for (int32_t i = 0; i < 7; ++i)
    if (ext == kExtensions[i]) return i;
  return -1;
}

int32_t graphFileFilter(int32_t type) {
  static constexpr int32_t kFilters[] = {814, 826, 836, 832, 833, 834, 835};
  return type >= 0 && type < 7 ? kFilters[type] : 826;
}

bool isBitmapType(int32_t type) { return type >= 3 && type <= 6; }

// With type 0, "plot.emf.png" loses ".png", then ".emf", and becomes "plot.wmf", while "plot.v2"
// becomes "plot.v2.wmf". A type out of range appends nothing.
std::string withGraphExtension(const std::string& name, int32_t type) {
  std::string base = name;
  // A second graphics extension left in front of the first goes too.
  for (int i = 0; i < 2; ++i) {
    const std::string ext = graphicsExtensionOf(base);
    if (ext.empty()) break;
    base.resize(base.size() - ext.size());
  }
  return base + graphFileExtension(type);
}

// The clamps keep a stored type or unit within the tables and lists indexed by it. Resolution
// comes from the screen and transparency from the shared switch, not from the settings. Name and
// sizes are left for the caller to fill.
GraphSaveOptions GraphSaveOptions::fromSettings() {
  const Settings& s = globalSettings();
  GraphSaveOptions o;
  o.fileType = std::clamp(s.graphSaveType, 0, 6);
  o.unit = std::clamp(s.graphSaveUnits, 0, 4);
  o.colour = s.graphSaveColor;
  o.boundingBox = s.graphSaveBoundingBox;
  o.dotsPerInch = Graph::screenPixelsPerInch();
  o.transparent = exportTransparentBackground.load();
  return o;
}

// Finds how far the requested shape departs from the natural one; at most one scale exceeds 1. A
// natural 6 by 4 asked for as 12 by 4 gives ratios 2 and 1, so xScale is 2; asked for as 12 by 8
// both scales stay 1.
void graphSaveScales(double requestedWidth, double requestedHeight, double naturalWidth, double naturalHeight,
                     double& xScale, double& yScale) {
  xScale = 1;
  yScale = 1;
  if (naturalWidth <= 0 || naturalHeight <= 0) return;
  const double rw = requestedWidth / naturalWidth;
  const double rh = requestedHeight / naturalHeight;
  // Sizes come from rounded texts, so a small difference is no stretch: a natural width of 6.04
  // shown as "6.0" gives 0.993 against 1.
  if (std::fabs(rh - rw) < 0.01 || rw <= 0 || rh <= 0) return;
  if (rw > rh) {
    xScale = rw / rh;
  } else {
    yScale = rh / rw;
  }
}

// The natural sizes must be in the options' current unit. Height comes before width here, and
// since both are doubles a swap would compile unnoticed.
GrFileSaveDialog::GrFileSaveDialog(GraphSaveOptions& options, double naturalHeight, double naturalWidth)
    : options_(options),
      opened_(options),
      openedDotsPerInch_(options.dotsPerInch),
      baseWidth_(naturalWidth),
      baseHeight_(naturalHeight) {}

// How many times finer the resolution is than at opening: 96 changed to 192 gives 2. Percentages
// are multiplied by it, as the same size in inches then holds twice the pixels each way. A size
// given in pixels does not depend on resolution, hence 1.
double GrFileSaveDialog::resolutionRatio() const {
  if (options_.unit == kSizePixels || openedDotsPerInch_ <= 0) return 1;
  return static_cast<double>(options_.dotsPerInch) / openedDotsPerInch_;
}

void GrFileSaveDialog::changeType(int32_t type) {
  options_.fileType = std::clamp(type, 0, 6);
  options_.lockAspect = 1;
  if (!isBitmapType(options_.fileType)) {
    // Must precede the unit change, which converts pixels with this resolution: 480 pixels on a 96
    // dpi screen become "5.0" inches. Types that are not bitmaps are not offered pixels, so the
    // unit cannot stay.
    options_.dotsPerInch = Graph::screenPixelsPerInch();
    if (options_.unit == kSizePixels) changeUnit(kSizeInches);
  }
  if (!options_.fileName.empty()) options_.fileName = withGraphExtension(options_.fileName, options_.fileType);
}

// The factor goes through inches: from inches to centimetres it is 2.54, turning "5.0" into
// "12.7". The natural sizes are scaled by it too, so the ratio of size to natural size, and with
// it the percentages, still holds. The old unit is needed for the factor and is therefore replaced
// last.
void GrFileSaveDialog::changeUnit(int32_t unit) {
  const double k = unitsPerInch(unit, options_.dotsPerInch) * inchesPerUnit(options_.unit, options_.dotsPerInch);
  options_.width = formatSize(unit, valueOf(options_.width) * k);
  options_.height = formatSize(unit, valueOf(options_.height) * k);
  baseWidth_ *= k;
  baseHeight_ *= k;
  options_.unit = unit;
}

// Sets the fields to x times the natural size. With a natural 6 by 4 and "12" typed as width, x is
// 2. Locked, all four fields are rewritten: "12.0", "8.0" and "200.0" twice. Unlocked, only the
// width percentage changes, and the typed text stays as it is.
std::string GrFileSaveDialog::applySizeFactor(double x, int32_t edited) {
  std::string message;
  bool all = options_.lockAspect != 0;
  // More than a hundredfold puts both sides back to natural size, even when unlocked, and returns
  // the message for the caller to show.
  if (x > 100) {
    message = kTooBig;
    x = 1;
    all = true;
  }
  const double r = resolutionRatio();
  const bool widthSide = edited == grsave::kWidth || edited == grsave::kWidthPercent;
  if (all || widthSide) {
    if (edited != grsave::kWidth || all) options_.width = formatSize(options_.unit, baseWidth_ * x);
    if (edited != grsave::kWidthPercent || all) options_.widthPercent = percentText(100 * x * r);
  }
  if (all || !widthSide) {
    if (edited != grsave::kHeight || all) options_.height = formatSize(options_.unit, baseHeight_ * x);
    if (edited != grsave::kHeightPercent || all) options_.heightPercent = percentText(100 * x * r);
  }
  return message;
}

std::string GrFileSaveDialog::editWidth(const std::string& text) {
  options_.width = text;
  // With no natural width there is nothing to compare with, so the factor falls back to 1.
  return applySizeFactor(baseWidth_ > 0 ? valueOf(text) / baseWidth_ : 1, grsave::kWidth);
}

std::string GrFileSaveDialog::editHeight(const std::string& text) {
  options_.height = text;
  return applySizeFactor(baseHeight_ > 0 ? valueOf(text) / baseHeight_ : 1, grsave::kHeight);
}

std::string GrFileSaveDialog::editWidthPercent(const std::string& text) {
  options_.widthPercent = text;
  return applySizeFactor(valueOf(text) / 100, grsave::kWidthPercent);
}

std::string GrFileSaveDialog::editHeightPercent(const std::string& text) {
  options_.heightPercent = text;
  return applySizeFactor(valueOf(text) / 100, grsave::kHeightPercent);
}

// The sizes stay and the percentages move: a natural-size graph taken from 96 to 192 dots goes
// from 100.0 to 200.0. Fractions of a dot are dropped, and text that is no number gives 0, which
// checkOnOk refuses where the resolution counts.
void GrFileSaveDialog::editDotsPerInch(const std::string& text) {
  options_.dotsPerInch = static_cast<int32_t>(valueOf(text));
  const double r = openedDotsPerInch_ > 0 ? static_cast<double>(options_.dotsPerInch) / openedDotsPerInch_ : 1;
  if (baseWidth_ > 0) options_.widthPercent = percentText(valueOf(options_.width) / baseWidth_ * r * 100);
  if (baseHeight_ > 0) options_.heightPercent = percentText(valueOf(options_.height) / baseHeight_ * r * 100);
}

void GrFileSaveDialog::reset() {
  options_ = opened_;
  // Unit changes have rescaled the natural sizes, so they are read again from the restored texts;
  // the opening size then counts as 100 percent.
  baseWidth_ = valueOf(options_.width);
  baseHeight_ = valueOf(options_.height);
}

void GrFileSaveDialog::takeBrowsedPath(const std::string& path, int32_t chosenType) {
  if (path.empty()) return;
  const std::string ext = graphicsExtensionOf(path);
  // An extension in the path wins over the type picked in the file dialog: "a.png" picked as type
  // 1 becomes type 6. With neither known, the current type supplies the extension.
  const int32_t type = ext.empty() ? chosenType : graphFileTypeOfExtension(ext);
  options_.fileName = withGraphExtension(path, type >= 0 ? type : options_.fileType);
  if (type >= 0 && type != options_.fileType) changeType(type);
}

// Returns the first complaint, or an empty text when the save may go on. A name of blanks counts
// as missing.
std::string GrFileSaveDialog::checkOnOk() const {
  const size_t start = options_.fileName.find_first_not_of(' ');
  if (start == std::string::npos) return kNoFileName;
  double w = 0;
  double h = 0;
  if (!numberOf(options_.width, w) || !numberOf(options_.height, h) || w <= 0 || h <= 0) return kBadSize;
  // Resolution matters only to bitmaps sized in a physical unit; for pixels the save puts in the
  // screen's own value.
  if (isBitmapType(options_.fileType) && options_.unit != kSizePixels &&
      (options_.dotsPerInch < 1 || options_.dotsPerInch > 9999))
    return kBadResolution;
  return {};
}

void graphSaveToValues(const GraphSaveOptions& o, ui::DialogValues& v) {
  v.setText(grsave::kName, o.fileName);
  v.setNumber(grsave::kType, o.fileType);
  v.setNumber(grsave::kColour, o.colour);
  v.setNumber(grsave::kBoundingBox, o.boundingBox);
  // The orientation buttons are one group: its first holds the index.
  v.setNumber(grsave::kPortrait, o.landscape);
  // The same control takes two values: the number set above is the chosen index, this text is the
  // list, one line per entry.
  v.setText(grsave::kType, kTypeNames);
  v.setText(grsave::kUnit, isBitmapType(o.fileType) ? kUnitNamesWithPixels : kUnitNames);
  v.setNumber(grsave::kUnit, o.unit);
  v.setText(grsave::kWidth, o.width);
  v.setText(grsave::kHeight, o.height);
  v.setText(grsave::kWidthPercent, o.widthPercent);
  v.setText(grsave::kHeightPercent, o.heightPercent);
  v.setNumber(grsave::kLockAspect, o.lockAspect);
  v.setText(grsave::kDotsPerInch, std::to_string(o.dotsPerInch));
  v.setNumber(grsave::kTransparent, o.transparent);
}

// Numbers missing from the answer keep their present value. Texts are cut to length, so an eighth
// character of a size is lost, and the clamps keep type and unit valid as table indexes.
void graphSaveFromValues(const ui::DialogValues& v, GraphSaveOptions& o) {
  o.fileName = v.text(grsave::kName).substr(0, 2047);
  o.fileType = std::clamp(v.number(grsave::kType, o.fileType), 0, 6);
  o.colour = v.number(grsave::kColour, o.colour);
  o.boundingBox = v.number(grsave::kBoundingBox, o.boundingBox);
  o.landscape = v.number(grsave::kPortrait, o.landscape) != 0 ? 1 : 0;
  o.unit = std::clamp(v.number(grsave::kUnit, o.unit), 0, 4);
  o.width = v.text(grsave::kWidth).substr(0, 7);
  o.height = v.text(grsave::kHeight).substr(0, 7);
  o.widthPercent = v.text(grsave::kWidthPercent).substr(0, 7);
  o.heightPercent = v.text(grsave::kHeightPercent).substr(0, 7);
  o.lockAspect = v.number(grsave::kLockAspect, o.lockAspect);
  o.dotsPerInch = static_cast<int32_t>(valueOf(v.text(grsave::kDotsPerInch).substr(0, 7)));
  o.transparent = v.number(grsave::kTransparent, o.transparent);
}

// Runs the dialog until its input passes, turns the sizes into inches and exports a clone. True
// only when the export reports success; cancelling, a refused overwrite or an error gives false.
bool Graph::saveToFileWithDialog() {
  if (threadErrorPending()) return false;
  double w = 0;
  double h = 0;
  defaultExportSize(w, h);
  const GrAttributes* a = attributes();
  // Must be set before fromSettings, which reads this switch into the options.
  exportTransparentBackground = a != nullptr && (a->frameFlags & 0x20) != 0 ? 1 : 0;
  GraphSaveOptions options = GraphSaveOptions::fromSettings();
  // The natural size arrives in inches and is divided by inches per unit: 6 inches in centimetres
  // is 6 / 0.3937, shown as "15.2".
  const double k = inchesPerUnit(options.unit, options.dotsPerInch);
  const double naturalWidth = k > 0 ? w / k : w;
  const double naturalHeight = k > 0 ? h / k : h;
  options.width = formatSize(options.unit, naturalWidth);
  options.height = formatSize(options.unit, naturalHeight);
  const std::string own = name();
  if (!own.empty()) {
    const vstring full = makeFilePath(vstring(own.c_str()), vstring(graphFileExtension(options.fileType)), vstring());
    options.fileName = withGraphExtension(std::string(full.view()), options.fileType);
  }

  // A message, Browse and Reset keep the dialog open: it is shown again
  // with what was typed or chosen.
  const GraphSaveOptions opened = options;
  for (;;) {
    ui::DialogRequest request;
    request.templateName = grsave::kTemplate;
    request.caption = grsave::kCaption;
    graphSaveToValues(options, request.values);
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (threadErrorPending()) return false;
    if (answer.button == grsave::kReset) {
      options = opened;
      continue;
    }
    if (answer.button == grsave::kBrowse) {
      graphSaveFromValues(answer.values, options);
      ui::FileDialogRequest files;
      files.kind = graphFileFilter(options.fileType);
      files.open = false;
      files.initialName = options.fileName;
      const ui::FileDialogAnswer chosen = ui::runFileDialog(files);
      if (threadErrorPending()) return false;
      if (!chosen.path.empty()) {
        // The rules change these options in place, so the chosen path and type are there when the
        // dialog is shown again.
        GrFileSaveDialog rules(options, naturalHeight, naturalWidth);
        const int32_t type = graphFileTypeOfExtension(chosen.chosenExtension);
        rules.takeBrowsedPath(chosen.path, type >= 0 ? type : options.fileType);
      }
      continue;
    }
    if (answer.button != ui::kAnswerOk) return false;
    graphSaveFromValues(answer.values, options);
    GrFileSaveDialog rules(options, naturalHeight, naturalWidth);
    const std::string message = rules.checkOnOk();
    if (message.empty()) break;
    (void)ui::messageBox("MSG_ERROR", message);
  }

  // Pixels are converted at the screen's resolution, whatever the resolution field says. As the
  // bitmap is then made at that same resolution, 960 pixels at 96 dpi become 10 inches and come
  // out as 960 again. Other units ignore the 0 passed here.
  const double f = options.unit == kSizePixels ? 1.0 / screenPixelsPerInch() : inchesPerUnit(options.unit, 0);
  const double widthInches = valueOf(options.width) * f;
  const double heightInches = valueOf(options.height) * f;
  double sx = 1;
  double sy = 1;
  graphSaveScales(widthInches, heightInches, w, h, sx, sy);
  const std::string named = withGraphExtension(options.fileName, options.fileType);
  const std::string path(
      makeFilePath(vstring(named.c_str()), vstring(graphFileExtension(options.fileType)), vstring()).view());
  if (options.unit == kSizePixels) options.dotsPerInch = screenPixelsPerInch();
  // None of the requests below is given the transparency; it is left in this shared switch, set
  // before the clone is made.
  exportTransparentBackground = options.transparent != 0 ? 1 : 0;
  if (!confirmOverwrite(vstring(path.c_str()))) return false;
  if (threadErrorPending()) {
    showThreadError();
    return false;
  }
  // Starts after the overwrite question and ends on every return path.
  const ui::BusyCursorScope busy;
  std::unique_ptr<Graph> copy = cloneForExport();
  if (threadErrorPending() || !copy) {
    showThreadError();
    return false;
  }
  bool saved = false;
  // Only the enhanced metafile and PostScript requests take the stretch factors. Orientation and
  // bounding box go to PostScript alone, resolution to bitmaps alone.
  switch (options.fileType) {
    case 0: {
      MetafileExport r{path, options.colour, widthInches, heightInches};
      saved = copy->exportMetafile(r);
      break;
    }
    case 1: {
      EnhancedMetafileExport r{path, options.colour, widthInches, heightInches, sx, sy};
      saved = copy->exportEnhancedMetafile(r);
      break;
    }
    case 2: {
      EpsExport r{path, options.colour, options.landscape, options.boundingBox, widthInches, heightInches, sx, sy};
      saved = copy->exportEps(r);
      break;
    }
    default: {
      // Only types 3 to 6 get here, because the type was clamped when read from the dialog.
      BitmapExport r{path, static_cast<GraphExportFileType>(options.fileType), options.colour, widthInches,
                     heightInches, options.dotsPerInch};
      saved = copy->exportBitmap(r);
      break;
    }
  }
  copy.reset();
  if (threadErrorPending()) showThreadError();
  return saved;
}

}  // namespace tamrix
