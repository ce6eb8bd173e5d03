/*
 * Serves starting coefficients to a fit from the vector C of the current page. A request is all or
 * nothing: without a page, a C or enough rows it sets the index error and returns false before
 * writing to out.
 */
#include "graph/distanalysis/page_coefficients.h"

#include "data/matrix/vector.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/fitting/coefficient_source.h"

namespace tamrix {

namespace {

class PageCoefficientSource final : public CoefficientSource {
 public:
  bool readLeadingCoefficients(std::span<double> out) override {
    Page* page = currentPage();
    Vector* c = page != nullptr ? dynamic_cast<Vector*>(page->findObject(vstring("C"), 0, false)) : nullptr;
    if (c == nullptr) threadErrorClear();  // a missing C is reported as too short, below
    if (c == nullptr || c->rowCount() < static_cast<int32_t>(out.size())) {
      threadErrorSet(errorcode::kIndexOutOfRange);
      return false;
    }
    for (size_t j = 0; j < out.size(); ++j) out[j] = *c->elementAddress(0, static_cast<int32_t>(j));
    return true;
  }
};

}  // namespace

void installPageCoefficientSource() {
  // Static because the installed pointer must outlive this call; repeated calls install the same
  // object.
  static PageCoefficientSource source;
  (void)installCoefficientSource(&source);
}

}  // namespace tamrix
