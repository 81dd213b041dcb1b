/*
 * Checks the byte-wise and the character-aware searches, with their replace-all forms, against
 * slow scans that try one start after another. The scans take the match rule as a function
 * pointer, so one set of loops serves both forms: one rule compares plain bytes, the other also
 * asks for the type of the bytes in the text. Hand-picked cases pin the boundaries first, then
 * random short texts compare results over a range of starts. Positions count from 1 throughout,
 * and 0 means that nothing was found.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "store/ByteClass.h"
#include "support/ToolBox.h"
#include "tests/store/TestBytes.h"

namespace {

// ---- Plain scans that the skip searches must agree with ----

uint8_t Up(char C)
{
  // Only 61 to 7A move down by 20 hex; bytes from 80 up pass unchanged whether char is signed or
  // not. Both sides of a comparison go through the same cast, so they stay comparable.
  return C >= 'a' && C <= 'z' ? static_cast<uint8_t>(C - 0x20) : static_cast<uint8_t>(C);
}

// B counts from 1 and the whole pattern must fit behind it, since nothing here checks the end of
// T; the scan loops keep to that.
bool BytesMatchAt(const std::string& P, const std::string& T, int32_t B, bool MatchCase)
{
  for (size_t j = 0; j < P.size(); ++j) {
    const char t = T[static_cast<size_t>(B - 1) + j];
    if (MatchCase ? t != P[j] : Up(t) != Up(P[j])) return false;
  }
  return true;
}

// The character-aware match, decided per position with the byte-type queries.
bool CharsMatchAt(const std::string& P, const std::string& T, int32_t B, bool MatchCase)
{
  const auto m = static_cast<int32_t>(P.size());
  // A match may neither start on a second byte nor end on a first byte. The pattern must not be
  // empty, or the second query would look at the byte before B.
  if (TextByteType(T, B) == btTrail || TextByteType(T, B + m - 1) == btLead) return false;
  for (int32_t j = 0; j < m; ++j) {
    const char t = T[static_cast<size_t>(B - 1 + j)], p = P[static_cast<size_t>(j)];
    // The text's byte decides the folding: pattern 83 61 against text 83 41 compares 61 with 41
    // exactly, because 41 is a second byte there, and fails.
    const bool fold = !MatchCase && TextByteType(T, B + j) == btSingle;
    if (fold ? Up(t) != Up(p) : t != p) return false;
  }
  return true;
}

using TMatchAt = bool (*)(const std::string&, const std::string&, int32_t, bool);

int32_t ScanFrom(TMatchAt Match, const std::string& P, const std::string& T, int32_t From,
                 bool MatchCase)
{
  const auto m = static_cast<int32_t>(P.size()), n = static_cast<int32_t>(T.size());
  if (m == 0 || From < 1) return 0;
  // The last start tried is n - m + 1, so a pattern longer than the text or a start too far right
  // skips the loop and gives 0.
  for (int32_t b = From; b + m - 1 <= n; ++b)
    if (Match(P, T, b, MatchCase)) return b;
  return 0;
}

int32_t ScanBackFrom(TMatchAt Match, const std::string& P, const std::string& T, int32_t Pos,
                     bool MatchCase)
{
  const auto m = static_cast<int32_t>(P.size()), n = static_cast<int32_t>(T.size());
  if (m == 0 || Pos < 1 || Pos > n + 1) return 0;
  // Pos limits where a match starts, not where it ends. With n = 7, m = 2 and Pos = 8 the scan
  // begins at 6; the lengths are signed so that a pattern longer than the text gives a start below
  // 1 and no pass.
  for (int32_t b = std::min(Pos, n - m + 1); b >= 1; --b)
    if (Match(P, T, b, MatchCase)) return b;
  return 0;
}

std::string ScanReplace(TMatchAt Match, std::string S, const std::string& P, const std::string& R,
                        bool MatchCase, int32_t& Count)
{
  std::string out;
  Count = 0;
  int32_t from = 1;
  // S itself is never changed, so inserted text is not searched again. For "aaa" with "aa" to "b",
  // the match at 1 moves from to 3, nothing more fits, and the remaining "a" is appended: "ba",
  // count 1.
  for (int32_t b; !P.empty() && (b = ScanFrom(Match, P, S, from, MatchCase)) > 0;
       from = b + static_cast<int32_t>(P.size()), ++Count)
    out += S.substr(static_cast<size_t>(from - 1), static_cast<size_t>(b - from)) + R;
  return Count > 0 ? out + S.substr(static_cast<size_t>(from - 1)) : S;
}

std::string Random(std::mt19937& Rng, const std::string& Alphabet, size_t Length)
{
  std::string s;
  // Alphabet must not be empty, as its size is the divisor.
  for (size_t i = 0; i < Length; ++i) s += Alphabet[Rng() % Alphabet.size()];
  return s;
}

// ---- Worked examples and boundaries ----

TEST(Search, WorkedExamples)
{
  // The match covers bytes 9 to 13 and so ends on the last byte of the text.
  EXPECT_EQ(FindForward("abcab", "xcxaxbxcabcab", true), 9);
  EXPECT_EQ(FindBackward("abcab", "abcabcxbxxxcc", true), 1);
}

TEST(Search, CaseAndOneBytePatterns)
{
  EXPECT_EQ(FindForward("b", "abcabc", true), 2);
  EXPECT_EQ(FindBackward("b", "abcabc", true), 5);
  EXPECT_EQ(FindForward("A", "ab", true), 0);
  EXPECT_EQ(FindForward("A", "ab", false), 1);
  EXPECT_EQ(FindForward("abc", "xABC", false), 2);
  EXPECT_EQ(FindBackward("abc", "aBcx", false), 1);
  // 5B and 7B differ by 20 hex just as a letter's two cases do, so folding by that bit alone would
  // match them wrongly.
  EXPECT_EQ(FindForward("[", "{", false), 0);  // only a-z fold
  // The byte-wise routines fold second bytes too: ア 83 41 matches ヂ 83 61.
  EXPECT_EQ(FindForward(Hex("83 61"), Hex("83 41"), false), 1);
}

TEST(Search, EmptyAndTooLongPatternsFindNothing)
{
  for (bool matchCase : {true, false}) {
    EXPECT_EQ(FindForward("", "abc", matchCase), 0);
    EXPECT_EQ(FindBackward("abc", "", matchCase), 0);
    EXPECT_EQ(FindForward("abcd", "abc", matchCase), 0);
    EXPECT_EQ(FindBackward("abcd", "abc", matchCase), 0);
    // Start 1 is valid here, so the 0 comes from the pattern's length alone.
    EXPECT_EQ(FindFrom("abcd", "abc", 1, matchCase), 0);
    EXPECT_EQ(FindBackFrom("abcd", "abc", 1, matchCase), 0);
  }
}

TEST(Search, FromAndBackFromBoundaries)
{
  const std::string t = "xxabxab";           // n = 7
  EXPECT_EQ(FindFrom("ab", t, 6, true), 6);  // n - m + 1: ends on the last byte
  EXPECT_EQ(FindFrom("ab", t, 7, true), 0);  // n - m + 2
  EXPECT_EQ(FindFrom("ab", t, 0, true), 0);
  EXPECT_EQ(FindFrom("ab", t, 4, true), 6);
  EXPECT_EQ(FindBackFrom("ab", t, 8, true), 6);  // n + 1: the whole text
  EXPECT_EQ(FindBackFrom("ab", t, 9, true), 0);  // n + 2
  EXPECT_EQ(FindBackFrom("ab", t, 0, true), 0);
  EXPECT_EQ(FindBackFrom("ab", "abab", 2, true), 1);
  // The match at 3 runs on to byte 4, past the given position, and still counts.
  EXPECT_EQ(FindBackFrom("ab", "abab", 3, true), 3);
}

TEST(Search, ReplaceAllTakesMatchesLeftToRightWithoutOverlapsOrRescans)
{
  struct Case {
    const char *S, *Pattern, *Replacement, *Result;
    int32_t Count;
  };
  // "aaaa" gives matches at 1 and 3, not at 2, and "aa" with "a" to "aa" stops at two replacements
  // because the new text is not searched.
  const Case cases[] = {{"aaaa", "aa", "b", "bb", 2}, {"aaa", "aa", "b", "ba", 1},
                        {"aa", "a", "aa", "aaaa", 2}, {"xyz", "q", "r", "xyz", 0},
                        {"axbxc", "x", "", "abc", 2}, {"ab", "abc", "z", "ab", 0},
                        {"", "a", "b", "", 0},        {"abc", "", "z", "abc", 0}};
  for (const Case& c : cases) {
    std::string s = c.S;
    EXPECT_EQ(ReplaceAll(s, c.Pattern, c.Replacement, true), c.Count) << c.S;
    EXPECT_EQ(s, c.Result) << c.S;
  }
  std::string s = "Abab";
  EXPECT_EQ(ReplaceAll(s, "AB", "-", false), 2);
  EXPECT_EQ(s, "--");
}

TEST(Search, AgreesWithAPlainScanEverywhere)
{
  // The fixed seed repeats the same cases on every run, so a failure can be reproduced.
  std::mt19937 rng(5);
  for (int round = 0; round < 3000; ++round) {
    // Two letters in both cases and short lengths, the empty text included, make matches, near
    // misses and overlaps frequent.
    const std::string t = Random(rng, "abAB", rng() % 14);
    const std::string p = Random(rng, "abAB", 1 + rng() % 4);
    const auto n = static_cast<int32_t>(t.size());
    for (bool matchCase : {true, false}) {
      EXPECT_EQ(FindForward(p, t, matchCase), ScanFrom(BytesMatchAt, p, t, 1, matchCase))
          << p << " in " << t;
      EXPECT_EQ(FindBackward(p, t, matchCase), ScanBackFrom(BytesMatchAt, p, t, n + 1, matchCase))
          << p << " in " << t;
      // The range goes past both ends: -1, 0 and n + 2 must find nothing, while n + 1 is still
      // valid for the backward search.
      for (int32_t at = -1; at <= n + 2; ++at) {
        EXPECT_EQ(FindFrom(p, t, at, matchCase), ScanFrom(BytesMatchAt, p, t, at, matchCase))
            << p << " in " << t << " from " << at;
        EXPECT_EQ(FindBackFrom(p, t, at, matchCase),
                  ScanBackFrom(BytesMatchAt, p, t, at, matchCase))
            << p << " in " << t << " back from " << at;
      }
      int32_t count;
      // The replacement is not in the alphabet, so each replaced place shows in the result.
      const std::string expected = ScanReplace(BytesMatchAt, t, p, "x", matchCase, count);
      std::string s = t;
      EXPECT_EQ(ReplaceAll(s, p, "x", matchCase), count);
      EXPECT_EQ(s, expected);
    }
  }
}

// ---- The character-aware form ----

TEST(CharSearch, NoMatchOnASecondByteNorFoldingOfSecondBytes)
{
  const std::string a = Hex("83 41"), di = Hex("83 61");  // ア, ヂ
  EXPECT_EQ(FindCharsFrom(di, a, 1, false), 0);
  EXPECT_EQ(FindCharsFrom(a, "x" + a, 1, false), 2);
  EXPECT_EQ(FindCharsFrom("A", a, 1, true), 0);  // 41 is the second byte of ア
  EXPECT_EQ(FindCharsFrom("a", a + "A", 1, false), 3);
  // Start 3 is the second byte of ア and is passed over; the search goes on down to the real letter
  // at 1.
  EXPECT_EQ(FindCharsBackFrom("A", "A" + a, 3, true), 1);
  // A match may not end on the first byte of a character: 83 alone is not ア.
  EXPECT_EQ(FindCharsFrom(Hex("83"), a, 1, true), 0);
  EXPECT_EQ(FindCharsFrom("xa", "XA", 1, false), 1);  // single-byte letters still fold
}

TEST(CharSearch, ReplaceAllLeavesDoubleByteCharactersWhole)
{
  // 表 is 95 5C: its second byte is a backslash.
  const std::string hyo = Hex("95 5C");
  // The bytes are 61 5C 95 5C 5C 62: the backslashes at 2 and 5 are replaced, while the 5C at 4
  // belongs to the character.
  std::string path = "a\\" + hyo + "\\b";
  EXPECT_EQ(ReplaceAllChars(path, "\\", "/", true), 2);
  EXPECT_EQ(path, "a/" + hyo + "/b");
  std::string bytes = "a\\" + hyo;
  EXPECT_EQ(ReplaceAll(bytes, "\\", "/", true), 2);  // the byte-wise form cuts 表 in two
  EXPECT_EQ(bytes, "a/" + Hex("95 2F"));
  std::string text = Hex("83 41 41 83 61 61");  // ア A ヂ a
  EXPECT_EQ(ReplaceAllChars(text, "a", "-", false), 2);
  EXPECT_EQ(text, Hex("83 41 2D 83 61 2D"));
}

TEST(CharSearch, ReplaceAllTakesOnlyTheMatchesItsCallerAccepts)
{
  // A refused match is passed by one byte, so an overlapping later one can still be taken.
  std::vector<int32_t> offered;
  std::string text = "aaaa-aa";
  EXPECT_EQ(ReplaceAllChars(text, "aa", "b", true,
                            [&](int32_t Start) {
                              offered.push_back(Start);
                              return Start != 1;
                            }),
            2);
  EXPECT_EQ(text, "aba-b");
  // Start 1 is refused, 2 is taken and covers 2 and 3, and the next match is offered as 6. Starts
  // count in the original text, as in the shortened result that match lies at 5.
  EXPECT_EQ(offered, (std::vector<int32_t>{1, 2, 6}));
  // Matches inside characters are never offered.
  const std::string so = Hex("83 5C");  // ソ
  std::string path = so + "\\";
  // Both halves share the vector, so the starts of the first must go before the second is checked.
  offered.clear();
  EXPECT_EQ(ReplaceAllChars(path, "\\", "/", true, [&](int32_t Start) {
              offered.push_back(Start);
              return true;
            }),
            1);
  EXPECT_EQ(path, so + "/");
  EXPECT_EQ(offered, (std::vector<int32_t>{3}));
}

TEST(CharSearch, AgreesWithACharacterByCharacterScan)
{
  std::mt19937 rng(9);
  // 83 and 95 are first bytes in Shift-JIS, and 41, 61 and 5C can stand alone or as second bytes,
  // so the same byte changes its role with what precedes it. Random patterns may also begin or end
  // in the middle of a character.
  const std::string alphabet = Hex("83 41 61 5C 95");
  for (int round = 0; round < 3000; ++round) {
    const std::string t = Random(rng, alphabet, rng() % 12);
    const std::string p = Random(rng, alphabet, 1 + rng() % 3);
    const auto n = static_cast<int32_t>(t.size());
    for (bool matchCase : {true, false}) {
      for (int32_t at = -1; at <= n + 2; ++at) {
        EXPECT_EQ(FindCharsFrom(p, t, at, matchCase), ScanFrom(CharsMatchAt, p, t, at, matchCase));
        EXPECT_EQ(FindCharsBackFrom(p, t, at, matchCase),
                  ScanBackFrom(CharsMatchAt, p, t, at, matchCase));
      }
      int32_t count;
      const std::string expected = ScanReplace(CharsMatchAt, t, p, "/", matchCase, count);
      std::string s = t;
      EXPECT_EQ(ReplaceAllChars(s, p, "/", matchCase), count);
      EXPECT_EQ(s, expected);
    }
  }
}

}  // namespace
