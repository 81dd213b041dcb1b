// The main window: one document shown one block at a time in one of four display modes, with its
// menus, status bar, settings, find history and the command line of its copy of the program.
//
// The class is declared here once; its members are defined in one file per concern:
//   Frame.cpp         fields, creation, layout and menus, start-up, idle and activation, closing's frame
//   FrameSettings.cpp the settings keys: first-run values, reading at start, writing back, "Find.txt"
//   CommandLine.cpp   the command line and new copies of the program
//   FrameBlocks.cpp   splitting, showing, storing, moving between blocks, view helpers
//   FrameModes.cpp    the display modes and word wrap
//   FrameFiles.cpp    open, save, backups, drops, close query
//   FrameStatus.cpp   the status bar
//   FrameEdit.cpp     the Edit menu, the editor's key commands with their own undo, auto-indent, font
//   FrameTabs.cpp     tab and space conversion of the whole document, tab stops
//   FramePrint.cpp    page setup, printing, the print preview and the paper report
//   FrameSearch.cpp   the Search menu's find commands, the find and replace windows, searching and
//                     replacing, and the search string shared with the other copies
//   FrameOffsets.cpp  offsets into the whole document's rendering; the settings, key-window and help
//                     commands
#pragma once

#include <QMainWindow>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/FindDialog.h"
#include "dialogs/ReplaceDialog.h"
#include "platform/core/Classes.h"
#include "platform/core/Graphics.h"
#include "platform/core/Prompts.h"
#include "platform/gui/Controls.h"
#include "store/InfoList.h"
#include "support/CommonMemory.h"
#include "support/Param.h"

class QAction;
class QMenu;
class QPrinter;
class TPrintSink;
class TRichEdit;
class TStatusBar;

// The display modes of the editor, held in FMode.
enum TDisplayMode : int { dmText = 0, dmCrystal = 1, dmDump = 2, dmBinary = 3 };

// The caption before the document's path.
inline constexpr const char* FrameCaptionPrefix = "Tandrel  Version 4.7 - ";
// The product and version, as the caption and the About box show them.
inline constexpr const char* FrameProduct = "Tandrel  Version 4.7";

// An edited text that StoreBlock cannot take into its block as it stands; its message names the
// problem.
class EStoreRefused : public Exception {
 public:
  using Exception::Exception;
};

// A path (the file system's bytes) as Shift-JIS text, for messages that name a file.
std::string PathToText(const std::string& Path);
// Raises the error that names Path when the launcher could not start or open it.
void CheckLaunched(bool Launched, const std::string& Path);

class TFrameForm : public QMainWindow, public TComponent {
  Q_OBJECT

 public:
  // Params are the program's arguments after its own name, as the file system's bytes. The window
  // is laid out and created here; the start-up sequence runs when it is first shown.
  explicit TFrameForm(std::vector<std::string> Params = {}, QWidget* Parent = nullptr);
  ~TFrameForm() override;
  TFrameForm(const TFrameForm&) = delete;
  TFrameForm& operator=(const TFrameForm&) = delete;

  // ---- Fields (in the order of the window's state table) ----
  std::unique_ptr<TCommonMemory> FShared;
  bool FMatchCase = false;
  bool FIndent = false;
  std::string FFindStr;
  bool FFindOption = false;
  int FFoundPos = 0;
  bool FFindDown = false;
  int FStatusCaret = 0;
  std::string FJumpText;
  int FTabSize = 0;
  bool FDefaultExt = false;
  std::string FBackupName;
  int FMode = dmText;
  bool FInsert = false;
  bool FDataChanged = false;
  int FKeyLine = 0;
  int16_t FPrintChoice = 0;
  bool FWholeFile = false;
  int FBCount = 0;
  int FBlockCount = 0;
  int FBSize = 0;
  int FBlockSize = 0;
  int FBlockIndex = 0;
  // The display lines of each block as last shown or counted; -1 where a block has not been counted
  // since the last show (BlockLineCount counts it when someone needs it).
  std::vector<int> FBlockLines;
  // What the rendering of each block in each display mode was last found to be: its length and its
  // display lines under the editor's layout FLinesLayout. Key stands for everything the rendering
  // is made from (the block's bytes, the mode and the options), so an entry holds while they stay.
  struct TBlockMemo {
    uint64_t Key = 0;
    int64_t Length = -1;  // -1: not known
    int Lines = -1;       // -1: not counted under FLinesLayout
  };
  mutable std::vector<std::array<TBlockMemo, 4>> FBlockMemo;
  // The editor's settings that lay its text out into lines.
  struct TLinesLayout {
    TFont Font;
    bool Wrap = false;
    int Width = 0;
    int Tabs = 0;
    bool operator==(const TLinesLayout&) const = default;
  };
  TLinesLayout FLinesLayout;
  int FChangeCount = 0;
  bool FUndoModified = false;
  int FUndoCaret = 0;
  int FUndoPos = 0;
  std::string FUndoText;
  bool FUndoReady = false;

