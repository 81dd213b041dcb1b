// Printing on a real print server of the test's own (tests/print/cups/cupsd-sandbox.sh): jobs that the
// server does not take are errors naming the printer; the pages chosen in the real print dialog are
// exactly the pages that come out, also for odd pages in several copies, and page choices that cannot
// be read print nothing; each queue's own printable area, whichever was chosen before; what the
// dialog keeps from one run to the next; and a job ended by an error prints nothing. Skipped where
// the server cannot start.
#include <gtest/gtest.h>

#include <cups/cups.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageRanges>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "platform/gui/Dialogs.h"
#include "platform/gui/Printer.h"
#include "print/PrevBox.h"
#include "print/PrintTxt.h"
#include "tests/print/PrintTestData.h"

namespace {

const QString Sandbox = QStringLiteral(TANDREL_SOURCE_DIR "/tests/print/cups/cupsd-sandbox.sh");

// What the user does in the print dialog while it is open; the dialog is then confirmed.
using TDialogAction = std::function<void(QPrintDialog&)>;

// Runs the real print dialog of the prompts layer on Printer. Act sees the dialog as it opened and
// chooses; a message box that the dialog raises is recorded and closed.
bool RunDialog(QPrinter& Printer, TPrintDialogData& Data, const TDialogAction& Act, QString* Refusal = nullptr)
{
  TDialogPrompts prompts;
  prompts.SetPrinter(&Printer);
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    Act(*dialog);
    QTimer::singleShot(0, [&, dialog] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        if (Refusal) *Refusal = box->text();
        box->accept();
        QTimer::singleShot(0, [dialog] { dialog->reject(); });
      }
    });
    dialog->accept();
  });
  return prompts.PrintDialog(Data);
}

// Chooses the free-form pages, the page set (0 all, 1 odd, 2 even) and the copies.
TDialogAction Choose(const QString& Pages, int PageSet = 0, int Copies = 1)
{
  return [=](QPrintDialog& D) {
    if (!Pages.isEmpty()) {
      D.findChild<QRadioButton*>("pagesRadioButton")->setChecked(true);
      D.findChild<QLineEdit*>("pagesLineEdit")->setText(Pages);
    }
    D.findChild<QComboBox*>("pageSetCombo")->setCurrentIndex(PageSet);
    D.findChild<QSpinBox*>("copies")->setValue(Copies);
  };
}

class CupsPrint : public ::testing::Test {
 protected:
  static void SetUpTestSuite()
  {
    Dir = std::make_unique<QTemporaryDir>();
    Socket = Start();
  }
  static void TearDownTestSuite()
  {
    if (Dir) QProcess::execute(Sandbox, {"stop", Dir->path()});
    Dir.reset();
    // The tests that follow reach the print system that the machine has, if any.
    qunsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
  }

