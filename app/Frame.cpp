/*
 * Builds the main window, starts it up and ties Qt's events to the window's own handlers. The
 * constructor creates the editor, the status bar and the menus, then FormCreate installs the
 * application's handlers; the document comes later, when the first showEvent runs FormShow.
 * FormShow resets the state, reads the settings, applies the command line over them and loads the
 * named file, so the order of its steps decides which value wins. Commands and window events pass
 * through CallGuarded, which keeps their exceptions out of Qt's event loop.
 */
#include "app/Frame.h"

#include <sys/stat.h>

#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

#include "app/Key.h"
#include "app/StatusBar.h"
#include "platform/core/Files.h"
#include "platform/gui/Codec.h"
#include "platform/core/CodePage.h"
#include "platform/gui/Forms.h"
#include "platform/gui/QtFonts.h"
#include "platform/gui/RichEdit.h"

// Set by the constructor and cleared by the destructor only while it still points to that window,
// so with two windows alive it means the one created last.
TFrameForm* FrameForm = nullptr;

namespace {

// The client size at creation, which Q1Click restores. The height counts the status bar but not
// the menu bar, which SetClientSize adds.
constexpr int LaidOutClientWidth = 693;
constexpr int LaidOutClientHeight = 446;
constexpr int StatusBarHeight = 19;

// A menu item: Caption is UTF-8 with its "&" mnemonic, Shortcut in Qt's portable form or empty.
QAction* Item(QMenu* Menu, const char* Caption, const char* Shortcut)
{
  QAction* a = Menu->addAction(QString::fromUtf8(Caption));
  // Shortcut must point to a string: an empty one means no shortcut, and the pointer is read
  // without a null test.
  if (*Shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(Shortcut), QKeySequence::PortableText));
  // Only while the main window is active: keys typed in the find, replace or other windows of the
  // program never reach these commands.
  a->setShortcutContext(Qt::WindowShortcut);
  return a;
}

QAction* Separator(QMenu* Menu) { return Menu->addSeparator(); }

}  // namespace

std::string PathToText(const std::string& Path)
{
  return ToCodePage932(Path);
}

void CheckLaunched(bool Launched, const std::string& Path)
{
  // The message is joined as bytes, so both halves have to be Shift-JIS; the raw path would mix
  // two encodings in one string.
  if (!Launched) throw Exception(PathToText(Path) + Sjis(" を開けません。"));
}

TFrameForm::TFrameForm(std::vector<std::string> Params, QWidget* Parent)
    : QMainWindow(Parent),
      Parameter1(this),
      InfoList1(this),
      FindDialogBox1(this),
      ReplaceDialogBox1(this),
      FParams(std::move(Params))
{
  // The helpers called below rely on what was made before them: ConnectSearch needs the menu items
  // of CreateMenus, and SetClientSize needs the menu bar to know its height. Nothing here reads
  // settings or files; that waits for FormShow.
  FrameForm = this;
  setObjectName(QStringLiteral("FrameForm"));
  SetName("FrameForm");

  TFont formFont;
  formFont.SetName(Sjis("ＭＳ Ｐゴシック"));
  formFont.SetSize(9);
  setFont(ToQFont(formFont));

  RichEdit1 = new TRichEdit(this);
  RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
  RichEdit1->SetName("RichEdit1");
  TFont editFont;  // "ＭＳ ゴシック", 12 points, no style, the window-text colour
  RichEdit1->SetFont(editFont);
  RichEdit1->SetWordWrap(true);
  // 268435456 is 256 * 1024 * 1024.
  RichEdit1->SetMaxLength(268435456);
  RichEdit1->SetText("RichEdit1");
  RichEdit1->SetModified(false);
  // Attached after the initial text is set, so that text does not reach RichEdit1Change.
  RichEdit1->OnChange = [this](TObject* Sender) { RichEdit1Change(Sender); };
  RichEdit1->OnKeyDown = [this](TObject* Sender, uint16_t& Key, TShiftState Shift) {
    RichEdit1KeyDown(Sender, Key, Shift);
    // Runs second and takes Key by value: it sees what RichEdit1KeyDown left in Key, but cannot
    // itself change the key that goes on to the editor.
    EditKeyDown(Key, Shift);
  };
  RichEdit1->OnKeyUp = [this](TObject* Sender, uint16_t& Key, TShiftState Shift) {
    RichEdit1KeyUp(Sender, Key, Shift);
  };
  RichEdit1->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    RichEdit1MouseDown(Sender, Button, Shift, X, Y);
  };
  setCentralWidget(RichEdit1);

  CreateStatusBar();
  CreateMenus();
  ConnectSearch();

  OpenDialog1.Filter = Sjis(
      "ﾃｷｽﾄ文書(*.txt)|*.txt|Cﾌﾟﾛｸﾞﾗﾑ(*.c;*.cpp;*.h;*.hpp)|*.c;*.cpp;*.h;*.hpp|Pascalﾌﾟﾛｸﾞﾗﾑ(*.pas)|*.pas|"
      "HTMLドｷｭﾒﾝﾄ(*.htm;*.html)|*.htm;*.html|全てのﾌｧｲﾙ(*.*)|*.*");
  // The index counts the caption and pattern pairs from 1: the fifth of five here, and the second
  // of two for saving, is the entry for all files. Adding a pair means checking the index.
  OpenDialog1.FilterIndex = 5;
  SaveDialog1.Filter = Sjis("ﾃｷｽﾄ文書(*.txt)|*.txt|全てのﾌｧｲﾙ(*.*)|*.*");
  SaveDialog1.FilterIndex = 2;
  FontDialog1 = formFont;
  PrintDialog1 = TPrintDialogData{};

  InfoList1.SetBlockOption(true);
  FindDialogBox1.SetTitle(Sjis("検索"));
  FindDialogBox1.SetFindItemIndex(-1);
  ReplaceDialogBox1.SetTitle(Sjis("置換"));
  ReplaceDialogBox1.SetFindItemIndex(-1);
  ReplaceDialogBox1.SetReplaceItemIndex(-1);

  UpdateCaption();
  // Comes after CreateMenus because the window's height is the client height plus the menu bar's;
  // without a bar the client area would end up too small by that much.
  SetClientSize(LaidOutClientWidth, LaidOutClientHeight);

  FormCreate();
}

