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

// Whether wine runs it, and whether it needs a wine that can run 32-bit programs. DOS
// programs run in DOSBox.
bool RunsUnderWine(ExeKind kind);
bool Needs32BitWine(ExeKind kind);

// Whether a program on a CD image needs the CD as host files to run: DOSBox reads an
// image itself, and a file that is no program runs nowhere.
bool NeedsHostFiles(ExeKind kind);

// "a 16-bit Windows program" ...; empty for native and unknown files.
std::string KindName(ExeKind kind);

// What runs a program of this kind and the commands that install it on Debian, for a
// user whose host lacks it: a sentence. haveWine: Wine is there, without what the
// program needs.
std::string WhatRunsIt(ExeKind kind, bool haveWine);

}  // namespace programs
