/*
 * Checks how commandCode() turns a typed word into a code and how runCommand() and attachView()
 * then give a view, a changed label or an error. A word is looked for among the class's own words,
 * the words common to objects and the add-in commands of the registry; a miss gives -1 and leaves
 * error 187 pending on the thread. A pending error makes later calls such as evaluateDataMember()
 * give nothing, so tests clear it between expected failures. Further tests read members such as
 * @name, display copies of views and make a model from an object.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lang/command/command_processor.h"
#include "model/model.h"
#include "objects/button_bar_binding.h"
#include "objects/keywords/keyword_record.h"
#include "objects/label_record.h"
#include "objects/nobject.h"
#include "objects/object_view_services.h"
#include "objects/view_object.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/member_value.h"
#include "runtime/prog_registry.h"
#include "runtime/text/command.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using testing::str;
using testing::TestObject;

// Installs its own add-in registry while it lives and hands the earlier one back at the end.
// registry_ is declared before previous_, so it is constructed before installProgRegistry() gets
// its address, and the destructor body runs while it still exists.
class ScopedAddins {
 public:
  ScopedAddins() : previous_(installProgRegistry(&registry_)) {}
  ~ScopedAddins() { installProgRegistry(previous_); }
  MemoryProgRegistry* operator->() { return &registry_; }

 private:
  MemoryProgRegistry registry_;
  ProgRegistry* previous_;
};

// A view whose deletion the test sees, and that copies itself.
class TestView final : public viewObject {
 public:
  explicit TestView(bool* deleted = nullptr) : deleted_(deleted) {}
  ~TestView() override {
    if (deleted_ != nullptr) *deleted_ = true;
  }
  int32_t typeCode() const override { return 5; }
  // The copy has no name and no deletion flag, so deleting it does not touch the original's flag.
  nobject* copy(const vstring& /*name*/) const override { return new TestView; }

 private:
  bool* deleted_;
};

// An object class with view words of its own and a default view.
class WordedObject final : public nobject {
 public:
  int32_t typeCode() const override { return 44; }
  ButtonBarBinding* barDescriptor() const override {
    static constexpr KeywordRecord kWords[] = {{"SHEET", 0}, {"STATS", 24}, {"LABEL", 77}, kClassTableEnd};
    // Built on the first call and shared by the objects of this class, so a test can compare bar
    // pointers. It is never deleted, and a view may keep the pointer after its object is gone.
    static ButtonBarBinding* binding = [] {
      auto* b = new ButtonBarBinding;
      b->init(kWords, nullptr, 900, "ser", nullptr, nullptr, 901);
      return b;
    }();
    return binding;
  }
  viewObject* runView(int32_t code, int32_t /*flags*/) override { return code == 0 ? new TestView : nullptr; }
};

class ObjectCommandsTest : public testing::ThreadErrorFixture {
 protected:
  testing::TestPage page_;
};

TEST_F(ObjectCommandsTest, WordsOfEveryObject) {
  // A type without words of its own: only the words of every object apply.
  TestObject* x = page_.add("X", typecode::kNoType);
  x->header()->lastViewCode = 7;
  struct Case {
    const char* word;
    int32_t code;
  };
  const Case cases[] = {
      {"", 0},          {"default", 0},  {"Last", 7},
      {"display", 198}, {"COPY", 281},   {"displayname", 282},
      {"dname", 282},   {"label", 1000}, {"clearhistory", 5200},
  };
  for (const Case& c : cases) EXPECT_EQ(x->commandCode(vstring(c.word)), c.code) << c.word;
  EXPECT_EQ(currentThreadErrorCode(), 0);
  // A miss is -1 and not 0, because 0 is the code of the default view. The message shows the word
  // in capitals although it was typed in lower case.
  EXPECT_EQ(x->commandCode(vstring("hist")), -1);
  EXPECT_THAT(0, HasPendingError(187));
  EXPECT_EQ(str(formatThreadErrorMessage(false)), "HIST is not a valid view for X.");
  // Otherwise the error from hist would still be pending, and the error check for the sample below
  // could pass because of it.
  threadErrorClear();

  TestObject sample(1);
  EXPECT_EQ(sample.commandCode(vstring("default")), -1) << "samples do not take the words of every object";
  EXPECT_THAT(0, HasPendingError(187));
}

