#pragma once
// The alpha-to-numeric conversion dialog ("SERIES_ALPHATONUM") of the port:
// the user edits the name of the numeric series to make, the name of the
// value map to make (each at most 23 characters; either may be emptied) and
// the order of the codes, and confirms or cancels. Backends without a user
// (the headless run) cancel.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ui/ui_port.h"

namespace tamrix::ui {

inline constexpr int32_t kAlphaNameChars = 23;
// The orders of the codes.
inline constexpr int32_t kCodesAlphabetical = 0;
inline constexpr int32_t kCodesByAppearance = 1;

struct AlphaToNumRequest {
  const NativeWindow* owner = nullptr;  // the alpha series' window; null: the main frame
  std::string seriesName;               // Windows-1252
  std::string mapName;
  int32_t order = kCodesAlphabetical;
};

// The request as confirmed (names cut to 23 characters), or nothing when the
// user cancelled or an error is pending on the thread.
std::optional<AlphaToNumRequest> runAlphaToNumDialog(const AlphaToNumRequest& request);

}  // namespace tamrix::ui
