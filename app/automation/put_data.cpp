/*
 * Writes a value handed over by an automation caller into a named object of a workfile page.
 * PutData checks the arguments, looks up the target and settles the data type from the request,
 * the existing object and the shape of the data; then one of four writers for scalars, series,
 * vectors and matrices does the work. Scalars and series can be changed in place, while vectors
 * and matrices are replaced whole. Failures of the data layer arrive as a pending thread error,
 * which the helpers turn into the call's result.
 */
#include "app/automation/put_data.h"

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/automation/call_guards.h"
#include "app/automation/variant_helper.h"
#include "data/matrix/base_matrix.h"
#include "data/matrix/matrix.h"
#include "data/matrix/vec_alpha.h"
#include "data/matrix/vector.h"
#include "data/scalar/scalar.h"
#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/string/string_object.h"
#include "objects/nobject.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using platform::ComResult;
using platform::kComFailed;
using platform::kComInvalidArgument;
using platform::kComOk;

constexpr std::string_view kMethod = "PutData";
constexpr double kNA = -std::numeric_limits<double>::quiet_NaN();

// A missing number is a NaN, and NaN is the one value that differs from itself.
bool isNA(double v) { return v != v; }

// A string_view need not end in a zero byte, so the text is copied into a string before it is
// passed as a C string.
vstring vtext(std::string_view text) { return vstring(std::string(text).c_str()); }

// The thread's pending error as the call's failure.
ComResult failFromThread() {
  // The message is copied before the error is cleared. It is then passed through "%s", so that a
  // percent sign in it is not read as a format.
  const std::string message(formatThreadErrorMessage(false).view());
  threadErrorClear();
  return ReportConversionError(kComFailed, kMethod, "%s", message.c_str());
}

// The answer -1 stands for object types that have no data type here; PutData then refuses the
// write unless the object is to be overwritten.
int32_t dataTypeOf(int32_t typeCode) {
  switch (typeCode) {
    case typecode::kScalar: return datatype::kScalar;
    case typecode::kString: return datatype::kScalarAlpha;
    case typecode::kSeries: return datatype::kSeries;
    case typecode::kAlpha: return datatype::kSeriesAlpha;
    case typecode::kVector: return datatype::kVector;
    case typecode::kCoefficientVector: return datatype::kCoefficient;
    case typecode::kStringVector: return datatype::kVectorAlpha;
    case typecode::kMatrix: return datatype::kMatrix;
    case typecode::kSymmetricMatrix: return datatype::kSymmetric;
    default: return -1;
  }
}

// Removes an object the write replaces; false with the failure reported.
bool removeExisting(workfile& page, nobject* existing, ComResult& failure) {
  // Having nothing to remove counts as success, so callers need no check of their own. After a
  // successful removal the existing pointer must not be used again.
  if (existing == nullptr) return true;
  if (!page.deleteObjectByName(vtext(existing->name()), typecode::kAny, true)) {
    failure = failFromThread();
    return false;
  }
  return true;
}

// Names a new object into the page; false with the failure reported.
bool nameNew(nobject* made, const std::string& name, ComResult& failure) {
  // Until the rename succeeds the new object belongs to this function, which deletes it on
  // failure; callers must not touch it after a false result.
  if (!made->rename(vtext(name), true, true) || threadErrorPending()) {
    delete made;
    failure = failFromThread();
    return false;
  }
  return true;
}

// An object of the right type keeps its identity and just gets a new value; one of another type is
// removed and a new object takes its name. The value is read from the data first, so a conversion
// that throws leaves the existing object in place.
ComResult putScalar(workfile& page, const std::string& name, nobject* existing, const VariantHelper& data, bool text) {
  ComResult failure = kComOk;
  if (text) {
    const vstring value = vtext(data.GetAsString(0, 0));
    // The type code is compared as well, since the cast alone would also accept a class derived
    // from StringObj.
    if (auto* s = dynamic_cast<StringObj*>(existing); s != nullptr && existing->typeCode() == typecode::kString) {
      s->setText(value);
      return kComOk;
    }
    if (!removeExisting(page, existing, failure)) return failure;
    return nameNew(new StringObj(value), name, failure) ? kComOk : failure;
  }
  const double value = data.GetAsDouble(0, 0);
  if (auto* s = dynamic_cast<Scalar*>(existing); s != nullptr && existing->typeCode() == typecode::kScalar) {
    s->setValue(value);
    return kComOk;
  }
  if (!removeExisting(page, existing, failure)) return failure;
  return nameNew(new Scalar(value), name, failure) ? kComOk : failure;
}

