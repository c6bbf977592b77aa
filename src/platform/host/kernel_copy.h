#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/host/error.h"

// For the *_posix.cpp files only: bytes from one open file to another, in the kernel where
// it can.
namespace host {

// Up to size bytes to dest's position: from the offset given, or else from the source's
// position, which then moves on by what was copied. copy_file_range first, then sendfile
// across file systems, then read and write through a buffer; done < size only at the end
// of the source.
Error KernelCopy(int source, std::optional<std::uint64_t> offset, int dest, std::size_t size, std::size_t& done);

}  // namespace host
