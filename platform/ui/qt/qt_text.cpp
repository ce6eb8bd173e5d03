/*
 * Converts text by way of UTF-8 and maps positions between the two forms. Both position functions
 * convert the whole text first: a single character the code page lacks makes all of it UTF-8, and
 * so changes the offsets after any non-ASCII character.
 */
#include "platform/ui/qt/qt_text.h"

#include <QByteArray>
#include <algorithm>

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

size_t programOffsetOfPosition(const QString& text, qsizetype position) {
  position = std::clamp<qsizetype>(position, 0, text.size());
  if (position > 0 && position < text.size() && text[position].isLowSurrogate() && text[position - 1].isHighSurrogate()) {
    --position;
  }
  // A text the code page holds whole is one byte for each unit: each of its
  // characters is one unit.
  if (!platform::isUtf8ProgramText(fromQString(text))) return static_cast<size_t>(position);
  // In "aЖb" position 2 gives offset 3: one byte for the a and two for the Ж.
  return static_cast<size_t>(QStringView(text).left(position).toUtf8().size());
}

qsizetype positionOfProgramOffset(const QString& text, size_t offset) {
  const std::string program = fromQString(text);
  offset = std::min(offset, program.size());
  if (!platform::isUtf8ProgramText(program)) return static_cast<qsizetype>(offset);
  while (offset > 0 && offset < program.size() && (static_cast<unsigned char>(program[offset]) & 0xC0) == 0x80) --offset;
  // Offset 2 in that text lies inside the Ж, has been moved back to 1, and gives position 1.
  return QString::fromUtf8(program.data(), static_cast<qsizetype>(offset)).size();
}

}  // namespace tamrix::ui::qt
