#pragma once
// Writing a value into a named object of a page, choosing the kind of object
// from the data when the caller leaves it open: the writer behind the
// automation Put and the R link's XGET. A failure returns an error result
// with the error information set.

#include <cstdint>
#include <string_view>

#include "platform/com/com_runtime.h"
#include "platform/com/variant.h"

namespace tamrix {

class Application;
class Page;

// The automation enumerations the writer takes.
namespace datatype {
inline constexpr int32_t kAuto = 0;
inline constexpr int32_t kScalar = 1;
inline constexpr int32_t kScalarAlpha = 2;
inline constexpr int32_t kSeries = 3;
inline constexpr int32_t kSeriesAlpha = 4;
inline constexpr int32_t kVector = 5;
inline constexpr int32_t kCoefficient = 6;
inline constexpr int32_t kVectorAlpha = 7;
inline constexpr int32_t kMatrix = 8;
inline constexpr int32_t kSymmetric = 9;
}  // namespace datatype

namespace writetype {
inline constexpr int32_t kUpdate = 0;
inline constexpr int32_t kOverwrite = 1;
inline constexpr int32_t kMergePreferSource = 2;
inline constexpr int32_t kMergePreferDestination = 3;
inline constexpr int32_t kProtect = 4;
}  // namespace writetype

// The value under the name in the page (made active for the call). With
// preferSeries, or a sample text, one-dimensional data land as a series;
// otherwise as a vector. The series are written over the sample's
// observations in order.
platform::ComResult PutData(Application* application, Page* page, std::string_view name,
                            const platform::Variant* data, int32_t dataType, int32_t writeType,
                            std::string_view sampleText, bool preferSeries, bool useCurrentSample);

}  // namespace tamrix
