/*
 * Shows the modal settings window and applies its choices to the main window F. Execute has
 * FormShow load the controls from F and Parameter1, then runs the dialog. Most changes stay in the
 * controls until OK, when Button1Click stores the shown block, writes fields and keys, displays
 * the document again and saves. FFontChanged and FBlocksChanged tell it whether the font must be
 * applied and whether the view must be mapped to newly cut blocks. The two backup buttons act at
 * once, whichever way the window is closed.
 */
#include "app/Setting.h"

#include <QCheckBox>
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <algorithm>
#include <cstdint>

#include "app/Frame.h"
#include "platform/core/MulDiv.h"
#include "platform/gui/Codec.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Printer.h"
#include "platform/gui/QtFonts.h"
#include "platform/gui/RichEdit.h"
#include "print/PrevBox.h"

TSettingForm* SettingForm = nullptr;

// When set, this supplies the printer metrics in FormShow in place of those computed from the main
// window's print device.
std::function<void(TPrinterMetrics&)> TSettingForm::PrinterMetricsSource;

namespace {

// The layout is drawn for a character height of 12 pixels (96 dpi).
constexpr int LayoutCharHeight = 12;
constexpr int ButtonWidth = 75, ButtonHeight = 25;
constexpr int NumberWidth = 57, PrintNumberWidth = 49, NumberHeight = 21;

// With no Application object to handle the exception, its text goes to a plain error box.
void ShowError(const std::exception& E)
{
  if (Application)
    Application->HandleException(E);
  else
    Prompts().ErrorBox(E.what());
}

// A spin control's position is 16 bits wide; the control then keeps it within its range.
void SetPosition(QSpinBox* Spin, int Value) { Spin->setValue(static_cast<int16_t>(Value)); }

// The tab width the window's controls ask for: from the document's extension, or the one typed.
int ChosenTabWidth(const TFrameForm& F, bool ByExtension, int Typed)
{
  // A width chosen by extension ignores the typed number altogether.
  return ByExtension ? TabSizeForExtension(F.InfoList1.TagStr()) : Typed;
}

// After the blocks were cut again: shows the block that holds the old top line with that line on
// top, and puts the caret on its old character when it lies in the same block.
void MapView(TFrameForm& F, int NewKB, int64_t First, int OldKB, int64_t GTop, int64_t GSel, bool Modified)
{
  // The first block's estimated new length; an old block size below 1 KB gives no estimate.
  const int64_t newFirst = OldKB > 0 ? NewKB * First / OldKB : 0;
  // Going from 16 to 32 KB with a first block of 16384, newFirst is 32768 and an offset of 100000
  // gives block 3. Without an estimate the search starts at block 0. The limit keeps the quotient
  // within an int before the cast.
  const int b = newFirst > 0 ? static_cast<int>(std::min<int64_t>(GTop / newFirst, INT32_MAX)) : 0;
  // The blocks must be cut before the offsets are looked up, since both lookups refer to the new
  // blocks.
  F.Resplit(b);
  const int selIn = F.OffsetInBlock(GSel);
  const int selBlock = F.BlockOfOffset(GSel);
  const int topIn = F.OffsetInBlock(GTop);
  const int topBlock = F.BlockOfOffset(GTop);
  // The estimate can miss, because block lengths need not be equal. The block that really holds
  // the top line is then rendered instead.
  if (topBlock != F.FBlockIndex) {
    F.FBlockIndex = topBlock;
    F.RenderBlock(topBlock);
  }
  F.RichEdit1->SetModified(Modified);
  F.ScrollToChar(topIn);
  // selIn counts from the start of selBlock, so in another block it would point at an unrelated
  // character.
  if (selBlock == topBlock) F.RichEdit1->SetSelStart(selIn);
  // Comes last because the status bar reads the caret and the block index set above.
  F.UpdateStatus();
}

}  // namespace

