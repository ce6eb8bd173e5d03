#pragma once
// Lists of objects: the objects of a page or a database window, a selection
// in a list pane, the members a command names by patterns, the objects of a
// model or a spool. A list made sorted keeps its elements in ascending name
// order (compareNamesForSort) with no two of one name, and finds names by
// binary search; an unsorted list keeps the order of insertion.
//
// Every operation that can report returns early (null, 0 or -1) while the
// thread has an error pending. Errors: 6 "is not defined" with the name or
// "Object", 8 "already exists" with the name, 11 "cannot be renamed or
// deleted", 500 for a position outside the list.

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "runtime/object.h"
#include "runtime/text/ptr_list.h"

namespace tamrix {

class AddressPlaces;
class vstring;

// The order of object names: byte by byte as signed characters, except that a
// character between 'Z' and 'a' ("[" to the backquote) is compared with the
// lower case of the other, so that "_" sorts after the digits and before the
// letters. Negative, zero (equal texts only) or positive.
int32_t compareNamesForSort(const char* a, const char* b);

// A list of objects.
class objectList : public PtrList<object> {
 public:
  explicit objectList(int32_t capacity = 0, bool sortedByName = false);

  bool isSorted() const { return sorted_ != 0; }
  // An unsorted list that keeps a name index beside its elements: a list of
  // the same elements sorted by name, which finds a name or an element by
  // binary search while the list itself keeps the order of insertion. Two
  // elements of one name give the index up, and searches pass over the
  // list again. Lists of very many objects that must keep their order (a
  // LOCAL subroutine's objects) ask for it.
  void keepNameIndex();
  // Whether names are found by binary search: sorted, or with a name index.
  bool findsNamesFast() const { return isSorted() || nameIndex_ != nullptr; }

  // Searches.
  // The position of the object (by pointer); -1 when absent, error 6 with
  // "Object" when asked to report.
  int32_t indexOf(const object* o, bool report) const;
  bool contains(const object* o) const;
  // The object of that name (of the wanted type, 0 for any; an alias counts
  // as its target's type). Null when none, error 6 with the name when asked.
  object* findByName(const char* name, int32_t wantedType, bool report) const;
  // The index of the object of that name, as findByName finds it; -1 for
  // none.
  int32_t indexOfName(const char* name) const;
  // findByName, an alias replaced by its target; null when the target is no
  // named object or an error is pending.
  object* findResolvingAlias(const char* name, int32_t wantedType, bool report) const;
  // The n-th element, counting only listed ones when asked.
  object* nthObject(int32_t n, bool listedOnly, bool report) const;
  int32_t listedIndexOf(const object* o) const;
  int32_t countOfType(int32_t type, bool listedOnly) const;

  // Insertion. Each touches the active page when this is its object list and
  // the object is listed.
  // True when the object is in the list afterwards; a sorted list refuses a
  // second object of a name (error 8). Unless skipCheck, an object already
  // in the list succeeds at once.
  bool insert(object* o, bool skipCheck = false);
  // At a position of an unsorted list (-1 or the count: as insert; above the
  // count: appended); a sorted list and positions below -1 or above count + 1 refuse.
  bool insertAt(object* o, int32_t position, bool skipCheck = false);
  void insertAll(const objectList& other);
  // The objects of the active page that the tokens of the text name (names
  // or wildcard patterns) of the wanted type; a token that adds nothing is
  // error 6 when asked to report.
  void addMatchingObjects(const vstring& text, int32_t wantedType, bool skipCheck, bool report);
  // The elements of `source` the pattern names.
  void addByPattern(const objectList& source, const vstring& pattern);