TFrameForm::~TFrameForm()
{
  FormDestroy();
  // The application's handlers are those of the last window created.
  if (FrameForm == this) {
    if (Application) {
      // Both handlers capture this window, so they must be gone before it is; a later idle call
      // would otherwise run on a destroyed object.
      Application->OnIdle = nullptr;
      Application->OnActivate = nullptr;
    }
    FrameForm = nullptr;
  }
  FShared.reset();
}

void TFrameForm::CreateStatusBar()
{
  const Qt::Alignment c = Qt::AlignHCenter, r = Qt::AlignRight, l = Qt::AlignLeft;
  // Panels are addressed by position: FormShow writes the mode text to panel 4, the fifth entry
  // here, and clears panel 2. Inserting an entry shifts the later indices for each SetPanelText
  // and PanelText call.
  StatusBar1 = new TStatusBar({{c, "1,1", 70},
                               {c, " : ", 62},
                               {c, "", 58},
                               {c, Sjis("挿入"), 46},
                               {c, Sjis("ﾃｷｽﾄﾓｰﾄﾞ"), 72},
                               {c, Sjis("ﾃｷｽﾄﾃﾞｰﾀ"), 72},
                               {r, "0 KB", 70},
                               {c, "1/1", 62},
                               {l, "", 50}},
                              StatusBarHeight, this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  setStatusBar(StatusBar1);
}

void TFrameForm::CreateMenus()
{
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));
  QMenu* menu;

  menu = File1 = bar->addMenu(QString::fromUtf8("ﾌｧｲﾙ(&F)"));
  N1 = Item(menu, "新規(&N)", "");
  Open1 = Item(menu, "開く(&O)...", "");
  Save1 = Item(menu, "上書き保存(&S)", "");
  SaveAs1 = Item(menu, "名前を付けて保存(&A)...", "");
  N2 = Separator(menu);
  PrintSetup1 = Item(menu, "ﾍﾟｰｼﾞ設定(&T)...", "");
  PrintPreview1 = Item(menu, "印刷ﾌﾟﾚﾋﾞｭｰ(&V)...", "Ctrl+P");
  Print1 = Item(menu, "印刷(&P)...", "");
  N3 = Separator(menu);
  X1 = Item(menu, "Tandrelの終了(&X)", "");

  menu = Edit1 = bar->addMenu(QString::fromUtf8("編集(&E)"));
  Undo1 = Item(menu, "元に戻す(&U)", "Ctrl+Z");
  N4 = Separator(menu);
  Cut1 = Item(menu, "切り取り(&T)", "Ctrl+X");
  Copy1 = Item(menu, "ｺﾋﾟｰ(&C)", "Ctrl+C");
  P1 = Item(menu, "張り付け(&P)", "Ctrl+V");
  Delete1 = Item(menu, "削除(&L)", "");
  N5 = Separator(menu);
  SelectAll1 = Item(menu, "すべて選択(&A)", "Ctrl+A");
  D1 = Item(menu, "日付と時刻(&D)", "F4");
  N11 = Item(menu, "最新のﾃﾞｰﾀに更新(&N)", "Ctrl+R");
  N16 = Separator(menu);
  N17 = Item(menu, "ﾀﾌﾞをｽﾍﾟｰｽに変換", "");
  N18 = Item(menu, "ｽﾍﾟｰｽをﾀﾌﾞに変換", "");
  N6 = Separator(menu);
  W1 = Item(menu, "右端で折り返す(&W)", "");
  I1 = Item(menu, "ｲﾝﾃﾞﾝﾄ(字下げ)する(&I)", "");
  F2 = Item(menu, "ﾌｫﾝﾄの設定(&F)...", "");

  menu = Find1 = bar->addMenu(QString::fromUtf8("検索(&S)"));
  Find2 = Item(menu, "検索(&F)...", "Ctrl+F");
  Replace1 = Item(menu, "置換(&R)...", "Ctrl+H");
  N7 = Item(menu, "上方向への再検索(&P)", "Shift+F3");
  FindNext1 = Item(menu, "下方向への再検索(&N)", "F3");
  N8 = Separator(menu);
  T1 = Item(menu, "文書の先頭(&T)", "");
  D2 = Item(menu, "文書の末尾(&D)", "");
  J1 = Item(menu, "ｼﾞｬﾝﾌﾟ(&J)...", "F5");

  menu = Option1 = bar->addMenu(QString::fromUtf8("ｵﾌﾟｼｮﾝ(&O)"));
  N9 = Item(menu, "ﾃｷｽﾄﾓｰﾄﾞ(&T)", "Ctrl+T");
  C1 = Item(menu, "ｸﾘｽﾀﾙﾓｰﾄﾞ(&I)", "Ctrl+I");
  D3 = Item(menu, "ﾀﾞﾝﾌﾟﾓｰﾄﾞ(&D)", "Ctrl+D");
  N10 = Item(menu, "ﾊﾞｲﾅﾘﾓｰﾄﾞ(&B)", "Ctrl+B");
  N13 = Separator(menu);
  Q1 = Item(menu, "初期状態に戻す(&Q)", "Ctrl+Q");
  N12 = Separator(menu);
  P3 = Item(menu, "紙情報(&P)...", "");
  N19 = Separator(menu);
  N20 = Item(menu, "ﾊﾞｯｸｱｯﾌﾟﾃﾞｨﾚｸﾄﾘを開く", "Ctrl+O");
  N14 = Separator(menu);
  S1 = Item(menu, "設定(&S)...", "Ctrl+G");

  menu = Help1 = bar->addMenu(QString::fromUtf8("ﾍﾙﾌﾟ(&H)"));
  SearchforHelpOn1 = Item(menu, "ﾄﾋﾟｯｸの検索(&H)", "F1");
  N15 = Item(menu, "ｷｰｺﾏﾝﾄの表示/非表示(&K)", "F2");
  About1 = Item(menu, "ﾊﾞｰｼﾞｮﾝ情報(&A)", "");

  // The object names are the item names, so that a reader of the widget tree finds them.
  const std::pair<QObject*, const char*> names[] = {
      {File1, "File1"}, {N1, "N1"}, {Open1, "Open1"}, {Save1, "Save1"}, {SaveAs1, "SaveAs1"}, {N2, "N2"},
      {PrintSetup1, "PrintSetup1"}, {PrintPreview1, "PrintPreview1"}, {Print1, "Print1"}, {N3, "N3"},
      {X1, "X1"}, {Edit1, "Edit1"}, {Undo1, "Undo1"}, {N4, "N4"}, {Cut1, "Cut1"}, {Copy1, "Copy1"},
      {P1, "P1"}, {Delete1, "Delete1"}, {N5, "N5"}, {SelectAll1, "SelectAll1"}, {D1, "D1"}, {N11, "N11"},
      {N16, "N16"}, {N17, "N17"}, {N18, "N18"}, {N6, "N6"}, {W1, "W1"}, {I1, "I1"}, {F2, "F2"},
      {Find1, "Find1"}, {Find2, "Find2"}, {Replace1, "Replace1"}, {N7, "N7"}, {FindNext1, "FindNext1"},
      {N8, "N8"}, {T1, "T1"}, {D2, "D2"}, {J1, "J1"}, {Option1, "Option1"}, {N9, "N9"}, {C1, "C1"},
      {D3, "D3"}, {N10, "N10"}, {N13, "N13"}, {Q1, "Q1"}, {N12, "N12"}, {P3, "P3"}, {N19, "N19"},
      {N20, "N20"}, {N14, "N14"}, {S1, "S1"}, {Help1, "Help1"}, {SearchforHelpOn1, "SearchforHelpOn1"},
      {N15, "N15"}, {About1, "About1"}};
  // The table is written by hand, so a new menu item needs an entry there to get its object name.
  for (const auto& [object, name] : names) object->setObjectName(QString::fromLatin1(name));

  // No action group joins the four modes, so Qt flips the mark of the triggered item and leaves
  // the others alone. The marks are therefore set anew when the menu opens.
  for (QAction* mode : {N9, C1, D3, N10}) mode->setCheckable(true);
  W1->setCheckable(true);
  N15->setCheckable(true);

  // The commands that later work connects stay disabled until then.
  for (QAction* later : {PrintSetup1, PrintPreview1, Print1, Find2, Replace1, N7, FindNext1, P3})
    later->setEnabled(false);

  // Handler is left generic because Save1Click and SaveAs1Click return bool while ConnectCommand's
  // member overload takes only void functions; the inner lambda drops the result.
  const auto on = [this](QAction* Action, auto Handler) {
    ConnectCommand(Action, [this, Handler] { (this->*Handler)(); });
  };
  on(N1, &TFrameForm::N1Click);
  on(Open1, &TFrameForm::Open1Click);
  on(Save1, &TFrameForm::Save1Click);
  on(SaveAs1, &TFrameForm::SaveAs1Click);
  on(X1, &TFrameForm::X1Click);
  on(N11, &TFrameForm::N11Click);
  on(W1, &TFrameForm::W1Click);
  on(T1, &TFrameForm::T1Click);
  on(D2, &TFrameForm::D2Click);
  on(J1, &TFrameForm::J1Click);
  on(N9, &TFrameForm::N9Click);
  on(C1, &TFrameForm::C1Click);
  on(D3, &TFrameForm::D3Click);
  on(N10, &TFrameForm::N10Click);
  on(Q1, &TFrameForm::Q1Click);
  on(N20, &TFrameForm::N20Click);
  on(S1, &TFrameForm::S1Click);
  on(SearchforHelpOn1, &TFrameForm::SearchforHelpOn1Click);
  on(N15, &TFrameForm::N15Click);
  on(About1, &TFrameForm::About1Click);
  ConnectEditMenu();

  // Enabling and marks are brought up to date at the moment a menu opens, so between openings they
  // may lag behind the window's state.
  connect(Edit1, &QMenu::aboutToShow, this, [this] { CallGuarded([this] { Edit1Click(); }); });
  connect(Find1, &QMenu::aboutToShow, this, [this] { CallGuarded([this] { Find1Click(); }); });
  connect(Option1, &QMenu::aboutToShow, this, [this] { CallGuarded([this] { Option1Click(); }); });
  // The shown mode's item is disabled only while the menu is open: its shortcut must still work
  // once another mode has been chosen by a key (switching to the shown mode does nothing).
  connect(Option1, &QMenu::aboutToHide, this, [this] {
    for (QAction* mode : {N9, C1, D3, N10}) mode->setEnabled(true);
  });
  connect(Help1, &QMenu::aboutToShow, this, [this] { CallGuarded([this] { Help1Click(); }); });
  // Must follow the loop that disables the later commands: this call enables the print items, and
  // running it earlier would have that undone.
  ConnectPrintCommands();
}

