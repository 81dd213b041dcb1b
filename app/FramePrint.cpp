// Printing from the main window: page setup, direct printing of the shown block, the selection or
// the whole document, the question which part to print, the print preview and the paper report,
// both in the modal preview window, which reaches this window through a host.
#include <QPrinter>
#include <QWindow>
#include <memory>
#include <string>
#include <utility>

#include "app/Frame.h"
#include "platform/core/Prompts.h"
#include "platform/gui/Codec.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Printer.h"
#include "platform/gui/RichEdit.h"
#include "print/Preview.h"
#include "print/PrintTxt.h"

namespace {

// The dialogs of the prompts layer set up the window's printer while one of them runs, so that
// what the user chooses there is the printer that the jobs go to. Scripted prompts have no dialogs.
class TDialogPrinter {
 public:
  explicit TDialogPrinter(TFrameForm& F) : FDialogs(dynamic_cast<TDialogPrompts*>(&Prompts()))
  {
    if (FDialogs) FDialogs->SetPrinter(&F.Printer());
  }
  ~TDialogPrinter()
  {
    if (FDialogs) FDialogs->SetPrinter(nullptr);
  }
  TDialogPrinter(const TDialogPrinter&) = delete;
  TDialogPrinter& operator=(const TDialogPrinter&) = delete;

 private:
  TDialogPrompts* FDialogs;
};

bool RunPrintDialog(TFrameForm& F)
{
  TDialogPrinter printer(F);
  return Prompts().PrintDialog(F.PrintDialog1);
}

// The preview window's view of this window.
class TFramePreviewHost : public TPreviewHost {
 public:
  explicit TFramePreviewHost(TFrameForm& Form) : F(Form) {}

  TPrintSink& PrintSink() override { return F.PrintSink(); }
  int32_t ReadInteger(const std::string& Name) override { return F.Parameter1.ReadInteger(Name); }
  bool ReadBoolean(const std::string& Name) override { return F.Parameter1.ReadBoolean(Name); }
  std::string FileName() override { return F.InfoList1.TagStr(); }
  TFont EditorFont() override { return F.RichEdit1->Font(); }
  std::string EditorText() override { return F.RichEdit1->Text(); }
  std::string SelectedText() override { return F.RichEdit1->SelLength() != 0 ? F.RichEdit1->SelText() : ""; }
  int ChoosePrintPart() override
  {
    F.FPrintChoice = F.AskPrintPart();
    return F.FPrintChoice;
  }
  std::string WholeDocumentText() override
  {
    TBusyCursor busy;
    return F.WholeDocumentText();
  }
  void SetPrintRangeOptions(bool On) override
  {
    F.PrintDialog1.PageNumsOption = On;
    F.PrintDialog1.SelectionOption = On;
  }
  bool ExecutePrintDialog(int32_t& Copies, TPageSet& Set) override
  {
    if (!RunPrintDialog(F)) return false;
    Copies = F.PrintDialog1.Copies;
    Set = F.PrintDialog1.PageSet;
    return true;
  }
  void RequestPreparation() override { F.SetTag(1); }
  void PreviewClosed() override
  {
    // The exit command's mark stays.
    if (F.Tag() == 1) F.SetTag(0);
  }

 private:
  TFrameForm& F;
};

}  // namespace

QPrinter& TFrameForm::Printer()
{
  if (!FPrinter) FPrinter = NewSystemPrinter();
  return *FPrinter;
}

TPrintSink& TFrameForm::PrintSink()
{
  if (FPrintSink) return *FPrintSink;
  if (!FPrinterSink) FPrinterSink = std::make_shared<TQPrinterSink>(Printer());
  return *FPrinterSink;
}

void TFrameForm::SetPrintSink(TPrintSink* Sink) { FPrintSink = Sink; }

int16_t TFrameForm::AskPrintPart()
{
  if (FBlockCount <= 1 || RichEdit1->SelLength() != 0) return mrOk;
  const std::string crlf = "\r\n";
  const int answer = Prompts().Warning(Sjis("注意!! 現在分割モードで動作中のため") + crlf +
                                           Sjis("データの一部分のみを編集しています。") + crlf + crlf +
                                           Sjis("このまま一部分のみを印刷しますか。(OK)") + crlf +
                                           Sjis("それとも全体を印刷しますか。(すべて)"),
                                       mbOKCancelAll);
  return static_cast<int16_t>(answer == mrOk || answer == mrAll ? answer : mrCancel);
}

