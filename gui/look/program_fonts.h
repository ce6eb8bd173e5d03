#pragma once
// The program's screen font and the notice that the program's fonts
// changed. The screen font is the list-window font of the settings at the
// screen's resolution; trees and lists that show it take it when they are
// made and again on each notice. Whoever stores new fonts in the settings
// sends the notice after storing them.

class QObject;

namespace tamrix {
struct FontDescription;
}
#include <functional>

#include "platform/draw/font_metrics.h"

namespace tamrix::gui {

// A font of the settings at the screen's 96 dots per inch.
draw::FontSpec screenFontOf(const FontDescription& font);
// The list-window font of the settings on the screen.
draw::FontSpec programScreenFont();

// Tells every follower that the program's fonts changed.
void programFontsChanged();

// Runs `follow` on every notice while `owner` lives.
void followProgramFonts(QObject* owner, std::function<void()> follow);

}  // namespace tamrix::gui
