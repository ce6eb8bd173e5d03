#pragma once
// The main frame offscreen with its docked command window, and a session
// typed into that window as a user types it: the fixtures of the frame's
// window tests.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/ui/main_frame.h"
#include "gui/windows/base_window.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/nob_window.h"
#include "gui/windows/sub_window.h"
#include "lang/command/object_location.h"
#include "objects/nobject.h"
#include "objects/view_object.h"
#include "output/text/ui/command_window.h"
#include "output/text/ui/edit_client.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/prog_registry.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"
#include "workfile/ui/workfile_window.h"

namespace tamrix {

class MainFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    threadErrorClear();
    frame_ = std::make_unique<TTamrixFrame>();
    ASSERT_TRUE(frame_->create());
    frame_->resize(900, 700);
    frame_->show();
    ASSERT_NE(createCommandWindow(false), nullptr);
    gui::frameState().commandWindow = commandWindow();
    frame_->layoutCommandWindow();
    ASSERT_EQ(currentThreadErrorCode(), 0);
  }
  void TearDown() override {
    // The windows go before the workfiles whose objects they show.
    const std::vector<gui::TBaseWindow*> open(gui::openWindows().begin(), gui::openWindows().end());
    for (gui::TBaseWindow* w : open) w->closeWindow();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    while (!openWorkbooks().empty()) closeWorkbook(openWorkbooks().back());
    frame_.reset();
    gui::frameState() = gui::FrameState{};
    memoryProgRegistry().clear();
    threadErrorClear();
  }

  SettingsScope settings_;
  testing::ScopedScriptedUi ui_;
  std::unique_ptr<TTamrixFrame> frame_;
};

class TypedSessionTest : public MainFrameTest {
 protected:
  void type(const char* line) {
    TEditClient* editor = commandWindow()->editor();
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    QTest::keyClicks(editor, QString::fromLatin1(line));
    QTest::keyClick(editor, Qt::Key_Return);
    // The page's notification reaches its windows once the line is done.
    QCoreApplication::processEvents();
    ASSERT_TRUE(ui_->unexpectedMessages().empty()) << line << ": " << ui_->unexpectedMessages()[0].text;
  }
  static gui::TWFWindow& workfileWindow() {
    gui::TWFWindow* window = activeWorkbook() != nullptr ? gui::findWorkfileWindow(*activeWorkbook()) : nullptr;
    EXPECT_NE(window, nullptr);
    return *window;
  }
  static std::string listedNames() {
    std::string names;
    for (const object* o : workfileWindow().listPane()->listed()) names += std::string(names.empty() ? "" : " ") + o->name();
    return names;
  }
  // A workfile with the equation EQ of Y on C and X, shown in its window.
  gui::TBaseWindow* showFittedEquation(const std::string& workfile) {
    type(("wfcreate(wf=" + workfile + ") a 1990 2020").c_str());
    type("series x = nrnd");
    type("series y = 2*x + nrnd");
    type("equation eq.ls y c x");
    type("show eq");
    return windowOf("EQ");
  }
  static gui::TBaseWindow* windowOf(const char* name) {
    auto* o = dynamic_cast<nobject*>(activePage()->findObject(vstring(name), 0, false));
    return o != nullptr ? gui::findWindowOfObject(*o) : nullptr;
  }
  // The kind of view the object's window shows; empty without one.
  static std::string shownView(const char* name) {
    gui::TBaseWindow* window = windowOf(name);
    if (window == nullptr || window->pane() == nullptr || window->pane()->view() == nullptr) return {};
    const viewObject& view = *window->pane()->view();
    return typeid(view).name();
  }
  std::filesystem::path folder_ = [] {
    const std::filesystem::path f = std::filesystem::temp_directory_path() / "typed_session";
    std::filesystem::remove_all(f);
    std::filesystem::create_directories(f);
    return f;
  }();
};

}  // namespace tamrix
