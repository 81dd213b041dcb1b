/*
 * Builds a dialog window whose layout follows the height of its font. The layout is kept in
 * unscaled units, and both a new layout and a new character height lead to Relayout, which
 * computes the pixels afresh. The Add functions create named child controls, which get their
 * bounds only once they are passed to SetLayout. Closing by the user and closing by the program
 * meet in CloseWindow, where the owner's handler can change the outcome.
 */
#include "dialogs/DialogWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <cstdlib>

#include "dialogs/HistoryCombo.h"
#include "dialogs/RadioGroup.h"
#include "platform/core/MulDiv.h"
#include "platform/gui/Forms.h"

namespace {

// The height at which one layout unit is one pixel; Scale divides by it.
constexpr int DefaultCharHeight = 12;

// Returns the pointer in its own type, so that a control can be created, named and returned in one
// expression.
template <class T>
T* Named(T* Control, const char* Name)
{
  Control->setObjectName(QString::fromLatin1(Name));
  return Control;
}

}  // namespace

TDialogWindow::TDialogWindow(const QString& Caption)
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                           Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint)
{
  // Keeps this window out of the count by which Qt quits after the last window closes.
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowTitle(Caption);
  QFont f = font();
  // Families are tried in this order, with the application's own family as the last resort.
  f.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), f.family()});
  f.setPixelSize(DefaultCharHeight);
  setFont(f);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QSize s = screen->size();
    move(s.width() / 2, s.height() / 2);
  }
}

int TDialogWindow::CharHeight() const
{
  // pixelSize is -1 for a font set in points; QFontInfo then gives the height in pixels of the
  // font really used.
  int pixels = font().pixelSize();
  return std::abs(pixels > 0 ? pixels : QFontInfo(font()).pixelSize());
}

void TDialogWindow::SetCharHeight(int Pixels)
{
  QFont f = font();
  f.setPixelSize(Pixels);
  setFont(f);
  // Must follow setFont, because Scale reads the height from the current font.
  Relayout();
}

// At a height of 16, 70 units give 70 * 16 / 12 = 93.3, so 93 pixels.
int TDialogWindow::Scale(int V) const { return MulDiv(V, CharHeight(), DefaultCharHeight); }

void TDialogWindow::SetLayout(int ClientWidth, int ClientHeight, std::vector<TControlPlace> Places)
{
  FClientWidth = ClientWidth;
  FClientHeight = ClientHeight;
  FPlaces = std::move(Places);
  Relayout();
}

void TDialogWindow::Relayout()
{
  // Scaling starts from the stored units each time, so rounding does not add up over repeated font
  // changes.
  setFixedSize(Scale(FClientWidth), Scale(FClientHeight));
  for (const TControlPlace& p : FPlaces)
    p.Control->setGeometry(Scale(p.Left), Scale(p.Top), Scale(p.Width), Scale(p.Height));
}

QLabel* TDialogWindow::AddLabel(const char* Name, const char* Caption)
{
  auto* label = Named(new QLabel(QString::fromUtf8(Caption), this), Name);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

THistoryCombo* TDialogWindow::AddCombo(const char* Name) { return Named(new THistoryCombo(this), Name); }

QCheckBox* TDialogWindow::AddCheckBox(const char* Name, const char* Caption, bool Checked)
{
  auto* box = Named(new QCheckBox(QString::fromUtf8(Caption), this), Name);
  box->setChecked(Checked);
  return box;
}

TRadioGroup* TDialogWindow::AddRadioGroup(const char* Name, const char* Caption,
                                          const QStringList& Items, int ItemIndex)
{
  auto* group = Named(new TRadioGroup(QString::fromUtf8(Caption), Items, this), Name);
  group->SetItemIndex(ItemIndex);
  return group;
}

QPushButton* TDialogWindow::AddButton(const char* Name, const char* Caption)
{
  auto* button = Named(new QPushButton(QString::fromUtf8(Caption), this), Name);
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setFocusPolicy(Qt::TabFocus);
  return button;
}

void TDialogWindow::ShowWindow()
{
  // show() alone would leave a minimized window minimized.
  if (isMinimized())
    showNormal();
  else
    show();
  raise();
  activateWindow();
}

void TDialogWindow::CloseWindow()
{
  // Without a handler, or with one that leaves the action alone, the window is hidden.
  TCloseAction action = caHide;
  if (OnCloseWindow) OnCloseWindow(action);
  switch (action) {
    case caHide:
    case caFree:
      hide();
      break;
    case caMinimize:
      if (isVisible()) showMinimized();  // a hidden window stays hidden
      break;
    case caNone:
      break;
  }
}

void TDialogWindow::showEvent(QShowEvent* Event)
{
  QWidget::showEvent(Event);
  // A spontaneous show comes from the window system (a restore), not from the window becoming
  // visible.
  if (!Event->spontaneous() && OnShowWindow) CallGuarded(OnShowWindow);
}

void TDialogWindow::closeEvent(QCloseEvent* Event)
{
  // A close from the window system (the close box, the system's close key) runs the close
  // sequence, which decides. A close by Qt itself, as the application quits, is let through, so
  // that the window never keeps the program running.
  if (!Event->spontaneous()) {
    QWidget::closeEvent(Event);
    return;
  }
  // Ignored first, so that Qt does not hide the window itself; whether it goes is left to
  // CloseWindow.
  Event->ignore();
  CallGuarded([this] { CloseWindow(); });
}
