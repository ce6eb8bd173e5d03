#include "workfile/fuzz/workfile_file_reading.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "matrix/storage/matrix_record.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"
#include "objects/nobject.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/object_directory.h"
#include "runtime/records/work_io_file.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/fuzz/load_errors.h"
#include "workfile/tests/probe_objects.h"

namespace tamrix::fuzzing {
namespace {

// Sections and entries read per input: enough for every layout, few enough
// to keep an input fast.
constexpr int32_t kMaxSections = 32;
constexpr int32_t kMaxEntries = 4096;

void check(bool holds) {
  if (!holds) std::abort();
}

void checkError() { check(isWorkfileLoadError(currentThreadErrorCode())); }

// The errors of the matrix record readers: a file error (dimensions beyond
// the engine's limits among them) or a header of another view type (500).
bool isMatrixRecordError(int32_t code) { return isWorkfileLoadError(code) || code == 500; }

// A matrix data record goes to every view type's reader; the view a reader
// accepts holds exactly the record's trailing block.
template <class View>
void readMatrixRecordAs(workIOFile& file, const ObjRef& ref, int64_t (*bytesOf)(const View&)) {
  View view;
  {
    diskBuffer buffer(file);
    buffer.openRecord(ref);
    view.readRecord(buffer);
  }
  check(isMatrixRecordError(currentThreadErrorCode()));
  if (!threadErrorPending()) check(bytesOf(view) == ref.trailingSize);
  threadErrorClear();
}

void readMatrixRecord(workIOFile& file, const ObjRef& ref) {
  readMatrixRecordAs<IntVector>(file, ref, [](const IntVector& v) { return int64_t{v.length} * 4; });
  readMatrixRecordAs<DblVector>(file, ref, [](const DblVector& v) { return int64_t{v.length} * 8; });
  readMatrixRecordAs<DblMatrix>(file, ref, [](const DblMatrix& v) { return int64_t{v.rows} * v.cols * 8; });
  readMatrixRecordAs<SymmMatrix>(file, ref, [](const SymmMatrix& v) { return v.elementCount() * 8; });
}

void readEntry(workIOFile& file, int32_t index) {
  const DirEntry entry = file.getEntry(index);
  checkError();
  if (threadErrorPending()) return;
  if (!file.isSingleObject() && entry.isFree()) return;
  if (entry.ref.type == kMatrixRecordType) {
    readMatrixRecord(file, entry.ref);
    return;
  }
  std::string label;
  (void)file.readLabelText(entry, label);
  checkError();
  threadErrorClear();
  object* loaded = file.loadEntry(index);
  checkError();
  check(loaded == nullptr || !threadErrorPending());
  // Named objects went to the page, which deletes them; the caller owns the others.
  const auto* named = dynamic_cast<const nobject*>(loaded);
  if (named == nullptr || !named->hasName()) delete loaded;
  // A load goes on past an object it cannot read, as the page reader does.
  if (currentThreadErrorCode() == 456 || currentThreadErrorCode() == 8 || currentThreadErrorCode() == 17) {
    threadErrorClear();
  }
}

void readSections(workIOFile& file) {
  for (int32_t section = 0; section < kMaxSections && !threadErrorPending(); ++section) {
    if (section > 0) file.readNextHeader();
    checkError();
    if (threadErrorPending()) return;
    if (file.isSingleObject()) {
      readEntry(file, 1);
    } else {
      const NobTable* directory = file.directory();
      check(directory != nullptr);
      const int64_t count = int64_t{directory->lastIndex()} - directory->firstIndex() + 1;
      check(count > 0 && count * DirEntry::kBytes <= int64_t{INT32_MAX});
      const int32_t last =
          directory->firstIndex() + static_cast<int32_t>(std::min<int64_t>(count, kMaxEntries)) - 1;
      for (int32_t k = directory->firstIndex(); k <= last && !threadErrorPending(); ++k) readEntry(file, k);
      if (!threadErrorPending()) {
        (void)file.pageRecordEntry();
        checkError();
        threadErrorClear();
      }
    }
    if (file.isLastSection()) return;
  }
}

}  // namespace

void readWorkfileBytes(const uint8_t* data, size_t size, const std::filesystem::path& scratchFile) {
  {
    std::ofstream out(scratchFile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  threadErrorClear();
  static testing::ScopedProbeReaders readers;
  workfile page;
  const ActivePageScope active(&page);
  {
    workIOFile file(vstring(scratchFile.c_str()), workIOFile::kRead, 0, nullptr, 0, nullptr, false);
    checkError();
    readSections(file);
    checkError();
  }
  threadErrorClear();
}

}  // namespace tamrix::fuzzing
