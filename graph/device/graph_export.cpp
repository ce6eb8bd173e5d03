/*
 * Draws a picture through a backend of the wanted kind and puts the result over the target file
 * once it is complete. The metafile exports build their bytes in memory first, while the EPS and
 * bitmap exports fill a temporary beside the target. ExportScope holds the picture's drawing
 * context meanwhile and gives it back to the screen when its block ends, before the output is
 * finished. Failed writes are reported through failToCreate, which reads errno, so the helpers
 * clear that number beforehand and keep it across their cleanup.
 */
#include "graph/device/graph_export.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "graph/device/canvas_backend.h"
#include "graph/device/draw_context.h"
#include "graph/device/eps_writer.h"
#include "graph/device/metafile_backend.h"
#include "platform/draw/canvas.h"
#include "platform/draw/image_files.h"
#include "platform/draw/image_surface.h"
#include "platform/draw/metafile/metafile_records.h"
#include "platform/sys/file_access.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

// Zero gives the enhanced metafile a white background. The other exports here do not read it.
std::atomic<int32_t> exportTransparentBackground{0};

namespace {

// The EPS export uses it too, and there it has to equal the pixels per inch that EpsBackend
// reports, or the drawing would not fit its page.
constexpr int32_t kMetafileUnitsPerInch = 720;

// The error of a file that could not be made, with the system's reason when
// the failing step left one that says why a file cannot be written (a full
// disk, a refused folder): drawing looks up fonts and files on the way, which
// leaves other error numbers that are no reason.
bool failToCreate(const std::string& fileName) {
  // Read before anything else, as the calls below could overwrite it.
  const int error = errno;
  const bool isWriteReason = platform::isDiskFull(error) || error == EFBIG || error == EIO ||
                             error == EROFS || error == EACCES || error == EPERM;
  threadErrorSetWithTexts(kErrorGraphicsFile, vstring(), fileWithSystemReason(fileName, isWriteReason ? error : 0));
  return false;
}

int32_t truncatedClamped(double v) {
  // Written as a negated test so that NaN gives 0 as well, like zero and negative values. The
  // upper test comes before the cast because converting a double too large for the integer is
  // undefined.
  if (!(v > 0)) return 0;
  return v >= 2147483647.0 ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(v);
}

// Puts the context back to the screen and lays the picture out for it, as
// every export ends.
class ExportScope {
 public:
  ExportScope(ExportPicture& picture, int32_t colour) : picture_(picture), dc_(picture.drawContext()) {
    dc_.setColourFlag(colour);
    dc_.setKernText(globalSettings().graphSaveKerning != 0);
  }
  ~ExportScope() {
    // The export's device goes first, so that the layout at the end is made for the screen.
    dc_.detach();
    dc_.setKind(DrawContextKind::Screen);
    dc_.setColourFlag(1);
    dc_.setDrawingEnabled(true);
    picture_.layout();
  }
  ExportScope(const ExportScope&) = delete;
  ExportScope& operator=(const ExportScope&) = delete;

  // Attaches the backend at the drawing size, lays out and draws.
  void drawOn(DrawContextKind kind, DrawBackend& backend, int32_t width, int32_t height) {
    // Kind, device and drawing rectangle are set before the layout, which would otherwise be made
    // for the previous device and size.
    dc_.setKind(kind);
    dc_.attach(&backend, width, height);
    dc_.setDrawingRect(DeviceRect{0, 0, width, height});
    picture_.layout();
    dc_.setDrawingEnabled(true);
    picture_.draw();
  }
  DrawContext& context() { return dc_; }

