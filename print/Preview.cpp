/*
 * Builds the preview window's tool bar and box and runs the window from its opening to its
 * closing. Showing it leads to FormShow, which sizes the window and asks the host for a
 * preparation; the host later calls PreparePreview, which applies the settings to the box and
 * hands it the text or the paper report last. The box holds the state that counts, namely pages,
 * start page, columns and rows; the handlers change it there and then call UpdateButtons, which
 * derives from it what may be pressed. Closing runs through Closed, which tells the host once for
 * each showing.
 */
#include "print/Preview.h"

#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/core/Prompts.h"
#include "platform/gui/Codec.h"
#include "platform/gui/Forms.h"
#include "platform/gui/QtFonts.h"

QPointer<TPreviewForm> PreviewForm;

std::string PreviewCaption() { return Sjis("印刷ﾌﾟﾚﾋﾞｭｰ"); }
std::string PaperInfoCaption() { return Sjis("紙情報"); }

namespace {

// The lowest control in the bar, RadioButton2, ends at 23 + 17 = 40, so all of them fit in this
// height.
constexpr int ToolBarHeight = 44;
// The largest option font, in points: the header and footer stay small beside a large text font.
constexpr int MaxOptionFontSize = 12;

QString U(const char* Utf8) { return QString::fromUtf8(Utf8); }

// Sets the place within the parent panel and returns the control, so that it can be made, placed
// and stored in one expression. An empty Hint leaves the control without a tool tip.
template <class Control>
Control* Place(Control* C, int Left, int Top, int Width, int Height, const char* Hint)
{
  C->setGeometry(Left, Top, Width, Height);
  if (*Hint) C->setToolTip(U(Hint));
  return C;
}

// Runs a setting of the still empty box. A geometry in which no row fits is refused by the layout
// even for an empty text; while the settings are applied one by one such a combination may be only
// a step on the way, so it is not reported here: the text's layout, which comes last, reports the
// settings' final combination once.
template <class Setting>
void Quietly(Setting S)
{
  // Only ELayoutError is swallowed; any other exception from the setting leaves through here and
  // ends the preparation.
  try {
    S();
  } catch (const ELayoutError&) {
  }
}

// One page on one paper gives "1 Page ( 1 枚 )" after the caption, five pages on three papers "5
// Pages ( 3 枚 )"; an empty text gives "0 Pages".
std::string PageCaption(int32_t Pages, int32_t Papers)
{
  std::string caption = PreviewCaption() + " : " + std::to_string(Pages) + " Page";
  if (Pages != 1) caption += "s";
  return caption + " ( " + std::to_string(Papers) + Sjis(" 枚 )");
}

}  // namespace

TCounterPanel::TCounterPanel(QWidget* Parent) : QLabel(Parent)
{
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(2);
  setAlignment(Qt::AlignCenter);
}

void TCounterPanel::mousePressEvent(QMouseEvent* E)
{
  // Accepting the press keeps it from going on to the tool bar behind the panel. The sender is
  // passed as null, which the form's two counter handlers allow because they ignore it.
  E->accept();
  const QPoint at = E->position().toPoint();
  if (OnMouseDown)
    CallGuarded([&] { OnMouseDown(nullptr, MouseButtonOf(E->button()), ShiftStateOf(E->modifiers(), E->buttons()), at.x(), at.y()); });
}

