/*
 * Moves values between a client's variants and the objects of a page. A write copies the variant,
 * settles the kind of object, finds or makes the target, converts the elements, and only then
 * stores them and tells the dependants. PutData and GetData pick the specific routine from the
 * data type or from the object found, while Evaluate runs an expression as a command line and
 * falls back to EvaluateSeries. Objects are read through GetVariantValue. Failures travel as
 * result codes with a reported message. The engine's pending thread error is state shared by these
 * steps, so it has to be cleared or reported before a later step tests it.
 */
#include "app/automation/data_exchange.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/automation/application.h"
#include "app/automation/call_guards.h"
#include "app/automation/variant_helper.h"
#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vec_alpha.h"
#include "data/matrix/vector.h"
#include "data/scalar/scalar.h"
#include "data/series/date_series_builders.h"
#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/string/string_object.h"
#include "lang/eval/evaluation_request.h"
#include "lang/eval/node_value.h"
#include "lang/program/program_run_context.h"
#include "objects/dependency_spec.h"
#include "objects/nobject.h"
#include "objects/page.h"
#include "output/text/text_object.h"
#include "platform/com/bstr.h"
#include "platform/ui/active_window.h"
#include "runtime/display_format.h"
#include "runtime/missing_value.h"
#include "runtime/text/case_rules.h"
#include "runtime/text/command.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {

namespace {

constexpr int32_t kEvaluationGroupRoom = 30;

// Gives the form in which names are looked up and shown in messages: trimmed, then upper-cased in
// place. A name of blanks alone comes back empty, and the callers test for that to report a
// missing name.
std::string clientName(std::string_view text) {
  std::string s = trimmedText(text, BlankSet::kUpToSpace);
  upperCaseText(s.data());
  return s;
}

// Declared apart from its definition because GCC does not take an attribute after the parameter
// list of a definition. The format is the fourth parameter and its arguments begin at the fifth,
// so a mismatch between them is a compile-time warning.
platform::ComResult failWith(Application* application, platform::ComResult result, std::string_view routine,
                             const char* format, ...) __attribute__((format(printf, 4, 5)));

platform::ComResult failWith(Application* application, platform::ComResult result, std::string_view routine,
                             const char* format, ...) {
  // vsnprintf cuts a longer message at 2000 characters and still ends it with a zero, so a long
  // object name shortens the report and cannot overrun the buffer.
  char message[2001];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(message, sizeof message, format, arguments);
  va_end(arguments);
  return reportError(application, result, routine, message);
}

// The error the engine left pending becomes the routine's failure.
platform::ComResult failWithThreadError(Application* application, platform::ComResult result,
                                        std::string_view routine) {
  // The text is taken before the error is cleared, since clearing comes with the loss of what
  // there is to format. The clearing keeps this failure from being seen again by the next
  // threadErrorPending test. A pending error without text still yields a message.
  std::string message(formatThreadErrorMessage(false).view());
  threadErrorClear();
  if (message.empty()) message = "An unexpected exception occurred.";
  return reportError(application, result, routine, message);
}

// Answers null both for a null page and for a name not found. The pending error is dropped
// afterwards, because the writers test threadErrorPending after making an object and would
// otherwise take a failed lookup for a failed construction. An error that was pending before the
// call is dropped too.
nobject* findNamed(Page* page, const std::string& name) {
  if (page == nullptr) return nullptr;
  nobject* found = page->findObject(vstring(name.c_str()), typecode::kAny, false);
  if (threadErrorPending()) threadErrorClear();
  return found;
}

// The client's value, copied so that reading it changes nothing of the caller's.
class DataCopy {
 public:
  // A null pointer gives an initialised, empty value. A failed copy is thrown as a ComError, so
  // the object has to be made inside runInExceptionFrame, which turns the exception into the
  // routine's failure with the same code.
  explicit DataCopy(const platform::Variant* data) {
    platform::variantInit(copy_);
    if (data != nullptr) {
      const platform::ComResult hr = variantCopy(copy_, *data);
      if (platform::comFailed(hr)) throw platform::ComError(hr);
    }
  }
  ~DataCopy() { (void)platform::variantClear(copy_); }
  DataCopy(const DataCopy&) = delete;
  DataCopy& operator=(const DataCopy&) = delete;
  // The pointer is good only while this object lives; a reader built on it must be declared after
  // it.
  const platform::Variant* get() const { return &copy_; }

 private:
  platform::Variant copy_;
};

// The object is touched, its dependants told, and the windows redrawn.
void announceChange(nobject& object) {
  // Called once the values are stored, so that dependants which react at once see the finished
  // object and not a half-written one.
  object.notifyDependents(kUpdateChanged, true);
  ui::refreshActiveWindow();
}

// Takes a replaced object out of the page; the failure when it may not go.
platform::ComResult removeForReplacement(Application* application, Page* page, nobject& object,
                                         const std::string& name, std::string_view routine) {
  // Asked before the window is closed, so that a refusal leaves the object and its window as they
  // were. After success the caller's pointer to the object must not be used again; the callers set
  // it to null, which also leads them into the branch that makes a new object.
  if (!isOverwritable(object)) {
    return failWith(application, platform::kComFailed, routine, "Object '%s' cannot be overwritten.",
                    name.c_str());
  }
  (void)object.closeWindow();
  // A refusal by the page may or may not leave an engine error: a pending one is reported in its
  // own words, otherwise the general text is used.
  if (!page->deleteObjectByName(vstring(name.c_str()), object.typeCode(), false)) {
    if (threadErrorPending()) return failWithThreadError(application, platform::kComFailed, routine);
    return failWith(application, platform::kComFailed, routine, "Object '%s' cannot be overwritten.",
                    name.c_str());
  }
  return platform::kComOk;
}

// Names an object made here into the active page; false (the object
// deleted) when the page refuses the name.
template <class T>
T* nameIntoPage(std::unique_ptr<T> made, const std::string& name) {
  // Tests for an error left by the constructor before the object gets near the page. On both null
  // returns the unique_ptr still owns the object and deletes it.
  if (made == nullptr || threadErrorPending()) return nullptr;
  if (!made->rename(vstring(name.c_str()), true, true)) return nullptr;
  // Ownership is given up only after the renaming succeeded. From then on the object is taken out
  // again through the page, by name, as MadeObject does.
  return made.release();
}

// A new object that the routine must take out again when its data do not
// convert.
class MadeObject {
 public:
  // A null object makes the guard do nothing. The writers pass null for a target that existed
  // before the call, so a failure never deletes an object of the client's.
  MadeObject(Page* page, nobject* object, const std::string& name) : page_(page), object_(object), name_(name) {}
  // Runs on early returns and on exceptions alike. It reads the object's type code, so the object
  // must still exist at this point unless keep() was called.
  ~MadeObject() {
    if (object_ != nullptr) (void)page_->deleteObjectByName(vstring(name_.c_str()), object_->typeCode(), false);
  }
  MadeObject(const MadeObject&) = delete;
  MadeObject& operator=(const MadeObject&) = delete;
  // Ends the duty to delete. It is called on success, and also when storing fails after the first
  // values may have gone in; the object then stays with what it has.
  void keep() { object_ = nullptr; }

