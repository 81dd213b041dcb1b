#include "dialogs/RadioGroup.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QRadioButton>

TRadioGroup::TRadioGroup(const QString& Caption, const QStringList& Items, QWidget* Parent)
    : QGroupBox(Caption, Parent), FGroup(new QButtonGroup(this))
{
  for (const QString& item : Items) {
    auto* button = new QRadioButton(item, this);
    FGroup->addButton(button, static_cast<int>(FButtons.size()));
    FButtons.push_back(button);
  }
  connect(FGroup, &QButtonGroup::idToggled, this, [this](int, bool Checked) {
    if (Checked && OnClick) OnClick();
  });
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

// The buttons share the height below the caption line evenly, one column, indented from the frame.
void TRadioGroup::ArrangeButtons()
{
  if (FButtons.empty()) return;
  const int n = static_cast<int>(FButtons.size());
  const int line = fontMetrics().height();
  const int room = height() - line - 5;
  const int each = room > 0 ? room / n : 0;
  const int top = line + 1 + (room > 0 ? room % n : 0) / 2;
  const int left = 8;
  for (int i = 0; i < n; ++i)
    FButtons[static_cast<size_t>(i)]->setGeometry(left, top + i * each, width() - left - 2, each);
}
