// Helpers for driving the find and replace windows with real key and mouse events.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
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

// At every character height, each button of the direction group lies inside the frame's contents,
// clear of the other button, and is wide enough for its caption.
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
      EXPECT_TRUE(contents.contains(r->geometry())) << size << " " << r->text().toStdString();
      EXPECT_GE(r->width(), r->sizeHint().width()) << size << " " << r->text().toStdString();
    }
    EXPECT_FALSE(radios[0]->geometry().intersects(radios[1]->geometry())) << size;
    EXPECT_LT(radios[0]->y(), radios[1]->y()) << size;
  }
}

inline std::vector<std::string> L(std::initializer_list<const char*> Items)
{
  std::vector<std::string> v;
  for (const char* s : Items) v.emplace_back(s);
  return v;
}
