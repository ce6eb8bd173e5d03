// The view entries of the equality and hypothesis tests.

#include "analysis/equality/equality_views.h"
#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "output/table/dense_table.h"
#include "runtime/text/vstring.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

// An object that is not a series gives a null result with no error set here, so the cast doubles
// as the type check.
viewObject* simpleTestsEntry(const ViewEntryCall& call) {
  auto* s = dynamic_cast<series*>(call.object);
  if (s == nullptr) return nullptr;
  return hypothesisTestTable(*s, call.options);
}

viewObject* testsByClassEntry(const ViewEntryCall& call) {
  auto* s = dynamic_cast<series*>(call.object);
  if (s == nullptr) return nullptr;
  // A call without arguments passes an empty classifier list; the option parse refuses it unless a
  // dialog is shown and the user fills one in.
  static const vstring none;
  return equalityTestsByClassification(*s, call.arguments != nullptr ? *call.arguments : none, call.options);
}

// Takes the whole group, since its members are the categories; the two entries above work on one
// series.
viewObject* testsBetweenEntry(const ViewEntryCall& call) {
  auto* group = dynamic_cast<series_list*>(call.object);
  if (group == nullptr) return nullptr;
  return equalityTestsBetween(*group, call.options);
}

}  // namespace

void registerEqualityTestEntries() {
  (void)installViewEntry(ViewEntry::kSimpleTests, simpleTestsEntry);
  (void)installViewEntry(ViewEntry::kTestsByClass, testsByClassEntry);
  (void)installViewEntry(ViewEntry::kTestsBetween, testsBetweenEntry);
}

}  // namespace tamrix
