/*
 * Builds the application object and routes errors from event delivery, the idle hook and the
 * activation hook to one message box. The constructor fills the prompts and launcher slots only
 * where they are empty, then picks the settings folder and connects the two hooks. Events pass
 * through notify, which wraps Qt's delivery in CallGuarded; that hands an escaping exception to
 * HandleException, which shows it through whichever prompts are installed.
 */
#include "platform/gui/Forms.h"

#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include "platform/core/Files.h"
#include "platform/core/Launcher.h"
#include "platform/core/Prompts.h"
#include "platform/core/SysUtils.h"
#include "platform/gui/DesktopLauncher.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/QtFonts.h"

TApplication* Application = nullptr;

namespace {

std::string WithSlash(std::string Folder)
{
  if (Folder.empty() || Folder.back() != '/') Folder += '/';
  return Folder;
}

// Qt's own texts, those of the standard dialogs and buttons, in Japanese as every text of the
// program is, whatever the user's locale. Without Qt's translations installed they stay in English.
void InstallQtTranslation(QCoreApplication& App)
{
  auto* translator = new QTranslator(&App);
  if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    App.installTranslator(translator);
  else
    delete translator;
}

}  // namespace

TApplication::TApplication(int& Argc, char** Argv) : QApplication(Argc, Argv)
{
  Application = this;
  setApplicationDisplayName(QString::fromStdString(Title()));
  InstallQtTranslation(*this);
  InstallFontSubstitutes();
  // Reading the slot means exchanging it for null, so a prompts object found there is put straight
  // back. FPrompts stays null in that case, which tells the destructor that the slot is not its
  // own to clear.
  if (TPrompts* installed = SetPrompts(nullptr)) {
    SetPrompts(installed);
  } else {
    FPrompts = std::make_unique<TDialogPrompts>();
    SetPrompts(FPrompts.get());
  }
  if (TLauncher* installed = SetLauncher(nullptr)) {
    SetLauncher(installed);
  } else {
    FLauncher = std::make_unique<TDesktopLauncher>();
    SetLauncher(FLauncher.get());
  }

  FExeFolder = FolderFor(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());

  connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, &TApplication::Idle);
  connect(this, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState State) {
    const bool active = State == Qt::ApplicationActive;
    const bool activated = active && !FActive;
    // Updated even when OnActivate is empty, so that a handler set later still runs only on a
    // change from inactive to active.
    FActive = active;
    if (!activated || !OnActivate) return;
    CallGuarded([this] { OnActivate(this); });
  });
}

TApplication::~TApplication()
{
  // The slots are cleared here because the members they point to are destroyed right after this
  // body.
  if (FPrompts) SetPrompts(nullptr);
  if (FLauncher) SetLauncher(nullptr);
  Application = nullptr;
}

std::string TApplication::ExeName() const { return ApplicationExeName(); }

std::string TApplication::Title() const
{
  QString base = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  if (base.isEmpty()) return std::string();
  // Only the last suffix is dropped before this: "MY.Tool.bin" gives "MY.Tool" and then "My.tool".
  base = base.left(1) + base.mid(1).toLower();
  return base.toStdString();
}

std::string TApplication::FolderFor(const std::string& ExeDir)
{
  if (!ExeDir.empty() && access(ExeDir.c_str(), W_OK) == 0) return WithSlash(ExeDir);
  // A variable set to nothing counts as unset, and ".config" in the home folder is used.
  QByteArray config = qgetenv("XDG_CONFIG_HOME");
  if (config.isEmpty()) config = QFile::encodeName(QDir::homePath()) + "/.config";
  const QString folder = QFile::decodeName(config) + QStringLiteral("/tandrel");
  QDir().mkpath(folder);
  return WithSlash(QFile::encodeName(folder).toStdString());
}

void TApplication::SetExeFolder(const std::string& Folder) { FExeFolder = WithSlash(Folder); }

void TApplication::Idle()
{
  if (!OnIdle) return;
  CallGuarded([this] {
    bool done = true;
    OnIdle(this, done);
  });
}

void TApplication::HandleException(const std::exception& E)
{
  const auto* own = dynamic_cast<const Exception*>(&E);
  const std::string message = own ? own->Message() : std::string(E.what());
  Prompts().ErrorBox(message);
}

bool TApplication::notify(QObject* Receiver, QEvent* Event)
{
  // Stays false when the delivery throws, so Qt is told that the event was not handled.
  bool handled = false;
  CallGuarded([&] { handled = QApplication::notify(Receiver, Event); });
  return handled;
}
