// A tool for trying the preview box by hand: it lays a Shift-JIS file out in a window as the preview
// would, papers appearing while the text is laid out, or prints it as one job.
//
//   tandrel_try_preview FILE [--ratio N] [--columns N] [--rows N] [--partition N] [--line-number N]
//                            [--print PDF --copies N] [--screenshot PNG]
//
// A right click zooms in, a left click out, by 10 percent. With --print the papers go to the PDF
// file (A4 at 600 dpi) and the tool ends; with --screenshot the window is drawn once, saved, and the
// tool ends. Escape closes the window.
#include <QAction>
#include <QElapsedTimer>
#include <QEvent>
#include <QMainWindow>
#include <QPageSize>
#include <QPrinter>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "platform/core/Files.h"
#include "platform/gui/Forms.h"
#include "print/PrevBox.h"

namespace {

int Option(const QStringList& Args, const char* Name, int Default)
{
  const qsizetype at = Args.indexOf(QString::fromLatin1(Name));
  return at > 0 && at + 1 < Args.size() ? Args[at + 1].toInt() : Default;
}

QString TextOption(const QStringList& Args, const char* Name)
{
  const qsizetype at = Args.indexOf(QString::fromLatin1(Name));
  return at > 0 && at + 1 < Args.size() ? Args[at + 1] : QString();
}

// Reports how long it took from the start of the layout to the first paint of the first paper.
class TFirstPaint : public QObject {
 public:
  QElapsedTimer Clock;
  bool Seen = false;
  bool eventFilter(QObject* Watched, QEvent* E) override
  {
    if (E->type() == QEvent::Paint && !Seen) {
      Seen = true;
      std::fprintf(stderr, "first paper painted after %.1f ms\n", Clock.nsecsElapsed() / 1e6);
    }
    return QObject::eventFilter(Watched, E);
  }
};

class TChildWatch : public QObject {
 public:
  explicit TChildWatch(QObject& Filter) : FFilter(Filter) {}
  bool eventFilter(QObject* Watched, QEvent* E) override
  {
    if (E->type() == QEvent::ChildAdded) static_cast<QChildEvent*>(E)->child()->installEventFilter(&FFilter);
    return QObject::eventFilter(Watched, E);
  }

 private:
  QObject& FFilter;
};

}  // namespace

int main(int argc, char** argv)
{
  TApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: %s FILE [--ratio N] [--columns N] [--rows N] [--partition N] [--line-number N] "
                         "[--print PDF --copies N] [--screenshot PNG]\n", argv[0]);
    return 2;
  }
  const std::string path = argv[1];
  const std::string text = ReadFileBytes(path);

  std::unique_ptr<QPrinter> pdf;
  std::unique_ptr<TQPrinterSink> sink;
  const QString output = TextOption(args, "--print");
  if (!output.isEmpty()) {
    pdf = std::make_unique<QPrinter>(QPrinter::HighResolution);
    pdf->setOutputFormat(QPrinter::PdfFormat);
    pdf->setOutputFileName(output);
    pdf->setPageSize(QPageSize(QPageSize::A4));
    pdf->setResolution(600);
    sink = std::make_unique<TQPrinterSink>(*pdf);
  }

  QMainWindow window;
  auto* box = new TPreviewBox(&window, sink.get());
  window.setCentralWidget(box);
  window.setWindowTitle(QString::fromUtf8("印刷ﾌﾟﾚﾋﾞｭｰ"));
  box->SetDefaultExt(false);
  box->SetColumn(Option(args, "--columns", 3));
  box->SetRow(Option(args, "--rows", 2));
  box->SetPrintOption(7);
  box->SetRatio(Option(args, "--ratio", 20));
  box->SetPartition(Option(args, "--partition", 1));
  box->SetLineNumber(Option(args, "--line-number", 0));
  box->SetFileName(path);
  box->OnMouseDown = [box](TObject*, TMouseButton Button, TShiftState, int, int) {
    box->SetRatio(box->Ratio() + (Button == mbRight ? 10 : Button == mbLeft ? -10 : 0));
  };
  auto* quit = new QAction(&window);
  quit->setShortcut(QKeySequence(Qt::Key_Escape));
  QObject::connect(quit, &QAction::triggered, &window, &QWidget::close);
  window.addAction(quit);

  if (pdf) {
    box->SetText(text);
    box->PrintAll(Option(args, "--copies", 1));
    std::fprintf(stderr, "%d pages on %d papers printed to %s\n", box->PageCount(), box->PaperCount(),
                 output.toLocal8Bit().constData());
    return 0;
  }

  window.resize(box->ImageWidth() * box->Column() + 5, box->ImageHeight() * box->Row() + 5);
  window.show();
  // The first paper image does not exist before the layout: the box's content hands each new one
  // to the watch of the first paint.
  TFirstPaint first;
  TChildWatch children(first);
  box->widget()->installEventFilter(&children);
  // The text is laid out once the window is on the screen, as the preview does.
  QTimer::singleShot(200, &window, [&] {
    first.Clock.start();
    box->SetText(text);
    std::fprintf(stderr, "%d pages, %d papers, laid out in %.1f ms\n", box->PageCount(), box->PaperCount(),
                 first.Clock.nsecsElapsed() / 1e6);
    window.setWindowTitle(
        QString::fromUtf8("印刷ﾌﾟﾚﾋﾞｭｰ : %1 Pages ( %2 枚 )").arg(box->PageCount()).arg(box->PaperCount()));
  });
  const QString shot = TextOption(args, "--screenshot");
  if (!shot.isEmpty())
    QTimer::singleShot(1500, &window, [&window, shot] {
      window.grab().save(shot);
      QCoreApplication::quit();
    });
  return app.exec();
}
