/*
 * Finds the CD at program start and selects the notebook page for the products on it. FormCreate
 * sets CdRoot from the current directory, lets a drive path on the command line replace it, and
 * has ChoosePage probe below it. If nothing turns up, a root from cdsearch::FindCd gets a second
 * probe before the error box ends the program.
 */
#include "fileutil/fileutil.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/params.h"
#include "platform/ui/application.h"
#include "platform/ui/image.h"
#include "platform/ui/message_box.h"
#include "platform/ui/notebook.h"
#include "shell/cd_search.h"
#include "shell/main_form.h"
#include "shell/products.h"

namespace {

constexpr int kEverythingPage = 4;

// Sets the page of the products found below CdRoot; returns how many were found.
int ChoosePage(ui::Notebook& notebook) {
  int found = 0;
  for (const ProductProbe& probe : kProductProbes) {
    if (fileutil::FileCheck(fileutil::ShortString(CdRoot + probe.path)) != 0) continue;
    notebook.SetPageIndex(probe.page);
    ++found;
  }
  // Each hit replaces the page set before it, so hits for pages 0 and 2 leave page 2; only all
  // four together give the page for everything.
  if (found == 4) notebook.SetPageIndex(kEverythingPage);
  return found;
}

}  // namespace

void TMainForm::FormCreate() {
  CdRoot = fileutil::ShortString(dos::GetDir(0));
  fileutil::SplitPath(CdRoot, 0);
  bool named = cdsearch::CdNamedByOption;
  for (int i = 1; i <= dos::ParamCount(); ++i) {
    std::string s = fileutil::ShortString(dos::ParamStr(i));
    fileutil::NormalizeName(s);
    if (s.find(":\\") == std::string::npos) continue;
    fileutil::SplitPath(s, 0);
    CdRoot = s;
    named = true;
  }

  int found = ChoosePage(*Notebook1);
  // A CD named by option or argument is not swapped for another one.
  if (found == 0 && !named) {
    const std::string root = cdsearch::FindCd();
    if (!root.empty()) {
      CdRoot = root;
      found = ChoosePage(*Notebook1);
    }
  }
  if (found == 0) {
    ui::App().MessageBox("You must assign a drive letter to the CD!", "Error",
                         ui::MB_ICONEXCLAMATION | ui::MB_OK);
    ui::App().Terminate();
  }
}

void TMainForm::FormClose(TCloseAction& Action) {
  delete Image1;
  Image1 = nullptr;
  Action = TCloseAction::caFree;
}
