#include "platform/draw/image_files.h"

#include <cairo.h>
#include <gif_lib.h>
#include <jpeglib.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "platform/draw/image_surface.h"
#include "platform/sys/file_access.h"

namespace tamrix::draw {

namespace {

// The pixels as 0xRRGGBB over white, top row first.
std::vector<uint32_t> opaquePixels(const ImageSurface& surface) {
  const int32_t w = surface.pixelWidth();
  const int32_t h = surface.pixelHeight();
  std::vector<uint32_t> out(static_cast<size_t>(w) * h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t p = surface.pixel(x, y);
      const uint32_t a = p >> 24;
      // Premultiplied: over white each channel gains the uncovered part.
      auto over = [a](uint32_t c) { return std::min<uint32_t>(255, c + (255 - a)); };
      out[static_cast<size_t>(y) * w + x] =
          (over((p >> 16) & 0xFF) << 16) | (over((p >> 8) & 0xFF) << 8) | over(p & 0xFF);
    }
  }
  return out;
}

void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

bool writeAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = platform::openFile(path, "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (std::fclose(f) != 0) ok = false;
  return ok;
}

// 24-bit rows, bottom row first, each padded to four bytes.
bool writeBmp(const ImageSurface& surface, int32_t dpi, const std::string& path) {
  const int32_t w = surface.pixelWidth();
  const int32_t h = surface.pixelHeight();
  const uint32_t rowBytes = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
  const uint64_t imageBytes = uint64_t{rowBytes} * static_cast<uint32_t>(h);
  if (imageBytes + 54 > 0xFFFFFFFFu) return false;
  const std::vector<uint32_t> px = opaquePixels(surface);
  std::vector<uint8_t> b;
  b.reserve(static_cast<size_t>(imageBytes) + 54);
  b.push_back('B');
  b.push_back('M');
  put32(b, static_cast<uint32_t>(imageBytes + 54));
  put32(b, 0);
  put32(b, 54);
  put32(b, 40);
  put32(b, static_cast<uint32_t>(w));
  put32(b, static_cast<uint32_t>(h));
  put16(b, 1);
  put16(b, 24);
  put32(b, 0);
  put32(b, static_cast<uint32_t>(imageBytes));
  const auto perMetre = static_cast<uint32_t>(std::lround(dpi / 0.0254));
  put32(b, perMetre);
  put32(b, perMetre);
  put32(b, 0);
  put32(b, 0);
  for (int32_t y = h - 1; y >= 0; --y) {
    const size_t rowStart = b.size();
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t p = px[static_cast<size_t>(y) * w + x];
      b.push_back(static_cast<uint8_t>(p));
      b.push_back(static_cast<uint8_t>(p >> 8));
      b.push_back(static_cast<uint8_t>(p >> 16));
    }
    while (b.size() - rowStart < rowBytes) b.push_back(0);
  }
  return writeAll(path, b);
}

