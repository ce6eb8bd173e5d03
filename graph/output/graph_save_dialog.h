#pragma once
// The interactive save of a graph to a graphics file: the options record
// of the save dialog "GR_FileSave", the dialog's rules (units, sizes and
// percentages, the aspect lock, the resolution, the type and the name, the
// checks on OK), and the conversion of its answer into the export of a copy
// of the graph. The rules are kept free of any toolkit so that the window
// and the tests share them.

#include <cstdint>
#include <string>

namespace tamrix {

namespace ui {
class DialogValues;
}

// The units of the size fields.
enum GraphSizeUnit : int32_t { kSizeInches = 0, kSizeCm = 1, kSizePoints = 2, kSizePicas = 3, kSizePixels = 4 };

double unitsPerInch(int32_t unit, int32_t dotsPerInch);
// 0 for pixels without a positive resolution.
double inchesPerUnit(int32_t unit, int32_t dotsPerInch);
// "%3.0f" for points, picas and pixels, "%3.1f" for inches and cm.
std::string formatSize(int32_t unit, double value);

// The extension of a file type (0 WMF ... 6 PNG), and the type of an
// extension (-1 for none of them).
const char* graphFileExtension(int32_t type);
int32_t graphFileTypeOfExtension(const std::string& extension);
// The file filter resource of a type: 814, 826, 836, 832 to 835.
int32_t graphFileFilter(int32_t type);
bool isBitmapType(int32_t type);

namespace grsave {
inline constexpr const char* kTemplate = "GR_FileSave";
inline constexpr const char* kCaption = "Graphics File Save";
inline constexpr int32_t kName = 3712;
inline constexpr int32_t kBrowse = 3711;
inline constexpr int32_t kType = 3709;
inline constexpr int32_t kColour = 3700;
inline constexpr int32_t kBoundingBox = 3701;
inline constexpr int32_t kPortrait = 3713;
inline constexpr int32_t kLandscape = 3714;
inline constexpr int32_t kUnit = 3706;
inline constexpr int32_t kWidth = 3703;
inline constexpr int32_t kHeight = 3704;
inline constexpr int32_t kWidthPercent = 3708;
inline constexpr int32_t kHeightPercent = 3707;
inline constexpr int32_t kLockAspect = 3702;
inline constexpr int32_t kDotsPerInch = 3717;
inline constexpr int32_t kTransparent = 372;
inline constexpr int32_t kReset = 3710;
}  // namespace grsave

struct GraphSaveOptions {
  int32_t fileType = 1;
  std::string fileName;  // at most 2047 characters
  int32_t colour = 1;
  int32_t boundingBox = 1;
  int32_t landscape = 0;
  std::string width;  // the texts of the size fields, at most 7 characters each
  std::string height;
  std::string widthPercent = "100";
  std::string heightPercent = "100";
  int32_t unit = kSizeInches;
  int32_t lockAspect = 1;
  int32_t dotsPerInch = 96;
  int32_t transparent = 0;

  // From the graph export settings, the screen's resolution and the
  // transparency switch.
  static GraphSaveOptions fromSettings();
};

// The options as the dialog's controls hold them, and back: the type and
// unit lists, the orientation as its group's index, the sizes as texts.
void graphSaveToValues(const GraphSaveOptions& options, ui::DialogValues& values);
void graphSaveFromValues(const ui::DialogValues& values, GraphSaveOptions& options);

// The rules of the graph save dialog "GR_FileSave", apart from its widgets.
class GrFileSaveDialog {
 public:
  // Base and current sizes are the natural size in the options' unit.
  GrFileSaveDialog(GraphSaveOptions& options, double naturalHeight, double naturalWidth);

  // The file type changed: pixels only for bitmaps, the screen resolution
  // for vector types, the aspect locked again, the name's extension.
  void changeType(int32_t type);
  // The sizes, the resolution and the base sizes in the new unit.
  void changeUnit(int32_t unit);
  // A size or percent field edited; the message when the size is refused
  // ("Requested graph size is too big.": all fields go back to 100%).
  std::string editWidth(const std::string& text);
  std::string editHeight(const std::string& text);
  std::string editWidthPercent(const std::string& text);
  std::string editHeightPercent(const std::string& text);
  void editDotsPerInch(const std::string& text);
  void setLockAspect(bool locked) { options_.lockAspect = locked ? 1 : 0; }
  // The options as opened.
  void reset();
  // The path chosen in the file dialog: its graphics extensions replaced
  // by the chosen type's, the case kept; the type follows the extension.
  void takeBrowsedPath(const std::string& path, int32_t chosenType);
  // The message that keeps the dialog open on OK, empty when the options
  // can be taken.
  std::string checkOnOk() const;

  const GraphSaveOptions& options() const { return options_; }
  double baseWidth() const { return baseWidth_; }
  double baseHeight() const { return baseHeight_; }

 private:
  std::string applySizeFactor(double x, int32_t edited);
  double resolutionRatio() const;

  GraphSaveOptions& options_;
  GraphSaveOptions opened_;
  int32_t openedDotsPerInch_;
  double baseWidth_;
  double baseHeight_;
};

// The scale factors of an unlocked aspect: requested inches over the
// natural ones, the larger ratio over the smaller on its own axis.
void graphSaveScales(double requestedWidth, double requestedHeight, double naturalWidth, double naturalHeight,
                     double& xScale, double& yScale);
// The name with the type's extension in place of a graphics extension it
// carries; the case is kept.
std::string withGraphExtension(const std::string& name, int32_t type);

}  // namespace tamrix
