// The main window on a large document: opening a 1 MiB Shift-JIS text (reading, cutting into
// blocks, rendering every block and counting its lines), switching it to the dump and back (with
// the blocks' line counts kept from the switches before, and without them), one keystroke with its status refresh at the end of a 1 MiB block, and saving a partly loaded 64 MiB
// file set beside cp copying the same file.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/Frame.h"
#include "bench/BenchData.h"
#include "bench/FrameBench.h"
#include "platform/core/Launcher.h"
#include "platform/core/ScriptedPrompts.h"
#include "platform/gui/Forms.h"
#include "platform/gui/RichEdit.h"
#include "tests/TempDir.h"

extern char** environ;

TTempDir* BenchFolder = nullptr;
TFrameForm* BenchFrame = nullptr;

namespace {

TTempDir*& Folder = BenchFolder;
TFrameForm*& Frame = BenchFrame;

std::string TextFile()
{
  static const std::string path = [] {
    std::string p = *Folder / "text1MiB.txt";
    WriteFile(p, ShiftJisText(OneMiB));
    return p;
  }();
  return path;
}

// Block settings: BCount and BSize in KB.
void Settings(int32_t Count, int32_t SizeKB)
{
  Frame->FBCount = Count;
  Frame->FBSize = SizeKB * 1024;
}

void Open(benchmark::State& State, int32_t Count, int32_t SizeKB)
{
  const std::string path = TextFile();
  for (auto _ : State) {
    Settings(Count, SizeKB);
    Frame->LoadDocument(path);
  }
  State.counters["blocks"] = Frame->FBlockCount;
}
BENCHMARK_CAPTURE(Open, one_block, 0, 16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Open, blocks_1024, -1, 1)->Unit(benchmark::kMillisecond);

// Text to dump and back: two mode switches per iteration.
void TextDumpText(benchmark::State& State, int32_t Count, int32_t SizeKB)
{
  Settings(Count, SizeKB);
  Frame->LoadDocument(TextFile());
  for (auto _ : State) {
    Frame->D3Click();
    Frame->N9Click();
  }
  State.counters["blocks"] = Frame->FBlockCount;
}
BENCHMARK_CAPTURE(TextDumpText, one_block, 0, 16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TextDumpText, blocks_1024, -1, 1)->Unit(benchmark::kMillisecond);

// The same switches with nothing kept of the blocks' earlier line counts and lengths: every block is
// rendered and counted again, as on the first switch after a load.
void TextDumpTextUncounted(benchmark::State& State, int32_t Count, int32_t SizeKB)
{
  Settings(Count, SizeKB);
  Frame->LoadDocument(TextFile());
  for (auto _ : State) {
    Frame->FBlockMemo.clear();
    Frame->D3Click();
    Frame->FBlockMemo.clear();
    Frame->N9Click();
  }
  State.counters["blocks"] = Frame->FBlockCount;
}
BENCHMARK_CAPTURE(TextDumpTextUncounted, one_block, 0, 16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TextDumpTextUncounted, blocks_1024, -1, 1)->Unit(benchmark::kMillisecond);

// A character typed at the end of a 1 MiB block, as a key press and release, with the status refresh
// the release brings.
void KeystrokeAtEnd(benchmark::State& State)
{
  Settings(0, 16);
  Frame->LoadDocument(TextFile());
  TRichEdit* edit = Frame->RichEdit1;
  edit->SetSelStart(static_cast<int>(edit->Text().size()));
  for (auto _ : State) QTest::keyClick(edit, 'a');
}
BENCHMARK(KeystrokeAtEnd)->Unit(benchmark::kMicrosecond);

std::string BigFile()
{
  static const std::string path = [] {
    std::string p = *Folder / "big64MiB.bin";
    WriteFile(p, RandomBytes(64 * OneMiB));
    return p;
  }();
  return path;
}

// Save of a 64 MiB file of which the document holds the first 1 MiB: the blocks and the unread rest
// go to a new file that replaces the old one.
void SavePartly64MiB(benchmark::State& State)
{
  const std::string path = BigFile();
  Frame->LoadDocument(path);
  for (auto _ : State) {
    Frame->FDataChanged = true;
    if (!Frame->Save1Click()) State.SkipWithError("save failed");
  }
}
BENCHMARK(SavePartly64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

// cp of the same file, as a whole process.
void Cp64MiB(benchmark::State& State)
{
  const std::string from = BigFile(), to = *Folder / "copy.bin";
  for (auto _ : State) {
    const char* argv[] = {"cp", from.c_str(), to.c_str(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "cp", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      State.SkipWithError("cp did not start");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
  }
}
BENCHMARK(Cp64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// bench_frame --save FILE: opens FILE in the window and saves it once, as a whole process to set
// beside cp (the window's start and the reading of the first blocks included).
int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TScriptedPrompts prompts;
  TLaunchRecorder launcher;
  SetLauncher(&launcher);
  TApplication app(argc, argv);
  TTempDir folder;
  Folder = &folder;
  app.SetExeFolder(folder.Path());
  auto frame = std::make_unique<TFrameForm>();
  Frame = frame.get();
  frame->show();
  QCoreApplication::processEvents();
  if (argc == 3 && std::string(argv[1]) == "--save") {
    frame->LoadDocument(argv[2]);
    const bool saved = frame->Save1Click();
    frame.reset();
    SetLauncher(nullptr);
    return saved ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  frame.reset();
  SetLauncher(nullptr);
  return 0;
}
