#pragma once
// Commands that act on the main frame: CTHEME applies a colour theme (its
// setting is "Color Theme" of the options, default 15), CLOSEALL closes
// every window. Without windows CTHEME only writes the setting and CLOSEALL
// does nothing; the windowed program installs what they do there.

#include <cstdint>

namespace tamrix {

inline constexpr int32_t kColorThemeSettingKey = 121;
inline constexpr int32_t kColorThemeDefault = 15;

int32_t storedColorTheme();
// False, with error 48 and the file's path, when the settings file cannot
// be written.
[[nodiscard]] bool storeColorTheme(int32_t value);

// Applies a theme value; the default stores it (and leaves a failed
// write's error for the command to show).
using ColorThemeApplier = void (*)(int32_t value);
ColorThemeApplier installColorThemeApplier(ColorThemeApplier applier);

// Closes every window through the frame; true when all closed.
using CloseAllWindows = bool (*)();
CloseAllWindows installCloseAllWindows(CloseAllWindows action);

// CTHEME n and CLOSEALL.
void registerFrameCommands();

}  // namespace tamrix
