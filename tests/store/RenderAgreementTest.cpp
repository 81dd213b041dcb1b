// The renderings agree byte for byte with simple forms built on the per-position byte routines,
// over random blocks that mix long runs of plain text with every kind of special byte.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "MixedBytes.h"
#include "TestBytes.h"
#include "store/DataList.h"

namespace {

constexpr char Digits[] = "0123456789ABCDEF";

// The byte type and the binary decision of every position, each found on its own.
struct TPositions {
  std::vector<int> Type;
  std::vector<bool> Binary;
};

// Both vectors get one entry per byte of S, so the index of a byte also fits them. An empty block
// gives empty vectors.
TPositions Classify(const std::string& S)
{
  TPositions p;
  for (int32_t i = 0; i < N(S); ++i) {
    p.Type.push_back(DataByteType(U(S), N(S), i));
    p.Binary.push_back(IsBinaryByte(U(S), N(S), i));
  }
  return p;
}

// The high half goes first: 0x4A becomes "4A", always two uppercase digits.
void PutHex(std::string& Out, uint8_t B)
{
  Out += Digits[B >> 4];
  Out += Digits[B & 15];
}

std::string SimpleText(const std::string& S, bool Controls)
{
  const TPositions p = Classify(S);
  auto special = [&](size_t j) { return p.Binary[j] || (Controls && static_cast<uint8_t>(S[j]) < 0x20); };
  bool any = false;
  for (size_t j = 0; j < S.size(); ++j) any = any || special(j);
  // Without a special byte the text is the block itself, and its tildes stay single. They are
  // doubled only once the block has an escape.
  if (!any) return S;
  std::string out;
  bool open = false;
  for (size_t j = 0; j < S.size(); ++j) {
    // A run of special bytes shares one pair of tildes. 61 00 01 7E gives a~0001~~~: the third
    // tilde closes the run and the last two are the doubled 7E.
    if (special(j)) {
      if (!open) out += '~';
      open = true;
      PutHex(out, static_cast<uint8_t>(S[j]));
      continue;
    }
    if (open) out += '~';
    open = false;
    out += S[j];
    // The second byte of a pair is copied along with its lead, so a 7E there is never taken for a
    // tilde and doubled.
    if (p.Type[j] == btLead) out += S[++j];
    else if (S[j] == '~') out += '~';
  }
  if (open) out += '~';
  return out;
}

std::string SimpleDump(const std::string& S, uint32_t Address)
{
  const TPositions p = Classify(S);
  std::string out;
  const uint32_t start = Address % 16;
  // Rounds up over the unused columns before the first byte: 20 bytes at address 26 start in
  // column 10, and (10 + 20 + 15) / 16 gives 2 lines.
  const size_t lines = S.empty() ? 0 : (start + S.size() + 15) / 16;
  size_t i = 0;
  for (size_t l = 0; l < lines; ++l) {
    std::string line(76, ' ');
    // Unsigned arithmetic, so the line after FFFFFFF0 is 00000000.
    const uint32_t a = Address - start + static_cast<uint32_t>(16 * l);
    for (int d = 0; d < 8; ++d) line[static_cast<size_t>(d)] = Digits[(a >> (28 - 4 * d)) & 15];
    // k counts columns from 1. Pair k stands at 3k + 7, from 10 to 56, and its character at 58 +
    // k, from 59 to 74. Place 75 is left for the second byte of a pair that crosses the line end;
    // the next line then shows a space for that byte.
    for (size_t k = l == 0 ? start + 1 : 1; k <= 16 && i < S.size(); ++k, ++i) {
      const auto b = static_cast<uint8_t>(S[i]);
      line[3 * k + 7] = Digits[b >> 4];
      line[3 * k + 8] = Digits[b & 15];
      if (k == 9) line[33] = '-';
      char shown = static_cast<char>(b);
      if (b < 0x20 || p.Binary[i])
        shown = '.';
      else if (p.Type[i] == btLead && k == 16)
        line[75] = S[i + 1];
      else if (p.Type[i] == btTrail && k == 1)
        shown = ' ';
      line[58 + k] = shown;
    }
    out += line + "\r\n";
  }
  return out;
}

std::string SimpleCrystal(const std::string& S)
{
  const TPositions p = Classify(S);
  std::string out;
  // Only the last byte of a binary run can give a space, and only between text: 41 00 01 43
  // becomes "A C", while runs at either end vanish.
  for (size_t j = 0; j < S.size(); ++j)
    if (!p.Binary[j])
      out += S[j];
    else if (!out.empty() && j + 1 < S.size() && !p.Binary[j + 1])
      out += ' ';
  return out;
}

std::string SimpleBinary(const std::string& S)
{
  const TPositions p = Classify(S);
  std::string out = S;
  for (size_t j = 0; j < S.size(); ++j)
    if (p.Binary[j]) out[j] = '.';
  return out;
}

// A block of the mix, now and then one that is plain text but for a byte or two, or all plain.
std::string Block(std::mt19937& Rng, int N)
{
  std::string s = MixedBytes(Rng, Rng() % 300);
  if (N % 3 == 0)
    for (char& c : s)
      if (static_cast<uint8_t>(c) < 0x20 || static_cast<uint8_t>(c) > 0x7E) c = static_cast<char>('a' + Rng() % 26);
  // Comes after the replacement above, which would otherwise turn the odd byte back into a letter.
  if (N % 6 == 0 && !s.empty()) s[Rng() % s.size()] = static_cast<char>(Rng() & 0xFF);
  return s;
}

}  // namespace

