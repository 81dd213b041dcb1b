// Random blocks that mix long runs of plain text with every kind of byte that the byte classes
// treat apart, for comparing the fast paths of the scanner and the renderings with simple forms.
#pragma once

#include <random>
#include <string>

inline std::string MixedBytes(std::mt19937& Rng, size_t Size)
{
  auto pick = [&](unsigned Low, unsigned High) { return static_cast<char>(Low + Rng() % (High - Low + 1)); };
  std::string s;
  while (s.size() < Size) {
    switch (Rng() % 12) {
      case 0:
      case 1:
      case 2:  // a run of printable ASCII, tildes and spaces included, across 8- and 16-byte steps
        for (unsigned n = Rng() % 40; n > 0; --n) s += pick(0x20, 0x7E);
        break;
      case 3:
        s += Rng() % 2 ? "\r\n" : "\t";
        break;
      case 4:  // a pair, some of them with a tilde or a byte below 40 as their second byte
        s += Rng() % 2 ? pick(0x81, 0x9F) : pick(0xE0, 0xFC);
        s += Rng() % 4 ? pick(0x40, 0xFC) : (Rng() % 2 ? '~' : pick(0x20, 0x3F));
        break;
      case 5:  // a run of lead bytes, odd or even
        for (unsigned n = 1 + Rng() % 4; n > 0; --n) s += pick(0x81, 0x9F);
        break;
      case 6:
        s += pick(0xA1, 0xDF);  // half-width katakana
        break;
      case 7:
        s += pick(0x00, 0x1F);
        break;
      case 8: {
        static const char undefined[] = {'\x7F', '\x80', '\xA0', '\xFD', '\xFE', '\xFF'};
        s += undefined[Rng() % sizeof undefined];
        break;
      }
      default:
        s += static_cast<char>(Rng() & 0xFF);
    }
  }
  s.resize(Size);
  return s;
}
