// The replace component: a non-visual component that owns a modeless, always-on-top replace window
// with a find combo box and a replace combo box, each with a history of its own. It replaces nothing
// itself: it raises events, and their handlers read its properties. Texts are Shift-JIS byte strings.
// Everything it shares with the find component works as there.
#pragma once

#include <QPoint>
#include <string>

#include "dialogs/HistoryCombo.h"
#include "dialogs/SearchWindow.h"
#include "platform/core/Classes.h"

class TReplaceDialogBox : public TComponent {
 public:
  explicit TReplaceDialogBox(TComponent* AOwner = nullptr);
  ~TReplaceDialogBox() override = default;
  TReplaceDialogBox(const TReplaceDialogBox&) = delete;
  TReplaceDialogBox& operator=(const TReplaceDialogBox&) = delete;

  // The window's caption, "置換" when built.
  std::string Title() const { return FWindow.Title(); }
  void SetTitle(const std::string& Value) { FWindow.SetTitle(Value); }
  std::string FindText() const { return FWindow.FindText(); }
  void SetFindText(const std::string& Value) { FWindow.SetFindText(Value); }
  int FindItemIndex() const { return FWindow.FindItemIndex(); }
  void SetFindItemIndex(int Value) { FWindow.SetFindItemIndex(Value); }
  // The replace combo box's text; writing it raises no event.
  std::string ReplaceText() const;
  void SetReplaceText(const std::string& Value);
  // The selected entry of the replace history, -1 for none.
  int ReplaceItemIndex() const;
  void SetReplaceItemIndex(int Value);
  bool Direction() const { return FWindow.Direction(); }
  void SetDirection(bool Value) { FWindow.SetDirection(Value); }
  bool Division() const { return FWindow.Division(); }
  void SetDivision(bool Value) { FWindow.SetDivision(Value); }
  // Enter adds the text of the combo box it is pressed in to that box's history.
  bool EOption() const { return FWindow.EOption(); }
  void SetEOption(bool Value) { FWindow.SetEOption(Value); }
  // "次を検索" adds the find text to the find history.
  bool FOption() const { return FWindow.FOption(); }
  void SetFOption(bool Value) { FWindow.SetFOption(Value); }
  int Size() const { return FWindow.Size(); }
  void SetSize(int Value) { FWindow.SetSize(Value); }

  THistoryItems& FindItems() { return FWindow.FindItems(); }
  THistoryItems& ReplaceItems();
  void SetPosition(const QPoint& P) { FWindow.SetPosition(P.x(), P.y()); }
  TDialogWindow* Form() const { return FWindow.FForm; }

  virtual void Close();
  virtual void Hide();
  virtual void Show();
  virtual void Execute();

  TNotifyEvent OnFind;
  TNotifyEvent OnReplaceFind;
  TNotifyEvent OnReplaceAll;
  TNotifyEvent OnChangeFindText;
  TNotifyEvent OnChangeReplaceText;
  TNotifyEvent OnChangeDirection;
  TNotifyEvent OnChangeDivision;
  TNotifyEvent OnShow;
  TCloseEvent OnClose;

 protected:
  virtual void DoFind();
  virtual void DoReplaceFind();
  virtual void DoReplaceAll();
  virtual void DoChangeFindText();
  virtual void DoChangeReplaceText();
  virtual void DoChangeDirection();
  virtual void DoChangeDivision();
  virtual void DoShow();
  virtual void DoClose(TCloseAction& Action);

 private:
  void BuildWindow();
  void EnterInReplaceCombo();
  // The combo box whose history "削除" and "クリアー" act on: the replace combo box when it has the
  // focus, else the find combo box.
  THistoryCombo* ChosenHistory() const;

  TSearchWindow FWindow;
  QLabel* FReplaceLabel = nullptr;
  THistoryCombo* FReplaceCombo = nullptr;
  QPushButton* FReplaceNextButton = nullptr;
  QPushButton* FReplaceAllButton = nullptr;
};
