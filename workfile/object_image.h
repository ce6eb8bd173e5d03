#pragma once
// Single-object images: the stored form of one object in a database record,
// the same format as a workfile file cut down to one section whose header
// holds the object's entry. A database record is made at its image's size:
// the image is formatted once into memory and written whole, or, beyond a
// bound, measured by a pass that only counts and formatted again into the
// record.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace tamrix {

class IOSpecification;
class nobject;
class object;
class workIOFile;

// The directory index of the group of an image of a group with its series;
// 0 for any other file.
int32_t groupEntryIndex(const workIOFile& file);

// Writes the object as a single-object image into the target, which the
// caller has named (a database record, or a disk file); an object that
// writes others with it (a group with its series) gives `entries` for all
// of them, and the image keeps a directory of them. True when all of it was
// written; on failure the target keeps nothing new.
[[nodiscard]] bool storeObjectImage(std::unique_ptr<IOSpecification> target, nobject& o, int32_t entries = 1);

// Whether the file opened for reading is an object image: of one object,
// or of a group with its series (the group's entry is then the one of
// record type 31, and the image's object is a group).
bool isObjectImage(const workIOFile& file);

// The image of an object formatted into memory: its bytes, or, for an image
// of more than `limit` bytes, none (kept false) and only its size.
struct ObjectImageBytes {
  std::vector<uint8_t> bytes;
  int64_t size = 0;
  bool kept = false;
};

// Formats the object's image as storeObjectImage writes it; false with the
// error pending when it cannot be formatted.
[[nodiscard]] bool formatObjectImage(nobject& o, int64_t limit, ObjectImageBytes& image, int32_t entries = 1);

// Writes an image formatted before into the target, which the caller has
// named (and for a database record sized to the bytes), as storeObjectImage
// would write the object: true when all of it was written.
[[nodiscard]] bool storeObjectImageBytes(std::unique_ptr<IOSpecification> target, std::span<const uint8_t> bytes,
                                         const nobject& o);

// The object of an image that `file` was opened on for reading, named into
// the active page; null with an error pending when it cannot be loaded (51
// when the file is not a single-object image).
object* loadObjectImage(workIOFile& file);

}  // namespace tamrix