  // Removal. The active page is touched as for an insertion.
  bool remove(const object* o, bool report);
  bool removeByName(const char* name, int32_t wantedType, bool report);
  // Takes out every element that `going` holds, in one pass; the others
  // keep their order. The number taken out.
  int32_t removeAll(const AddressPlaces& going);
  // A sorted list whose element at `at` has just changed its name: moves it
  // to where the new name sorts, shifting only the elements between its old
  // place and its new one. False, with the list unchanged, when another
  // element has that name.
  bool moveToItsName(int32_t at);
  // A sorted list takes in objects that no element shares a name with (nor
  // one another), in one merge; an unsorted one appends them in the order
  // given. False, with the list unchanged, when the room cannot be had.
  bool mergeNamed(std::vector<object*> more);
  // Takes the object out and deletes it (a named object through the
  // interpreter); the fixed built-in objects of an open page refuse (error 11).
  bool deleteByName(const char* name, int32_t wantedType, bool report);
  // Deletes every element from the last to the first, closing their windows;
  // the interpreter forgets each named one first. The list is emptied.
  void destroyAllClosingWindows();
  // Removes null slots, keeping the order.
  void compact();
  // The list's own versions of the slot operations, which keep a name index
  // in step.
  void removeAt(int32_t index) override;
  void truncate(int32_t n);
  void clearSlots();
  // Keeps only the elements that `other` holds too, in their order.
  void retainCommon(const objectList& other);

  // Free names.
  // base (upper-cased, "VAR" when empty) and a number of at least two digits
  // from the counter (1 when none) on, the first that no element has; the
  // number is written back. A temporary.
  vstring& nextFreeName(const vstring& base, int32_t* counter) const;
  // base and the largest number that follows it in an element's name (or the
  // counter's start), written back; a temporary.
  vstring& highestNumberedName(const vstring& base, int32_t* counter, bool keepCase) const;

  // Texts, as temporaries. A text that would pass the scratch buffer's limit
  // is error 2121 and comes back empty.
  // The names, each followed by one blank; "C" and "RESID" left out unless kept.
  vstring& namesText(bool seriesOnly, bool keepReserved) const;
  // At most `maximum` names of groups and of elements whose value kind is
  // numeric (or text, with alphaFlag).
  vstring& seriesNamesText(int32_t maximum, bool keepReserved, bool alphaFlag) const;
  vstring& namesTextOfType(int32_t type, int32_t maximum, bool keepReserved) const;
  // One line per element: name, tab, lower-case type name, tab, the
  // description fields separated by tabs; each line ends in CR LF.
  vstring& listingText() const;

  // Writes into order (count() ints) the permutation of 0 .. count() - 1
  // that orders the elements by one column text (nobject::columnText), each
  // lower-cased and cut to `width` bytes (a negative width takes the longest
  // text plus one), compared as a text key of a multi-key sort with the
  // given direction and tie rule. Shows "Sorting objects: analyzing object "
  // with the position and count. True when sorted; false (order left as the
  // identity) for an empty list, a width with nothing to compare, or an error.
  bool sortByColumnText(int32_t* order, int32_t column, bool descending, int32_t tieRule,
                        int32_t width) const;

  // For each listed element that the filter passes (every one when the
  // filter is empty), its flag byte (one per element) becomes the word-list
  // filter's decision on its name (vstring::applyNameFilter).
  void selectByPattern(uint8_t* flags, const vstring& include, const vstring& exclude,
                       const std::function<bool(const object&)>& filter, int32_t mode) const;

 private:
  // The position of the name, or where it would go (as -1 - position).
  int32_t searchSorted(const char* name) const;
  // The binary search of searchSorted between two positions of the list.
  [[gnu::noinline]] int32_t searchSortedBetween(const char* name, int32_t low, int32_t high) const;
  // A search's answer for a name not in the list, which would go at the
  // position: the next search starts there.
  int32_t missedAt(int32_t position) const;
  bool isActivePageList() const;
  void touchActivePage() const;
  // The element of that name (the first in the list's order), without its
  // position when the name index finds it; null when none.
  object* objectNamed(const char* name) const;
  // The name index takes in an element just inserted, or is given up.
  void indexElement(object* o);
  int32_t sorted_;
  // Where the last search of a sorted list ended: the first place the next
  // one tries. Read and written as an atomic, since lookups of one list may
  // run on several threads; any value is safe, as it is checked before use.
  mutable int32_t searchHint_ = 0;
  std::unique_ptr<objectList> nameIndex_;
};

// Frequency codes as the list texts and older files name them.
// The short name of one of the 40 frequencies by position ("20Y" ... "U");
// other positions are error 500 and give "".
vstring& frequencyShortName(int32_t index);
int32_t legacyFrequencyCode(int32_t code);
int32_t frequencyCodeFromLegacy(int32_t code);

}  // namespace tamrix