// Writes the values one after another to the observations in the sample. With a sample that holds
// observations 5, 6 and 7, the first value goes to 5, the second to 6 and the third to 7.
ComResult putSeries(workfile& page, const std::string& name, nobject* existing, const VariantHelper& data, bool alpha,
                    int32_t writeType, std::string_view sampleText, bool useCurrentSample) {
  sample* over = nullptr;
  bool created = false;
  const ComResult found = ResolveSample(&page, sampleText, over, created, kMethod, useCurrentSample, false);
  if (platform::comFailed(found)) return found;
  // ResolveSample may answer a sample that already exists or make a new one. Only a new one is
  // owned here and deleted on return.
  std::unique_ptr<sample> owned(created ? over : nullptr);
  const int32_t* index = over->observationIndex();
  const int32_t count = over->includedCount();
  // A missing index is accepted for an empty sample, because the loops over the sample then never
  // read it.
  if (index == nullptr && count > 0) return ReportConversionError(kComFailed, kMethod, "The sample cannot be read.");

  const int32_t wanted = alpha ? typecode::kAlpha : typecode::kSeries;
  ComResult failure = kComOk;
  bool fresh = false;
  // PutData lets a series of the wrong type through just for overwriting; with the other write
  // types the data type has already been set to that of the existing object.
  if (existing != nullptr && existing->typeCode() != wanted) {
    if (!removeExisting(page, existing, failure)) return failure;
    existing = nullptr;
  }
  if (existing == nullptr) {
    existing = alpha ? static_cast<nobject*>(seriesAlpha::constructNamed(0, vtext(name), true, true))
                     : static_cast<nobject*>(series::constructNamed(vtext(name), true, true, 0));
    if (existing == nullptr || threadErrorPending()) return failFromThread();
    // A series made here holds no earlier values, so the clearing below is skipped for it.
    fresh = true;
  }
  // One of the two pointers is set from here on, and the code below uses numeric to tell numbers
  // from texts.
  auto* numeric = alpha ? nullptr : dynamic_cast<series*>(existing);
  auto* texts = alpha ? dynamic_cast<seriesAlpha*>(existing) : nullptr;
  if (numeric == nullptr && texts == nullptr) return ReportConversionError(kComFailed, kMethod, "Object '%s' is not a series.", name.c_str());

  const int32_t pageCount = numeric != nullptr ? numeric->obsCount() : texts->rowCount();
  // Overwriting clears the whole page's observations, updating just those in the sample, and
  // merging none. So if three values are written to a sample of five, an update leaves the last
  // two missing, while a merge keeps what they held.
  if (!fresh && (writeType == writetype::kUpdate || writeType == writetype::kOverwrite)) {
    const auto clearAt = [&](int32_t obs) {
      if (numeric != nullptr) {
        (void)numeric->setNAAt(obs);
      } else {
        (void)texts->setTextAt(obs, "", false);
      }
    };
    if (writeType == writetype::kOverwrite) {
      for (int32_t obs = 0; obs < pageCount; ++obs) clearAt(obs);
    } else {
      for (int32_t k = 0; k < count; ++k) clearAt(index[k]);
    }
  }
  // A scalar counts as one value and is not repeated: it reaches the first observation of the
  // sample and no other.
  const int32_t values = data.isScalar() ? 1 : data.ArraySize(1);
  // The shorter side sets the end. Ten observations and four values give four writes; surplus
  // values are ignored.
  for (int32_t k = 0; k < count && k < values; ++k) {
    const int32_t obs = index[k];
    if (numeric != nullptr) {
      const double v = data.GetAsDouble(k, 0);
      // Preferring the source means that a missing new value does not replace an old one.
      // Preferring the destination means that a new value goes just where the old one is missing.
      // If the old values are 1 and NaN and the new ones NaN and 2, both rules give 1 and 2; they
      // differ where both sides hold a number.
      if (writeType == writetype::kMergePreferSource && isNA(v)) continue;
      if (writeType == writetype::kMergePreferDestination && !numeric->isNAAt(obs)) continue;
      (void)numeric->setValueAt(obs, v);
    } else {
      const std::string v = data.GetAsString(k, 0);
      // For texts, an empty string plays the part of the missing value, and a cell without an
      // address counts as empty too.
      if (writeType == writetype::kMergePreferSource && v.empty()) continue;
      if (writeType == writetype::kMergePreferDestination && texts->cellAddress(obs) != nullptr && *texts->cellAddress(obs) != '\0') continue;
      (void)texts->setTextAt(obs, v, true);
    }
  }
  // The results of the single writes are not looked at; an error that one of them left pending is
  // reported here, after the loop. Values already written stay written.
  return threadErrorPending() ? failFromThread() : kComOk;
}