TEST_F(ObjectCommandsTest, ClassWordsComeFirst) {
  WordedObject series;
  EXPECT_EQ(series.commandCode(vstring("sheet")), 0);
  EXPECT_EQ(series.commandCode(vstring("stats")), 24);
  EXPECT_EQ(series.commandCode(vstring("label")), 77) << "the class's word wins over the common one";
  EXPECT_EQ(series.commandCode(vstring("copy")), 281);
  EXPECT_EQ(series.commandCode(vstring("sheetsheetsheetsh")), -1)
      << "17 characters are in no table, not view 0";
  EXPECT_THAT(0, HasPendingError(187));
}

TEST_F(ObjectCommandsTest, AddinCommandsOfTheObjectsType) {
  ScopedAddins addins;
  addins->add({kAddinMenuEntry, 44, "Menu only", "MENUONLY", "/a.prg"});
  addins->add({kAddinCommand, 41, "Matrix tool", "MATTOOL", "/b.prg"});
  addins->add({kAddinCommand, 44, "Series tool", "seriestool", "/c.prg"});
  TestObject* link = page_.add("L", 45);
  // The code counts entries over the whole registry: the series tool is third, at index 2,
  // although the two entries before it do not apply to a link. The link has type 45 and is served
  // by the entry for type 44.
  EXPECT_EQ(link->commandCode(vstring("SeriesTool")), kFirstAddinCode + 2) << "a series add-in serves links";
  // mattool is registered for type 41; menuonly has the right type but is a menu entry, not a
  // command.
  for (const char* word : {"mattool", "menuonly"}) {
    EXPECT_EQ(link->commandCode(vstring(word)), -1) << word;
    EXPECT_THAT(0, HasPendingError(187));
    threadErrorClear();
  }
  TestObject loose(44);
  setActivePage(nullptr);
  EXPECT_EQ(loose.commandCode(vstring("seriestool")), -1) << "add-ins only with a page";
  setActivePage(&*page_);
  threadErrorClear();
}

TEST_F(ObjectCommandsTest, MembersOfEveryObject) {
  TestObject* v = page_.add("V", 42);
  LabelRecord* labels = v->labelRecord(true);
  labels->description = "Weights";
  labels->displayName = "w (final)";
  LabelRecord::appendLine(labels->remarks, vstring("one"));
  LabelRecord::appendLine(labels->remarks, vstring("two"));
  LabelRecord::appendLine(labels->remarks, vstring("three"));
  v->setUnitsLabel(vstring("percent"));
  v->setSourceLabel(vstring("survey"));
  struct Case {
    const char* word;
    std::string value;
  };
  // Type code 42 reports MATRIX as its type but VECTOR as its detailed type, and the three remark
  // lines come out joined by single spaces. @updatetime is compared with the object's own text, so
  // no time is fixed here.
  const Case cases[] = {
      {"@name", "V"},
      {"@displayname", "w (final)"},
      {"@DispName", "w (final)"},
      {"@type", "MATRIX"},
      {"@dtype", "VECTOR"},
      {"@detailedtype", "VECTOR"},
      {"@units", "percent"},
      {"@source", "survey"},
      {"@descrip", "Weights"},
      {"@description", "Weights"},
      {"@remarks", "one two three"},
      {"@updatetime", str(v->lastUpdatedText())},
  };
  for (const Case& c : cases) {
    MemberValue result;
    v->evaluateMemberByWord(result, vstring(c.word));
    ASSERT_TRUE(result.valid) << c.word;
    ASSERT_NE(result.text, nullptr);
    EXPECT_EQ(str(*result.text), c.value) << c.word;
  }
  int32_t id = 0;
  EXPECT_EQ(v->lookupMember(vstring("@DISPNAME"), &id), 264);
  EXPECT_EQ(id, 1342);
  EXPECT_EQ(v->lookupMember(vstring("@OBS"), &id), 1401);

  MemberValue result;
  v->evaluateMemberByWord(result, vstring("@obs"));
  EXPECT_FALSE(result.valid);
  EXPECT_THAT(0, HasPendingError(105));
  EXPECT_EQ(str(formatThreadErrorMessage(false)), "@OBS is not a member or procedure of V.");
  // The error from @obs is still pending, so even @NAME, which could be read above, gives no
  // value.
  v->evaluateDataMember(result, vstring("@NAME"), vstring(), 1341);
  EXPECT_FALSE(result.valid) << "nothing while an error is pending";
  threadErrorClear();
  TestObject plain;
  plain.evaluateMemberByWord(result, vstring("@displayname"));
  EXPECT_TRUE(result.valid);
  EXPECT_EQ(str(*result.text), "") << "an unnamed object without a display name";
}