// Host is kept by reference and must outlive the window, since the destructor may still call it
// through Closed. If the box raises while it is made, the destructor body does not run, so the
// host gets no PreviewClosed call for that window.
TPreviewForm::TPreviewForm(TPreviewHost& Host, QWidget* Owner) : QDialog(Owner), FHost(Host)
{
  setObjectName(QStringLiteral("PreviewForm"));
  SetName("PreviewForm");
  SetCaption(PreviewCaption());
  TFont formFont;
  formFont.SetName(Sjis("ＭＳ Ｐゴシック"));
  formFont.SetHeight(-12);
  setFont(ToQFont(formFont));
  // A provisional size: FormShow replaces it once the size of the paper images can be asked for.
  resize(446, 230);

  Panel1 = new QFrame(this);
  Panel1->setFixedHeight(ToolBarHeight);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Button1 = Place(new QPushButton(U("印刷"), Panel1), 8, 10, 49, 25, "印刷を開始します。");
  Button2 = Place(new QPushButton(U("閉じる"), Panel1), 64, 10, 49, 25, "ﾌﾟﾚﾋﾞｭｰを閉じます。");
  Button3 = Place(new QPushButton(U("<---"), Panel1), 120, 10, 33, 25, "前の紙ﾍﾟｰｼﾞへ");
  Button4 = Place(new QPushButton(U("--->"), Panel1), 152, 10, 33, 25, "次の紙ﾍﾟｰｼﾞへ");
  Panel2 = Place(new TCounterPanel(Panel1), 192, 9, 57, 26, "右ｸﾘｯｸで + 左ｸﾘｯｸで -");
  Panel3 = Place(new TCounterPanel(Panel1), 256, 9, 57, 26, "右ｸﾘｯｸで + 左ｸﾘｯｸで -");
  Panel2->setText(U("列数 = 3"));
  Panel3->setText(U("行数 = 2"));
  RadioButton1 = Place(new QRadioButton(U("全ﾍﾟｰｼﾞを印刷"), Panel1), 320, 5, 110, 17, "");
  RadioButton2 = Place(new QRadioButton(U("表示ﾍﾟｰｼﾞのみ印刷"), Panel1), 320, 23, 130, 17, "");
  RadioButton1->setChecked(true);
  // Paging stays off until a preparation has laid out pages; UpdateButtons then decides.
  Button3->setEnabled(false);
  Button4->setEnabled(false);
  // Push buttons in a QDialog are auto-default, which lets Enter click one of them and here could
  // start a print. This turns that off.
  for (QPushButton* b : {Button1, Button2, Button3, Button4}) b->setAutoDefault(false);
  const std::pair<QObject*, const char*> names[] = {
      {Panel1, "Panel1"},   {Button1, "Button1"}, {Button2, "Button2"},           {Button3, "Button3"},
      {Button4, "Button4"}, {Panel2, "Panel2"},   {Panel3, "Panel3"},             {RadioButton1, "RadioButton1"},
      {RadioButton2, "RadioButton2"}};
  for (const auto& [object, name] : names) object->setObjectName(QString::fromLatin1(name));

  PreviewBox1 = new TPreviewBox(this, &FHost.PrintSink());
  PreviewBox1->setObjectName(QStringLiteral("PreviewBox1"));
  PreviewBox1->SetName("PreviewBox1");
  PreviewBox1->setToolTip(U("右ｸﾘｯｸで拡大、左ｸﾘｯｸで縮小"));
  // These counts must agree with the texts 3 and 2 given to Panel2 and Panel3 above. FormShow
  // writes the panels again from the box.
  PreviewBox1->SetColumn(3);
  PreviewBox1->SetRow(2);
  // 7 sets all three bits that DrawPaper reads: 1 for the file name, 2 for the time stamp, 4 for
  // the page numbers.
  PreviewBox1->SetPrintOption(7);
  PreviewBox1->SetDefaultExt(false);
  TFont boxFont;  // "ＭＳ ゴシック", 12 points
  PreviewBox1->Font() = boxFont;
  PreviewBox1->OptionFont() = boxFont;

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Panel1);
  // The stretch of 1 gives the box all the height that the fixed tool bar leaves.
  layout->addWidget(PreviewBox1, 1);
  Button1->setFocus();

  connect(Button1, &QPushButton::clicked, this, [this] { CallGuarded([this] { Button1Click(); }); });
  // reject() ends in done(), so this button takes the same way out as Escape and the close box.
  connect(Button2, &QPushButton::clicked, this, [this] { reject(); });
  connect(Button3, &QPushButton::clicked, this, [this] { CallGuarded([this] { Button3Click(); }); });
  connect(Button4, &QPushButton::clicked, this, [this] { CallGuarded([this] { Button4Click(); }); });
  PreviewBox1->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    PreviewBox1MouseDown(Sender, Button, Shift, X, Y);
  };
  Panel2->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    Panel2MouseDown(Sender, Button, Shift, X, Y);
  };
  Panel3->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    Panel3MouseDown(Sender, Button, Shift, X, Y);
  };
}

