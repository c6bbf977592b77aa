#include "copy/tree_copy.h"

#include <array>
#include <cstdint>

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
  std::array<char, kBlock> buffer;
  for (;;) {
    unsigned read = 0;
    dos::Check(source.BlockRead(buffer.data(), kBlock, read));
    StepGauge();
    ui::App().ProcessMessages();
    if (CopyCancelled) return;
    unsigned written = 0;
    dos::Check(dest.BlockWrite(buffer.data(), read, written));
    if (written != read) throw dos::IoError(dos::kDiskFull);
    ui::App().ProcessMessages();
    if (CopyCancelled || read == 0) return;
  }
}

// The stamp goes on after the data is closed; a copy that cannot take it keeps the time
// it was written at.
void StampCopy(const std::string& path, std::uint32_t stamp) {
  dos::File copy(path);
  if (copy.Reset(dos::FileMode::ReadWrite, 1) == 0) {
    fileutil::SetFileStamp(copy, stamp);
    (void)copy.Close();
  }
  (void)dos::IOResult();
}

void CopyFile(const std::string& sourcePath, const std::string& destPath) {
  dos::File source(sourcePath);
  dos::Check(source.Reset(dos::FileMode::ReadOnly, 1));
  std::uint32_t stamp = 0;
  fileutil::GetFileStamp(source, stamp);
  dos::File dest(destPath);
  dos::Check(dest.Rewrite(1));
  CopyData(source, dest);
  dos::Check(source.Close());
  dos::Check(dest.Close());
  StampCopy(destPath, stamp);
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
    if (CopyCancelled) break;
    fileutil::DosResult = static_cast<std::int16_t>(dos::FindNext(entry));
  }
  dos::FindClose(entry);
  if (CopyCancelled) return;
  if (Dest == TargetRoot) FileCopyForm->Gauge1->SetProgress(FileCopyForm->Gauge1->MaxValue());
}

}  // namespace fcopy