void TFrameForm::ConnectCommand(QAction* Action, std::function<void()> Handler)
{
  // Passing this as the context ends the connection with the window. The handler is moved into the
  // lambda, so it lives as long as the connection.
  connect(Action, &QAction::triggered, this, [Handler = std::move(Handler)] { CallGuarded(Handler); });
}

// ---- Creation and start-up ----

void TFrameForm::FormCreate()
{
  setAcceptDrops(true);
  if (Application) {
    Application->OnIdle = [this](TObject* Sender, bool& Done) { AppIdle(Sender, Done); };
    Application->OnActivate = [this](TObject* Sender) { AppActivate(Sender); };
  }
  // The copies of the program meet by this name to share the search string, so it has to be the
  // same in each of them. AppActivate reads the area.
  FShared = std::make_unique<TCommonMemory>("_wexlo8086_", 1024);
  FFindStr.clear();
}

// Runs once, in a fixed order. The plain state comes first because CreateSettings takes the
// first-run values from it; the settings precede the command line so that switches win; and both
// precede loading, since mode and block size decide how the file is cut and shown. With names a, b
// and c this window keeps a and starts one copy with b and c; that copy keeps b and starts another
// with c.
void TFrameForm::FormShow()
{
  // 1. The start state: one empty block, untitled, text mode.
  RichEdit1->SetText("");
  FWholeFile = true;
  FBCount = 0;
  FBlockCount = 1;
  // 16 * 1024, the same size a -S switch without a usable number gives.
  FBSize = 16384;
  FBlockSize = 0;
  InfoList1.Clear();
  FBlockIndex = InfoList1.AddStr("", "");
  // One block with one line. This vector, FBlockCount and the single InfoList1 entry describe the
  // same blocks and have to agree in number.
  FBlockLines.assign(1, 1);
  InfoList1.SetTagStr("");
  FSource = TSourceFile{};
  FMatchCase = true;
  FIndent = true;
  FFindStr.clear();
  FFindOption = true;
  FFoundPos = 0;
  FFindDown = true;
  FStatusCaret = 0;
  FJumpText = "1";
  FTabSize = 4;
  FDefaultExt = true;
  FMode = dmText;
  FInsert = true;
  SetPanelText(2, "");
  FDataChanged = false;
  // OnChange is attached by now, so emptying the editor above may already have run
  // RichEdit1Change; the modified flag and the change count are cleared after it for that reason.
  RichEdit1->SetModified(false);
  FChangeCount = 0;
  FUndoModified = false;
  FUndoCaret = 0;
  FUndoPos = 0;
  FUndoText.clear();
  FUndoReady = false;
  // From here on a resize runs FormResize, including one caused by applying the settings below.
  // The block fields must hold usable values before this is set.
  FStateReady = true;

  // 2., 3. The settings: created in memory on a first run, else read.
  Parameter1.SetDir(ExtractFileDir(Application->ExeFolder()));
  Parameter1.SetFileName("tandrel.ini");
  try {
    Parameter1.Initialize();
  } catch (const EStreamError& e) {
    // A settings file that cannot be read is said here and left as it is; the window starts with
    // the first-run values.
    Application->HandleException(e);
  }
  // An empty store means a first run, or a settings file that yielded no keys.
  if (Parameter1.Count() == 0)
    CreateSettings();
  else
    ReadSettings();

  // 4.-6. The data kind, the find history and the search windows' place.
  CheckBinary();
  LoadFindHistory();
  // Without a primary screen the search windows keep the position they have. On a 1920 by 1080
  // screen both get (960, 540).
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QPoint centre(screen->geometry().width() / 2, screen->geometry().height() / 2);
    FindDialogBox1.SetPosition(centre);
    ReplaceDialogBox1.SetPosition(centre);
  }

  // 7.-9. The command line and the document it names.
  const std::vector<std::string> further = ParseCommandLine(FParams);
  // Written after parsing because both the settings and a mode switch may have changed FMode since
  // the panels were created.
  SetPanelText(4, ModeStatusText(FMode));
  bool missing = false;
  if (!InfoList1.TagStr().empty()) {
    if (FileExists(InfoList1.TagStr())) {
      try {
        LoadDocument(InfoList1.TagStr());
      } catch (...) {
        // A file that could not be read is not this window's document: a save must not replace it
        // with what is typed here.
        InfoList1.SetTagStr("");
        // Passing the error on also skips the steps below: no copies are started and the backup
        // name and safety folder are not set up.
        throw;
      }
      UpdateCaption();
      FFoundPos = 0;
      FStatusCaret = 0;
    } else {
      Prompts().ShowMessage(PathToText(InfoList1.TagStr()) + Sjis(" は開けません。!!"));
      missing = true;
    }
  }
  UpdateStatus();

  // 10.-14. Copies for the further names; a missing first file closes this window.
  if (!further.empty()) StartCopy(further);
  // Posted rather than called, since this still runs inside showEvent: the close happens once
  // control is back in the event loop, after the remaining steps. Copies for the further names
  // have been started by then, even though the first file is missing.
  if (missing) QTimer::singleShot(0, this, &QWidget::close);
  MakeBackupName();
  const std::string backup = BackupFolder();
  if (!DirectoryExists(backup)) ::mkdir(ExtractFileDir(backup).c_str(), 0777);
  // A file whose folder may not be written is saved in place behind a safety copy kept there.
  SetSafetyFolder(backup);
}