 private:
  Page* page_;
  nobject* object_;
  std::string name_;
};

// One element of incoming data for a numeric destination: its number and
// whether it came from a non-empty text (a text that reads as NA is still
// written by a merge that prefers the source).
struct NumberElement {
  // NA is the starting value, so an element that no conversion fills counts as missing.
  double value = NA;
  bool writtenText = false;
};

// `i` is the row and `j` the column; whether the data are text is asked of the column, not of the
// single element. For a text column, "NA" gives an NA value with writtenText set, while an empty
// text gives NA with writtenText clear. Only the first of them replaces a number in a merge that
// prefers the source.
NumberElement numberElement(const VariantHelper& data, int32_t i, int32_t j, bool asDate) {
  NumberElement e;
  e.value = asDate ? data.GetAsDate(i, j) : data.GetAsDouble(i, j);
  if (isNA(e.value) && data.IsString(j)) e.writtenText = !data.GetAsString(i, j).empty();
  return e;
}

// Whether a numeric element is stored under the write type.
bool storesNumber(int32_t writeType, const NumberElement& e, double destination, bool isNew) {
  // Take a destination of 5 and an empty source element: both merges keep the 5. With a source of
  // 3, the merge that prefers the source writes 3 and the other keeps 5; if the destination is NA,
  // both write 3. The remaining write types store whatever came, NA included, and a new object
  // takes every element.
  switch (writeType) {
    case writetype::kMergePreferSource: return isNew || !isNA(e.value) || e.writtenText;
    case writetype::kMergePreferDestination: return isNew || isNA(destination);
    default: return true;
  }
}

// For texts, missing means empty. A merge that prefers the source skips an empty text even for a
// new object, whose element then keeps what its construction gave it; `isNew` matters only to the
// merge that prefers the destination.
bool storesText(int32_t writeType, const std::string& text, std::string_view destination, bool isNew) {
  switch (writeType) {
    case writetype::kMergePreferSource: return !text.empty();
    case writetype::kMergePreferDestination: return isNew || destination.empty();
    default: return true;
  }
}

// An object that is not an nvMatrix is left alone. The word is a reference into the object's own
// display record, so the change takes effect in place.
void setDateDisplay(nobject& object, bool dates) {
  auto* m = dynamic_cast<nvMatrix*>(&object);
  if (m == nullptr) return;
  int16_t& word = m->displayFormatRecord()->numberWord;
  // Changed only when the display is of the other kind. An object that already shows dates keeps
  // the particular date format it has, and one that shows numbers keeps its number format.
  if (dates && !isDateFormatWord(word)) setNibbleHigh(word, formatkind::kDateTime);
  if (!dates && isDateFormatWord(word)) setNibbleHigh(word, formatkind::kSignificant);
}

}  // namespace

// Decides whether an object may be replaced by one of another type. The reserved residual series
// and the reserved coefficient vector are refused by name and type together, so a matrix that
// bears the coefficients' name may still go. Other series must be changeable, and the remaining
// types are accepted.
bool isOverwritable(const nobject& object) {
  const int32_t type = object.typeCode();
  const std::string name = object.name() != nullptr ? object.name() : "";
  if (type == typecode::kSeries || type == typecode::kAlpha) {
    if (name == kResidualsName) return false;
    return object.isChangeable();
  }
  if (type == typecode::kCoefficientVector && name == kCoefficientsName) return false;
  return true;
}

// A series type other than the two specific ones accepts both numeric and alpha series, so a
// client that leaves the type open can write to either.
bool seriesKindMatches(int32_t typeCode, int32_t seriesType) {
  switch (seriesType) {
    case seriestype::kSeries: return typeCode == typecode::kSeries;
    case seriestype::kAlpha: return typeCode == typecode::kAlpha;
    default: return typeCode == typecode::kSeries || typeCode == typecode::kAlpha;
  }
}

// The cast folds the test for negative values into one comparison: -1 becomes 4294967295 and
// fails, so only 0 to 9 pass. The write types below are tested the same way, for 0 to 4.
bool isValidDataType(int32_t value) { return static_cast<uint32_t>(value) <= 9; }
bool isValidWriteType(int32_t value) { return static_cast<uint32_t>(value) <= 4; }

// ---- series ------------------------------------------------------------------

platform::ComResult PutSeriesData(Application* application, Page* page, std::string_view nameText,
                                  const platform::Variant* data, std::string_view sampleText,
                                  int32_t seriesType, int32_t writeType, bool useCurrentSample,
                                  int32_t column) {
  // Settles numeric or alpha from the request or the data, finds or makes the series, maps data
  // rows to the observations of the sample, converts, clears what the write type says, and stores.
  // The argument checks come before the page is changed, so a bad request costs nothing.
  static constexpr std::string_view kRoutine = "PutSeriesData";
  const std::string name = clientName(nameText);
  if (name.empty())
    return failWith(application, platform::kComInvalidArgument, kRoutine, "Series name must be specified.");
  return runInExceptionFrame(application, kRoutine, [&]() -> platform::ComResult {
    if (page == nullptr) return failWith(application, platform::kComFailed, kRoutine, "No active workfile.");
    if (!isValidWriteType(writeType))
      return failWith(application, platform::kComInvalidArgument, kRoutine, "Invalid writeType.");
    // The helper is given a pointer to the copy, so the copy is declared first and destroyed last.
    // Both stand inside the frame because making them can throw.
    DataCopy copy(data);
    VariantHelper helper(copy.get());
    // The constructors used below take no page argument and work on the active page, so the target
    // page has to be active until the routine ends. The guard is destroyed after `made`, so a
    // rejected new series is taken out before the client's page comes back.
    PageGuard guard(page, false);

    bool numeric = true;
    switch (seriesType) {
      case seriestype::kSeries: numeric = true; break;
      case seriestype::kAlpha: numeric = false; break;
      case seriestype::kAuto:
        // With the type left open, numbers and dates make a numeric series and texts an alpha one.
        // The question is asked of the chosen column only, since other columns of the same array
        // may hold something else.
        if (helper.IsNumeric(column) || helper.IsDate(column)) {
          numeric = true;
        } else if (helper.IsString(column)) {
          numeric = false;
        } else {
          return failWith(application, platform::kComInvalidArgument, kRoutine,
                          "SeriesData is an unknown data type.");
        }
        break;
      default: return failWith(application, platform::kComInvalidArgument, kRoutine, "Invalid seriesType.");
    }
    const bool dateData = helper.IsDate(column);

    nobject* target = findNamed(page, name);
    if (target != nullptr) {
      const int32_t type = target->typeCode();
      // With the type left open an existing series matches whatever the data are. Numbers sent to
      // an existing alpha series are therefore stored as texts in it, under an overwrite too, and
      // the series is not replaced by a numeric one.
      const bool matches = seriesKindMatches(type, seriesType);
      if (writeType == writetype::kProtect) {
        return failWith(application, platform::kComFailed, kRoutine,
                        "Object '%s' already exists.  No data was altered.", name.c_str());
      }
      if (writeType != writetype::kOverwrite && !matches) {
        return failWith(
            application, platform::kComFailed, kRoutine,
            "Object '%s' already exists.  Data can only be updated with another series of the same type.",
            name.c_str());
      }
      if (writeType == writetype::kOverwrite && !matches) {
        // Only an overwrite may change the type, and it does so by removing the old object. The
        // null target afterwards sends control to the branch that makes a new one.
        const platform::ComResult removed = removeForReplacement(application, page, *target, name, kRoutine);
        if (platform::comFailed(removed)) return removed;
        target = nullptr;
      } else if (!target->isChangeable()) {
        return failWith(application, platform::kComFailed, kRoutine, "Series '%s' cannot be edited.",
                        name.c_str());
      }
    }
    bool isNew = false;
    if (target == nullptr) {
      if (numeric) {
        target = series::constructNamed(vstring(name.c_str()), true, true, serieskind::kNumeric);
      } else {
        // The width comes from the longest text in the data, with 1 as the least, so data made of
        // empty texts do not ask for a width of 0.
        target = seriesAlpha::constructNamed(std::max(1, helper.MaxStringLength()), vstring(name.c_str()), true, true);
      }
      if (target == nullptr || threadErrorPending())
        return failWithThreadError(application, platform::kComFailed, kRoutine);
      if (numeric && dateData) setDateDisplay(*target, true);
      isNew = true;
    } else if (writeType == writetype::kOverwrite && target->typeCode() == typecode::kSeries) {
      // An overwritten numeric series takes its display from the new data: dates turn the date
      // display on, numbers turn it off. Updates and merges keep the display, because part of the
      // old values stays.
      setDateDisplay(*target, dateData);
    }
    // From here to keep(), a return or an exception takes a series made by this call out of the
    // page again, while an existing one is left in place.
    MadeObject made(page, isNew ? target : nullptr, name);

    auto* alpha = dynamic_cast<seriesAlpha*>(target);
    // An alpha series passes this cast as well, as the later call of obsCount through `values` for
    // both kinds requires. `alpha` alone therefore tells the two apart.
    auto* values = dynamic_cast<series*>(target);
    if (values == nullptr)
      return failWith(application, platform::kComFailed, kRoutine, "Series '%s' cannot be edited.",
                      name.c_str());
    // Read after the display has been set above, since the answer decides how the elements are
    // converted: a series that shows dates gets date values, and other numeric series get plain
    // numbers.
    const bool asDate = alpha == nullptr && objectShowsDates(*target);
    helper.Bind(page, target);

    sample* smpl = nullptr;
    bool created = false;
    const platform::ComResult resolved =
        ResolveSample(page, sampleText, smpl, created, kRoutine, useCurrentSample, false);
    // `created` tells whether the sample was made for this call. It goes to the holder before the
    // result is tested, so that the failure return passes through the holder as well.
    PointerHelper<sample> temporary(created ? smpl : nullptr);
    if (platform::comFailed(resolved)) return resolved;
    const IntVector* index = smpl != nullptr ? smpl->obsIndexView() : nullptr;
    // Without a sample or an index the count is 0. Nothing is then stored, yet a new series still
    // stays in the page.
    const int32_t observations = index != nullptr ? index->length : 0;
    const int32_t pageObservations = values->obsCount();
    // Data rows pair with the sample's observations in order, and the shorter side decides. With
    // observations 4, 5 and 9 in the sample and the values 10 and 20, n is 2: observation 4 gets
    // 10, observation 5 gets 20 and observation 9 gets no value from the data.
    const int32_t n = std::min(helper.ArraySize(1), observations);

    // Every element converts before anything is written, so that a value that
    // does not convert leaves the series as it was.
    std::vector<int32_t> at;
    // Only one of the two lists is filled, by the kind of series, and it runs in step with `at`: a
    // skipped observation is added to neither, so entry k of the list belongs to observation
    // at[k].
    std::vector<NumberElement> numbers;
    std::vector<std::string> texts;
    for (int32_t k = 0; k < n; ++k) {
      const int32_t obs = (*index)[k];
      // An index entry outside the page is skipped together with its data row; the following rows
      // are not moved up to fill the gap.
      if (obs < 0 || obs >= pageObservations) continue;
      at.push_back(obs);
      if (alpha != nullptr) {
        texts.push_back(helper.GetAsString(k, column));
      } else {
        numbers.push_back(numberElement(helper, k, column, asDate));
      }
    }

    // An update empties the whole sample, also beyond the data. In the case of observations 4, 5
    // and 9 with two values, observation 9 ends as missing, and observations outside the sample
    // keep their values.
    if (!isNew && writeType == writetype::kUpdate) {
      for (int32_t k = 0; k < observations; ++k) {
        const int32_t obs = (*index)[k];
        if (obs < 0 || obs >= pageObservations) continue;
        if (alpha != nullptr) {
          (void)alpha->setTextAt(obs, "", false);
        } else {
          (void)values->setNAAt(obs);
        }
      }
    } else if (!isNew && writeType == writetype::kOverwrite) {
      // An overwrite empties the whole page range, inside the sample or not. The merges reach
      // neither branch, because they need the old values to decide what to store.
      for (int32_t obs = 0; obs < pageObservations; ++obs) {
        if (alpha != nullptr) {
          (void)alpha->setTextAt(obs, "", false);
        } else {
          (void)values->setNAAt(obs);
        }
      }
    }
    for (size_t k = 0; k < at.size(); ++k) {
      const int32_t obs = at[k];
      if (alpha != nullptr) {
        if (storesText(writeType, texts[k], alpha->textAt(obs), isNew))
          (void)alpha->setTextAt(obs, texts[k], true);
      } else if (storesNumber(writeType, numbers[k], values->valueAt(obs), isNew)) {
        (void)values->setValueAt(obs, numbers[k].value);
      }
      // Values may already have been stored, so the conversion promise no longer applies: the
      // series is kept, even a new one, with what it has so far, and the engine's error is
      // reported.
      if (threadErrorPending()) {
        made.keep();
        return failWithThreadError(application, platform::kComFailed, kRoutine);
      }
    }
    made.keep();
    if (alpha == nullptr) fitDateDisplay(*values);
    announceChange(*target);
    return platform::kComOk;
  });
}

