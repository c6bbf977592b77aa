#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/notebook.h"
#include "support/bare_window.h"
#include "support/widgets.h"

namespace {

using ui::native::WidgetOf;

class NotebookTest : public testing::Test {
 protected:
  NotebookTest() {
    window.setFixedSize(453, 284);
    window.setMouseTracking(true);
    notebook = new ui::Notebook(&host);
    notebook->SetBounds(177, 0, 276, 284);
    for (const char* caption : {"Bramble", "Quillon", "Vantor", "Marlo", "Everything"})
      notebook->AddPage(caption);
    notebook->OnMouseMove = [this](ui::Notebook*) { ++notebookMoves; };
  }

  std::vector<int> VisiblePages() const {
    std::vector<int> visible;
    for (int i = 0; i < notebook->PageCount(); ++i) {
      if (WidgetOf(notebook->PageAt(i))->isVisibleTo(&window)) visible.push_back(i);
    }
    return visible;
  }

  void Show() {
    window.show();
    // A failed assertion here only leaves this helper; the calling test goes on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  ui::Application app;
  test::BareWindow<> host;
  QWidget& window = host.widget();
  ui::Notebook* notebook;
  int notebookMoves = 0;
};

TEST_F(NotebookTest, PagesFillTheNotebookAndTheFirstIsCurrent) {
  EXPECT_EQ(notebook->PageIndex(), 0);
  EXPECT_EQ(VisiblePages(), std::vector<int>{0});
  EXPECT_EQ(notebook->PageAt(4)->Caption(), "Everything");
  Show();
  for (int i = 0; i < notebook->PageCount(); ++i) {
    notebook->SetPageIndex(i);
    EXPECT_EQ(WidgetOf(notebook->PageAt(i))->geometry(), QRect(0, 0, 276, 284)) << "page " << i;
  }
}

TEST_F(NotebookTest, PageIndexShowsOnePageAndIgnoresTheCurrentOrAnUnknownIndex) {
  Show();
  struct Case {
    int set;
    int expected;
  };
  // The steps share one notebook, so each expectation builds on the step before. Valid indexes are
  // 0 to 4; -1, 5 and 99 leave the current page as it was.
  for (const Case& step :
       {Case{4, 4}, Case{4, 4}, Case{-1, 4}, Case{5, 4}, Case{2, 2}, Case{0, 0}, Case{99, 0}}) {
    notebook->SetPageIndex(step.set);
    EXPECT_EQ(notebook->PageIndex(), step.expected) << "set " << step.set;
    EXPECT_EQ(VisiblePages(), std::vector<int>{step.expected}) << "set " << step.set;
  }
}

TEST_F(NotebookTest, APageLetsMovementsThroughWhereNoLabelLies) {
  ui::Page* page = notebook->PageAt(0);
  auto* item = new ui::Label(page);
  item->SetCellHeight(20);
  item->SetCaption("Install 3.1");
  item->Move(16, 41);
  int itemMoves = 0;
  item->OnMouseMove = [&](ui::Label*) { ++itemMoves; };
  auto* heading = new ui::Label(page);
  heading->SetCellHeight(20);
  heading->SetCaption("ORV Bramble");
  heading->Move(13, 16);
  Show();

  QTest::mouseMove(&window, QPoint(177 + 200, 250));  // empty page
  EXPECT_EQ(notebookMoves, 1);
  QTest::mouseMove(&window, QPoint(177 + 20, 50));  // the item
  EXPECT_EQ(itemMoves, 1);
  EXPECT_EQ(notebookMoves, 1);
  QTest::mouseMove(&window, QPoint(177 + 15, 25));  // a label without a handler
  EXPECT_EQ(itemMoves, 1);
  EXPECT_EQ(notebookMoves, 1);
  QTest::mouseMove(&window, QPoint(177 + 100, 100));
  EXPECT_EQ(notebookMoves, 2);
}

TEST_F(NotebookTest, EveryPageIsTransparentForThePointer) {
  Show();
  for (int index : {1, 4}) {
    notebook->SetPageIndex(index);
    const int before = notebookMoves;
    // The row depends on the index, 11 and then 14, so the pointer really moves in both rounds.
    QTest::mouseMove(&window, QPoint(300, 10 + index));
    EXPECT_EQ(notebookMoves, before + 1) << "page " << index;
  }
}

}  // namespace
