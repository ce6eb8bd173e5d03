#pragma once
// Pixels of pictures that outside programs rendered from our files, read
// back for probes: binary PPM as Ghostscript and the PDF tools write it.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace tamrix {

struct RgbImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgb;
  // 0xRRGGBB; 0 outside.
  uint32_t at(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return (uint32_t{rgb[i]} << 16) | (uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
  }
};

// A "P6" file with maximum value 255; an empty image when it is not one.
inline RgbImage readPpm(const std::string& bytes) {
  RgbImage image;
  size_t pos = 0;
  auto token = [&]() {
    while (pos < bytes.size() && (isspace(static_cast<unsigned char>(bytes[pos])) || bytes[pos] == '#')) {
      if (bytes[pos] == '#') {
        while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
      } else {
        ++pos;
      }
    }
    const size_t start = pos;
    while (pos < bytes.size() && !isspace(static_cast<unsigned char>(bytes[pos]))) ++pos;
    return bytes.substr(start, pos - start);
  };
  if (token() != "P6") return image;
  const int32_t w = std::atoi(token().c_str());
  const int32_t h = std::atoi(token().c_str());
  if (token() != "255") return image;
  ++pos;
  const size_t n = static_cast<size_t>(w) * h * 3;
  if (w <= 0 || h <= 0 || bytes.size() < pos + n) return image;
  image.width = w;
  image.height = h;
  image.rgb.assign(bytes.begin() + static_cast<std::ptrdiff_t>(pos), bytes.begin() + static_cast<std::ptrdiff_t>(pos + n));
  return image;
}

// Whether each channel of the two colours 0xRRGGBB differs by at most the tolerance.
inline bool nearColour(uint32_t a, uint32_t b, int32_t tolerance) {
  for (int shift : {0, 8, 16}) {
    const int32_t d = static_cast<int32_t>((a >> shift) & 0xFF) - static_cast<int32_t>((b >> shift) & 0xFF);
    if (std::abs(d) > tolerance) return false;
  }
  return true;
}

}  // namespace tamrix
