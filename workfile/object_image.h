#pragma once
// Single-object images: the stored form of one object in a database record,
// the same format as a workfile file cut down to one section whose header
// holds the object's entry. The object's stored size is measured by writing
// it to a target that only counts (nobject::storedSize).

#include <memory>

namespace tamrix {

class IOSpecification;
class nobject;
class object;
class workIOFile;

// Writes the object as a single-object image into the target, which the
// caller has named (a database record, or a disk file). True when all of it
// was written; on failure the target keeps nothing new.
[[nodiscard]] bool storeObjectImage(std::unique_ptr<IOSpecification> target, nobject& o);

// The object of an image that `file` was opened on for reading, named into
// the active page; null with an error pending when it cannot be loaded (51
// when the file is not a single-object image).
object* loadObjectImage(workIOFile& file);

}  // namespace tamrix
