#include "platform/gui/Dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageRanges>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include "platform/gui/Codec.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Printer.h"
#include "platform/gui/QtFonts.h"

namespace {

// The caption of the message boxes that have none of their own: the program's title.
QString Title() { return Application ? QString::fromStdString(Application->Title()) : QString(); }

QString U(const char* Utf8) { return QString::fromUtf8(Utf8); }

// Paths are file system bytes, not Shift-JIS, so they must not go through the text converters.
QString DecodePath(const std::string& Path) { return QFile::decodeName(QByteArray::fromStdString(Path)); }
std::string EncodePath(const QString& Path) { return QFile::encodeName(Path).toStdString(); }

}  // namespace

TDialogPrompts::TDialogPrompts() = default;

// Only the printer made here is deleted; one given to SetPrinter stays with its owner and must
// outlive its use here.
TDialogPrompts::~TDialogPrompts() { delete FOwnPrinter; }

QPrinter& TDialogPrompts::Printer()
{
  if (FPrinter) return *FPrinter;
  // Made on first need and then kept, so that its settings last from one dialog to the next.
  if (!FOwnPrinter) FOwnPrinter = new QPrinter;
  return *FOwnPrinter;
}

int TDialogPrompts::Warning(const std::string& Text, TMsgButtons Buttons)
{
  QMessageBox box(QMessageBox::Warning, U("警告"), SjisToPlainText(Text), QMessageBox::NoButton,
                  QApplication::activeWindow());
  // Role lets Qt place the button as the platform expects; Result is what Warning returns for it.
  struct TButton {
    const char* Text;
    QMessageBox::ButtonRole Role;
    int Result;
  };
  std::vector<TButton> buttons;
  switch (Buttons) {
    case mbYesNoCancel:
      buttons = {{"はい(&Y)", QMessageBox::YesRole, mrYes}, {"いいえ(&N)", QMessageBox::NoRole, mrNo},
                 {"キャンセル", QMessageBox::RejectRole, mrCancel}};
      break;
    case mbYesNo:
      buttons = {{"はい(&Y)", QMessageBox::YesRole, mrYes}, {"いいえ(&N)", QMessageBox::NoRole, mrNo}};
      break;
    case mbOKCancelAll:
      buttons = {{"OK", QMessageBox::AcceptRole, mrOk}, {"キャンセル", QMessageBox::RejectRole, mrCancel},
                 {"すべて(&A)", QMessageBox::ActionRole, mrAll}};
      break;
  }
  // Keeps the order of the lists above, on which the choices below rely: the first button is the
  // default, and the escape button is picked by its index.
  std::vector<std::pair<QAbstractButton*, int>> results;
  for (const TButton& b : buttons) results.emplace_back(box.addButton(U(b.Text), b.Role), b.Result);
  box.setDefaultButton(static_cast<QPushButton*>(results.front().first));
  // Closing the box is Cancel where there is one, else No.
  box.setEscapeButton(results[Buttons == mbYesNo ? 1 : Buttons == mbYesNoCancel ? 2 : 1].first);
  box.exec();
  for (const auto& [button, result] : results)
    if (box.clickedButton() == button) return result;
  // Reached only when the box ended without one of its buttons being clicked.
  return mrCancel;
}

