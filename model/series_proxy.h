#pragma once
// A series that holds no values of its own: it shows the values and the
// observation range of another series, its target, and writes go to the
// target. Detached it is empty, with a zero range. The model's variables
// are such series, switched between the series a solve works on.

#include <memory>
#include <string>
#include <string_view>

#include "data/series/series.h"

namespace tamrix {

class BaseMatrix;

// A series that shows and writes the values of another series.
class seriesProxy : public series {
 public:
  seriesProxy();
  ~seriesProxy() override;
  seriesProxy(const seriesProxy&) = delete;
  seriesProxy& operator=(const seriesProxy&) = delete;

  bool isProxy() const override { return true; }
  // Whether the target may be modified; never while detached.
  bool isChangeable() const override;

  series* target() const { return target_; }
  // Shows the target's values and range (null detaches). Attaching again to
  // the same target follows a move of its storage.
  void attach(series* target);
  void detach() { attach(nullptr); }
  // The series the values belong to: the target (null while detached).
  series* underlyingSeries() const { return target_; }
  // A copy of the target (error 6 naming the proxy while detached).
  nobject* copy(const vstring& name) const override;
  // The source's values at the observations of the page's current sample,
  // written into the target (error 481 while detached).
  void assignFromPageSample(const BaseMatrix& source);

 private:
  series* target_ = nullptr;
};

// A list of proxy series by name.
class SeriesProxyList {
 public:
  virtual ~SeriesProxyList() = default;
  // The element a name stands for: the text after a "::" that is not at the
  // end, upper-cased and checked as an object name (null with the name's
  // error pending).
  virtual std::unique_ptr<seriesProxy> makeElement(const std::string& name);

 protected:
  // The name without its "::" qualifier, upper-cased; empty with error 17
  // for an illegal name.
  static std::string elementName(std::string_view text);
};

}  // namespace tamrix
