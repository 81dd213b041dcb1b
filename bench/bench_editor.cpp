// The editor pane's layout: setting a large text with word wrap on, and one keystroke in a large text,
// which must lay out again only the paragraph it changes. The pane itself: keys in very long lines,
// and realistic Japanese text opened cold beside QPlainTextEdit.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "platform/gui/Codec.h"
#include "platform/gui/EditLayout.h"
#include "platform/gui/QtFonts.h"
#include "platform/gui/RichEdit.h"

namespace {

// Japanese prose: lines of 40 double-byte characters with a blank now and then, CR LF between them;
// with Paragraphs false one unbroken paragraph.
std::string JapaneseText(size_t Size, bool Paragraphs)
{
  const std::string chars = "\x88\x9F\x8A\xBF\x8E\x9A\x82\xA0\x83\x41";  // 亜漢字あア
  std::string s;
  size_t column = 0;
  while (s.size() < Size) {
    s += chars.substr((s.size() / 2 % 5) * 2, 2);
    if (++column % 17 == 0) s += ' ';
    if (Paragraphs && column % 40 == 0) s += "\r\n";
  }
  s.resize(Size & ~size_t{1});
  return s;
}

constexpr size_t MiB = 1 << 20;

void LayoutSetText(benchmark::State& State, bool Paragraphs)
{
  const std::string text = JapaneseText(MiB, Paragraphs);
  TFixedWidthMeasurer measurer(8);
  TEditLayout layout(&measurer);
  layout.SetWrapWidth(80 * 8);
  for (auto _ : State) {
    layout.SetText(text);
    benchmark::DoNotOptimize(layout.LineCount());
  }
  State.counters["lines"] = layout.LineCount();
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * text.size()));
}
BENCHMARK_CAPTURE(LayoutSetText, lines_1MiB, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LayoutSetText, one_paragraph_1MiB, false)->Unit(benchmark::kMillisecond);

