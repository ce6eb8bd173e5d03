// The caret at rest, offscreen: after the rest without input the caret stops
// blinking (the flash time 0 keeps it shown), a key or a click sets it
// blinking again at the desktop's flash time, and the watcher gone leaves
// that time as it found it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include "app/ui/caret_rest.h"

namespace tamrix {
namespace {

// Runs the event loop until the flash time is `wanted` or a second passed.
bool flashTimeBecomes(int wanted) {
  QElapsedTimer waited;
  waited.start();
  while (QApplication::cursorFlashTime() != wanted && waited.elapsed() < 1000) QTest::qWait(5);
  return QApplication::cursorFlashTime() == wanted;
}

TEST(CaretRestTest, TheCaretStopsAfterTheRestAndBlinksAgainAtInput) {
  const int desktop = QApplication::cursorFlashTime();
  ASSERT_GT(desktop, 0);
  QLineEdit edit;
  edit.show();
  {
    const CaretRest rest(50);
    EXPECT_EQ(QApplication::cursorFlashTime(), desktop);
    EXPECT_TRUE(flashTimeBecomes(0));
    QTest::keyClick(&edit, Qt::Key_A);
    EXPECT_EQ(QApplication::cursorFlashTime(), desktop);
    EXPECT_EQ(edit.text(), "a");
    EXPECT_TRUE(flashTimeBecomes(0));
    QTest::mouseClick(&edit, Qt::LeftButton);
    EXPECT_EQ(QApplication::cursorFlashTime(), desktop);
    EXPECT_TRUE(flashTimeBecomes(0));
  }
  EXPECT_EQ(QApplication::cursorFlashTime(), desktop);
}

}  // namespace
}  // namespace tamrix
