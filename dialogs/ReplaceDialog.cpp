/*
 * Builds the replace window by adding a second history combo box and two replace buttons to the
 * window part shared through TSearchWindow. A user action reaches a callback wired in the
 * constructor, which calls a virtual Do method, which raises the matching event with this
 * component as sender. Handlers then read the texts and options back from the properties. The
 * texts and histories live in the two combo boxes, so nothing is copied here.
 */
#include "dialogs/ReplaceDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "dialogs/HistoryCombo.h"
#include "dialogs/RadioGroup.h"
#include "platform/gui/Forms.h"

TReplaceDialogBox::TReplaceDialogBox(TComponent* AOwner) : TComponent(AOwner), FWindow("置換")
{
  // Must come first: the replace combo box and buttons wired below are null until BuildWindow
  // creates them.
  BuildWindow();
  FWindow.Connect({
      .Find = [this] { DoFind(); },
      .ChangeFindText = [this] { DoChangeFindText(); },
      .ChangeDirection = [this] { DoChangeDirection(); },
      .ChangeDivision = [this] { DoChangeDivision(); },
      .Show = [this] { DoShow(); },
      .Close = [this](TCloseAction& Action) { DoClose(Action); },
      .ChosenHistory = [this] { return ChosenHistory(); },
  });
  FReplaceCombo->OnEnter = [this] { EnterInReplaceCombo(); };
  FReplaceCombo->OnChange = [this] { DoChangeReplaceText(); };
  // The two replace buttons bypass FWindow and go straight to their Do methods, so a click on them
  // adds nothing to either history, whatever FOption says.
  QObject::connect(FReplaceNextButton, &QPushButton::clicked, Form(), [this] { CallGuarded([this] { DoReplaceFind(); }); });
  QObject::connect(FReplaceAllButton, &QPushButton::clicked, Form(), [this] { CallGuarded([this] { DoReplaceAll(); }); });
}

// The controls in tab order, and their places in layout units.
void TReplaceDialogBox::BuildWindow()
{
  TSearchWindow& w = FWindow;
  TDialogWindow* form = w.FForm;
  w.AddFindRow();
  FReplaceLabel = form->AddLabel("FReplaceLabel", "置換文字列 : ");
  FReplaceCombo = form->AddCombo("FReplaceCombo");
  w.AddOptions();
  w.FFindNextButton = form->AddButton("FFindNextButton", "次を検索");
  FReplaceNextButton = form->AddButton("FReplaceNextButton", "置換して次に");
  FReplaceAllButton = form->AddButton("FReplaceAllButton", "すべて置換");
  w.FCancelButton = form->AddButton("FCancelButton", "キャンセル");
  w.FDeleteButton = form->AddButton("FDeleteButton", "削除");
  w.FClearButton = form->AddButton("FClearButton", "クリアー");
  // Each row is left, top, width, height. The combo boxes and the button column share a right
  // edge: 80 + 313 = 309 + 84 = 393, within the width of 400.
  form->SetLayout(400, 180, {
                                {w.FFindLabel, 8, 12, 70, 12},
                                {w.FFindCombo, 80, 8, 313, 20},
                                {FReplaceLabel, 8, 40, 70, 12},
                                {FReplaceCombo, 80, 36, 313, 20},
                                {w.FMatchCaseBox, 8, 64, 145, 17},
                                {w.FEnterAddBox, 8, 86, 217, 17},
                                {w.FFindAddBox, 8, 108, 209, 17},
                                {w.FDirectionGroup, 228, 72, 65, 49},
                                {w.FFindNextButton, 309, 64, 84, 21},
                                {FReplaceNextButton, 309, 92, 84, 21},
                                {FReplaceAllButton, 309, 120, 84, 21},
                                {w.FCancelButton, 309, 148, 84, 21},
                                {w.FDeleteButton, 8, 148, 75, 21},
                                {w.FClearButton, 96, 148, 75, 21},
                            });
}

std::string TReplaceDialogBox::ReplaceText() const { return FReplaceCombo->Text(); }
// Also drops the selection, so ReplaceItemIndex is -1 afterwards even if Value equals an entry.
void TReplaceDialogBox::SetReplaceText(const std::string& Value) { FReplaceCombo->SetText(Value); }
int TReplaceDialogBox::ReplaceItemIndex() const { return FReplaceCombo->ItemIndex(); }
void TReplaceDialogBox::SetReplaceItemIndex(int Value) { FReplaceCombo->SetItemIndex(Value); }
THistoryItems& TReplaceDialogBox::ReplaceItems() { return FReplaceCombo->Items(); }

// Enter in the replace combo box only adds to its history (with EOption); it raises no event.
void TReplaceDialogBox::EnterInReplaceCombo()
{
  // With "Foo" in the history and "foo" typed, AddHistory moves "Foo" to the front and the box
  // then shows "Foo", without OnChangeReplaceText.
  if (FWindow.FEOption && !FReplaceCombo->Text().empty()) FReplaceCombo->AddHistory();
}

// The buttons take no focus when clicked, so the window's focus is still where the user left it.
THistoryCombo* TReplaceDialogBox::ChosenHistory() const
{
  QWidget* focus = Form()->focusWidget();
  // The focus may be on the combo box or on a child such as its edit field, so both count. With no
  // focus widget the find history is chosen.
  bool inReplace = focus && (focus == FReplaceCombo || FReplaceCombo->isAncestorOf(focus));
  return inReplace ? FReplaceCombo : FWindow.FFindCombo;
}

void TReplaceDialogBox::Close() { FWindow.Close(); }
void TReplaceDialogBox::Hide() { FWindow.Hide(); }
void TReplaceDialogBox::Show() { FWindow.Show(); }
// Calls the window directly, so an override of Show is not run by Execute.
void TReplaceDialogBox::Execute() { FWindow.Show(); }

void TReplaceDialogBox::DoFind()
{
  if (OnFind) OnFind(this);
}

void TReplaceDialogBox::DoReplaceFind()
{
  if (OnReplaceFind) OnReplaceFind(this);
}

void TReplaceDialogBox::DoReplaceAll()
{
  if (OnReplaceAll) OnReplaceAll(this);
}

void TReplaceDialogBox::DoChangeFindText()
{
  if (OnChangeFindText) OnChangeFindText(this);
}

void TReplaceDialogBox::DoChangeReplaceText()
{
  // Reached when the user edits the text or picks an entry, not when SetReplaceText or
  // SetReplaceItemIndex writes it.
  if (OnChangeReplaceText) OnChangeReplaceText(this);
}

void TReplaceDialogBox::DoChangeDirection()
{
  if (OnChangeDirection) OnChangeDirection(this);
}

void TReplaceDialogBox::DoChangeDivision()
{
  if (OnChangeDivision) OnChangeDivision(this);
}

void TReplaceDialogBox::DoShow()
{
  if (OnShow) OnShow(this);
}

void TReplaceDialogBox::DoClose(TCloseAction& Action)
{
  // Action is passed on by reference, so the handler's choice returns to the caller; without a
  // handler it stays as it came.
  if (OnClose) OnClose(this, Action);
}
