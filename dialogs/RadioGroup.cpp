#include "dialogs/RadioGroup.h"
#include "platform/gui/Forms.h"

#include <QButtonGroup>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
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
    if (OnClick) CallGuarded(OnClick);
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

// The buttons share the height of the frame's inside evenly, one column, so that none crosses the
// frame's lines or its caption, whatever the style draws them like.
void TRadioGroup::ArrangeButtons()
{
  if (FButtons.empty()) return;
  const int n = static_cast<int>(FButtons.size());
  const QRect room = FrameInterior();
  const int each = std::max(room.height(), 0) / n;
  const int top = room.top() + (std::max(room.height(), 0) % n) / 2;
  const int indent = std::min(2, std::max(room.width(), 0));
  for (int i = 0; i < n; ++i)
    FButtons[static_cast<size_t>(i)]->setGeometry(room.left() + indent, top + i * each,
                                                  std::max(room.width() - indent, 0), each);
  FitIndicators(each);
}

// The contents rectangle clipped to the inside of the frame's lines as the style draws them: a style
// may draw its top line lower than its contents rectangle allows for, so that at small character
// heights the contents would begin on the line. The frame alone is drawn off screen and a column through the middle of the contents is followed out
// from there while it keeps the colour of the frame's inside. A frame whose inside is not one flat
// colour leaves the contents rectangle as it is.
QRect TRadioGroup::FrameInterior()
{
  QRect room = contentsRect();
  if (room.isEmpty()) return room;
  QImage frame(size(), QImage::Format_ARGB32_Premultiplied);
  frame.fill(Qt::transparent);
  {
    QPainter painter(&frame);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    option.rect = rect();
    option.subControls = QStyle::SC_GroupBoxFrame;
    style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this);
  }
  const QPoint middle = room.center();
  const QRgb inside = frame.pixel(middle);
  int top = middle.y(), bottom = middle.y();
  while (top > room.top() && frame.pixel(middle.x(), top - 1) == inside) --top;
  while (bottom < room.bottom() && frame.pixel(middle.x(), bottom + 1) == inside) ++bottom;
  if (2 * (bottom - top + 1) < room.height()) return room;
  room.setTop(top);
  room.setBottom(bottom);
  return room;
}

// The style the buttons use while their indicators are smaller than the application's style draws
// them: that style's own look, with indicators of the given edge.
class TRadioGroup::TIndicatorStyle : public QProxyStyle {
 public:
  TIndicatorStyle(const QString& Key, QObject* Owner) : QProxyStyle(Key) { setParent(Owner); }

  int pixelMetric(PixelMetric Metric, const QStyleOption* Option, const QWidget* Widget) const override
  {
    if (Metric == PM_ExclusiveIndicatorWidth || Metric == PM_ExclusiveIndicatorHeight) return Edge;
    return QProxyStyle::pixelMetric(Metric, Option, Widget);
  }

  int Edge = 0;
};

// At small character heights a button's share of the frame is lower than the style's indicator, whose
// circle would then be cut at top and bottom: the indicators shrink to the share, and are the style's
// own again wherever that fits.
void TRadioGroup::FitIndicators(int Room)
{
  const int natural = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, this);
  const int edge = Room < natural ? std::max(Room, 1) : 0;
  if (edge == (FIndicatorStyle ? FIndicatorStyle->Edge : 0)) return;
  if (edge > 0 && !FIndicatorStyle) FIndicatorStyle = new TIndicatorStyle(style()->name(), this);
  if (FIndicatorStyle) FIndicatorStyle->Edge = edge;
  for (QRadioButton* button : FButtons) {
    button->setStyle(edge > 0 ? FIndicatorStyle : nullptr);
    button->updateGeometry();
    button->update();
  }
}
