#pragma once
// A work series of the current page under a name free in it, deleted when
// it goes: the test and auxiliary equations that the estimation code builds
// read their data from such series, and the user's objects are never
// replaced or deleted.

#include <string>

namespace tamrix {

class series;

class TemporarySeries {
 public:
  // The proposal made unique in the page; no series without a page.
  explicit TemporarySeries(const char* proposal);
  ~TemporarySeries();
  TemporarySeries(const TemporarySeries&) = delete;
  TemporarySeries& operator=(const TemporarySeries&) = delete;
  series* get() const { return series_; }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  series* series_ = nullptr;
};

}  // namespace tamrix
