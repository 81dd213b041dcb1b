// What the benchmarks of the main window share: the window, shown on the offscreen platform, and the
// temporary folder that stands for the executable's folder. The main of bench_frame.cpp makes both
// before any benchmark runs.
#pragma once

#include "app/Frame.h"
#include "tests/TempDir.h"

extern TTempDir* BenchFolder;
extern TFrameForm* BenchFrame;
