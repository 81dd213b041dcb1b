// The file a document is read from, opened for reading (a regular file only, opened without
// blocking), and its identity: device, inode, size and modification time. A partly loaded document keeps the identity its file had when it was read, so
// that saving can tell whether the unread rest is still the one that belongs to it.
#pragma once

#include <sys/stat.h>

#include <cstdint>

#include "app/Frame.h"
#include "platform/core/Classes.h"

class TSourceStream : public TRegularFileStream {
 public:
  using TRegularFileStream::TRegularFileStream;

  // The file's identity as it is now, with ReadBytes 0; Valid False when it cannot be read.
  TFrameForm::TSourceFile Identity() const
  {
    TFrameForm::TSourceFile id;
    struct stat st;
    if (::fstat(Handle(), &st) != 0) return id;
    id.Valid = true;
    id.Device = static_cast<uint64_t>(st.st_dev);
    id.Inode = static_cast<uint64_t>(st.st_ino);
    id.Size = static_cast<int64_t>(st.st_size);
    id.ModTimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return id;
  }

  // Whether the file is still the one Source describes, unchanged.
  bool SameFile(const TFrameForm::TSourceFile& Source) const
  {
    const TFrameForm::TSourceFile now = Identity();
    return Source.Valid && now.Valid && now.Device == Source.Device && now.Inode == Source.Inode &&
           now.Size == Source.Size && now.ModTimeNs == Source.ModTimeNs;
  }
};