platform::ComResult EvaluateSeries(Application* application, Page* page, std::string_view nameText,
                                   std::string_view sampleText, int32_t naType, std::string_view naString,
                                   platform::Variant* result, int32_t dateMode, bool useValueMap,
                                   bool useCurrentSample, bool allowMultiple, bool pad, bool transpose) {
  // The text may name several series. They are gathered in one list, which GetVariantValue then
  // converts as a whole; this routine decides only how strictly unknown names are treated and
  // which shape is asked for.
  static constexpr std::string_view kRoutine = "EvaluateSeries";
  if (page == nullptr) return failWith(application, platform::kComFailed, kRoutine, "No active workfile.");
  std::string text(nameText);
  upperCaseText(text.data());
  if (trimmedText(text, BlankSet::kUpToSpace).empty()) {
    return failWith(application, platform::kComInvalidArgument, kRoutine,
                    "Command string must be specified.");
  }
  if (result == nullptr) return platform::kComInvalidArgument;
  // Done before any work, so a later failure or an empty list leaves the client an empty value and
  // not whatever the variant held on entry.
  platform::variantInit(*result);
  return runInExceptionFrame(application, kRoutine, [&]() -> platform::ComResult {
    PageGuard guard(page, false);
    series_list group(kEvaluationGroupRoom);
    // Padding adds the items one at a time so that a bad one can be told from its neighbours. If
    // NOSUCH names nothing, "GDP NOSUCH CPI" still gives three columns, the middle one empty, and
    // the client can find CPI by position. Without padding the same text fails as a whole.
    if (pad) {
      // An item that names nothing stands as an empty column.
      command items(vstring(text.c_str()));
      const int32_t count = items.countTokens();
      // Sets the list back to its first item, so that nextToken begins there after the counting.
      items.rewind();
      for (int32_t k = 0; k < count; ++k) {
        const vstring item(items.nextToken());
        if (item.isEmpty()) continue;
        (void)group.addSpecList(item, false, true, 1, true, false);
        // The error has to go at once, or it would be blamed on the next item and on the test
        // after the loop.
        if (threadErrorPending()) {
          threadErrorClear();
          group.addEmptySeries(1);
        }
      }
    } else {
      (void)group.addSpecList(vstring(text.c_str()), false, true, 1, true, false);
    }
    if (threadErrorPending())
      return failWithThreadError(application, platform::kComInvalidArgument, kRoutine);
    // A list without series is not a failure: the client gets success and the empty value set
    // above.
    if (group.count() == 0) return platform::kComOk;
    // Counts the series actually gathered, not the words of the text, so the refusal also covers a
    // single item that brought in more than one.
    if (group.count() > 1 && !allowMultiple) {
      return failWith(application, platform::kComInvalidArgument, kRoutine,
                      "Multiple series objects cannot be returned.  Use GetGroup instead.");
    }
    // When several series are allowed the result has matrix shape even if only one was found, so
    // the client can index it in the same way in both cases.
    const platform::ComResult hr =
        GetVariantValue(page, &group, *result, sampleText, naType, naString,
                        allowMultiple ? shapecode::kMatrix : shapecode::kVectorOrSeries, kRoutine, dateMode,
                        useValueMap, useCurrentSample, transpose);
    // Other success codes are folded into the plain one, so a client that compares with it exactly
    // is not misled. The readers below do the same.
    return platform::comFailed(hr) ? hr : platform::kComOk;
  });
}

platform::ComResult GetSeriesData(Application* application, Page* page, std::string_view nameText,
                                  std::string_view sampleText, int32_t naType, std::string_view naString,
                                  platform::Variant* result, int32_t dateMode, bool useValueMap,
                                  bool useCurrentSample, bool allowMultiple, bool pad, bool transpose) {
  // The trimmed name serves only for this test; the text itself is passed on whole because it may
  // be a list. Failures found further on are reported under EvaluateSeries, not under this
  // routine's name.
  if (clientName(nameText).empty()) {
    return failWith(application, platform::kComInvalidArgument, "GetSeriesData",
                    "Series name must be specified.");
  }
  return EvaluateSeries(application, page, nameText, sampleText, naType, naString, result, dateMode, useValueMap,
                        useCurrentSample, allowMultiple, pad, transpose);
}

