#pragma once

#include <string>

namespace programs {

// What a program file is, from its first bytes.
enum class ExeKind {
  Native,  // an ELF program or a "#!" script
  Dos,     // "MZ" with no newer header
  Win16,   // "MZ" with an "NE" header
  Win32,   // "MZ" with a "PE" header of a 32-bit program
  Win64,   // "MZ" with a "PE" header of a 64-bit program
  Unknown,
};

// Reads the kind of the program that a DOS path names: 0, or the DOS code of the
// failed open or read (left for the caller, not as the pending result).
[[nodiscard]] int ReadExeKind(const std::string& dosPath, ExeKind& kind);

// The kind from the file's first bytes (at most the first 4 KB).
ExeKind ExeKindOf(const std::string& head);

// Whether wine runs it, and whether it needs a wine that can run 32-bit programs.
bool RunsUnderWine(ExeKind kind);
bool Needs32BitWine(ExeKind kind);

// "a 16-bit Windows program" ...; empty for native and unknown files.
std::string KindName(ExeKind kind);

// What runs a program of this kind, for a user whose host has none of it: a sentence.
std::string WhatRunsIt(ExeKind kind);

}  // namespace programs
