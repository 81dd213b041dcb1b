// The window of the find and replace components: modeless, built in code, laid out in units that
// scale with its font, and closed through a close sequence that lets its owner choose what happens.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Classes.h"

class QCheckBox;
class QLabel;
class QPushButton;
class THistoryCombo;
class TRadioGroup;

// What the close sequence does with the window.
enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

// A control's bounds in layout units: pixels at a character height of 12.
struct TControlPlace {
  QWidget* Control;
  int Left, Top, Width, Height;
};

// A fixed-size dialog frame with a close box and no minimize or maximize box, always on top. It
// belongs to the application (no parent), never keeps the program running on its own, and has no
// default or cancel button: Enter and Esc do nothing of their own. Every control shows the window's
// font.
class TDialogWindow : public QWidget {
  Q_OBJECT

 public:
  // The window starts hidden, with its top-left corner at the centre of the screen and a font 12
  // pixels high.
  explicit TDialogWindow(const QString& Caption);

  // The character height in pixels, the scale of the layout.
  int CharHeight() const;
  // Sets the font's character height and lays the window out again.
  void SetCharHeight(int Pixels);
  // A layout number in pixels: V * CharHeight / 12, rounded.
  int Scale(int V) const;

  // Sets the client size and every control's bounds from the layout (numbers in layout units) and
  // keeps the layout for Relayout.
  void SetLayout(int ClientWidth, int ClientHeight, std::vector<TControlPlace> Places);
  void Relayout();

  // Controls, created on the window in tab order. Name is the control's object name.
  QLabel* AddLabel(const char* Name, const char* Caption);
  THistoryCombo* AddCombo(const char* Name);
  QCheckBox* AddCheckBox(const char* Name, const char* Caption, bool Checked);
  TRadioGroup* AddRadioGroup(const char* Name, const char* Caption, const QStringList& Items,
                             int ItemIndex);
  // A button that a click does not give the focus to, so that the control that had the focus keeps
  // it while the button acts. Tab still reaches it.
  QPushButton* AddButton(const char* Name, const char* Caption);

  // Shows the window, modeless, and brings it to the front; a minimized window is restored.
  void ShowWindow();
  // The close sequence (also for the window system's close: the close box and the system's close
  // key): OnCloseWindow gets the action caHide and may change it. caHide hides the window,
  // caMinimize minimizes it when it is visible, and caNone keeps it as it is. The window belongs to
  // its component, so caFree hides it too.
  void CloseWindow();

  // Raised each time the window becomes visible.
  std::function<void()> OnShowWindow;
  std::function<void(TCloseAction& Action)> OnCloseWindow;

 protected:
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;

 private:
  int FClientWidth = 0, FClientHeight = 0;
  std::vector<TControlPlace> FPlaces;
};