  // Starts the server with its two queues; empty when it cannot run here. Should this process end
  // before it stops the server, the server stops and its folder goes.
  static QString Start()
  {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) return {};
    QProcess p;
    p.start(Sandbox, {"start", Dir->path(), QString::number(QCoreApplication::applicationPid())});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    const QString socket = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    cupsSetServer(socket.toLocal8Bit().constData());
    qputenv("CUPS_SERVER", socket.toLocal8Bit());
    return socket;
  }

  void SetUp() override
  {
    if (Socket.isEmpty()) GTEST_SKIP() << "no print server of our own can run here, or no pdftotext to read what it prints";
  }

  static QString Output(const QString& Queue) { return Dir->filePath("out/" + Queue + ".pdf"); }

  static int Run(const QString& Program, const QStringList& Arguments)
  {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CUPS_SERVER", Socket);
    p.setProcessEnvironment(env);
    p.start(Program, Arguments);
    p.waitForFinished(10000);
    return p.exitCode();
  }

  // Waits until the server has printed every job of Queue.
  static void WaitForJobs(const QString& Queue)
  {
    QElapsedTimer t;
    t.start();
    for (;;) {
      cups_job_t* jobs = nullptr;
      const int active = cupsGetJobs(&jobs, Queue.toLocal8Bit().constData(), 0, CUPS_WHICHJOBS_ACTIVE);
      cupsFreeJobs(active, jobs);
      if (active <= 0 || t.elapsed() > 20000) return;
      QThread::msleep(20);
    }
  }

  // The page numbers in the footers of the pages that Queue printed last, page by page.
  static std::vector<int> PrintedPages(const QString& Queue)
  {
    WaitForJobs(Queue);
    QProcess p;
    p.start("pdftotext", {Output(Queue), "-"});
    p.waitForFinished(10000);
    std::vector<int> pages;
    const QStringList sheets = QString::fromUtf8(p.readAllStandardOutput()).split(QChar('\f'), Qt::SkipEmptyParts);
    static const QRegularExpression footer(QStringLiteral("^-([0-9]+)-$"), QRegularExpression::MultilineOption);
    for (const QString& sheet : sheets) {
      const QRegularExpressionMatch m = footer.match(sheet);
      pages.push_back(m.hasMatch() ? m.captured(1).toInt() : 0);
    }
    return pages;
  }

  // Prints a text of Pages pages on Printer as the main window prints what the dialog chose.
  static void PrintChosen(QPrinter& Printer, const TPrintDialogData& Data, int32_t Pages)
  {
    TQPrinterSink sink(Printer);
    const std::string text = PagesOfText(Pages, RowsPerPage(sink.Device()));
    PrintTextPages(sink, text, "/docs/memo.txt", TFont(), 8, 0, 76, 76, 76, 92, 1, 32, 4, TFont(),
                   Data.PrintRange == prPageNums ? Data.PageRanges : std::vector<TPageRange>{}, Data.PageSet,
                   Data.Copies);
  }

  static std::unique_ptr<QTemporaryDir> Dir;
  static QString Socket;
};

std::unique_ptr<QTemporaryDir> CupsPrint::Dir;
QString CupsPrint::Socket;

TEST_F(CupsPrint, ThePagesChosenInTheDialogAreThePagesPrinted)
{
  struct Case {
    const char* Pages;
    int PageSet, Copies;
    std::vector<int> Printed;
  } cases[] = {{"2,5", 0, 1, {2, 5}},
               {"5-6", 0, 1, {5, 6}},
               {"2-3", 0, 1, {2, 3}},
               {"", 1, 2, {1, 3, 5, 7, 1, 3, 5, 7}},
               {"2-7", 1, 1, {3, 5, 7}},
               {"2,4-5", 2, 2, {2, 4, 2, 4}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("pages \"") + c.Pages + "\", page set " + std::to_string(c.PageSet) + ", copies " +
                 std::to_string(c.Copies));
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName("A4Flat");
    TPrintDialogData data;
    QString refusal;
    ASSERT_TRUE(RunDialog(printer, data, Choose(c.Pages, c.PageSet, c.Copies), &refusal)) << refusal.toStdString();
    // The print system is asked for no pages of its own choosing.
    const QStringList options = printer.printEngine()->property(QPrintEngine::PrintEnginePropertyKey(0xfe00)).toStringList();
    EXPECT_FALSE(options.contains("page-ranges"));
    EXPECT_FALSE(options.contains("page-set"));
    PrintChosen(printer, data, 7);
    EXPECT_EQ(PrintedPages("A4Flat"), c.Printed);
  }
}