// A stand-in for the object route: "DO_ name.word text" runs the word on the
// object of the page.
viewObject* lastResult = nullptr;

// For "x.displayname Real GDP" the first token is x.displayname. findChar() counts from 1 and
// gives 2, so left(1) is the object x and mid(3, ...) the word displayname. A missing object or a
// refused word returns early and leaves lastResult as it was.
void runObjectWord(CommandProcessor& p) {
  const vstring target(p.arguments.nextToken());
  const int32_t dot = target.findChar('.');
  nobject* o = activePage()->findObject(target.left(dot - 1), 0, true);
  const vstring word(target.mid(dot + 1, target.length()));
  if (o == nullptr) return;
  const int32_t code = o->commandCode(word);
  if (code < 0) return;
  // Read after nextToken() has taken the target, so what is left is the text with its typed case
  // and quotes.
  const vstring rest(p.arguments.remainder());
  lastResult = o->runCommand(code, p.options, rest);
}

TEST_F(ObjectCommandsTest, DisplayNameAndLabelKeepTheTypedCase) {
  // Registering returns the handler it replaces, which goes back in at the end so that later
  // commands do not reach this one.
  const CommandHandler previous = registerCommandHandler("DO_", runObjectWord);
  TestObject* x = page_.add("X");
  executeCommandText("DO_ x.displayname Real GDP \"2010=100\"", false);
  EXPECT_EQ(str(x->labelRecord()->displayName), "Real GDP \"2010=100\"");
  executeCommandText("DO_ x.label Quarterly, seasonally adjusted", false);
  EXPECT_EQ(str(x->labelRecord()->description), "Quarterly, seasonally adjusted");
  EXPECT_EQ(lastResult, nullptr) << "LABEL with a text has no view";
  EXPECT_EQ(x->holdCount(), 0) << "the command held the object only while it ran";
  EXPECT_EQ(currentThreadErrorCode(), 0);
  registerCommandHandler("DO_", previous);
}

TEST_F(ObjectCommandsTest, DefaultProcedures) {
  TestObject* x = page_.add("X");
  x->appendHistoryText(vstring("genr x = 1"), false);
  EXPECT_EQ(x->runCommand(kClearHistoryCode, {}, vstring()), nullptr);
  EXPECT_EQ(x->labelRecord()->history.count(), 0);
  EXPECT_TRUE(isDefaultProcCode(kCopyCode));
  EXPECT_FALSE(isDefaultProcCode(kDisplayCode));

  testing::ScopedScriptedUi ui;
  EXPECT_EQ(x->runCommand(kCopyCode, {}, vstring("Y")), nullptr);
  EXPECT_THAT(ui->statusTexts(), ::testing::ElementsAre("This object can not be copied"));
  EXPECT_EQ(page_->findObject(vstring("Y"), 0, false), nullptr);
}