void TDialogPrompts::ShowMessage(const std::string& Text)
{
  QMessageBox box(QMessageBox::NoIcon, Title(), SjisToPlainText(Text), QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

void TDialogPrompts::ErrorBox(const std::string& Text)
{
  QMessageBox box(QMessageBox::Critical, Title(), SjisToPlainText(Text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

bool TDialogPrompts::InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value)
{
  bool ok = false;
  const QString text = QInputDialog::getText(QApplication::activeWindow(), SjisToPlainText(Caption),
                                             SjisToPlainText(Prompt), QLineEdit::Normal, SjisToQString(Value), &ok);
  if (!ok) return false;
  // A typed character that code page 932 lacks is stored as "?", and the caller is not told.
  Value = QStringToSjis(text);
  return true;
}

QStringList NameFilters(const std::string& Filter)
{
  // Decoded before the split, because the second byte of a Shift-JIS pair can be 7C, the code of
  // "|", and a split of the bytes would cut such a character.
  QStringList parts = SjisToQString(Filter).split(QChar('|'));
  QStringList filters;
  // Steps by pairs; a last part without a partner, such as the empty one after a closing "|", is
  // dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString label = parts[i];
    // The label usually names its patterns already: show them once.
    const qsizetype open = label.lastIndexOf(QChar('('));
    // With "Text (*.txt)|*.txt;*.log" the label is cut to "Text " and the result is "Text (*.txt
    // *.log)". A label that starts with its only parenthesis is kept whole, as nothing would be
    // left of it.
    if (open > 0 && label.endsWith(QChar(')'))) label = label.left(open);
    QStringList patterns = parts[i + 1].split(QChar(';'), Qt::SkipEmptyParts);
    for (QString& p : patterns)
      if (p == QStringLiteral("*.*")) p = QStringLiteral("*");
    filters << label.trimmed() + QStringLiteral(" (") + patterns.join(QChar(' ')) + QChar(')');
  }
  return filters;
}

bool TDialogPrompts::FileDialog(TFileDialogData& Data, bool Save)
{
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // A name typed into the open dialog need not exist; the save dialog leaves the overwrite question
  // to its caller.
  dialog.setFileMode(QFileDialog::AnyFile);
  if (Save) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  const QStringList filters = NameFilters(Data.Filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // FilterIndex counts from 1; 0 or a number past the end selects the first filter.
    dialog.selectNameFilter(filters.value(Data.FilterIndex - 1, filters.front()));
  }
  if (!Data.InitialDir.empty()) dialog.setDirectory(DecodePath(Data.InitialDir));
  if (!Data.FileName.empty()) dialog.selectFile(DecodePath(Data.FileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  Data.FileName = EncodePath(dialog.selectedFiles().front());
  const qsizetype index = filters.indexOf(dialog.selectedNameFilter());
  // The filter is found again by its text, so of two equal filters the first is reported; an
  // unknown one leaves FilterIndex alone.
  if (index >= 0) Data.FilterIndex = static_cast<int>(index) + 1;
  return true;
}

bool TDialogPrompts::OpenDialog(TFileDialogData& Data) { return FileDialog(Data, false); }
bool TDialogPrompts::SaveDialog(TFileDialogData& Data) { return FileDialog(Data, true); }

bool TDialogPrompts::FontDialog(TFont& Font)
{
  bool ok = false;
  // The dialog lists the installed families: it starts on the one that shows Font, which for a
  // Windows name that the settings keep is its installed stand-in.
  QFont shown = ToQFont(Font);
  shown.setFamily(QFontInfo(shown).family());
  const QFont chosen = QFontDialog::getFont(&ok, shown, QApplication::activeWindow());
  if (!ok) return false;
  // Reached only on acceptance, so the substitute family chosen for display never replaces the
  // caller's font on a cancel.
  AssignQFont(Font, chosen);
  return true;
}

bool TDialogPrompts::PrintDialog(TPrintDialogData& Data)
{
  QPrinter& printer = Printer();
  // The copies are made by the program, not by the printer: the dialog starts on the last count.
  printer.setCopyCount(std::max(Data.Copies, 1));
  // Each run opens on all pages: no range of an earlier job is offered again or applied unseen.
  printer.setPrintRange(QPrinter::AllPages);
  printer.setPageRanges(QPageRanges());
  QPrintDialog dialog(&printer, QApplication::activeWindow());
  QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize;
  if (Data.PageNumsOption) options |= QAbstractPrintDialog::PrintPageRange;
  if (Data.SelectionOption) options |= QAbstractPrintDialog::PrintSelection;
  dialog.setOptions(options);
  // A maximum below the minimum (-1 as laid out) means no limit. The dialog takes only pages within
  // its from and to pages: they span the whole document.
  const int minPage = std::max(Data.MinPage, 1);
  const int maxPage = Data.MaxPage < minPage ? 9999 : Data.MaxPage;
  dialog.setMinMax(minPage, maxPage);
  dialog.setFromTo(minPage, maxPage);
  dialog.setPrintRange(QAbstractPrintDialog::AllPages);
  if (dialog.exec() != QDialog::Accepted) return false;
  Data.PageRanges.clear();
  switch (dialog.printRange()) {
    case QAbstractPrintDialog::Selection: Data.PrintRange = prSelection; break;
    case QAbstractPrintDialog::PageRange: Data.PrintRange = Data.PageNumsOption ? prPageNums : prAllPages; break;
    default: Data.PrintRange = prAllPages; break;
  }
  if (Data.PrintRange == prPageNums) {
    for (const QPageRanges::Range& r : printer.pageRanges().toRangeList()) Data.PageRanges.push_back({r.from, r.to});
    if (Data.PageRanges.empty()) Data.PageRanges.push_back({dialog.fromPage(), dialog.toPage()});
    Data.FromPage = Data.PageRanges.front().From;
    Data.ToPage = Data.PageRanges.back().To;
  }
  // The page set as the dialog shows it: all, odd or even pages, where its box is in use.
  std::optional<TPageSet> shown;
  const auto* pageSet = dialog.findChild<QComboBox*>(QStringLiteral("pageSetCombo"));
  if (pageSet && pageSet->count() == 3 && pageSet->isEnabled() && pageSet->isVisibleTo(&dialog))
    shown = static_cast<TPageSet>(pageSet->currentIndex());
  Data.PageSet = TakePageChoices(printer, Data.PrintRange == prPageNums ? Data.FromPage : 0, shown);
  if (Data.PrintRange == prSelection) Data.PageSet = psAllPages;
  Data.Copies = printer.copyCount();
  return true;
}

bool TDialogPrompts::PrinterSetupDialog()
{
  // Returns no data of its own: the accepted paper and margins stay in the printer, where the next
  // print finds them.
  QPageSetupDialog dialog(&Printer(), QApplication::activeWindow());
  return dialog.exec() == QDialog::Accepted;
}
