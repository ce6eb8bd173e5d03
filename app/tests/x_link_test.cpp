/*
 * Tests the links to R and to Octave layer by layer: option parsing, target names, the R byte
 * frames, MAT files, the end of an Octave answer, then whole links. parserOf builds the parser
 * that a link's open or runCommand reads. The R link tests run without R: a factory registered
 * with COM hands the link a connector that notes the calls and gives preset answers. The Octave
 * tests open a real server and send data both ways. Opening a link reports through the thread's
 * error record, not a return value, so the tests clear that record before they open and read it
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/automation/application.h"
#include "app/automation/m_automation.h"
#include "app/startup/engine_services.h"
#include "app/automation/mat_file.h"
#include "app/automation/octave_answers.h"
#include "app/automation/r_automation.h"
#include "app/automation/r_frames.h"
#include "app/automation/r_values.h"
#include "app/automation/x_automation.h"
#include "app/automation/x_option_parser.h"
#include "platform/com/bstr.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_runtime.h"
#include "platform/com/safe_array.h"
#include "platform/testing/dispatch_fakes.h"
#include "platform/testing/test_data_dir.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Builds a parser the way a command would, with "XCMD" as the fixed first argument. Options fill
// the slots from 0 in the order given, and slots past the list keep their default. The two word
// lists hold blank-separated names without the @ or = that the command text uses.
XOptionParser parserOf(std::string_view arguments, std::vector<std::string> options, std::string_view optionWords,
                       std::string_view keywordWords) {
  XOptionParser::OptionTexts texts;
  for (size_t i = 0; i < options.size(); ++i) texts[i] = options[i];
  return XOptionParser("XCMD", arguments, texts, optionWords, keywordWords);
}

TEST(XOptionParser, OptionsKeepTheirValueCaseUnderLowerCaseNames) {
  // Four spellings are covered. TYPE=R is found as type with its value's case kept, a bare nolog
  // has its own name as value, and quotes and blanks around the equals sign fall away. The last,
  // weird, is not among the option words and so lands in the unrecognized text.
  const XOptionParser p = parserOf("", {"TYPE=R", "nolog", "\"Case\" = \"Upper\"", "weird"}, "type nolog case", "");
  EXPECT_TRUE(p.hasOption("type", false));
  EXPECT_EQ(p.optionValue("type"), "R");
  EXPECT_EQ(p.optionValue("nolog"), "nolog");
  EXPECT_EQ(p.optionValue("case"), "Upper");
  EXPECT_EQ(p.unrecognizedOptionsText(), "weird");
  // An option written with an empty value is present only when empty ones count.
  const XOptionParser q = parserOf("", {"type="}, "", "");
  // The option word list is empty here, yet hasOption still answers for type, so the lookup does
  // not need the name to be listed.
  EXPECT_FALSE(q.hasOption("type", false));
  EXPECT_TRUE(q.hasOption("type", true));
}

TEST(XOptionParser, KeywordsSplitTheArgumentText) {
  struct Case {
    const char* text;
    const char* plain;
    const char* smpl;
    const char* drop;
  };
  // Text before the first listed keyword is the plain part, and a keyword's value runs to the next
  // listed one. @last is not listed, so it stays inside the value of @smpl. A repeated keyword
  // keeps its last value: @drop b followed by @drop c d gives "c d". Keyword values come out in
  // lower case (1990Q1 becomes 1990q1), while the plain part keeps its case.
  const Case cases[] = {
      {"X Yz @smpl 1990 2000", "X Yz", "1990 2000", ""},
      {"@SMPL 1990Q1 @last", "", "1990q1 @last", ""},
      {"a @drop b @smpl 1 2 @drop c d", "a", "1 2", "c d"},
      {"\"quoted text\" b", "\"quoted text\" b", "", ""},
  };
  for (const Case& c : cases) {
    const XOptionParser p = parserOf(c.text, {}, "", "smpl drop");
    EXPECT_EQ(p.view(), c.plain) << c.text;
    EXPECT_EQ(p.keywordValue("@smpl"), c.smpl) << c.text;
    EXPECT_EQ(p.keywordValue("@drop"), c.drop) << c.text;
  }
  // Without keyword words the text is kept exactly, blanks included.
  const XOptionParser raw = parserOf("cat('a   b')  ;  1", {}, "", "");
  EXPECT_EQ(raw.view(), "cat('a   b')  ;  1");
}

// A link with the base's name rules and nothing outside.
class NamesOnly final : public IXAutomation {
 public:
  std::string typeName() override { return "t"; }
  void open(XOptionParser&) override {}
  void runCommand(XOptionParser&) override {}
  void getObjects(XOptionParser&) override {}
  void putObjects(XOptionParser&) override {}
  void close(XOptionParser&) override {}
  std::string outputTitle() override { return "T"; }
  void logMessage(std::string_view text) override { logged.emplace_back(text); }
  bool objectExists(std::string_view) override { return false; }
  bool ObjectNameIsValid(std::string_view) override { return true; }
  bool isAlive() override { return true; }
  std::vector<std::string> logged;
};

TEST(XLinkNames, TargetNamesReplaceOperatorsAndNumberRepeats) {
  NamesOnly link;
  // Operators become words between underscores and parentheses disappear: (y/2)^3 gives y_div_2,
  // then _pow_3. The text @&&CONST shrinks to c. A source with nothing usable in it, empty or just
  // a pair of quotes, falls back to the second argument plus a running number, obj1 and then obj2.
  EXPECT_EQ(link.makeTargetName("a*b", "obj", true, false), "a_mult_b");
  EXPECT_EQ(link.makeTargetName("x(-1)", "obj", true, false), "x_minus_1");
  EXPECT_EQ(link.makeTargetName("  (y/2)^3 ", "obj", true, false), "y_div_2_pow_3");
  EXPECT_EQ(link.makeTargetName("@&&CONST + z", "obj", true, false), "c_plus_z");
  EXPECT_EQ(link.makeTargetName("\"\"", "obj", true, false), "obj1");
  EXPECT_EQ(link.makeTargetName("", "obj", true, false), "obj2");
  // With the last two flags as false and true the result is in capitals; the calls above pass them
  // the other way round.
  EXPECT_EQ(link.makeTargetName("lower", "obj", false, true), "LOWER");
  // Taken names, without regard to case, get two-digit numbers, then more.
  link.addName("A");
  EXPECT_FALSE(link.isNameFree("a"));
  EXPECT_EQ(link.makeTargetName("a", "obj", true, false), "a01");
  // The loop starts at 2 because makeTargetName has itself recorded the a01 it returned above.
  // With a01 to a09 taken, the next number is 10, and it fits the two digits without padding.
  for (int32_t i = 2; i <= 9; ++i) link.addName("a0" + std::to_string(i));
  EXPECT_EQ(link.makeTargetName("a", "obj", true, false), "a10");
  link.clearNames();
  EXPECT_TRUE(link.isNameFree("a"));
}

// ---- frames ------------------------------------------------------------------

std::string bodyOf(const rlink::FrameWriter& w) { return w.frame().substr(4); }

TEST(RFrames, AValueComesBackWithItsAttributes) {
  rlink::RValue m;
  m.type = rlink::RType::kDouble;
  double na = 0;
  // R's NA is a NaN with a particular bit pattern. Copying the bits keeps that pattern; converting
  // the integer to a double would give an ordinary number, and any other NaN would not count as
  // NA.
  std::memcpy(&na, &rlink::kNaRealBits, sizeof na);
  m.doubles = {1.5, na, 3, 4, 5, 6};
  rlink::RValue dim;
  dim.type = rlink::RType::kInteger;
  dim.integers = {2, 3};
  // The dimensions travel as an integer attribute, and their product, 2 x 3 = 6, matches the
  // number of doubles.
  m.attributes.push_back(rlink::RAttribute{"dim", dim});
  rlink::FrameWriter w;
  w.putInt(rlink::kAnswerValue);
  w.putValue(m);
  rlink::Answer answer;
  std::string why;
  ASSERT_TRUE(rlink::parseAnswer(bodyOf(w), answer, why)) << why;
  EXPECT_EQ(answer.value.doubles.size(), 6u);
  EXPECT_TRUE(rlink::isRNa(answer.value.doubles[1]));
  ASSERT_NE(answer.value.attribute("dim"), nullptr);

  // As a variant: a 2 x 3 array of values, the NA an error value.
  platform::Variant v;
  platform::variantInit(v);
  ASSERT_TRUE(rvalues::toVariant(answer.value, v));
  // The elements are variants, not plain doubles, since a double array has no place for the error
  // value that stands for NA.
  EXPECT_EQ(v.type, platform::kVtArray | platform::kVtVariant);
  ASSERT_EQ(v.array->bounds.size(), 2u);
  EXPECT_EQ(v.array->bounds[0].count, 2u);
  EXPECT_EQ(v.array->bounds[1].count, 3u);
  // Elements lie column by column, so index 1 is row 2 of column 1, where the NA was put.
  EXPECT_EQ(static_cast<platform::Variant*>(v.array->data)[1].type, platform::kVtError);
  // And back: R gets the numbers with NA and the dimensions.
  rlink::RValue back;
  ASSERT_TRUE(rvalues::fromVariant(v, back, why)) << why;
  // One error element among numbers does not change the type on the way back: the result is still
  // a double vector, with the NA bits restored.
  EXPECT_EQ(back.type, rlink::RType::kDouble);
  EXPECT_TRUE(rlink::isRNa(back.doubles[1]));
  EXPECT_EQ(back.attribute("dim")->integers, (std::vector<int32_t>{2, 3}));
  (void)platform::variantClear(v);
}

TEST(RFrames, BadFramesAreRefusedBeforeAnythingIsAllocated) {
  // Writes the start of a value answer: answer kind, type code, element count. A case then appends
  // elements and the attribute count, or leaves them out to make the frame too short for its
  // count.
  const auto value = [](int32_t type, int32_t count) {
    rlink::FrameWriter w;
    w.putInt(rlink::kAnswerValue);
    w.putInt(type);
    w.putInt(count);
    return w;
  };
  std::vector<std::pair<const char*, std::string>> frames;
  // The length 2 is given because the text holds a zero byte, at which a plain C string would end.
  // Two bytes are half of the four-byte kind.
  frames.emplace_back("truncated kind", std::string("\x01\x00", 2));
  frames.emplace_back("unknown kind", bodyOf([] { rlink::FrameWriter w; w.putInt(99); return w; }()));
  // Claims 2,147,483,647 elements while no bytes follow the count. The parser has to compare the
  // count with what is left of the frame before it relies on it.
  frames.emplace_back("a count far beyond the frame", bodyOf(value(3, 0x7FFFFFFF)));
  frames.emplace_back("a negative count", bodyOf(value(4, -5)));
  frames.emplace_back("an unknown type", bodyOf(value(9, 0)));
  {
    rlink::FrameWriter w = value(1, 1);
    w.putInt(7);  // a logical that is neither TRUE, FALSE nor NA
    w.putInt(0);
    frames.emplace_back("a bad logical", bodyOf(w));
  }
  {
    // An integer vector of 1 and 2 with one attribute, dim, which is itself an integer vector of
    // two elements and no attributes. 1000 x 1000 asks for 1,000,000 elements where the value has
    // 2, so the frame is well formed but contradicts itself.
    rlink::FrameWriter w = value(2, 2);
    w.putInt(1);
    w.putInt(2);
    w.putInt(1);
    w.putText(std::string("dim"));
    w.putInt(2);
    w.putInt(2);
    w.putInt(1000);
    w.putInt(1000);
    w.putInt(0);
    frames.emplace_back("dimensions larger than the value", bodyOf(w));
  }
  {
    rlink::FrameWriter w = value(0, 0);
    w.putInt(1);
    w.putText(std::string("comment"));
    frames.emplace_back("an attribute that does not travel", bodyOf(w));
  }
  {
    rlink::FrameWriter w;
    w.putInt(rlink::kAnswerText);
    w.putInt(1 << 30);
    frames.emplace_back("a text longer than the frame", bodyOf(w));
  }
  {
    rlink::FrameWriter w;
    w.putInt(rlink::kAnswerValue);
    // Each round opens a list (type 5) whose single element is the next list, 200 levels in all.
    // Eight bytes a level would let a short frame drive a recursive reader very deep without a
    // depth limit.
    for (int32_t i = 0; i < 200; ++i) {
      w.putInt(5);
      w.putInt(1);
    }
    frames.emplace_back("lists nested too deeply", bodyOf(w));
  }
  {
    // This answer kind carries nothing after it, so the extra four bytes are left over. Leftover
    // bytes make the parser refuse the frame even though the part before them reads well.
    rlink::FrameWriter w;
    w.putInt(rlink::kAnswerOk);
    w.putInt(0);
    frames.emplace_back("bytes after the answer", bodyOf(w));
  }
  // A refusal must also give a reason, which is why the text is checked along with the result.
  for (const auto& [what, body] : frames) {
    rlink::Answer answer;
    std::string why;
    EXPECT_FALSE(rlink::parseAnswer(body, answer, why)) << what;
    EXPECT_FALSE(why.empty()) << what;
  }
  // Read low byte first, these four bytes are 0x40000001, or 1,073,741,825. A size like that is
  // turned down from the prefix alone, before a body is read.
  const unsigned char huge[4] = {0x01, 0x00, 0x00, 0x40};
  uint32_t size = 0;
  EXPECT_FALSE(rlink::frameSizeOf(huge, size));
}

// ---- the R link over a stand-in connector ------------------------------------

constexpr platform::Guid kClsidStandIn = platform::guidOf("{6E0C3F52-1D7A-4B8E-9C21-0F5A7E3B9D44}");
// Registered for the factory whose object has no connector interface. Creation by this id succeeds
// at first and fails when the link asks for that interface.
constexpr platform::Guid kClsidNoConnector = platform::guidOf("{6E0C3F52-1D7A-4B8E-9C21-0F5A7E3B9D45}");

std::string text(const char16_t* t) { return platform::bstrToText(t); }

// Records the calls the link makes; what it answers is set per test.
class StandInConnector final : public testing::EarlyBoundOnly<IStatConnector> {
 public:
  // The connector of the running test, not owned here. The factories are registered once for the
  // process while each test has its own connector, so the factory finds the current one through
  // this pointer. It is valid from SetUp until the fixture is destroyed.
  static StandInConnector* last;
  std::vector<std::string> calls;
  bool initFails = false;
  bool executeFails = false;
  // The link takes the text "no error" as R having nothing to report: a failed command then gives
  // code 2207 instead of 2205 with the text as detail.
  std::string errorText = "no error";
  platform::Variant evaluateAnswer = platform::variantOfDouble(1);
  // Set when the link registers its console and kept without a reference of its own, so it must
  // not be used once the link has gone.
  IStatConnectorCharacterDevice* device = nullptr;
  ~StandInConnector() { (void)platform::variantClear(evaluateAnswer); }
  // Takes ownership of v: the next call or the destructor clears it, and the caller must not.
  void answerWith(platform::Variant v) {
    (void)platform::variantClear(evaluateAnswer);
    evaluateAnswer = v;
  }

  platform::ComResult queryInterface(const platform::Guid& iid, void** object) override {
    if (iid == platform::kIidUnknown || iid == kIidStatConnector || iid == platform::kIidDispatch) {
      *object = static_cast<IStatConnector*>(this);
      addRef();
      return platform::kComOk;
    }
    *object = nullptr;
    return platform::kComNoInterface;
  }
  uint32_t addRef() override { return ++references; }
  // Counts down but does not delete at zero, since the fixture's unique_ptr owns the object.
  // Deleting here would free it twice.
  uint32_t release() override { return --references; }
  platform::ComResult init(const char16_t* name) override {
    calls.push_back("init " + text(name));
    return initFails ? platform::kComFailed : platform::kComOk;
  }
  platform::ComResult close() override {
    calls.push_back("close");
    return platform::kComOk;
  }
  platform::ComResult getServerInformationCount(int32_t*) override { return platform::kComOk; }
  platform::ComResult getConnectorName(platform::Bstr*) override { return platform::kComOk; }
  platform::ComResult setSymbol(const char16_t* name, platform::Variant value) override {
    calls.push_back("set " + text(name) + " type " + std::to_string(value.type));
    return platform::kComOk;
  }
  platform::ComResult evaluate(const char16_t* expression, platform::Variant* result) override {
    calls.push_back("evaluate " + text(expression));
    // Hands out a copy so that one preset answer serves several evaluations and the link can clear
    // its result without touching the original.
    return platform::variantCopy(*result, evaluateAnswer);
  }
  platform::ComResult evaluateNoReturn(const char16_t* expression) override {
    calls.push_back("execute " + text(expression));
    // Once a console is registered, any command writes to it during the call, before the result is
    // returned. The alive check print("") writes too, which lets a test see whether the link drops
    // that output.
    if (device != nullptr) {
      platform::Bstr out = platform::bstrFromText("console text");
      (void)device->writeString(out);
      platform::bstrFree(out);
    }
    // The alive check succeeds even when executeFails is set. Otherwise the link would stop at the
    // check and the command's own failure could not be tested.
    return executeFails && text(expression) != "print(\"\")" ? platform::kComFailed : platform::kComOk;
  }
  platform::ComResult getSymbol(const char16_t*, platform::Variant*) override { return platform::kComNotImplemented; }
  platform::ComResult getErrorText(platform::Bstr* out) override {
    *out = platform::bstrFromText(errorText);
    return platform::kComOk;
  }
  platform::ComResult getErrorId(int32_t*) override { return platform::kComOk; }
  platform::ComResult getSupportedTypes(int32_t*) override { return platform::kComOk; }
  platform::ComResult removeCharacterOutputDevice() override { return platform::kComOk; }
  platform::ComResult addCharacterOutputDevice(IStatConnectorCharacterDevice* d) override {
    calls.emplace_back("device");
    device = d;
    return platform::kComOk;
  }
  platform::ComResult getInterpreterName(platform::Bstr*) override { return platform::kComOk; }
  platform::ComResult isBusy(int32_t*) override { return platform::kComOk; }
  // The text repeats the item number, so a log line shows which items it was built from.
  platform::ComResult getServerInformation(int32_t item, platform::Bstr* out) override {
    calls.push_back("information " + std::to_string(item));
    *out = platform::bstrFromText("item" + std::to_string(item));
    return platform::kComOk;
  }
  uint32_t references = 0;
};
StandInConnector* StandInConnector::last = nullptr;

// Hands out the one stand-in of the test, or an object without the
// connector interface.
class StandInFactory final : public platform::ClassFactory {
 public:
  explicit StandInFactory(bool withConnector) : withConnector_(withConnector) {}
  platform::ComResult queryInterface(const platform::Guid& iid, void** object) override {
    *object = iid == platform::kIidClassFactory || iid == platform::kIidUnknown ? this : nullptr;
    return *object != nullptr ? platform::kComOk : platform::kComNoInterface;
  }
  // Fixed numbers instead of a count: both factories are static objects that live until the
  // process ends, so no release may delete them.
  uint32_t addRef() override { return 2; }
  uint32_t release() override { return 1; }
  platform::ComResult createInstance(platform::Unknown*, const platform::Guid& iid, void** object) override {
    // Without a connector the factory passes itself off as the created object. Asking for IUnknown
    // works and asking for anything else fails, which is how a server of another kind looks to the
    // link.
    if (!withConnector_) {
      *object = this;  // answers for IUnknown only
      return iid == platform::kIidUnknown ? platform::kComOk : platform::kComNoInterface;
    }
    return StandInConnector::last->queryInterface(iid, object);
  }
  platform::ComResult lockServer(bool) override { return platform::kComOk; }

 private:
  bool withConnector_;
};

class RLinkOverStandIn : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!platform::comInitialised()) (void)platform::comInitialise();
    // Static because the class registry keeps working with these factories after this test has
    // ended, and no code here takes the registrations back.
    static StandInFactory connectorFactory(true);
    static StandInFactory plainFactory(false);
    // The initializer of a static runs once, so later tests in the same process skip the
    // registration.
    static bool registered = [] {
      uint32_t cookie = 0;
      (void)platform::registerClassObject(kClsidStandIn, &connectorFactory, cookie);
      (void)platform::registerClassObject(kClsidNoConnector, &plainFactory, cookie);
      (void)platform::registerProcessProgId("Test.StandIn", kClsidStandIn);
      (void)platform::registerProcessProgId("Test.NoConnector", kClsidNoConnector);
      return true;
    }();
    (void)registered;
    connector = std::make_unique<StandInConnector>();
    StandInConnector::last = connector.get();
    threadErrorClear();
  }
  void TearDown() override {
    // The link goes first, while the connector it talks to still exists. The error record is
    // cleared afterwards so that nothing set during closing reaches the next test.
    link.reset();
    threadErrorClear();
  }

  // Replaces any link from an earlier call and opens the new one. Success or failure is left in
  // the thread's error record, which the caller has to check and clear.
  void openWith(std::string_view progId) {
    link = std::make_unique<RAutomation>();
    XOptionParser parser = parserOf("", {"type=r", "progid=" + std::string(progId)}, "type progid", "");
    link->open(parser);
  }

  // Declared before link so that it is destroyed after it, whichever way the fixture ends.
  std::unique_ptr<StandInConnector> connector;
  std::unique_ptr<RAutomation> link;
};

TEST_F(RLinkOverStandIn, OpenStartsTheConnectorAndRegistersTheConsole) {
  openWith("test.standin");
  EXPECT_EQ(currentThreadErrorCode(), 0);
  // The console is registered after init, not before. The program id was given in lower case, so
  // this also shows that its lookup ignores case.
  EXPECT_EQ(connector->calls, (std::vector<std::string>{"init R", "device"}));
  link->showLog(true);
  // The version header: items 0, 2, 5 and 4.
  EXPECT_EQ(std::vector<std::string>(connector->calls.begin() + 2, connector->calls.end()),
            (std::vector<std::string>{"information 0", "information 2", "information 5", "information 4"}));
  ASSERT_NE(activeLinkLog(), nullptr);
  EXPECT_EQ(activeLinkLog()->allLines().back(), "Version: item5.item4");
  link->showLog(false);
}

// XOPEN brings a shown main frame to the foreground once the link is open;
// a hidden frame stays where it is.
int raisedFrames = 0;
TEST_F(RLinkOverStandIn, XopenBringsAShownMainFrameForward) {
  static const bool installed = [] {
    installEngineServices();
    return true;
  }();
  (void)installed;
  AutomationWindowHooks hooks;
  hooks.raiseFrame = [] { ++raisedFrames; };
  // The hooks are shared by the process, so the former ones are kept and put back at the end of
  // the test.
  const AutomationWindowHooks before = installAutomationWindowHooks(hooks);
  testing::ScopedScriptedUi ui;
  raisedFrames = 0;
  for (const bool visible : {true, false}) {
    SCOPED_TRACE(visible);
    ui->setMainFrameVisible(visible);
    EXPECT_EQ(testing::runCommandLine("xopen(type=r, progid=Test.StandIn, nolog)"), 0);
    // The counter is not reset between the rounds. The visible round raises it from 0 to 1, and
    // the hidden round must leave it at 1, so the order true, false matters.
    EXPECT_EQ(raisedFrames, 1);
    // Closes the link before the next round, so that each xopen starts with none open.
    EXPECT_EQ(testing::runCommandLine("xclose"), 0);
  }
  (void)installAutomationWindowHooks(before);
}

TEST_F(RLinkOverStandIn, RunChecksTheLinkQuietlyThenRunsTheCommandAloud) {
  openWith("Test.StandIn");
  link->showLog(true);
  // Drops the calls made by opening and by the log's version header, leaving just those of the
  // command.
  connector->calls.clear();
  XOptionParser command = parserOf("x <- 1", {}, "", "");
  link->runCommand(command);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(connector->calls, (std::vector<std::string>{"execute print(\"\")", "execute x <- 1"}));
  // The alive check's output is dropped; the command's reaches the log.
  const std::vector<std::string> lines = activeLinkLog()->allLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "> x <- 1");
  // The connector's text has no line end, so the link's OK follows on the same line. The echoed
  // command stands on the line before it.
  EXPECT_EQ(lines.back(), "console textOK");
  link->showLog(false);
}

TEST_F(RLinkOverStandIn, FailedCallsBecomeTheLinksErrors) {
  openWith("Test.StandIn");
  connector->executeFails = true;
  connector->errorText = "object 'q' not found";
  XOptionParser command = parserOf("q", {}, "", "");
  // The connector fails the command and offers an error text, which becomes the detail of error
  // 2205. The same command is then run with "no error" as the text and ends in 2207.
  link->runCommand(command);
  EXPECT_EQ(currentThreadErrorCode(), 2205);
  EXPECT_EQ(threadErrorRecord().subject.view(), "R (for 'q')");
  EXPECT_EQ(threadErrorRecord().detail.view(), "object 'q' not found");
  threadErrorClear();
  connector->errorText = "no error";
  link->runCommand(command);
  EXPECT_EQ(currentThreadErrorCode(), 2207);
  threadErrorClear();
  // A quiet call sets no error; a value without data is returned as it is,
  // or, asked to wrap it, as a one-element array when R gave no error text.
  connector->answerWith(platform::variantOfError(0));
  platform::Variant v;
  platform::variantInit(v);
  // The fourth argument asks for a quiet call and the fifth for wrapping. Quiet returns the error
  // value itself; wrapping gives an array of one element. With neither, the same answer makes the
  // call fail with 2207. The error text is still "no error" here, which the wrapping case needs.
  EXPECT_TRUE(link->evaluate("NA", v, "c", true, false));
  EXPECT_EQ(v.type, platform::kVtError);
  EXPECT_TRUE(link->evaluate("NA", v, "c", false, true));
  EXPECT_EQ(v.type, platform::kVtArray | platform::kVtVariant);
  EXPECT_EQ(platform::safeArrayElementCount(v.array), 1u);
  EXPECT_FALSE(link->evaluate("NA", v, "c", false, false));
  EXPECT_EQ(currentThreadErrorCode(), 2207);
  (void)platform::variantClear(v);
}

TEST_F(RLinkOverStandIn, NamesRCannotReadAsOneNameAreRefusedWithoutAskingR) {
  openWith("Test.StandIn");
  connector->calls.clear();
  EXPECT_FALSE(link->ObjectNameIsValid("a;system('x')"));
  EXPECT_FALSE(link->ObjectNameIsValid("1abc"));
  // The names were turned down by their spelling alone. Text such as a;system('x') would run as
  // code if it were pasted into an expression for R.
  EXPECT_TRUE(connector->calls.empty());
  // A text answer to the link's question about the name counts as proof that the object exists.
  connector->answerWith(platform::variantOfText("numeric"));
  bool exists = false;
  EXPECT_TRUE(link->ObjectNameIsValid("ok.name_2", exists));
  EXPECT_TRUE(exists);
}

TEST_F(RLinkOverStandIn, OpenFailuresNameTheirCause) {
  struct Case {
    const char* progId;
    bool initFails;
    int32_t code;
  };
  // The cases follow the steps of opening: the program id is unknown (2291), the created object
  // lacks the connector interface (2292), the connector's init fails (2206). The flag has to be
  // set before openWith, which is where init is called.
  for (const Case& c : {Case{"No.Such.Server", false, 2291}, Case{"Test.NoConnector", false, 2292},
                        Case{"Test.StandIn", true, 2206}}) {
    connector->initFails = c.initFails;
    openWith(c.progId);
    EXPECT_EQ(currentThreadErrorCode(), c.code) << c.progId;
    threadErrorClear();
  }
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// The MATLAB link over its own server (GNU Octave), asked what the data
// commands will ask: sizes and names.
// The MAT files Octave itself wrote with save -v6 (app/fuzz/corpus/
// make_mat_corpus.m made them; they are the fuzz target's seeds too), read
// back with the values the script gave them: column by column, NA as NaN.
TEST(MatFile, ReadsTheFilesOctaveWrote) {
  // Reads a whole file as raw bytes; binary mode keeps line-end bytes unchanged. A file that
  // cannot be opened gives an empty string rather than an error here.
  const auto bytesOf = [](const std::string& name) {
    std::ifstream in(std::string(tamrixTestSourceRoot()) + "/app/fuzz/corpus/mat_file/" + name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  };
  // Numbers and logicals are expected in numbers, text in chars, and the other member stays empty.
  struct Case {
    const char* file;
    const char* name;
    mat::Kind kind;
    int32_t rows, columns;
    std::vector<double> numbers;
    std::u16string chars;
  };
  const double na = std::numeric_limits<double>::quiet_NaN();
  // Values are listed down the columns. The first matrix has the rows 1 2 3 and 4 5 NA, hence 1,
  // 4, 2, 5, 3, NA; the text matrix has the rows ab and cd, hence acbd.
  const Case cases[] = {
      {"matrix", "a", mat::Kind::kDouble, 2, 3, {1, 4, 2, 5, 3, na}, u""},
      {"scalar", "x", mat::Kind::kDouble, 1, 1, {2.5}, u""},
      {"empty", "e", mat::Kind::kDouble, 0, 0, {}, u""},
      {"logical", "b", mat::Kind::kLogical, 2, 1, {1, 1}, u""},
      {"text", "s", mat::Kind::kChar, 1, 5, {}, u"hello"},
      {"char_matrix", "m", mat::Kind::kChar, 2, 2, {}, u"acbd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string name;
    mat::Value value;
    std::string why;
    ASSERT_TRUE(mat::readVariable(bytesOf(c.file), name, value, why)) << why;
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(value.kind, c.kind);
    EXPECT_EQ(value.rows, c.rows);
    EXPECT_EQ(value.columns, c.columns);
    ASSERT_EQ(value.numbers.size(), c.numbers.size());
    for (size_t i = 0; i < c.numbers.size(); ++i) {
      // A NaN is not equal even to itself, so a missing value needs its own test.
      if (std::isnan(c.numbers[i])) {
        EXPECT_TRUE(std::isnan(value.numbers[i])) << i;
      } else {
        EXPECT_EQ(value.numbers[i], c.numbers[i]) << i;
      }
    }
    EXPECT_EQ(value.chars, c.chars);
  }
  // c = {1, 'two'; [3 4], true}: the cells column by column.
  std::string name;
  mat::Value cell;
  std::string why;
  ASSERT_TRUE(mat::readVariable(bytesOf("cell"), name, cell, why)) << why;
  EXPECT_EQ(cell.kind, mat::Kind::kCell);
  ASSERT_EQ(cell.cells.size(), 4u);
  EXPECT_EQ(cell.cells[0].numbers, std::vector<double>{1});
  // The second cell is the one in row 2 of column 1, [3 4], and not 'two', which comes third.
  EXPECT_EQ(cell.cells[1].numbers, (std::vector<double>{3, 4}));
  EXPECT_EQ(cell.cells[1].columns, 2);
  EXPECT_EQ(cell.cells[2].chars, u"two");
  EXPECT_EQ(cell.cells[3].kind, mat::Kind::kLogical);
  // What we write reads back the same.
  mat::Value again;
  // The written bytes go straight back to the reader, so this checks that the two agree with each
  // other without Octave taking part.
  ASSERT_TRUE(mat::readVariable(mat::writeVariable("c", cell), name, again, why)) << why;
  EXPECT_EQ(name, "c");
  ASSERT_EQ(again.cells.size(), 4u);
  EXPECT_EQ(again.cells[2].chars, u"two");
}

// An answer of the Octave server is the text before the end token's own
// line; the token inside a line, or a line not yet complete, is no end.
TEST(OctaveAnswers, TheEndTokenEndsAnAnswerOnlyOnALineOfItsOwn) {
  const std::string token = "TX_END_0";
  struct Case {
    std::string received;
    bool complete;
    std::string answer;
  };
  // The line break before the token is not part of the answer, and whatever follows the token's
  // line is ignored. The last two cases are answers still arriving: TX_END_0 without its line
  // break could yet grow into a longer line, so the reader has to wait.
  const Case cases[] = {
      {"ans = 3\nTX_END_0\n", true, "ans = 3"},
      {"TX_END_0\n", true, ""},
      {"a\nb\nTX_END_0\nnext", true, "a\nb"},
      {"x TX_END_0\n", false, ""},
      {"x TX_END_0\ny\nTX_END_0\n", true, "x TX_END_0\ny"},
      {"ans = 3\nTX_END_", false, ""},
      {"ans = 3\nTX_END_0", false, ""},
  };
  for (const Case& c : cases) {
    std::string answer;
    EXPECT_EQ(completeOctaveAnswer(c.received, token, answer), c.complete) << c.received;
    if (c.complete) {
      EXPECT_EQ(answer, c.answer) << c.received;
    }
  }
}

TEST(MLinkOverOctave, SizesAndNamesAsTheServerAnswersThem) {
  if (!platform::comInitialised()) (void)platform::comInitialise();
  installMLink();
  threadErrorClear();
  MAutomation link;
  XOptionParser parser = parserOf("", {"type=m"}, "type", "");
  link.open(parser);
  // The remaining checks need a running server, so a failed open ends the test here and prints the
  // link's error message.
  ASSERT_EQ(currentThreadErrorCode(), 0) << formatThreadErrorMessage(false).view();
  int32_t rows = 0;
  int32_t columns = 0;
  EXPECT_EQ(link.querySize("zeros(3, 4)", rows, columns), platform::kComOk);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(columns, 4);
  EXPECT_NE(link.querySize("no_such_thing", rows, columns), platform::kComOk);
  // A name Octave refuses leaves nothing; a new valid one is tried and removed.
  bool exists = true;
  // The flag was set to true beforehand, so finding it false proves that the call wrote it.
  EXPECT_FALSE(link.ObjectNameIsValid("1abc", exists));
  EXPECT_FALSE(exists);
  EXPECT_TRUE(link.ObjectNameIsValid("fresh_name", exists));
  EXPECT_FALSE(exists);
  // To test a new name the link creates a variable by that name; this makes sure none is left
  // behind.
  EXPECT_FALSE(link.objectExists("fresh_name"));
  std::string output;
  ASSERT_EQ(link.execute("kept = 5;", output), platform::kComOk);
  EXPECT_TRUE(link.ObjectNameIsValid("kept", exists));
  EXPECT_TRUE(exists);
  std::vector<std::string> names{"kept"};
  // Empties the caller's list as well as removing the variables from the server.
  link.clearVariables(names);
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(link.objectExists("kept"));
  link.close(parser);
}

// Workspace data through MAT files that Octave writes and reads: what goes
// in comes back, and what Octave computes from it is Octave's answer.
TEST(MLinkOverOctave, WorkspaceDataCrossesBothWays) {
  if (!platform::comInitialised()) (void)platform::comInitialise();
  installMLink();
  threadErrorClear();
  MAutomation link;
  XOptionParser parser = parserOf("", {"type=m"}, "type", "");
  link.open(parser);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // A 2 x 3 matrix with a missing value, rows first.
  platform::SafeArray* array = platform::safeArrayCreate(platform::kVtR8, {{2, 0}, {3, 0}});
  ASSERT_NE(array, nullptr);
  auto* cells = static_cast<double*>(array->data);
  // The rows of this matrix are 1 2 3 and 4 NaN 6.
  const double values[] = {1, 4, 2, std::numeric_limits<double>::quiet_NaN(), 3, 6};  // column by column
  std::copy(std::begin(values), std::end(values), cells);
  platform::Variant v;
  // From here the variant owns the array, and clearing it after the transfer frees both.
  v.type = platform::kVtArray | platform::kVtR8;
  v.array = array;
  ASSERT_EQ(link.putWorkspaceData("a", "base", v), platform::kComOk);
  (void)platform::variantClear(v);
  std::string output;
  // The transpose turns the 2 x 3 matrix into 3 x 2, so a swap of rows and columns in either
  // direction would show. The sum leaves out the NaN, which would otherwise make the total NaN.
  ASSERT_EQ(link.execute("b = a'; total = sum(a(~isnan(a)));", output), platform::kComOk) << output;
  platform::Variant back;
  platform::variantInit(back);
  ASSERT_EQ(link.getWorkspaceData("b", "base", back), platform::kComOk);
  ASSERT_EQ(back.type, platform::kVtArray | platform::kVtR8);
  ASSERT_EQ(back.array->bounds[0].count, 3u);
  ASSERT_EQ(back.array->bounds[1].count, 2u);
  const auto* got = static_cast<const double*>(back.array->data);
  EXPECT_EQ(got[0], 1);  // b(1,1)
  EXPECT_EQ(got[2], 3);  // b(3,1)
  // In a matrix of three rows, index 4 is one full column plus one: row 2 of column 2. The
  // transpose leaves that position in place.
  EXPECT_TRUE(std::isnan(got[4]));  // b(2,2) = a(2,2)
  (void)platform::variantClear(back);
  ASSERT_EQ(link.getWorkspaceData("total", "base", back), platform::kComOk);
  // A 1 x 1 result arrives as a plain number, not as an array of one element.
  EXPECT_EQ(back.type, platform::kVtR8);
  EXPECT_EQ(back.r8, 16);  // 1 + 4 + 2 + 3 + 6
  // A text and a cell array of a number and a text.
  ASSERT_EQ(link.execute("t = 'abc'; c = {7, 'seven'};", output), platform::kComOk);
  ASSERT_EQ(link.getWorkspaceData("t", "base", back), platform::kComOk);
  EXPECT_EQ(platform::bstrToText(back.bstr), "abc");
  ASSERT_EQ(link.getWorkspaceData("c", "base", back), platform::kComOk);
  // The cells hold different types, so the array is one of variants and each element has to be
  // read by its own type.
  ASSERT_EQ(back.type, platform::kVtArray | platform::kVtVariant);
  const auto* elements = static_cast<const platform::Variant*>(back.array->data);
  EXPECT_EQ(elements[0].r8, 7);
  EXPECT_EQ(platform::bstrToText(elements[1].bstr), "seven");
  // The array that came out of Octave is sent back under another name, into the global workspace
  // this time.
  ASSERT_EQ(link.putWorkspaceData("c2", "global", back), platform::kComOk);
  (void)platform::variantClear(back);
  // The base workspace sees a global variable only after declaring it, hence the global statement
  // before the comparison. Octave itself then judges whether the cell array survived both
  // crossings.
  ASSERT_EQ(link.execute("global c2; ok = isequal(c2, {7, 'seven'});", output), platform::kComOk) << output;
  ASSERT_EQ(link.getWorkspaceData("ok", "base", back), platform::kComOk);
  // The comparison's true is read as the number 1.
  EXPECT_EQ(back.r8, 1);
  // Only names reach Octave.
  EXPECT_NE(link.getWorkspaceData("a; system('x')", "base", back), platform::kComOk);
  link.close(parser);
}

}  // namespace
}  // namespace tamrix
