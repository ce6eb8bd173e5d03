#pragma once
// A helper series that the import makes on a page for a while (a date
// series built from parts, a detection's trial conversion): made through
// the page's naming, so the page holds it and must let go of it before the
// series is deleted, or the page's object list keeps a dangling entry.

#include <memory>

namespace tamrix {

class series;
class workfile;

struct PageSeriesDeleter {
  workfile* page = nullptr;  // the page it was named into; null: the active page
  void operator()(series* s) const;
};

using PageOwnedSeries = std::unique_ptr<series, PageSeriesDeleter>;

inline PageOwnedSeries pageOwnedSeries(series* s, workfile* page) { return PageOwnedSeries(s, PageSeriesDeleter{page}); }

}  // namespace tamrix
