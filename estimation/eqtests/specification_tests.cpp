/*
 * Routes a request on an equation's view to the test that handles its code. The table from
 * testTable is the shared state: registerSpecificationTestsEntry fills its empty slots and
 * installs the two view entries, and specificationTestsEntry looks the code up when a request
 * comes. callOf turns the request into the form the tests take, for the table's tests and for
 * variableTest alike. Registration has to run first, since a slot without a test only refuses.
 */
#include "estimation/eqtests/specification_tests.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "data/views/view_entries.h"
#include "estimation/eqtests/recursive_least_squares.h"
#include "estimation/equation/equation.h"
#include "lang/command/command_processor.h"
#include "objects/keywords/equation_test_codes.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/text_prompt.h"
#include "runtime/error_codes.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// The word serves to name the command in the refusal when test is null.
struct TestSlot {
  int32_t code;
  std::string_view word;
  SpecificationTest test;
};

// One slot per code of the specification-tests entry, with the command
// word that names it.
std::array<TestSlot, 11>& testTable() {
  // Being a local static, the table is built on first use, whichever function asks first. It is
  // returned by reference, so an install changes what later requests find.
  static std::array<TestSlot, 11> table = {{{eqtest::kReset, "RESET", nullptr},
                                            {eqtest::kChow, "CHOW", nullptr},
                                            {eqtest::kChowForecast, "CHOWFORECAST", nullptr},
                                            {eqtest::kSerialCorrelation, "AUTO", nullptr},
                                            {eqtest::kArch, "ARCHTEST", nullptr},
                                            {eqtest::kWhite, "WHITE", nullptr},
                                            {eqtest::kHeteroskedasticity, "HETTEST", nullptr},
                                            {eqtest::kRecursive, "RLS", nullptr},
                                            {eqtest::kUnknownBreak, "UBREAK", nullptr},
                                            {eqtest::kFactorBreak, "FACBREAK", nullptr},
                                            {eqtest::kCointegration, "COINT", nullptr}}};
  return table;
}

// The options remain a view of the caller's words, which must outlive the test, while the argument
// text is copied. Without arguments the text stays empty.
SpecificationTestCall callOf(const ViewEntryCall& entry, Equation& equation) {
  SpecificationTestCall call;
  call.equation = &equation;
  call.code = entry.code;
  call.options = entry.options;
  if (entry.arguments != nullptr) call.arguments = std::string(entry.arguments->view());
  // The menu passes no arguments and no count; a command passes its count
  // as the mode, -1 when it gave none.
  call.count = entry.arguments == nullptr ? -1 : entry.mode;
  return call;
}

viewObject* specificationTestsEntry(const ViewEntryCall& entry) {
  auto* equation = dynamic_cast<Equation*>(entry.object);
  if (equation == nullptr) return nullptr;
  for (const TestSlot& slot : testTable()) {
    if (slot.code != entry.code) continue;
    // A known code without a test can be refused by its word; a code outside the table has none
    // and gets the plain error after the loop.
    if (slot.test == nullptr) {
      refuseNotYetImplemented(slot.word);
      return nullptr;
    }
    return slot.test(callOf(entry, *equation));
  }
  threadErrorSet(errorcode::kNotYetImplemented);
  return nullptr;
}

// No table is needed here: one function takes all variable tests and tells them apart by the code
// in the call.
viewObject* variableTestsEntry(const ViewEntryCall& entry) {
  auto* equation = dynamic_cast<Equation*>(entry.object);
  if (equation == nullptr) return nullptr;
  return variableTest(callOf(entry, *equation));
}

}  // namespace

// The previous test is returned so that a caller can put it back later. Null means either that the
// slot was empty or that the code is not in the table.
SpecificationTest installSpecificationTest(int32_t code, SpecificationTest test) {
  for (TestSlot& slot : testTable()) {
    if (slot.code != code) continue;
    const SpecificationTest previous = slot.test;
    slot.test = test;
    return previous;
  }
  return nullptr;
}

std::optional<int32_t> askedTestCount(const char* templateName, const char* initial, int32_t unasked) {
  // Where no prompt is possible the caller's fallback is returned at once, and it may differ from
  // the prompt's starting text: serialCorrelationTest offers 2 but falls back to 1.
  if (!interactivePromptAllowed(nullptr) || !ui::canAskUser()) return unasked;
  ui::TextPromptRequest request;
  request.templateName = templateName;
  request.initialText = initial;
  const std::optional<std::string> answer = ui::promptForText(request);
  if (!answer) {
    // Cancelling leaves an error pending as well as an empty answer, so the caller needs only to
    // return null.
    threadErrorSet(errorcode::kSilentStop);
    return std::nullopt;
  }
  // Text that does not start with a number becomes 0, so the range check is up to the caller, as
  // isPositiveCount does in serialCorrelationTest.
  return std::atoi(answer->c_str());
}

void registerSpecificationTestsEntry() {
  (void)installSpecificationTest(eqtest::kReset, resetTest);
  (void)installSpecificationTest(eqtest::kChow, chowTest);
  (void)installSpecificationTest(eqtest::kChowForecast, chowTest);
  (void)installSpecificationTest(eqtest::kSerialCorrelation, serialCorrelationTest);
  (void)installSpecificationTest(eqtest::kRecursive, recursiveLeastSquaresTest);
  (void)installSpecificationTest(eqtest::kUnknownBreak, quandtAndrewsTest);
  (void)installSpecificationTest(eqtest::kFactorBreak, factorBreakTest);
  (void)installSpecificationTest(eqtest::kCointegration, equationCointegrationTest);
  // These three codes share one function, as the two Chow codes do, and it learns from the call's
  // code which was asked for.
  for (const int32_t code : {eqtest::kArch, eqtest::kWhite, eqtest::kHeteroskedasticity})
    (void)installSpecificationTest(code, heteroskedasticityTest);
  (void)installViewEntry(ViewEntry::kEquationSpecificationTests, specificationTestsEntry);
  (void)installViewEntry(ViewEntry::kEquationVariableTests, variableTestsEntry);
}

}  // namespace tamrix
