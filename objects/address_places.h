#pragma once
// The objects of one command over many (a DELETE, a RENAME, the sources a
// dependant lets go of), asked after by address: their addresses sorted once
// in one block, each with its place in the command's own order. A node set
// allocates once per object, and in a heap full of the objects the command
// has just freed those allocations cost more the larger the page; one block
// asked by binary search costs the same per object at any size.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <limits>
#include <span>
#include <utility>
#include <vector>

namespace tamrix {

class AddressPlaces {
 public:
  static constexpr size_t kAbsent = std::numeric_limits<size_t>::max();

  AddressPlaces() = default;
  // The objects in their order; one given twice keeps its first place.
  template <class T>
  explicit AddressPlaces(std::span<T* const> objects) {
    sorted_.reserve(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) sorted_.emplace_back(objects[i], i);
    std::sort(sorted_.begin(), sorted_.end(), [](const Entry& a, const Entry& b) {
      return std::less<const void*>()(a.first, b.first) || (a.first == b.first && a.second < b.second);
    });
    sorted_.erase(std::unique(sorted_.begin(), sorted_.end(),
                              [](const Entry& a, const Entry& b) { return a.first == b.first; }),
                  sorted_.end());
  }

  // The first place of the object in the order given; kAbsent for one not given.
  [[nodiscard]] size_t placeOf(const void* object) const {
    const auto at = std::lower_bound(sorted_.begin(), sorted_.end(), object, [](const Entry& e, const void* o) {
      return std::less<const void*>()(e.first, o);
    });
    return at != sorted_.end() && at->first == object ? at->second : kAbsent;
  }
  [[nodiscard]] bool contains(const void* object) const { return placeOf(object) != kAbsent; }
  [[nodiscard]] bool empty() const { return sorted_.empty(); }

 private:
  using Entry = std::pair<const void*, size_t>;
  std::vector<Entry> sorted_;
};

}  // namespace tamrix
