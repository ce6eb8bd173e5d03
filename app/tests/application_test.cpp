// The automation object in this process: its identity and factory, the
// collected errors and their report, the log, the release rules, the
// exception frame, and the guards that keep the client's page and sample.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/automation/application.h"
#include "app/automation/automation_server.h"
#include "app/automation/call_guards.h"
#include "app/automation/tamrix_type_library.h"
#include "platform/com/error_info.h"
#include "platform/com/guid.h"
#include "platform/com/type_library.h"
#include "platform/com/variant.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/program_state.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

using platform::ComResult;
using platform::comTakeErrorInfo;
using platform::Dispatch;
using platform::DispatchArguments;
using platform::ErrorInfoRecord;
using platform::Guid;
using platform::kComBadParameterCount;
using platform::kComFailed;
using platform::kComInvalidArgument;
using platform::kComMemberNotFound;
using platform::kComNoAggregation;
using platform::kComOk;
using platform::kDispatchMethod;
using platform::kIidDispatch;
using platform::kNullGuid;
using platform::Variant;
using platform::variantClear;
using platform::variantOfText;

TEST(Application, IdentityAndTheFactory) {
  Application first;
  Application second;
  EXPECT_EQ(currentApplication(), &first) << "the second does not replace the current one";
  EXPECT_EQ(first.interfaceSupportsErrorInfo(kIidApplication), kComOk);
  EXPECT_EQ(first.interfaceSupportsErrorInfo(kIidDispatch), kComFailed);
  // A member's name followed by a parameter's name, as a client may ask for named arguments. Such
  // a request is refused as a whole; one name at a time is answered, in any case.
  const char16_t* two[] = {u"Run", u"commandString"};
  int32_t ids[2] = {};
  EXPECT_EQ(first.getIdsOfNames(kNullGuid, two, 2, 0, ids), kComInvalidArgument);
  const char16_t* one[] = {u"gEtGrOuPeX"};
  EXPECT_EQ(first.getIdsOfNames(kNullGuid, one, 1, 0, ids), kComOk);
  EXPECT_EQ(ids[0], kDispidGetGroupEx);
  uint32_t count = 0;
  EXPECT_EQ(first.getTypeInfoCount(&count), kComOk);
  EXPECT_EQ(count, 1u);

  // Too many arguments, too few, a data member this build does not serve.
  Variant values[2] = {variantOfText("a"), variantOfText("b")};
  // The arguments point into the values array and do not copy it here, so the variants are cleared
  // after the last call that uses them.
  DispatchArguments arguments{values, 2};
  EXPECT_EQ(first.invoke(kDispidRun, kNullGuid, 0, kDispatchMethod, arguments, nullptr),
            kComBadParameterCount);
  DispatchArguments none{nullptr, 0};
  EXPECT_EQ(first.invoke(kDispidGetSeries, kNullGuid, 0, kDispatchMethod, none, nullptr),
            kComBadParameterCount);
  EXPECT_EQ(first.invoke(99, kNullGuid, 0, kDispatchMethod, none, nullptr), kComMemberNotFound);
  for (Variant& v : values) (void)variantClear(v);

  // A program that could not start answers its client with that.
  setActivationFailure(kActivationFailureText);
  CoAppFactory factory;
  Dispatch* failed = nullptr;
  // Creation succeeds although the start failed. The client gets an object, and its first call
  // brings the reason as error information, with the member's name as the source.
  ASSERT_EQ(factory.createInstance(nullptr, kIidDispatch, reinterpret_cast<void**>(&failed)), kComOk);
  EXPECT_EQ(failed->invoke(kDispidShow, kNullGuid, 0, kDispatchMethod, none, nullptr), kComFailed);
  const std::optional<ErrorInfoRecord> why = comTakeErrorInfo();
  ASSERT_TRUE(why.has_value());
  EXPECT_EQ(why->description, kActivationFailureText);
  EXPECT_EQ(why->source, "Show");
  failed->release();
  // The failure text outlasts the object, so it is emptied here, or objects made later by a
  // factory would answer with it too.
  setActivationFailure("");
  // Answers of 10 and then 20 fit no running count, so neither may be read as the number of
  // references left.
  EXPECT_EQ(factory.addRef(), 10u);
  EXPECT_EQ(factory.release(), 20u);
  // Starts as a pointer that is not null, so the check below proves that the refused call itself
  // set it to null.
  void* made = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory.createInstance(static_cast<Dispatch*>(&first), kIidDispatch, &made), kComNoAggregation);
  EXPECT_EQ(made, nullptr);
}

