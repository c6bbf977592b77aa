/*
 * Builds the menu window and wires its events. The constructor lays out the picture, the notebook
 * and the labels of every page, then runs FormCreate, which picks the page to show. Pointer and
 * key events go to the shared hover and focus methods, and clicks on items go to LabelClick. The
 * labels are kept twice: by name for lookup, and as a list of clickable items that the highlight
 * and keyboard code walks.
 */
#include "shell/main_form.h"

#include "copy/copy_session.h"
#include "platform/ui/application.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/notebook.h"
#include "resources/resources.h"
#include "shell/layout.h"

// Still nullptr while the constructor and FormCreate run, since it is assigned only after the form
// is created.
TMainForm* MainForm = nullptr;

namespace {

using layout::kBlack;
using layout::kGrey;
using layout::kWhite;

// Stands in for the bold 12-point "MS Sans Serif" of the design.
ui::Font MenuFont(layout::Kind kind) {
  ui::Font font;
  font.families = ui::FontFamilies();
  font.sansSerif = true;
  font.pixelSize = layout::kFontPixels;
  font.bold = true;
  font.underline = kind == layout::Kind::Heading;
  return font;
}

ui::Label* MakeLabel(ui::Page* page, const layout::Row& row, int number, int left, int top, ui::Color colour) {
  auto* label = new ui::Label(page);
  label->SetName("Label" + std::to_string(number));
  label->SetFont(MenuFont(row.kind));
  label->SetCellHeight(layout::kLabelHeight);
  label->SetCaption(row.caption);
  label->SetFontColor(colour);
  label->Move(left, top);
  return label;
}

}  // namespace

TMainForm::TMainForm() : ui::Form(ui::Form::Border::Single) {
  SetName("MainForm");
  BuildLayout();
  // Must follow BuildLayout: FormCreate selects pages of Notebook1, which does not exist before
  // it.
  ui::App().Guard([this] { FormCreate(); });
}

void TMainForm::BuildLayout() {
  SetCaption(kAppTitle);
  SetClientSize(layout::kClientWidth, layout::kClientHeight);
  SetColor(kBlack);
  OnMouseMove = [this] { PointerMove(); };
  OnKeyDown = [this](const ui::KeyEvent& key) { return KeyDown(key); };
  OnFocusMove = [this](bool forward) {
    ui::App().Guard([&] { MoveKeyboardFocus(forward); });
    return true;
  };
  OnClose = [this] { return CloseMenu(); };

  Image1 = new ui::Image(this);
  Image1->SetName("Image1");
  Image1->Move(layout::kImageLeft, layout::kImageTop);
  Image1->LoadPicture(resources::kPicture, "bmp");
  Image1->SetAccessibleName("ORV");
  Image1->OnMouseMove = [this](ui::Image*) { PointerMove(); };

  Notebook1 = new ui::Notebook(this);
  Notebook1->SetName("Notebook1");
  // Flush with the right edge: 453 - 276 puts its left side at 177.
  Notebook1->SetBounds(layout::kClientWidth - layout::kNotebookWidth, 0, layout::kNotebookWidth,
                       layout::kClientHeight);
  Notebook1->SetColor(kBlack);
  // The labels are born with the menu's font: the form's own font would be loaded for
  // nothing before the first frame.
  Notebook1->SetFont(MenuFont(layout::Kind::Item));
  Notebook1->OnMouseMove = [this](ui::Notebook*) { PointerMove(); };

  for (const layout::PageLayout& pageLayout : layout::kPages) {
    ui::Page* page = Notebook1->AddPage(pageLayout.caption);
    for (const layout::Row& row : pageLayout.rows) {
      // Created before the front label, so that it lies beneath it. With an offset of 2, a front
      // label at 10, 20 has its shadow at 12, 22.
      ui::Label* shadow = MakeLabel(page, row, row.shadow, row.left + layout::kShadowOffset,
                                    row.top + layout::kShadowOffset, kGrey);
      ui::Label* front = MakeLabel(page, row, row.front, row.left, row.top, kWhite);
      labels_[shadow->Name()] = shadow;
      labels_[front->Name()] = front;
      // The shadow repeats the front label's caption, so only the front one is offered to
      // assistive tools.
      shadow->SetAccess(ui::Label::Access::Hidden);
      // Headings stop here: they get no handlers and stay out of items_, so neither the highlight
      // nor the keyboard focus reaches them.
      if (row.kind != layout::Kind::Item) continue;
      front->SetAccess(ui::Label::Access::Button);
      front->OnMouseMove = [this](ui::Label* sender) {
        // Focus on another item goes first, so that the keyboard and the pointer never mark two
        // items at once.
        DropKeyboardFocus(sender);
        LabelMouseMove(sender);
      };
      front->OnClick = [this](ui::Label* sender) { LabelClick(sender); };
      items_.push_back(front);
    }
  }
  Notebook1->SetPageIndex(layout::kInitialPage);
}

ui::Label* TMainForm::FindLabel(const std::string& name) const {
  const auto found = labels_.find(name);
  return found == labels_.end() ? nullptr : found->second;
}

bool TMainForm::CloseMenu() {
  // A running copy stops first; the program ends once it has.
  copy::CancelCopy();
  // FormClose may replace this value; only caNone keeps the window open.
  TCloseAction action = TCloseAction::caHide;
  ui::App().Guard([&] { FormClose(action); });
  if (action == TCloseAction::caNone) return false;
  // The application frees its forms when it ends.
  ui::App().Terminate();
  return true;
}
