#pragma once
// Converters of one element of a source vector into one element of a target
// vector of the other kind: a number into the text an alpha series cell
// holds, or such a text into a number. A transfer between a numeric and an
// alpha series builds one from the source series (data/series).

#include <cstdint>

namespace tamrix {

class DblVector;
class StrnVector;

// A converter of elements between a numeric and a text vector.
template <typename Target, typename Source>
class IVectorConverter {
 public:
  virtual ~IVectorConverter() = default;
  // Element sourceIndex of the source into element targetIndex of the target.
  virtual bool convert(Target& target, int32_t targetIndex, const Source& source, int32_t sourceIndex) = 0;
};

using NumberToTextConverter = IVectorConverter<StrnVector, DblVector>;
using TextToNumberConverter = IVectorConverter<double*, StrnVector>;

// For i below count: converter.convert(target, targetIndex[i] (or i), source,
// sourceIndex[sourceOffset + i] (or sourceOffset + i)).
template <typename Target, typename Source>
void convertRun(int32_t count, Target& target, const int32_t* targetIndex, const Source& source,
                const int32_t* sourceIndex, IVectorConverter<Target, Source>& converter,
                int32_t sourceOffset) {
  for (int32_t i = 0; i < count; ++i) {
    const int32_t t = targetIndex != nullptr ? targetIndex[i] : i;
    const int32_t s = sourceIndex != nullptr ? sourceIndex[sourceOffset + i] : sourceOffset + i;
    (void)converter.convert(target, t, source, s);
  }
}

}  // namespace tamrix