// The write type plays no part for vectors: nothing is merged, and a new numeric or text vector
// gets the length of the data, or length 1 for a scalar.
ComResult putVector(workfile& page, const std::string& name, nobject* existing, const VariantHelper& data, int32_t kind) {
  const int32_t n = data.isScalar() ? 1 : data.ArraySize(1);
  ComResult failure = kComOk;
  if (!removeExisting(page, existing, failure)) return failure;
  if (kind == datatype::kVectorAlpha) {
    auto* v = new vecAlpha(n, 1);
    for (int32_t k = 0; k < n; ++k) (void)v->setElementText(k, data.GetAsString(k, 0));
    return nameNew(v, name, failure) ? kComOk : failure;
  }
  if (kind == datatype::kCoefficient) {
    return ReportConversionError(kComInvalidArgument, kMethod, "Coefficient vectors cannot be written.");
  }
  auto* v = new Vector(n, true, true);
  for (int32_t k = 0; k < n; ++k) *v->elementAddress(0, k) = data.GetAsDouble(k, 0);
  return nameNew(v, name, failure) ? kComOk : failure;
}

ComResult putMatrix(workfile& page, const std::string& name, nobject* existing, const VariantHelper& data, int32_t kind) {
  // The refusal comes before the removal, so an existing symmetric matrix is left as it was.
  if (kind == datatype::kSymmetric) {
    return ReportConversionError(kComInvalidArgument, kMethod, "Symmetric matrices cannot be written.");
  }
  const int32_t rows = data.ArraySize(1);
  const int32_t columns = data.ArraySize(2);
  ComResult failure = kComOk;
  if (!removeExisting(page, existing, failure)) return failure;
  // Matrix and elementAddress take the column first, while the data is addressed by row first. Two
  // rows and three columns make Matrix(3, 2), and the value at row 1, column 2 of the data goes to
  // elementAddress(2, 1).
  auto* m = new Matrix(columns, rows, true);
  for (int32_t j = 0; j < columns; ++j)
    for (int32_t i = 0; i < rows; ++i) *m->elementAddress(j, i) = data.GetAsDouble(i, j);
  return nameNew(m, name, failure) ? kComOk : failure;
}

}  // namespace

