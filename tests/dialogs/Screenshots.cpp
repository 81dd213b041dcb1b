// Shows the find and replace windows at character heights 10, 12, 16 and 20 with a few history
// entries and saves a screenshot of each, taken from the screen, into the folder given as the
// argument.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>

#include "dialogs/FindDialog.h"
#include "dialogs/ReplaceDialog.h"
#include "platform/gui/Codec.h"

namespace {

// Runs a local event loop for Ms milliseconds, so that the window can be shown and painted
// meanwhile; a plain sleep would hold those events up.
void Settle(int Ms)
{
  QEventLoop loop;
  QTimer::singleShot(Ms, &loop, &QEventLoop::quit);
  loop.exec();
}

bool Snap(QWidget* Form, const QString& Path)
{
  Settle(400);
  // Includes the title bar and borders, which are known only once the window is on the screen, so
  // it is read after the wait.
  const QRect r = Form->frameGeometry();
  QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
  bool ok = shot.save(Path);
  std::printf("%s %dx%d at %d,%d: %s\n", qPrintable(Path), r.width(), r.height(), r.x(), r.y(),
              ok ? "saved" : "FAILED");
  return ok;
}

// Works for both box types, which share these calls. The window is hidden again because the next
// one opens at the same place.
template <class Box>
bool ShowAt(Box& B, int Size, const QString& Path)
{
  B.SetPosition(QPoint(40, 40));
  B.SetSize(Size);
  B.Execute();
  bool ok = Snap(B.Form(), Path);
  B.Hide();
  return ok;
}

}  // namespace

int main(int argc, char** argv)
{
  QApplication app(argc, argv);
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir().mkpath(folder);

  TFindDialogBox find;
  find.FindItems().Assign({Sjis("検索文字列"), "abc", "Def"});
  find.SetFindText(Sjis("検索文字列"));
  TReplaceDialogBox replace;
  replace.FindItems().Assign({"abc"});
  replace.ReplaceItems().Assign({Sjis("置換後")});
  replace.SetFindText("abc");
  replace.SetReplaceText(Sjis("置換後"));

  bool ok = true;
  for (int size : {10, 12, 16, 20}) {
    // &= evaluates its right side even after a failure, so one failed save does not skip the
    // remaining shots.
    ok &= ShowAt(find, size, QStringLiteral("%1/find-%2.png").arg(folder).arg(size));
    ok &= ShowAt(replace, size, QStringLiteral("%1/replace-%2.png").arg(folder).arg(size));
  }
  return ok ? 0 : 1;
}
