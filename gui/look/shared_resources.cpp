/*
 * Builds and holds the fonts, pens, brushes, pictures and file filters that the windows share.
 * build() fills the object and makes it the one current() returns; free() undoes that, and the
 * destructor calls it. Pictures are parsed from a built-in text into a map by name, which
 * picture() searches. Building reads the application's palette and makes a pixmap, so the
 * QApplication must exist first.
 */
#include "gui/look/shared_resources.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <cmath>
#include <vector>

#include "gui/menus/menu_table.h"
#include "runtime/files/file_filters.h"

namespace tamrix::resources {
// Without extern, a const at namespace scope would be private to this source and would need its
// value here.
extern const char kObjectPicturesText[];
extern const char kViewMenusText[];
}  // namespace tamrix::resources

namespace tamrix::gui {

namespace {

// Not owned: set by build() and cleared when that same object is freed, so it is null before the
// first build.
const SharedResources* theCurrent = nullptr;
constexpr int32_t kPictureSize = 16;

// Takes exactly six hex digits without '#'. Anything else gives an invalid colour, which
// parsePictures treats as nothing to paint.
QColor colourOf(std::string_view hex) {
  if (hex.size() != 6) return {};
  return QColor(QStringLiteral("#") + QString::fromLatin1(hex.data(), 6));
}

draw::FontSpec fontOf(std::string_view face, int32_t pixelsPerInch) {
  draw::FontSpec f;
  f.face = std::string(face);
  f.pixelHeight = draw::pointsToPixels(8, pixelsPerInch);
  f.weight = 400;
  return f;
}

}  // namespace

// The bound is fixed by kObjectPictureCount: too many names do not compile, but too few leave
// empty names at the end. Change both together.
const std::string_view kObjectPictureNames[kObjectPictureCount] = {
    "SERIES_BM",       "SERAUTO_BM",         "SERDB_BM",           "SAMPLE_BM",          "PARAM_BM",
    "EQ_BM",           "LIST_BM",            "GRAPH_BM",           "LGRAPH_BM",          "TABLE_BM",
    "MATRIX_BM",       "VECTOR_BM",          "MODEL_BM",           "SYSTEM_BM",          "VAR_BM",
    "SCALAR_BM",       "STRING_BM",          "VECALPHA_BM",        "SYM_BM",             "TEXT_BM",
    "POOL_BM",         "UNDEF_BM",           "STATESPACE_BM",      "FACTANALYSIS_BM",    "MLE_BM",
    "GRPPLUS_BM",      "ENDOG_BM",           "EXOG_BM",            "ADDFACTOR_BM",       "BLANK_BM",
    "ERROR_BM",        "VLABELMAP_BM",       "SPOOL_BM",           "SERIESLINK_BM",      "SERIESALPHALINK_BM",
    "SERIESUNDEFLINK_BM", "SERIESALPHA_BM",  "SERIESALPHAAUTO_BM", "SERIESALPHADB_BM",   "SC_CLOSE_BMP",
    "SC_MAXIMIZE_BMP", "SC_MINIMIZE_BMP",    "SC_RESTORE_BMP",
};

// The result is even and at least 6. A digit width of 7 gives 2 * 3 = 6, but 8 when the dialog
// face is missing, because the added 1 lifts the half to 4.
int32_t spacingUnit(int32_t averageDigitWidth, bool dialogFaceMissing) {
  const int32_t half = (averageDigitWidth + (dialogFaceMissing ? 1 : 0)) / 2;
  return 2 * std::max(3, half);
}

// A picture is a header of PICTURE, name, fill and ink separated by tabs, then 16 rows of 16
// characters: 'o' for fill, '#' for ink, '.' for transparent. Malformed pictures are left out
// without an error.
std::map<std::string, QImage, std::less<>> parsePictures(std::string_view text) {
  std::map<std::string, QImage, std::less<>> pictures;
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    // Comment and blank lines may stand between pictures; a picture's rows
    // follow its header directly.
    std::string_view head = lines[i];
    if (head.substr(0, 8) != "PICTURE\t") continue;
    head.remove_prefix(8);
    const size_t t1 = head.find('\t');
    // The test matters: npos + 1 wraps to 0, and the search would find a tab from the start again.
    const size_t t2 = t1 == std::string_view::npos ? t1 : head.find('\t', t1 + 1);
    if (t2 == std::string_view::npos) continue;
    const std::string name(head.substr(0, t1));
    const QColor fill = colourOf(head.substr(t1 + 1, t2 - t1 - 1));
    const QColor ink = colourOf(head.substr(t2 + 1));
    // Too few lines remain for this picture, and a later header would have fewer still, so parsing
    // ends. A header at index 10 needs 27 lines.
    if (lines.size() < i + 1 + kPictureSize) break;
    QImage image(kPictureSize, kPictureSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    bool whole = true;
    for (int32_t y = 0; y < kPictureSize && whole; ++y) {
      const std::string_view row = lines[i + 1 + static_cast<size_t>(y)];
      if (row.size() != kPictureSize) {
        whole = false;
        break;
      }
      for (int32_t x = 0; x < kPictureSize; ++x) {
        const char c = row[static_cast<size_t>(x)];
        // A letter whose colour is invalid falls through to the last test, which accepts it, so
        // the pixel stays transparent and the picture is still kept.
        if (c == 'o' && fill.isValid()) image.setPixelColor(x, y, fill);
        else if (c == '#' && ink.isValid()) image.setPixelColor(x, y, ink);
        else if (c != '.' && c != 'o' && c != '#') whole = false;
      }
    }
    // Skips the rows even if the picture was malformed; with the loop's own step, a header at
    // index 0 leads on to index 17. For a repeated name, emplace keeps the first picture.
    i += kPictureSize;
    if (whole) pictures.emplace(name, image);
  }
  return pictures;
}

SharedResources::SharedResources() : SharedResources(Options{}) {}

SharedResources::SharedResources(Options options) : options_(std::move(options)) {}

SharedResources::~SharedResources() { free(); }

const SharedResources* SharedResources::current() { return theCurrent; }

// A second call does nothing until free() has run. The current pointer is set last, so current()
// does not hand out an object that is still being filled.
bool SharedResources::build() {
  if (built_) return true;
  // A test supplied in the options replaces the drawing layer's own lookup.
  const auto installed = [this](std::string_view face) {
    return options_.faceInstalled ? options_.faceInstalled(face) : draw::isFaceInstalled(face);
  };
  const bool smallMissing = !installed(kSmallFace);
  dialogFaceMissing_ = !installed(kDialogFace);
  smallFont_ = fontOf(smallMissing ? kFallbackFace : kSmallFace, options_.pixelsPerInch);
  dialogFont_ = fontOf(dialogFaceMissing_ ? kFallbackFace : kDialogFace, options_.pixelsPerInch);

  // The width is cut to whole pixels while the height is rounded: ten digits measuring 67 pixels
  // give 6, and from that a spacing unit of 6.
  averageDigitWidth_ = static_cast<int32_t>(draw::measureTextWidth(smallFont_, "0123456789") / 10);
  digitHeight_ = static_cast<int32_t>(std::lround(draw::measureFontMetrics(smallFont_).height));
  spacingUnit_ = gui::spacingUnit(averageDigitWidth_, dialogFaceMissing_);

  graphResolution_ = kGraphResolution;

  // The palette is read once here. Pens and brushes made from it keep these colours when the
  // application's palette changes later, until the object is freed and built again.
  const QPalette palette = QApplication::palette();
  hollowBrush_ = QBrush(Qt::NoBrush);
  selectionBrush_ = QBrush(QColor(169, 178, 202));
  whiteBrush_ = QBrush(QColor(255, 255, 255));
  noteBrush_ = QBrush(QColor(255, 255, 192));
  darkGreyPen_ = QPen(QColor(128, 128, 128), 1);
  lightGreyPen_ = QPen(QColor(184, 184, 184), 1);
  windowTextPen_ = QPen(palette.color(QPalette::WindowText), 1);
  windowPen_ = QPen(palette.color(QPalette::Base), 1);
  windowBrush_ = QBrush(palette.color(QPalette::Base));
  greyBrush_ = QBrush(QColor(180, 180, 180));

  pictures_ = parsePictures(resources::kObjectPicturesText);
  // Without a picture of this name the icon simply stays empty.
  if (const auto found = pictures_.find("TXWIN"); found != pictures_.end())
    applicationIcon_ = QIcon(QPixmap::fromImage(found->second));

  (void)registerMenuResource(resources::kViewMenusText);
  openFilterAll_ = buildDataFileFilter(true, true).text;
  openFilter_ = buildDataFileFilter(false, true).text;

  built_ = true;
  theCurrent = this;
  return true;
}

void SharedResources::free() {
  if (!built_) return;
  built_ = false;
  // If another object was built later, it stays current. Fonts, pens, brushes and measures keep
  // their values here; the next build overwrites them.
  if (theCurrent == this) theCurrent = nullptr;
  pictures_.clear();
  applicationIcon_ = QIcon();
  openFilterAll_.clear();
  openFilter_.clear();
}

// An unknown name, or any name before build(), gives a null image.
QImage SharedResources::picture(std::string_view name) const {
  const auto found = pictures_.find(name);
  return found == pictures_.end() ? QImage() : found->second;
}

void SharedResources::fillGradient(QPainter& painter, const QRect& rect, const QColor& from, const QColor& to,
                                   bool vertical) {
  QLinearGradient gradient(rect.topLeft(), vertical ? rect.bottomLeft() : rect.topRight());
  gradient.setColorAt(0, from);
  gradient.setColorAt(1, to);
  painter.fillRect(rect, gradient);
}

// Read from the palette on each call, so unlike the stored pens it follows a palette change at
// once.
QColor SharedResources::colourisationColour() { return QApplication::palette().color(QPalette::Highlight); }

// Usable before anything is built: it then measures the small face at 96 dots per inch, without
// the check for a missing face that build() makes.
int32_t barFontHeight() {
  if (const SharedResources* shared = SharedResources::current())
    return static_cast<int32_t>(std::lround(draw::measureFontMetrics(shared->smallFont()).height));
  return static_cast<int32_t>(std::lround(draw::measureFontMetrics(fontOf(SharedResources::kSmallFace, 96)).height));
}

}  // namespace tamrix::gui
