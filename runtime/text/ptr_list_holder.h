#pragma once
// A one-word handle that makes, owns and frees one list of strings. Every
// operation that makes or changes the list does nothing while the calling
// thread has an error pending.

#include <cstdint>
#include <memory>
#include <utility>

namespace tamrix {

class ptrArray;
class vstring;

class PtrListHolder {
 public:
  // An empty list with room for ten strings.
  PtrListHolder();
  // A list of n empty strings.
  static PtrListHolder withEmptyStrings(int32_t n);
  // Destroys the strings and the list.
  ~PtrListHolder();
  PtrListHolder(PtrListHolder&& other) noexcept = default;
  PtrListHolder& operator=(PtrListHolder&&) = delete;
  PtrListHolder(const PtrListHolder&) = delete;
  PtrListHolder& operator=(const PtrListHolder&) = delete;

  // Destroys every string; the list stays, empty.
  void deleteElements();
  int32_t ptrListCount() const;
  // Element i, or null outside the list.
  vstring* ptrListAt(int32_t i) const;
  // Destroys element i and removes its slot; nothing for an index outside the list.
  void deleteAt(int32_t i);
  // Destroys the strings from index n on, or appends empty strings up to n.
  void truncate(int32_t n);
  // Appends a copy of the string; its index, or -1 when an error is pending
  // or the list could not grow.
  int32_t adoptString(const vstring& s);
  // Appends each non-empty line of a text file, without surrounding blanks.
  // A file that cannot be opened leaves the list as it was and raises its
  // error only when asked to (else no error). A read error part-way takes
  // back the lines of this call and stays pending. Returns the pending error
  // code (0 when the lines were read).
  int32_t readLinesFromFile(const vstring& path, bool reportOpenError);

  ptrArray* list() const { return list_.get(); }

 private:
  // Destroys the strings a list holds, then the list.
  struct ListDeleter {
    void operator()(ptrArray* list) const;
  };
  using OwnedList = std::unique_ptr<ptrArray, ListDeleter>;

  explicit PtrListHolder(OwnedList list) : list_(std::move(list)) {}

  OwnedList list_;
};

}  // namespace tamrix