// One character typed and taken away again in the middle of a 256 KB text, in lines of 40
// characters or in one paragraph.
void LayoutKeystroke(benchmark::State& State, bool Paragraphs)
{
  TFixedWidthMeasurer measurer(8);
  TEditLayout layout(&measurer);
  layout.SetWrapWidth(80 * 8);
  layout.SetText(JapaneseText(256 * 1024, Paragraphs));
  const int pos = layout.LineIndex(layout.LineCount() / 2) + 4;
  for (auto _ : State) {
    layout.Replace(pos, 0, "a");
    layout.Replace(pos, 1, "");
  }
  State.counters["keystrokes"] = benchmark::Counter(2.0 * static_cast<double>(State.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(LayoutKeystroke, lines_256KB, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LayoutKeystroke, one_paragraph_256KB, false)->Unit(benchmark::kMicrosecond);

// Overwriting a double-byte character with another in one 256 KB paragraph: the lines after it keep
// their breaks, so the layout stops at the next line.
void LayoutOverwriteInParagraph(benchmark::State& State)
{
  TFixedWidthMeasurer measurer(8);
  TEditLayout layout(&measurer);
  layout.SetWrapWidth(80 * 8);
  layout.SetText(JapaneseText(256 * 1024, false));
  const int pos = layout.CharStart(layout.LineIndex(layout.LineCount() / 2) + 4);
  const std::string old = layout.Text().substr(static_cast<size_t>(pos), 2);
  for (auto _ : State) {
    layout.Replace(pos, 2, "\x82\xA0");
    layout.Replace(pos, 2, old);
  }
}
BENCHMARK(LayoutOverwriteInParagraph)->Unit(benchmark::kMicrosecond);

// The same text laid out whole, for comparison with the keystroke.
void LayoutSetText256K(benchmark::State& State)
{
  const std::string text = JapaneseText(256 * 1024, true);
  TFixedWidthMeasurer measurer(8);
  TEditLayout layout(&measurer);
  layout.SetWrapWidth(80 * 8);
  for (auto _ : State) {
    layout.SetText(text);
    benchmark::DoNotOptimize(layout.LineCount());  // the layout is made when first asked for
  }
}
BENCHMARK(LayoutSetText256K)->Unit(benchmark::kMicrosecond);

// The pane itself, measuring with the IPA Gothic font.
void PaneSetText(benchmark::State& State)
{
  const std::string text = JapaneseText(MiB, true);
  TRichEdit edit;
  edit.resize(700, 430);
  for (auto _ : State) {
    edit.SetText(text);
    benchmark::DoNotOptimize(edit.LineCount());
  }
  State.counters["lines"] = edit.LineCount();
}
BENCHMARK(PaneSetText)->Unit(benchmark::kMillisecond);

void PaneKeystroke(benchmark::State& State)
{
  TRichEdit edit;
  edit.resize(700, 430);
  edit.SetText(JapaneseText(256 * 1024, true));
  const int pos = edit.LineIndex(edit.LineCount() / 2) + 4;
  for (auto _ : State) {
    edit.SetSelStart(pos);
    edit.SetSelText("a");
    edit.SetSelStart(pos);
    edit.SetSelLength(1);
    edit.SetSelText("");
  }
}
BENCHMARK(PaneKeystroke)->Unit(benchmark::kMicrosecond);

// Japanese as it is written: kanji (some far more frequent than others, about 2 700 of the first
// level in all), hiragana, katakana, punctuation, some ASCII words and numbers, lines of 10-60
// characters with CR LF and now and then an empty line. With Breaks false, blanks stand where the
// breaks would.
std::string RealisticJapanese(size_t Size, bool Breaks = true, unsigned Seed = 1)
{
  std::mt19937 rng(Seed);
  std::vector<uint16_t> kanji;
  for (int lead = 0x88; lead <= 0x98; ++lead)
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const int code = lead << 8 | trail;
      if (trail == 0x7F || code < 0x889F || code > 0x9872) continue;
      kanji.push_back(static_cast<uint16_t>(code));
    }
  std::shuffle(kanji.begin(), kanji.end(), rng);
  kanji.resize(2700);
  // Zipf-like frequencies: the k-th kanji about 1/(k+10) as often as the first.
  std::vector<double> weights;
  for (size_t k = 0; k < kanji.size(); ++k) weights.push_back(1.0 / static_cast<double>(k + 10));
  std::discrete_distribution<size_t> pickKanji(weights.begin(), weights.end());
  const char* words[] = {"Qt", "Linux", "OK", "CPU", "HTTP", "2026", "12", "x86", "README", "Shift_JIS"};
  auto pair = [](std::string& S, int Code) {
    S += static_cast<char>(Code >> 8);
    S += static_cast<char>(Code & 0xFF);
  };
  std::string s;
  s.reserve(Size + 256);
  while (s.size() < Size) {
    const int chars = 10 + static_cast<int>(rng() % 51);
    for (int c = 0; c < chars; ++c) {
      const unsigned r = rng() % 100;
      if (r < 38)
        pair(s, kanji[pickKanji(rng)]);
      else if (r < 78)
        pair(s, 0x829F + static_cast<int>(rng() % 83));  // hiragana
      else if (r < 88)
        pair(s, 0x8340 + static_cast<int>(rng() % 63));  // katakana
      else if (r < 94)
        pair(s, rng() % 2 ? 0x8141 : 0x8142);  // 、。
      else if (r < 98) {
        s += words[rng() % 10];
        s += ' ';
      } else
        pair(s, 0x8175 + static_cast<int>(rng() % 2));  // 「」
    }
    s += Breaks ? "\r\n" : " ";
    if (Breaks && rng() % 12 == 0) s += "\r\n";
  }
  // Cut at a character boundary.
  int end = 0;
  while (end + CharLength(s, end) <= static_cast<int>(Size)) end += CharLength(s, end);
  s.resize(static_cast<size_t>(end));
  return s;
}

size_t DistinctCharacters(const std::string& S)
{
  std::set<int> seen;
  for (int i = 0; i < static_cast<int>(S.size());) {
    const int l = CharLength(S, i);
    seen.insert(l == 2 ? static_cast<uint8_t>(S[static_cast<size_t>(i)]) << 8 | static_cast<uint8_t>(S[static_cast<size_t>(i) + 1])
                       : static_cast<uint8_t>(S[static_cast<size_t>(i)]));
    i += l;
  }
  return seen.size();
}

void SendKey(QWidget* W, Qt::Key K, const QString& Text = {})
{
  QKeyEvent press(QEvent::KeyPress, K, Qt::NoModifier, Text);
  QApplication::sendEvent(W, &press);
  QKeyEvent release(QEvent::KeyRelease, K, Qt::NoModifier, Text);
  QApplication::sendEvent(W, &release);
}

// 1 MiB of realistic Japanese set into a fresh pane (a fresh cache of widths each time) before it is
// shown, and painted once: what opening a file costs up to the first paint.
void PaneOpenRealisticCold(benchmark::State& State)
{
  const std::string text = RealisticJapanese(MiB);
  for (auto _ : State) {
    auto edit = std::make_unique<TRichEdit>();
    edit->resize(700, 430);
    edit->SetText(text);
    edit->show();
    edit->viewport()->repaint();
    benchmark::DoNotOptimize(edit->LineCount());
  }
  State.counters["distinct_chars"] = static_cast<double>(DistinctCharacters(text));
}
BENCHMARK(PaneOpenRealisticCold)->Unit(benchmark::kMillisecond);

// The same text in a fresh QPlainTextEdit, decoded beforehand (the decoding is not timed).
void PlainTextEditOpenRealisticCold(benchmark::State& State)
{
  const QString text = SjisToQString(RealisticJapanese(MiB));
  for (auto _ : State) {
    auto edit = std::make_unique<QPlainTextEdit>();
    edit->resize(700, 430);
    edit->setPlainText(text);
    edit->show();
    edit->viewport()->repaint();
    benchmark::DoNotOptimize(edit->blockCount());
  }
}
BENCHMARK(PlainTextEditOpenRealisticCold)->Unit(benchmark::kMillisecond);

// Kanji drawn evenly from every ideograph of the code page, as in a dictionary or a name list: lines
// of 40 with CR LF.
std::string AllKanji(size_t Size)
{
  std::vector<uint16_t> kanji;
  for (int lead = 0x81; lead <= 0xFC; ++lead)
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      if (CharLength(std::string_view(pair, 2), 0) != 2) continue;
      const QString u = SjisToQString(pair, 2);
      if (u.size() != 1) continue;
      const char16_t c = u[0].unicode();
      if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF)) kanji.push_back(static_cast<uint16_t>(lead << 8 | trail));
    }
  std::mt19937 rng(7);
  std::string s;
  s.reserve(Size + 64);
  for (size_t column = 1; s.size() + 2 <= Size; ++column) {
    const uint16_t code = kanji[rng() % kanji.size()];
    s += static_cast<char>(code >> 8);
    s += static_cast<char>(code & 0xFF);
    if (column % 40 == 0 && s.size() + 4 <= Size) s += "\r\n";
  }
  return s;
}

