#include "store/ByteClass.h"

#include <array>

namespace detail {

namespace {

enum : uint8_t { ssPrevLead = 1, ssLeadRunOdd = 2 };

// The class of byte B and the next state, read left to right: a lead byte followed by a trail
// byte forms a pair; a byte outside a pair is binary when it is in BinaryChars or UndefinedChars,
// when the code page takes it for a lead byte with no trail byte after it, or when it stands where
// the code page expects a trail byte and is none.
TScanStep Step(uint8_t State, uint8_t B, bool NextTrail)
{
  const bool lead = IsLeadByte(B);
  const int type = State & ssPrevLead ? btTrail : (lead && NextTrail ? btLead : btSingle);
  const int codePage = B == 0 ? btSingle : (State & ssLeadRunOdd ? btTrail : (lead ? btLead : btSingle));
  bool binary = false;
  if (type == btSingle) {
    if (BinaryChars.Contains(B) || UndefinedChars.Contains(B))
      binary = true;
    else if (codePage == btLead)
      binary = !NextTrail;
    else if (codePage == btTrail)
      binary = !TrailChars.Contains(B);
  }
  const uint8_t next = static_cast<uint8_t>((type == btLead ? ssPrevLead : 0) |
                                            (lead && !(State & ssLeadRunOdd) ? ssLeadRunOdd : 0));
  return {static_cast<TByteClass>(type | (codePage << bcCodePageShift) | (binary ? bcBinary : 0)), next};
}

}  // namespace

const TScanStep* ScanSteps()
{
  static std::array<TScanStep, 4 * 256 * 2> steps;
  static uint32_t builtFor = LeadBytesGeneration() + 1;
  if (builtFor != LeadBytesGeneration()) {
    for (unsigned state = 0; state < 4; ++state)
      for (unsigned b = 0; b < 256; ++b)
        for (unsigned trail = 0; trail < 2; ++trail)
          steps[state << 9 | b << 1 | trail] =
              Step(static_cast<uint8_t>(state), static_cast<uint8_t>(b), trail != 0);
    builtFor = LeadBytesGeneration();
  }
  return steps.data();
}

}  // namespace detail

int DataByteType(const uint8_t* Data, int32_t Size, int32_t Index)
{
  if (!Data || Size <= 0 || Index < 0 || Index >= Size || Data[Index] == 0) return btSingle;
  if (Index == 0)
    return Size >= 2 && IsCharPair(Data[0], Data[1]) ? btLead : btSingle;
  int32_t k = Index - 1;
  while (k >= 0 && IsCharPair(Data[k], Data[k + 1])) --k;
  const int32_t n = Index - 1 - k;
  if (n % 2 == 1) return btTrail;
  return Index < Size - 1 && IsCharPair(Data[Index], Data[Index + 1])
             ? btLead
             : btSingle;
}

int TextByteType(const std::string& S, int32_t Pos)
{
  if (S.empty() || Pos < 1 || static_cast<size_t>(Pos) > S.size()) return btSingle;
  return DataByteType(Bytes(S), static_cast<int32_t>(S.size()), Pos - 1);
}

int32_t FindChar(uint8_t C, const std::string& S, int32_t From)
{
  const auto len = static_cast<int32_t>(S.size());
  if (From < 1 || From > len) return 0;
  // The byte types are those of the whole string, so the scan starts at its first byte.
  TByteScanner scan(Bytes(S), len);
  while (!scan.AtEnd()) {
    const int32_t i = scan.Index();
    const TByteClass c = scan.Next();
    if (i + 1 >= From && static_cast<uint8_t>(S[static_cast<size_t>(i)]) == C &&
        ByteType(c) == btSingle)
      return i + 1;
  }
  return 0;
}

int CodePageByteType(const uint8_t* Data, int32_t Index)
{
  if (!DoubleByteSupport() || !Data || Index < 0 || Data[Index] == 0) return btSingle;
  int32_t run = 0;
  for (int32_t k = Index - 1; k >= 0 && IsLeadByte(Data[k]); --k) ++run;
  if (run % 2 == 1) return btTrail;
  return IsLeadByte(Data[Index]) ? btLead : btSingle;
}

int CodePageByteType(const std::string& S, int32_t Pos)
{
  if (Pos < 1 || static_cast<size_t>(Pos) > S.size()) return btSingle;
  return CodePageByteType(Bytes(S), Pos - 1);
}

bool IsBinaryByte(const uint8_t* Data, int32_t Size, int32_t Index)
{
  if (!Data || Size <= 0 || Index < 0 || Index >= Size) return false;
  if (DataByteType(Data, Size, Index) != btSingle) return false;
  const uint8_t b = Data[Index];
  if (BinaryChars.Contains(b) || UndefinedChars.Contains(b)) return true;
  switch (CodePageByteType(Data, Index)) {
    case btLead:
      return Index == Size - 1 || !TrailChars.Contains(Data[Index + 1]);
    case btTrail:
      return !TrailChars.Contains(b);
    default:
      return false;
  }
}

namespace {

// Whether a position is binary or, with Controls, below 20 (hex).
template <bool Controls>
bool HasSpecial(const uint8_t* Data, int32_t Size)
{
  return !ScanText<!Controls, false>(
      Data, Size, [](int32_t, int32_t) {},
      [Data](int32_t I, TByteClass C) { return !(IsBinary(C) || (Controls && Data[I] < 0x20)); });
}

}  // namespace

bool HasBinaryByte(const uint8_t* Data, int32_t Size) { return HasSpecial<false>(Data, Size); }

bool HasSpecialByte(const uint8_t* Data, int32_t Size, bool Controls)
{
  return Controls ? HasSpecial<true>(Data, Size) : HasSpecial<false>(Data, Size);
}