// ---- Idle and activation ----

void TFrameForm::AppIdle(TObject*, bool&)
{
  if (!RichEdit1->Modified()) FChangeCount = 0;
  if (Tag() == 1) {
    // Tag 1 marks a waiting preview. It is cleared before the call, so an idle event during the
    // preparation, or an error in it, does not start the preparation a second time.
    SetTag(0);
    PostPreviewPreparation();
  }
}

void TFrameForm::AppActivate(TObject*)
{
  // FormCreate installs this handler before it creates the shared area, so an activation can find
  // none.
  if (!FShared) return;
  const std::string shared = FShared->GetText();
  // An empty area means nothing has been shared, and the window's own search string stays.
  if (!shared.empty()) FFindStr = shared;
}

void TFrameForm::Q1Click()
{
  // The state goes back to normal first, so that the size below applies to the normal window and
  // not to a maximized one.
  SetWindowStateValue(0);
  SetClientSize(LaidOutClientWidth, LaidOutClientHeight);
}

// ---- The window ----

namespace {

int MenuBarHeight(const QMainWindow& W)
{
  const QWidget* bar = W.menuWidget();
  if (!bar || bar->isHidden()) return 0;
  // Before the window is visible the bar has not been laid out and its height means nothing yet,
  // so its size hint stands in.
  return W.isVisible() ? bar->height() : bar->sizeHint().height();
}

}  // namespace