  // The document's file as this window last read or saved it: its identity (Valid False when there
  // was none), so that a save over a file that another program changed since asks first. For a
  // partly loaded document also how many of its first bytes are in the blocks and their digest:
  // saving writes the file's rest from there after the blocks.
  struct TSourceFile {
    bool Valid = false;
    uint64_t Device = 0;
    uint64_t Inode = 0;
    int64_t Size = 0;
    int64_t ModTimeNs = 0;
    int64_t ReadBytes = 0;
    std::string Digest;
  };
  TSourceFile FSource;

  // The backup name this window last wrote its backup under: a later backup of this window
  // replaces it, while a backup name that another copy took moves on to the next free number.
  std::string FBackupWritten;

  // Whether the editor's text is a text-view rendering with escapes (~hh~ and doubled tildes). It is
  // set whenever a block's rendering goes into the editor and read wherever the editor's text is
  // taken back into its block, so that the text is always read the way it was shown: a store that
  // removes a block's last binary byte (or adds its first) leaves the text on screen, and how it
  // reads, as they were until the block is rendered again.
  bool FShownEscaped = false;

  // ---- Components ----
  TStatusBar* StatusBar1 = nullptr;
  TFileDialogData OpenDialog1;
  TFont FontDialog1;
  TFileDialogData SaveDialog1;
  TPrintDialogData PrintDialog1;
  TParameter Parameter1;
  TInfoList InfoList1;
  TRichEdit* RichEdit1 = nullptr;
  TFindDialogBox FindDialogBox1;
  TReplaceDialogBox ReplaceDialogBox1;

  // ---- Menus: top-level menus, their items and separators ----
  QMenu* File1 = nullptr;
  QAction *N1 = nullptr, *Open1 = nullptr, *Save1 = nullptr, *SaveAs1 = nullptr, *N2 = nullptr,
          *PrintSetup1 = nullptr, *PrintPreview1 = nullptr, *Print1 = nullptr, *N3 = nullptr, *X1 = nullptr;
  QMenu* Edit1 = nullptr;
  QAction *Undo1 = nullptr, *N4 = nullptr, *Cut1 = nullptr, *Copy1 = nullptr, *P1 = nullptr,
          *Delete1 = nullptr, *N5 = nullptr, *SelectAll1 = nullptr, *D1 = nullptr, *N11 = nullptr,
          *N16 = nullptr, *N17 = nullptr, *N18 = nullptr, *N6 = nullptr, *W1 = nullptr, *I1 = nullptr,
          *F2 = nullptr;
  QMenu* Find1 = nullptr;
  QAction *Find2 = nullptr, *Replace1 = nullptr, *N7 = nullptr, *FindNext1 = nullptr, *N8 = nullptr,
          *T1 = nullptr, *D2 = nullptr, *J1 = nullptr;
  QMenu* Option1 = nullptr;
  QAction *N9 = nullptr, *C1 = nullptr, *D3 = nullptr, *N10 = nullptr, *N13 = nullptr, *Q1 = nullptr,
          *N12 = nullptr, *P3 = nullptr, *N19 = nullptr, *N20 = nullptr, *N14 = nullptr, *S1 = nullptr;
  QMenu* Help1 = nullptr;
  QAction *SearchforHelpOn1 = nullptr, *N15 = nullptr, *About1 = nullptr;

