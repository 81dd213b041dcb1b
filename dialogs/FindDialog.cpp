/*
 * Wraps a search window as a find component. The constructor builds the controls and then connects
 * the window's callbacks to the Do methods, which pass each event on to the owner's handler with
 * the component as sender. Calls in the other direction, such as Show and Close, go straight to
 * the window.
 */
#include "dialogs/FindDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "dialogs/HistoryCombo.h"
#include "dialogs/RadioGroup.h"

TFindDialogBox::TFindDialogBox(TComponent* AOwner) : TComponent(AOwner), FWindow("検索")
{
  BuildWindow();
  // The callbacks hold this and look up the handlers when they run, so an owner can set or change
  // a handler at any time after construction.
  FWindow.Connect({
      .Find = [this] { DoFind(); },
      .ChangeFindText = [this] { DoChangeFindText(); },
      .ChangeDirection = [this] { DoChangeDirection(); },
      .ChangeDivision = [this] { DoChangeDivision(); },
      .Show = [this] { DoShow(); },
      .Close = [this](TCloseAction& Action) { DoClose(Action); },
      .ChosenHistory = [this] { return FWindow.FFindCombo; },
  });
}

// The controls in tab order, and their places in layout units.
void TFindDialogBox::BuildWindow()
{
  TSearchWindow& w = FWindow;
  TDialogWindow* form = w.FForm;
  // Creation order is the tab order, so moving these calls changes how Tab walks the window. The
  // controls placed below must exist before SetLayout takes their pointers.
  w.AddFindRow();
  w.AddOptions();
  w.FFindNextButton = form->AddButton("FFindNextButton", "次を検索");
  w.FCancelButton = form->AddButton("FCancelButton", "キャンセル");
  w.FDeleteButton = form->AddButton("FDeleteButton", "削除");
  w.FClearButton = form->AddButton("FClearButton", "クリアー");
  // Left, top, width and height. The lower buttons end at 108 + 21 = 129 of 140; at a character
  // height of 18 the window is 588 by 210 pixels.
  form->SetLayout(392, 140, {
                                {w.FFindLabel, 8, 12, 70, 12},
                                {w.FFindCombo, 80, 8, 305, 20},
                                {w.FMatchCaseBox, 8, 36, 145, 17},
                                {w.FEnterAddBox, 8, 58, 217, 17},
                                {w.FFindAddBox, 8, 80, 209, 17},
                                {w.FDirectionGroup, 228, 40, 65, 49},
                                {w.FFindNextButton, 309, 40, 75, 21},
                                {w.FCancelButton, 309, 72, 75, 21},
                                {w.FDeleteButton, 8, 108, 75, 21},
                                {w.FClearButton, 96, 108, 75, 21},
                            });
}

void TFindDialogBox::Close() { FWindow.Close(); }
void TFindDialogBox::Hide() { FWindow.Hide(); }
void TFindDialogBox::Show() { FWindow.Show(); }
// The same as Show, and it returns no result; a search is reported through OnFind.
void TFindDialogBox::Execute() { FWindow.Show(); }

// An event without a handler is dropped, here and in the methods below.
void TFindDialogBox::DoFind()
{
  if (OnFind) OnFind(this);
}

void TFindDialogBox::DoChangeFindText()
{
  if (OnChangeFindText) OnChangeFindText(this);
}

void TFindDialogBox::DoChangeDirection()
{
  if (OnChangeDirection) OnChangeDirection(this);
}

void TFindDialogBox::DoChangeDivision()
{
  if (OnChangeDivision) OnChangeDivision(this);
}

void TFindDialogBox::DoShow()
{
  if (OnShow) OnShow(this);
}

// Action is passed by reference, so the handler's choice goes back to the window; without a
// handler it keeps the value it came with.
void TFindDialogBox::DoClose(TCloseAction& Action)
{
  if (OnClose) OnClose(this, Action);
}