TPreviewForm::~TPreviewForm() { Closed(); }

std::string TPreviewForm::Caption() const { return QStringToSjis(windowTitle()); }

// The text is stored as the window title and Caption() converts it back, so PreparePreview
// compares bytes that have been through both conversions.
void TPreviewForm::SetCaption(const std::string& Text) { setWindowTitle(SjisToQString(Text)); }

void TPreviewForm::showEvent(QShowEvent* E)
{
  QDialog::showEvent(E);
  // A window brought back from the task bar is shown again by the system: nothing is prepared anew.
  if (!E->spontaneous()) CallGuarded([this] { FormShow(); });
}

void TPreviewForm::FormShow()
{
  PreviewBox1->ensurePolished();
  // With 3 columns and 2 rows of images of 100 x 140 the window becomes 305 x 330. The 50 added to
  // the height includes the tool bar's 44.
  resize(PreviewBox1->ImageWidth() * PreviewBox1->Column() + 5, PreviewBox1->ImageHeight() * PreviewBox1->Row() + 50);
  // The frame rectangle is centred, and move() takes the frame's corner, so title bar and borders
  // count too. Without any screen the window stays where it is.
  if (const QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(shownOn->availableGeometry().center());
    move(frame.topLeft());
  }
  Panel2->setText(U("列数 = ") + QString::number(PreviewBox1->Column()));
  Panel3->setText(U("行数 = ") + QString::number(PreviewBox1->Row()));
  // A window shown again after a close must report its next closing as well; Closed would
  // otherwise return at once.
  FClosed = false;
  // While the window is open its two radio buttons choose the pages, so the dialog's own range
  // options are off; Closed turns them on again.
  FHost.SetPrintRangeOptions(false);
  FHost.RequestPreparation();
}

void TPreviewForm::PreparePreview()
{
  // A window that closed before its turn came has nothing to show.
  if (!isVisible()) return;
  // A destructor sets the flag, so an exception that leaves either branch sets it too. The early
  // return above leaves it as it was.
  struct TDone {
    bool& Prepared;
    ~TDone() { Prepared = true; }
  } done{FPrepared};
  // The caption alone selects the mode: whatever differs from PreviewCaption() gives the paper
  // report, so the caption has to be set before this runs.
  FPaperInfo = Caption() != PreviewCaption();
  if (!FPaperInfo)
    PreparePrint();
  else
    PreparePaperInfo();
}

void TPreviewForm::PreparePrint()
{
  TPreviewBox& box = *PreviewBox1;
  Quietly([&] { box.SetRatio(20); });
  Quietly([&] { box.SetFileName(FHost.FileName()); });
  // Settings are read outside Quietly, here and below, so that a store error for a missing key
  // ends the preparation before any text is set.
  const bool defaultExt = FHost.ReadBoolean("DefaultExt");
  Quietly([&] { box.SetDefaultExt(defaultExt); });
  const int32_t tabSize = FHost.ReadInteger("TabSize");
  Quietly([&] { box.SetTabSize(tabSize); });
  using TSetter = void (TPreviewBox::*)(int32_t);
  // The integer settings are applied in the order of this table; a further one needs only a row
  // with its key and its setter.
  const std::pair<const char*, TSetter> keys[] = {
      {"LineNumber", &TPreviewBox::SetLineNumber},         {"Partition", &TPreviewBox::SetPartition},
      {"PartitionGap", &TPreviewBox::SetPartitionGap},     {"PILeftMargin", &TPreviewBox::SetPILeftMargin},
      {"PIRightMargin", &TPreviewBox::SetPIRightMargin},   {"PITopMargin", &TPreviewBox::SetPITopMargin},
      {"PIBottomMargin", &TPreviewBox::SetPIBottomMargin}, {"PrintOption", &TPreviewBox::SetPrintOption}};
  for (const auto& [name, setter] : keys) {
    const int32_t value = FHost.ReadInteger(name);
    Quietly([&] { (box.*setter)(value); });
  }
  const TFont font = FHost.EditorFont();
  Quietly([&] { box.SetFont(font); });
  // An editor font of 20 points gives an option font of 12, one of 9 points stays at 9. The copy
  // leaves the text font as it is.
  TFont optionFont = font;
  if (optionFont.Size() > MaxOptionFontSize) optionFont.SetSize(MaxOptionFontSize);
  Quietly([&] { box.SetOptionFont(optionFont); });

  std::string text = FHost.SelectedText();
  bool cancelled = false;
  // A selection is printed without a question. Otherwise the host asks, and an answer other than
  // Cancel or All takes the shown block.
  if (text.empty()) {
    switch (FHost.ChoosePrintPart()) {
      case mrCancel:
        cancelled = true;
        break;
      case mrAll:
        text = FHost.WholeDocumentText();
        break;
      default:
        text = FHost.EditorText();
        break;
    }
  }
  if (cancelled) {
    // The window goes at once; what it held is an empty text, also where its settings leave no row.
    Quietly([&] { box.SetText(std::string()); });
    SetCaption(PageCaption(box.PageCount(), box.PaperCount()));
    UpdateButtons();
    reject();
    return;
  }
  // Not under Quietly: if the final settings leave no room for a row, the error is raised here,
  // and the caption and buttons keep their former state.
  box.SetText(text);
  SetCaption(PageCaption(box.PageCount(), box.PaperCount()));
  UpdateButtons();
}