struct JpegErrorExit {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

void jpegFailed(j_common_ptr info) {
  auto* e = reinterpret_cast<JpegErrorExit*>(info->err);
  std::longjmp(e->jump, 1);
}

bool writeJpeg(const ImageSurface& surface, int32_t dpi, const std::string& path) {
  const int32_t w = surface.pixelWidth();
  const int32_t h = surface.pixelHeight();
  const std::vector<uint32_t> px = opaquePixels(surface);
  std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
  std::FILE* f = platform::openFile(path, "wb");
  if (f == nullptr) return false;
  jpeg_compress_struct info{};
  JpegErrorExit error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpegFailed;
  if (setjmp(error.jump) != 0) {
    jpeg_destroy_compress(&info);
    std::fclose(f);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, f);
  info.image_width = static_cast<JDIMENSION>(w);
  info.image_height = static_cast<JDIMENSION>(h);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  info.density_unit = 1;
  info.X_density = static_cast<UINT16>(std::clamp(dpi, 1, 65535));
  info.Y_density = info.X_density;
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    const uint32_t* src = &px[static_cast<size_t>(info.next_scanline) * w];
    for (int32_t x = 0; x < w; ++x) {
      row[3 * x] = static_cast<uint8_t>(src[x] >> 16);
      row[3 * x + 1] = static_cast<uint8_t>(src[x] >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(src[x]);
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  bool ok = std::ferror(f) == 0;
  if (std::fclose(f) != 0) ok = false;
  return ok;
}

int gifWriteToFile(GifFileType* gif, const GifByteType* bytes, int n) {
  auto* f = static_cast<std::FILE*>(gif->UserData);
  return static_cast<int>(std::fwrite(bytes, 1, static_cast<size_t>(n), f));
}

bool writeGif(const ImageSurface& surface, const std::string& path) {
  const int32_t w = surface.pixelWidth();
  const int32_t h = surface.pixelHeight();
  if (w > 65535 || h > 65535) return false;
  const std::vector<uint32_t> px = opaquePixels(surface);
  uint32_t palette[256] = {};
  int32_t n = 0;
  std::vector<uint8_t> index(px.size());
  reduceToPalette(px.data(), px.size(), palette, n, index.data());
  int32_t bits = 1;
  while ((1 << bits) < n) ++bits;
  std::vector<GifColorType> colours(static_cast<size_t>(1) << bits);
  for (int32_t i = 0; i < n; ++i) {
    colours[i] = GifColorType{static_cast<GifByteType>(palette[i] >> 16), static_cast<GifByteType>(palette[i] >> 8),
                              static_cast<GifByteType>(palette[i])};
  }
  std::FILE* f = platform::openFile(path, "wb");
  if (f == nullptr) return false;
  int error = 0;
  GifFileType* gif = EGifOpen(f, gifWriteToFile, &error);
  if (gif == nullptr) {
    std::fclose(f);
    return false;
  }
  ColorMapObject* map = GifMakeMapObject(1 << bits, colours.data());
  bool ok = map != nullptr && EGifPutScreenDesc(gif, w, h, bits, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
  for (int32_t y = 0; ok && y < h; ++y) ok = EGifPutLine(gif, &index[static_cast<size_t>(y) * w], w) == GIF_OK;
  if (map != nullptr) GifFreeMapObject(map);
  if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
  bool closed = std::ferror(f) == 0;
  if (std::fclose(f) != 0) closed = false;
  return ok && closed;
}

// PNG's chunks: length, type, data and the CRC of type and data.
void putBig32(std::vector<uint8_t>& b, uint32_t v) {
  for (int shift : {24, 16, 8, 0}) b.push_back(static_cast<uint8_t>(v >> shift));
}

void putChunk(std::vector<uint8_t>& out, const char (&type)[5], const uint8_t* data, size_t length) {
  putBig32(out, static_cast<uint32_t>(length));
  const size_t at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + length);
  putBig32(out, static_cast<uint32_t>(crc32(0, out.data() + at, static_cast<uInt>(length + 4))));
}

// The PNG of the surface, with the pixels and chunks Cairo's own writer
// gives: 8-bit RGB when every pixel is opaque, else RGBA with each channel
// taken out of its premultiplied form as Cairo rounds it (a clear pixel all
// zero), and a white background. Every row takes the one filter that costs
// a subtraction a sample ("Up") and goes through zlib's fastest level: a
// graph's flat colours and repeated rows compress to files a third larger
// than with the effort Cairo spends (a choice of five filters for each row
// and the default level), in a quarter of its time; any reader decodes the
// same pixels.
bool writePng(const ImageSurface& surface, const std::string& path) {
  cairo_surface_flush(surface.cairoSurface());
  const int32_t w = surface.pixelWidth();
  const int32_t h = surface.pixelHeight();
  const uint8_t* data = surface.data();
  const int32_t stride = surface.stride();
  auto row = [&](int32_t y) { return reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride); };
  // Every alpha together, a row at a time (the loop runs in vector steps).
  uint32_t alphas = 0xFF000000;
  for (int32_t y = 0; y < h && alphas == 0xFF000000; ++y) {
    const uint32_t* r = row(y);
    for (int32_t x = 0; x < w; ++x) alphas &= r[x] | 0x00FFFFFF;
    alphas &= 0xFF000000;
  }
  const bool opaque = alphas == 0xFF000000;
  const size_t channels = opaque ? 3 : 4;
  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  putBig32(header, static_cast<uint32_t>(w));
  putBig32(header, static_cast<uint32_t>(h));
  header.insert(header.end(), {8, static_cast<uint8_t>(opaque ? 2 : 6), 0, 0, 0});
  putChunk(file, "IHDR", header.data(), header.size());
  const uint8_t white[] = {0, 0xFF, 0, 0xFF, 0, 0xFF};
  putChunk(file, "bKGD", white, sizeof white);

  z_stream z{};
  if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) return false;
  // The row as deflated: its filter type and each sample less the one above
  // it (zero above the first row), which turns a row that repeats the one
  // above (a graph's bars, shades and plain background) into zeros. With
  // alpha, each row's samples are kept for the row below.
  const size_t samples = channels * static_cast<size_t>(w);
  std::vector<uint8_t> current(opaque ? 0 : samples), above(opaque ? 0 : samples, 0), line(1 + samples);
  line[0] = 2;  // filter type 2, "Up"
  // The deflated rows, written out as IDAT chunks of up to 64 KiB.
  constexpr size_t kChunk = size_t{1} << 16;
  std::vector<uint8_t> packed(kChunk);
  size_t held = 0;
  bool ok = true;
  auto pack = [&](const uint8_t* in, size_t length, int flush) {
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(length);
    int status = Z_OK;
    do {
      z.next_out = packed.data() + held;
      z.avail_out = static_cast<uInt>(kChunk - held);
      status = deflate(&z, flush);
      if (status == Z_STREAM_ERROR) return false;
      held = kChunk - z.avail_out;
      if (held == kChunk || (status == Z_STREAM_END && held > 0)) {
        putChunk(file, "IDAT", packed.data(), held);
        held = 0;
      }
    } while (z.avail_in > 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    return true;
  };
  for (int32_t y = 0; y < h && ok; ++y) {
    const uint32_t* r = row(y);
    uint8_t* out = line.data() + 1;
    if (opaque) {
      // A byte's difference is that of the channels shifted down, cut to
      // eight bits: the pixels above are read from the surface itself.
      const uint32_t* u = y > 0 ? row(y - 1) : nullptr;
      for (int32_t x = 0; x < w; ++x) {
        const uint32_t p = r[x];
        const uint32_t q = u != nullptr ? u[x] : 0;
        *out++ = static_cast<uint8_t>((p >> 16) - (q >> 16));
        *out++ = static_cast<uint8_t>((p >> 8) - (q >> 8));
        *out++ = static_cast<uint8_t>(p - q);
      }
    } else {
      uint8_t* next = current.data();
      for (int32_t x = 0; x < w; ++x) {
        const uint32_t p = r[x];
        const uint32_t a = p >> 24;
        const uint32_t c[3] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
        if (a == 0) {
          for (int k = 0; k < 4; ++k) *next++ = 0;
        } else {
          for (uint32_t v : c) *next++ = static_cast<uint8_t>((v * 255 + a / 2) / a);
          *next++ = static_cast<uint8_t>(a);
        }
      }
      for (size_t i = 0; i < current.size(); ++i) out[i] = static_cast<uint8_t>(current[i] - above[i]);
      current.swap(above);
    }
    ok = pack(line.data(), line.size(), y + 1 == h ? Z_FINISH : Z_NO_FLUSH);
  }
  deflateEnd(&z);
  if (!ok) return false;
  putChunk(file, "IEND", nullptr, 0);
  return writeAll(path, file);
}

uint32_t squaredDistance(uint32_t a, uint32_t b) {
  uint32_t d = 0;
  for (int shift : {0, 8, 16}) {
    const int32_t c = static_cast<int32_t>((a >> shift) & 0xFF) - static_cast<int32_t>((b >> shift) & 0xFF);
    d += static_cast<uint32_t>(c * c);
  }
  return d;
}

}  // namespace

void reduceToPalette(const uint32_t* rgb, size_t count, uint32_t* palette, int32_t& paletteSize, uint8_t* index) {
  std::unordered_map<uint32_t, uint32_t> exact;
  for (size_t i = 0; i < count && exact.size() <= 256; ++i) exact.emplace(rgb[i] & 0xFFFFFF, 0);
  if (exact.size() <= 256) {
    // Graphs mostly hold few colours: keep them exactly.
    paletteSize = 0;
    for (auto& [colour, slot] : exact) {
      slot = static_cast<uint32_t>(paletteSize);
      palette[paletteSize++] = colour;
    }
    for (size_t i = 0; i < count; ++i) index[i] = static_cast<uint8_t>(exact[rgb[i] & 0xFFFFFF]);
    return;
  }
  // Median cut over a 5-bit histogram: the box of cells with the widest
  // channel is split at its pixel median until there are 256 boxes; each
  // box gives the mean colour of its pixels, so a colour that covers a box
  // alone is kept exactly.
  struct Cell {
    uint64_t n = 0, r = 0, g = 0, b = 0;
  };
  std::vector<Cell> cells(32768);
  auto key = [](uint32_t c) { return ((c >> 9) & 0x7C00) | ((c >> 6) & 0x3E0) | ((c >> 3) & 0x1F); };
  auto channel = [](uint32_t k, int32_t axis) { return static_cast<int32_t>((k >> (10 - 5 * axis)) & 0x1F); };
  for (size_t i = 0; i < count; ++i) {
    Cell& c = cells[key(rgb[i])];
    ++c.n;
    c.r += (rgb[i] >> 16) & 0xFF;
    c.g += (rgb[i] >> 8) & 0xFF;
    c.b += rgb[i] & 0xFF;
  }
  std::vector<uint32_t> used;
  for (uint32_t k = 0; k < cells.size(); ++k)
    if (cells[k].n > 0) used.push_back(k);
  struct Box {
    size_t begin, end;
    int32_t axis, extent;
  };
  auto measure = [&](Box& box) {
    box.extent = -1;
    for (int32_t axis = 0; axis < 3; ++axis) {
      int32_t lo = 31, hi = 0;
      for (size_t i = box.begin; i < box.end; ++i) {
        lo = std::min(lo, channel(used[i], axis));
        hi = std::max(hi, channel(used[i], axis));
      }
      if (hi - lo > box.extent) {
        box.extent = hi - lo;
        box.axis = axis;
      }
    }
  };
  std::vector<Box> boxes{{0, used.size(), 0, 0}};
  measure(boxes[0]);
  while (boxes.size() < 256) {
    size_t widest = 0;
    for (size_t i = 1; i < boxes.size(); ++i)
      if (boxes[i].extent > boxes[widest].extent) widest = i;
    Box& box = boxes[widest];
    if (box.extent <= 0) break;
    const int32_t axis = box.axis;
    std::sort(used.begin() + static_cast<std::ptrdiff_t>(box.begin), used.begin() + static_cast<std::ptrdiff_t>(box.end),
              [&](uint32_t a, uint32_t b) { return channel(a, axis) < channel(b, axis); });
    uint64_t total = 0;
    for (size_t i = box.begin; i < box.end; ++i) total += cells[used[i]].n;
    uint64_t seen = 0;
    size_t cut = box.begin + 1;
    for (size_t i = box.begin; i + 1 < box.end; ++i) {
      seen += cells[used[i]].n;
      cut = i + 1;
      if (2 * seen >= total) break;
    }
    Box upper{cut, box.end, 0, 0};
    box.end = cut;
    measure(box);
    measure(upper);
    boxes.push_back(upper);
  }
  paletteSize = static_cast<int32_t>(boxes.size());
  for (int32_t p = 0; p < paletteSize; ++p) {
    Cell sum;
    for (size_t i = boxes[p].begin; i < boxes[p].end; ++i) {
      const Cell& c = cells[used[i]];
      sum.n += c.n;
      sum.r += c.r;
      sum.g += c.g;
      sum.b += c.b;
    }
    palette[p] = static_cast<uint32_t>(((sum.r / sum.n) << 16) | ((sum.g / sum.n) << 8) | (sum.b / sum.n));
  }
  std::vector<int16_t> nearest(cells.size(), -1);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t k = key(rgb[i]);
    if (nearest[k] < 0) {
      uint32_t best = 0xFFFFFFFF;
      for (int32_t p = 0; p < paletteSize; ++p) {
        const uint32_t d = squaredDistance(rgb[i], palette[p]);
        if (d < best) {
          best = d;
          nearest[k] = static_cast<int16_t>(p);
        }
      }
    }
    index[i] = static_cast<uint8_t>(nearest[k]);
  }
}

bool writeImageFile(const ImageSurface& surface, ImageFileFormat format, int32_t dotsPerInch, const std::string& path) {
  switch (format) {
    case ImageFileFormat::Bmp:
      return writeBmp(surface, dotsPerInch, path);
    case ImageFileFormat::Gif:
      return writeGif(surface, path);
    case ImageFileFormat::Jpeg:
      return writeJpeg(surface, dotsPerInch, path);
    case ImageFileFormat::Png:
      return writePng(surface, path);
  }
  return false;
}

}  // namespace tamrix::draw
