// Helpers for driving the find and replace windows with real key and mouse events.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QImage>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <string>
#include <vector>

#include "dialogs/DialogWindow.h"
#include "dialogs/HistoryCombo.h"
#include "dialogs/RadioGroup.h"
#include "platform/gui/Codec.h"

template <class T>
T* Child(QWidget* Form, const char* Name)
{
  T* w = Form->findChild<T*>(QString::fromLatin1(Name));
  EXPECT_NE(w, nullptr) << Name;
  return w;
}

inline std::vector<std::string> Entries(THistoryItems& Items)
{
  std::vector<std::string> v;
  for (int i = 0; i < Items.Count(); ++i) v.push_back(Items.Strings(i));
  return v;
}

// Shows the window and waits until it is the active window.
inline void ShowActive(TDialogWindow* Form)
{
  Form->ShowWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form));
}

// Keys go to the window's focus widget, as a user's typing does.
inline QWidget* Focus(TDialogWindow* Form) { return Form->focusWidget() ? Form->focusWidget() : Form; }
// One key press for each character; a character with no key of its own comes as the text of a key
// event, as from a keyboard layout that has it.
inline void TypeText(TDialogWindow* Form, const char* Utf8)
{
  for (char32_t c : QString::fromUtf8(Utf8).toUcs4()) {
    if (c < 0x80)
      QTest::keyClick(Focus(Form), static_cast<char>(c));
    else
      QTest::sendKeyEvent(QTest::Click, Focus(Form), Qt::Key_unknown, QString::fromUcs4(&c, 1),
                          Qt::NoModifier);
  }
}
inline void PressKey(TDialogWindow* Form, Qt::Key Key, Qt::KeyboardModifiers Mods = Qt::NoModifier)
{
  QTest::keyClick(Focus(Form), Key, Mods);
}
inline void Click(QWidget* W) { QTest::mouseClick(W, Qt::LeftButton, Qt::NoModifier, W->rect().center()); }

// Clicks into a combo box's edit field, which gives it the focus.
inline void ClickInto(THistoryCombo* Combo) { Click(Combo->lineEdit()); }

// Tab from Before enters the direction group at the chosen button, the next Tab leaves the group
// for After, and Shift+Tab goes back the same way; the arrow keys move the choice, and Tab follows.
inline void ExpectTabEntersTheDirectionGroupAtTheChoice(TDialogWindow* Form, QWidget* Before, QWidget* After)
{
  auto* group = Child<TRadioGroup>(Form, "FDirectionGroup");
  const auto radios = group->findChildren<QRadioButton*>();
  ASSERT_EQ(radios.size(), 2);
  for (const int chosen : {1, 0}) {
    group->SetItemIndex(chosen);
    Before->setFocus(Qt::OtherFocusReason);
    PressKey(Form, Qt::Key_Tab);
    EXPECT_EQ(Form->focusWidget(), radios[chosen]) << chosen;
    PressKey(Form, Qt::Key_Tab);
    EXPECT_EQ(Form->focusWidget(), After) << chosen;
    PressKey(Form, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Form->focusWidget(), radios[chosen]) << chosen;
    PressKey(Form, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Form->focusWidget(), Before) << chosen;
  }
  Before->setFocus(Qt::OtherFocusReason);
  PressKey(Form, Qt::Key_Tab);
  PressKey(Form, Qt::Key_Down);
  EXPECT_EQ(Form->focusWidget(), radios[1]);
  EXPECT_EQ(group->ItemIndex(), 1);
  PressKey(Form, Qt::Key_Tab);
  EXPECT_EQ(Form->focusWidget(), After);
  PressKey(Form, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(Form->focusWidget(), radios[1]);
}

// Where the style draws a radio button's indicator, in the button's coordinates.
inline QRect IndicatorRect(QRadioButton* R)
{
  QStyleOptionButton option;
  option.initFrom(R);
  option.text = R->text();
  return R->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, R);
}

// The pixels where the group's buttons draw all lie on the frame's inside: none on its lines, its
// caption or outside it. The group is drawn with and without its buttons and the pixels that differ
// are compared with the frame's inside, taken at the middle of the contents.
inline void ExpectButtonsDrawOnlyOnTheFrameInside(TRadioGroup* Group, int Size)
{
  const auto radios = Group->findChildren<QRadioButton*>();
  for (QRadioButton* r : radios) r->hide();
  const QImage bare = Group->grab().toImage();
  for (QRadioButton* r : radios) r->show();
  const QImage full = Group->grab().toImage();
  ASSERT_EQ(bare.size(), full.size());
  const QRgb inside = bare.pixel(Group->contentsRect().center());
  int drawn = 0, astray = 0;
  for (int y = 0; y < bare.height(); ++y)
    for (int x = 0; x < bare.width(); ++x) {
      if (bare.pixel(x, y) == full.pixel(x, y)) continue;
      ++drawn;
      if (bare.pixel(x, y) != inside) {
        if (astray++ == 0) ADD_FAILURE() << Size << ": a button draws over the frame at " << x << "," << y;
      }
    }
  EXPECT_GT(drawn, 0) << Size;
  EXPECT_EQ(astray, 0) << Size;
}

// At every character height, each button of the direction group lies inside the frame's contents,
// clear of the other button, and is wide enough for its caption; its indicator is whole, inside the
// button and the contents, and nothing of the buttons is drawn over the frame's lines.
template <class Box>
void ExpectDirectionButtonsInsideTheirFrame(Box& B)
{
  for (const int size : {10, 12, 16, 20}) {
    B.SetSize(size);
    TRadioGroup* group = Child<TRadioGroup>(B.Form(), "FDirectionGroup");
    const QRect contents = group->contentsRect();
    EXPECT_TRUE(group->rect().contains(contents)) << size;
    const auto radios = group->findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 2);
    for (QRadioButton* r : radios) {
      const std::string caption = r->text().toStdString();
      EXPECT_TRUE(contents.contains(r->geometry())) << size << " " << caption;
      EXPECT_GE(r->width(), r->sizeHint().width()) << size << " " << caption;
      const QRect indicator = IndicatorRect(r);
      EXPECT_FALSE(indicator.isEmpty()) << size << " " << caption;
      EXPECT_TRUE(r->rect().contains(indicator)) << size << " " << caption;
      EXPECT_TRUE(contents.contains(indicator.translated(r->pos()))) << size << " " << caption;
    }
    EXPECT_FALSE(radios[0]->geometry().intersects(radios[1]->geometry())) << size;
    EXPECT_LT(radios[0]->y(), radios[1]->y()) << size;
    ExpectButtonsDrawOnlyOnTheFrameInside(group, size);
  }
}

inline std::vector<std::string> L(std::initializer_list<const char*> Items)
{
  std::vector<std::string> v;
  for (const char* s : Items) v.emplace_back(s);
  return v;
}
