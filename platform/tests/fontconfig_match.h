#pragma once
// Fontconfig's own match in a configuration for a family (none when null),
// pixel height, weight and slant, made as the drawing layer asks for one:
// the tests' reference for the matches the layer makes or keeps. The
// caller destroys the match; null when there is none.

#include <fontconfig/fontconfig.h>

namespace tamrix::draw::fonttest {

inline FcPattern* fontconfigMatch(FcConfig* config, const char* family, double pixels, int weight, int slant) {
  FcPattern* pattern = FcPatternCreate();
  if (family != nullptr) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixels);
  FcPatternAddInteger(pattern, FC_WEIGHT, weight);
  FcPatternAddInteger(pattern, FC_SLANT, slant);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* matched = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  return matched;
}

}  // namespace tamrix::draw::fonttest
