#pragma once
// Names asked for by the planted source beside this header.
namespace tamrix::planted {
inline constexpr const char* kHeaderTemplate = "PLANTED_FROM_HEADER";
inline constexpr const char* kOtherTemplate = "PLANTED_OTHER";
}  // namespace tamrix::planted
