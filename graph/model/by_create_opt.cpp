/*
 * Fills, compares and checks the factor options that steer a categorical graph. forGraph() starts
 * from reset() and places factors through setFactor(), across factors in the low slots and within
 * factors after them. validate() tests the slots in use and also adjusts bin counts and the
 * element factor count, so it changes the object it checks. elementFactorCount() then tells how
 * many within factors become elements.
 */
#include "graph/model/by_create_opt.h"

#include <algorithm>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

bool isObservationFill(uint32_t type, uint32_t subKind) {
  const uint32_t base = type & 0xF0F000FFu;
  return (base == 0x20 || base == 0x30 || base == 0x40 || base == 0x50) &&
         (subKind & grsubkind::kVariant) == 0;
}

}  // namespace

void ByCreateOpt::reset() {
  withinCount = 0;
  acrossCount = 0;
  seriesFactorPlace = 0;
  for (int32_t i = 0; i < kMaxFactors; ++i) {
    names[i].clear();
    flags[i] = kFactorDropsNA;
    binTypes[i] = 0;
    binCounts[i] = 5;
  }
  // -1 leaves the choice to elementFactorCount(), which outside pies takes one element factor when
  // there are several within factors and none otherwise.
  elementFactors = -1;
  favourLegend = 0;
}

bool ByCreateOpt::equals(const ByCreateOpt& o) const {
  if (withinCount != o.withinCount || acrossCount != o.acrossCount || elementFactors != o.elementFactors ||
      favourLegend != o.favourLegend || seriesFactorPlace != o.seriesFactorPlace) {
    return false;
  }
  // Slots past the factor count may hold leftovers, so they don't take part in the comparison.
  for (int32_t i = 0; i < std::min(factorCount(), kMaxFactors); ++i) {
    if (!names[i].equals(o.names[i]) || flags[i] != o.flags[i] || binTypes[i] != o.binTypes[i] ||
        binCounts[i] != o.binCounts[i]) {
      return false;
    }
  }
  return true;
}

void ByCreateOpt::setFactor(int32_t i, const vstring& name) {
  names[i] = name;
  // The own-scale bits keep graphs that differ in their series from being given a common axis
  // range.
  flags[i] = name.equalsChars(kSeriesFactor) ? (kFactorDropsNA | kFactorOwnScales) : kFactorDropsNA;
}

void ByCreateOpt::forGraph(uint32_t type, uint32_t subKind, Graph* graph, int32_t seriesCount, bool panel) {
  reset();
  bool seriesWithin = false;
  if (type != 0 || subKind != 0) {
    setFactor(0, vstring(kSeriesFactor));
    if (!isPieTypePair(type, subKind) &&
        ((subKind & (grsubkind::kMatrixArrangement | grsubkind::kMultiple)) != 0 || seriesCount <= 1)) {
      acrossCount = 1;
      seriesFactorPlace = 0;
    } else {
      withinCount = 1;
      seriesFactorPlace = 2;
      seriesWithin = true;
    }
  }
  workfile* page = activePage();
  if (!panel || page == nullptr || !page->isPanel()) return;
  vstring cross;
  vstring date;
  page->structure().idSeriesNames(cross, date);
  const bool xy = graph != nullptr && (graph->typeWords(0).type & 0x0F) == 1;
  if (xy && seriesWithin) {
    setFactor(0, cross);
    setFactor(1, vstring(kSeriesFactor));
    withinCount = 2;
    seriesFactorPlace = 3;
    elementFactors = 1;
    return;
  }
  // Within factors follow the across ones, so a new one can be appended without moving the others.
  // For type 0x20 without variant bits and two series, slots 0 to 2 become the series, cross and
  // date factors, all within, with one element factor.
  const int32_t next = factorCount();
  if (next >= kMaxFactors) return;
  setFactor(next, cross);
  ++withinCount;
  if (isObservationFill(type, subKind) && next + 1 < kMaxFactors) {
    setFactor(next + 1, date);
    ++withinCount;
    elementFactors = 1;
    favourLegend = 1;
    if (graph != nullptr && graph->attributes() != nullptr) graph->attributes()->contraction = 16;
  }
}

bool ByCreateOpt::validate(bool report) {
  const int32_t n = std::min(factorCount(), kMaxFactors);
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t k = 0; k < i; ++k) {
      if (!names[i].equals(names[k])) continue;
      if (report) threadErrorSetWithTexts(kFactorListedTwice, names[i], vstring());
      return false;
    }
    if (names[i].equalsChars(kSeriesFactor)) continue;
    binCounts[i] = std::max<uint8_t>(binCounts[i], 2);
    RPNequation expression;
    if (!compileExpression(expression, names[i], rpncompile::kNamesMustExist)) {
      // A failed compilation leaves an error on the thread; a silent check must clear it before
      // returning false.
      if (!report) threadErrorClear();
      return false;
    }
  }
  if (elementFactors >= 0)
    elementFactors = static_cast<int8_t>(std::min<int32_t>(elementFactors, withinCount));
  return true;
}

int32_t ByCreateOpt::elementFactorCount(uint32_t type, uint32_t subKind) const {
  if (isPieTypePair(type, subKind)) return (subKind & grsubkind::kContracted) != 0 ? 1 : withinCount;
  if (elementFactors >= 0) return elementFactors;
  return withinCount > 1 ? 1 : 0;
}

}  // namespace tamrix