void TPreviewForm::PreparePaperInfo()
{
  TPreviewBox& box = *PreviewBox1;
  Quietly([&] { box.SetRatio(40); });
  Button2->setToolTip(U("紙情報を閉じます。"));
  // The name in the header, as a path is written.
  Quietly([&] { box.SetFileName("紙情報"); });
  using TSetter = void (TPreviewBox::*)(int32_t);
  const std::pair<const char*, TSetter> keys[] = {{"TabSize", &TPreviewBox::SetTabSize},
                                                  {"PILeftMargin", &TPreviewBox::SetPILeftMargin},
                                                  {"PIRightMargin", &TPreviewBox::SetPIRightMargin},
                                                  {"PITopMargin", &TPreviewBox::SetPITopMargin},
                                                  {"PIBottomMargin", &TPreviewBox::SetPIBottomMargin}};
  // The report takes only the tab size and the margins from the store; line numbers and pages per
  // paper stay as the box has them.
  for (const auto& [name, setter] : keys) {
    const int32_t value = FHost.ReadInteger(name);
    Quietly([&] { (box.*setter)(value); });
  }
  // Bit 1 alone puts the name set above into the header, with no time stamp and no page numbers.
  Quietly([&] { box.SetPrintOption(1); });
  const TFont font = FHost.EditorFont();
  Quietly([&] { box.SetFont(font); });
  box.MakePaperInfo();
  UpdateButtons();
}

void TPreviewForm::UpdateButtons()
{
  const TPreviewBox& box = *PreviewBox1;
  // The number of pages that the visible images can hold, in 64 bits because the product may
  // exceed 32. With 6 images of 2 pages it is 12. For a text of 20 pages the next button works up
  // to start page 7 (12 + 7 <= 20) and stops at 9, where pages 9 to 20 are visible.
  const int64_t shown = static_cast<int64_t>(box.ImageCount()) * box.Partition();
  // Only a start page beyond the first paper lets Button3Click subtract a whole paper and still
  // land on page 1 or later.
  Button3->setEnabled(box.StartPage() > box.Partition());
  Button4->setEnabled(shown + box.StartPage() <= box.PageCount());
  // When the whole text is visible both choices mean the same, so the choice goes back to all
  // pages and is disabled.
  const bool choice = shown < box.PageCount();
  if (!choice) RadioButton1->setChecked(true);
  RadioButton1->setEnabled(choice);
  RadioButton2->setEnabled(choice);
}

