/*
 * Runs the shared part of a search dialog: it builds the find row and the options, and passes what
 * the user does there on to the handlers in FHandlers. AddFindRow and AddOptions fill their
 * control pointers, while the four button pointers start null and are filled from outside the
 * class. All of these must be set before Connect, which hooks up the events. FEOption and FFOption
 * follow two check boxes and decide whether a search first adds its text to the history.
 */
#include "dialogs/SearchWindow.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/HistoryCombo.h"
#include "dialogs/RadioGroup.h"
#include "platform/gui/Codec.h"
#include "platform/gui/Forms.h"

TSearchWindow::TSearchWindow(const char* Caption) : FForm(new TDialogWindow(QString::fromUtf8(Caption))) {}

// The lambdas in Connect capture this, and their connections have FForm as context object, so
// deleting FForm ends those connections as well.
TSearchWindow::~TSearchWindow() { delete FForm; }

void TSearchWindow::AddFindRow()
{
  FFindLabel = FForm->AddLabel("FFindLabel", "検索文字列 : ");
  FFindCombo = FForm->AddCombo("FFindCombo");
}

void TSearchWindow::AddOptions()
{
  FMatchCaseBox = FForm->AddCheckBox("FMatchCaseBox", "大文字と小文字を区別", true);
  FEnterAddBox = FForm->AddCheckBox("FEnterAddBox", "エンターキーで文字列をリストに追加", false);
  FFindAddBox = FForm->AddCheckBox("FFindAddBox", "次を検索時に文字列をリストに追加", false);
  FDirectionGroup = FForm->AddRadioGroup("FDirectionGroup", "検索方向",
                                         {QString::fromUtf8("上へ"), QString::fromUtf8("下へ")}, 1);
}

void TSearchWindow::Connect(TSearchHandlers Handlers)
{
  FHandlers = std::move(Handlers);
  FFindCombo->OnEnter = [this] { EnterInFindCombo(); };
  FFindCombo->OnChange = [this] { FHandlers.ChangeFindText(); };
  QObject::connect(FMatchCaseBox, &QCheckBox::toggled, FForm, [this] { CallGuarded([this] { FHandlers.ChangeDivision(); }); });
  QObject::connect(FEnterAddBox, &QCheckBox::toggled, FForm, [this](bool On) { FEOption = On; });
  QObject::connect(FFindAddBox, &QCheckBox::toggled, FForm, [this](bool On) { FFOption = On; });
  FDirectionGroup->OnClick = [this] { FHandlers.ChangeDirection(); };
  QObject::connect(FFindNextButton, &QPushButton::clicked, FForm, [this] { CallGuarded([this] { FindNext(); }); });
  QObject::connect(FCancelButton, &QPushButton::clicked, FForm, [this] { CallGuarded([this] { Close(); }); });
  QObject::connect(FDeleteButton, &QPushButton::clicked, FForm,
                   [this] { FHandlers.ChosenHistory()->DeleteHistoryEntry(); });
  QObject::connect(FClearButton, &QPushButton::clicked, FForm,
                   [this] { FHandlers.ChosenHistory()->ClearHistory(); });
  FForm->OnShowWindow = [this] {
    FHandlers.Show();
    // Focus and selection come after the Show handler, so that a text it puts in the box is
    // selected too and the first key typed replaces it.
    FFindCombo->setFocus(Qt::OtherFocusReason);
    FFindCombo->lineEdit()->selectAll();
  };
  FForm->OnCloseWindow = [this](TCloseAction& Action) { FHandlers.Close(Action); };
}

// Enter searches only with a text; "次を検索" searches (and adds, with its option) whatever the text.
void TSearchWindow::EnterInFindCombo()
{
  if (FFindCombo->Text().empty()) return;
  if (FEOption) FFindCombo->AddHistory();
  FHandlers.Find();
}

void TSearchWindow::FindNext()
{
  if (FFOption) FFindCombo->AddHistory();
  FHandlers.Find();
}

std::string TSearchWindow::Title() const { return QStringToSjis(FForm->windowTitle()); }
void TSearchWindow::SetTitle(const std::string& Value) { FForm->setWindowTitle(SjisToQString(Value)); }

std::string TSearchWindow::FindText() const { return FFindCombo->Text(); }
void TSearchWindow::SetFindText(const std::string& Value) { FFindCombo->SetText(Value); }

int TSearchWindow::FindItemIndex() const { return FFindCombo->ItemIndex(); }
void TSearchWindow::SetFindItemIndex(int Value) { FFindCombo->SetItemIndex(Value); }

// Index 0 is "上へ" and reads false, index 1 is "下へ" and reads true; SetDirection uses the same
// mapping.
bool TSearchWindow::Direction() const { return FDirectionGroup->ItemIndex() != 0; }

// The control raises the event itself when its state changes; the setter raises it once more.
void TSearchWindow::SetDirection(bool Value)
{
  FDirectionGroup->SetItemIndex(Value ? 1 : 0);
  // Until Connect has stored the handlers this call throws std::bad_function_call, so this setter,
  // like SetDivision, needs Connect first.
  FHandlers.ChangeDirection();
}

bool TSearchWindow::Division() const { return FMatchCaseBox->isChecked(); }

void TSearchWindow::SetDivision(bool Value)
{
  FMatchCaseBox->setChecked(Value);
  FHandlers.ChangeDivision();
}

void TSearchWindow::SetEOption(bool Value)
{
  // The flag is set directly as well, since the toggled event reaches it only after Connect, and
  // only when the state of the box changes.
  FEOption = Value;
  FEnterAddBox->setChecked(Value);
}

void TSearchWindow::SetFOption(bool Value)
{
  FFOption = Value;
  FFindAddBox->setChecked(Value);
}

int TSearchWindow::Size() const { return FForm->CharHeight(); }

void TSearchWindow::SetSize(int Value)
{
  // A height outside 10 to 20 is ignored and the present one stays: 9 and 21 do nothing, 10 and 20
  // are applied.
  if (Value >= 10 && Value <= 20) FForm->SetCharHeight(Value);
}

THistoryItems& TSearchWindow::FindItems() { return FFindCombo->Items(); }

void TSearchWindow::SetPosition(int Left, int Top) { FForm->move(Left, Top); }
void TSearchWindow::Close() { FForm->CloseWindow(); }
void TSearchWindow::Hide() { FForm->hide(); }
void TSearchWindow::Show() { FForm->ShowWindow(); }