  // ---- Creation, start-up, idle and activation (Frame.cpp) ----
  void FormCreate();
  void FormShow();
  void AppIdle(TObject* Sender, bool& Done);
  void AppActivate(TObject* Sender);
  void Q1Click();
  // The client area: the window below the menu bar, the status bar included.
  int ClientWidth() const;
  int ClientHeight() const;
  void SetClientSize(int Width, int Height);
  // The window state as the settings keep it: 0 normal, 1 minimized, 2 maximized.
  int WindowStateValue() const;
  void SetWindowStateValue(int Value);
  // "Tandrel  Version 4.7 - " and the document's path, or "無題" for an untitled document.
  void UpdateCaption();
  // Menus opening: enabling and check marks (Edit with the editing commands, Search with the
  // searching, Option with the modes).
  void Edit1Click();
  void Find1Click();
  void Help1Click();
  void RichEdit1Change(TObject* Sender);

  // ---- Settings keys and the find history (FrameSettings.cpp) ----
  // A new settings store: the header line and every key with its first-run value.
  void CreateSettings();
  // Writes every key with its first-run value into P, in the order of a new file; the window's
  // state, size, font and options are taken as they are, which before the settings are read are
  // their first-run values.
  void WriteFirstRunKeys(TParameter& P);
  // The keys read at start, with the block settings and the tab width brought into range. Keys
  // that are missing or do not read take their first-run values, and the first such key's error is
  // shown.
  void ReadSettings();
  // Writes the keys that every close writes back into the settings store.
  void WriteBackSettings();
  // Writes FontName, FontSize, FontStyle and FontColor from the editor's font into P.
  void WriteFontKeys(TParameter& P);
  // Saves the settings file and writes "Find.txt" from the find window's history, each when it can
  // be; what could not be written is shown in one message and nothing is raised.
  void SaveSettings();
  // MBackupFile, read as True when missing or malformed.
  bool BackupEnabled() const;
  void LoadFindHistory();
  void SaveFindHistory();
  std::string FindHistoryName() const;
  std::string BackupFolder() const;

  // ---- Command line and copies (CommandLine.cpp) ----
  // Applies the switches to this window, makes the first name the document's path (made absolute)
  // and returns the further names, made absolute.
  std::vector<std::string> ParseCommandLine(const std::vector<std::string>& Params);
  // The switch of the current mode: "-T", "-C", "-D" or "-B".
  std::string ModeSwitch() const;
  // Starts one new copy of the program for Names, in the current mode.
  void StartCopy(const std::vector<std::string>& Names);
  void N1Click();

  // ---- Blocks (FrameBlocks.cpp) ----
  int64_t FileSizeOf(const std::string& Name) const;
  void SplitStream(TStream& Stream);
  void LoadFileData(const std::string& Name);
  void Resplit(int Index);
  // Cuts Stream into the document's blocks as the user set them and shows block Index; with
  // CheckWhole the binary check runs first over the new bytes taken as one block.
  void CutAndShow(TStream& Stream, int Index, bool CheckWhole);
  // Puts the rendering of block Index in the current mode into the editor.
  void RenderBlock(int Index);
  // Shows block Index; the other blocks' display lines are counted when they are needed.
  void ShowBlock(int Index);
  // The display lines of block Index, counted now when the last show left it uncounted.
  int BlockLineCount(int Index);
  // The display lines of the blocks before Index, all of them when Index is the block count.
  int64_t LinesBefore(int Index);
  // The display lines of block Index in the current mode as the editor would lay it out, counted
  // without putting it into the editor; kept until the block, the mode or the layout changes.
  int BlockLines(int Index);
  bool StoreBlock();
  // Whether the document holds a binary byte, block by block or, with Whole, over all its bytes
  // as one block; shown in the status bar.
  bool CheckBinary(bool Whole = false);
  bool PrevBlock();
  bool NextBlock();
  int VisibleLines() const;
  int TopLine() const;
  void ScrollToLine(int N);
  int TopLineStart() const;
  void ScrollToChar(int Pos);
  void T1Click();
  void D2Click();
  void J1Click();
  void N11Click();
  void FormResize();
  void RichEdit1KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void RichEdit1KeyUp(TObject* Sender, uint16_t& Key, TShiftState Shift);

  // ---- Display modes (FrameModes.cpp) ----
  // The status text of a mode ("ﾃｷｽﾄﾓｰﾄﾞ" ...), empty outside 0..3.
  static std::string ModeStatusText(int Mode);
  void SetMode(int Mode);
  void N9Click();
  void C1Click();
  void D3Click();
  void N10Click();
  void Option1Click();
  void W1Click();