platform::ComResult GetSeriesData(Application* application, Page* page, nobject* object,
                                  std::string_view sampleText, int32_t naType, std::string_view naString,
                                  platform::Variant* result, int32_t dateMode, bool useValueMap,
                                  bool useCurrentSample) {
  static constexpr std::string_view kRoutine = "GetSeriesData";
  if (object == nullptr)
    return failWith(application, platform::kComInvalidArgument, kRoutine, "Object must be specified.");
  if (result == nullptr) return platform::kComInvalidArgument;
  PageGuard guard(page, false);
  const platform::ComResult hr =
      GetVariantValue(page, object, *result, sampleText, naType, naString, shapecode::kMatrix, kRoutine,
                      dateMode, useValueMap, useCurrentSample, false);
  return platform::comFailed(hr) ? hr : platform::kComOk;
}

// ---- matrices ------------------------------------------------------------------

platform::ComResult PutMatrixData(Application* application, Page* page, std::string_view nameText,
                                  const platform::Variant* data, int32_t kind, int32_t writeType) {
  // `kind` 1 asks for a general matrix and 2 for a symmetric one. With 0 an existing matrix of
  // either type is accepted, and a new one takes its type from the data.
  static constexpr std::string_view kRoutine = "PutMatrixData";
  const std::string name = clientName(nameText);
  if (name.empty())
    return failWith(application, platform::kComInvalidArgument, kRoutine, "Matrix name must be specified.");
  return runInExceptionFrame(application, kRoutine, [&]() -> platform::ComResult {
    if (page == nullptr) return failWith(application, platform::kComFailed, kRoutine, "No active workfile.");
    DataCopy copy(data);
    VariantHelper helper(copy.get());
    PageGuard guard(page, false);
    if (!helper.IsNumeric(0) && !helper.IsDate(0) && !helper.IsString(0) && !helper.isMissing()) {
      return failWith(application, platform::kComInvalidArgument, kRoutine,
                      "MatrixData is an unknown data type.");
    }
    // An empty array is 0 by 0, whatever counts its dimensions give.
    const bool empty = !helper.isScalar() && helper.IsEmptyArray();
    // A single value counts as a 1 by 1 matrix. Dimension 1 of the array gives the rows and
    // dimension 2 the columns.
    const int32_t rows = helper.isScalar() ? 1 : empty ? 0 : helper.ArraySize(1);
    const int32_t columns = helper.isScalar() ? 1 : empty ? 0 : helper.ArraySize(2);
    const bool symmetric = helper.IsSymmetric();
    const bool dateData = helper.IsDate(0);

    nobject* target = findNamed(page, name);
    if (target != nullptr) {
      const int32_t type = target->typeCode();
      const bool matches = kind == 1   ? type == typecode::kMatrix
                           : kind == 2 ? type == typecode::kSymmetricMatrix
                                       : (type == typecode::kMatrix || type == typecode::kSymmetricMatrix);
      if (writeType == writetype::kProtect) {
        return failWith(application, platform::kComFailed, kRoutine,
                        "Object '%s' already exists.  No data was altered.", name.c_str());
      }
      if (writeType != writetype::kOverwrite) {
        if (!matches) {
          return failWith(
              application, platform::kComFailed, kRoutine,
              "Object '%s' already exists.  Data can only be merged/updated with another matrix of the "
              "same type.",
              name.c_str());
        }
        // A symmetric target stores one value for both halves, so data whose halves differ could
        // not be represented and are refused.
        if (type == typecode::kSymmetricMatrix) {
          if (!symmetric) {
            return failWith(application, platform::kComInvalidArgument, kRoutine,
                            "Non-symmetric data cannot be merged/updated into symmetric matrix '%s'.",
                            name.c_str());
          }
          // Updates and merges do not enlarge the target. Data of 2 by 2 go into the leading
          // corner of a matrix of order 3 and leave the rest as it is, while data of 4 by 4 are
          // refused.
          if (dynamic_cast<TriangularMatrix*>(target)->order() < rows) {
            return failWith(
                application, platform::kComInvalidArgument, kRoutine,
                "To merge/update data into symmetric matrix '%s', matrix data must have at least %i rows "
                "and %i columns",
                name.c_str(), rows, columns);
          }
        } else {
          auto* m = dynamic_cast<Matrix*>(target);
          // The target has to hold the data in both directions. Data of 2 by 3 fit a 4 by 4 matrix
          // and touch its top left corner; data of 5 by 3 do not fit, although they have fewer
          // columns.
          if (m->rowCount() < rows || m->columnCount() < columns) {
            return failWith(
                application, platform::kComInvalidArgument, kRoutine,
                "To merge/update data into matrix '%s', matrix data must have at least %i rows and %i "
                "columns",
                name.c_str(), rows, columns);
          }
        }
      } else if (!matches) {
        const platform::ComResult removed = removeForReplacement(application, page, *target, name, kRoutine);
        if (platform::comFailed(removed)) return removed;
        target = nullptr;
      }
    }

    bool isNew = false;
    if (target == nullptr) {
      // With the kind left open, symmetric data make a symmetric matrix, so a client that wants a
      // general one in any case has to ask for kind 1.
      const bool makeSymmetric = kind == 2 || (kind == 0 && symmetric);
      if (kind == 2 && !symmetric) {
        return failWith(application, platform::kComInvalidArgument, kRoutine,
                        "Matrix data must be symmetric in order to create a symmetric matrix.");
      }
      if (makeSymmetric) {
        // This type is built without a name and then entered in the page, while the general matrix
        // below is named by its own constructor function.
        target = nameIntoPage(std::make_unique<TriangularMatrix>(rows), name);
      } else {
        // Columns come before rows here, as they do in resizeFill and elementAddress. The loops
        // and Pending hold the row first, so the order has to be turned at each of these calls.
        target = Matrix::constructNamed(vstring(name.c_str()), columns, rows, true, true, true);
      }
      if (target == nullptr || threadErrorPending())
        return failWithThreadError(application, platform::kComFailed, kRoutine);
      if (dateData) setDateDisplay(*target, true);
      isNew = true;
    }
    MadeObject made(page, isNew ? target : nullptr, name);
    auto* destination = dynamic_cast<BaseMatrix*>(target);
    const bool triangular = target->typeCode() == typecode::kSymmetricMatrix;
    helper.Bind(page, target);
    const bool asDate = objectShowsDates(*target);

    // Every element converts first; a failure leaves the matrix as it was.
    struct Pending {
      int32_t row;
      int32_t column;
      NumberElement element;
    };
    // Holds the converted elements with their places, because a symmetric target takes only part
    // of the array and a plain running index would not tell which part.
    std::vector<Pending> pending;
    for (int32_t c = 0; c < columns; ++c) {
      // A symmetric target needs only the elements on and below the diagonal. For 3 by 3 data
      // these are 6 of the 9: rows 0 to 2 of column 0, rows 1 and 2 of column 1, and row 2 of
      // column 2.
      for (int32_t r = triangular ? c : 0; r < rows; ++r)
        pending.push_back({r, c, numberElement(helper, r, c, asDate)});
    }
    // Resizing waits until the elements have been converted, since it already changes the old
    // contents. Updates and merges skip it, as their data were shown to fit above.
    if (!isNew && writeType == writetype::kOverwrite) {
      const int32_t haveRows = destination->rowCount();
      const int32_t haveColumns = destination->columnCount();
      if (triangular) {
        if (haveRows != rows) (void)dynamic_cast<TriangularMatrix*>(destination)->resize(rows, 0, true);
      } else if (haveRows != rows || haveColumns != columns) {
        (void)destination->resizeFill(columns, rows, 0, true);
      }
      if (threadErrorPending()) return failWithThreadError(application, platform::kComFailed, kRoutine);
      setDateDisplay(*target, dateData);
    }
    for (const Pending& p : pending) {
      // The address is asked for after any resizing, and for each element anew, so no pointer from
      // before is used. A place the matrix does not give an address for is skipped.
      double* slot = destination->elementAddress(p.column, p.row);
      if (slot == nullptr) continue;
      // An update writes each element of the data, NA included, but unlike the update of a series
      // it clears nothing first: elements outside the data keep their values.
      if (storesNumber(writeType, p.element, *slot, isNew)) *slot = p.element.value;
    }
    made.keep();
    announceChange(*target);
    return platform::kComOk;
  });
}

