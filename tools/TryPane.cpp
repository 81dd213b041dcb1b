// A tool for trying the editor pane by hand in a real window: it opens a file's bytes in the pane and
// writes them back on Ctrl+S. Ctrl+Z, Ctrl+X, Ctrl+C, Ctrl+V and Ctrl+A are undo and the clipboard;
// Ctrl+W switches word wrap; Escape closes the window (unsaved changes are dropped).
//
//   tandrel_try_pane FILE [--select START LENGTH] [--preedit TEXT] [--screenshot PNG]
//
// With --preedit the pane gets TEXT as an input method's composition in progress at the caret. With
// --screenshot the window is drawn once, saved as PNG, and the tool ends.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>
#include <cstdio>
#include <string>

#include "platform/core/Files.h"
#include "platform/gui/Codec.h"
#include "platform/gui/Forms.h"
#include "platform/gui/RichEdit.h"

namespace {

class TTryWindow : public QMainWindow {
 public:
  explicit TTryWindow(std::string Path) : FPath(std::move(Path))
  {
    setWindowTitle(QFile::decodeName(QByteArray::fromStdString(FPath)));
    setCentralWidget(&FEdit);
    statusBar()->addWidget(&FStatus, 1);
    FEdit.SetText(FileExists(FPath) ? ReadFileBytes(FPath) : std::string());
    FEdit.OnChange = [this](TObject*) { ShowStatus(); };
    FEdit.OnKeyUp = [this](TObject*, uint16_t&, TShiftState) { ShowStatus(); };
    FEdit.OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { ShowStatus(); };
    Command("Ctrl+S", [this] {
      WriteFileReplacing(FPath, FEdit.Text());
      FEdit.SetModified(false);
      ShowStatus();
    });
    Command("Ctrl+Z", [this] { FEdit.Undo(); });
    Command("Ctrl+X", [this] { FEdit.CutToClipboard(); });
    Command("Ctrl+C", [this] { FEdit.CopyToClipboard(); });
    Command("Ctrl+V", [this] { FEdit.PasteFromClipboard(); });
    Command("Ctrl+A", [this] { FEdit.SelectAll(); });
    Command("Ctrl+W", [this] { FEdit.SetWordWrap(!FEdit.WordWrap()); });
    Command("Escape", [this] { close(); });
    resize(693, 446);
    ShowStatus();
  }

  TRichEdit& Edit() { return FEdit; }

  void ShowStatus()
  {
    const int line = FEdit.LineFromChar(-1);
    FStatus.setText(QStringLiteral("%1,%2  sel %3+%4  lines %5  top %6  %7%8")
                        .arg(line + 1)
                        .arg(FEdit.SelStart() - FEdit.LineIndex(line) + 1)
                        .arg(FEdit.SelStart())
                        .arg(FEdit.SelLength())
                        .arg(FEdit.LineCount())
                        .arg(FEdit.FirstVisibleLine() + 1)
                        .arg(FEdit.Modified() ? QString::fromUtf8("変更あり ") : QString())
                        .arg(FEdit.Overwrite() ? QString::fromUtf8("上書き") : QString::fromUtf8("挿入")));
  }

 private:
  template <class F>
  void Command(const char* Keys, F Action)
  {
    auto* a = new QAction(this);
    a->setShortcut(QKeySequence(QString::fromLatin1(Keys)));
    connect(a, &QAction::triggered, this, [this, Action] {
      Action();
      ShowStatus();
    });
    addAction(a);
  }

  std::string FPath;
  TRichEdit FEdit;
  QLabel FStatus;
};

}  // namespace

int main(int argc, char** argv)
{
  TApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: %s FILE [--select START LENGTH] [--preedit TEXT] [--screenshot PNG]\n", argv[0]);
    return 2;
  }
  TTryWindow window(argv[1]);  // the file system's bytes, also for a name that is not UTF-8
  window.show();
  window.Edit().setFocus();
  const qsizetype select = args.indexOf(QStringLiteral("--select"));
  if (select > 0 && select + 2 < args.size()) {
    window.Edit().SetSelStart(args[select + 1].toInt());
    window.Edit().SetSelLength(args[select + 2].toInt());
    window.ShowStatus();
  }
  const qsizetype preedit = args.indexOf(QStringLiteral("--preedit"));
  if (preedit > 0 && preedit + 1 < args.size()) {
    const QString text = args[preedit + 1];
    QTimer::singleShot(200, &window, [&window, text] {
      QInputMethodEvent e(text, {{QInputMethodEvent::Cursor, static_cast<int>(text.size()), 1, QVariant()}});
      QApplication::sendEvent(&window.Edit(), &e);
    });
  }
  const qsizetype shot = args.indexOf(QStringLiteral("--screenshot"));
  if (shot > 0 && shot + 1 < args.size()) {
    const QString file = args[shot + 1];
    QTimer::singleShot(500, &window, [&window, file] {
      window.activateWindow();
      window.grab().save(file);
      QCoreApplication::quit();
    });
  }
  return app.exec();
}
