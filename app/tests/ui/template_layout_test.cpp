// The layout of every registered dialog and property-page template, built
// offscreen in the fonts the program draws with: no two controls a template
// shows overlap, and every label, check box, radio button, push button and
// group box is wide (and a wrapping label tall) enough for its text, and no
// label shows the "&" of a mnemonic it has no control for. Group
// boxes frame their controls and are left out of the overlap check; so are
// controls the template hides, which their dialogs show one at a time.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/ui/main_frame.h"
#include "app/ui/window_services.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/message_box.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/dialogs/template_controls.h"
#include "platform/testing/test_support.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/settings/settings.h"

namespace tamrix {
namespace {

using gui::ControlKind;

// Pixels two controls may share where their dialog-unit edges meet.
constexpr int kTouch = 1;

QString shownText(std::string_view text) {
  QString out = ui::qt::toQString(text);
  // "&&" shows one ampersand; a single "&" marks the mnemonic.
  out.replace("&&", QChar(0x1));
  out.remove('&');
  out.replace(QChar(0x1), "&");
  return out;
}

// What is wrong with one control's room for its text; empty when it fits.
std::string textProblem(const gui::ControlTemplate& control, const QWidget& widget) {
  const QString text = shownText(control.text);
  if (text.trimmed().isEmpty()) return {};
  const QFontMetrics metrics(widget.font());
  const QRect room = widget.geometry();
  switch (control.kind) {
    case ControlKind::Static: {
      const QRect needed =
          metrics.boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap | Qt::AlignLeft, text);
      if (needed.width() > room.width() + kTouch || needed.height() > room.height() + kTouch)
        return "needs " + std::to_string(needed.width()) + "x" + std::to_string(needed.height());
      return {};
    }
    case ControlKind::CheckBox:
    case ControlKind::RadioButton: {
      // A button two lines tall or more takes its text on several lines.
      const QString shown = static_cast<const QAbstractButton&>(widget).text();
      const int width = widget.sizeHint().width();
      const int height = static_cast<int>(shown.count('\n') + 1) * metrics.height();
      if (width > room.width() + kTouch || height > room.height() + kTouch)
        return "needs " + std::to_string(width) + "x" + std::to_string(height);
      return {};
    }
    case ControlKind::Button:
    case ControlKind::DefaultButton: {
      // The text and the frame's margins of the style.
      const int margin = 2 * widget.style()->pixelMetric(QStyle::PM_ButtonMargin);
      const int needed = metrics.horizontalAdvance(text) + margin;
      if (needed > room.width() + kTouch) return "needs width " + std::to_string(needed);
      return {};
    }
    case ControlKind::GroupBox: {
      const int needed = metrics.horizontalAdvance(text) + 8;
      if (needed > room.width()) return "needs width " + std::to_string(needed);
      return {};
    }
    default: return {};
  }
}

std::string describe(const gui::ControlTemplate& control) {
  return (control.id == -1 ? std::string("unnamed") : std::to_string(control.id)) + " \"" +
         std::string(control.text) + "\"";
}

// Templates that cannot be checked as they are registered: the program's
// own dialogs of the programming language stack every control at one
// place and lay them out from the dialog's items when it opens.
const std::set<std::string, std::less<>> kLaidOutWhenOpened = {"UI_DLG", "UI_DLGEDIT", "UI_DLGLIST",
                                                               "UI_DLGRADIO"};

class TemplateLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = std::make_unique<TTamrixFrame>();
    ASSERT_TRUE(frame_->create());
  }
  void TearDown() override { frame_.reset(); }

  SettingsScope settings_;
  testing::ScopedScriptedUi ui_;
  std::unique_ptr<TTamrixFrame> frame_;
};

TEST_F(TemplateLayoutTest, NoTwoShownControlsOverlapAndEveryTextFits) {
  gui::registerMessageBoxTemplatesForTest();
  const std::vector<const gui::DialogTemplate*> all = gui::registeredDialogTemplates();
  ASSERT_GT(all.size(), 100u) << "the program's templates are registered when its frame is made";
  std::vector<std::string> faults;
  for (const gui::DialogTemplate* t : all) {
    if (kLaidOutWhenOpened.contains(t->name)) continue;
    QWidget host;
    gui::TemplateControls controls;
    controls.build(host, *t, {});
    // The widgets in the template's order (unnamed controls have no id).
    const QList<QWidget*> widgets = host.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (static_cast<size_t>(widgets.size()) != t->controls.size()) {
      faults.push_back(std::string(t->name) + ": built " + std::to_string(widgets.size()) + " controls of " +
                       std::to_string(t->controls.size()));
      continue;
    }
    const QRect client(QPoint(0, 0), controls.clientSize());
    for (size_t i = 0; i < t->controls.size(); ++i) {
      const gui::ControlTemplate& a = t->controls[i];
      if ((a.flags & gui::kHidden) != 0) continue;
      const QWidget& wa = *widgets[static_cast<qsizetype>(i)];
      // A label shows a lone "&" only as its buddy's underlined letter.
      if (const auto* label = qobject_cast<const QLabel*>(&wa);
          label != nullptr && label->buddy() == nullptr && label->text() != shownText(a.text))
        faults.push_back(std::string(t->name) + ": " + describe(a) + " shows its \"&\"");
      if (const std::string problem = textProblem(a, wa); !problem.empty())
        faults.push_back(std::string(t->name) + ": " + describe(a) + " " + problem + " in " +
                         std::to_string(wa.width()) + "x" + std::to_string(wa.height()));
      if (a.kind == ControlKind::GroupBox) continue;
      if (!client.adjusted(-kTouch, -kTouch, kTouch, kTouch).contains(wa.geometry()))
        faults.push_back(std::string(t->name) + ": " + describe(a) + " lies outside the dialog");
      for (size_t j = i + 1; j < t->controls.size(); ++j) {
        const gui::ControlTemplate& b = t->controls[j];
        if ((b.flags & gui::kHidden) != 0 || b.kind == ControlKind::GroupBox) continue;
        const QRect common = wa.geometry().intersected(widgets[static_cast<qsizetype>(j)]->geometry());
        if (common.width() > kTouch && common.height() > kTouch)
          faults.push_back(std::string(t->name) + ": " + describe(a) + " overlaps " + describe(b));
      }
    }
  }
  std::string report;
  for (const std::string& f : faults) report += f + "\n";
  EXPECT_TRUE(report.empty()) << report;
}

}  // namespace
}  // namespace tamrix
