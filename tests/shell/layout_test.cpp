/*
 * Compares the built menu with a table of its design: window, picture, notebook pages, and the
 * place, font, colour, handlers and stacking of the labels. The fixture's constructor creates the
 * form but does not show it, so most checks read widget properties directly. One test shows the
 * form and counts pixels, to see that the colours really reach the screen. A label that is added,
 * moved or restacked in the form needs the same change in kRows.
 */
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "menu_fixture.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/notebook.h"
#include "support/widgets.h"

namespace {

using ui::native::WidgetOf;

// An item can be clicked and lit; a heading is underlined and has no handlers.
enum Kind { kItem, kHeading };

// One caption drawn by two labels. The place is that of the front label, relative to its page; the
// shadow's is worked out from it.
struct Row {
  int page;
  const char* caption;
  const char* front;
  int left, top;
  const char* shadow;
  Kind kind;
};

// The design of the five pages, row by row in stacking order.
const Row kRows[] = {
    {0, "Install 3.1", "Label1", 16, 41, "Label11", kItem},
    {0, "Create 3.1 Installation Disks", "Label2", 16, 61, "Label12", kItem},
    {0, "Copy 3.1 Manual", "Label4", 16, 81, "Label13", kItem},
    {0, "ORV Bramble", "Label7", 13, 16, "Label14", kHeading},
    {0, "Install 2.24", "Label9", 16, 115, "Label16", kItem},
    {0, "Create 2.24 Installation Disks", "Label10", 16, 135, "Label17", kItem},
    {0, "Copy 2.24 Manual", "Label5", 16, 156, "Label18", kItem},
    {0, "Install Acrobat Reader", "Label3", 16, 202, "Label19", kItem},
    {0, "Exit", "Label6", 16, 235, "Label20", kItem},
    {1, "Copy Manual", "Label36", 26, 107, "Label35", kItem},
    {1, "ORV Bramble Installation", "Label38", 26, 71, "Label37", kItem},
    {1, "Install Acrobat Reader", "Label46", 26, 159, "Label45", kItem},
    {1, "Exit", "Label48", 26, 213, "Label47", kItem},
    {1, "ORV Quillon Installation", "Label15", 26, 32, "Label8", kItem},
    {2, "Copy Manual", "Label22", 26, 107, "Label21", kItem},
    {2, "ORV Bramble Installation", "Label24", 26, 71, "Label23", kItem},
    {2, "Install Acrobat Reader", "Label26", 26, 159, "Label25", kItem},
    {2, "Exit", "Label28", 26, 213, "Label27", kItem},
    {2, "ORV Vantor Installation", "Label30", 26, 32, "Label29", kItem},
    {3, "Copy Manual", "Label32", 26, 107, "Label31", kItem},
    {3, "ORV Bramble Installation", "Label34", 26, 71, "Label33", kItem},
    {3, "Install Acrobat Reader", "Label40", 26, 159, "Label39", kItem},
    {3, "Exit", "Label42", 26, 213, "Label41", kItem},
    {3, "ORV Marlo Installation", "Label44", 26, 32, "Label43", kItem},
    {4, "Install 3.1", "Label50", 22, 29, "Label49", kItem},
    {4, "Create 3.1 Installation Disks", "Label52", 22, 49, "Label51", kItem},
    {4, "Copy 3.1 Manual", "Label54", 22, 69, "Label53", kItem},
    {4, "ORV Bramble", "Label56", 13, 7, "Label55", kHeading},
    {4, "Install 2.24", "Label58", 23, 90, "Label57", kItem},
    {4, "Create 2.24 Installation Disks", "Label60", 23, 110, "Label59", kItem},
    {4, "Copy 2.24 Manual", "Label62", 23, 131, "Label61", kItem},
    {4, "Install Acrobat Reader", "Label64", 13, 228, "Label63", kItem},
    {4, "Exit", "Label66", 13, 252, "Label65", kItem},
    {4, "ORV Quillon Installation", "Label68", 13, 159, "Label67", kItem},
    {4, "ORV Vantor Installation", "Label70", 13, 179, "Label69", kItem},
    {4, "ORV Marlo Installation", "Label72", 13, 200, "Label71", kItem},
};

const QColor kWhite(255, 255, 255);
const QColor kGrey(128, 128, 128);
const QColor kBlack(0, 0, 0);

class LayoutTest : public test::MenuTest {
 protected:
  // With all four products on the CD the form opens on "Everything", the page whose pixels the
  // last test reads.
  LayoutTest() {
    AddProducts('D', {test::kBramble, test::kQuillon, test::kVantor, test::kMarlo});
    form = CreateMenu();
  }

