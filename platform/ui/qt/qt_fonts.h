#pragma once
// Fonts for Qt widgets from the drawing layer's font descriptions: the same
// installed family that the drawing layer resolves and measures, at the same
// pixel height, so what a layout measured is what a widget shows.

#include <QFont>

#include "platform/draw/font_metrics.h"

namespace tamrix::ui::qt {

QFont toQFont(const draw::FontSpec& font);

}  // namespace tamrix::ui::qt