 private:
  ExportPicture& picture_;
  DrawContext& dc_;
};

void sizeOrNatural(ExportPicture& picture, double& width, double& height) {
  // One missing side replaces both: a width of 5 with a height of 0 gives the natural size, not a
  // height worked out from the 5.
  if (width > 0 && height > 0) return;
  defaultExportSize(picture, width, height);
}

// The bytes go to a new file beside the target, synced, then over it.
bool replaceWithBytes(const std::string& target, const std::vector<uint8_t>& bytes) {
  errno = 0;
  return platform::replaceFileWithBytes(
      target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// A temporary beside the target that a writer of its own fills, then moved
// over the target when `write` succeeds.
template <typename Write>
bool replaceThroughWriter(const std::string& target, Write write) {
  platform::FileReplacement replacement;
  errno = 0;
  if (!replacement.open(target)) return false;
  if (!write(replacement.file(), replacement.path())) {
    // Abandoning the temporary may itself change errno, so the reason of the failed write is
    // carried across it for failToCreate.
    const int error = errno;
    replacement.abandon();
    errno = error;
    return false;
  }
  return replacement.commit();
}

}  // namespace

void limitExportSize(double naturalWidth, double naturalHeight, double& width, double& height) {
  width = naturalWidth;
  height = naturalHeight;
  // Each step scales the other side before it overwrites its own, which keeps the proportions. The
  // second step can only shrink the width, so the first limit still holds: 15 by 20 inches becomes
  // 7.5 by 10, then 7.125 by 9.5.
  if (width > 7.5) {
    height *= 7.5 / width;
    width = 7.5;
  }
  if (height > 9.5) {
    width *= 9.5 / height;
    height = 9.5;
  }
}

void defaultExportSize(ExportPicture& picture, double& width, double& height) {
  int32_t w = 0;
  int32_t h = 0;
  picture.naturalExtent(w, h);
  // The natural extent is in 1/7200 inch, ten times finer than the metafile units: 36000 is 5
  // inches.
  limitExportSize(w / 7200.0, h / 7200.0, width, height);
}

std::vector<uint8_t> enhancedMetafileBytes(ExportPicture& picture, const EnhancedMetafileExport& request) {
  double width = request.width;
  double height = request.height;
  sizeOrNatural(picture, width, height);
  // The scales shrink the logical page and not the result. A width of 6 inches with xScale 2 is
  // laid out as 3 inches, a window of 2160 units, and the viewport of 4320 units stretches it back
  // to 6. A scale that is not positive counts as 1.
  const double xs = request.xScale > 0 ? request.xScale : 1;
  const double ys = request.yScale > 0 ? request.yScale : 1;
  const double lw = width / xs;
  const double lh = height / ys;
  const int32_t right = truncatedClamped(kMetafileUnitsPerInch * lw);
  const int32_t bottom = truncatedClamped(kMetafileUnitsPerInch * lh);
  draw::metafile::EmfWriter writer(truncatedClamped(kMetafileUnitsPerInch * lw * xs),
                                   truncatedClamped(kMetafileUnitsPerInch * lh * ys), kMetafileUnitsPerInch);
  writer.setMapModeAnisotropic();
  writer.setWindowExtent(right, bottom);
  writer.setViewportExtent(truncatedClamped(kMetafileUnitsPerInch * lw * xs),
                           truncatedClamped(kMetafileUnitsPerInch * lh * ys));
  writer.setTextAlignTopLeft();
  writer.setBackgroundMode(false);
  EmfBackend backend(writer);
  {
    ExportScope scope(picture, request.colour);
    DrawContext& dc = scope.context();
    // drawOn attaches the same backend again, but the white background must already be in the
    // records by then, since a later fill would cover the picture.
    dc.setKind(DrawContextKind::EnhancedMetafile);
    dc.attach(&backend, right, bottom);
    if (exportTransparentBackground.load() == 0) dc.fillRectWhite(DeviceRect{0, 0, right, bottom});
    scope.drawOn(DrawContextKind::EnhancedMetafile, backend, right, bottom);
  }
  return writer.finish();
}

bool exportEnhancedMetafile(ExportPicture& picture, const EnhancedMetafileExport& request) {
  const std::vector<uint8_t> bytes = enhancedMetafileBytes(picture, request);
  // Nothing has touched the target yet, so an error raised while drawing leaves an existing file
  // as it was.
  if (bytes.empty() || threadErrorPending()) return false;
  if (!replaceWithBytes(request.fileName, bytes)) return failToCreate(request.fileName);
  return true;
}

std::vector<uint8_t> metafileBytes(ExportPicture& picture, const MetafileExport& request) {
  double width = request.width;
  double height = request.height;
  if (!(width > 0) || !(height > 0)) {
    // The Windows metafile keeps only the width limit.
    int32_t w = 0;
    int32_t h = 0;
    picture.naturalExtent(w, h);
    width = w / 7200.0;
    height = h / 7200.0;
    // The height follows in proportion but has no limit of its own: 15 by 40 inches becomes 7.5 by
    // 20, where limitExportSize would go on to 9.5 high.
    if (width > 7.5) {
      height *= 7.5 / width;
      width = 7.5;
    }
  }
  const int32_t right = truncatedClamped(kMetafileUnitsPerInch * width);
  const int32_t bottom = truncatedClamped(kMetafileUnitsPerInch * height);
  // Its bounding box is 16-bit: a picture past 45.5 inches would wrap.
  if (right > 32767 || bottom > 32767) {
    threadErrorSet(kErrorRenderSize);
    return {};
  }
  draw::metafile::WmfWriter writer;
  {
    ExportScope scope(picture, request.colour);
    // The measuring pass on a screen-like surface; the metafile pass then
    // takes every measurement from its log.
    draw::ImageSurface surface(1, 1);
    draw::Canvas canvas(surface);
    CanvasBackend screen(canvas, kMetafileUnitsPerInch);
    DrawContext& dc = scope.context();
    dc.setKind(DrawContextKind::Metafile);
    dc.attach(&screen, right, bottom);
    // This is the only layout before the picture is drawn three times: once plainly, once
    // recording the measurements and once replaying them into the metafile. Going through drawOn
    // would lay it out again for the metafile backend.
    picture.layout();
    picture.draw();
    dc.startRecording();
    picture.draw();
    writer.setMapModeAnisotropic();
    writer.setWindowExtent(right, bottom);
    writer.setWindowOrigin(0, 0);
    writer.setTextAlignTopLeft();
    writer.setBackgroundMode(false);
    WmfBackend backend(writer);
    dc.attach(&backend, right, bottom);
    dc.startReplay();
    dc.setDrawingEnabled(true);
    picture.draw();
    dc.stopMeasureLog();
  }
  // The header stands before the records. Its 16-bit casts lose nothing because larger sizes were
  // refused above.
  std::vector<uint8_t> out = draw::metafile::placeableHeader(0, 0, static_cast<int16_t>(right),
                                                              static_cast<int16_t>(bottom), kMetafileUnitsPerInch);
  const std::vector<uint8_t> records = writer.finish();
  out.insert(out.end(), records.begin(), records.end());
  return out;
}

bool exportMetafile(ExportPicture& picture, const MetafileExport& request) {
  const std::vector<uint8_t> bytes = metafileBytes(picture, request);
  if (bytes.empty() || threadErrorPending()) return false;
  if (!replaceWithBytes(request.fileName, bytes)) return failToCreate(request.fileName);
  return true;
}

bool exportEps(ExportPicture& picture, const EpsExport& request) {
  double width = request.width;
  double height = request.height;
  sizeOrNatural(picture, width, height);
  const int32_t right = truncatedClamped(kMetafileUnitsPerInch * width);
  const int32_t bottom = truncatedClamped(kMetafileUnitsPerInch * height);
  // Unlike in the enhanced metafile, the user scales do not change the drawing size. They travel
  // in the EpsPicture, and the layout sees the full width and height.
  EpsPicture eps{width, height, request.xScale, request.yScale, request.landscape != 0, request.boundingBox != 0};
  const bool ok = replaceThroughWriter(request.fileName, [&](std::FILE* file, const std::string&) {
    EpsWriter writer(eps);
    // The stream stays with the replacement, so the writer only flushes it. A false from
    // allocateBuffer or finish makes the replacement drop the temporary instead of moving it over
    // the target.
    writer.useFile(file);
    if (!writer.allocateBuffer()) return false;
    writer.setPageGeometry();
    if (eps.boundingBox) writer.writeBoundingBox();
    writer.writeProlog();
    writer.writePageSetup();
    writer.writeScale();
    EpsBackend backend(writer);
    {
      ExportScope scope(picture, request.colour);
      scope.drawOn(DrawContextKind::Eps, backend, right, bottom);
    }
    return writer.finish();
  });
  if (!ok) return failToCreate(request.fileName);
  return true;
}

bool exportBitmap(ExportPicture& picture, const BitmapExport& request) {
  draw::ImageFileFormat format;
  switch (request.format) {
    case GraphExportFileType::Bmp:
      format = draw::ImageFileFormat::Bmp;
      break;
    case GraphExportFileType::Gif:
      format = draw::ImageFileFormat::Gif;
      break;
    case GraphExportFileType::Jpeg:
      format = draw::ImageFileFormat::Jpeg;
      break;
    case GraphExportFileType::Png:
      format = draw::ImageFileFormat::Png;
      break;
    default:
      // Any other format ends here without setting an error and before a file is opened.
      return false;
  }
  const double dpi = request.dotsPerInch > 0 ? request.dotsPerInch : 96;
  // Tests the size as requested. A zero size passes and is tested again below in pixels, once the
  // natural size has taken its place.
  if (request.width * request.height > 2147483647.0 || request.width * request.height * dpi > 2147483647.0) {
    threadErrorSet(kErrorRenderSize);
    return false;
  }
  double width = request.width;
  double height = request.height;
  sizeOrNatural(picture, width, height);
  // A size given in pixels comes back as inches times the resolution: the
  // rounding error of that division must not cost a pixel.
  const double pw = std::trunc(width * dpi + 1e-6);
  const double ph = std::trunc(height * dpi + 1e-6);
  // Pixel and byte counts are 32-bit: a bitmap that does not fit is refused
  // before anything is made.
  if (pw < 1 || ph < 1 || pw * ph > 2147483647.0 || pw * ph * 4 + 1 > 2147483647.0) {
    threadErrorSet(kErrorRenderSize);
    return false;
  }
  const auto w = static_cast<int32_t>(pw);
  const auto h = static_cast<int32_t>(ph);
  draw::ImageSurface surface(w, h);
  // A surface that could not be made shows up as missing data or a wrong width, and is reported
  // like a size out of range.
  if (surface.data() == nullptr || surface.pixelWidth() != w) {
    threadErrorSet(kErrorRenderSize);
    return false;
  }
  {
    draw::Canvas canvas(surface);
    canvas.fillRect(draw::Box{0, 0, static_cast<double>(w), static_cast<double>(h)}, draw::Rgb{255, 255, 255});
    CanvasBackend backend(canvas, static_cast<int32_t>(dpi));
    const DrawContextKind kinds[] = {DrawContextKind::BitmapBmp, DrawContextKind::BitmapGif,
                                     DrawContextKind::BitmapJpeg, DrawContextKind::BitmapPng};
    ExportScope scope(picture, request.colour);
    // The index holds only while Bmp, Gif, Jpeg and Png have the values 3 to 6 in the order of the
    // array. The switch above has already turned other formats away.
    scope.drawOn(kinds[static_cast<int32_t>(request.format) - 3], backend, w, h);
  }
  const bool ok = replaceThroughWriter(request.fileName, [&](std::FILE*, const std::string& temporary) {
    // The image writer opens the temporary by its path, so the replacement's stream goes unused
    // here.
    return draw::writeImageFile(surface, format, static_cast<int32_t>(dpi), temporary);
  });
  if (!ok) return failToCreate(request.fileName);
  return true;
}

}  // namespace tamrix
