#pragma once
// The settings of the graph SAVE procedure, read from its option strings,
// and the export size they give a graph of a natural size. Kept apart from
// the writing so that the option table can be checked without files.

#include <cstdint>
#include <span>
#include <string>

namespace tamrix {

class vstring;

struct SaveSettings {
  int32_t kind = 1;  // 0 WMF, 1 EMF, 2 EPS, 3 BMP, 4 GIF, 5 JPEG, 6 PNG
  double width = -1;  // in the unit; -1 (or NA) not given
  double height = -1;
  int32_t unit = 0;  // 0 inches, 1 cm, 2 points, 3 picas, 4 pixels
  int32_t colour = 1;
  int32_t boundingBox = 1;
  int32_t landscape = 0;
  int32_t transparent = -1;  // -1 leaves the export switch as it is
  int32_t dotsPerInch = 96;
  // The T= value that names no offered kind (the kind stays as it was); empty
  // when every T= value was known.
  std::string unknownKind;
};

// Inches per unit; pixels at the resolution.
double saveUnitInches(int32_t unit, int32_t dotsPerInch);

// The option strings in order: [+|-]KEY or KEY=VALUE, W, H and D evaluated
// as expressions. False with error 1535 (resolution outside 1 to 9,999) or
// 1580 (pixels for a vector kind) pending; pixels take the screen's
// resolution for bitmaps.
[[nodiscard]] bool readSaveSettings(std::span<const vstring> options, SaveSettings& settings);

// The size in inches and the scale factors of the export.
struct SaveSize {
  double width = 0;
  double height = 0;
  double xScale = 1;
  double yScale = 1;
};
void saveExportSize(const SaveSettings& settings, double naturalWidth, double naturalHeight, SaveSize& out);

// The file name as typed (its case kept) with the kind's extension in place
// of its own.
std::string saveFileName(const vstring& typedName, int32_t kind);

}  // namespace tamrix
