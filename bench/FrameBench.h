// What the main window's benchmarks share (defined in bench_frame.cpp, whose main starts the
// window): the window shown on the offscreen platform, its temporary executable folder, the 1 MiB
// Shift-JIS text as a file there, and the block settings.
#pragma once

#include <cstdint>
#include <string>

class TFrameForm;
class TTempDir;

namespace framebench {

extern TTempDir* Folder;
extern TFrameForm* Frame;
// The file of ShiftJisText(OneMiB), written once.
std::string TextFile();
// Block settings: BCount and BSize in KB.
void Settings(int32_t Count, int32_t SizeKB);

}  // namespace framebench
