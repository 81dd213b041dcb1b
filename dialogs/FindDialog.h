// The find component: a non-visual component that owns a modeless, always-on-top find window with a
// history of search texts. It searches nothing itself: it raises events, and their handlers read its
// properties. Texts are Shift-JIS byte strings.
#pragma once

#include <QPoint>
#include <string>

#include "dialogs/HistoryCombo.h"
#include "dialogs/SearchWindow.h"
#include "platform/core/Classes.h"

class TFindDialogBox : public TComponent {
 public:
  // Builds the window, hidden, with its controls; building raises no event.
  explicit TFindDialogBox(TComponent* AOwner = nullptr);
  // Frees the window too.
  ~TFindDialogBox() override = default;
  TFindDialogBox(const TFindDialogBox&) = delete;
  TFindDialogBox& operator=(const TFindDialogBox&) = delete;

  // The window's caption, "検索" when built.
  std::string Title() const { return FWindow.Title(); }
  void SetTitle(const std::string& Value) { FWindow.SetTitle(Value); }
  // The combo box's text; writing it raises no event.
  std::string FindText() const { return FWindow.FindText(); }
  void SetFindText(const std::string& Value) { FWindow.SetFindText(Value); }
  // The selected history entry, -1 for none.
  int FindItemIndex() const { return FWindow.FindItemIndex(); }
  void SetFindItemIndex(int Value) { FWindow.SetFindItemIndex(Value); }
  // True searches downwards. Writing it raises OnChangeDirection (twice when the value changes).
  bool Direction() const { return FWindow.Direction(); }
  void SetDirection(bool Value) { FWindow.SetDirection(Value); }
  // Match case. Writing it raises OnChangeDivision (twice when the value changes).
  bool Division() const { return FWindow.Division(); }
  void SetDivision(bool Value) { FWindow.SetDivision(Value); }
  // Enter in the combo box adds the text to the history.
  bool EOption() const { return FWindow.EOption(); }
  void SetEOption(bool Value) { FWindow.SetEOption(Value); }
  // "次を検索" adds the text to the history.
  bool FOption() const { return FWindow.FOption(); }
  void SetFOption(bool Value) { FWindow.SetFOption(Value); }
  // The font's character height in pixels, 10..20 (other values are ignored); the window and its
  // controls scale with it.
  int Size() const { return FWindow.Size(); }
  void SetSize(int Value) { FWindow.SetSize(Value); }

  // The history: the combo box's list itself, front (newest) first.
  THistoryItems& FindItems() { return FWindow.FindItems(); }
  // Places the window's top-left corner, in screen pixels.
  void SetPosition(const QPoint& P) { FWindow.SetPosition(P.x(), P.y()); }
  // The window.
  TDialogWindow* Form() const { return FWindow.FForm; }

  // Runs the window's close sequence (OnClose), also when the window is hidden.
  virtual void Close();
  // Hides the window without OnClose.
  virtual void Hide();
  // Show and Execute show the window modeless and bring it to the front.
  virtual void Show();
  virtual void Execute();

  TNotifyEvent OnFind;
  TNotifyEvent OnChangeFindText;
  TNotifyEvent OnChangeDirection;
  TNotifyEvent OnChangeDivision;
  TNotifyEvent OnShow;
  TCloseEvent OnClose;

 protected:
  virtual void DoFind();
  virtual void DoChangeFindText();
  virtual void DoChangeDirection();
  virtual void DoChangeDivision();
  virtual void DoShow();
  virtual void DoClose(TCloseAction& Action);

 private:
  void BuildWindow();

  TSearchWindow FWindow;
};
