// Drops through real Qt drag events sent to a target: a forged record and
// an unknown token are refused at entry, a page tab of this process reaches
// the target, a dropped file arrives only after the drag from a 0 ms timer
// (the first of several; a missing file gets none), and nothing is accepted
// while drags are not ready.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <filesystem>
#include <fstream>

#include "gui/windows/drag_drop.h"
#include "platform/testing/test_support.h"

namespace tamrix::gui {
namespace {

namespace fs = std::filesystem;

// Drag events are built by hand and sent to a widget registered with a recording target, and the
// target's answer is read back from the event. To offer an item, a test adds it to the
// ui::dragItems() table, encodes the record it gets back as MIME bytes, and sends entry, move and
// drop in that order. The table and the ready flag are shared by the whole process, so tests
// remove the records they add and the fixture switches drags back on. Page drops are recorded
// during the drop event itself, while file paths need a turn of the event loop.
class Target : public DragDropInterface {
 public:
  int32_t dragOverPage(const void*, int32_t pageIndex, int32_t, int32_t, bool) override {
    pagesOffered.push_back(pageIndex);
    return kDropMove;
  }
  void dropPage(const void*, int32_t pageIndex, int32_t, int32_t, int32_t* effect, bool) override {
    // The index comes from the item in the table: the forged and genuine bytes alike are encoded
    // from only a process id and a token.
    pagesDropped.push_back(pageIndex);
    *effect = kDropMove;
  }
  int32_t dragOverFile(const std::string&, int32_t, int32_t) override { return kDropCopy; }
  void dropFile(const std::string& path, int32_t, int32_t, int32_t*) override { files.push_back(path); }
  std::vector<int32_t> pagesOffered;
  std::vector<int32_t> pagesDropped;
  std::vector<std::string> files;
};

QMimeData* recordData(const std::string& bytes) {
  auto* data = new QMimeData;
  // The length is passed explicitly because a record may hold zero bytes, at which a plain C
  // string would end. The caller owns the returned object; the events only point to it.
  data->setData(kDragRecordFormat, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  return data;
}

class DragDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    widget_.resize(200, 100);
    // Objects are left out of the flags, which the last test relies on. A failed ASSERT here keeps
    // the test body from running.
    ASSERT_TRUE(target_.registerDropTarget(&widget_, dropflag::kAcceptPages | dropflag::kAcceptFiles));
  }
  // This runs even after a failed test, so a flag left off cannot refuse the drags of later tests.
  void TearDown() override { setDragsReady(true); }

  // Drag entry; whether the target took it.
  bool enter(QMimeData* data) {
    QDragEnterEvent e(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget_, &e);
    return e.isAccepted();
  }
  bool move(QMimeData* data) {
    QDragMoveEvent e(QPoint(12, 10), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget_, &e);
    return e.isAccepted();
  }
  bool drop(QMimeData* data) {
    QDropEvent e(QPointF(12, 10), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget_, &e);
    return e.isAccepted();
  }

  QWidget widget_;
  // Declared after widget_, so it is destroyed first, while the widget it registered on still
  // exists.
  Target target_;
};

TEST_F(DragDropTest, OnlyARecordOfThisProcessWithALiveTokenIsTaken) {
  ui::DragItem tab;
  tab.kind = ui::dragkind::kPageTab;
  tab.pageIndex = 3;
  const ui::DragRecord own = ui::dragItems().add(tab);

  struct Case {
    const char* what;
    std::string bytes;
  };
  // Each case spoils one thing. XOR with a non-zero number always changes the token: 1 would
  // become 0x5554.
  const Case forged[] = {
      {"another process's record", ui::encodeDragRecord({own.processId + 1, own.token})},
      {"an unknown token", ui::encodeDragRecord({own.processId, own.token ^ 0x5555})},
      {"bytes without the mark", std::string(16, 'x')},
  };
  for (const Case& c : forged) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<QMimeData> data(recordData(c.bytes));
    EXPECT_FALSE(enter(data.get()));
    EXPECT_FALSE(move(data.get()));
    EXPECT_FALSE(drop(data.get()));
  }
  EXPECT_TRUE(target_.pagesOffered.empty());
  EXPECT_TRUE(target_.pagesDropped.empty());

  std::unique_ptr<QMimeData> data(recordData(ui::encodeDragRecord(own)));
  EXPECT_TRUE(enter(data.get()));
  EXPECT_TRUE(move(data.get()));
  EXPECT_TRUE(drop(data.get()));
  EXPECT_EQ(target_.pagesDropped, (std::vector<int32_t>{3}));

  // The drag ended: its record names nothing any more.
  ui::dragItems().remove(own);
  // These are the same bytes that were accepted above, so only the missing table entry can explain
  // the refusal.
  EXPECT_FALSE(enter(data.get()));
}

TEST_F(DragDropTest, ADroppedFileArrivesAfterTheDragAndOnlyTheFirstOfSeveral) {
  const fs::path folder = testing::testRunDirectory() / "drops";
  fs::create_directories(folder);
  const fs::path first = folder / "first file.prg";
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // drop. The space in its name checks that the path survives the trip through a URL.
  std::ofstream(first) << "' a program\n";
  const fs::path second = folder / "second.prg";
  std::ofstream(second) << "\n";

  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(first.string())),
                QUrl::fromLocalFile(QString::fromStdString(second.string()))});
  EXPECT_TRUE(enter(&data));
  EXPECT_TRUE(drop(&data));
  EXPECT_TRUE(target_.files.empty()) << "delivered before the drag returned";
  QApplication::processEvents();
  EXPECT_EQ(target_.files, (std::vector<std::string>{first.string()}));

  QMimeData missing;
  missing.setUrls({QUrl::fromLocalFile(QString::fromStdString((folder / "gone.prg").string()))});
  EXPECT_FALSE(enter(&missing));
  EXPECT_FALSE(drop(&missing));
  QApplication::processEvents();
  // The list still holds the path from the first drop, so a count of 1 means the missing file
  // added nothing.
  EXPECT_EQ(target_.files.size(), 1u);
}

TEST_F(DragDropTest, NothingIsTakenWhileDragsAreNotReady) {
  ui::DragItem tab;
  tab.kind = ui::dragkind::kPageTab;
  const ui::DragRecord own = ui::dragItems().add(tab);
  std::unique_ptr<QMimeData> data(recordData(ui::encodeDragRecord(own)));
  // The record stays live throughout, so the flag alone separates this refusal from the acceptance
  // below.
  setDragsReady(false);
  EXPECT_FALSE(enter(data.get()));
  EXPECT_FALSE(move(data.get()));
  setDragsReady(true);
  EXPECT_TRUE(enter(data.get()));
  ui::dragItems().remove(own);
}

TEST_F(DragDropTest, AKindTheTargetDoesNotAcceptIsRefusedAtEntry) {
  ui::DragItem objects;
  objects.kind = ui::dragkind::kObjects;
  const ui::DragRecord own = ui::dragItems().add(objects);
  std::unique_ptr<QMimeData> data(recordData(ui::encodeDragRecord(own)));
  EXPECT_FALSE(enter(data.get()));
  EXPECT_FALSE(move(data.get()));
  ui::dragItems().remove(own);
  // Starting a drag of a kind the flags do not allow gives none at once.
  EXPECT_EQ(target_.startDrag(objects), kDropNone);
}

}  // namespace
}  // namespace tamrix::gui
