#pragma once

#include <gtest/gtest.h>

#include <filesystem>

// Setup programs built at test time from the sources in tests/support/setups, for Wine
// and DOSBox to run as a product's setup.
namespace test {

enum class SetupProgram {
  Probe32,    // i686-w64-mingw32-gcc: writes what it sees of its drives to C:\PROBE.TXT
  Probe64,    // the same built by x86_64-w64-mingw32-gcc
  Windows16,  // nasm: a 16-bit (NE) program that copies D:\ORV3\DISK2\ORV31.002 to C:\NE.TXT
  Dos,        // nasm: a DOS program that copies D:\ORV3\DISK1\SETUP.INF to C:\DOS.TXT
};

// Builds the program at path (folders made on the way); the tool's complaint when it
// fails or is missing.
testing::AssertionResult BuildSetupProgram(SetupProgram program, const std::filesystem::path& path);

}  // namespace test
