#pragma once
// The make-GARCH-variance dialog ("EQ_MAKEGARCH"): its control ids and the
// component flag that enables the permanent component's name.

#include <cstdint>

namespace tamrix::makegarchdlg {

inline constexpr const char* kTemplate = "EQ_MAKEGARCH";
inline constexpr int32_t kPermanentLabel = 1341;
inline constexpr int32_t kVarianceName = 1342;
inline constexpr int32_t kPermanentName = 1343;
// Not a control: 1 for a component model, travelling with the values.
inline constexpr int32_t kComponentFlag = 1349;
inline constexpr int32_t kNameChars = 25;

}  // namespace tamrix::makegarchdlg