ComResult PutData(Application* application, Page* page, std::string_view name, const platform::Variant* data,
                  int32_t dataType, int32_t writeType, std::string_view sampleText, bool preferSeries,
                  bool useCurrentSample) {
  (void)application;
  // These range checks rely on the order of the constants: a type or write type added outside the
  // first and last names used here would be refused.
  if (dataType < datatype::kAuto || dataType > datatype::kSymmetric)
    return ReportConversionError(kComInvalidArgument, kMethod, "Invalid dataType.");
  if (writeType < writetype::kUpdate || writeType > writetype::kProtect)
    return ReportConversionError(kComInvalidArgument, kMethod, "Invalid writeType.");
  // The name is trimmed and put in upper case once, so the lookup, the new object and the messages
  // use the same form: " gdp " becomes "GDP".
  const std::string target = asciiUpperCopy(trimmedText(name, BlankSet::kTextBlank));
  if (target.empty()) return ReportConversionError(kComInvalidArgument, kMethod, "Object name must be specified.");
  if (data == nullptr || page == nullptr) return ReportConversionError(kComInvalidArgument, kMethod, "No data.");
  try {
    VariantHelper helper(data);
    // The guard must stand before activePage is asked and live until the return, since the writers
    // work on the page that is active.
    const PageGuard guard(page, false);
    workfile* active = activePage();
    if (active == nullptr) return ReportConversionError(kComFailed, kMethod, "No active workfile.");
    nobject* existing = active->findObject(vtext(target), typecode::kAny, false);
    // An error left by the lookup is dropped here. Otherwise the later checks for a pending error
    // would take it for a failure of the write itself.
    threadErrorClear();
    if (existing != nullptr && writeType == writetype::kProtect) {
      return ReportConversionError(kComFailed, kMethod, "Object '%s' already exists.  No data was altered.",
                                   target.c_str());
    }
    const int32_t existingType = existing != nullptr ? dataTypeOf(existing->typeCode()) : -1;
    // Except when overwriting, an existing object decides the type. One-dimensional numbers sent
    // with the automatic type to an existing series therefore go into that series, even where a
    // new object would have become a vector.
    if (existing != nullptr && writeType != writetype::kOverwrite) {
      if (existingType < 0) {
        return ReportConversionError(kComInvalidArgument, kMethod,
                                     "You cannot put this data object into the destination object.");
      }
      if (dataType != datatype::kAuto && dataType != existingType) {
        return ReportConversionError(kComInvalidArgument, kMethod,
                                     "Object '%s' already exists and does not match the Data Type specified.",
                                     target.c_str());
      }
      dataType = existingType;
    }
    const bool text = helper.IsString(0);
    // Reached with the automatic type when there is no existing object or it is being overwritten.
    // A single value becomes a scalar, a one-dimensional array a vector or series, and a
    // two-dimensional one a matrix.
    if (dataType == datatype::kAuto) {
      if (helper.isScalar()) {
        dataType = text ? datatype::kScalarAlpha : datatype::kScalar;
      } else if (helper.isVector()) {
        // A sample text asks for a series just as preferSeries does, because a vector has no
        // observations to which a sample could apply.
        if (preferSeries || !sampleText.empty()) {
          dataType = text ? datatype::kSeriesAlpha : datatype::kSeries;
        } else {
          dataType = text ? datatype::kVectorAlpha : datatype::kVector;
        }
      } else if (helper.is2D()) {
        if (text) return ReportConversionError(kComInvalidArgument, kMethod, "Alphanumeric matrix object is not supported.");
        dataType = datatype::kMatrix;
      } else {
        return ReportConversionError(kComInvalidArgument, kMethod, "Could not determine the data type of object data.");
      }
    }
    // The shape is checked again for each type, because a type given by the caller or taken from
    // the existing object was not derived from the data. A scalar passes as a series or vector of
    // one value.
    switch (dataType) {
      case datatype::kScalar:
      case datatype::kScalarAlpha:
        if (!helper.isScalar()) return ReportConversionError(kComInvalidArgument, kMethod, "Object data is not a scalar value.");
        return putScalar(*active, target, existing, helper, dataType == datatype::kScalarAlpha);
      case datatype::kSeries:
      case datatype::kSeriesAlpha:
        if (!helper.isScalar() && !helper.isVector()) {
          return ReportConversionError(kComInvalidArgument, kMethod,
                                       "Object data is not a series value.  Must be a 1 dimensional array.");
        }
        return putSeries(*active, target, existing, helper, dataType == datatype::kSeriesAlpha, writeType, sampleText,
                         useCurrentSample);
      case datatype::kVector:
      case datatype::kCoefficient:
      case datatype::kVectorAlpha:
        if (!helper.isScalar() && !helper.isVector()) {
          return ReportConversionError(
              kComInvalidArgument, kMethod,
              "Object data is not compatible with a vector.  It must be a 1 dimensional array or a single scalar value.");
        }
        return putVector(*active, target, existing, helper, dataType);
      case datatype::kMatrix:
      case datatype::kSymmetric:
        if (!helper.is2D()) {
          return ReportConversionError(kComInvalidArgument, kMethod,
                                       "Object data is not a matrix value.  Must be a 2 dimensional array.");
        }
        return putMatrix(*active, target, existing, helper, dataType);
      default: return ReportConversionError(kComInvalidArgument, kMethod, "Invalid dataType was specified.");
    }
  } catch (const std::runtime_error& e) {
    // A runtime error thrown while the data is read or written becomes an ordinary failure result
    // with its text, so it does not leave this function as an exception.
    return ReportConversionError(kComInvalidArgument, kMethod, "%s", e.what());
  }
}

}  // namespace tamrix
