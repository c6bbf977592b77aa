#include "platform/programs/exe_kind.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/dos/dos_error.h"
#include "platform/dos/file.h"

namespace programs {
namespace {

// Newer headers lie within the first 4 KB in every program linkers write.
constexpr unsigned kHeadSize = 4096;
constexpr std::size_t kNewHeaderOffset = 0x3C;  // e_lfanew
constexpr std::size_t kPeMagicOffset = 24;      // of the optional header, after "PE\0\0" and the file header
constexpr std::uint16_t kPe32PlusMagic = 0x20B;

// Assembles a little-endian number byte by byte, whatever the host's byte order: 0B 02 gives 0x0B
// + (0x02 << 8) = 0x20B. The caller must have checked that at + width lies within bytes, and width
// may be at most 4.
std::uint32_t Little(std::string_view bytes, std::size_t at, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i)
    value |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
  return value;
}

ExeKind NewExeKind(std::string_view head) {
  if (head.size() < kNewHeaderOffset + 4) return ExeKind::Dos;
  const std::size_t header = Little(head, kNewHeaderOffset, 4);
  // An offset below 0x40 would point into the DOS header itself, and one past the bytes read
  // cannot be followed; both count as a plain DOS program.
  if (header < kNewHeaderOffset + 4 || header >= head.size()) return ExeKind::Dos;
  const std::string_view rest = head.substr(header);
  if (rest.starts_with("NE")) return ExeKind::Win16;
  // The explicit length keeps the two zero bytes in the comparison; without it the literal would
  // end after "PE".
  if (!rest.starts_with(std::string_view("PE\0\0", 4))) return ExeKind::Dos;
  // A header cut off before its magic, with fewer than 26 bytes left, falls through to Win32.
  if (rest.size() >= kPeMagicOffset + 2 && Little(rest, kPeMagicOffset, 2) == kPe32PlusMagic)
    return ExeKind::Win64;
  return ExeKind::Win32;
}

}  // namespace

ExeKind ExeKindOf(const std::string& head) {
  const std::string_view start(head);
  // The literal is split because "E" is a hex digit and would otherwise be taken into the \x7F
  // escape.
  if (start.starts_with("\x7F"
                        "ELF") ||
      start.starts_with("#!"))
    return ExeKind::Native;
  if (start.starts_with("MZ")) return NewExeKind(start);
  return ExeKind::Unknown;
}

int ReadExeKind(const std::string& dosPath, ExeKind& kind) {
  dos::File file(dosPath);
  std::string head(kHeadSize, '\0');
  unsigned got = 0;
  int code = file.Reset(dos::FileMode::ReadOnly, 1);
  if (code == 0) code = file.BlockRead(head.data(), kHeadSize, got);
  if (code != 0) {
    dos::IOResult();  // the caller reports it
    return code;
  }
  // A file shorter than the block leaves zero padding behind, which must not pass for content in
  // the size checks.
  head.resize(got);
  kind = ExeKindOf(head);
  return 0;
}

bool RunsUnderWine(ExeKind kind) {
  return kind == ExeKind::Win16 || kind == ExeKind::Win32 || kind == ExeKind::Win64;
}

// 16-bit programs run in wine's 32-bit process; a 32-bit one needs it too, unless the
// wine is a 32-bit one itself.
bool Needs32BitWine(ExeKind kind) { return kind == ExeKind::Win16 || kind == ExeKind::Win32; }

bool NeedsHostFiles(ExeKind kind) { return kind == ExeKind::Native || RunsUnderWine(kind); }

std::string KindName(ExeKind kind) {
  switch (kind) {
    case ExeKind::Dos:
      return "a DOS program";
    case ExeKind::Win16:
      return "a 16-bit Windows program";
    case ExeKind::Win32:
      return "a 32-bit Windows program";
    case ExeKind::Win64:
      return "a 64-bit Windows program";
    case ExeKind::Native:
    case ExeKind::Unknown:
      break;
  }
  return {};
}

std::string WhatRunsIt(ExeKind kind, bool haveWine) {
  // Debian's 32-bit Wine is an i386 package, which apt finds once that architecture is added.
  const std::string wine32 = "dpkg --add-architecture i386 && apt-get update && apt-get install " +
                             std::string(haveWine ? "wine32:i386" : "wine wine32:i386");
  switch (kind) {
    case ExeKind::Dos:
      return "It runs in DOSBox (Debian: the dosbox package) or in a PC emulator.";
    case ExeKind::Win16:
    case ExeKind::Win32:
      return "It runs under Wine with 32-bit support (Debian: " + wine32 + ") or in a PC emulator.";
    case ExeKind::Win64:
      return "It runs under Wine (Debian: the wine package) or in a PC emulator.";
    case ExeKind::Native:
    case ExeKind::Unknown:
      break;
  }
  return {};
}

}  // namespace programs
