#include "platform/gui/DesktopLauncher.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QUrl>

bool TDesktopLauncher::StartCopy(const std::vector<std::string>& Arguments)
{
  QStringList args;
  for (const std::string& a : Arguments) args << QFile::decodeName(QByteArray::fromStdString(a));
  return QProcess::startDetached(QCoreApplication::applicationFilePath(), args);
}

bool TDesktopLauncher::OpenPath(const std::string& Path)
{
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(Path))));
}
