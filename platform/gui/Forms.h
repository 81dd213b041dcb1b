// The application object: the event loop with its idle and activation handlers, the executable's
// folder, and the default error handler that shows an escaping exception's message through the
// prompts layer, so that no exception crosses Qt's event loop.
#pragma once

#include <QApplication>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"

class TDialogPrompts;
class TDesktopLauncher;

using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;

class TApplication : public QApplication, public TComponent {
  Q_OBJECT

 public:
  // Installs the dialog prompts and the desktop launcher, unless others are installed already, and
  // the substitutes of the Japanese font names.
  TApplication(int& Argc, char** Argv);
  ~TApplication() override;

  // Runs each time the event loop is about to wait: quick work only, or post it.
  TIdleEvent OnIdle;
  // Runs each time the program becomes the active application.
  TNotifyEvent OnActivate;

  // The executable's path (the file system's bytes) and its title: the base name with the letters
  // after the first in lower case.
  std::string ExeName() const;
  std::string Title() const;
  // The folder of the settings, "Find.txt" and "Backup", with a final "/": the executable's folder
  // when it is writable, else $XDG_CONFIG_HOME/tandrel (created when missing).
  const std::string& ExeFolder() const { return FExeFolder; }
  void SetExeFolder(const std::string& Folder);
  // The folder chosen for an executable in ExeDir, as ExeFolder gives it.
  static std::string FolderFor(const std::string& ExeDir);

  // The default error handler: shows the message of E in the application's error box.
  void HandleException(const std::exception& E);

  bool notify(QObject* Receiver, QEvent* Event) override;

 private:
  void Idle();

  std::string FExeFolder;
  std::unique_ptr<TDialogPrompts> FPrompts;
  std::unique_ptr<TDesktopLauncher> FLauncher;
  bool FActive = false;
};

// The one application object while it exists.
extern TApplication* Application;

// Runs Handler and passes any error it raises to the application's default handler (without an
// application object the error goes on to the caller). Every handler of a Qt signal runs through
// it: an error that unwound through Qt's own code would skip that code's clean-up.
template <class F>
void CallGuarded(F&& Handler)
{
  try {
    Handler();
  } catch (const std::exception& e) {
    if (!Application) throw;
    Application->HandleException(e);
  } catch (...) {
    if (!Application) throw;
    Application->HandleException(Exception("Unknown error"));
  }
}

// Shows the cursor of work over every window of the program while it lives, and puts the cursor
// back on every way out.
class TBusyCursor {
 public:
  TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};
