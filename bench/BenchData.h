// The inputs of the benchmarks, the same on every run.
#pragma once

#include <cstddef>
#include <random>
#include <string>

inline constexpr size_t OneMiB = size_t{1} << 20;

// Unbroken double-byte text (亜 repeated).
inline std::string DoubleByteText(size_t Size)
{
  std::string s;
  while (s.size() + 2 <= Size) s += "\x88\x9F";
  return s;
}

inline std::string RandomBytes(size_t Size)
{
  std::mt19937 rng(42);
  std::string s(Size, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xFF);
  return s;
}

// Japanese text as a Shift-JIS file holds it: lines of kanji and kana with some ASCII words and
// half-width katakana, ending in CR LF.
inline std::string ShiftJisText(size_t Size)
{
  std::mt19937 rng(4);
  std::string s, piece;
  s.reserve(Size);
  size_t lineStart = 0;
  for (;;) {
    piece.clear();
    const unsigned pick = rng() % 10;
    if (pick < 7) {
      const unsigned lead = rng() % 2 ? 0x82 + rng() % 2 : 0x88 + rng() % 0x18;  // kana or kanji
      unsigned trail = 0x40 + rng() % 0xBD;
      if (trail == 0x7F) ++trail;
      piece += static_cast<char>(lead);
      piece += static_cast<char>(trail);
    } else if (pick < 9) {
      for (unsigned n = 2 + rng() % 6; n > 0; --n) piece += static_cast<char>('a' + rng() % 26);
      piece += ' ';
    } else {
      piece += static_cast<char>(0xA6 + rng() % 0x3A);  // half-width katakana
    }
    if (s.size() - lineStart > 60 + rng() % 20) piece += "\r\n";
    if (s.size() + piece.size() > Size) break;
    s += piece;
    if (piece.back() == '\n') lineStart = s.size();
  }
  s.resize(Size, 'x');
  return s;
}

// Mostly-ASCII text as source files and logs hold it: lines of words, digits and punctuation, now and
// then a tab or a double-byte character, ending in CR LF.
inline std::string AsciiText(size_t Size)
{
  std::mt19937 rng(5);
  static const char punctuation[] = ".,;:()=-+*/\"'_#<>{}[]!?";
  std::string s;
  s.reserve(Size + 16);
  size_t lineStart = 0;
  while (s.size() < Size) {
    const unsigned pick = rng() % 50;
    if (pick == 0) {
      s += "\x88\x9F";  // a kanji
    } else if (pick == 1) {
      s += '\t';
    } else if (pick < 5) {
      s += punctuation[rng() % (sizeof punctuation - 1)];
    } else if (pick < 8) {
      s += std::to_string(rng() % 10000);
    } else {
      for (unsigned n = 1 + rng() % 9; n > 0; --n) s += static_cast<char>((rng() % 8 ? 'a' : 'A') + rng() % 26);
    }
    s += ' ';
    if (s.size() - lineStart > 40 + rng() % 60) {
      s += "\r\n";
      lineStart = s.size();
    }
  }
  s.resize(Size);
  return s;
}

