#include "workfile/object_image.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "objects/nobject.h"
#include "runtime/error_codes.h"
#include "workfile/active_page.h"
#include "workfile/directory_entries.h"
#include "runtime/records/object_directory.h"
#include "runtime/records/work_io_file.h"
#include "runtime/records/workfile_header.h"
#include "runtime/text/io_specification.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

constexpr int32_t kGroupType = 38;
constexpr int32_t kGroupWithDataType = 30;

// The image into a file opened for writing it, its section finished.
void writeImage(workIOFile& file, nobject& o) {
  // Series and groups are indexed by the page's observations: the image
  // carries the page's range so that a fetch can place them by date.
  if (const workfile* page = activePage();
      page != nullptr && (o.isSeriesLike() || o.typeCode() == kGroupType || o.typeCode() == kGroupWithDataType))
    writePageRangeToHeader(file, page->range());
  (void)o.writeToDirectory(file);
  file.finishSection();
}

}  // namespace

bool storeObjectImage(std::unique_ptr<IOSpecification> target, nobject& o, int32_t entries) {
  if (threadErrorPending()) return false;
  workIOFile file(std::move(target), workIOFile::kWriteReplace, std::max(entries, 1), &o, entries <= 1);
  writeImage(file, o);
  // The windows open on a database list what it now holds.
  if (!threadErrorPending() && file.target() != nullptr) file.target()->announceStored(&o);
  file.close();
  return !threadErrorPending();
}

bool formatObjectImage(nobject& o, int64_t limit, ObjectImageBytes& image, int32_t entries) {
  if (threadErrorPending()) return false;
  auto memory = std::make_unique<MemorySpec>(limit);
  MemorySpec& kept = *memory;
  workIOFile file(std::move(memory), workIOFile::kWriteReplace, std::max(entries, 1), &o, entries <= 1);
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

int32_t groupEntryIndex(const workIOFile& file) {
  const NobTable* directory = file.directory();
  if (file.isSingleObject() || directory == nullptr || file.header().topObjectType() != kGroupType) return 0;
  for (int32_t i = directory->firstIndex(); i <= directory->lastIndex(); ++i) {
    if (directory->at(i).ref.type == recordtype::kGroupWithData) return i;
  }
  return 0;
}

bool isObjectImage(const workIOFile& file) { return file.isSingleObject() || groupEntryIndex(file) != 0; }

object* loadObjectImage(workIOFile& file) {
  if (threadErrorPending()) return nullptr;
  if (!isObjectImage(file)) {
    threadErrorSet(errorcode::kNotAWorkfile);
    return nullptr;
  }
  // An image of one object has one entry, whatever index is asked for. The
  // workfile layer's own entries load it, as the file's loadEntry would.
  return loadDirectoryEntry(file, file.isSingleObject() ? 1 : groupEntryIndex(file));
}

}  // namespace tamrix