TEST_F(ObjectCommandsTest, DisplayShowsACopyOfAView) {
  auto* table = new TestView;
  ASSERT_TRUE(table->assignName(vstring("TAB"), true, true));
  page_.add("S");
  TestObject* x = page_.add("X");
  // The caller owns the returned view. Because it is an unnamed copy, deleting it leaves TAB
  // itself on the page.
  std::unique_ptr<viewObject> shown(x->runCommand(kDisplayCode, {}, vstring("tab")));
  ASSERT_NE(shown, nullptr);
  EXPECT_NE(shown.get(), table);
  EXPECT_FALSE(shown->hasName());
  EXPECT_TRUE(shown->isViewEnabled());

  // S exists but is not a view, which gives error 2138; a name that is not found gives error 6.
  EXPECT_EQ(x->runCommand(kDisplayCode, {}, vstring("s")), nullptr);
  EXPECT_THAT(0, HasPendingError(2138));
  EXPECT_EQ(str(formatThreadErrorMessage(false)), "s is the wrong type and can not be displayed.");
  threadErrorClear();
  EXPECT_EQ(x->runCommand(kDisplayCode, {}, vstring("nosuch")), nullptr);
  EXPECT_THAT(0, HasPendingError(6));
}

TEST_F(ObjectCommandsTest, AttachViewFinishesOrReplacesAView) {
  WordedObject series;
  auto* view = new TestView;
  // The negative code is stored as view code 0, while 24 further down is kept as given. On success
  // the same view comes back and stays the caller's, hence the delete below.
  EXPECT_EQ(series.attachView(-3, view, nullptr, false), view);
  EXPECT_EQ(view->viewCode(), 0);
  EXPECT_EQ(view->buttonBar(), series.barDescriptor()) << "the class's bar when none is given";
  ButtonBarBinding other;
  EXPECT_EQ(series.attachView(24, view, &other, false), view);
  EXPECT_EQ(view->buttonBar(), &other);
  EXPECT_EQ(view->viewCode(), 24);
  delete view;

  bool deleted = false;
  threadErrorSet(29);
  // An error pending on entry marks the view as failed. attachView() deletes it, gets the view of
  // code 0 from runView() and clears the error, so the pointer passed in must not be used
  // afterwards.
  std::unique_ptr<viewObject> fallback(series.attachView(24, new TestView(&deleted), nullptr, false));
  EXPECT_TRUE(deleted) << "a view that failed is deleted";
  EXPECT_NE(fallback, nullptr) << "the default view replaces it";
  EXPECT_EQ(currentThreadErrorCode(), 0);

  testing::ScopedScriptedUi ui;
  TestObject* x = page_.add("X");
  x->header()->lastViewCode = 5;
  threadErrorSet(29);
  // This time there is no view to return: the result is null, the remembered code 5 becomes 0, and
  // the last argument turns the error into a message.
  EXPECT_EQ(x->attachView(0, nullptr, nullptr, true), nullptr);
  EXPECT_EQ(x->lastViewCode(), 0);
  EXPECT_EQ(ui->shownMessages().size(), 1u) << "the error is shown when asked";
  const std::unique_ptr<viewObject> labels(x->attachView(kLabelViewCode, nullptr, nullptr, false));
  EXPECT_NE(labels, nullptr) << "the table subsystem installs the label view at start-up";
}

class ModelSource final : public nobject {
 public:
  int32_t typeCode() const override { return 3; }
  bool canMakeModel() const override { return true; }
};

TEST_F(ObjectCommandsTest, AModelOfANamedObjectLinksToIt) {
  registerModelObject();
  TestObject* plain = page_.add("X");
  EXPECT_EQ(plain->makeModel(vstring("M0"), false), nullptr) << "a plain object makes no model";
  auto* eq = new ModelSource;
  ASSERT_TRUE(eq->assignName(vstring("EQ1"), true, true));
  nobject* model = eq->makeModel(vstring("M1"), false);
  ASSERT_NE(model, nullptr);
  // The model is stored on the page under the name passed in. Its one line is a colon and the name
  // of the source, so it refers to EQ1 by name.
  EXPECT_EQ(page_->findObject(vstring("M1"), 8, false), model);
  auto* made = dynamic_cast<Model*>(model);
  ASSERT_NE(made, nullptr);
  EXPECT_THAT(made->allLines(), ::testing::ElementsAre(":EQ1"));
}

}  // namespace
}  // namespace tamrix