void TPreviewForm::Button1Click()
{
  int32_t copies = 1;
  TPageSet set = psAllPages;
  if (!FHost.ExecutePrintDialog(copies, set)) return;
  // Made after the dialog has closed and kept until the method returns or raises.
  TBusyCursor busy;
  TPreviewBox& box = *PreviewBox1;
  // The dialog may have chosen another printer or paper: the papers are laid out again for the
  // printer that they go to, the report describes it anew.
  const TPrinterMetrics before = box.Metrics();
  box.ReadPrinterMetrics();
  if (!(box.Metrics() == before)) {
    // The new layout may change the page count even if it raises halfway, so a destructor
    // refreshes the buttons. It runs at the end of this block, before the radio button is read
    // below: a text that now fits the window whole is printed as all pages.
    struct TButtons {
      TPreviewForm& Form;
      ~TButtons() { Form.UpdateButtons(); }
    } buttons{*this};
    if (FPaperInfo)
      box.MakePaperInfo();
    else
      box.Paginate();
  }
  if (RadioButton1->isChecked()) {
    box.PrintAll(copies, set);
  } else {
    // 6 images of 2 pages starting at page 3 reach page 12 + 3 - 1 = 14; a text of 13 pages ends
    // the range at 13. The sum is made in 64 bits, and the page count bounds it before it is
    // narrowed.
    const int32_t last = std::min<int64_t>(static_cast<int64_t>(box.ImageCount()) * box.Partition() +
                                               box.StartPage() - 1,
                                           box.PageCount());
    box.PrintRange(box.StartPage(), last, copies, set);
  }
}

void TPreviewForm::Button3Click()
{
  // One step is one paper, so the start page stays the first page of a paper: with 2 pages side by
  // side, 3 goes back to 1. There is no range check here; UpdateButtons disables the button when
  // the step would go too far.
  PreviewBox1->SetStartPage(PreviewBox1->StartPage() - PreviewBox1->Partition());
  UpdateButtons();
}

void TPreviewForm::Button4Click()
{
  PreviewBox1->SetStartPage(PreviewBox1->StartPage() + PreviewBox1->Partition());
  UpdateButtons();
}

void TPreviewForm::PreviewBox1MouseDown(TObject*, TMouseButton Button, TShiftState, int, int)
{
  // A step is 10, so the first right click on a text shown at 20 asks for 30. Other buttons do
  // nothing.
  if (Button == mbRight)
    PreviewBox1->SetRatio(PreviewBox1->Ratio() + 10);
  else if (Button == mbLeft)
    PreviewBox1->SetRatio(PreviewBox1->Ratio() - 10);
}

void TPreviewForm::Panel2MouseDown(TObject*, TMouseButton Button, TShiftState, int, int)
{
  CounterMouseDown(*Panel2, Button, "列数 = ", &TPreviewBox::Column, &TPreviewBox::SetColumn);
}

void TPreviewForm::Panel3MouseDown(TObject*, TMouseButton Button, TShiftState, int, int)
{
  CounterMouseDown(*Panel3, Button, "行数 = ", &TPreviewBox::Row, &TPreviewBox::SetRow);
}

// Serves both counters through a getter and setter pair of the box. The value is read back after
// the change, so the panel shows what the box accepted, not what was asked for. The buttons follow
// because the number of visible images decides how far one can page.
void TPreviewForm::CounterMouseDown(TCounterPanel& Panel, TMouseButton Button, const char* Label,
                                    int32_t (TPreviewBox::*Get)() const, void (TPreviewBox::*Set)(int32_t))
{
  TPreviewBox& box = *PreviewBox1;
  // The right button counts up, the left one down; the box keeps the count within its range.
  if (Button == mbRight)
    (box.*Set)((box.*Get)() + 1);
  else if (Button == mbLeft)
    (box.*Set)((box.*Get)() - 1);
  Panel.setText(U(Label) + QString::number((box.*Get)()));
  UpdateButtons();
}

void TPreviewForm::FormCloseQuery(bool& CanClose)
{
  FHost.SetPrintRangeOptions(true);
  CanClose = true;
}

void TPreviewForm::done(int Result)
{
  // Runs before the window is hidden, so the host hears of the closing while the window still
  // exists.
  Closed();
  QDialog::done(Result);
}

void TPreviewForm::Closed()
{
  // Every way out passes here: the close button, the window's close box, Escape, the Cancel answer,
  // and a window freed while still open.
  if (FClosed) return;
  // Set before the host is called, so a host that closes the window from within these calls finds
  // the work already marked as done.
  FClosed = true;
  bool canClose = true;
  FormCloseQuery(canClose);
  FHost.PreviewClosed();
}
