/*
 * Routes a page's read or write to the DOS or Mac routine by file type. Both functions return
 * false at once while an error is pending, so the earlier error stays, and an unsupported type
 * sets the internal error without either routine being called.
 */
#include "workfile/files/legacy_route.h"

#include "runtime/error_codes.h"
#include "runtime/files/file_types.h"
#include "runtime/thread_error.h"
#include "workfile/pages/legacy_workfile.h"

namespace tamrix {

bool readLegacyWorkfile(workfile& page, const vstring& path, int32_t type) {
  if (threadErrorPending()) return false;
  if (type == filetype::kOldWorkfile) return readLegacyDosWorkfile(page, path);
  if (type == filetype::kMacintoshWorkfile) return readLegacyMacWorkfile(page, path);
  threadErrorSet(errorcode::kInternal);
  return false;
}

bool writeLegacyWorkfile(workfile& page, const vstring& path, int32_t type) {
  if (threadErrorPending()) return false;
  if (type == filetype::kOldWorkfile) return writeLegacyDosWorkfile(page, path);
  if (type == filetype::kMacintoshWorkfile) return writeLegacyMacWorkfile(page, path);
  threadErrorSet(errorcode::kInternal);
  return false;
}

}  // namespace tamrix
