#include "platform/ui/qt/qt_text.h"

#include <QByteArray>

#include "platform/text/code_page.h"

namespace tamrix::ui::qt {

QString toQString(std::string_view cp1252) {
  const std::string utf8 = platform::utf8OfProgramText(cp1252);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string fromQString(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return platform::programTextOfUtf8(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

}  // namespace tamrix::ui::qt
