// Files and folders: paths, whole-file reading and safe replacing, deleting, the trash, the
// desktop's special folders and the running program's own path. A path is the file system's own
// bytes, "/" separated; "/" never occurs inside a multibyte character of such a path, so the
// delimiter is found byte by byte.
#pragma once

#include <cstdint>
#include <string>

// The full path of the running program, from the application object; empty without one.
std::string ApplicationExeName();

// Path helpers.
// Path up to and including its last "/"; empty when there is none.
std::string ExtractFilePath(const std::string& Path);
// Path after its last "/".
std::string ExtractFileName(const std::string& Path);
// The folder of Path without a trailing "/", except for the root, which keeps it ("/").
std::string ExtractFileDir(const std::string& Path);
// Path with a "/" appended unless it already ends in one.
std::string IncludeTrailingPathDelimiter(const std::string& Path);
// Path made absolute against the current folder, with "." and ".." parts resolved by name; a
// trailing "/" stays. Empty for the empty path.
std::string ExpandFileName(const std::string& Path);

// An existing file that is not a folder (links are followed).
bool FileExists(const std::string& Path);
// An existing folder (links are followed).
bool DirectoryExists(const std::string& Path);

// The whole contents of a regular file (read through TRegularFileStream). Raises EFOpenError or
// EReadError.
std::string ReadFileBytes(const std::string& Path);
// Makes Bytes the contents of the file Path through TReplacingFileStream, which keeps the file
// itself: its permission bits, owner, group and other links (a link is followed to the file it
// names). A failure raises EFCreateError or EWriteError, naming the file and the system's reason,
// and leaves the old file as it was or its old bytes in a safety copy that the message names.
void WriteFileReplacing(const std::string& Path, const std::string& Bytes);

// Removes a file, a link (never what it points at) or a folder with everything in it, never
// following links. False when the path does not exist or anything could not be removed.
bool DeletePath(const std::string& Path);
// Moves a file or folder into the desktop's trash; False when it could not be moved (nothing is
// removed then).
bool MoveToTrash(const std::string& Path);
// Whether Path lies in a trash folder of the desktop.
bool IsInTrashFolder(const std::string& Path);

// The desktop's special folders, by the folder numbers that callers pass.
enum : int32_t { spDesktop = 0x00, spPrograms = 0x02, spStartup = 0x07, spDesktopDirectory = 0x10 };
// The path of a special folder; empty for an unknown number.
std::string SpecialFolder(int32_t Folder);

// The type of the drive with the letter Letter. The system has no drive letters: every letter
// reports that it has no root folder (1).
int32_t DriveType(char Letter);
// The total size in bytes of the volume that holds Path; -1 when it cannot be read.
int64_t VolumeTotalSize(const std::string& Path);
// Two file names compared in the order of the system's locale, without letter case: negative,
// zero or positive.
int CompareFileNames(const std::string& A, const std::string& B);
