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

inline std::vector<std::string> L(std::initializer_list<const char*> Items)
{
  std::vector<std::string> v;
  for (const char* s : Items) v.emplace_back(s);
  return v;
}