platform::ComResult PutVectorData(Application* application, Page* page, std::string_view nameText,
                                  const platform::Variant* data, int32_t kind, int32_t writeType) {
  // `kind` 1 is a numeric vector, 2 a coefficient vector and 3 a vector of texts; 0 accepts an
  // existing vector of any of the three, or lets the data decide for a new one.
  static constexpr std::string_view kRoutine = "PutVectorData";
  const std::string name = clientName(nameText);
  if (name.empty())
    return failWith(application, platform::kComInvalidArgument, kRoutine, "Vector name must be specified.");
  return runInExceptionFrame(application, kRoutine, [&]() -> platform::ComResult {
    if (page == nullptr) return failWith(application, platform::kComFailed, kRoutine, "No active workfile.");
    DataCopy copy(data);
    VariantHelper helper(copy.get());
    PageGuard guard(page, false);
    if (!helper.IsNumeric(0) && !helper.IsDate(0) && !helper.IsString(0)) {
      return failWith(application, platform::kComInvalidArgument, kRoutine,
                      "VectorData is an unknown data type.");
    }
    // A two-dimensional array passes when its second dimension is no more than 1, so a client can
    // send a single column of cells as it is.
    if (helper.dimensionCount() > 1 && helper.ArraySize(2) > 1) {
      return failWith(application, platform::kComInvalidArgument, kRoutine,
                      "A vector of greater than 1 dimension is not supported.");
    }
    // An empty array (no columns) holds no rows either, whatever count it
    // gives its first dimension.
    const int32_t n = helper.IsEmptyArray() ? 0 : helper.ArraySize(1);
    const bool dateData = helper.IsDate(0);

    nobject* target = findNamed(page, name);
    if (target != nullptr) {
      const int32_t type = target->typeCode();
      const bool matches = kind == 1   ? type == typecode::kVector
                           : kind == 2 ? type == typecode::kCoefficientVector
                           : kind == 3 ? type == typecode::kStringVector
                                       : (type == typecode::kVector || type == typecode::kCoefficientVector ||
                                          type == typecode::kStringVector);
      if (writeType == writetype::kProtect) {
        return failWith(application, platform::kComFailed, kRoutine,
                        "Object '%s' already exists.  No data was altered.", name.c_str());
      }
      if (!matches && writeType != writetype::kOverwrite) {
        return failWith(
            application, platform::kComFailed, kRoutine,
            "Object '%s' already exists.  Data can only be merged with another vector of the same type.",
            name.c_str());
      }
      // Reached with an overwrite only, since the other write types have returned above. The old
      // object goes and one of the wanted type is made in its place.
      if (!matches) {
        const platform::ComResult removed = removeForReplacement(application, page, *target, name, kRoutine);
        if (platform::comFailed(removed)) return removed;
        target = nullptr;
      }
    }

    bool isNew = false;
    if (target == nullptr) {
      int32_t make = kind;
      // Left to the data, the choice lies between texts and plain numbers; a coefficient vector is
      // made only when the client asks for kind 2.
      if (make == 0) make = helper.IsString(0) ? 3 : 1;
      switch (make) {
        case 1: target = Vector::constructNamed(vstring(name.c_str()), n, true, true, true, true); break;
        case 2: target = coefficient::constructNamed(vstring(name.c_str()), n, true, true); break;
        case 3:
          target = nameIntoPage(std::make_unique<vecAlpha>(n, std::max(1, helper.MaxStringLength())), name);
          break;
        default:
          return failWith(application, platform::kComInvalidArgument, kRoutine, "Invalid vector type.");
      }
      if (target == nullptr || threadErrorPending())
        return failWithThreadError(application, platform::kComFailed, kRoutine);
      if (make != 3 && dateData) setDateDisplay(*target, true);
      isNew = true;
    }
    MadeObject made(page, isNew ? target : nullptr, name);
    helper.Bind(page, target);

    // Branches on the target that is really there, not on `kind` or the data. Numbers sent with
    // kind 0 to an existing vector of texts are therefore converted to texts.
    if (auto* alpha = dynamic_cast<vecAlpha*>(target)) {
      std::vector<std::string> texts;
      // The texts are gathered before the vector is resized or written, so an element that cannot
      // be converted leaves an existing vector unchanged.
      for (int32_t i = 0; i < n; ++i) texts.push_back(helper.GetAsString(i, 0));
      if (!isNew) {
        // An overwrite makes the length exactly n, while the other write types only let it grow.
        // For a vector of 5 and data of 3, an overwrite leaves 3 elements; an update or a merge
        // leaves 5 and looks at the first 3.
        if (writeType == writetype::kOverwrite ? alpha->rowCount() != n : alpha->rowCount() < n)
          alpha->resize(n);
      }
      for (int32_t i = 0; i < n; ++i) {
        if (storesText(writeType, texts[static_cast<size_t>(i)], alpha->textAt(i), isNew)) {
          (void)alpha->setElementText(i, texts[static_cast<size_t>(i)]);
        }
      }
    } else {
      auto* vector = dynamic_cast<BaseMatrix*>(target);
      const bool asDate = objectShowsDates(*target);
      std::vector<NumberElement> elements;
      for (int32_t i = 0; i < n; ++i) elements.push_back(numberElement(helper, i, 0, asDate));
      if (!isNew) {
        // The fill value differs on purpose. After an overwrite each element is stored anyway, so
        // 0 does not survive. Growth fills with NA so that a merge that prefers the destination
        // sees the added places as missing: 1, 2 merged with 7, 8, 9 becomes 1, 2, 9, where a fill
        // of 0 would have kept a 0 in the last place.
        const int32_t length = vector->rowCount() * vector->columnCount();
        if (writeType == writetype::kOverwrite && length != n) {
          (void)vector->resizeFill(1, n, 0, true);
        } else if (writeType != writetype::kOverwrite && length < n) {
          (void)vector->resizeFill(1, n, NA, true);
        }
        if (threadErrorPending()) return failWithThreadError(application, platform::kComFailed, kRoutine);
      }
      for (int32_t i = 0; i < n; ++i) {
        double* slot = vector->elementAddress(0, i);
        if (slot == nullptr) continue;
        if (storesNumber(writeType, elements[static_cast<size_t>(i)], *slot, isNew)) {
          *slot = elements[static_cast<size_t>(i)].value;
        }
      }
    }
    if (threadErrorPending()) {
      // By now elements may have been written, so the vector stays in the page, a new one too,
      // although the call reports the error.
      made.keep();
      return failWithThreadError(application, platform::kComFailed, kRoutine);
    }
    made.keep();
    announceChange(*target);
    return platform::kComOk;
  });
}