  // ---- Files, backups, drops and closing (FrameFiles.cpp) ----
  void LoadDocument(const std::string& Name);
  bool SaveDocument(const std::string& Name);
  void WriteDataToStream(TStream& Stream);
  void WriteDataToFile(const std::string& Name);
  void MakeBackupName();
  bool WriteBackup();
  void ClearBackupFolder(bool ToRecycleBin);
  void Open1Click();
  bool Save1Click();
  bool SaveAs1Click();
  void N20Click();
  // Files dropped on the window, full paths as the file system's bytes.
  void DropFiles(const std::vector<std::string>& Names);
  // Every close query, refused or not, ends with WriteBackSettings and SaveSettings. closeEvent runs
  // it and accepts the close only when it returns with CanClose True; what it raises is shown.
  void FormCloseQuery(bool& CanClose);
  void FormDestroy();
  void X1Click();

  // ---- Settings window, key window, help; document offsets (FrameOffsets.cpp) ----
  // The rendering of block Index in the current display mode: the text the editor shows for it.
  std::string BlockRendering(int Index) const;
  // The length of BlockRendering(Index), kept until the block or the mode changes.
  int64_t RenderedLength(int Index) const;
  // The memo of block Index in the current mode, emptied when what its rendering is made from
  // changed.
  TBlockMemo& BlockMemo(int Index) const;
  // Offsets into the renderings of all blocks in order, block 0's first, counted from 0.
  int64_t GlobalOffset(int Pos) const;
  int OffsetInBlock(int64_t G) const;
  int BlockOfOffset(int64_t G) const;
  int64_t TotalLength() const;
  int64_t FirstBlockLength() const;
  void S1Click();
  void N15Click();
  void SearchforHelpOn1Click();
  void About1Click();

  // ---- Editing commands and keys (FrameEdit.cpp; Edit1Click and RichEdit1Change above) ----
  // The editor's line count; the 1-based line of the caret; the spaces and TABs that begin line N
  // (1-based), empty for a line that does not exist.
  int EditorLineCount() const;
  int CurrentLine() const;
  std::string LeadingBlanks(int N) const;
  void Undo1Click();
  void Cut1Click();
  void Copy1Click();
  void P1Click();
  void Delete1Click();
  void SelectAll1Click();
  void D1Click();
  void I1Click();
  // The font dialog: F2Click also writes the font keys and saves the settings file, F1Click does not.
  void F1Click();
  void F2Click();
  // The line keys, the auto-indent mark and the Insert indicator, for each key that goes down in the
  // editor after RichEdit1KeyDown; the key still reaches the editor.
  void EditKeyDown(uint16_t Key, TShiftState Shift);
  // Deletes Count bytes from Pos so that Undo1Click can put them back.
  void DeleteUndoably(int Pos, int Count);
  // Connects the Edit menu's commands; CreateMenus calls it.
  void ConnectEditMenu();
  // The hash of the editor's text before FUndoPos as the last line deletion left it: the deleted
  // bytes go back only while that text is unchanged.
  size_t FUndoGuard = 0;

  // ---- Tab conversion and tab stops (FrameTabs.cpp) ----
  // One line without its break: every TAB to the spaces up to the next stop; the trailing spaces of
  // every full cell of TabSize bytes to one TAB. Empty for a TabSize outside 1..32.
  static std::string ExpandLine(std::string_view Line, int TabSize);
  static std::string CompressLine(std::string_view Line, int TabSize);
  // The same over a text, line by line, every run of CR and LF kept as it is.
  static std::string TabsToSpaces(const std::string& Text, int TabSize);
  static std::string SpacesToTabs(const std::string& Text, int TabSize);
  void N17Click();
  void N18Click();
  // Tab stops every W characters (0: the editor's default), for W in 0..32 and in text mode only.
  void SetTabSize(int W);
  bool SetTabStops(int W);

  // ---- Status bar (FrameStatus.cpp) ----
  void UpdateStatus();
  void RichEdit1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  // Panel Index's text (Shift-JIS bytes).
  std::string PanelText(int Index) const;
  void SetPanelText(int Index, const std::string& Text);

