// A named memory area shared by the running copies of the program of one user. The area lives as
// long as some copy holds it open: one that no copy holds any more (its copies ended, or crashed)
// starts again filled with zero bytes when it is next opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TSharedMemory {
 public:
  TSharedMemory() = default;
  TSharedMemory(const TSharedMemory&) = delete;
  TSharedMemory& operator=(const TSharedMemory&) = delete;
  ~TSharedMemory() { Close(); }

  // Opens the area Name, Size bytes, or creates it filled with zero bytes. An area of another size
  // is made Size bytes again: emptied when no copy holds it, grown when copies hold a shorter one;
  // one longer than Size that copies hold is left alone. Only an area of this user, readable and
  // writable by this user alone, is opened; any other object of that name is left alone and False
  // returned.
  bool Open(const std::string& Name, size_t Size);
  void Close();

  // The mapped area, or nullptr when there is none or its object no longer holds Size bytes: the
  // object may be cut short from outside while it is mapped, and touching a page past its end
  // would kill the process. Each access takes the view anew.
  uint8_t* View() const;
  size_t Size() const { return FSize; }

 private:
  int FHandle = -1;
  uint8_t* FView = nullptr;
  size_t FSize = 0;
};

// The system's name of the area Name for the current user.
std::string SharedMemoryObjectName(const std::string& Name);
