#pragma once
// Bitmap files of a drawn surface: PNG by our own writer over zlib, JPEG
// through libjpeg, GIF through giflib with a palette of our own, and BMP by
// our own writer.
// The surface's pixels are laid over white, as the formats without an alpha
// channel show them; the resolution is stored where the format keeps one.

#include <cstdint>
#include <string>

namespace tamrix::draw {

class ImageSurface;

enum class ImageFileFormat : uint8_t { Bmp, Gif, Jpeg, Png };

// Writes the surface to the path (an existing file is replaced as it is
// written; callers that must keep it write beside it and rename). False
// when the file could not be written whole.
[[nodiscard]] bool writeImageFile(const ImageSurface& surface, ImageFileFormat format, int32_t dotsPerInch,
                                  const std::string& path);

// The palette of at most 256 colours (0xRRGGBB) that a GIF of the pixels
// uses: every colour when there are that few, else the most frequent
// colours at 5 bits a channel. index receives each pixel's entry.
void reduceToPalette(const uint32_t* rgb, size_t count, uint32_t* palette, int32_t& paletteSize, uint8_t* index);

}  // namespace tamrix::draw