platform::ComResult PutScalarData(Application* application, Page* page, std::string_view nameText,
                                  const platform::Variant* data, int32_t kind, int32_t writeType) {
  // `kind` 1 is a number and 2 a text; 0 accepts an existing object of either sort, or lets the
  // data decide for a new one.
  static constexpr std::string_view kRoutine = "PutScalarData";
  const std::string name = clientName(nameText);
  if (name.empty())
    return failWith(application, platform::kComInvalidArgument, kRoutine, "Scalar name must be specified.");
  return runInExceptionFrame(application, kRoutine, [&]() -> platform::ComResult {
    if (page == nullptr) return failWith(application, platform::kComFailed, kRoutine, "No active workfile.");
    DataCopy copy(data);
    VariantHelper helper(copy.get());
    PageGuard guard(page, false);
    if (!helper.IsNumeric(0) && !helper.IsDate(0) && !helper.IsString(0) && !helper.isMissing()) {
      return failWith(application, platform::kComInvalidArgument, kRoutine,
                      "ScalarData is an unknown data type.");
    }
    // The test is for an array as such and does not ask its size, so a value wrapped in an array
    // is to be sent through another routine.
    if (helper.isArray()) {
      return failWith(application, platform::kComInvalidArgument, kRoutine,
                      "ScalarData is not a single scalar value.");
    }
    nobject* target = findNamed(page, name);
    if (target != nullptr) {
      const int32_t type = target->typeCode();
      // A text object counts as a text just as a string object does, so an existing one is written
      // to and not replaced.
      const bool matches = kind == 1   ? type == typecode::kScalar
                           : kind == 2 ? (type == typecode::kString || type == typecode::kText)
                                       : (type == typecode::kScalar || type == typecode::kString ||
                                          type == typecode::kText);
      if (writeType == writetype::kProtect) {
        return failWith(application, platform::kComFailed, kRoutine,
                        "Object '%s' already exists.  No data was altered.", name.c_str());
      }
      if (!matches && writeType != writetype::kOverwrite) {
        return failWith(
            application, platform::kComFailed, kRoutine,
            "Object '%s' already exists.  Data can only be merged with another scalar of the same type.",
            name.c_str());
      }
      if (!matches) {
        const platform::ComResult removed = removeForReplacement(application, page, *target, name, kRoutine);
        if (platform::comFailed(removed)) return removed;
        target = nullptr;
      }
    }
    bool isNew = false;
    if (target == nullptr) {
      int32_t make = kind;
      if (make == 0) make = helper.IsString(0) ? 2 : 1;
      if (make == 1) {
        // The 0 is only a start: for a new scalar the rules below store the value whatever it is,
        // so missing data end as NA and not as 0.
        target = nameIntoPage(std::make_unique<Scalar>(0.0), name);
      } else if (make == 2) {
        target = nameIntoPage(std::make_unique<StringObj>(vstring("")), name);
      } else {
        return failWith(application, platform::kComInvalidArgument, kRoutine, "Invalid scalar type.");
      }
      if (target == nullptr || threadErrorPending())
        return failWithThreadError(application, platform::kComFailed, kRoutine);
      isNew = true;
    }
    MadeObject made(page, isNew ? target : nullptr, name);
    helper.Bind(page, target);
    bool stored = false;
    if (auto* scalar = dynamic_cast<Scalar*>(target)) {
      // Stays NA when the data are neither a number nor a date. Text is not read as a number here,
      // so an update of a scalar with text stores NA, while a merge that prefers the source leaves
      // the old value.
      NumberElement v;
      if (helper.IsNumeric(0)) {
        v.value = helper.GetAsDouble(0, 0);
      } else if (helper.IsDate(0)) {
        v.value = helper.GetAsDate(0, 0);
      }
      if (writeType == writetype::kMergePreferSource) {
        stored = isNew || !isNA(v.value);
      } else {
        stored = storesNumber(writeType, v, scalar->value(), isNew);
      }
      if (stored) scalar->setValue(v.value);
    } else if (auto* string = dynamic_cast<StringObj*>(target)) {
      const std::string s = helper.GetAsString(0, 0);
      stored = storesText(writeType, s, string->text().view(), isNew);
      if (stored) string->setText(vstring(s.c_str()));
    } else if (auto* text = dynamic_cast<TextObject*>(target)) {
      const std::string s = helper.GetAsString(0, 0);
      stored = storesText(writeType, s, text->view(), isNew);
      if (stored) {
        // A text object consists of lines, so the old ones are cleared before the new text is
        // appended; otherwise it would be added to them.
        text->clearText();
        text->appendLine(vstring(s.c_str()), false, false);
      }
    }
    // Comes before the error test, so a new object stays in the page even when storing its value
    // left an error to report.
    made.keep();
    if (threadErrorPending()) return failWithThreadError(application, platform::kComFailed, kRoutine);
    // A merge that kept the old value has changed nothing, so dependants are not made to update.
    if (stored) announceChange(*target);
    return platform::kComOk;
  });
}

// ---- reading ---------------------------------------------------------------------

namespace {

// What sets the readers by type apart: the routine name used in failures, the complete message for
// an empty name, and the shape asked of GetVariantValue. The two helpers below do the rest for all
// four.
struct GetRoutine {
  std::string_view routine;
  const char* emptyName;
  int32_t shape;
};

// The helpers recognise these four by address, not by content. They have to be passed by reference
// as they are: a copy would carry the same texts but miss the special cases for tables, matrices
// and vectors.
constexpr GetRoutine kGetMatrix{"GetMatrixData", "Matrix name must be specified.", shapecode::kMatrix};
constexpr GetRoutine kGetVector{"GetVectorData", "Vector name must be specified.", shapecode::kVectorOrSeries};
constexpr GetRoutine kGetScalar{"GetScalarData", "Scalar name must be specified.", shapecode::kScalar};
constexpr GetRoutine kGetTable{"GetTableData", "Table name must be specified.", shapecode::kMatrix};

platform::ComResult getByObject(const GetRoutine& r, Application* application, Page* page, nobject* object,
                                int32_t naType, std::string_view naString, platform::Variant* result,
                                int32_t dateMode) {
  // A null object or result gives the bare code without a reported message, as there is nothing to
  // name.
  if (object == nullptr || result == nullptr) return platform::kComInvalidArgument;
  // Only the table reader checks the type. The others leave it to GetVariantValue whether the
  // object can be given in their shape.
  if (&r == &kGetTable && object->typeCode() != typecode::kTable) {
    return failWith(application, platform::kComInvalidArgument, r.routine, "'%s' is not a table object.",
                    clientName(object->name() != nullptr ? object->name() : "").c_str());
  }
  return runInExceptionFrame(application, r.routine, [&]() -> platform::ComResult {
    PageGuard guard(page, false);
    // These readers have no sample or value map of their own: they pass an empty sample text, no
    // value map, the current sample and no transposing.
    const platform::ComResult hr = GetVariantValue(page, object, *result, "", naType, naString, r.shape,
                                                   r.routine, dateMode, false, true, false);
    return platform::comFailed(hr) ? hr : platform::kComOk;
  });
}

// Turns the name into an object and leaves the reading to getByObject. A null page ends in the
// message that the object does not exist, because findNamed answers null for it.
platform::ComResult getByName(const GetRoutine& r, Application* application, Page* page,
                              std::string_view nameText, int32_t naType, std::string_view naString,
                              platform::Variant* result, int32_t dateMode) {
  const std::string name = clientName(nameText);
  if (name.empty()) return failWith(application, platform::kComInvalidArgument, r.routine, "%s", r.emptyName);
  nobject* object = findNamed(page, name);
  if (object == nullptr) {
    if (&r == &kGetMatrix)
      return failWith(application, platform::kComInvalidArgument, r.routine,
                      "The specified matrix does not exist.");
    if (&r == &kGetTable)
      return failWith(application, platform::kComInvalidArgument, r.routine,
                      "The specified table does not exist.");
    // Both texts take exactly one name, so either one fits the single argument that follows.
    return failWith(application, platform::kComInvalidArgument, r.routine,
                    &r == &kGetVector ? "Vector '%s' does not exist." : "Scalar '%s' does not exist.",
                    name.c_str());
  }
  return getByObject(r, application, page, object, naType, naString, result, dateMode);
}

}  // namespace

platform::ComResult GetMatrixData(Application* a, Page* p, std::string_view name, int32_t naType,
                                  std::string_view naString, platform::Variant* result, int32_t dateMode) {
  return getByName(kGetMatrix, a, p, name, naType, naString, result, dateMode);
}
platform::ComResult GetMatrixData(Application* a, Page* p, nobject* object, int32_t naType,
                                  std::string_view naString, platform::Variant* result, int32_t dateMode) {
  return getByObject(kGetMatrix, a, p, object, naType, naString, result, dateMode);
}
platform::ComResult GetVectorData(Application* a, Page* p, std::string_view name, int32_t naType,
                                  std::string_view naString, platform::Variant* result, int32_t dateMode) {
  return getByName(kGetVector, a, p, name, naType, naString, result, dateMode);
}
platform::ComResult GetVectorData(Application* a, Page* p, nobject* object, int32_t naType,
                                  std::string_view naString, platform::Variant* result, int32_t dateMode) {
  return getByObject(kGetVector, a, p, object, naType, naString, result, dateMode);
}
platform::ComResult GetScalarData(Application* a, Page* p, std::string_view name, int32_t naType,
                                  std::string_view naString, platform::Variant* result, int32_t dateMode) {
  return getByName(kGetScalar, a, p, name, naType, naString, result, dateMode);
}
platform::ComResult GetScalarData(Application* a, Page* p, nobject* object, int32_t naType,
                                  std::string_view naString, platform::Variant* result, int32_t dateMode) {
  return getByObject(kGetScalar, a, p, object, naType, naString, result, dateMode);
}
platform::ComResult GetTableData(Application* a, Page* p, std::string_view name, int32_t naType,
                                 std::string_view naString, platform::Variant* result, int32_t dateMode) {
  return getByName(kGetTable, a, p, name, naType, naString, result, dateMode);
}
platform::ComResult GetTableData(Application* a, Page* p, nobject* object, int32_t naType,
                                 std::string_view naString, platform::Variant* result, int32_t dateMode) {
  return getByObject(kGetTable, a, p, object, naType, naString, result, dateMode);
}

