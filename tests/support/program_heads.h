#pragma once

#include <cstdint>
#include <string>

// The first bytes of program files of each kind, made as linkers lay them out.
namespace test {

inline void PutLittle(std::string& bytes, std::size_t at, std::uint32_t value, std::size_t width) {
  if (bytes.size() < at + width) bytes.resize(at + width, '\0');
  for (std::size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A DOS header of 64 bytes whose e_lfanew points at offset newHeader (0: none).
inline std::string MzHead(std::uint32_t newHeader = 0) {
  std::string head = "MZ";
  head.resize(0x40, '\0');
  PutLittle(head, 0x18, newHeader == 0 ? 0x1C : 0x40, 2);  // e_lfarlc
  PutLittle(head, 0x3C, newHeader, 4);
  return head;
}

inline std::string NeHead() {
  std::string head = MzHead(0x80);
  head.resize(0x80, '\0');
  return head + "NE" + std::string(62, '\0');
}

// magic 0x10B: a 32-bit program; 0x20B: a 64-bit one.
inline std::string PeHead(std::uint16_t magic) {
  std::string head = MzHead(0x80);
  head.resize(0x80, '\0');
  head += std::string("PE\0\0", 4);
  head.resize(0x80 + 4 + 20, '\0');
  PutLittle(head, head.size(), magic, 2);
  head.resize(0x200, '\0');
  return head;
}

// An ELF identification of class 1 (32-bit) or 2 (64-bit).
inline std::string ElfHead(char elfClass) {
  return std::string(
             "\x7F"
             "ELF") +
         elfClass + std::string(59, '\1');
}

}  // namespace test