std::string TFrameForm::WholeDocumentText()
{
  // The edits go into the shown block itself; the document is then rendered as one block without
  // being cut again, so its blocks, its partly loaded state and the view stay as they are.
  StoreBlock();
  CheckBinary();
  UpdateStatus();
  const int32_t all = InfoList1.Count();
  switch (FMode) {
    case dmCrystal:
      return InfoList1.GetCrystal(all);
    case dmDump:
      return InfoList1.GetDump(all);
    case dmBinary:
      return InfoList1.GetBinary(all);
    default:
      return InfoList1.GetText(all);
  }
}

void TFrameForm::PrintSetup1Click()
{
  TDialogPrinter printer(*this);
  Prompts().PrinterSetupDialog();
}

void TFrameForm::Print1Click()
{
  if (RichEdit1->Text().empty()) return;
  if (!RunPrintDialog(*this)) return;
  FPrintChoice = AskPrintPart();
  if (FPrintChoice == mrCancel) return;
  TBusyCursor busy;
  const std::string whole = FPrintChoice == mrAll ? WholeDocumentText() : std::string();
  const std::string& text = FPrintChoice == mrAll ? whole : RichEdit1->Text();
  // The keys in the order in which they are read: a missing one ends the command before printing.
  const char* const names[] = {"LineNumber",     "PILeftMargin", "PIRightMargin", "PITopMargin",
                               "PIBottomMargin", "Partition",    "PartitionGap",  "PrintOption"};
  int32_t key[8];
  for (int i = 0; i < 8; ++i) key[i] = Parameter1.ReadInteger(names[i]);
  const TFont& font = RichEdit1->Font();
  const std::string& name = InfoList1.TagStr();
  const TPrintDialogData& dialog = PrintDialog1;
  const auto print = [&](const std::string& Text, const std::vector<TPageRange>& Ranges) {
    PrintTextPages(PrintSink(), Text, name, font, FTabSize, key[0], key[1], key[2], key[3], key[4], key[5],
                   key[6], key[7], font, Ranges, dialog.PageSet, dialog.Copies);
  };
  switch (dialog.PrintRange) {
    case prPageNums:
      // Every range chosen, in turn; a dialog that gave none gave its first and last pages.
      print(text, dialog.PageRanges.empty() ? std::vector<TPageRange>{{dialog.FromPage, dialog.ToPage}}
                                            : dialog.PageRanges);
      break;
    case prSelection:
      if (RichEdit1->SelLength() > 0) print(RichEdit1->SelText(), {});
      break;
    default:
      print(text, {});
      break;
  }
}

void TFrameForm::PrintPreview1Click()
{
  if (RichEdit1->Text().empty()) return;
  RunPreview(false);
}

void TFrameForm::P3Click() { RunPreview(true); }

void TFrameForm::RunPreview(bool PaperInfo)
{
  TFramePreviewHost host(*this);
  // However the run ends, errors included, no preparation is left waiting for a window that is gone.
  struct TAfter {
    TFrameForm& F;
    ~TAfter()
    {
      PreviewForm = nullptr;
      if (F.Tag() == 1) F.SetTag(0);
    }
  } after{*this};
  auto form = std::make_unique<TPreviewForm>(host, this);
  PreviewForm = form.get();
  if (PaperInfo) form->SetCaption(PaperInfoCaption());
  form->exec();
}

void TFrameForm::PostPreviewPreparation()
{
  TPreviewForm* form = PreviewForm.data();
  if (!form) return;
  // Until the system has put the window on the screen, the preparation waits for a later idle time.
  const QWindow* window = form->windowHandle();
  if (form->isVisible() && window && !window->isExposed()) {
    SetTag(1);
    return;
  }
  // Queued, so that the window has painted before its text is laid out; dropped with the window.
  QMetaObject::invokeMethod(form, [form] { CallGuarded([form] { form->PreparePreview(); }); }, Qt::QueuedConnection);
}

void TFrameForm::ConnectPrintCommands()
{
  const std::pair<QAction*, void (TFrameForm::*)()> commands[] = {{PrintSetup1, &TFrameForm::PrintSetup1Click},
                                                                   {PrintPreview1, &TFrameForm::PrintPreview1Click},
                                                                   {Print1, &TFrameForm::Print1Click},
                                                                   {P3, &TFrameForm::P3Click}};
  for (const auto& [action, handler] : commands) {
    action->setEnabled(true);
    ConnectCommand(action, handler);
  }
}
