#pragma once
// The linear merges over ascending integer lists that the record-id lists
// and the position lists share: one pass each, the parts of `a` outside
// b's range skipped or copied whole. Equal values are taken as a multiset:
// each element of b meets at most one equal element of a.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tamrix {

// The elements of a that also occur in b.
template <class T>
std::vector<T> intersect_sorted(const T* a, int32_t na, const T* b, int32_t nb) {
  std::vector<T> out;
  if (na <= 0 || nb <= 0) return out;
  const T* first = std::lower_bound(a, a + na, b[0]);
  const T* last = std::upper_bound(first, a + na, b[nb - 1]);
  out.reserve(static_cast<size_t>(std::max<int64_t>(nb, last - first)));
  int32_t cursor = 0;
  for (const T* x = first; x != last; ++x) {
    while (cursor < nb && b[cursor] < *x) ++cursor;
    if (cursor == nb) break;
    if (b[cursor] == *x) {
      out.push_back(*x);
      ++cursor;
    }
  }
  return out;
}

// The elements of a that do not occur in b, in a's order.
template <class T>
std::vector<T> subtract_sorted(const T* a, int32_t na, const T* b, int32_t nb) {
  std::vector<T> out;
  if (na <= 0) return out;
  out.reserve(static_cast<size_t>(na));
  if (nb <= 0) return std::vector<T>(a, a + na);
  const T* first = std::lower_bound(a, a + na, b[0]);
  const T* last = std::upper_bound(first, a + na, b[nb - 1]);
  out.insert(out.end(), a, first);
  int32_t cursor = 0;
  for (const T* x = first; x != last; ++x) {
    while (cursor < nb && b[cursor] < *x) ++cursor;
    if (cursor < nb && b[cursor] == *x) {
      ++cursor;
    } else {
      out.push_back(*x);
    }
  }
  out.insert(out.end(), last, a + na);
  return out;
}

// Every element of a and of b; an element present in both appears once.
template <class T>
std::vector<T> unite_sorted(const T* a, int32_t na, const T* b, int32_t nb) {
  std::vector<T> out;
  na = std::max(na, 0);
  nb = std::max(nb, 0);
  out.reserve(static_cast<size_t>(na) + static_cast<size_t>(nb));
  int32_t i = 0;
  int32_t j = 0;
  while (i < na && j < nb) {
    if (a[i] < b[j]) {
      out.push_back(a[i++]);
    } else if (b[j] < a[i]) {
      out.push_back(b[j++]);
    } else {
      out.push_back(a[i++]);
      ++j;
    }
  }
  out.insert(out.end(), a + i, a + na);
  out.insert(out.end(), b + j, b + nb);
  return out;
}

}  // namespace tamrix
