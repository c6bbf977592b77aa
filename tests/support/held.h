#pragma once

// What the process holds, for tests that check that a command releases all it took.
namespace test {

// The file descriptors the process holds open; on Windows every handle it holds.
int OpenFileCount();
// The top-level windows on screen, or not, that are not deleted.
int TopLevelWindows();

}  // namespace test
