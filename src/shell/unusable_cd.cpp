/*
 * Builds one text from the drive's host path and the damage, so stderr and the box say the same,
 * and shows it before asking the application to terminate.
 */
#include "shell/unusable_cd.h"

#include <iostream>

#include "fileutil/cd_root.h"
#include "platform/dos/drive_table.h"
#include "platform/mapping/open_drive.h"
#include "platform/ui/application.h"
#include "platform/ui/message_box.h"
#include "shell/main_form.h"

namespace startup {

void ShowUnusableCd(const std::string& problem) {
  ui::App().MessageBox(problem + ".", kAppTitle, ui::MB_ICONSTOP | ui::MB_OK);
}

bool RefuseDamagedCd(dos::ErrorCode code) {
  // front() needs a non-empty string, so an empty CdRoot counts as unmapped.
  const dos::DriveMapping* cd = CdRoot.empty() ? nullptr : dos::Drives().Find(CdRoot.front());
  if (cd == nullptr) return false;
  const std::string problem = cd->hostRoot + " " + mapping::DamageText(cd->hostRoot, code);
  std::cerr << "orvcd: " << problem << "\n" << std::flush;
  ShowUnusableCd(problem);
  ui::App().Terminate(2);
  return true;
}

}  // namespace startup
