#pragma once
// The resources every window draws with, built once by whoever makes the
// main frame and freed when it goes: the small and dialog fonts and the
// measures taken from them, the table brushes and pens, the object-type
// pictures and the application's picture, the two view-menu collections,
// the open dialogs' two filter lists, the graph resolution and the holder
// clipboard format. Freeing twice frees nothing the second time. The
// command language's scanner and parser tables are compiled into the
// program, so nothing of them is loaded here.

#include <QBrush>
#include <QIcon>
#include <QImage>
#include <QPen>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/draw/font_metrics.h"

class QPainter;

namespace tamrix::gui {

// The spacing unit of dialog layouts from the small font's average digit
// width: twice the larger of 3 and half of (the width, plus 1 when the
// dialog face is missing), halves truncated.
int32_t spacingUnit(int32_t averageDigitWidth, bool dialogFaceMissing);

// The pictures of the object types, in the order windows number them.
inline constexpr int32_t kObjectPictureCount = 43;
extern const std::string_view kObjectPictureNames[kObjectPictureCount];

class SharedResources {
 public:
  // The clipboard format in which object-holder windows copy, paste and
  // drop objects.
  static constexpr std::string_view kHolderFormat = "application/x-tamrix-TXHolder";
  static constexpr int32_t kGraphResolution = 720;
  static constexpr std::string_view kSmallFace = "Tahoma";
  static constexpr std::string_view kDialogFace = "MS SHELL DLG";
  static constexpr std::string_view kFallbackFace = "Helv";

  struct Options {
    int32_t pixelsPerInch = 96;
    // Whether the system has a face; the font layer's answer when empty.
    std::function<bool(std::string_view)> faceInstalled;
  };

  SharedResources();
  explicit SharedResources(Options options);
  // Frees what is left.
  ~SharedResources();
  SharedResources(const SharedResources&) = delete;
  SharedResources& operator=(const SharedResources&) = delete;

  // Builds everything and becomes the current set; always succeeds.
  bool build();
  // Frees everything built; nothing when nothing is built.
  void free();
  bool isBuilt() const { return built_; }
  // The built set the windows read; null before building and after freeing.
  static const SharedResources* current();

  const draw::FontSpec& smallFont() const { return smallFont_; }
  const draw::FontSpec& dialogFont() const { return dialogFont_; }
  bool dialogFaceMissing() const { return dialogFaceMissing_; }
  int32_t averageDigitWidth() const { return averageDigitWidth_; }
  int32_t digitHeight() const { return digitHeight_; }
  int32_t spacingUnit() const { return spacingUnit_; }
  int32_t graphResolution() const { return graphResolution_; }

  const QBrush& hollowBrush() const { return hollowBrush_; }
  const QBrush& selectionBrush() const { return selectionBrush_; }
  const QBrush& whiteBrush() const { return whiteBrush_; }
  const QBrush& noteBrush() const { return noteBrush_; }
  const QBrush& windowBrush() const { return windowBrush_; }
  const QBrush& greyBrush() const { return greyBrush_; }
  const QPen& darkGreyPen() const { return darkGreyPen_; }
  const QPen& lightGreyPen() const { return lightGreyPen_; }
  const QPen& windowTextPen() const { return windowTextPen_; }
  const QPen& windowPen() const { return windowPen_; }

  const QIcon& applicationIcon() const { return applicationIcon_; }
  // A picture by its resource name; an empty image for a name without one.
  QImage picture(std::string_view name) const;
  // Pictures loaded (the application's included).
  int32_t pictureCount() const { return static_cast<int32_t>(pictures_.size()); }

  // The open dialogs' filter list: with "All files" first and the foreign
  // types marked " - as workfile", or without either.
  const std::string& openFilter(bool withAllFiles) const { return withAllFiles ? openFilterAll_ : openFilter_; }

  // Fills the rectangle with a gradient from one colour to the other.
  static void fillGradient(QPainter& painter, const QRect& rect, const QColor& from, const QColor& to,
                           bool vertical);
  // The desktop's accent colour, which the visual manager's colours follow.
  static QColor colourisationColour();

 private:
  Options options_;
  bool built_ = false;
  draw::FontSpec smallFont_;
  draw::FontSpec dialogFont_;
  bool dialogFaceMissing_ = false;
  int32_t averageDigitWidth_ = 0;
  int32_t digitHeight_ = 0;
  int32_t spacingUnit_ = 0;
  int32_t graphResolution_ = 0;
  QBrush hollowBrush_, selectionBrush_, whiteBrush_, noteBrush_, windowBrush_, greyBrush_;
  QPen darkGreyPen_, lightGreyPen_, windowTextPen_, windowPen_;
  QIcon applicationIcon_;
  std::map<std::string, QImage, std::less<>> pictures_;
  std::string openFilterAll_;
  std::string openFilter_;
};

// The pictures of the resource text (pictures/object_pictures.txt) by name;
// a picture with a malformed row is left out.
std::map<std::string, QImage, std::less<>> parsePictures(std::string_view text);

// Height of the bar font, from which the button strip's height follows.
int32_t barFontHeight();

}  // namespace tamrix::gui