  // ---- Printing and preview (FramePrint.cpp) ----
  // The window's printer (the system's default printer, or a PDF file when none is installed), made
  // at first use; the page-setup and print dialogs set it up.
  QPrinter& Printer();
  // Where print jobs go and what the layout measures: the window's printer unless another sink was
  // set; nullptr goes back to the printer. The sink must outlive its use.
  TPrintSink& PrintSink();
  void SetPrintSink(TPrintSink* Sink);
  // Which part to print while one block of several is shown and nothing is selected: mrOk the
  // shown block, mrCancel nothing, mrAll the whole document; mrOk without asking otherwise.
  int16_t AskPrintPart();
  // The whole document rendered in the current mode; the shown block's edits are stored into it
  // first. The blocks and the view stay as they are.
  std::string WholeDocumentText();
  void PrintSetup1Click();
  void PrintPreview1Click();
  void Print1Click();
  void P3Click();
  // Enables and connects the commands above; the idle handler's step for a waiting preview.
  void ConnectPrintCommands();
  void PostPreviewPreparation();
  // ---- Searching and replacing (FrameSearch.cpp) ----
  // Where the last upward replace-and-find-next left its replacement, with the caret at its start;
  // -1 for none.
  int FReplacedAt = -1;
  // The string of the search that found nothing. The search string may change while the failed
  // state lasts (taken over from another copy on activation): only the string that missed goes on
  // in the neighbouring block.
  std::string FMissedStr;
  // Connects the Search menu's find items and the events of both windows; run once at creation.
  void ConnectSearch();
  void PickFindWord();
  // Upwards with BeforeCaret, only occurrences that begin before the caret count, as with a selection.
  void SearchText(const std::string& S, bool Down, bool BeforeCaret = false);
  bool ReplaceAtCaret(const std::string& S, const std::string& R, bool MatchCase);
  int ReplaceInSelection(const std::string& S, const std::string& R, bool MatchCase);
  int ReplaceEverywhere(const std::string& S, const std::string& R, bool MatchCase);
  // Writes FFindStr to the shared memory when the shared text differs, cut to what the area holds.
  void ShareFindStr();
  void Find2Click();
  void Replace1Click();
  void FindNext1Click();
  void N7Click();
  void FindDialogBox1Find(TObject* Sender);
  void ReplaceDialogBox1Find(TObject* Sender);
  void ReplaceDialogBox1ReplaceFind(TObject* Sender);
  void ReplaceDialogBox1ReplaceAll(TObject* Sender);
  void FindDialogBox1ChangeFindText(TObject* Sender);
  void FindDialogBox1ChangeDirection(TObject* Sender);
  void FindDialogBox1ChangeDivision(TObject* Sender);
  void ReplaceDialogBox1ChangeFindText(TObject* Sender);
  void ReplaceDialogBox1ChangeDirection(TObject* Sender);
  void ReplaceDialogBox1ChangeDivision(TObject* Sender);
  void FindDialogBox1Show(TObject* Sender);
  void ReplaceDialogBox1Show(TObject* Sender);

 protected:
  void showEvent(QShowEvent* E) override;
  void closeEvent(QCloseEvent* E) override;
  void resizeEvent(QResizeEvent* E) override;
  void dragEnterEvent(QDragEnterEvent* E) override;
  void dropEvent(QDropEvent* E) override;

 private:
  void CreateMenus();
  // Runs Handler when Action is triggered, its errors going to the default handler.
  void ConnectCommand(QAction* Action, std::function<void()> Handler);
  void ConnectCommand(QAction* Action, void (TFrameForm::*Handler)())
  {
    ConnectCommand(Action, [this, Handler] { (this->*Handler)(); });
  }
  void CreateStatusBar();

  std::vector<std::string> FParams;
  bool FShownOnce = false;   // the start-up sequence has run (or begun)
  bool FStateReady = false;  // the start-up sequence has reset the state: resizes may re-render
  void RunPreview(bool PaperInfo);
  std::shared_ptr<QPrinter> FPrinter;
  std::shared_ptr<TPrintSink> FPrinterSink;  // on FPrinter
  TPrintSink* FPrintSink = nullptr;          // set in its place
};

// The main window while it exists.
extern TFrameForm* FrameForm;
