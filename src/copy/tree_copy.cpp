#include "copy/tree_copy.h"

#include <array>
#include <cstdint>

#include "copy/block_stream.h"
#include "copy/fcopy.h"
#include "fileutil/fileutil.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/file.h"
#include "platform/dos/find.h"
#include "platform/ui/application.h"
#include "platform/ui/gauge.h"

namespace fcopy {

std::string TargetRoot;

namespace {

constexpr unsigned kBlock = 2048;

void StepGauge() {
  ui::Gauge* gauge = FileCopyForm->Gauge1;
  // A 32-bit sum that wraps, as the gauge's own type does.
  gauge->SetProgress(static_cast<std::int32_t>(static_cast<std::uint32_t>(gauge->Progress()) + kBlock));
}

// Copies block by block until the end, or until Cancel; a block read when Cancel came
// is not written.
void CopyData(dos::File& source, dos::File& dest) {
  BlockReader reader(source);
  BlockWriter writer(dest);
  std::array<char, kBlock> buffer;
  for (;;) {
    unsigned read = 0;
    dos::Check(reader.BlockRead(buffer.data(), kBlock, read));
    StepGauge();
    ui::App().ProcessMessages();
    if (CopyCancelled) break;
    unsigned written = 0;
    dos::Check(writer.BlockWrite(buffer.data(), read, written));
    ui::App().ProcessMessages();
    if (CopyCancelled || read == 0) break;
  }
  dos::Check(writer.Flush());
}

void CopyFile(const std::string& sourcePath, const std::string& destPath) {
  dos::File source(sourcePath);
  dos::Check(source.Reset(dos::FileMode::ReadOnly, 1));
  std::uint32_t stamp = 0;
  fileutil::GetFileStamp(source, stamp);
  dos::File dest(destPath);
  dos::Check(dest.Rewrite(1));
  CopyData(source, dest);
  // After the last write nothing moves the file's time again, closing included. A copy
  // that cannot take the stamp keeps the time it was written at.
  fileutil::SetFileStamp(dest, stamp);
  dos::Check(source.Close());
  dos::Check(dest.Close());
}

void CopyEntry(const std::string& Source, const std::string& Dest, const dos::SearchRec& entry) {
  const std::string from = fileutil::ShortString(Source + "\\" + entry.Name);
  const std::string to = fileutil::ShortString(Dest + "\\" + entry.Name);
  if ((entry.Attr & dos::faDirectory) != 0) {
    if (entry.Name.starts_with('.')) return;
    fileutil::ForceDir(to);
    CopyTree(from, to);
  } else if ((entry.Attr & dos::faVolumeID) == 0) {
    CopyFile(from, to);
  }
}

}  // namespace

void CopyTree(const std::string& Source, const std::string& Dest) {
  if (CopyCancelled) return;
  dos::SearchRec entry;
  fileutil::DosResult = static_cast<std::int16_t>(
      dos::FindFirst(fileutil::ShortString(Source + "\\*.*"), dos::faAnyFile, entry));
  while (fileutil::DosResult == 0) {
    CopyEntry(Source, Dest, entry);
    // What was passed over (a directory that is there already) leaves no pending result.
    (void)dos::IOResult();
    if (CopyCancelled) break;
    fileutil::DosResult = static_cast<std::int16_t>(dos::FindNext(entry));
  }
  dos::FindClose(entry);
  if (CopyCancelled) return;
  if (Dest == TargetRoot) FileCopyForm->Gauge1->SetProgress(FileCopyForm->Gauge1->MaxValue());
}

}  // namespace fcopy
