// What the tests of printing and the preview window share: the window started on a document with a
// recording printer in place of its own, the rows of the printed sheets, and a run of the modal
// preview window with work done while it is open and a record of what it showed when it closed.
#pragma once

#include <QEvent>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <string>
#include <vector>

#include "print/Preview.h"
#include "tests/app/DocumentKit.h"
#include "tests/print/PrintTestData.h"
#include "tests/print/RecordingSink.h"

// Scripted prompts that also let a test look at, or act on, each run of the print dialog.
class TPrintPrompts : public TScriptedPrompts {
 public:
  std::function<void(const TPrintDialogData&)> OnPrintDialog;
  std::vector<TPrintDialogData> Offered;

  bool PrintDialog(TPrintDialogData& Data) override
  {
    Offered.push_back(Data);
    if (OnPrintDialog) OnPrintDialog(Data);
    return TScriptedPrompts::PrintDialog(Data);
  }
};

class PrintTest : public DocumentTest {
 protected:
  // Starts the window on a file of Bytes with these switches, printing on the recording printer.
  TFrameForm& OpenPrinting(const std::string& Bytes, std::vector<std::string> Switches = {},
                           const std::string& Name = "f.txt")
  {
    WriteFile(Path(Name), Bytes);
    Switches.push_back(Path(Name));
    Start(Switches);
    Form->SetPrintSink(&Sink);
    return *Form;
  }

  // A confirmed print dialog.
  static TScriptedPrompts::TAnswer PrintAnswer(TPrintRange Range = prAllPages, int From = 1, int To = 1,
                                               int Copies = 1)
  {
    TScriptedPrompts::TAnswer a;
    a.Result = mrOk;
    a.PrintRange = Range;
    a.FromPage = From;
    a.ToPage = To;
    a.Copies = Copies;
    return a;
  }

  // The texts drawn on every sheet of a job, sheet by sheet.
  static std::vector<std::string> Rows(const TRecordingSink& S)
  {
    std::vector<std::string> rows;
    for (const TSheet& sheet : S.Sheets)
      for (const TSheetText& t : sheet.Texts()) rows.push_back(t.Text);
    return rows;
  }

  // The rows that direct printing of Text draws with the window's font, tab width and print keys.
  std::vector<std::string> RowsPrinting(const std::string& Text)
  {
    TRecordingSink expected(Sink.FixedDevice);
    const TParameter& p = Form->Parameter1;
    const TFont& font = Form->RichEdit1->Font();
    PrintText(expected, Text, Form->InfoList1.TagStr(), font, Form->FTabSize, p.ReadInteger("LineNumber"),
              p.ReadInteger("PILeftMargin"), p.ReadInteger("PIRightMargin"), p.ReadInteger("PITopMargin"),
              p.ReadInteger("PIBottomMargin"), p.ReadInteger("Partition"), p.ReadInteger("PartitionGap"),
              p.ReadInteger("PrintOption"), font, 1);
    return Rows(expected);
  }

  // What one run of the preview window showed.
  struct TPreviewRun {
    int Shown = 0;               // preview windows shown
    bool ExposedWhenBuilt = false;  // the window was on the screen when the box was first filled
    int TagWhenBuilt = -2;       // the main window's Tag then
    int Result = -1;             // the window's result when it closed
    std::string Caption;         // its caption then
    std::string Text;            // its box's text then
    int32_t Pages = -1, Papers = -1;
  };

  // Runs Command, which opens the modal preview window; once the window is prepared, WhileOpen
  // (when given) acts on it, and the window is then closed unless it closed already.
  TPreviewRun RunPreview(const std::function<void()>& Command,
                         const std::function<void(TPreviewForm&)>& WhileOpen = {})
  {
    TPreviewRun run;
    TShowWatch watch([&](TPreviewForm& F) { Watch(F, run, WhileOpen); });
    qApp->installEventFilter(&watch);
    Command();
    qApp->removeEventFilter(&watch);
    return run;
  }

  TRecordingSink Sink{LetterAt72()};

 private:
  class TShowWatch : public QObject {
   public:
    explicit TShowWatch(std::function<void(TPreviewForm&)> OnShow) : FOnShow(std::move(OnShow)) {}
    bool eventFilter(QObject* Watched, QEvent* E) override
    {
      if (E->type() == QEvent::Show)
        if (auto* form = dynamic_cast<TPreviewForm*>(Watched)) FOnShow(*form);
      return false;
    }

   private:
    std::function<void(TPreviewForm&)> FOnShow;
  };

  void Watch(TPreviewForm& F, TPreviewRun& Run, const std::function<void(TPreviewForm&)>& WhileOpen)
  {
    ++Run.Shown;
    bool built = false;
    F.PreviewBox1->OnPreview = [this, &F, &Run, built](TObject*) mutable {
      if (built) return;
      built = true;
      Run.ExposedWhenBuilt = F.windowHandle() && F.windowHandle()->isExposed();
      Run.TagWhenBuilt = Form->Tag();
    };
    QObject::connect(&F, &QDialog::finished, &F, [&F, &Run](int Result) {
      Run.Result = Result;
      Run.Caption = F.Caption();
      Run.Text = F.PreviewBox1->Text();
      Run.Pages = F.PreviewBox1->PageCount();
      Run.Papers = F.PreviewBox1->PaperCount();
    });
    auto* poll = new QTimer(&F);
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, &F, [&F, poll, waited, WhileOpen] {
      if (!F.isVisible()) return;
      if (!F.Prepared()) {
        if (++*waited < 2000) return;
        ADD_FAILURE() << "the preview was never prepared";
      }
      poll->stop();
      if (WhileOpen && F.Prepared()) WhileOpen(F);
      if (F.isVisible()) F.reject();
    });
    poll->start(5);
  }
};
