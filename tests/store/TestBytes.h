// Byte strings for the store's tests.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// "41 81 0D" -> the bytes 41 81 0D.
inline std::string Hex(const std::string& Text)
{
  std::istringstream in(Text);
  std::string out, pair;
  while (in >> pair) out += static_cast<char>(std::stoi(pair, nullptr, 16));
  return out;
}

inline const uint8_t* U(const std::string& S) { return reinterpret_cast<const uint8_t*>(S.data()); }
inline int32_t N(const std::string& S) { return static_cast<int32_t>(S.size()); }
