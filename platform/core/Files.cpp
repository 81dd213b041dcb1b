#include "platform/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <climits>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/core/Classes.h"
#include "platform/core/CodePage.h"
#include "platform/core/SysUtils.h"

namespace {

QString ToQString(const std::string& Path)
{
  return QFile::decodeName(QByteArray::fromStdString(Path));
}
std::string FromQString(const QString& Path)
{
  return QFile::encodeName(Path).toStdString();
}

}  // namespace

std::string ApplicationExeName()
{
  if (!QCoreApplication::instance()) return std::string();
  return FromQString(QCoreApplication::applicationFilePath());
}

std::string ExtractFilePath(const std::string& Path)
{
  const size_t slash = Path.rfind('/');
  return slash == std::string::npos ? std::string() : Path.substr(0, slash + 1);
}

std::string ExtractFileName(const std::string& Path)
{
  const size_t slash = Path.rfind('/');
  return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

std::string ExtractFileDir(const std::string& Path)
{
  const size_t slash = Path.rfind('/');
  if (slash == std::string::npos) return std::string();
  return Path.substr(0, slash == 0 ? 1 : slash);
}

std::string IncludeTrailingPathDelimiter(const std::string& Path)
{
  return !Path.empty() && Path.back() == '/' ? Path : Path + '/';
}

std::string ExpandFileName(const std::string& Path)
{
  if (Path.empty()) return std::string();
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(Path, ec);
  if (ec) return Path;
  return p.lexically_normal().string();
}

bool FileExists(const std::string& Path)
{
  struct stat st;
  return !Path.empty() && ::stat(Path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& Path)
{
  struct stat st;
  return !Path.empty() && ::stat(Path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ReadFileBytes(const std::string& Path)
{
  TRegularFileStream file(Path);
  std::string bytes;
  char buffer[65536];
  while (const int32_t n = file.Read(buffer, sizeof buffer)) bytes.append(buffer, static_cast<size_t>(n));
  return bytes;
}

void WriteFileReplacing(const std::string& Path, const std::string& Bytes)
{
  TReplacingFileStream file(Path);
  if (Bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw EWriteError(Format("Cannot write file \"%s\". %s", ToCodePage932(Path), SystemErrorText(EFBIG)));
  file.WriteBuffer(Bytes.data(), static_cast<int32_t>(Bytes.size()));
  file.Commit();
}

bool DeletePath(const std::string& Path)
{
  std::error_code ec;
  if (Path.empty() || !std::filesystem::exists(std::filesystem::symlink_status(Path, ec)))
    return false;
  std::filesystem::remove_all(Path, ec);
  return !ec;
}

namespace {

// A path as a trash info file holds it: every byte but the unreserved ones of a URI and "/" as
// "%XX", so that names in any encoding come back byte for byte.
std::string PercentEncoded(const std::string& Path)
{
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : Path) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
        std::strchr("-._~/", c) != nullptr) {
      encoded += c;
    } else {
      encoded += '%';
      encoded += Digits[b >> 4];
      encoded += Digits[b & 15];
    }
  }
  return encoded;
}

bool EntryExists(const std::string& Path)
{
  struct stat st;
  return ::lstat(Path.c_str(), &st) == 0;
}

bool MakePrivateFolder(const std::string& Path)
{
  return (::mkdir(Path.c_str(), 0700) == 0 || errno == EEXIST) && DirectoryExists(Path);
}

bool OnDevice(const std::string& Path, dev_t Device)
{
  struct stat st;
  return ::lstat(Path.c_str(), &st) == 0 && st.st_dev == Device;
}

// The trash folder for an entry of device Device at the absolute path Full, and the path that its
// info file records: the home trash with the full path when the entry is on the home trash's
// device, else the trash at the top of the entry's volume with the path from there. Empty when
// there is none.
std::string TrashFolderFor(const std::string& Full, dev_t Device, std::string& InfoPath)
{
  // When Qt cannot set up the home trash, it moves the entry into a "files" folder under the
  // current folder; nothing here is moved without a trash of its own.
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (data.isEmpty() || !QDir().mkpath(data)) return std::string();
  const std::string home = FromQString(data) + "/Trash";
  if (!MakePrivateFolder(home)) return std::string();
  InfoPath = Full;
  if (OnDevice(home, Device)) return home;

  // The top of the volume: the highest folder above the entry on the same device.
  std::string top = ExtractFileDir(Full);
  while (top != "/" && OnDevice(ExtractFileDir(top), Device)) top = ExtractFileDir(top);
  const std::string uid = std::to_string(::getuid());
  const std::string base = top == "/" ? std::string() : top;
  InfoPath = Full.substr(base.size() + 1);
  // A shared ".Trash" that the administrator made sticky holds a folder for each user; without
  // it, each user has a ".Trash-<uid>".
  struct stat st;
  const std::string shared = base + "/.Trash";
  if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) &&
      MakePrivateFolder(shared + "/" + uid))
    return shared + "/" + uid;
  const std::string own = base + "/.Trash-" + uid;
  return MakePrivateFolder(own) && OnDevice(own, Device) ? own : std::string();
}

// The name in the trash for the Attempt-th try at Name: Name itself first, then with "-2", "-3"
// and so on before its extension.
std::string TrashedName(const std::string& Name, int Attempt)
{
  if (Attempt == 1) return Name;
  const size_t dot = Name.rfind('.');
  const size_t cut = dot == std::string::npos || dot == 0 ? Name.size() : dot;
  return Name.substr(0, cut) + "-" + std::to_string(Attempt) + Name.substr(cut);
}

std::string DeletionDate()
{
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

}  // namespace

// The entry is moved by its own bytes, never through a decoded name, so that names that are not
// UTF-8 (Shift-JIS names in the backup folder) are trashed as well: its name in the trash keeps
// those bytes, and the info file records the path percent-encoded, as the desktop's trash asks.
bool MoveToTrash(const std::string& Path)
{
  const std::string name = ExtractFileName(Path);
  if (name.empty() || name == "." || name == ".." || Path.find('\0') != std::string::npos)
    return false;
  // The folder is resolved as the system resolves it (links and ".." included); the entry itself
  // is moved, never what a link names.
  const std::string folder = ExtractFileDir(Path);
  char* real = ::realpath(folder.empty() ? "." : folder.c_str(), nullptr);
  if (!real) return false;
  const std::string resolved = real;
  std::free(real);
  const std::string full = (resolved == "/" ? std::string() : resolved) + "/" + name;
  struct stat st;
  if (::lstat(full.c_str(), &st) != 0) return false;
  std::string infoPath;
  const std::string trash = TrashFolderFor(full, st.st_dev, infoPath);
  if (trash.empty() || !MakePrivateFolder(trash + "/files") || !MakePrivateFolder(trash + "/info"))
    return false;

  // The info file is made first and exclusively: it claims the name in the trash.
  std::string trashed, info;
  int fd = -1;
  for (int attempt = 1; fd < 0; ++attempt) {
    if (attempt > 10000) return false;
    trashed = TrashedName(name, attempt);
    if (EntryExists(trash + "/files/" + trashed)) continue;
    info = trash + "/info/" + trashed + ".trashinfo";
    fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return false;
  }
  const std::string text =
      "[Trash Info]\nPath=" + PercentEncoded(infoPath) + "\nDeletionDate=" + DeletionDate() + "\n";
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  if (::close(fd) != 0 || !written || ::rename(full.c_str(), (trash + "/files/" + trashed).c_str()) != 0) {
    ::unlink(info.c_str());
    return false;
  }
  return true;
}

bool IsInTrashFolder(const std::string& Path)
{
  const std::string full = ExpandFileName(Path);
  const std::string home =
      FromQString(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) + "/Trash";
  if (full == home || full.rfind(home + "/", 0) == 0) return true;
  // The trash folders at the top of other volumes: ".Trash/<uid>" and ".Trash-<uid>".
  for (const auto& part : std::filesystem::path(full))
    if (part == ".Trash" || part.string().rfind(".Trash-", 0) == 0) return true;
  return false;
}

std::string SpecialFolder(int32_t Folder)
{
  switch (Folder) {
    case spDesktop:
    case spDesktopDirectory:
      return FromQString(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    case spPrograms:
      return FromQString(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation));
    case spStartup:
      return FromQString(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) +
             "/autostart";
    default:
      return std::string();
  }
}

int32_t DriveType(char /*Letter*/)
{
  return 1;
}

int64_t VolumeTotalSize(const std::string& Path)
{
  struct statvfs st;
  if (::statvfs(Path.c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.f_blocks) * static_cast<int64_t>(st.f_frsize);
}

int CompareFileNames(const std::string& A, const std::string& B)
{
  static const QCollator collator = [] {
    QCollator c;
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  return collator.compare(ToQString(A), ToQString(B));
}
