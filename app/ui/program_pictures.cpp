/*
 * Draws a picture on demand from a tab-separated text table compiled into the program, instead of
 * loading image data. A lookup by id scans the table line by line, splits each BITMAP line into
 * fields, parses the numbers and paints a two-colour gradient with a title and subtitle. Nothing
 * is cached, so each call scans and paints again; a null QImage means no usable entry.
 */
#include "app/ui/program_pictures.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix::resources {
extern const char kProgramPicturesText[];
}  // namespace tamrix::resources

namespace tamrix {
namespace {

// Empty fields are kept so that positions stay fixed: "a\t\tb" gives three fields. The views point
// into the caller's text.
std::vector<std::string_view> splitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (true) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// The whole field must be a number: "12x" and an empty field fail, as does a value too large for
// int32_t.
bool readNumber(std::string_view text, int base, int32_t& out) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, base);
  return error == std::errc() && end == text.data() + text.size();
}

QImage drawProgramPicture(int32_t width, int32_t height, int32_t top, int32_t bottom, std::string_view title,
                          std::string_view subtitle) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient fill(0, 0, 0, height);
  // fromRgb ignores the top byte, so a table colour of ff8000 is opaque orange.
  fill.setColorAt(0, QColor::fromRgb(static_cast<QRgb>(top)));
  fill.setColorAt(1, QColor::fromRgb(static_cast<QRgb>(bottom)));
  painter.fillRect(image.rect(), fill);
  painter.setPen(Qt::white);
  QFont big(QStringLiteral("DejaVu Sans"));
  big.setPixelSize(height / 6);
  big.setBold(true);
  painter.setFont(big);
  painter.drawText(QRect(0, height / 8, width, height / 4), Qt::AlignCenter,
                   QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
  QFont small(QStringLiteral("DejaVu Sans"));
  small.setPixelSize(std::max(height / 24, 8));
  painter.setFont(small);
  painter.drawText(QRect(0, height * 3 / 8, width, height / 8), Qt::AlignCenter,
                   QString::fromUtf8(subtitle.data(), static_cast<qsizetype>(subtitle.size())));
  return image;
}

}  // namespace

QImage programPicture(int32_t id) {
  std::string_view text = resources::kProgramPicturesText;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.starts_with("BITMAP\t")) continue;
    const std::vector<std::string_view> f = splitTabs(line);
    int32_t number = 0, width = 0, height = 0, top = 0, bottom = 0;
    // A line with the wrong field count or another id is passed over and the search goes on.
    if (f.size() != 8 || !readNumber(f[1], 10, number) || number != id) continue;
    // Once the id matches, a bad number or size ends the search, even if a later line repeats the
    // id.
    if (!readNumber(f[2], 10, width) || !readNumber(f[3], 10, height) || !readNumber(f[4], 16, top) ||
        !readNumber(f[5], 16, bottom) || width <= 0 || height <= 0 || width > 4096 || height > 4096) {
      return {};
    }
    return drawProgramPicture(width, height, top, bottom, f[6], f[7]);
  }
  return {};
}

}  // namespace tamrix
