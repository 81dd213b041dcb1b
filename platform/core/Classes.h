// Component-model bases: objects, persistent objects, components and notify events.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/SysUtils.h"

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// An object that can take over the contents of another object of its kind.
class TPersistent : public TObject {
 public:
  // Copies Source into this object. The base form refuses every source.
  virtual void Assign(const TPersistent& Source);
};

// A persistent object with an owner and a name. The owner does not delete its components: their
// lifetime is the C++ lifetime of the members or pointers that hold them.
class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* AOwner = nullptr) : FOwner(AOwner) {}

  TComponent* Owner() const { return FOwner; }
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) { FName = Value; }
  // A free integer that the owner may use as a signal.
  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }

 private:
  TComponent* FOwner;
  std::string FName;
  int FTag = 0;
};

// Streams of bytes with a position. Sizes and positions are 64-bit; a single read or write moves
// at most what a 32-bit count holds.
enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
 public:
  // Read and Write move up to Count bytes and return how many they moved; they raise EReadError or
  // EWriteError when the system reports an error.
  virtual int32_t Read(void* Buffer, int32_t Count) = 0;
  virtual int32_t Write(const void* Buffer, int32_t Count) = 0;
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;

  int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(int64_t Value) { Seek(Value, TSeekOrigin::soBeginning); }
  int64_t Size();

  // Read or write exactly Count bytes, else raise EReadError "Stream read error" or EWriteError
  // "Stream write error".
  void ReadBuffer(void* Buffer, int32_t Count);
  void WriteBuffer(const void* Buffer, int32_t Count);
};

// A stream over a growing block of memory.
class TMemoryStream : public TStream {
 public:
  int32_t Read(void* Buffer, int32_t Count) override;
  int32_t Write(const void* Buffer, int32_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;

  const uint8_t* Memory() const { return FData.data(); }
  void SetSize(int64_t Value);
  void Clear();

 private:
  std::vector<uint8_t> FData;
  int64_t FPosition = 0;
};

// File open modes: one access mode, optionally with a share mode. POSIX files have no share modes
// that other programs must respect, so the share modes are taken and not enforced.
enum : uint32_t {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmShareDenyWrite = 0x0020,
  fmCreate = 0xFF00,  // creates the file, or empties an existing one
};

// A stream over a file. Writes that the system takes only in part raise EWriteError.
class TFileStream : public TStream {
 public:
  // Raises EFOpenError, or EFCreateError with fmCreate, when the file cannot be opened.
  TFileStream(const std::string& FileName, uint32_t Mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int32_t Read(void* Buffer, int32_t Count) override;
  int32_t Write(const void* Buffer, int32_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;

  // Closes the file, raising EWriteError when the system reports that written bytes did not
  // reach it. The destructor closes a file that is still open without a report.
  void Close();
  const std::string& FileName() const { return FFileName; }

 protected:
  TFileStream(const std::string& FileName, int Handle) : FFileName(FileName), FHandle(Handle) {}
  int Handle() const { return FHandle; }

 private:
  std::string FFileName;
  int FHandle = -1;
};

// A stream that reads an existing regular file; a link to one is followed. Opening it never waits
// and reading it ends: a pipe, a device, a socket or a folder is refused with EFOpenError, so that
// a FIFO cannot hold the program up and a link to an endless device cannot fill its memory. Every
// file that the program reads whole (documents, lists, settings) is opened through it.
class TRegularFileStream : public TFileStream {
 public:
  explicit TRegularFileStream(const std::string& FileName);
};

// The EFCreateError of a name that something stands at already (EEXIST).
class EFNameTaken : public EFCreateError {
 public:
  using EFCreateError::EFCreateError;
};

// The errors of a file operation that the system refused with Error, naming the file and the
// system's reason: EFCreateError "Cannot create file" (EFNameTaken for a name that is taken),
// EWriteError "Cannot write file".
[[noreturn]] void RaiseFileCreateError(const std::string& FileName, int Error);
[[noreturn]] void RaiseFileWriteError(const std::string& FileName, int Error);

// A file written in place of FileName. The bytes go to a new file, and Commit makes them the
// contents of FileName; until then FileName is untouched, and a stream destroyed without Commit
// leaves nothing behind. Where FileName is a link, the file it names is written and the link
// stays; a link that names nothing is replaced itself.
//
// Commit renames the new file over the old one when that keeps the file itself: it has one link,
// its owner and group can be given to the new file, and its folder may be written; the new file
// then has the old one's permission bits, owner and group. Otherwise the old file is written in
// place: its old bytes are first copied to a safety copy (beside it, or in the safety folder when
// its folder may not be written), then it is emptied, written and flushed, and the safety copy is
// removed. Where the system allows it the new file has no name until Commit, so that a process
// killed while writing leaves no file behind.
class TReplacingFileStream : public TFileStream {
 public:
  // rpKeepExisting claims a name: the constructor or Commit raises EFNameTaken when anything stands
  // at FileName, and never replaces it; of two streams that claim the same name at once, exactly
  // one gets it.
  enum TReplace { rpReplace, rpKeepExisting };

  // Raises EFCreateError when FileName exists and may not be written, or when the new file cannot
  // be made.
  explicit TReplacingFileStream(const std::string& FileName, TReplace Replace = rpReplace);
  ~TReplacingFileStream() override;

  // Raises EWriteError when the bytes cannot be made durable, EFCreateError when the new file
  // cannot be put in place; FileName is then as it was. A failure while the old file is written in
  // place raises EWriteError that names the safety copy, which is kept.
  void Commit();

  // Whether Commit writes the old file in place rather than replacing it.
  bool InPlace() const { return FInPlace; }

 private:
  struct TCreated {
    std::string Target, SideFolder, Temp;  // Temp is empty for a file without a name
    int Handle = -1;
    bool InPlace = false;
  };
  static TCreated CreateFor(const std::string& FileName, TReplace Replace);
  TReplacingFileStream(const std::string& FileName, TReplace Replace, TCreated Created);
  void PutInPlace();
  void WriteInPlace();

  std::string FTarget;
  std::string FSideFolder;  // where the new file and a safety copy are made
  std::string FTempName;
  bool FKeepExisting;
  bool FInPlace;
  bool FCommitted = false;
};

// The folder for the new file and the safety copy of a file whose own folder may not be written
// (the program's backup folder); made when it is first needed. Without one, the system's folder
// for temporary files is taken.
void SetSafetyFolder(const std::string& Folder);