// ---- any object ---------------------------------------------------------------------

platform::ComResult GetData(Application* application, Page* page, std::string_view nameText, int32_t naType,
                            std::string_view naString, platform::Variant* result, int32_t dateMode,
                            bool useValueMap, std::string_view sampleText, bool useCurrentSample) {
  // Looks the name up once to learn the type, then calls the reader of that type, which looks it
  // up again and reports failures under its own routine name. Those failures come back as codes,
  // so the frame here does not report them a second time.
  static constexpr std::string_view kRoutine = "GetData";
  const std::string name = clientName(nameText);
  if (name.empty())
    return failWith(application, platform::kComInvalidArgument, kRoutine, "Object name must be specified.");
  return runInExceptionFrame(application, kRoutine, [&]() -> platform::ComResult {
    nobject* object = findNamed(page, name);
    if (object == nullptr) {
      // A name that belongs to no object is tried as an expression, such as GDP/CPI. The client's
      // original text is passed, since the upper-cased name would have changed the quoted texts in
      // it. The evaluation runs with date mode 0, no value map and the current sample.
      return Evaluate(application, page, nameText, naType, naString, result, 0, false, "", true);
    }
    switch (object->typeCode()) {
      case typecode::kStringVector:
      case typecode::kVector:
      case typecode::kCoefficientVector:
        return GetVectorData(application, page, name, naType, naString, result, dateMode);
      case typecode::kSymmetricMatrix:
      case typecode::kMatrix:
        return GetMatrixData(application, page, name, naType, naString, result, dateMode);
      case typecode::kText:
      case typecode::kString:
      case typecode::kScalar:
        return GetScalarData(application, page, name, naType, naString, result, dateMode);
      case typecode::kTable: return GetTableData(application, page, name, naType, naString, result, dateMode);
      case typecode::kAlpha:
      case typecode::kSeries:
        // Several series are allowed here, which makes EvaluateSeries ask for matrix shape even
        // though one object was found.
        return GetSeriesData(application, page, name, sampleText, naType, naString, result, dateMode, useValueMap,
                             useCurrentSample, true, false, false);
      default:
        return failWith(application, platform::kComInvalidArgument, kRoutine, "Object '%s' is not supported.",
                        name.c_str());
    }
  });
}

platform::ComResult GetData(Application* application, Page* page, nobject* object, int32_t naType,
                            std::string_view naString, platform::Variant* result, int32_t dateMode,
                            bool useValueMap, std::string_view sampleText, bool useCurrentSample) {
  static constexpr std::string_view kRoutine = "GetData";
  if (object == nullptr)
    return failWith(application, platform::kComInvalidArgument, kRoutine, "Object must be specified.");
  switch (object->typeCode()) {
    case typecode::kStringVector:
    case typecode::kVector:
    case typecode::kCoefficientVector:
      return GetVectorData(application, page, object, naType, naString, result, dateMode);
    case typecode::kText:
    case typecode::kString:
    case typecode::kScalar: return GetScalarData(application, page, object, naType, naString, result, dateMode);
    case typecode::kAlpha:
    case typecode::kSeries:
      return GetSeriesData(application, page, object, sampleText, naType, naString, result, dateMode, useValueMap,
                           useCurrentSample);
    case typecode::kSymmetricMatrix:
    case typecode::kMatrix: return GetMatrixData(application, page, object, naType, naString, result, dateMode);
    default:
      return failWith(application, platform::kComInvalidArgument, kRoutine, "Object '%s' is not supported.",
                      clientName(object->name() != nullptr ? object->name() : "").c_str());
  }
}

namespace {

// The data type of an existing object's type code; -1 for one no writer serves.
int32_t dataTypeOf(int32_t typeCode) {
  // String and text objects share one data type, because PutScalarData writes both.
  switch (typeCode) {
    case typecode::kStringVector: return datatype::kVectorAlpha;
    case typecode::kText:
    case typecode::kString: return datatype::kScalarAlpha;
    case typecode::kAlpha: return datatype::kSeriesAlpha;
    case typecode::kScalar: return datatype::kScalar;
    case typecode::kSymmetricMatrix: return datatype::kMatrixSymmetric;
    case typecode::kMatrix: return datatype::kMatrix;
    case typecode::kVector: return datatype::kVector;
    case typecode::kCoefficientVector: return datatype::kVectorCoefficient;
    case typecode::kSeries: return datatype::kSeries;
    default: return -1;
  }
}

// Whether the data fit an existing object of the type code for an overwrite
// that keeps it.
bool dataFit(int32_t typeCode, const VariantHelper& data) {
  // The first column speaks for the whole of the data. Shape and text or number must both fit: a
  // two-dimensional numeric array fits a matrix but not a vector, and a vector of texts fits an
  // alpha series but not a numeric one.
  const bool text = data.IsString(0);
  switch (typeCode) {
    case typecode::kScalar: return data.isScalar() && !text;
    case typecode::kText:
    case typecode::kString: return data.isScalar() && text;
    case typecode::kSeries:
    case typecode::kVector:
    case typecode::kCoefficientVector: return data.isVector() && !text;
    case typecode::kAlpha:
    case typecode::kStringVector: return data.isVector() && text;
    case typecode::kMatrix: return data.is2D() && !text;
    case typecode::kSymmetricMatrix: return data.IsSymmetric() && !text;
    default: return false;
  }
}

}  // namespace