int TFrameForm::ClientWidth() const { return width(); }

int TFrameForm::ClientHeight() const { return height() - MenuBarHeight(*this); }

// With a menu bar 22 high, 693 by 446 makes a window of 693 by 468, and ClientHeight gives back
// 446.
void TFrameForm::SetClientSize(int Width, int Height) { resize(Width, Height + MenuBarHeight(*this)); }

int TFrameForm::WindowStateValue() const
{
  const Qt::WindowStates state = windowState();
  // Tested first because a window minimized from the maximized state carries both flags; it counts
  // as minimized.
  if (state & Qt::WindowMinimized) return 1;
  if (state & Qt::WindowMaximized) return 2;
  return 0;
}

void TFrameForm::SetWindowStateValue(int Value)
{
  // Only these three flags are replaced; others, such as the active flag, are kept. A Value other
  // than 1 or 2 sets none of them and gives a normal window.
  Qt::WindowStates state = windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
  if (Value == 1) state |= Qt::WindowMinimized;
  if (Value == 2) state |= Qt::WindowMaximized;
  setWindowState(state);
}

void TFrameForm::UpdateCaption()
{
  const std::string& path = InfoList1.TagStr();
  // The path is held as the file system's bytes, so it is decoded as a file name, while the prefix
  // and the untitled text are UTF-8 literals.
  setWindowTitle(QString::fromUtf8(FrameCaptionPrefix) +
                 (path.empty() ? QString::fromUtf8("無題") : QFile::decodeName(QByteArray::fromStdString(path))));
}


