/*
 * Wraps an untyped pointer array whose elements are heap strings, and does the typed deletion that
 * the array cannot do. The array's owns flag is not set here, so each removal deletes the string
 * first and then lets the array drop the slot. New strings enter through appendOwned, which gives
 * up ownership only once the append has worked.
 */
#include "runtime/text/ptr_list_holder.h"

#include <memory>

#include "runtime/text/io_specification.h"
#include "runtime/text/ptr_list.h"
#include "runtime/text/text_edit.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kDefaultCapacity = 10;

// Appends a string to the list, which takes it over; false when the list
// could not grow (the string is then destroyed).
bool appendOwned(ptrArray& list, std::unique_ptr<vstring> s) {
  const int32_t before = list.count();
  // An unchanged count means the pointer was not stored, so the unique_ptr still owns the string
  // and frees it.
  if (list.append(s.get()) == before) return false;
  (void)s.release();
  return true;
}

}  // namespace

void PtrListHolder::ListDeleter::operator()(ptrArray* list) const {
  list->destroyAllObjects<vstring>();
  delete list;
}

PtrListHolder::PtrListHolder() {
  // With an error pending the handle stays without a list, which is why the other methods test for
  // null.
  if (!threadErrorPending()) list_.reset(new ptrArray(kDefaultCapacity));
}

PtrListHolder PtrListHolder::withEmptyStrings(int32_t n) {
  if (threadErrorPending()) return PtrListHolder(nullptr);
  PtrListHolder holder(OwnedList(new ptrArray(n)));
  for (int32_t i = 0; i < n; ++i) {
    if (!appendOwned(*holder.list_, std::make_unique<vstring>())) break;
  }
  return holder;
}

PtrListHolder::~PtrListHolder() = default;

void PtrListHolder::deleteElements() {
  if (list_ != nullptr) list_->destroyAllObjects<vstring>();
}

int32_t PtrListHolder::ptrListCount() const { return list_ == nullptr ? 0 : list_->count(); }

vstring* PtrListHolder::ptrListAt(int32_t i) const {
  if (list_ == nullptr || i < 0 || i >= list_->count()) return nullptr;
  return static_cast<vstring*>(list_->at(i));
}

void PtrListHolder::deleteAt(int32_t i) {
  if (threadErrorPending() || list_ == nullptr || i < 0 || i >= list_->count()) return;
  delete static_cast<vstring*>(list_->at(i));
  list_->removeAt(i);
}

void PtrListHolder::truncate(int32_t n) {
  if (threadErrorPending() || list_ == nullptr || n < 0) return;
  const int32_t count = list_->count();
  if (count >= n) {
    for (int32_t i = n; i < count; ++i) delete static_cast<vstring*>(list_->at(i));
    list_->truncate(n);
    return;
  }
  while (list_->count() < n) {
    if (!appendOwned(*list_, std::make_unique<vstring>())) return;
  }
}

int32_t PtrListHolder::adoptString(const vstring& s) {
  if (threadErrorPending() || list_ == nullptr) return -1;
  const int32_t before = list_->count();
  // The count before the append is the new string's zero-based index: with three strings held, the
  // fourth gets 3.
  return appendOwned(*list_, std::make_unique<vstring>(s)) ? before : -1;
}

int32_t PtrListHolder::readLinesFromFile(const vstring& path, bool reportOpenError) {
  if (threadErrorPending()) return currentThreadErrorCode();
  if (list_ == nullptr) list_.reset(new ptrArray(kDefaultCapacity));

  FileSpecification file;
  if (!file.openNamed(path, FileSpecification::kReadText)) {
    // Clearing before the code is read makes an unreported open failure return no error.
    if (!reportOpenError) threadErrorClear();
    return currentThreadErrorCode();
  }

  // Marks where this call's lines begin, so that taking them back spares the strings already held.
  const int32_t first = list_->count();
  vstring line;
  while (line.readLine(file, kReportReadError)) {
    trimInPlace(line);
    if (threadErrorPending() || !file.checkError(1)) break;
    if (!line.isEmpty() && adoptString(line) < 0) break;
  }
  file.close();

  if (threadErrorPending()) {
    // A partial list is not a result: the lines of this call go again.
    const int32_t code = currentThreadErrorCode();
    // The strings are deleted directly because the holder's own truncate and deleteAt do nothing
    // while an error is pending.
    for (int32_t i = list_->count() - 1; i >= first; --i) delete static_cast<vstring*>(list_->at(i));
    list_->truncate(first);
    return code;
  }
  return 0;
}

}  // namespace tamrix