platform::ComResult PutData(Application* application, Page* page, std::string_view nameText,
                            const platform::Variant* data, int32_t dataType, int32_t writeType,
                            std::string_view sampleText, bool preferSeries, bool useCurrentSample) {
  // Does not store anything itself. It settles one data type from the request, the existing object
  // and the shape of the data, and hands over to the writer of that type, which applies the write
  // type again to the object it finds.
  static constexpr std::string_view kRoutine = "PutData";
  if (!isValidDataType(dataType))
    return failWith(application, platform::kComInvalidArgument, kRoutine, "Invalid dataType.");
  if (!isValidWriteType(writeType))
    return failWith(application, platform::kComInvalidArgument, kRoutine, "Invalid writeType.");
  const std::string name = clientName(nameText);
  if (name.empty())
    return failWith(application, platform::kComInvalidArgument, kRoutine, "Object name must be specified.");
  return runInExceptionFrame(application, kRoutine, [&]() -> platform::ComResult {
    if (page == nullptr) return failWith(application, platform::kComFailed, kRoutine, "No active workfile.");
    DataCopy copy(data);
    VariantHelper helper(copy.get());
    PageGuard guard(page, false);
    const nobject* existing = findNamed(page, name);

    // The routine of a data type.
    const auto put = [&](int32_t type) -> platform::ComResult {
      switch (type) {
        case datatype::kScalar:
        case datatype::kScalarAlpha:
          return PutScalarData(application, page, name, copy.get(), type == datatype::kScalar ? 1 : 2, writeType);
        case datatype::kSeries:
        case datatype::kSeriesAlpha:
          return PutSeriesData(application, page, name, copy.get(), sampleText,
                               type == datatype::kSeries ? seriestype::kSeries : seriestype::kAlpha, writeType,
                               useCurrentSample, 0);
        case datatype::kVector:
        case datatype::kVectorCoefficient:
        case datatype::kVectorAlpha:
          // Turns the data type into PutVectorData's kind by distance, so the three vector
          // constants have to stay consecutive and in the order numeric, coefficient, text.
          // kVector gives 1 and the next constant gives 2.
          return PutVectorData(application, page, name, copy.get(), type - datatype::kVector + 1, writeType);
        case datatype::kMatrix:
        case datatype::kMatrixSymmetric:
          return PutMatrixData(application, page, name, copy.get(), type == datatype::kMatrix ? 1 : 2, writeType);
        default:
          return failWith(application, platform::kComInvalidArgument, kRoutine,
                          "Invalid dataType was specified.");
      }
    };

    if (existing != nullptr) {
      const int32_t existingType = dataTypeOf(existing->typeCode());
      if (writeType == writetype::kProtect) {
        return failWith(application, platform::kComFailed, kRoutine,
                        "Object '%s' already exists.  No data was altered.", name.c_str());
      }
      if (writeType != writetype::kOverwrite) {
        if (existingType < 0) {
          return failWith(application, platform::kComInvalidArgument, kRoutine,
                          "You cannot put this data object into the destination object.");
        }
        // Updates and merges go by the existing object. The type may be left open or must name
        // exactly what is there; numeric and text kinds are not exchanged.
        if (dataType != datatype::kAuto && dataType != existingType) {
          return failWith(application, platform::kComInvalidArgument, kRoutine,
                          "Object '%s' already exists and does not match the Data Type specified.",
                          name.c_str());
        }
        return put(existingType);
      }
      // An overwrite keeps the object when the type agrees and the data fit. Otherwise control
      // goes on to the choice by shape: a two-dimensional numeric array sent to an existing
      // vector, with the type left open, becomes a matrix, and PutMatrixData takes the vector out
      // first.
      if (existingType >= 0 && (dataType == datatype::kAuto || dataType == existingType) &&
          dataFit(existing->typeCode(), helper)) {
        return put(existingType);
      }
    }

    int32_t chosen = dataType;
    if (chosen == datatype::kAuto) {
      const bool text = helper.IsString(0);
      if (helper.isScalar()) {
        chosen = text ? datatype::kScalarAlpha : datatype::kScalar;
      } else if (helper.isVector()) {
        // A one-dimensional array could be a vector or a series. The client's preference decides,
        // and so does a sample text, since only the series writer makes use of a sample.
        if (preferSeries || !trimmedText(sampleText, BlankSet::kUpToSpace).empty()) {
          chosen = text ? datatype::kSeriesAlpha : datatype::kSeries;
        } else {
          chosen = text ? datatype::kVectorAlpha : datatype::kVector;
        }
      } else if (helper.is2D()) {
        if (text)
          return failWith(application, platform::kComInvalidArgument, kRoutine,
                          "Alphanumeric matrix object is not supported.");
        // Two-dimensional numbers become a general matrix even when they are symmetric; a
        // symmetric one is made only if the client names that type.
        chosen = datatype::kMatrix;
      } else {
        return failWith(application, platform::kComInvalidArgument, kRoutine,
                        "Could not determine the data type of object data.");
      }
    }
    // Checks the shape for types the client named; a type chosen from the data above has the right
    // shape already. Series and vectors accept a single value too, as one element.
    switch (chosen) {
      case datatype::kScalar:
      case datatype::kScalarAlpha:
        if (!helper.isScalar())
          return failWith(application, platform::kComInvalidArgument, kRoutine,
                          "Object data is not a scalar value.");
        break;
      case datatype::kSeries:
      case datatype::kSeriesAlpha:
        if (!helper.isVector() && !helper.isScalar()) {
          return failWith(application, platform::kComInvalidArgument, kRoutine,
                          "Object data is not a series value.  Must be a 1 dimensional array.");
        }
        break;
      case datatype::kVector:
      case datatype::kVectorCoefficient:
      case datatype::kVectorAlpha:
        if (!helper.isVector() && !helper.isScalar()) {
          return failWith(
              application, platform::kComInvalidArgument, kRoutine,
              "Object data is not compatible with a vector.  It must be a 1 dimensional array or a single "
              "scalar value.");
        }
        break;
      case datatype::kMatrix:
      case datatype::kMatrixSymmetric:
        if (!helper.is2D()) {
          return failWith(application, platform::kComInvalidArgument, kRoutine,
                          "Object data is not a matrix value.  Must be a 2 dimensional array.");
        }
        break;
      default: break;
    }
    return put(chosen);
  });
}

platform::ComResult Evaluate(Application* application, Page* page, std::string_view expression,
                             int32_t naType, std::string_view naString, platform::Variant* result,
                             int32_t dateMode, bool useValueMap, std::string_view sampleText,
                             bool useCurrentSample) {
  // Runs the text as a command line of the form "=expression" and collects its value through an
  // EvaluationRequest. If the command language reports an error, the text is tried once more as a
  // list of series.
  static constexpr std::string_view kRoutine = "Evaluate";
  // Quoted texts of the expression keep their case.
  const std::string text = asciiUpperOutsideQuotes(trimmedText(expression, BlankSet::kUpToSpace));
  if (text.empty())
    return failWith(application, platform::kComInvalidArgument, kRoutine,
                    "Command string must be specified.");
  if (result == nullptr) return platform::kComInvalidArgument;
  // The command line needs exactly one equals sign in front: "GDP+1" becomes "=GDP+1", and
  // "=GDP+1" stays as it is.
  const std::string line = text.front() == '=' ? text : "=" + text;
  platform::variantInit(*result);
  return runInExceptionFrame(application, kRoutine, [&]() -> platform::ComResult {
    PageGuard guard(page, false);
    // Lives outside the inner block, because its value is read after the request scope and the
    // collection of errors have ended.
    EvaluationRequest request(true);
    bool failed = false;
    {
      EvaluationRequestScope scope(request);
      // While it lives, messages of the command language are gathered here, so a failed first
      // attempt is not shown to the user.
      ErrorCollection errors;
      // A context of its own, so that a program that runs (one whose
      // command reached here through a link) keeps its lines.
      ProgramRunContext typed(nullptr, false);
      typed.runOneLine(line);
      // Has to be read inside the block, as the collection ends with it. An error can show up as a
      // message or as a pending thread error, so both are tested.
      failed = !errors.messages().empty() || threadErrorPending();
    }
    if (failed) {
      // What the command language refused may still be a list of series.
      threadErrorClear();
      // Both traces of the first attempt are wiped. A pending error would make EvaluateSeries fail
      // at its own tests, and old messages would stand beside the outcome of the second attempt.
      if (application != nullptr) application->clearErrorMessages();
      // The equals sign belongs to the command line only and would not be part of a series name,
      // so one that the client typed is taken off.
      const std::string series = text.front() == '=' ? text.substr(1) : text;
      return EvaluateSeries(application, page, series, "", naType, naString, result, dateMode, useValueMap,
                            useCurrentSample, true, false, false);
    }
    NodeValue& value = request.value();
    // A line that ran without error but left no value is a success with an empty result.
    if (value.empty()) return platform::kComOk;
    if (value.kind() == typecode::kScalar) {
      const double x = value.asNumber();
      threadErrorClear();
      // An NA result leaves the variant empty. The settings for missing values, `naType` and
      // `naString`, are used for objects below, not for a single number or text.
      if (!isNA(x)) *result = platform::variantOfDouble(x);
      return platform::kComOk;
    }
    if (value.isText()) {
      const std::string s = value.asText();
      threadErrorClear();
      if (!s.empty()) *result = platform::variantOfText(s);
      return platform::kComOk;
    }
    // Numbers and texts have been answered above, so what is left should be an object. A value
    // that is not an nobject gives success with an empty result.
    auto* object = dynamic_cast<nobject*>(value.obj);
    if (object == nullptr) return platform::kComOk;
    // Any shape is accepted here, because the type of the result follows from the expression and
    // is not known beforehand.
    const platform::ComResult hr =
        GetVariantValue(page, object, *result, sampleText, naType, naString, shapecode::kAny, kRoutine,
                        dateMode, useValueMap, useCurrentSample, false);
    return platform::comFailed(hr) ? hr : platform::kComOk;
  });
}

platform::ComResult Evaluate(Application* application, const char16_t* expression,
                             platform::Variant* result) {
  // The short form for a caller with only an expression: the current page, date mode 0, no value
  // map and the current sample.
  return Evaluate(application, currentPage(), platform::bstrToText(expression), 0, "", result, 0, false, "",
                  true);
}

}  // namespace tamrix