// The mark follows the key window itself instead of the last click, so it is right however that
// window was closed; before the window exists the item is unmarked.
void TFrameForm::Help1Click() { N15->setChecked(KeyForm && KeyForm->isVisible()); }

void TFrameForm::showEvent(QShowEvent* E)
{
  QMainWindow::showEvent(E);
  if (FShownOnce) return;
  // Set before the call, so a show event arriving while FormShow runs, or after it failed, does
  // not start it again.
  FShownOnce = true;
  // A failing read ends the start-up there; the window still opens and works.
  CallGuarded([this] { FormShow(); });
}

void TFrameForm::closeEvent(QCloseEvent* E)
{
  // Refused until the close query has run to its end, so that a failing close never leaves a
  // half-closed window.
  E->ignore();
  CallGuarded([this, E] {
    bool canClose = true;
    FormCloseQuery(canClose);
    // Reached only when FormCloseQuery returns normally; if it throws, the ignore above stands and
    // the window stays open.
    if (canClose) E->accept();
  });
}

void TFrameForm::resizeEvent(QResizeEvent* E)
{
  QMainWindow::resizeEvent(E);
  // Qt sends a resize before the first show, when FBlockCount is still 0 and there is no block to
  // lay out.
  if (FStateReady) CallGuarded([this] { FormResize(); });
}
