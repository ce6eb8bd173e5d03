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

}  // namespace tamrix::ui::qt
