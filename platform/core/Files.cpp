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
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/core/Classes.h"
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

std::string ErrorText(int Error)
{
  return std::strerror(Error);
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
    throw EWriteError(Format("Cannot write file \"%s\". %s", Path, ErrorText(EFBIG)));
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

bool MoveToTrash(const std::string& Path)
{
  if (Path.empty()) return false;
  // When Qt cannot set up the home trash, it moves the entry into a "files" folder under the
  // current folder and reports success. The home trash is therefore made here, private to the
  // user as the trash's rules ask, and nothing is moved without it.
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (data.isEmpty() || !QDir().mkpath(data)) return false;
  const std::string trash = FromQString(data) + "/Trash";
  if (::mkdir(trash.c_str(), 0700) != 0 && errno != EEXIST) return false;
  if (!DirectoryExists(trash)) return false;
  return QFile::moveToTrash(ToQString(Path));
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