TSettingForm::TSettingForm(TFrameForm* Owner) : QDialog(Owner), F(*Owner)
{
  setObjectName(QStringLiteral("SettingForm"));
  setWindowTitle(QString::fromUtf8("設定"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setModal(true);
  TFont font;
  font.SetName(Sjis("ＭＳ Ｐゴシック"));
  font.SetHeight(-12);
  setFont(ToQFont(font));
  // Must be set before the first call of Place, which scales by it. The minimum of 1 keeps the
  // sizes from collapsing to zero.
  FCharHeight = std::max(1, QFontInfo(this->font()).pixelSize());

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  Place(PageControl1, 8, 8, 357, 257);
  const auto page = [this](const char* Name, const char* Caption) {
    auto* sheet = new QWidget;
    sheet->setObjectName(QString::fromLatin1(Name));
    PageControl1->addTab(sheet, QString::fromUtf8(Caption));
    return sheet;
  };
  TabSheet1 = page("TabSheet1", "ﾀﾌﾞ・ﾊﾞｯｸｱｯﾌﾟ");
  TabSheet2 = page("TabSheet2", "編集");
  TabSheet3 = page("TabSheet3", "印刷");

  // Tab width and backups.
  QWidget* p = TabSheet1;
  CheckBox1 = AddCheckBox(p, "CheckBox1", "現在のﾌｧｲﾙ名の拡張子によってﾀﾌﾞｻｲｽﾞを自動設定する。", 8, 16);
  AddLabel(p, "Label1", "現在のﾀﾌﾞｻｲｽﾞ : ", 8, 48);
  // The range is the one SetTabSize accepts; it returns without effect for a width outside 0 to
  // 32.
  UpDown1 = AddSpin(p, "UpDown1", 8, 64, 0, 32, 8, true);
  CheckBox9 = AddCheckBox(p, "CheckBox9", "ﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙを作成する。", 8, 128);
  CheckBox9->setChecked(true);
  AddLabel(p, "Label18", "ﾊﾞｯｸｱｯﾌﾟﾃﾞｨﾚｸﾄﾘ :", 8, 152);
  Edit12 = new QLineEdit(p);
  Edit12->setObjectName(QStringLiteral("Edit12"));
  Place(Edit12, 8, 168, 333, NumberHeight);
  Button5 = AddButton(p, "Button5", "ｺﾞﾐ箱", 178, 196, "ﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙを全てｺﾞﾐ箱へ入れます。");
  Button6 = AddButton(p, "Button6", "削除", 264, 196, "ﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙを全て削除します。");

  // Editing and blocks.
  p = TabSheet2;
  CheckBox2 = AddCheckBox(p, "CheckBox2", "右端で折り返す。", 8, 8);
  CheckBox6 = AddCheckBox(p, "CheckBox6", "ｲﾝﾃﾞﾝﾄする。", 152, 8);
  CheckBox7 = AddCheckBox(p, "CheckBox7", "ﾃｷｽﾄﾓｰﾄﾞでﾊﾞｲﾅﾘ表記文字列を使用する。", 8, 36);
  CheckBox8 = AddCheckBox(p, "CheckBox8", "カーソル位置の文字列を検索文字列とする。", 8, 64);
  AddLabel(p, "Label12", "ﾃﾞｰﾀの分割数 :", 8, 96);
  // These limits and those of UpDown2 match the range checks in ReadSettings. A wider range here
  // alone would let the user save a value that falls back to its default at the next reading.
  UpDown10 = AddSpin(p, "UpDown10", 8, 112, -1, 1024, 0, false);
  AddLabel(p, "Label13", "-1 : 分割ｻｲｽづつ全ﾃﾞｰﾀをﾛｰﾄﾞする。", 105, 96);
  AddLabel(p, "Label14", "0 : 1つのﾌﾞﾛｯｸﾆ全ﾃﾞｰﾀをﾛｰﾄﾞする。", 110, 112);
  AddLabel(p, "Label15", "1 以上 : 最大この分割数までﾃﾞｰﾀをﾛｰﾄﾞする。", 110, 128);
  AddLabel(p, "Label2", "ﾃﾞｰﾀの分割ｻｲｽﾞ : ", 8, 148);
  UpDown2 = AddSpin(p, "UpDown2", 8, 164, 1, 256, 16, false);
  AddLabel(p, "Label4", "Kﾊﾞｲﾄ", 72, 168);
  AddLabel(p, "Label3", "ﾃﾞｰﾀをこのｻｲｽﾞごとに区切って表示します。", 120, 168);
  Button3 = AddButton(p, "Button3", "ﾌｫﾝﾄの設定", 8, 196);

  // Printing: each number's label stands to the right of its box.
  p = TabSheet3;
  CheckBox3 = AddCheckBox(p, "CheckBox3", "ﾍﾟｰｼﾞ番号を印字する。", 8, 16);
  CheckBox4 = AddCheckBox(p, "CheckBox4", "ﾌｧｲﾙ名を印字する。", 8, 48);
  CheckBox5 = AddCheckBox(p, "CheckBox5", "ﾀｲﾑｽﾀﾝﾌﾟを印字する。", 8, 80);
  // One row per number box. Spin is the address of the member pointer, so the loop fills UpDown3
  // to UpDown9 directly.
  struct TNumber {
    QSpinBox** Spin;
    const char *Name, *Label, *Caption;
    int Left, Top, Min, Max, Value;
  };
  const TNumber numbers[] = {
      {&UpDown3, "UpDown3", "Label5", "行番号の桁数(-8～8)", 8, 112, -8, 8, 0},
      {&UpDown4, "UpDown4", "Label6", "段組印刷の段数(1～256)", 8, 152, 1, 256, 1},
      {&UpDown5, "UpDown5", "Label7", "段組印刷の各段の間隔(0～1024)", 8, 192, 0, 1024, 32},
      {&UpDown6, "UpDown6", "Label8", "上の余白(%/ｲﾝﾁ)", 200, 16, 0, 300, 76},
      {&UpDown7, "UpDown7", "Label9", "下の余白(%/ｲﾝﾁ)", 200, 48, 0, 300, 92},
      {&UpDown8, "UpDown8", "Label10", "左の余白(%/ｲﾝﾁ)", 200, 80, 0, 300, 76},
      {&UpDown9, "UpDown9", "Label11", "右の余白(%/ｲﾝﾁ)", 200, 112, 0, 300, 76},
  };
  for (const TNumber& n : numbers) {
    *n.Spin = AddSpin(p, n.Name, n.Left, n.Top, n.Min, n.Max, n.Value, true);
    // AddSpin has placed the box at the general width of 57; this narrows it to 49, and the label
    // starts 4 units after it.
    Place(*n.Spin, n.Left, n.Top, PrintNumberWidth, NumberHeight);
    AddLabel(p, n.Label, n.Caption, n.Left + PrintNumberWidth + 4, n.Top + 4);
  }

  Button1 = AddButton(this, "Button1", "OK", 112, 280);
  Button2 = AddButton(this, "Button2", "ｷｬﾝｾﾙ", 200, 280);
  Button4 = AddButton(this, "Button4", "ﾃﾞｨﾌｫﾙﾄ", 288, 280, "全ての設定をディフォルトの状態にします。");

  setFixedSize(Scale(372), Scale(314));

  // The signal comes only when the state really changes. FormShow and Button4Click therefore also
  // call CheckBox1Click themselves, so that UpDown1 is right when the box already had the wanted
  // state.
  connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
  // Runs a handler inside CallGuarded, so that an exception from it does not pass into Qt's signal
  // delivery.
  const auto guarded = [this](QPushButton* Button, void (TSettingForm::*Handler)()) {
    connect(Button, &QPushButton::clicked, this, [this, Handler] { CallGuarded([&] { (this->*Handler)(); }); });
  };
  // OK closes the window whatever its handler meets.
  guarded(Button1, &TSettingForm::Button1Click);
  // Connected after the handler: Qt calls slots in the order of connection, so the settings are
  // applied before the window closes.
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  guarded(Button3, &TSettingForm::Button3Click);
  guarded(Button4, &TSettingForm::Button4Click);
  guarded(Button5, &TSettingForm::Button5Click);
  guarded(Button6, &TSettingForm::Button6Click);
}

// Converts layout units to pixels: with a character height of 16, 372 becomes 372 * 16 / 12 = 496.
int TSettingForm::Scale(int V) const { return MulDiv(V, FCharHeight, LayoutCharHeight); }

// A width or height that is not positive takes the control's size hint, unscaled because the hint
// already follows the font. The caption has to be set before this call, or the hint would not fit
// it.
void TSettingForm::Place(QWidget* Control, int Left, int Top, int Width, int Height)
{
  const QSize hint = Control->sizeHint();
  Control->setGeometry(Scale(Left), Scale(Top), Width > 0 ? Scale(Width) : hint.width(),
                       Height > 0 ? Scale(Height) : hint.height());
}

QLabel* TSettingForm::AddLabel(QWidget* Page, const char* Name, const char* Caption, int Left, int Top)
{
  auto* label = new QLabel(QString::fromUtf8(Caption), Page);
  label->setObjectName(QString::fromLatin1(Name));
  Place(label, Left, Top);
  return label;
}

QCheckBox* TSettingForm::AddCheckBox(QWidget* Page, const char* Name, const char* Caption, int Left, int Top)
{
  auto* box = new QCheckBox(QString::fromUtf8(Caption), Page);
  box->setObjectName(QString::fromLatin1(Name));
  Place(box, Left, Top);
  return box;
}

QSpinBox* TSettingForm::AddSpin(QWidget* Page, const char* Name, int Left, int Top, int Min, int Max, int Value,
                                bool Groups)
{
  auto* spin = new QSpinBox(Page);
  spin->setObjectName(QString::fromLatin1(Name));
  spin->setRange(Min, Max);
  spin->setValue(Value);
  spin->setWrapping(false);
  spin->setGroupSeparatorShown(Groups);
  Place(spin, Left, Top, NumberWidth, NumberHeight);
  return spin;
}

QPushButton* TSettingForm::AddButton(QWidget* Parent, const char* Name, const char* Caption, int Left, int Top,
                                     const char* Hint)
{
  auto* button = new QPushButton(QString::fromUtf8(Caption), Parent);
  button->setObjectName(QString::fromLatin1(Name));
  // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press one of
  // them.
  button->setAutoDefault(false);
  button->setDefault(false);
  if (Hint) button->setToolTip(QString::fromUtf8(Hint));
  Place(button, Left, Top, ButtonWidth, ButtonHeight);
  return button;
}

// Escape and Enter are swallowed here. Passed on to QDialog, Escape would reject the dialog and
// Enter could press a default button, so neither key closes the window from here.
void TSettingForm::keyPressEvent(QKeyEvent* E)
{
  switch (E->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      E->accept();
      return;
    default:
      QDialog::keyPressEvent(E);
  }
}

// Loads the controls, centres the window and blocks until it is closed. If loading fails, the
// error is shown and the window still opens, with the controls after the failing step as they were
// before.
int TSettingForm::Execute()
{
  try {
    FormShow();
  } catch (const std::exception& e) {
    ShowError(e);
  }
  // Centred on the screen.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
  }
  return exec() == QDialog::Accepted ? mrOk : mrCancel;
}

// Values that have a live field or control in the main window come mostly from there; backups,
// binary notation, the find option and printing come from Parameter1.
void TSettingForm::FormShow()
{
  // Starts from default metrics, so that no margin limit from an earlier opening is carried over.
  FPrinterMetrics = TPrinterMetrics{};
  // The printer that the main window prints on, as page setup and the print dialog left it.
  if (PrinterMetricsSource)
    PrinterMetricsSource(FPrinterMetrics);
  else
    ComputePrinterMetrics(F.PrintSink().Device(), FPrinterMetrics);
  // The window can be opened again after Cancel; clearing both flags keeps abandoned changes from
  // being applied by a later OK.
  FFontChanged = false;
  FBlocksChanged = false;
  setFixedSize(Scale(372), Scale(314));
  SetPosition(UpDown1, F.FTabSize);
  CheckBox1->setChecked(F.FDefaultExt);
  CheckBox1Click();
  const TParameter& p = F.Parameter1;
  CheckBox9->setChecked(p.ReadBoolean("MBackupFile"));
  SetPosition(UpDown10, F.FBCount);
  SetPosition(UpDown2, F.FBSize / 1024);
  CheckBox2->setChecked(F.RichEdit1->WordWrap());
  // The bits are independent: 4 page number, 1 file name, 2 time stamp. A stored 5 checks
  // CheckBox3 and CheckBox4 and clears CheckBox5. Button1Click builds the number with the same
  // bits.
  const int option = p.ReadInteger("PrintOption");
  CheckBox3->setChecked(option & 4);
  CheckBox4->setChecked(option & 1);
  CheckBox5->setChecked(option & 2);
  CheckBox6->setChecked(F.FIndent);
  CheckBox7->setChecked(p.ReadBoolean("BinaryOperation"));
  CheckBox8->setChecked(p.ReadBoolean("FindOption"));
  const std::pair<QSpinBox*, const char*> keys[] = {
      {UpDown3, "LineNumber"},     {UpDown4, "Partition"},     {UpDown5, "PartitionGap"},
      {UpDown6, "PITopMargin"},    {UpDown7, "PIBottomMargin"}, {UpDown8, "PILeftMargin"},
      {UpDown9, "PIRightMargin"},
  };
  for (const auto& [spin, key] : keys) SetPosition(spin, p.ReadInteger(key));
  // The path is for display: OK does not read Edit12 back.
  Edit12->setText(QFile::decodeName(QByteArray::fromStdString(Application->ExeFolder() + "Backup")));
}

void TSettingForm::CheckBox1Click()
{
  const bool byExtension = CheckBox1->isChecked();
  UpDown1->setEnabled(!byExtension);
}

// The font dialog starts from the editor's font. The choice waits in FontDialog1, and only OK with
// FFontChanged set brings it to the editor.
void TSettingForm::Button3Click()
{
  F.FontDialog1 = F.RichEdit1->Font();
  if (Prompts().FontDialog(F.FontDialog1)) FFontChanged = true;
}

// Puts first-run values into the controls; the editor and the stored keys do not change until OK.
// The numbers repeat those of CreateSettings, so the two places must be changed together.
void TSettingForm::Button4Click()
{
  F.FontDialog1 = TFont{};  // "ＭＳ ゴシック", 12 points, no style, the window-text colour
  UpDown1->setValue(4);
  CheckBox1->setChecked(true);
  CheckBox1Click();
  UpDown10->setValue(0);
  UpDown2->setValue(16);
  for (QCheckBox* on : {CheckBox2, CheckBox6, CheckBox8, CheckBox3, CheckBox4, CheckBox5}) on->setChecked(true);
  CheckBox7->setChecked(false);
  const std::pair<QSpinBox*, int> values[] = {{UpDown3, 0},  {UpDown4, 1},  {UpDown5, 32}, {UpDown6, 76},
                                              {UpDown7, 92}, {UpDown8, 76}, {UpDown9, 76}};
  for (const auto& [spin, value] : values) spin->setValue(value);
  FFontChanged = true;
  // Makes OK map the view through MapView even when both block numbers already had these values.
  FBlocksChanged = true;
}

// True asks for the recycle bin and false, in Button6Click, for deletion. Cancelling the settings
// window afterwards does not undo either.
void TSettingForm::Button5Click() { F.ClearBackupFolder(true); }

void TSettingForm::Button6Click() { F.ClearBackupFolder(false); }

// Applies the controls in a fixed order: edits stored and view remembered, then settings, then the
// document displayed again. Most keys are written only when their value differs, while the backup
// and print keys are written on each OK.
void TSettingForm::Button1Click()
{
  TParameter& p = F.Parameter1;
  TRichEdit& edit = *F.RichEdit1;

  // 1.-2. The shown block stored, and the view remembered as offsets into the whole document.
  F.StoreBlock();
  F.CheckBinary();
  // Read before the font, tab and block changes, so that the mark can be put back after each of
  // them.
  const bool modified = edit.Modified();
  const int sel = edit.SelStart();
  // Offsets into the whole document stay valid when the blocks are cut anew; a block index with an
  // offset inside it would not.
  const int64_t gSel = F.GlobalOffset(sel);
  const int top = F.TopLineStart();
  const int64_t gTop = F.GlobalOffset(top);
  // The first block's length and the old block size must be taken before FBSize changes, as
  // MapView derives its estimate from both.
  const int64_t first = F.FirstBlockLength();
  const int oldKB = F.FBSize / 1024;

  // 3.-4. The font and the tab width.
  if (FFontChanged) {
    edit.SetFont(F.FontDialog1);
    // The keys are written from the font read back from the editor, so they record what it took
    // rather than what was asked for.
    const TFont& font = edit.Font();
    p.WriteString("FontName", font.Name());
    p.WriteInteger("FontSize", font.Size());
    p.WriteFontStyle("FontStyle", font.Style());
    p.WriteInteger("FontColor", font.Color());
    edit.SetModified(modified);
  }
  // The width is worked out only if the number or the check box changed. SetTabSize acts in text
  // mode alone, but FTabSize and the key take the new width in every mode.
  if (UpDown1->value() != F.FTabSize || CheckBox1->isChecked() != F.FDefaultExt) {
    const int width = ChosenTabWidth(F, CheckBox1->isChecked(), UpDown1->value());
    F.SetTabSize(width);
    F.FTabSize = width;
    p.WriteInteger("TabSize", width);
    F.FDefaultExt = CheckBox1->isChecked();
    p.WriteBoolean("DefaultExt", F.FDefaultExt);
    edit.SetModified(modified);
  }

  // 5.-11. Backups, editing and blocks.
  p.WriteBoolean("MBackupFile", CheckBox9->isChecked());
  if (CheckBox2->isChecked() != edit.WordWrap()) {
    edit.SetWordWrap(CheckBox2->isChecked());
    p.WriteBoolean("WordWrap", CheckBox2->isChecked());
  }
  if (CheckBox6->isChecked() != F.FIndent) {
    F.FIndent = CheckBox6->isChecked();
    p.WriteBoolean("Indent", F.FIndent);
  }
  // StoreBlock has already run under the old setting, and the document is displayed again further
  // down, after the new one is in place.
  if (CheckBox7->isChecked() != F.InfoList1.BinaryOperation()) {
    F.InfoList1.SetBinaryOperation(CheckBox7->isChecked());
    p.WriteBoolean("BinaryOperation", CheckBox7->isChecked());
  }
  if (CheckBox8->isChecked() != F.FFindOption) {
    F.FFindOption = CheckBox8->isChecked();
    p.WriteBoolean("FindOption", F.FFindOption);
  }
  // A new count or size invalidates the present division, so the flag sends the display through
  // MapView below.
  if (UpDown10->value() != F.FBCount) {
    F.FBCount = UpDown10->value();
    p.WriteInteger("BCount", F.FBCount);
    FBlocksChanged = true;
  }
  // The box counts in KB and FBSize in bytes: 16 is compared as 16384, while the key receives 16.
  if (UpDown2->value() * 1024 != F.FBSize) {
    F.FBSize = UpDown2->value() * 1024;
    p.WriteInteger("BSize", UpDown2->value());
    FBlocksChanged = true;
  }

  // 12.-14. Printing, always; each margin no smaller than the printer allows.
  p.WriteInteger("PrintOption", (CheckBox3->isChecked() ? 4 : 0) + (CheckBox4->isChecked() ? 1 : 0) +
                                    (CheckBox5->isChecked() ? 2 : 0));
  p.WriteInteger("LineNumber", UpDown3->value());
  p.WriteInteger("Partition", UpDown4->value());
  p.WriteInteger("PartitionGap", UpDown5->value());
  const TPrinterMetrics& m = FPrinterMetrics;
  // The limits were read in FormShow. A typed 20 with a minimum of 25 is stored as 25; a typed 76
  // stays.
  p.WriteInteger("PITopMargin", std::max(UpDown6->value(), m.MinTopMargin));
  p.WriteInteger("PIBottomMargin", std::max(UpDown7->value(), m.MinBottomMargin));
  p.WriteInteger("PILeftMargin", std::max(UpDown8->value(), m.MinLeftMargin));
  p.WriteInteger("PIRightMargin", std::max(UpDown9->value(), m.MinRightMargin));
  p.WriteString("FindStr", F.FFindStr);

  // 15.-16. The document shown again at the same place, and the settings saved.
  if (FBlocksChanged) {
    // The sizes passed are the new one from the box and the old one saved above, as FBSize already
    // holds the new value.
    MapView(F, UpDown2->value(), first, oldKB, gTop, gSel, modified);
  } else {
    // With the division settings unchanged, the same block index is used again, and top and sel
    // can be applied as offsets inside that block.
    F.Resplit(F.FBlockIndex);
    F.ScrollToChar(top);
    edit.SetSelStart(sel);
    F.UpdateStatus();
  }
  // Saving comes after the display, so an exception on the way there leaves the new values in
  // Parameter1 without this save.
  p.Save();
}
