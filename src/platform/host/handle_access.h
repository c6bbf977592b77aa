#pragma once

#include <string>

#include "platform/host/files.h"

// For the host seam's own files only: the descriptor (on Windows the handle) and root path
// inside a FileHandle.
namespace host {

struct HandleAccess {
  static int& Raw(FileHandle& handle) { return handle.fd_; }
  static int Raw(const FileHandle& handle) { return handle.fd_; }
  static std::string& RootPath(FileHandle& handle) { return handle.rootPath_; }
  static const std::string& RootPath(const FileHandle& handle) { return handle.rootPath_; }
};

}  // namespace host
