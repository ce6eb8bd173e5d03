/*
 * Finds the file a path stands for and moves the object in it into a page. fetchFromFile runs the
 * search first, then picks the reader by the extension of the file found, not by what the caller
 * typed. Either reader yields a helper workfile, and one shared step transfers it into the page.
 * Work stops once a thread error is pending.
 */
#include "database/file_fetch.h"

#include <memory>
#include <string>

#include "database/transfer_state.h"
#include "runtime/files/file_names.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/files/helper_workfile.h"
#include "workfile/files/series_text_file.h"

namespace tamrix {
namespace {

bool existsAt(const std::string& path) { return fileExists(vstring(path.c_str())); }

bool isSeriesTextExtension(const vstring& path) {
  return asciiUpperCopy(getFileExtension(path).view()) == ".DB";
}

// The conversion code travels through the shared transfer state, so it is set before the transfer
// starts. The helper is owned here and is gone on return.
bool transferHelper(std::unique_ptr<HelperWF> helper, workfile& page, int16_t conversionCode) {
  if (helper == nullptr || threadErrorPending()) return false;
  transferState().conversionCode = conversionCode;
  ActivePageScope scope(&page);
  helper->transferToActivePage(0, vstring());
  return !threadErrorPending();
}

}  // namespace

vstring findFetchFile(const vstring& path) {
  if (threadErrorPending()) return vstring();
  const bool noExtension = getFileExtension(path).isEmpty();
  const vstring first(noExtension ? makeFilePath(path, vstring(".DB"), vstring()) : path);
  if (fileExists(first)) return first;
  const std::string stem(stripExtension(first).view());
  const auto extensions = seriesFetchExtensions();
  // A path without an extension has already been tried as ".DB" above, so entry 0 of the list is
  // skipped; this relies on ".DB" standing first there.
  for (size_t i = noExtension ? 1 : 0; i < extensions.size(); ++i) {
    const std::string_view extension = extensions[i];
    if (existsAt(stem + std::string(extension))) return vstring((stem + std::string(extension)).c_str());
    const std::string lower = stem + asciiLowerCopy(extension);
    if (lower != stem + std::string(extension) && existsAt(lower)) return vstring(lower.c_str());
  }
  // The base name is cut from a copy, so the error shows the bare name.
  vstring name(first);
  (void)name.toBaseFileName();
  threadErrorSetWithTexts(kPathNotFoundError, vstring(), vstring(("- " + std::string(name.view())).c_str()));
  return vstring();
}

bool fetchSeriesTextFile(workfile& page, const vstring& path, int16_t conversionCode) {
  return transferHelper(readDbSeriesFile(path), page, conversionCode);
}

bool fetchWorkfileFile(workfile& page, const vstring& path, int16_t conversionCode) {
  return transferHelper(loadHelperWorkfile(path, 0, vstring()), page, conversionCode);
}

bool fetchFromFile(workfile& page, const vstring& path, int16_t conversionCode) {
  const vstring file = findFetchFile(path);
  if (file.isEmpty()) return false;
  if (isSeriesTextExtension(file)) return fetchSeriesTextFile(page, file, conversionCode);
  return fetchWorkfileFile(page, file, conversionCode);
}

}  // namespace tamrix
