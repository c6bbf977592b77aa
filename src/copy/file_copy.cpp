#include "copy/file_copy.h"

#include <cstdint>

#include "copy/block_stream.h"
#include "copy/progress_window.h"
#include "fileutil/fileutil.h"
#include "platform/dos/directories.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/file.h"
#include "platform/ui/application.h"

namespace copy {
namespace {

// True when the copy holds the whole source: the read of its end came before a cancel.
bool CopyData(CopySession& session, dos::File& source, dos::File& dest) {
  BlockPipe pipe(source, dest);
  bool complete = false;
  for (;;) {
    unsigned read = 0;
    dos::Check(pipe.Read(read));
    session.FileCopyForm->StepGauge();
    ui::App().ProcessMessagesOnClock();
    if (session.CopyCancelled) {
      complete = read == 0;
      break;
    }
    pipe.Write();
    ui::App().ProcessMessagesOnClock();
    if (read == 0) {
      complete = true;
      break;
    }
    if (session.CopyCancelled) break;
  }
  if (complete) dos::Check(pipe.Flush());
  return complete;
}

// A cut copy would look complete beside the others: it goes, whatever its close says.
void RemoveCut(dos::File& dest) {
  (void)dest.Close();
  (void)dos::Erase(dest.Name());
  (void)dos::IOResult();
}

void Copy(CopySession& session, dos::File& source, dos::File& dest) {
  dos::Check(source.Reset(dos::FileMode::ReadOnly, 1));
  std::uint32_t stamp = 0;
  fileutil::GetFileStamp(source, stamp);
  dos::Check(dest.Rewrite(1));
  bool complete = false;
  try {
    complete = CopyData(session, source, dest);
  } catch (const dos::IoError&) {
    // A full disk cuts the copy as Cancel does.
    RemoveCut(dest);
    throw;
  }
  if (!complete) {
    RemoveCut(dest);
    dos::Check(source.Close());
    return;
  }
  // After the last write nothing moves the file's time again, closing included. A copy
  // that cannot take the stamp keeps the time it was written at.
  fileutil::SetFileStamp(dest, stamp);
  dos::Check(source.Close());
  dos::Check(dest.Close());
}

}  // namespace

void CopyFile(CopySession& session, const std::string& Source, const std::string& Dest) {
  dos::File source(Source);
  dos::File dest(Dest);
  Copy(session, source, dest);
}

void CopyFile(CopySession& session, const dos::Folder& From, const dos::Folder& To, const std::string& Name) {
  dos::File source(From, Name);
  dos::File dest(To, Name);
  Copy(session, source, dest);
}

}  // namespace copy
