// The modal settings window: tab width and backups, editing and blocks, printing. OK applies the
// settings to the main window, writes the keys that changed, cuts the document again with the view
// kept on the same place and saves the settings file; Cancel applies nothing.
#pragma once

#include <QDialog>
#include <functional>

#include "print/PrintTxt.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TFrameForm;

class TSettingForm : public QDialog {
  Q_OBJECT

 public:
  explicit TSettingForm(TFrameForm* Owner);

  // Where the window takes the printer's minimum margins from: the main window's printer unless a
  // caller (a test with a fixed printer) puts another source here. It raises when there is none.
  static std::function<void(TPrinterMetrics&)> PrinterMetricsSource;

  // Fills the controls and shows the window modally; an error while filling is shown and the
  // window opens with the controls filled up to there. Returns mrOk or mrCancel.
  int Execute();

  void FormShow();
  void CheckBox1Click();
  void Button1Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void Button6Click();

  TPrinterMetrics FPrinterMetrics;
  bool FFontChanged = false;
  bool FBlocksChanged = false;

  QTabWidget* PageControl1 = nullptr;
  QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr, *TabSheet3 = nullptr;
  QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr,
              *Button5 = nullptr, *Button6 = nullptr;
  QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr, *CheckBox4 = nullptr,
            *CheckBox5 = nullptr, *CheckBox6 = nullptr, *CheckBox7 = nullptr, *CheckBox8 = nullptr,
            *CheckBox9 = nullptr;
  // Each number: an edit box with its spin control. 1 tab width, 2 block size in KB, 3 line
  // number digits, 4 columns, 5 column gap, 6 to 9 top, bottom, left and right margins, 10 block
  // count.
  QSpinBox *UpDown1 = nullptr, *UpDown2 = nullptr, *UpDown3 = nullptr, *UpDown4 = nullptr, *UpDown5 = nullptr,
           *UpDown6 = nullptr, *UpDown7 = nullptr, *UpDown8 = nullptr, *UpDown9 = nullptr, *UpDown10 = nullptr;
  QLineEdit* Edit12 = nullptr;

 protected:
  // No button is the window's default or cancel button: Enter and Esc do nothing of their own.
  void keyPressEvent(QKeyEvent* E) override;

 private:
  int Scale(int V) const;
  void Place(QWidget* Control, int Left, int Top, int Width = 0, int Height = 0);
  QLabel* AddLabel(QWidget* Page, const char* Name, const char* Caption, int Left, int Top);
  QCheckBox* AddCheckBox(QWidget* Page, const char* Name, const char* Caption, int Left, int Top);
  QSpinBox* AddSpin(QWidget* Page, const char* Name, int Left, int Top, int Min, int Max, int Value, bool Groups);
  QPushButton* AddButton(QWidget* Parent, const char* Name, const char* Caption, int Left, int Top,
                         const char* Hint = nullptr);

  TFrameForm& F;
  int FCharHeight = 12;
};

// The settings window while it is open.
extern TSettingForm* SettingForm;
