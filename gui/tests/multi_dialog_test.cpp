// A dialog hosting child dialogs: the children sit embedded at the host's
// origins with one shown, the host's exchange runs every child's, Esc in a
// child cancels the host, and the current child follows the show and hide
// rules.

#include "gui/dialogs/multi_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <array>

#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/scripted_dialogs.h"

namespace tamrix::gui {
namespace {

constexpr std::array<int32_t, 3> kEditIds{1100, 1200, 1300};

constexpr ControlTemplate kHostControls[] = {
    {1, ControlKind::DefaultButton, "OK", {165, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {165, 24, 50, 14}},
};
constexpr DialogTemplate kHostTemplate{"TestMultiHost", "Series Options", {220, 100}, "MS Shell Dlg", 8,
                                       kHostControls};
const DialogTemplateRegistration kHostRegistered{kHostTemplate};

constexpr ControlTemplate kPageAControls[] = {{1100, ControlKind::Edit, "", {7, 7, 100, 12}}};
constexpr ControlTemplate kPageBControls[] = {{1200, ControlKind::Edit, "", {7, 7, 100, 12}}};
constexpr ControlTemplate kPageCControls[] = {{1300, ControlKind::Edit, "", {7, 7, 100, 12}}};
constexpr DialogTemplate kPageTemplates[] = {
    {"TestPageA", "", {150, 60}, "MS Shell Dlg", 8, kPageAControls},
    {"TestPageB", "", {150, 60}, "MS Shell Dlg", 8, kPageBControls},
    {"TestPageC", "", {150, 60}, "MS Shell Dlg", 8, kPageCControls},
};
const DialogTemplateRegistration kPagesRegistered[] = {DialogTemplateRegistration{kPageTemplates[0]},
                                                       DialogTemplateRegistration{kPageTemplates[1]},
                                                       DialogTemplateRegistration{kPageTemplates[2]}};

class Page final : public DialogWindow {
 public:
  Page(int32_t index, std::string& value, int& alive)
      : DialogWindow(kPageTemplates[index].name, nullptr),
        id_(kEditIds[index]),
        value_(value),
        alive_(alive) {
    ++alive_;
  }
  ~Page() override { --alive_; }

 protected:
  bool exchangeData(bool save) override {
    std::string text = value_;
    controls().exchangeLimitedText(save, id_, text, 40);
    if (save) value_ = text;
    return true;
  }

 private:
  int32_t id_;
  std::string& value_;
  int& alive_;
};

constexpr Point kOrigin{10, 20};

class Host final : public MultiDialog {
 public:
  Host(std::array<std::string, 3>& values, int& alive, int32_t shown)
      : MultiDialog("TestMultiHost", nullptr, shown), values_(values), alive_(alive) {}

 protected:
  void createChildDialogs() override {
    for (int32_t i = 0; i < 3; ++i) addChild(std::make_unique<Page>(i, values_[i], alive_));
  }
  Point childOrigin(int32_t) const override { return kOrigin; }

 private:
  std::array<std::string, 3>& values_;
  int& alive_;
};

TEST(MultiDialog, OkSavesEveryChildAndTheRunFreesThemAll) {
  std::array<std::string, 3> values{"a0", "b0", "c0"};
  int alive = 0;
  ScriptedDialogs script;
  script.expect({"TestMultiHost", {{1100, "first"}, {1300, "third"}}, 1, [&alive](ModalWindow& dialog) {
                   auto& host = dynamic_cast<Host&>(dialog);
                   EXPECT_EQ(alive, 3);
                   EXPECT_EQ(host.currentChild(), 1);
                   for (int32_t i = 0; i < 3; ++i) {
                     const DialogWindow* page = host.child(i);
                     EXPECT_EQ(page->isHidden(), i != 1) << i;
                     EXPECT_EQ(page->parentWidget(), &host);
                     EXPECT_FALSE(page->isWindow()) << "embedded, not a dialog of its own";
                     EXPECT_EQ(page->pos(), QPoint(kOrigin.x, kOrigin.y));
                   }
                   EXPECT_EQ(host.itemText(1200), "b0") << "the record went into every child";
                 }});
  EXPECT_EQ(runModalDialog(std::make_unique<Host>(values, alive, 1)), 1);
  EXPECT_EQ(values, (std::array<std::string, 3>{"first", "b0", "third"})) << "hidden children save too";
  EXPECT_EQ(alive, 0);

  script.expect({"TestMultiHost", {{1200, "changed"}}, 2});
  EXPECT_EQ(runModalDialog(std::make_unique<Host>(values, alive, 0)), 2);
  EXPECT_EQ(values[1], "b0");
  EXPECT_EQ(alive, 0);
  EXPECT_TRUE(script.unexpected().empty());
}

TEST(MultiDialog, EscInAChildCancelsTheHostAndChildrenStayInPlace) {
  std::array<std::string, 3> values;
  int alive = 0;
  {
    Host host(values, alive, 2);
    host.show();
    QApplication::processEvents();
    // Showing the host must not centre its children over anything.
    EXPECT_EQ(host.child(2)->pos(), QPoint(kOrigin.x, kOrigin.y));
    auto* edit = qobject_cast<QLineEdit*>(host.item(1300));
    ASSERT_NE(edit, nullptr);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_TRUE(host.hasEnded());
    EXPECT_EQ(host.result(), 2);
    EXPECT_FALSE(host.child(2)->isHidden()) << "the child itself stays";
  }
  EXPECT_EQ(alive, 0);
}

TEST(MultiDialog, ShowAndHideMoveTheCurrentChild) {
  std::array<std::string, 3> values;
  int alive = 0;
  Host host(values, alive, 0);
  host.initialise();
  auto shown = [&host] {
    std::string flags;
    for (int32_t i = 0; i < host.childCount(); ++i) flags += host.child(i)->isHidden() ? '-' : '+';
    return flags;
  };
  const struct {
    const char* step;
    bool show;
    int32_t index;
    int32_t current;
    const char* visible;
  } steps[] = {
      {"out of range", true, 5, 0, "+--"},
      {"already current", true, 0, 0, "+--"},
      {"hide out of range", false, -1, 0, "+--"},
      {"show another; the first stays up", true, 2, 2, "+-+"},
      {"hide a child that is not current", false, 0, 2, "--+"},
      {"show", true, 1, 1, "-++"},
      // The first child up at that moment is the hidden one itself.
      {"hide the current child", false, 1, 1, "--+"},
      {"show", true, 2, 2, "--+"},
      {"show", true, 0, 0, "+-+"},
      {"hide the current child: the first up is itself again", false, 0, 0, "--+"},
      {"show", true, 2, 2, "--+"},
      {"show", true, 1, 1, "-++"},
      {"hide a later current child: the first one up", false, 2, 1, "-+-"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    if (s.show) {
      host.showChild(s.index);
    } else {
      host.hideChild(s.index);
    }
    EXPECT_EQ(host.currentChild(), s.current);
    EXPECT_EQ(shown(), s.visible);
  }
}

}  // namespace
}  // namespace tamrix::gui
