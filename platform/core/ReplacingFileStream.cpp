// The one way every file of the program is saved (documents, backups, the settings file, the search
// history): a new file that takes the old one's place on Commit, by a rename where that keeps the
// file itself, else by writing the old file in place behind a safety copy.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/core/Classes.h"
#include "platform/core/CodePage.h"
#include "platform/core/SysUtils.h"

namespace {

std::string SafetyFolderPath;

// The file that saving to FileName writes: the file a link names, so that the link itself stays.
std::string WrittenFile(const std::string& FileName)
{
  struct stat st;
  if (::lstat(FileName.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(FileName.c_str(), nullptr)) {
      std::string target = real;
      std::free(real);
      return target;
    }
  }
  return FileName;
}

std::string FolderOf(const std::string& Path)
{
  const size_t slash = Path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : Path.substr(0, slash);
}

std::string NameOf(const std::string& Path) { return Path.substr(Path.rfind('/') + 1); }

// A name in Folder made of Name and Suffix, Name cut short where the file system would refuse a
// name that long.
std::string NameIn(const std::string& Folder, const std::string& Name, const std::string& Suffix)
{
  const long longest = ::pathconf(Folder.c_str(), _PC_NAME_MAX);
  const size_t room = (longest > 0 ? static_cast<size_t>(longest) : NAME_MAX) - Suffix.size();
  return (Folder == "/" ? std::string() : Folder) + "/" + Name.substr(0, std::min(Name.size(), room)) + Suffix;
}

// Whether this process, with its effective ids, may make and remove entries in Folder.
bool FolderWritable(const std::string& Folder)
{
  return ::faccessat(AT_FDCWD, Folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Whether a new file can be given the owner and group of St: root gives any; anyone else only
// themselves and one of their groups.
bool OwnerCanBeGiven(const struct stat& St)
{
  if (::geteuid() == 0) return true;
  if (St.st_uid != ::geteuid()) return false;
  if (St.st_gid == ::getegid()) return true;
  const int count = ::getgroups(0, nullptr);
  std::vector<gid_t> groups(static_cast<size_t>(std::max(count, 0)));
  const int n = ::getgroups(count, groups.data());
  return std::find(groups.begin(), groups.begin() + std::max(n, 0), St.st_gid) != groups.begin() + std::max(n, 0);
}

std::string SafetyFolder()
{
  std::string folder = SafetyFolderPath;
  if (folder.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    folder = tmp && *tmp ? tmp : "/tmp";
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  ::mkdir(folder.c_str(), 0700);
  return folder;
}

// A file without a name in Folder, or -1 (errno set) when the folder or the system has none.
int OpenUnnamed(const std::string& Folder)
{
#ifdef O_TMPFILE
  // Naming it later goes through /proc; without /proc a named file is made instead.
  static const bool procFds = ::access("/proc/self/fd", X_OK) == 0;
  if (procFds) return ::open(Folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
  errno = EOPNOTSUPP;
  return -1;
}

// A new private file in Folder for a file called Name: without a name where the file system allows
// it (Made empty), else named Name with ".XXXXXX" (Made). -1 (errno set) when it cannot be made.
int OpenNew(const std::string& Folder, const std::string& Name, std::string& Made)
{
  Made.clear();
  const int unnamed = OpenUnnamed(Folder);
  if (unnamed >= 0) return unnamed;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
  Made = NameIn(Folder, Name, ".XXXXXX");
  return ::mkostemp(Made.data(), O_CLOEXEC);
}

// A name for a new entry beside Target that nothing holds now; ".XXXXXX" added with random letters.
std::string FreeNameBeside(const std::string& Target)
{
  static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::atomic<unsigned> counter{0};
  std::mt19937 rng(std::random_device{}() ^ (static_cast<unsigned>(::getpid()) << 8) ^ counter++);
  std::string suffix = ".";
  for (int i = 0; i < 6; ++i) suffix += Letters[rng() % (sizeof Letters - 1)];
  return NameIn(FolderOf(Target), NameOf(Target), suffix);
}

// Gives the file without a name open at Handle a name: Name itself when Exact (which fails with
// EEXIST when it is taken), else a free name beside Name. 0 with the name in Made, or the errno.
int LinkUnnamed(int Handle, const std::string& Name, bool Exact, std::string& Made)
{
  const std::string self = "/proc/self/fd/" + std::to_string(Handle);
  for (int attempt = 0;; ++attempt) {
    Made = Exact ? Name : FreeNameBeside(Name);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, Made.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != EEXIST || Exact || attempt == 100) {
      Made.clear();
      return errno;
    }
  }
}

// Copies the whole of From (from its start) to To at To's position; 0, or the errno of the first
// failure.
int CopyWhole(int From, int To)
{
  std::vector<char> buffer(1 << 20);
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(From, buffer.data(), buffer.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    at += n;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(To, buffer.data() + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return errno;
      if (w == 0) return ENOSPC;
      done += w;
    }
  }
}

void Drop(int Handle, const std::string& Named)
{
  if (Handle >= 0) ::close(Handle);
  if (!Named.empty()) ::unlink(Named.c_str());
}

}  // namespace

void SetSafetyFolder(const std::string& Folder)
{
  SafetyFolderPath = Folder;
}

// Decides how Commit will put the bytes in place, and makes the new file for them: beside the
// target, or in the safety folder when the target is written in place and its folder may not be
// written. A file that is renamed into place gets the target's permission bits, owner and group
// (or the bits that creating it would give); one that only carries bytes to be copied stays private.
TReplacingFileStream::TCreated TReplacingFileStream::CreateFor(const std::string& FileName, TReplace Replace)
{
  TCreated created;
  created.Target = Replace == rpKeepExisting ? FileName : WrittenFile(FileName);
  const std::string& target = created.Target;
  const std::string folder = FolderOf(target);
  struct stat st;
  const bool exists = ::lstat(target.c_str(), &st) == 0 && (!S_ISLNK(st.st_mode) || ::stat(target.c_str(), &st) == 0);
  mode_t mode;
  if (exists) {
    if (Replace == rpKeepExisting) RaiseFileCreateError(FileName, EEXIST);
    if (!S_ISREG(st.st_mode)) RaiseFileCreateError(FileName, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) RaiseFileCreateError(FileName, errno);
    mode = st.st_mode & 07777;
    created.InPlace = st.st_nlink > 1 || !OwnerCanBeGiven(st) || !FolderWritable(folder);
  } else {
    if (errno != ENOENT) RaiseFileCreateError(FileName, errno);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  created.SideFolder = created.InPlace && !FolderWritable(folder) ? SafetyFolder() : folder;

  created.Handle = OpenNew(created.SideFolder, NameOf(target), created.Temp);
  if (created.Handle < 0) RaiseFileCreateError(FileName, errno);
  if (created.InPlace) return created;

  // The owner first: changing it clears the set-user-id and set-group-id bits that fchmod gives.
  struct stat made;
  if (exists && ::fstat(created.Handle, &made) == 0 && (made.st_uid != st.st_uid || made.st_gid != st.st_gid) &&
      ::fchown(created.Handle, st.st_uid, st.st_gid) != 0) {
    // Where the file system refuses the owner after all, the file is written in place; its folder
    // may be written, so the new file stays where it is.
    created.InPlace = true;
    return created;
  }
  if (::fchmod(created.Handle, mode) != 0) {
    const int error = errno;
    Drop(created.Handle, created.Temp);
    RaiseFileCreateError(FileName, error);
  }
  return created;
}

TReplacingFileStream::TReplacingFileStream(const std::string& FileName, TReplace Replace)
    : TReplacingFileStream(FileName, Replace, CreateFor(FileName, Replace))
{
}

TReplacingFileStream::TReplacingFileStream(const std::string& FileName, TReplace Replace, TCreated Created)
    : TFileStream(FileName, Created.Handle),
      FTarget(std::move(Created.Target)),
      FSideFolder(std::move(Created.SideFolder)),
      FTempName(std::move(Created.Temp)),
      FKeepExisting(Replace == rpKeepExisting),
      FInPlace(Created.InPlace)
{
}

TReplacingFileStream::~TReplacingFileStream()
{
  if (!FCommitted && !FTempName.empty()) ::unlink(FTempName.c_str());
}

void TReplacingFileStream::Commit()
{
  if (FInPlace) {
    WriteInPlace();
  } else {
    if (::fsync(Handle()) != 0) RaiseFileWriteError(FileName(), errno);
    PutInPlace();
  }
  FCommitted = true;
}

// Gives the new file the target's name: a rename of the named file, or a link to the file without
// a name (first under a free name beside the target when the target is to be replaced, since a link
// never replaces).
void TReplacingFileStream::PutInPlace()
{
  if (FTempName.empty()) {
    // The target itself when it must not be replaced, else a name that the rename moves over it.
    const int error = LinkUnnamed(Handle(), FTarget, FKeepExisting, FTempName);
    if (error != 0) RaiseFileCreateError(FileName(), error);
  }
  const std::string named = FTempName;
  try {
    Close();
  } catch (...) {
    ::unlink(named.c_str());
    FTempName.clear();
    throw;
  }
  if (FKeepExisting) {
    // Linked under the claimed name already when the file had no name; a named file is linked
    // there, which fails when the name is taken, and its own name goes.
    if (named != FTarget) {
      const int result = ::link(named.c_str(), FTarget.c_str());
      const int error = errno;
      ::unlink(named.c_str());
      FTempName.clear();
      if (result != 0) RaiseFileCreateError(FileName(), error);
    }
    return;
  }
  if (::rename(named.c_str(), FTarget.c_str()) != 0) {
    const int error = errno;
    ::unlink(named.c_str());
    FTempName.clear();
    RaiseFileCreateError(FileName(), error);
  }
}

// Writes the new bytes into the target itself, behind a safety copy of its old bytes that is
// removed once the new ones are durable, and kept and named in the error when they are not.
void TReplacingFileStream::WriteInPlace()
{
  const int out = ::open(FTarget.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (out < 0) RaiseFileCreateError(FileName(), errno);
  // The safety copy gets its name only once it holds the old bytes, where the system allows it,
  // so that a process killed while copying leaves nothing behind.
  std::string safety;
  const int copy = OpenNew(FSideFolder, NameOf(FTarget), safety);
  int error = copy < 0 ? errno : CopyWhole(out, copy);
  if (error == 0 && ::fsync(copy) != 0) error = errno;
  if (error == 0 && safety.empty())
    error = LinkUnnamed(copy, NameIn(FSideFolder, NameOf(FTarget), std::string()), false, safety);
  if (copy >= 0 && ::close(copy) != 0 && error == 0) error = errno;
  if (error != 0) {
    ::close(out);
    if (!safety.empty()) ::unlink(safety.c_str());
    RaiseFileCreateError(NameIn(FSideFolder, NameOf(FTarget), ".XXXXXX"), error);
  }

  error = ::ftruncate(out, 0) != 0 ? errno : CopyWhole(Handle(), out);
  if (error == 0 && ::fsync(out) != 0) error = errno;
  if (::close(out) != 0 && error == 0) error = errno;
  if (error != 0)
    throw EWriteError(Format("Cannot write file \"%s\". %s", ToCodePage932(FileName()), SystemErrorText(error)) +
                      "\r\n" + Format("Its old contents are kept in \"%s\".", ToCodePage932(safety)));
  ::unlink(safety.c_str());
  if (!FTempName.empty()) ::unlink(FTempName.c_str());
  FTempName.clear();
  Close();
}
