#include "workfile/object_image.h"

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

}  // namespace

bool storeObjectImage(std::unique_ptr<IOSpecification> target, nobject& o) {
  if (threadErrorPending()) return false;
  workIOFile file(std::move(target), workIOFile::kWriteReplace, 1, &o, true);
  // Series and groups are indexed by the page's observations: the image
  // carries the page's range so that a fetch can place them by date.
  if (const workfile* page = activePage(); page != nullptr && (o.isSeriesLike() || o.typeCode() == kGroupType))
    writePageRangeToHeader(file, page->range());
  (void)o.writeToDirectory(file);
  file.finishSection();
  // The windows open on a database list what it now holds.
  if (!threadErrorPending() && file.target() != nullptr) file.target()->announceStored(&o);
  file.close();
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
