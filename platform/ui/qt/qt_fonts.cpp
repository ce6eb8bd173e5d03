#include "platform/ui/qt/qt_fonts.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tamrix::ui::qt {

QFont toQFont(const draw::FontSpec& font) {
  const std::string family = draw::resolvedFamily(font.face);
  QFont q(QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size())));
  q.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelHeight))));
  q.setWeight(QFont::Weight(std::clamp(font.weight, 100, 900)));
  q.setItalic(font.italic);
  // Metrics come from the font's own design widths, as the drawing layer's.
  q.setHintingPreference(QFont::PreferNoHinting);
  q.setKerning(true);
  return q;
}

}  // namespace tamrix::ui::qt