std::string OpenText(const std::string& Kind) { return Kind == "kanji" ? AllKanji(MiB) : RealisticJapanese(MiB); }

// One open in this fresh process: Widget ("pane" or "plain") gets the Kind of text ("prose" or
// "kanji") and paints once, in the pane's font. Prints the milliseconds from the widget's creation to
// its first paint; the text is made and decoded before.
int OpenChild(const std::string& Widget, const std::string& Kind)
{
  const std::string bytes = OpenText(Kind);
  const QString text = Widget == "plain" ? SjisToQString(bytes) : QString();
  (void)QFontDatabase::families();  // the font database is the program's start, not the open
  const QFont font = ToQFont(TFont());
  const auto start = std::chrono::steady_clock::now();
  std::unique_ptr<QAbstractScrollArea> edit;
  if (Widget == "plain") {
    auto* plain = new QPlainTextEdit;
    edit.reset(plain);
    plain->setFont(font);
    plain->resize(700, 430);
    plain->setPlainText(text);
  } else {
    auto* pane = new TRichEdit;
    edit.reset(pane);
    pane->resize(700, 430);
    pane->SetText(bytes);
  }
  edit->show();
  edit->viewport()->repaint();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("%.3f\n", ms);
  return 0;
}

// Writes the Kind of text ("prose" or "kanji") into File, for the comparisons with other programs.
int WriteText(const std::string& Kind, const char* File)
{
  const std::string bytes = OpenText(Kind);
  std::FILE* f = std::fopen(File, "wb");
  const bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return f && std::fclose(f) == 0 && ok ? 0 : 1;
}

// Opening 1 MiB in a fresh process each time, so that no glyph or width is cached: the pane beside
// QPlainTextEdit, on prose and on kanji from the whole code page. Each iteration is one process; the
// time is the child's own from the widget's creation to its first paint.
void OpenFreshProcess(benchmark::State& State, const char* Widget, const char* Kind)
{
  for (auto _ : State) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--open-child"), QString::fromLatin1(Widget), QString::fromLatin1(Kind)});
    if (!child.waitForFinished(60000) || child.exitCode() != 0) {
      State.SkipWithError("the child process failed");
      return;
    }
    State.SetIterationTime(child.readAllStandardOutput().trimmed().toDouble() / 1000.0);
  }
}
#define OPEN_FRESH(Widget, Kind)                                                                                 \
  BENCHMARK_CAPTURE(OpenFreshProcess, Widget##_##Kind, #Widget, #Kind)->UseManualTime()->Iterations(9)->Unit( \
      benchmark::kMillisecond)
