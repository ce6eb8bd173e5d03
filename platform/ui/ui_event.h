#pragma once
// User-interface events as the break check sees them. Each backend turns its
// toolkit's events into the window message numbers below, so one filter
// decides for every backend which events may run while the program works.

#include <cstdint>

namespace tamrix::ui {

namespace message {
inline constexpr uint32_t kPaint = 0x000F;
inline constexpr uint32_t kSetCursor = 0x0020;
inline constexpr uint32_t kNonClientMouseMove = 0x00A0;
inline constexpr uint32_t kNonClientLeftButtonDown = 0x00A1;
inline constexpr uint32_t kNonClientLeftDoubleClick = 0x00A3;
inline constexpr uint32_t kFirstKeyMessage = 0x0100;  // key down
inline constexpr uint32_t kKeyDown = 0x0100;
inline constexpr uint32_t kChar = 0x0102;
inline constexpr uint32_t kLastKeyMessage = 0x0109;
inline constexpr uint32_t kCommand = 0x0111;
inline constexpr uint32_t kTimer = 0x0113;
inline constexpr uint32_t kFirstInputMessage = 0x0116;  // menu and mouse input from here up
inline constexpr uint32_t kMouseMove = 0x0200;
inline constexpr uint32_t kLeftButtonDown = 0x0201;
inline constexpr uint32_t kLeftButtonUp = 0x0202;
inline constexpr uint32_t kMouseWheel = 0x020A;
inline constexpr uint32_t kMouseLeave = 0x02A3;
inline constexpr uint32_t kFirstDdeMessage = 0x03E0;
inline constexpr uint32_t kLastDdeMessage = 0x03E8;
inline constexpr uint32_t kLastInputMessage = 0x7FFF;
inline constexpr uint32_t kFirstApplicationMessage = 0x8000;  // posted by the program itself
}  // namespace message

// Where a press on a window's frame landed (the first parameter of a
// non-client button message).
namespace hit {
inline constexpr uintptr_t kCaption = 2;
inline constexpr uintptr_t kSystemMenu = 3;
inline constexpr uintptr_t kMenu = 5;
inline constexpr uintptr_t kCloseBox = 20;
}  // namespace hit

// Key codes (the first parameter of key messages).
namespace key {
inline constexpr uintptr_t kEscape = 0x1B;
inline constexpr uintptr_t kF1 = 0x70;
}  // namespace key

struct UiEvent {
  uint32_t message = 0;
  uintptr_t wParam = 0;
  // Addressed to the window that serves automation calls into the program;
  // such events are always delivered.
  bool forOleMainThreadWindow = false;
};

// Decides about an event taken from the queue: true drops it.
using UiEventFilter = bool (*)(uint32_t message, uintptr_t wParam);

// The rule every backend's filtered pump applies to each event it takes.
inline bool shouldDropEvent(const UiEvent& event, UiEventFilter filter) {
  return !event.forOleMainThreadWindow && filter != nullptr && filter(event.message, event.wParam);
}

enum class CursorShape { Normal, Wait };

}  // namespace tamrix::ui
