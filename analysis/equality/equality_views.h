#pragma once
// The equality-test views (between the series of a group, and of a series
// by classification) and the hypothesis-test view of a series: each reads
// its options, builds its sample and categories, and answers a new result
// table, or null with the error pending (999 after a cancelled dialog).

#include <span>

namespace tamrix {

class DenseTable;
class series;
class series_list;
class vstring;

DenseTable* equalityTestsBetween(series_list& group, std::span<const vstring> options);
DenseTable* equalityTestsByClassification(series& s, const vstring& classifiers, std::span<const vstring> options);
DenseTable* hypothesisTestTable(series& s, std::span<const vstring> options);

// Installs the three views in the view-entry table.
void registerEqualityTestEntries();

}  // namespace tamrix
