// What the tests of the document's blocks, views and files share: documents made to measure,
// opening them with block settings from the command line, and reading the blocks back.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/core/SysUtils.h"
#include "tests/app/FrameTestKit.h"

// While it lives, no file of this process may grow past Limit bytes: writes beyond it fail, as on
// a full disk, for root too.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t Limit)
  {
    ::getrlimit(RLIMIT_FSIZE, &FOld);
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = FOld;
    limit.rlim_cur = Limit;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFileSizeLimit()
  {
    ::setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldHandler);
  }

 private:
  rlimit FOld{};
  void (*FOldHandler)(int) = nullptr;
};

class DocumentTest : public FrameTest {
 protected:
  // Starts the window on File with the block settings of the command line ("-N..", "-S..").
  TFrameForm& Open(const std::string& File, const std::string& Bytes, int Count = 0, int SizeKB = 16)
  {
    WriteFile(File, Bytes);
    return Start({"-N" + std::to_string(Count), "-S" + std::to_string(SizeKB), File});
  }

  std::vector<int32_t> BlockSizes() const
  {
    std::vector<int32_t> sizes;
    for (int32_t k = 0; k < Form->InfoList1.Count(); ++k) sizes.push_back(Form->InfoList1.GetItem(k).Size);
    return sizes;
  }
  // The document in memory: all blocks back to back.
  std::string Document() const
  {
    return std::string(reinterpret_cast<const char*>(Form->InfoList1.Data()),
                       static_cast<size_t>(Form->InfoList1.Size()));
  }
  std::string Editor() const { return Form->RichEdit1->Text(); }
  void Caret(int Pos) { Form->RichEdit1->SetSelStart(Pos); }
  int CaretPos() const { return Form->RichEdit1->SelStart(); }

  // Every shown text, joined, to look for a message in.
  std::string ShownTexts() const
  {
    std::string all;
    for (const std::string& s : Prompts.Shown) all += s + "\n";
    return all;
  }
  size_t Shown(const char* Kind) const
  {
    size_t n = 0;
    for (const auto& r : Prompts.Records) n += r.Kind == Kind;
    return n;
  }
};

// Lines of exactly 16 bytes, CR LF included: "L0000000000001\r\n" and on. Blocks of 1 KB hold 64 of
// them, and a block boundary falls after a line break.
inline std::string Lines16(int Count)
{
  std::string s;
  for (int i = 1; i <= Count; ++i) s += Format("L%013d\r\n", i);
  return s;
}

// Shift-JIS text of Size bytes: kanji and kana with ASCII words, lines ending in CR LF.
inline std::string SjisText(size_t Size, unsigned Seed = 7)
{
  std::mt19937 rng(Seed);
  std::string s;
  s.reserve(Size + 4);
  while (s.size() < Size) {
    const unsigned pick = rng() % 12;
    if (pick < 8) {
      s += static_cast<char>(0x88 + rng() % 0x10);
      s += static_cast<char>(0x40 + rng() % 0x3F);
    } else if (pick < 11) {
      s += static_cast<char>('a' + rng() % 26);
    } else {
      s += "\r\n";
    }
  }
  s.resize(Size, 'x');
  if (Size > 0 && static_cast<uint8_t>(s.back()) >= 0x81) s.back() = 'x';
  return s;
}
