/*
 * Takes a series out of its page before deleting it, and deletes it directly when there is no page
 * at all.
 */
#include "import/merge/page_owned_series.h"

#include "data/series/series.h"
#include "objects/object_list.h"
#include "workfile/active_page.h"

namespace tamrix {

void PageSeriesDeleter::operator()(series* s) const {
  if (s == nullptr) return;
  if (Page* holder = page != nullptr ? page : currentPage()) {
    if (objectList* list = holder->listHolding(s)) (void)list->remove(s, false);
    holder->forgetObject(s);
  }
  delete s;
}

}  // namespace tamrix