OPEN_FRESH(pane, prose);
OPEN_FRESH(plain, prose);
OPEN_FRESH(pane, kanji);
OPEN_FRESH(plain, kanji);

// One typed key at the end of 1 MiB of prose with the repaint that it asks for, run as the event loop
// runs it: the pane beside QPlainTextEdit. The Backspace that takes the key back is not timed.
template <class TEdit>
void KeyAtEnd(benchmark::State& State, TEdit& Edit, QWidget* Target)
{
  Edit.resize(700, 430);
  Edit.show();
  QApplication::processEvents();
  const QString a = QStringLiteral("a");
  for (auto _ : State) {
    const auto start = std::chrono::steady_clock::now();
    SendKey(Target, Qt::Key_A, a);
    QApplication::processEvents();
    State.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    SendKey(Target, Qt::Key_Backspace);
    QApplication::processEvents();
  }
}

void PaneKeyAtEnd(benchmark::State& State)
{
  TRichEdit edit;
  edit.SetText(RealisticJapanese(MiB));
  edit.SetSelStart(static_cast<int>(edit.Text().size()));
  KeyAtEnd(State, edit, &edit);
}
BENCHMARK(PaneKeyAtEnd)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

void PlainTextEditKeyAtEnd(benchmark::State& State)
{
  QPlainTextEdit edit;
  edit.setFont(ToQFont(TFont()));
  edit.setPlainText(SjisToQString(RealisticJapanese(MiB)));
  edit.moveCursor(QTextCursor::End);
  KeyAtEnd(State, edit, &edit);
}
BENCHMARK(PlainTextEditKeyAtEnd)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

// One key, as a real key event and with the repaint it causes, in the middle of a very long line:
// a 1 MiB line without word wrap followed by a short line, or one 16 MiB paragraph with word wrap
// on. Each key is timed alone; the key that takes it back is not timed. Down goes from the middle
// of the long line to the short line (or the next display line), Up comes back to the same x.
enum TLongKey { lkType, lkBackspace, lkDown, lkUp };

void PaneKeyInLongLine(benchmark::State& State, TLongKey Key, bool Wrap, size_t Size)
{
  TRichEdit edit;
  edit.resize(700, 430);
  edit.SetWordWrap(Wrap);
  edit.SetText(RealisticJapanese(Size, false) + "\r\n" + RealisticJapanese(200, false, 2));
  edit.show();
  edit.SetSelStart(static_cast<int>(Size / 2));
  edit.viewport()->repaint();
  QWidget* w = &edit;
  auto timed = [&](Qt::Key K, const QString& Text = {}) {
    const auto start = std::chrono::steady_clock::now();
    SendKey(w, K, Text);
    edit.viewport()->repaint();
    State.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  };
  const QString a = QStringLiteral("a");
  for (auto _ : State) {
    switch (Key) {
      case lkType:
        timed(Qt::Key_A, a);
        SendKey(w, Qt::Key_Backspace);
        break;
      case lkBackspace:
        SendKey(w, Qt::Key_A, a);
        timed(Qt::Key_Backspace);
        break;
      case lkDown:
        timed(Qt::Key_Down);
        SendKey(w, Qt::Key_Up);
        break;
      case lkUp:
        SendKey(w, Qt::Key_Down);
        timed(Qt::Key_Up);
        break;
    }
  }
}
#define LONG_KEY(Name, Key, Wrap, Size) \
  BENCHMARK_CAPTURE(PaneKeyInLongLine, Name, Key, Wrap, Size)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond)
LONG_KEY(type_1MiB_line, lkType, false, MiB);
LONG_KEY(backspace_1MiB_line, lkBackspace, false, MiB);
LONG_KEY(down_1MiB_line, lkDown, false, MiB);
LONG_KEY(up_1MiB_line, lkUp, false, MiB);
LONG_KEY(type_16MiB_paragraph_wrapped, lkType, true, 16 * MiB);
LONG_KEY(backspace_16MiB_paragraph_wrapped, lkBackspace, true, 16 * MiB);
LONG_KEY(down_16MiB_paragraph_wrapped, lkDown, true, 16 * MiB);
LONG_KEY(up_16MiB_paragraph_wrapped, lkUp, true, 16 * MiB);

}  // namespace

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc == 4 && std::strcmp(argv[1], "--open-child") == 0) return OpenChild(argv[2], argv[3]);
  if (argc == 4 && std::strcmp(argv[1], "--write-text") == 0) return WriteText(argv[2], argv[3]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
