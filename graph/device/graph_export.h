#pragma once
// Exporting a picture of a graph to files: Windows metafile, enhanced
// metafile, EPS and the bitmap formats. Each export switches the picture's
// drawing context to the kind of the output, lays the picture out at the
// size asked for, draws it, and puts the context back to the screen. Files
// are written beside their target and renamed over it, so a failed export
// leaves the old file as it was; failures raise error 1717 with the file
// name, sizes no bitmap or 16-bit metafile can hold raise 1536.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace tamrix {

class DrawContext;

// What an export draws: a graph, or a copy of one made for the export.
class ExportPicture {
 public:
  virtual ~ExportPicture() = default;
  // The natural extent in hundredths of a point (7200 per inch), as a
  // layout on a screen device measures it.
  virtual void naturalExtent(int32_t& width, int32_t& height) = 0;
  virtual DrawContext& drawContext() = 0;
  // Lays out for the context's kind and drawing rectangle, then draws.
  virtual void layout() = 0;
  virtual void draw() = 0;
};

// The export transparency switch: while on, pictures paint no background
// on vector outputs and a white one on bitmaps, and the enhanced metafile
// gets no white base. Each save sets it from the graph and the user's
// choice; screen drawing turns it off.
extern std::atomic<int32_t> exportTransparentBackground;

// The order of the save dialog's list; the bitmap formats keep these numbers.
enum class GraphExportFileType : int32_t { Wmf = 0, Emf = 1, Eps = 2, Bmp = 3, Gif = 4, Jpeg = 5, Png = 6 };

inline constexpr int32_t kErrorGraphicsFile = 1717;  // "Unable to create graphics file"
inline constexpr int32_t kErrorRenderSize = 1536;    // "Final object size is too large for rendering..."

// The natural size in inches, scaled down to at most 7.5 inches wide and
// then to at most 9.5 high.
void defaultExportSize(ExportPicture& picture, double& width, double& height);
void limitExportSize(double naturalWidth, double naturalHeight, double& width, double& height);

struct EnhancedMetafileExport {
  std::string fileName;
  int32_t colour = 1;
  double width = 0;  // inches; 0 or less: the natural size
  double height = 0;
  double xScale = 1;
  double yScale = 1;
};

struct MetafileExport {
  std::string fileName;
  int32_t colour = 1;
  double width = 0;
  double height = 0;
};

struct EpsExport {
  std::string fileName;
  int32_t colour = 1;
  int32_t landscape = 0;
  int32_t boundingBox = 1;
  double width = 0;
  double height = 0;
  double xScale = 1;
  double yScale = 1;
};

struct BitmapExport {
  std::string fileName;
  GraphExportFileType format = GraphExportFileType::Png;
  int32_t colour = 1;
  double width = 0;
  double height = 0;
  int32_t dotsPerInch = 96;
};

// The enhanced metafile's bytes (for the clipboard and embedded pictures),
// or empty with an error pending.
std::vector<uint8_t> enhancedMetafileBytes(ExportPicture& picture, const EnhancedMetafileExport& request);
[[nodiscard]] bool exportEnhancedMetafile(ExportPicture& picture, const EnhancedMetafileExport& request);
// A placeable Windows metafile: the 22-byte header, then the records.
std::vector<uint8_t> metafileBytes(ExportPicture& picture, const MetafileExport& request);
[[nodiscard]] bool exportMetafile(ExportPicture& picture, const MetafileExport& request);
[[nodiscard]] bool exportEps(ExportPicture& picture, const EpsExport& request);
[[nodiscard]] bool exportBitmap(ExportPicture& picture, const BitmapExport& request);

}  // namespace tamrix
