// The preview window: a modal window over a preview box, with a tool bar to print, close, page on,
// change the numbers of shown columns and rows and choose between printing all pages and the shown
// ones. It shows the text that printing would print, or, when its caption is "紙情報" before it is
// prepared, the report on the printer's paper.
//
// The window knows nothing of the editor's window: it reaches the document, the settings, the print
// dialog and the printer through the host that opens it. Its contents are built after it is visible:
// showing it asks the host for a preparation, and the host calls PreparePreview once the window has
// painted.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Graphics.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Printer.h"
#include "print/PrevBox.h"

class QFrame;
class QPushButton;
class QRadioButton;

// What the preview window asks of the window that opens it.
class TPreviewHost {
 public:
  virtual ~TPreviewHost() = default;
  // Where the box lays out for and prints to: the printer that the print dialog sets up.
  virtual TPrintSink& PrintSink() = 0;
  // The settings store's typed reads; a missing or malformed key raises its error.
  virtual int32_t ReadInteger(const std::string& Name) = 0;
  virtual bool ReadBoolean(const std::string& Name) = 0;
  // The document's path, as the file system's bytes; empty for an untitled document.
  virtual std::string FileName() = 0;
  virtual TFont EditorFont() = 0;
  // The editor's whole text and its selected text (empty without a selection), Shift-JIS.
  virtual std::string EditorText() = 0;
  virtual std::string SelectedText() = 0;
  // Asks which part of a document cut into blocks is meant, keeps the answer, and returns it: mrOk
  // the shown block, mrCancel nothing, mrAll the whole document.
  virtual int ChoosePrintPart() = 0;
  // The whole document rendered in the current display mode, the shown block's edits stored first.
  virtual std::string WholeDocumentText() = 0;
  // The print dialog: its page-range and selection options on or off, and a run of it that gives
  // the copies and the papers of each copy that are printed; False when it was cancelled.
  virtual void SetPrintRangeOptions(bool On) = 0;
  virtual bool ExecutePrintDialog(int32_t& Copies, TPageSet& Set) = 0;
  // The window is shown and waits for PreparePreview; the window has closed.
  virtual void RequestPreparation() = 0;
  virtual void PreviewClosed() = 0;
};

// A raised panel showing a caption, whose mouse presses are an event.
class TCounterPanel : public QLabel {
 public:
  explicit TCounterPanel(QWidget* Parent);
  TMouseEvent OnMouseDown;

 protected:
  void mousePressEvent(QMouseEvent* E) override;
  void mouseReleaseEvent(QMouseEvent* E) override { E->accept(); }
};

class TPreviewForm : public QDialog, public TComponent {
 public:
  // The box reads Host's printer at once: without a printer this raises, and no window is made.
  TPreviewForm(TPreviewHost& Host, QWidget* Owner = nullptr);
  ~TPreviewForm() override;
  TPreviewForm(const TPreviewForm&) = delete;
  TPreviewForm& operator=(const TPreviewForm&) = delete;

  QFrame* Panel1 = nullptr;
  QPushButton* Button1 = nullptr;  // print
  QPushButton* Button2 = nullptr;  // close
  QPushButton* Button3 = nullptr;  // previous paper
  QPushButton* Button4 = nullptr;  // next paper
  TCounterPanel* Panel2 = nullptr;  // columns
  TCounterPanel* Panel3 = nullptr;  // rows
  QRadioButton* RadioButton1 = nullptr;  // all pages
  QRadioButton* RadioButton2 = nullptr;  // the shown pages
  TPreviewBox* PreviewBox1 = nullptr;

  // Sizes the window to the papers, shows the counters, takes the print dialog's range options away
  // and asks the host for the preparation.
  void FormShow();
  // Fills the box: the text to print with the settings' layout, or the paper report.
  void PreparePreview();
  // The preparation has run (to its end or to an error).
  bool Prepared() const { return FPrepared; }
  void UpdateButtons();
  void Button1Click();
  void Button3Click();
  void Button4Click();
  void PreviewBox1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Panel2MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Panel3MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  // The window closes: the print dialog gets its range options back; closing is never refused.
  void FormCloseQuery(bool& CanClose);

  // The caption as Shift-JIS bytes.
  std::string Caption() const;
  void SetCaption(const std::string& Text);

  void done(int Result) override;

 protected:
  void showEvent(QShowEvent* E) override;

 private:
  void PreparePrint();
  void PreparePaperInfo();
  void CounterMouseDown(TCounterPanel& Panel, TMouseButton Button, const char* Label,
                        int32_t (TPreviewBox::*Get)() const, void (TPreviewBox::*Set)(int32_t));
  void Closed();

  TPreviewHost& FHost;
  bool FPrepared = false;
  bool FPaperInfo = false;  // the window shows the paper report
  bool FClosed = false;
};

// The preview window while it exists; empty once it is gone, however it went.
extern QPointer<TPreviewForm> PreviewForm;

// The caption of the preview mode, and the one that selects the paper report (Shift-JIS).
std::string PreviewCaption();
std::string PaperInfoCaption();
