/*
 * Stores owned link indexes, refusing null so that both drops can question every entry unchecked.
 */
#include "data/link_index_cache.h"

#include <algorithm>

namespace tamrix {

void LinkIndexCache::add(std::unique_ptr<LinkIndex> index) {
  if (index != nullptr) indexes_.push_back(std::move(index));
}

int32_t LinkIndexCache::dropIndexesOfPage(const workfile* page) {
  const auto before = indexes_.size();
  // Erasing moves later entries down, so a position used with at() before a drop may name another
  // index after it.
  std::erase_if(indexes_, [page](const std::unique_ptr<LinkIndex>& index) { return index->usesPage(page); });
  return static_cast<int32_t>(before - indexes_.size());
}

int32_t LinkIndexCache::dropIndexesOfSeries(const nobject* series) {
  const auto before = indexes_.size();
  std::erase_if(indexes_,
                [series](const std::unique_ptr<LinkIndex>& index) { return index->usesSeries(series); });
  return static_cast<int32_t>(before - indexes_.size());
}

}  // namespace tamrix
