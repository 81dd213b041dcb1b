// The file a document is read from, opened for reading (a regular file only, opened without
// blocking), and its identity: device, inode, size and modification time. A document keeps the
// identity its file had when it was read or last saved, so that a save can tell whether another
// program changed the file since; a partly loaded document also keeps a digest of the bytes that it
// read, so that saving can tell whether the file still begins with them.
#pragma once

#include <sys/stat.h>

#include <QCryptographicHash>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Frame.h"
#include "platform/core/Classes.h"

// The identity of the file St describes, with ReadBytes 0 and no digest.
inline TFrameForm::TSourceFile FileIdentity(const struct stat& St)
{
  TFrameForm::TSourceFile id;
  id.Valid = true;
  id.Device = static_cast<uint64_t>(St.st_dev);
  id.Inode = static_cast<uint64_t>(St.st_ino);
  id.Size = static_cast<int64_t>(St.st_size);
  id.ModTimeNs = static_cast<int64_t>(St.st_mtim.tv_sec) * 1000000000 + St.st_mtim.tv_nsec;
  return id;
}

// The identity of the file at Path, links followed; Valid False when there is none.
inline TFrameForm::TSourceFile FileIdentity(const std::string& Path)
{
  struct stat st;
  return ::stat(Path.c_str(), &st) == 0 ? FileIdentity(st) : TFrameForm::TSourceFile{};
}

// Whether two identities are the same file, unchanged.
inline bool SameFile(const TFrameForm::TSourceFile& A, const TFrameForm::TSourceFile& B)
{
  return A.Valid && B.Valid && A.Device == B.Device && A.Inode == B.Inode && A.Size == B.Size &&
         A.ModTimeNs == B.ModTimeNs;
}

// The digest that TSourceFile keeps: 256 bits, so that a changed beginning never passes for the
// one that was read, and the fastest such digest that Qt offers (several times SHA-256's speed).
inline constexpr QCryptographicHash::Algorithm DigestAlgorithm = QCryptographicHash::Blake2b_256;

// The digest of Size bytes at Data.
inline std::string BytesDigest(const uint8_t* Data, int64_t Size)
{
  QCryptographicHash hash(DigestAlgorithm);
  hash.addData(QByteArrayView(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size)));
  return hash.result().toStdString();
}

class TSourceStream : public TRegularFileStream {
 public:
  using TRegularFileStream::TRegularFileStream;

  // The file's identity as it is now, with ReadBytes 0; Valid False when it cannot be read.
  TFrameForm::TSourceFile Identity() const
  {
    struct stat st;
    return ::fstat(Handle(), &st) == 0 ? FileIdentity(st) : TFrameForm::TSourceFile{};
  }

  // Whether the file still begins with the bytes that Source was read from: Source.ReadBytes
  // bytes with the digest Source.Digest. Leaves the position after what it read.
  bool BeginsWithReadBytes(const TFrameForm::TSourceFile& Source)
  {
    if (!Source.Valid || Size() < Source.ReadBytes) return false;
    SetPosition(0);
    QCryptographicHash hash(DigestAlgorithm);
    std::vector<char> buffer(1 << 20);
    for (int64_t left = Source.ReadBytes; left > 0;) {
      const int32_t n = Read(buffer.data(), static_cast<int32_t>(std::min<int64_t>(left, 1 << 20)));
      if (n <= 0) return false;
      hash.addData(QByteArrayView(buffer.data(), n));
      left -= n;
    }
    return hash.result().toStdString() == Source.Digest;
  }
};
