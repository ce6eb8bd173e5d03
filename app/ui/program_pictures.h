#pragma once
// The program's large pictures (the splash and about pictures 120 and 121),
// drawn from their description in the resources.

#include <QImage>
#include <cstdint>

namespace tamrix {

inline constexpr int32_t kAboutPicture = 120;
inline constexpr int32_t kSplashPicture = 121;

// The picture of an id; an empty image for an id without a description.
QImage programPicture(int32_t id);

}  // namespace tamrix
