/*
 * Settles which CD the menu serves and which page it shows, and tidies up on closing. The root
 * starts as the current directory, gives way to a path among the parameters, and is searched for
 * only if no product was found and none was named. If there is still no product, a message ends
 * the program.
 */
#include <cstdint>

#include "fileutil/fileutil.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/params.h"
#include "platform/ui/application.h"
#include "platform/ui/image.h"
#include "platform/ui/message_box.h"
#include "platform/ui/notebook.h"
#include "shell/cd_search.h"
#include "shell/main_form.h"
#include "shell/products.h"
#include "shell/unusable_cd.h"

namespace {

constexpr int kEverythingPage = 4;

// Sets the page of the products found below CdRoot; returns how many were found.
// damaged tells whether a probe met damage on the medium (code 30), which is no absence.
int ChoosePage(ui::Notebook& notebook, bool& damaged) {
  int found = 0;
  damaged = false;
  for (const ProductProbe& probe : kProductProbes) {
    const std::int16_t result = fileutil::FileCheck(fileutil::ShortString(CdRoot + probe.path));
    damaged = damaged || result == fileutil::FindResult(dos::kReadFault);
    if (result != 0) continue;
    // A later product overrides an earlier one: with the products of pages 0 and 2 found, page 2
    // shows.
    notebook.SetPageIndex(probe.page);
    ++found;
  }
  // The 4 is the number of rows in kProductProbes and must change with it.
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
    // The last parameter that contains ":\" wins.
    CdRoot = s;
    named = true;
  }

  bool damaged = false;
  int found = ChoosePage(*Notebook1, damaged);
  if (found == 0 && !named) {
    const std::string root = cdsearch::FindCd();
    if (!root.empty()) {
      CdRoot = root;
      // Also resets damaged, which from here on describes the new root only.
      found = ChoosePage(*Notebook1, damaged);
    }
  }
  if (found == 0 && damaged && startup::RefuseDamagedCd(dos::kReadFault)) return;
  if (found == 0) {
    ui::App().MessageBox("You must assign a drive letter to the CD!", "Error",
                         ui::MB_ICONEXCLAMATION | ui::MB_OK);
    ui::App().Terminate();
  }
}

void TMainForm::FormClose(TCloseAction& Action) {
  delete Image1;
  // Cleared so that a second run deletes nullptr, which does nothing.
  Image1 = nullptr;
  Action = TCloseAction::caFree;
}