  TMainForm* form;
};

TEST_F(LayoutTest, TheWindowIsAFixedBlackWindowWithThePictureAndTheNotebook) {
  EXPECT_EQ(form->Caption(), "ORV CD");
  // Equal minimum and maximum sizes are what keep the window from being resized.
  EXPECT_EQ(WidgetOf(form)->minimumSize(), QSize(453, 284));
  EXPECT_EQ(WidgetOf(form)->maximumSize(), QSize(453, 284));
  const Qt::WindowFlags flags = WidgetOf(form)->windowFlags();
  // The mask drops the hint bits and leaves the window type, which can then be compared as a
  // whole.
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(WidgetOf(form)->palette().color(QPalette::Window), kBlack);

  ASSERT_NE(form->Image1, nullptr);
  EXPECT_EQ(WidgetOf(form->Image1)->geometry(), QRect(16, 67, 149, 133));
  // The notebook reaches the right edge, 177 + 276 = 453, and has the window's full height.
  EXPECT_EQ(WidgetOf(form->Notebook1)->geometry(), QRect(177, 0, 276, 284));
  ASSERT_EQ(form->Notebook1->PageCount(), 5);
  const char* captions[] = {"Bramble", "Quillon", "Vantor", "Marlo", "Everything"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(form->Notebook1->PageAt(i)->Caption(), captions[i]);

  Show(form);
  EXPECT_EQ(WidgetOf(form)->size(), QSize(453, 284));
  // The frame's centre is compared, so a title bar counts towards the centring. The available area
  // leaves out panels and the like.
  EXPECT_EQ(WidgetOf(form)->frameGeometry().center(),
            QGuiApplication::primaryScreen()->availableGeometry().center());
}

TEST_F(LayoutTest, EveryLabelHasItsNameCaptionPlaceStackingFontAndHandlers) {
  std::vector<QWidget*> expectedOrder[5];
  int items = 0;
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.front);
    ui::Label* front = form->FindLabel(row.front);
    ui::Label* shadow = form->FindLabel(row.shadow);
    ASSERT_NE(front, nullptr);
    ASSERT_NE(shadow, nullptr);
    // The shadow goes in before its front label because later children are drawn on top; the other
    // way round the grey would cover the white.
    expectedOrder[row.page].push_back(WidgetOf(shadow));
    expectedOrder[row.page].push_back(WidgetOf(front));
    const QWidget* page = WidgetOf(form->Notebook1->PageAt(row.page));
    for (ui::Label* label : {front, shadow}) {
      EXPECT_EQ(WidgetOf(label)->parentWidget(), page);
      EXPECT_EQ(label->Caption(), row.caption);
      EXPECT_EQ(WidgetOf(label)->height(), 20);
      // The width is exactly that of the text in the label's own font, with no padding.
      EXPECT_EQ(WidgetOf(label)->width(), QFontMetrics(WidgetOf(label)->font()).horizontalAdvance(row.caption));
      EXPECT_TRUE(QRect(0, 0, 276, 284).contains(WidgetOf(label)->geometry())) << "outside the notebook";
      // QFontInfo tells which font is really used, while font() would just repeat the one asked
      // for; the test therefore needs Liberation Sans to be installed.
      EXPECT_EQ(QFontInfo(WidgetOf(label)->font()).family(), "Liberation Sans");
      EXPECT_EQ(WidgetOf(label)->font().pixelSize(), 16);
      EXPECT_TRUE(WidgetOf(label)->font().bold());
      EXPECT_EQ(WidgetOf(label)->font().underline(), row.kind == kHeading);
      EXPECT_FALSE(WidgetOf(label)->autoFillBackground());
      // Keeps the labels out of Qt's own Tab order and stops a click from focusing them.
      EXPECT_EQ(WidgetOf(label)->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_EQ(WidgetOf(front)->pos(), QPoint(row.left, row.top));
    // For "Exit" on the last page, Label66 at 13, 252 puts its shadow Label65 at 15, 254.
    EXPECT_EQ(WidgetOf(shadow)->pos(), QPoint(row.left + 2, row.top + 2));
    EXPECT_EQ(ui::native::ToQColor(front->FontColor()), kWhite);
    EXPECT_EQ(ui::native::ToQColor(shadow->FontColor()), kGrey);
    EXPECT_FALSE(shadow->OnClick || shadow->OnMouseMove);
    EXPECT_EQ(bool(front->OnClick), row.kind == kItem);
    EXPECT_EQ(bool(front->OnMouseMove), row.kind == kItem);
    if (row.kind == kItem) {
      // Items are numbered in table order with the headings left out: Label7 is the fourth row but
      // a heading, so Label9 takes index 3.
      EXPECT_EQ(form->ItemLabels().at(static_cast<std::size_t>(items)), front);
      ++items;
    }
  }
  EXPECT_EQ(form->ItemLabels().size(), static_cast<std::size_t>(items));
  // The table has 36 rows, two of them headings, which leaves 34 items.
  EXPECT_EQ(items, 34);
  const QList<QWidget*> widgets = WidgetOf(form)->findChildren<QWidget*>();
  // Two labels for each of the 36 rows. The search covers the whole form, so a label missing from
  // the table shows up here.
  EXPECT_EQ(std::count_if(widgets.begin(), widgets.end(),
                          [](QWidget* w) { return dynamic_cast<ui::native::LabelWidget*>(w); }),
            72);
  for (int page = 0; page < 5; ++page) {
    std::vector<QWidget*> stacked;
    // Qt keeps child widgets in stacking order, lowest first. The cast passes over children that
    // are not widgets.
    for (QObject* child : WidgetOf(form->Notebook1->PageAt(page))->children()) {
      if (auto* label = qobject_cast<QWidget*>(child)) stacked.push_back(label);
    }
    EXPECT_EQ(stacked, expectedOrder[page]) << "stacking of page " << page;
  }
}

TEST_F(LayoutTest, ItemsAreWhiteTextOverAGreyShadowOnBlack) {
  Show(form);
  const QImage shown = WidgetOf(form)->grab().toImage();
  const ui::Label* front = form->FindLabel("Label66");  // "Exit" on the page shown
  const QRect rect(WidgetOf(front)->mapTo(WidgetOf(form), QPoint(0, 0)), WidgetOf(front)->size());
  int white = 0;
  int grey = 0;
  // The two extra pixels take in the shadow: the label covers rows 252 to 271 and its shadow ends
  // at 273.
  for (int y = rect.top(); y <= rect.bottom() + 2; ++y) {
    for (int x = rect.left(); x <= rect.right() + 2; ++x) {
      const QColor colour = shown.pixelColor(x, y);
      // Adds 1 for an exact match. Smoothed glyph edges are in-between shades that count as
      // neither colour, so the limits below are low.
      white += colour == kWhite;
      grey += colour == kGrey;
    }
  }
  EXPECT_GT(white, 20);
  EXPECT_GT(grey, 5);
  EXPECT_EQ(shown.pixelColor(rect.topLeft()), kBlack) << "a label paints no background";
  // This point lies outside both the picture and the notebook, so it shows the window's own
  // background.
  EXPECT_EQ(shown.pixelColor(5, 5), kBlack);
}

}  // namespace
