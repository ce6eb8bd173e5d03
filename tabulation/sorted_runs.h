#pragma once
// Free routines over a sorted index array and its break levels, the parts a
// multi-key sort (multi_key_sort.h) and the sorts built on it share:
// initialising them, marking the breaks of one more key, finding run ends,
// reordering within runs, shuffling, and the priority-queue steps that merge
// sorted streams by a double or text key.
//
// Break levels: one signed byte per position of the index array. Byte p is
// 0 when entries p and p + 1 agree in every key added so far, otherwise the
// level of the key that tells them apart, more significant keys higher:
// adding a key raises every non-zero byte by one, and a position where only
// the new key differs gets 1. The last byte is one more than the number of
// keys, so every run search ends there. A run at level L is a maximal stretch
// of positions with bytes <= L, closed by (and including) the first position
// whose byte exceeds L; level-0 runs are the entries equal in every key.
//
// Fixed-width texts end at their first NUL or after `width` bytes and are
// compared in the user's collation (platform/text).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tamrix {

class RndGen;

// The first position >= start whose break level exceeds `level`; -1 when none.
int32_t nextRunBoundary(const int8_t* levels, int32_t n, int32_t start, int32_t level);
// The first position >= start whose flag byte is exactly 1; -1 when none.
int32_t nextFlaggedPosition(const uint8_t* flags, int32_t n, int32_t start);

// Calls body(first, count) for every level-0 run of more than one entry.
template <class Body>
void forEachTieRun(const int8_t* levels, int32_t n, Body body) {
  int32_t c = 0;
  while (c < n) {
    int32_t d = nextRunBoundary(levels, n, c, 0);
    if (d < 0) d = n - 1;
    if (d > c) body(c, d - c + 1);
    c = d + 1;
  }
}

// Fills index[0..count) with 0, 1, ... or, with flags, with the positions >=
// start whose flag is 1 (flags has flagCount bytes), and levels with no keys:
// 0 everywhere, 1 at the last filled position. Returns the number filled,
// fewer than count when the flags run out; nothing changes for count < 1.
int32_t initRunIndex(int32_t* index, int8_t* levels, int32_t count, const uint8_t* flags, int32_t flagCount,
                     int32_t start);

// Marks the breaks of one more key over the m gaps between m + 1 sorted
// entries: a non-zero byte is raised by one, a zero byte becomes 1 where the
// keys of entries index[p] and index[p + 1] differ. The byte at position m is
// not touched. Each returns the number of new breaks.
// Texts at texts + width*entry.
int32_t markTextBreaks(const int32_t* index, int8_t* levels, int32_t m, const char* texts, int32_t width);
int32_t markIntBreaks(const int32_t* index, int8_t* levels, int32_t m, const int32_t* keys);
// Doubles differ unless doublesMatch (equal numbers, or both NaN).
int32_t markDoubleBreaks(const int32_t* index, int8_t* levels, int32_t m, const double* keys);

// Within every level-0 run of more than one entry: sorts by keys[entry]
// (ascending or descending); then, in the AndMark form, marks the int breaks
// over the n - 1 gaps and returns their number.
void sortRunsByIntKey(int32_t* index, const int8_t* levels, int32_t n, const int32_t* keys, bool ascending);
int32_t sortRunsByIntKeyAndMark(int32_t* index, int8_t* levels, int32_t n, const int32_t* keys,
                                bool ascending);
// Sorts one run of `count` entries by fixed-width texts (texts + width*entry),
// empty texts first (or last when descending) as one tie, and marks the
// breaks between its positions in runLevels[0 .. count - 2] (a zero byte
// becomes 1 where neighbouring texts differ; the run's last byte is not
// touched). Returns the number of new breaks. The texts are compared by
// their collation keys, computed once per distinct text of the run; a run
// of more than maxKeyedTexts distinct texts, whose keys would take too much
// memory, compares the texts themselves.
inline constexpr size_t kMaxKeyedTexts = size_t{1} << 20;
// The rank of every entry's text in the collation order, for sorting by
// integers: rankByEntry[e] for each of the n entries, equal texts equal
// ranks, empty texts below all others (above all when descending, where
// the other ranks are reversed too). Each distinct text is keyed once.
// False, with nothing ranked, for a negative entry or more than
// maxKeyedTexts distinct texts.
[[nodiscard]] bool rankTextsByCollation(const int32_t* entries, int32_t n, const char* texts, int32_t width,
                                        bool descending, std::vector<int32_t>& rankByEntry,
                                        size_t maxKeyedTexts = kMaxKeyedTexts);
int32_t sortTextRunAndMark(int32_t* run, int32_t count, int8_t* runLevels, const char* texts, int32_t width,
                           bool descending, size_t maxKeyedTexts = kMaxKeyedTexts);

// Within every level-0 run: entries ascending, so ties stand in observation order.
void orderRunsByPosition(int32_t* index, const int8_t* levels, int32_t n);
// Within every level-0 run: the entries in reverse order.
void reverseRuns(int32_t* index, const int8_t* levels, int32_t n);

// Fisher-Yates from the top: for a = n down to 2, swaps element a - 1 with
// element floor(u*a), u the generator's next uniform draw; one element or
// none draws nothing.
void shuffleIntsRandom(int32_t* values, int32_t n, RndGen& generator);

// A priority queue of (key, entry) pairs in parallel arrays of `count`
// elements, least key first and, among equal keys, the smaller entry first.
// From 10 elements it is a binary heap (the usual 1-based heap laid over the
// arrays: the children of the j-th element are the 2j-th and the (2j+1)-th);
// below 10 a sorted array. Sift up moves the element at `position` towards
// the front after it was lowered or added there; sift down moves it towards
// the back after it was raised (the front element replaced, for example).
void heapSiftUpByValue(double* keys, int32_t* index, int32_t count, int32_t position);
void heapSiftDownByValue(double* keys, int32_t* index, int32_t count, int32_t position);
// The same with keys that are fixed-width texts.
void heapSiftUpByText(const char** texts, int32_t width, int32_t* index, int32_t count, int32_t position);
void heapSiftDownByText(const char** texts, int32_t width, int32_t* index, int32_t count, int32_t position);

// The user's order of two fixed-width texts: negative, 0 or positive.
int32_t compareFixedWidthTexts(const char* a, const char* b, int32_t width);

}  // namespace tamrix
