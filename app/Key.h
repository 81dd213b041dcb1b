// The key-command window: a small window on top of the others that lists the main key commands.
// It is made hidden at start and lives as long as the program; F2 shows and hides it.
#pragma once

#include <QWidget>
#include <string>

class QLabel;

class TKeyForm : public QWidget {
  Q_OBJECT

 public:
  TKeyForm();
  ~TKeyForm() override;

  // The key list: 17 lines (Shift-JIS), each an action, two blanks and its key, joined by CR LF.
  static std::string KeyList();

  QLabel* Label1 = nullptr;

 protected:
  // Fills the list and places the window with its bottom-right corner 20 pixels from the right and
  // 40 from the bottom edge of the screen's available area.
  void showEvent(QShowEvent* E) override;
  // F2 closes the window.
  void keyPressEvent(QKeyEvent* E) override;

 private:
  void PlaceAtCorner();
};

// The key window while the program runs.
extern TKeyForm* KeyForm;
