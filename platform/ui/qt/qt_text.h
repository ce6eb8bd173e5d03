#pragma once
// Text across the boundary between the program and Qt: the program keeps
// Windows-1252 bytes, Qt keeps UTF-16. Only this layer converts.

#include <QString>
#include <string>
#include <string_view>

namespace tamrix::ui::qt {

QString toQString(std::string_view cp1252);
// Characters the code page lacks become '?'.
std::string fromQString(const QString& text);

}  // namespace tamrix::ui::qt
