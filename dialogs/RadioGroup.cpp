#include "dialogs/RadioGroup.h"

#include <QButtonGroup>
#include <QEvent>
#include <QRadioButton>
#include <algorithm>

TRadioGroup::TRadioGroup(const QString& Caption, const QStringList& Items, QWidget* Parent)
    : QGroupBox(Caption, Parent), FGroup(new QButtonGroup(this))
{
  for (const QString& item : Items) {
    auto* button = new QRadioButton(item, this);
    FGroup->addButton(button, static_cast<int>(FButtons.size()));
    FButtons.push_back(button);
  }
  connect(FGroup, &QButtonGroup::idToggled, this, [this](int, bool Checked) {
    if (!Checked) return;
    FollowChoiceWithTab();
    if (OnClick) OnClick();
  });
  FollowChoiceWithTab();
}

// Tab enters the group at the chosen button and leaves it from there: only that button is in the tab
// order. The arrow keys move between the buttons, and a click reaches any of them.
void TRadioGroup::FollowChoiceWithTab()
{
  const int chosen = std::max(FGroup->checkedId(), 0);
  for (size_t i = 0; i < FButtons.size(); ++i)
    FButtons[i]->setFocusPolicy(static_cast<int>(i) == chosen ? Qt::StrongFocus : Qt::ClickFocus);
}

int TRadioGroup::ItemIndex() const { return FGroup->checkedId(); }

void TRadioGroup::SetItemIndex(int Value)
{
  if (Value < 0 || Value >= static_cast<int>(FButtons.size())) return;
  FButtons[static_cast<size_t>(Value)]->setChecked(true);
}

void TRadioGroup::resizeEvent(QResizeEvent* Event)
{
  QGroupBox::resizeEvent(Event);
  ArrangeButtons();
}

// A new font or style moves the frame's contents without a resize.
bool TRadioGroup::event(QEvent* Event)
{
  const bool done = QGroupBox::event(Event);
  if (Event->type() == QEvent::ContentsRectChange) ArrangeButtons();
  return done;
}

// The buttons share the height of the frame's contents evenly, one column, so that none crosses the
// frame's lines or its caption, whatever the style draws them like.
void TRadioGroup::ArrangeButtons()
{
  if (FButtons.empty()) return;
  const int n = static_cast<int>(FButtons.size());
  const QRect room = contentsRect();
  const int each = std::max(room.height(), 0) / n;
  const int top = room.top() + (std::max(room.height(), 0) % n) / 2;
  const int indent = std::min(2, std::max(room.width(), 0));
  for (int i = 0; i < n; ++i)
    FButtons[static_cast<size_t>(i)]->setGeometry(room.left() + indent, top + i * each,
                                                  std::max(room.width() - indent, 0), each);
}