// The print dialog leaves its page choices as options for the print system, odd and even counted
// from the first page chosen; they are read back as the page set shown in the dialog, and where they
// do not tell that page set, nothing is printed.
TEST_F(CupsPrint, ThePageChoicesLeftForThePrintSystemAreTakenOffOrRefused)
{
  const QStringList job = {"number-up", "1", "job-priority", "50"};
  struct Case {
    const char* Name;
    QStringList Options;
    int RangeFrom;
    std::optional<TPageSet> Shown;
    std::optional<TPageSet> Taken;  // none: refused
  } cases[] = {
      {"odd pages of all", job + QStringList{"page-set", "odd"}, 0, psOddPages, psOddPages},
      {"odd pages from page 2, counted from there", job + QStringList{"page-ranges", "2-7", "page-set", "even"}, 2,
       psOddPages, psOddPages},
      {"even pages from page 3", job + QStringList{"page-ranges", "3-7", "page-set", "even"}, 3, psEvenPages,
       psEvenPages},
      {"odd pages from page 2, not counted from there", job + QStringList{"page-set", "odd"}, 2, psOddPages, {}},
      {"a page set that is not left as an option", job, 0, psEvenPages, {}},
      {"no option left at all", {}, 0, psOddPages, {}},
      {"pages chosen and no option left at all", {}, 2, psAllPages, {}},
      {"no page set shown", job + QStringList{"page-set", "even"}, 0, std::nullopt, psEvenPages},
      {"all pages", job, 0, psAllPages, psAllPages},
  };
  const auto key = QPrintEngine::PrintEnginePropertyKey(0xfe00);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName("A4Flat");
    if (c.RangeFrom > 0) {
      QPageRanges ranges;
      ranges.addRange(c.RangeFrom, 7);
      printer.setPageRanges(ranges);
    }
    printer.printEngine()->setProperty(key, c.Options);
    if (c.Taken) {
      EXPECT_EQ(TakePageChoices(printer, c.RangeFrom, c.Shown), *c.Taken);
    } else {
      EXPECT_THROW(TakePageChoices(printer, c.RangeFrom, c.Shown), EPrinter);
    }
    const QStringList left = printer.printEngine()->property(key).toStringList();
    EXPECT_FALSE(left.contains("page-set"));
    EXPECT_FALSE(left.contains("page-ranges"));
    if (!c.Options.isEmpty()) {
      EXPECT_EQ(left.mid(0, 4), job);
    }
  }
}

