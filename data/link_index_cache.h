#pragma once
// The link indexes of a workbook: the observation maps that link series
// (match merges and frequency conversions between pages) build once and
// reuse. A workbook keeps them in one cache; a page that changes its range
// or goes, and a series that goes, drop the indexes built over them. Link
// series do not exist yet, so nothing puts an index in the cache today.

#include <cstdint>
#include <memory>
#include <vector>

namespace tamrix {

class nobject;
class workfile;

class LinkIndex {
 public:
  virtual ~LinkIndex() = default;
  // Whether the index maps observations of the page (as source or target).
  virtual bool usesPage(const workfile* page) const = 0;
  // Whether the index was built from the values of the series.
  virtual bool usesSeries(const nobject* series) const = 0;
};

class LinkIndexCache {
 public:
  LinkIndexCache() { indexes_.reserve(4); }

  void add(std::unique_ptr<LinkIndex> index);
  int32_t count() const { return static_cast<int32_t>(indexes_.size()); }
  LinkIndex* at(int32_t i) const { return indexes_[static_cast<size_t>(i)].get(); }
  // Destroys every index over the page; the number dropped.
  int32_t dropIndexesOfPage(const workfile* page);
  // Destroys every index built from the series; the number dropped.
  int32_t dropIndexesOfSeries(const nobject* series);
  void clear() { indexes_.clear(); }

 private:
  std::vector<std::unique_ptr<LinkIndex>> indexes_;
};

}  // namespace tamrix
