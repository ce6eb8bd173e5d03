#pragma once
// The graph view commands of series, groups and matrices (LINE, BAR, ...,
// BAND with their options and elements) read into a graph type: the type
// word and the sub-kind word. On the way the object's graph attributes get
// the statistical layer list, the contraction and the by-factor options
// the command asks for.

#include <cstdint>
#include <span>

#include "graph/model/graph_build_errors.h"

namespace tamrix {

class ByCreateOpt;
class nobject;
class vstring;

inline constexpr int32_t kIllegalLayerType = 1768;       // "Illegal graph layer type"
inline constexpr int32_t kUndefinedContraction = 1775;   // "Undefined contraction method"

struct GraphTypeWords {
  uint32_t type = 0;
  uint32_t subKind = 0;
  bool isEmpty() const { return type == 0 && subKind == 0; }
};

// The type words of view code 70 to 89 over the object; zero words with
// the thread's error set when the command cannot be made, and zero words
// without an error for any other code.
GraphTypeWords parseGraphViewCommand(int32_t viewCode, std::span<const vstring> options, const vstring& elements,
                                     nobject& object);
// Packed as the 64-bit value of the view entries: the type word low.
inline uint64_t packTypeWords(const GraphTypeWords& w) {
  return static_cast<uint64_t>(w.type) | (static_cast<uint64_t>(w.subKind) << 32);
}

// One ACROSS or WITHIN element's arguments into the next factor slot of the
// options: 1 when a slot was filled, 0 when the factor was dropped.
int32_t parseFactorSpec(const vstring& element, bool& seriesPlaced, int32_t& slot, ByCreateOpt& options,
                        bool across);

// A series, link or group of the page; a link or a group holding one.
bool isPageData(const nobject& object);
bool holdsLink(const nobject& object);

// The contraction code of a CONTRACT or DATA value (-1 when unknown) and
// the quantile a QUANT value carries (the given one unless valid).
int32_t contractionCodeOf(const vstring& value, double& quantile);

}  // namespace tamrix