TEST(RenderAgreement, EveryRenderingMatchesItsSimpleFormOnMixedBlocks)
{
  std::mt19937 rng(19);
  for (bool dbcs : {true, false}) {
    SetDoubleByteSupport(dbcs);
    for (int n = 0; n < 2000; ++n) {
      const std::string s = Block(rng, n);
      // Every fifth address lies in the last 32 below the 32-bit limit, so that longer blocks wrap
      // past zero.
      const uint32_t address = n % 5 == 0 ? 0xFFFFFFE0u + rng() % 32 : rng() % 40;
      SCOPED_TRACE(std::to_string(dbcs) + " " + std::to_string(n));
      ASSERT_EQ(EscapeText(U(s), N(s), false), SimpleText(s, false));
      ASSERT_EQ(EscapeText(U(s), N(s), true), SimpleText(s, true));
      ASSERT_EQ(DumpText(U(s), N(s), address), SimpleDump(s, address)) << address;
      ASSERT_EQ(CrystalText(U(s), N(s)), SimpleCrystal(s));
      ASSERT_EQ(BinaryText(U(s), N(s)), SimpleBinary(s));
    }
  }
  // The last pass left double-byte support off, and the setting outlives this test.
  SetDoubleByteSupport(true);
}

// A dump written a few lines at a time into a buffer that held other characters is the dump.
TEST(RenderAgreement, DumpWrittenInPiecesIsTheWholeDump)
{
  std::mt19937 rng(23);
  for (int n = 0; n < 300; ++n) {
    const std::string s = Block(rng, n);
    const uint32_t address = rng() % 40;
    const std::string whole = DumpText(U(s), N(s), address);
    TDumpWriter writer(U(s), N(s), address);
    ASSERT_EQ(writer.LineCount() * DumpLineLength, whole.size());
    const size_t most = 1 + n % 4;
    std::string pieces, buffer;
    for (;;) {
      // Refilled before each call, so a column the writer fails to set shows up as '#'.
      buffer.assign(most * DumpLineLength, '#');
      const size_t lines = writer.Write(buffer.data(), most);
      if (lines == 0) break;
      ASSERT_LE(lines, most);
      pieces.append(buffer, 0, lines * DumpLineLength);
    }
    ASSERT_EQ(pieces, whole) << n;
  }
  // A null block counts as empty whatever its size says, so the single character is room enough.
  TDumpWriter none(nullptr, 5, 0);
  char c = '#';
  EXPECT_EQ(none.LineCount(), 0u);
  EXPECT_EQ(none.Write(&c, 1), 0u);
}
