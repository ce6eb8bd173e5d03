#pragma once
// The fields of the database login templates: the engine fills the label and
// reads the password, the window layer lays the fields out and checks them.

#include <cstdint>

namespace tamrix::dblogin {

inline constexpr int32_t kPassword = 1300;
inline constexpr int32_t kUser = 1301;
inline constexpr int32_t kLabel = 1302;
inline constexpr int32_t kMessage = 1303;

}  // namespace tamrix::dblogin
