#include "workfile/object_image.h"

#include <climits>
#include <utility>

#include "objects/nobject.h"
#include "runtime/error_codes.h"
#include "workfile/active_page.h"
#include "runtime/records/work_io_file.h"
#include "runtime/text/io_specification.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kGroupType = 38;

// The image into a file opened for writing it, its section finished.
void writeImage(workIOFile& file, nobject& o) {
  // Series and groups are indexed by the page's observations: the image
  // carries the page's range so that a fetch can place them by date.
  if (const workfile* page = activePage(); page != nullptr && (o.isSeriesLike() || o.typeCode() == kGroupType))
    writePageRangeToHeader(file, page->range());
  (void)o.writeToDirectory(file);
  file.finishSection();
}

}  // namespace

bool storeObjectImage(std::unique_ptr<IOSpecification> target, nobject& o) {
  if (threadErrorPending()) return false;
  workIOFile file(std::move(target), workIOFile::kWriteReplace, 1, &o, true);
  writeImage(file, o);
  // The windows open on a database list what it now holds.
  if (!threadErrorPending() && file.target() != nullptr) file.target()->announceStored(&o);
  file.close();
  return !threadErrorPending();
}

bool formatObjectImage(nobject& o, int64_t limit, ObjectImageBytes& image) {
  if (threadErrorPending()) return false;
  auto memory = std::make_unique<MemorySpec>(limit);
  MemorySpec& kept = *memory;
  workIOFile file(std::move(memory), workIOFile::kWriteReplace, 1, &o, true);
  writeImage(file, o);
  if (threadErrorPending()) return false;
  image.size = kept.length();
  image.kept = kept.kept();
  image.bytes = kept.takeBytes();
  file.close();
  return !threadErrorPending();
}

bool storeObjectImageBytes(std::unique_ptr<IOSpecification> target, std::span<const uint8_t> bytes,
                           const nobject& o) {
  if (threadErrorPending() || target == nullptr) return false;
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
    threadErrorSet(errorcode::kFileTooLarge);
    return false;
  }
  if (!target->openForWrite(true, true, true)) return false;
  target->writeBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  if (!threadErrorPending()) target->afterWrite(true);
  if (!threadErrorPending()) target->announceStored(&o);
  target->close();
  return !threadErrorPending();
}

object* loadObjectImage(workIOFile& file) {
  if (threadErrorPending()) return nullptr;
  if (!file.isSingleObject()) {
    threadErrorSet(errorcode::kNotAWorkfile);
    return nullptr;
  }
  // An image has one entry, whatever index is asked for.
  return file.loadEntry(1);
}

}  // namespace tamrix
