#pragma once

#include <memory>
#include <string>

#include "platform/dos/dos_error.h"
#include "platform/dos/drive.h"
#include "platform/dos/drive_table.h"

// How DOS paths find their drive and entry; shared by the parts of the DOS layer only.
namespace dos::detail {

struct Resolved {
  char letter = 'C';
  std::shared_ptr<Drive> drive;
  bool readOnlyDrive = false;
  DosNames path;  // the components as given
  Lookup lookup;

  bool IsRoot() const { return path.empty(); }
  bool Exists() const { return lookup.exists; }
  bool IsDirectory() const { return lookup.exists && (lookup.entry.attr & faDirectory) != 0; }
  bool IsReadOnly() const { return (lookup.entry.attr & faReadOnly) != 0; }
  const std::string& LastName() const { return path.back(); }
};

// Every folder on the way must exist (else 3); the last component may be missing, which
// leaves Exists() false. 15 for a drive that is not mapped or whose medium is gone.
ErrorCode Resolve(const DosPath& path, Resolved& out);
ErrorCode Resolve(const std::string& path, Resolved& out);

// Leaves a failure as the pending I/O result and passes it on.
ErrorCode Fail(ErrorCode code);

}  // namespace dos::detail