// The type library's rows are the one table of member names: each member
// is found under its name in any case, with the dispatch id of its row, and
// no two rows share an id.
TEST(Application, EveryMemberOfTheTypeLibraryAnswersToItsNameAndId) {
  Application application;
  const platform::InterfaceDescription* members =
      platform::findInterface(tamrixTypeLibrary(), kIidApplication);
  ASSERT_NE(members, nullptr);
  // The number of rows is fixed here on purpose of the check: a member added to the type library
  // or taken from it has to change this line too.
  ASSERT_EQ(members->methods.size(), 15u);
  for (const platform::MethodDescription& member : members->methods) {
    SCOPED_TRACE(std::string(member.name));
    for (const bool lower : {false, true}) {
      std::u16string name;
      for (const char c : member.name)
        name += static_cast<char16_t>(lower && c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      const char16_t* names[] = {name.c_str()};
      // Starts at -1 so that a call which reports success but writes no id does not pass by
      // chance.
      int32_t id = -1;
      EXPECT_EQ(application.getIdsOfNames(kNullGuid, names, 1, 0, &id), kComOk);
      EXPECT_EQ(id, member.dispid);
    }
    // Compares addresses. If two rows shared an id, the lookup could return just one of them for
    // both, and the check would fail for the other.
    EXPECT_EQ(platform::findMethodByDispid(*members, member.dispid), &member) << "a dispatch id given twice";
  }
}

// The shipped client's table of members (app/automation/tamrix_client.py)
// as the type library's rows give it: each member's parameters in order,
// what kind of argument each takes and how many are required, and the
// names of the enumerations the parameters take.
std::string clientMemberTable() {
  const platform::InterfaceDescription* members =
      platform::findInterface(tamrixTypeLibrary(), kIidApplication);
  // The result is compared with the client's source as plain text, so blanks, commas and line ends
  // count as much as the names.
  std::string table = "MEMBERS = {\n";
  // Filled in the order in which the parameters first use each type, and written out in that same
  // order, so moving a member can also move the enumerations.
  std::vector<std::string_view> enumerations;
  for (const platform::MethodDescription& member : members->methods) {
    std::string parameters;
    int32_t required = 0;
    for (const platform::ParameterDescription& p : member.parameters) {
      // The return value is a parameter in the type library, but not something a client passes.
      if ((p.flags & platform::kParamRetval) != 0) continue;
      std::string kind(p.type);
      if (p.type == "BSTR") {
        kind = "text";
      } else if (p.type == "VARIANT") {
        // A list of names is also taken as one text of names.
        kind = p.name.ends_with("Names") ? "names" : "data";
      } else if (std::find(enumerations.begin(), enumerations.end(), p.type) == enumerations.end()) {
        // An enumeration keeps its own name as the kind and is entered once, however many
        // parameters take it.
        enumerations.push_back(p.type);
      }
      if ((p.flags & platform::kParamOptional) == 0) ++required;
      parameters +=
          std::string(parameters.empty() ? "" : ", ") + "(\"" + std::string(p.name) + "\", \"" + kind + "\")";
    }
    // A member M with one required BSTR parameter p gives the line "M": ([("p", "text")], 1), and
    // one whose parameters are all optional ends in 0.
    table += "    \"" + std::string(member.name) + "\": ([" + parameters + "], " + std::to_string(required) +
             "),\n";
  }
  table += "}\n\nENUMERATIONS = {\n";
  for (const std::string_view name : enumerations) {
    table += "    \"" + std::string(name) + "\": [";
    for (const platform::EnumDescription& e : tamrixTypeLibrary().enumerations) {
      if (e.name != name) continue;
      for (size_t i = 0; i < e.members.size(); ++i) {
        // The table carries names without values, so values must run 0, 1, 2 without a gap. An
        // enumeration with 0, 1, 3 fails at place 2.
        EXPECT_EQ(e.members[i].value, static_cast<int32_t>(i))
            << "the client names an enumeration's values by place";
        table += std::string(i == 0 ? "" : ", ") + "\"" + std::string(e.members[i].name) + "\"";
      }
    }
    table += "],\n";
  }
  return table + "}\n";
}

// A file that cannot be opened gives an empty text and no error, so the caller has to check for
// that.
std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The client names the members' parameters a third time, after the type
// library's rows and the dispatchers: its table is the rows', and each of
// its calls passes a member's parameters with the rows' defaults.
TEST(ShippedClient, HoldsTheTypeLibraryRows) {
  const std::string client = fileText(TAMRIX_AUTOMATION_SOURCES "/tamrix_client.py");
  // Stops at a missing file, which would otherwise be reported as a table that does not match.
  ASSERT_FALSE(client.empty());
  const std::string table = clientMemberTable();
  EXPECT_NE(client.find(table), std::string::npos)
      << "write the client's table from the type library's rows:\n"
      << table;

  const platform::InterfaceDescription* members =
      platform::findInterface(tamrixTypeLibrary(), kIidApplication);
  // Matches a method of two lines: a def with its parameters behind self, and directly below it
  // the return of self.invoke. Group 1 is the parameters, group 2 the member's name, group 3
  // whatever follows that name up to the closing bracket. Methods of another shape are passed
  // over.
  const std::regex call(
      R"re(    def \w+\(self((?:, \w+(?:=[^,)]+)?)*)\):\n        return self\.invoke\("(\w+)"([^)]*)\))re");
  int32_t calls = 0;
  for (auto m = std::sregex_iterator(client.begin(), client.end(), call); m != std::sregex_iterator(); ++m) {
    const std::string name = (*m)[2];
    SCOPED_TRACE(name);
    const platform::MethodDescription* member = nullptr;
    for (const platform::MethodDescription& row : members->methods)
      if (row.name == name) member = &row;
    ASSERT_NE(member, nullptr) << "no row";
    ++calls;
    std::vector<std::string> defaults;
    const std::string declared = (*m)[1];
    // Takes the parameters apart at their commas and captures the default, if there is one: ", a,
    // b=1" gives an empty text and "1". A default that held a comma itself would be cut.
    const std::regex parameter(", \\w+(?:=([^,]+))?");
    for (auto d = std::sregex_iterator(declared.begin(), declared.end(), parameter);
         d != std::sregex_iterator(); ++d)
      defaults.push_back((*d)[1]);
    std::vector<std::string> expected;
    // A row without a default has to hold an empty text here, which is what the pattern captures
    // for a parameter declared without one.
    for (const platform::ParameterDescription& p : member->parameters)
      if ((p.flags & platform::kParamRetval) == 0) expected.emplace_back(p.defaultValue);
    ASSERT_EQ(defaults.size(), expected.size()) << "one argument for each parameter";
    const std::string passed = (*m)[3];
    // Group 3 begins behind the member's name, so every argument brings one comma with it: ", a,
    // b" has two commas for two parameters.
    EXPECT_EQ(std::count(passed.begin(), passed.end(), ','), static_cast<std::ptrdiff_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(defaults[i], expected[i]) << "parameter " << i;
  }
  // A method that strays from the two-line shape is not matched and raises no failure in the loop;
  // it shows here as a count that is too low.
  EXPECT_EQ(calls, static_cast<int32_t>(members->methods.size())) << "a call for each member";
}

TEST(Application, CollectedErrorsBecomeTheFailureAsPlainText) {
  Application application;
  EXPECT_EQ(application.reportCollectedErrors("Run"), kComOk);
  application.collectError("Older message");
  // The later of the two messages becomes the failure. Its %d and its quotes have to come through
  // unchanged, since a collected text can hold anything the user typed.
  application.collectError("Error %d in \"%s\"");
  EXPECT_FALSE(application.lastErrorIsSyntaxOrUndefined());
  EXPECT_EQ(application.reportCollectedErrors("Run"), kComFailed);
  const std::optional<ErrorInfoRecord> error = comTakeErrorInfo();
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->description, "Error %d in \"%s\"") << "not a format";
  EXPECT_EQ(error->source, "Run") << "no ProgID registered";
  EXPECT_EQ(error->iid, kIidApplication);
  // Reporting empties the collection, while the last text stays to be asked for.
  EXPECT_TRUE(application.collectedErrors().empty());
  EXPECT_EQ(application.lastErrorText(), "Error %d in \"%s\"");

  // Without error information only the last text is kept.
  application.collectError("Syntax error in \"X = \".");
  // Asked before any report, so the answer has to follow from collecting the message alone.
  EXPECT_TRUE(application.lastErrorIsSyntaxOrUndefined());
  // With false the result is still a failure, but no error information is left for the client to
  // pick up.
  EXPECT_EQ(application.reportCollectedErrors("Evaluate", false), kComFailed);
  EXPECT_FALSE(comTakeErrorInfo().has_value());
  EXPECT_EQ(application.lastErrorText(), "Syntax error in \"X = \".");
  application.collectError("Y is not defined in \"Y + 1\".");
  EXPECT_TRUE(application.lastErrorIsSyntaxOrUndefined());
}

TEST(Application, TheLogTakesCallResultAndErrorLines) {
  Application application;
  application.logCall("GetSeries(\"x\")");  // no log shown: nothing kept
  EXPECT_EQ(application.showLog(), kComOk);
  const CoAppMessageLog* log = application.log();
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(application.showLog(), kComOk);
  EXPECT_EQ(application.log(), log) << "one log";
  application.logCall("PutSeries(\"x\", <data>, \"\", SeriesTypeAuto, WriteUpdate)");
  application.logResult("ok");
  // Unlike a collected message, this text is a format: %d takes the 3. The call returns the code
  // it was given and also writes the finished text to the log.
  EXPECT_EQ(application.reportError(kComInvalidArgument, "PutSeriesData", "Bad value in row %d.", 3),
            kComInvalidArgument);
  (void)comTakeErrorInfo();
  // A call is marked with "> ", results and errors with two blanks. The GetSeries call made before
  // the log was shown is not among the lines.
  const std::vector<std::string> expected = {"> PutSeries(\"x\", <data>, \"\", SeriesTypeAuto, WriteUpdate)", "  ok",
                                             "  Bad value in row 3."};
  EXPECT_EQ(log->allLines(), expected);
  EXPECT_EQ(log->levels(), (std::vector<int8_t>{loglevel::kProgram, loglevel::kMessage, loglevel::kError}));
  // Hiding gives the log up, so the pointer taken above must not be used from here on.
  EXPECT_EQ(application.hideLog(), kComOk);
  EXPECT_EQ(application.log(), nullptr);
  EXPECT_EQ(application.hideLog(), kComOk);
  ASSERT_EQ(application.showLog(), kComOk);
  EXPECT_TRUE(application.log()->allLines().empty()) << "a new, empty log";
}

// These stand outside the test because the two installed lambdas capture nothing and reach them by
// name.
int closeRequests = 0;
uint32_t ownReferences = 0;

// The last client's release asks for the close only while the window is
// hidden and the shell holds no more than its own references.
TEST(Application, TheLastClientsReleaseAsksForTheClose) {
  testing::ScopedScriptedUi ui;
  closeRequests = 0;
  (void)installAutomationCloseAction([] { ++closeRequests; });
  (void)installApplicationOwnReferences([] { return ownReferences; });
  // Made with new because its last release destroys it; an object on the stack would be destroyed
  // a second time at the end of the test.
  auto* application = new Application();
  ownReferences = 2;
  for (int i = 0; i < 3; ++i) application->addRef();  // the shell's two and a client
  ui->setMainFrameVisible(true);
  // The count goes from 3 to 2, which equals the shell's own references, so the visible window is
  // all that holds the close back.
  EXPECT_EQ(application->release(), 2u);
  EXPECT_EQ(closeRequests, 0) << "the window is shown";
  application->addRef();
  ui->setMainFrameVisible(false);
  // The same step from 3 to 2 with the window hidden now asks for the close.
  EXPECT_EQ(application->release(), 2u);
  EXPECT_EQ(closeRequests, 1);
  ownReferences = 0;
  (void)application->release();
  // With no references of the shell's own, the step from 2 to 1 asks for nothing and the one from
  // 1 to 0 makes the second request. The object is gone after this line and must not be touched.
  EXPECT_EQ(application->release(), 0u);
  EXPECT_EQ(closeRequests, 2);
  EXPECT_EQ(currentApplication(), nullptr) << "gone with its last reference";
  (void)installAutomationCloseAction(nullptr);
  (void)installApplicationOwnReferences(nullptr);
}

TEST(Application, TheExceptionFrameAndTypeTexts) {
  Application application;
  // In the first three cases the description is both the text thrown and the text expected. The
  // fourth throws std::bad_alloc, and the frame answers with a fixed text of its own.
  const struct {
    int which;
    ComResult result;
    const char* description;
  } cases[] = {{0, kComInvalidArgument, "Bad dimension."},
               {1, kComInvalidArgument, "Cannot convert."},
               {2, kComFailed, "Cannot lock."},
               {3, kComFailed, "An unexpected exception occurred."}};
  for (const auto& c : cases) {
    const ComResult result = runWorkerFrame(application, "GetSeries", [&]() -> ComResult {
      switch (c.which) {
        case 0: throw InvalidArgument(c.description);
        case 1: throw ConversionException(c.description);
        case 2: throw UnexpectedException(c.description);
        default: throw std::bad_alloc();
      }
    });
    EXPECT_EQ(result, c.result) << c.description;
    const std::optional<ErrorInfoRecord> error = comTakeErrorInfo();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->description, c.description);
    EXPECT_EQ(error->source, "GetSeries");
  }
  EXPECT_EQ(seriesTypeText(2), "SeriesTypeAlpha");
  EXPECT_EQ(writeTypeText(3), "WriteMergePreferDestination");
  EXPECT_EQ(dataTypeText(9), "DataTypeMatrixSymmetric");
  // A number outside the table, negative ones included, is put into the text and not used as an
  // index. 3 is such a number for a series type but a proper value for a write type.
  EXPECT_EQ(dataTypeText(-4), "Unknown DataType '-4'");
  EXPECT_EQ(seriesTypeText(3), "Unknown SeriesType '3'");
}

