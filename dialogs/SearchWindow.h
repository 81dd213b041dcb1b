// What the find and replace components have in common: the window with the find combo box, the
// option boxes, the direction group and the find-next, cancel, delete and clear buttons, the two
// option flags, the properties that read and write these controls, and the behaviour of Enter in the
// find combo box, of the buttons and of the window's show and close.
#pragma once

#include <functional>
#include <string>

#include "dialogs/DialogWindow.h"

class THistoryItems;

// The handlers that a component gives the shared controls: its dispatchers, and the combo box whose
// history "削除" and "クリアー" act on.
struct TSearchHandlers {
  std::function<void()> Find, ChangeFindText, ChangeDirection, ChangeDivision, Show;
  std::function<void(TCloseAction& Action)> Close;
  std::function<THistoryCombo*()> ChosenHistory;
};

class TSearchWindow {
 public:
  // Creates the window, hidden, with the caption of the Title property.
  explicit TSearchWindow(const char* Caption);
  ~TSearchWindow();
  TSearchWindow(const TSearchWindow&) = delete;
  TSearchWindow& operator=(const TSearchWindow&) = delete;

  // The shared controls that come before the component's own in the tab order, and the ones after.
  void AddFindRow();
  void AddOptions();

  // Connects the shared controls' events. Called once, after every control is built and set.
  void Connect(TSearchHandlers Handlers);

  std::string Title() const;
  void SetTitle(const std::string& Value);
  std::string FindText() const;
  void SetFindText(const std::string& Value);
  int FindItemIndex() const;
  void SetFindItemIndex(int Value);
  bool Direction() const;
  void SetDirection(bool Value);
  bool Division() const;
  void SetDivision(bool Value);
  bool EOption() const { return FEOption; }
  void SetEOption(bool Value);
  bool FOption() const { return FFOption; }
  void SetFOption(bool Value);
  int Size() const;
  void SetSize(int Value);
  THistoryItems& FindItems();

  void SetPosition(int Left, int Top);
  void Close();
  void Hide();
  void Show();

  TDialogWindow* FForm;
  QLabel* FFindLabel = nullptr;
  THistoryCombo* FFindCombo = nullptr;
  QCheckBox* FMatchCaseBox = nullptr;
  QCheckBox* FEnterAddBox = nullptr;
  QCheckBox* FFindAddBox = nullptr;
  TRadioGroup* FDirectionGroup = nullptr;
  QPushButton* FFindNextButton = nullptr;
  QPushButton* FCancelButton = nullptr;
  QPushButton* FDeleteButton = nullptr;
  QPushButton* FClearButton = nullptr;
  bool FEOption = false;
  bool FFOption = false;

 private:
  void EnterInFindCombo();
  void FindNext();

  TSearchHandlers FHandlers;
};
