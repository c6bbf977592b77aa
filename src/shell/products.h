#pragma once

// A product's setup program below CdRoot and the page that it selects.
struct ProductProbe {
  const char* path;
  int page;
};

inline constexpr ProductProbe kProductProbes[] = {
    {"\\ORV3\\DISK1\\SETUP.EXE", 0},
    {"\\ORVQUILL\\SETUP.EXE", 1},
    {"\\ORVVANT\\SETUP.EXE", 2},
    {"\\ORVMARL\\SETUP.EXE", 3},
};
