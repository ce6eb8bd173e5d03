#pragma once
// The routines that move data between automation values and the objects of
// a page: one per object kind and direction, and GetData and PutData, which
// choose among them by the object's type, the data type asked for and the
// data's shape. The Application's Get, Put, GetSeries ... methods and the
// links to outside programs call them in process.
//
// Each returns S_OK or the failure's code, with the error information set
// (source: the Application's ProgID, "." and the routine's name). Names are
// trimmed and upper-cased. The page is made the active one for the call and
// the one before restored after; objects made or changed enter that page
// through its naming door, and their dependants are told.

#include <cstdint>
#include <string_view>

#include "platform/com/com_runtime.h"
#include "platform/com/variant.h"

namespace tamrix {

class Application;
class nobject;
class Page;

// The automation enumerations.
namespace writetype {
inline constexpr int32_t kUpdate = 0;
inline constexpr int32_t kOverwrite = 1;
inline constexpr int32_t kMergePreferSource = 2;
inline constexpr int32_t kMergePreferDestination = 3;
inline constexpr int32_t kProtect = 4;
}  // namespace writetype

namespace seriestype {
inline constexpr int32_t kAuto = 0;
inline constexpr int32_t kSeries = 1;
inline constexpr int32_t kAlpha = 2;
}  // namespace seriestype

namespace datatype {
inline constexpr int32_t kAuto = 0;
inline constexpr int32_t kScalar = 1;
inline constexpr int32_t kScalarAlpha = 2;
inline constexpr int32_t kSeries = 3;
inline constexpr int32_t kSeriesAlpha = 4;
inline constexpr int32_t kVector = 5;
inline constexpr int32_t kVectorCoefficient = 6;
inline constexpr int32_t kVectorAlpha = 7;
inline constexpr int32_t kMatrix = 8;
inline constexpr int32_t kMatrixSymmetric = 9;
}  // namespace datatype

// Whether an existing object may be replaced by one of another kind: never
// the series RESID or the coefficient vector C, nor a series that may not
// change.
bool isOverwritable(const nobject& object);
// Whether a series of the type code is of the kind a SeriesType asks for.
bool seriesKindMatches(int32_t typeCode, int32_t seriesType);
bool isValidDataType(int32_t value);
bool isValidWriteType(int32_t value);

// ---- series ----------------------------------------------------------------

// Writes column `column` of the data into the series over the sample.
platform::ComResult PutSeriesData(Application* application, Page* page, std::string_view name,
                                  const platform::Variant* data, std::string_view sampleText, int32_t seriesType,
                                  int32_t writeType, bool useCurrentSample, int32_t column);
// One or more series, series expressions or groups named by a text.
platform::ComResult GetSeriesData(Application* application, Page* page, std::string_view nameText,
                                  std::string_view sampleText, int32_t naType, std::string_view naString,
                                  platform::Variant* result, int32_t dateMode, bool useValueMap,
                                  bool useCurrentSample, bool allowMultiple, bool pad, bool transpose);
// A series object given by the caller, in the matrix shape.
platform::ComResult GetSeriesData(Application* application, Page* page, nobject* object,
                                  std::string_view sampleText, int32_t naType, std::string_view naString,
                                  platform::Variant* result, int32_t dateMode, bool useValueMap,
                                  bool useCurrentSample);
platform::ComResult EvaluateSeries(Application* application, Page* page, std::string_view nameText,
                                   std::string_view sampleText, int32_t naType, std::string_view naString,
                                   platform::Variant* result, int32_t dateMode, bool useValueMap,
                                   bool useCurrentSample, bool allowMultiple, bool pad, bool transpose);

// ---- matrices, vectors, scalars and tables ----------------------------------

// kind: 0 by the data, 1 matrix, 2 symmetric matrix.
platform::ComResult PutMatrixData(Application* application, Page* page, std::string_view name,
                                  const platform::Variant* data, int32_t kind, int32_t writeType);
// kind: 0 by the data, 1 vector, 2 coefficient vector, 3 alpha vector.
platform::ComResult PutVectorData(Application* application, Page* page, std::string_view name,
                                  const platform::Variant* data, int32_t kind, int32_t writeType);
// kind: 0 by the data, 1 scalar, 2 text (a string, or an existing text object).
platform::ComResult PutScalarData(Application* application, Page* page, std::string_view name,
                                  const platform::Variant* data, int32_t kind, int32_t writeType);

platform::ComResult GetMatrixData(Application* application, Page* page, std::string_view name, int32_t naType,
                                  std::string_view naString, platform::Variant* result, int32_t dateMode);
platform::ComResult GetMatrixData(Application* application, Page* page, nobject* object, int32_t naType,
                                  std::string_view naString, platform::Variant* result, int32_t dateMode);
platform::ComResult GetVectorData(Application* application, Page* page, std::string_view name, int32_t naType,
                                  std::string_view naString, platform::Variant* result, int32_t dateMode);
platform::ComResult GetVectorData(Application* application, Page* page, nobject* object, int32_t naType,
                                  std::string_view naString, platform::Variant* result, int32_t dateMode);
platform::ComResult GetScalarData(Application* application, Page* page, std::string_view name, int32_t naType,
                                  std::string_view naString, platform::Variant* result, int32_t dateMode);
platform::ComResult GetScalarData(Application* application, Page* page, nobject* object, int32_t naType,
                                  std::string_view naString, platform::Variant* result, int32_t dateMode);
platform::ComResult GetTableData(Application* application, Page* page, std::string_view name, int32_t naType,
                                 std::string_view naString, platform::Variant* result, int32_t dateMode);
platform::ComResult GetTableData(Application* application, Page* page, nobject* object, int32_t naType,
                                 std::string_view naString, platform::Variant* result, int32_t dateMode);

// ---- any object ------------------------------------------------------------

// By the object's type; a name that names no object (or no page) is
// evaluated as an expression.
platform::ComResult GetData(Application* application, Page* page, std::string_view name, int32_t naType,
                            std::string_view naString, platform::Variant* result, int32_t dateMode,
                            bool useValueMap, std::string_view sampleText, bool useCurrentSample);
platform::ComResult GetData(Application* application, Page* page, nobject* object, int32_t naType,
                            std::string_view naString, platform::Variant* result, int32_t dateMode,
                            bool useValueMap, std::string_view sampleText, bool useCurrentSample);
// By the data type asked for, the data's shape and an existing object. With
// preferSeries (or a sample text) one-dimensional data become a series,
// otherwise a vector.
platform::ComResult PutData(Application* application, Page* page, std::string_view name,
                            const platform::Variant* data, int32_t dataType, int32_t writeType,
                            std::string_view sampleText, bool preferSeries, bool useCurrentSample);
// The expression evaluated by the command language in the page: a number or
// a text, or the object it makes converted; an expression the command
// language refuses is tried again as series expressions.
platform::ComResult Evaluate(Application* application, Page* page, std::string_view expression, int32_t naType,
                             std::string_view naString, platform::Variant* result, int32_t dateMode,
                             bool useValueMap, std::string_view sampleText, bool useCurrentSample);
// The same in the active page with the plain rules, under the source "Evaluate".
platform::ComResult Evaluate(Application* application, const char16_t* expression, platform::Variant* result);

}  // namespace tamrix
