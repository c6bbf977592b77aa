/*
 * Moves a simulated pointer over the menu and checks which item turns lime and when the window
 * repaints. Points are given in the form's coordinates, and the highlight is read back from the
 * font colours of the items on all pages, so one left behind on a hidden page is noticed too. The
 * highlight carries over from one move to the next, which makes the order of moves within a test
 * part of what it checks.
 */
#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include "menu_fixture.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/notebook.h"
#include "support/menu_points.h"
#include "support/widgets.h"

namespace {

using ui::native::WidgetOf;

constexpr ui::Color kLime{0, 255, 0};

// Counts the paint events of every widget of one window.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* window) : window_(window) {
    // A filter on the application object sees the events of all widgets, child widgets included;
    // eventFilter narrows them down to the one window.
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~PaintCounter() override { QCoreApplication::instance()->removeEventFilter(this); }

  // Delivers the pending events first, so that repaints requested but not yet carried out are
  // counted. The count then restarts at 0, and the next call covers only what happened since this
  // one.
  int Take() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return std::exchange(paints_, 0);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Paint && widget != nullptr && widget->window() == window_) ++paints_;
    // False passes the event on, so counting does not keep a widget from drawing itself.
    return false;
  }

 private:
  QWidget* window_;
  int paints_ = 0;
};

class HoverTest : public test::MenuTest {
 protected:
  HoverTest() {
    AddProducts('D', {test::kBramble, test::kQuillon, test::kVantor, test::kMarlo});
    form = CreateMenu();
    Show(form);
    // The pointer of an earlier test may rest where this one moves first, and a move to
    // where it already is reaches no widget: start from a place of no item.
    MoveTo(QPoint(1, 1));
    // If the pointer already rested at (1, 1), this second move is still a real one.
    MoveTo(QPoint(2, 2));
  }

  // The names of the lime items, of all pages.
  std::vector<std::string> Lime() const {
    std::vector<std::string> lime;
    for (const ui::Label* item : form->ItemLabels()) {
      if (item->FontColor() == kLime) lime.push_back(WidgetOf(item)->objectName().toStdString());
    }
    return lime;
  }

  void MoveTo(QPoint point) { QTest::mouseMove(WidgetOf(form), point); }
  void MoveOnto(const std::string& label) { MoveTo(CentreOf(form, label)); }
  QPoint Picture() const { return WidgetOf(form->Image1)->geometry().center(); }

  using Names = std::vector<std::string>;
  TMainForm* form;
};

TEST_F(HoverTest, TheItemUnderThePointerIsTheOnlyLimeOne) {
  EXPECT_EQ(Lime(), Names{});
  MoveOnto("Label50");
  EXPECT_EQ(Lime(), Names{"Label50"});
  MoveOnto("Label52");
  EXPECT_EQ(Lime(), Names{"Label52"});
  const ui::Label* install = form->FindLabel("Label50");
  MoveTo(WidgetOf(install)->mapTo(WidgetOf(form), QPoint(0, 0)));  // its top-left pixel, off the letters
  EXPECT_EQ(Lime(), Names{"Label50"});
  MoveTo(test::OffTheItems());
  EXPECT_EQ(Lime(), Names{});
  MoveOnto("Label72");
  MoveTo(QPoint(5, 5));  // the client area left of the notebook
  EXPECT_EQ(Lime(), Names{});
}

TEST_F(HoverTest, ThePictureClearsTheHighlightOnEveryPage) {
  // One item for each page, in page order, since an item of a hidden page cannot be pointed at.
  const char* items[] = {"Label1", "Label15", "Label30", "Label44", "Label66"};
  for (int page = 0; page < 5; ++page) {
    SCOPED_TRACE(page);
    form->Notebook1->SetPageIndex(page);
    MoveOnto(items[page]);
    EXPECT_EQ(Lime(), Names{items[page]});
    MoveTo(Picture());
    EXPECT_EQ(Lime(), Names{});
  }
}

TEST_F(HoverTest, AHeadingAShadowStripAndLeavingTheWindowChangeNothing) {
  MoveOnto("Label66");  // "Exit", with nothing below or right of its shadow
  const ui::Label* exit = form->FindLabel("Label66");
  // The item's area in form coordinates. QRect's right() and bottom() are the last pixels inside:
  // an item at x 100 that is 50 wide has right() 149, so right() + 1 is the first column outside
  // it.
  const QRect rect(WidgetOf(exit)->mapTo(WidgetOf(form), QPoint(0, 0)), WidgetOf(exit)->size());
  // A heading neither takes the highlight nor clears it, unlike the picture or an empty area.
  MoveOnto("Label56");  // the heading
  EXPECT_EQ(Lime(), Names{"Label66"});
  MoveTo(QPoint(rect.right() + 1, rect.center().y()));
  EXPECT_EQ(Lime(), Names{"Label66"});
  MoveTo(QPoint(rect.center().x(), rect.bottom() + 2));
  EXPECT_EQ(Lime(), Names{"Label66"});
  MoveTo(QPoint(rect.center().x(), rect.bottom() + 3));  // past the shadow
  EXPECT_EQ(Lime(), Names{});

  MoveOnto("Label64");
  // A second window beside the menu gives the pointer somewhere to go without crossing another
  // part of the form, so the last item stays lime.
  QWidget elsewhere;
  elsewhere.setGeometry(WidgetOf(form)->frameGeometry().right() + 20, 0, 100, 100);
  elsewhere.setMouseTracking(true);
  elsewhere.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
  QTest::mouseMove(&elsewhere, QPoint(50, 50));
  EXPECT_EQ(Lime(), Names{"Label64"});
}

TEST_F(HoverTest, OnlyARealChangeOfColourRepaints) {
  PaintCounter paints(WidgetOf(form));
  // Discards the paints left over from showing the window.
  paints.Take();
  MoveTo(test::OffTheItems());
  MoveTo(Picture());
  EXPECT_EQ(paints.Take(), 0) << "nothing lime, moving over empty areas";
  MoveOnto("Label50");
  EXPECT_GT(paints.Take(), 0);
  const ui::Label* install = form->FindLabel("Label50");
  // All three points lie within the item, bottomRight() being its last pixel. The item is lime
  // already, so setting off a repaint at each move would show up in the count.
  for (const QPoint& point : {QPoint(1, 1), QPoint(10, 10), WidgetOf(install)->rect().bottomRight()}) {
    MoveTo(WidgetOf(install)->mapTo(WidgetOf(form), point));
  }
  EXPECT_EQ(paints.Take(), 0) << "moving within one item";
  MoveOnto("Label56");
  EXPECT_EQ(paints.Take(), 0) << "onto the heading";
}

}  // namespace
