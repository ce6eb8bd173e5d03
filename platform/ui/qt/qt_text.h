#pragma once
// Text across the boundary between the program and Qt: the program keeps
// Windows-1252 bytes (UTF-8 where a text holds what the code page lacks),
// Qt keeps UTF-16. Only this layer converts.

#include <QString>
#include <string>
#include <string_view>

namespace tamrix::ui::qt {

QString toQString(std::string_view cp1252);
// Text the code page holds becomes its bytes; any other stays UTF-8.
std::string fromQString(const QString& text);

// Positions in a widget's text count its UTF-16 units; positions in the
// program's text of it (fromQString of the whole text) count that text's
// bytes. These two are the one conversion between them, each way, for every
// place that takes a caret, a selection or a mark across the boundary. A
// position inside a character (between the halves of a surrogate pair, or
// inside a UTF-8 sequence) is taken to that character's start; positions
// past the end are taken to the end.
size_t programOffsetOfPosition(const QString& text, qsizetype position);
qsizetype positionOfProgramOffset(const QString& text, size_t offset);

}  // namespace tamrix::ui::qt