TEST(CallGuards, TheClientsPageAndSampleComeBack) {
  testing::CreatedWorkfile book("u 10");
  book.smpl("3 7");
  workfile* first = book.currentPage();
  workfile* second = book.addPage("u 20", "SECOND");
  ASSERT_EQ(book.currentPage(), second);
  // Kept because the guard has to bring back the state it found, which need not be false.
  const bool wasRunning = commandProcessorState().programRunning;
  {
    BusyGuard busy(true);
    EXPECT_TRUE(commandProcessorState().programRunning);
    EXPECT_GT(automationCallCount.load(), 0);
    {
      // The guards are nested and end in reverse order. This one brings back the first page's
      // sample, undoing "smpl 1 2", and the client's page, before the outer guard ends.
      PageGuard page(first, true);
      EXPECT_TRUE(page.switched());
      EXPECT_EQ(book.currentPage(), first);
      ASSERT_EQ(testing::runCommandLine("smpl 1 2"), 0);
    }
    EXPECT_EQ(book.currentPage(), second) << "the client's page again";
    // Run after the page guard has gone, so undoing this change on the second page is left to the
    // busy guard.
    ASSERT_EQ(testing::runCommandLine("smpl 5 6"), 0);
  }
  EXPECT_EQ(commandProcessorState().programRunning, wasRunning);
  EXPECT_EQ(automationCallCount.load(), 0);
  EXPECT_EQ(std::string(dynamic_cast<sample*>(second->currentSample())->text(false).view()), "@ALL")
      << "the busy guard's saved sample";
  // Makes the first page current again before its sample is read: it must be the "3 7" set at the
  // start and not the "1 2" set under the guard.
  book.book()->switchToPage(first);
  EXPECT_EQ(std::string(dynamic_cast<sample*>(first->currentSample())->text(false).view()), "3 7")
      << "the page guard's saved sample";
}

}  // namespace
}  // namespace tamrix
