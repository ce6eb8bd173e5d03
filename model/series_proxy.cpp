/*
 * Makes a series that stands in for another by sharing its elements instead of copying them.
 * attach is the one place that sets the target and the shared view together, and detach is attach
 * with null. The proxy does not own its target, so a proxy still in use must be detached or
 * attached elsewhere before the target is destroyed.
 */
#include "model/series_proxy.h"

#include "data/matrix/base_matrix.h"
#include "objects/object_names.h"
#include "runtime/error_codes.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {

seriesProxy::seriesProxy() : series(serieskind::kProxy) { detach(); }

seriesProxy::~seriesProxy() { detach(); }

bool seriesProxy::isChangeable() const { return target_ != nullptr && target_->isChangeable(); }

void seriesProxy::attach(series* target) {
  // A proxy that was its own target would call its own isChangeable without end, so this counts as
  // detaching.
  if (target == this) target = nullptr;
  target_ = target;
  if (target == nullptr) {
    useSharedElements(nullptr, 0);
    setShapeWords(0, 1, 0);
    return;
  }
  useSharedElements(target->elements(), target->elementCount());
  setShapeWords(target->rows(), 1, target->elementCount());
}

nobject* seriesProxy::copy(const vstring& name) const {
  if (threadErrorPending()) return nullptr;
  if (target_ == nullptr) {
    threadErrorSetWithTexts(errorcode::kNotDefined, nameTempString(), vstring());
    return nullptr;
  }
  return target_->copy(name);
}

void seriesProxy::assignFromPageSample(const BaseMatrix& source) {
  if (threadErrorPending()) return;
  if (target_ == nullptr) {
    threadErrorSetWithTexts(errorcode::kCannotModify, nameTempString(), vstring());
    return;
  }
  target_->assignFromPageSample(source);
}

std::string SeriesProxyList::elementName(std::string_view text) {
  // The last "::" counts: page::gdp gives GDP. In gdp:: nothing follows, so the whole text goes to
  // the name check.
  const size_t scope = text.rfind("::");
  if (scope != std::string_view::npos && scope + 2 < text.size()) text = text.substr(scope + 2);
  const std::string name = asciiUpperCopy(text);
  if (isValidObjectName(vstring(name.c_str()), true) != 0) return std::string();
  return name;
}

std::unique_ptr<seriesProxy> SeriesProxyList::makeElement(const std::string& name) {
  const std::string cut = elementName(name);
  if (cut.empty()) return nullptr;
  auto made = std::make_unique<seriesProxy>();
  vstring own(cut.c_str());
  (void)made->setName(own, false);
  return made;
}

}  // namespace tamrix