TEST_F(CupsPrint, TheNextDialogKeepsTheCopiesAndWithoutPageChoicesOpensOnAllPages)
{
  QPrinter printer(QPrinter::HighResolution);
  printer.setPrinterName("A4Flat");
  TPrintDialogData data;
  ASSERT_TRUE(RunDialog(printer, data, Choose("2-3", 0, 3)));
  EXPECT_EQ(data.PrintRange, prPageNums);
  EXPECT_EQ(data.PageRanges, (std::vector<TPageRange>{{2, 3}}));
  PrintChosen(printer, data, 4);
  EXPECT_EQ(PrintedPages("A4Flat"), (std::vector<int>{2, 3, 2, 3, 2, 3}));

  // The preview's dialog offers no pages to choose: it opens on all pages and applies no range.
  data.PageNumsOption = data.SelectionOption = false;
  int copiesShown = 0;
  bool allShown = false;
  ASSERT_TRUE(RunDialog(printer, data, [&](QPrintDialog& D) {
    copiesShown = D.findChild<QSpinBox*>("copies")->value();
    allShown = D.findChild<QRadioButton*>("printAll")->isChecked();
  }));
  EXPECT_EQ(copiesShown, 3);
  EXPECT_TRUE(allShown);
  EXPECT_EQ(data.PrintRange, prAllPages);
  EXPECT_EQ(data.Copies, 3);
  data.Copies = 1;
  PrintChosen(printer, data, 4);
  EXPECT_EQ(PrintedPages("A4Flat"), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(CupsPrint, EachQueueReportsItsOwnPrintableAreaWhicheverWasChosenBefore)
{
  struct Case {
    const char* Queue;
    double PaperWidthMM, PaperHeightMM;
    double Left, Top, Right, Bottom;  // mm
    const char* PrintableWidth;       // as the report gives it
  } a4 = {"A4Flat", 210, 297, 0, 0, 0, 0, "209.9"}, letter = {"Letter36", 215.9, 279.4, 12.7, 12.7, 12.7, 19.05, "190.5"};
  QPrinter printer(QPrinter::HighResolution);
  TQPrinterSink sink(printer);
  TPreviewBox box(nullptr, &sink);
  for (const Case& c : {a4, letter, a4, letter}) {
    SCOPED_TRACE(c.Queue);
    printer.setPrinterName(c.Queue);
    box.MakePaperInfo();
    const TPrinterMetrics& m = box.Metrics();
    EXPECT_NEAR(m.PaperWidthMM, c.PaperWidthMM, 0.1);
    EXPECT_NEAR(m.PaperHeightMM, c.PaperHeightMM, 0.1);
    EXPECT_NEAR(m.UnprintableLeftMM, c.Left, 0.05);
    EXPECT_NEAR(m.UnprintableTopMM, c.Top, 0.05);
    EXPECT_NEAR(m.UnprintableRightMM, c.Right, 0.05);
    EXPECT_NEAR(m.UnprintableBottomMM, c.Bottom, 0.05);
    EXPECT_NE(box.Text().find(std::string("  ") + c.PrintableWidth), std::string::npos) << box.Text();
  }
}

TEST_F(CupsPrint, AJobThatTheServerDoesNotTakeIsAnErrorNamingThePrinter)
{
  struct Case {
    const char* Name;
    std::function<void()> Refuse, Restore;
    const char* Says;
  } cases[] = {
      {"the queue rejects jobs", [] { Run("cupsreject", {"Letter36"}); }, [] { Run("cupsaccept", {"Letter36"}); },
       "does not accept jobs"},
      // Taken at first, the job is refused once the queue's quota of one kilobyte is used up.
      {"the queue's quota is used up", [] { Run("lpadmin", {"-p", "Letter36", "-o", "job-quota-period=86400", "-o", "job-k-limit=1"}); },
       [] { Run("lpadmin", {"-p", "Letter36", "-o", "job-quota-period=0", "-o", "job-k-limit=0"}); }, "did not take the print job"},
      {"the queue was deleted", [] { Run("lpadmin", {"-x", "Letter36"}); }, [] { Start(); }, "does not exist"},
      {"the server stopped", [] { QProcess::execute(Sandbox, {"stop", Dir->path()}); }, [] { Start(); },
       "cannot be reached"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName("Letter36");
    TQPrinterSink sink(printer);
    const std::string text = PagesOfText(2, RowsPerPage(sink.Device()));
    const auto print = [&] {
      PrintText(sink, text, "memo.txt", TFont(), 8, 0, 76, 76, 76, 92, 1, 32, 4, TFont(), 1);
    };
    c.Refuse();
    if (std::string(c.Name) == "the queue's quota is used up") {
      print();
      WaitForJobs("Letter36");
      QFile(Output("Letter36")).resize(0);
    }
    try {
      print();
      ADD_FAILURE() << "the job was taken as printed";
    } catch (const EPrinter& E) {
      EXPECT_NE(E.Message().find("\"Letter36\""), std::string::npos) << E.Message();
      EXPECT_NE(E.Message().find(c.Says), std::string::npos) << E.Message();
    }
    if (QFile::exists(Output("Letter36"))) {
      WaitForJobs("Letter36");
      EXPECT_EQ(QFile(Output("Letter36")).size(), 0);
    }
    c.Restore();
  }
}

// An error while the papers are drawn ends the job without handing its first papers to the print
// system, and the queue keeps no held job of it.
TEST_F(CupsPrint, AJobEndedByAnErrorPrintsNothing)
{
  QPrinter printer(QPrinter::HighResolution);
  printer.setPrinterName("A4Flat");
  TQPrinterSink sink(printer);
  const std::string text = PagesOfText(3, RowsPerPage(sink.Device()));
  EXPECT_THROW(PrintPapers(sink, "memo.txt", RangePapers(1, 3, 1), 1,
                           [&](const TJobPaper& J) -> std::optional<TSheet> {
                             if (J.First == 3) throw EPrinter("no more paper");
                             return TSheet(100, 100);
                           }),
               EPrinter);
  WaitForJobs("A4Flat");
  EXPECT_EQ(QFile(Output("A4Flat")).size(), 0);
  cups_job_t* jobs = nullptr;
  const int left = cupsGetJobs(&jobs, "A4Flat", 0, CUPS_WHICHJOBS_ACTIVE);
  cupsFreeJobs(left, jobs);
  EXPECT_EQ(left, 0);
  // The printer takes the next job as usual.
  PrintText(sink, text, "memo.txt", TFont(), 8, 0, 76, 76, 76, 92, 1, 32, 4, TFont(), 1);
  EXPECT_EQ(PrintedPages("A4Flat"), (std::vector<int>{1, 2, 3}));
}

}  // namespace
