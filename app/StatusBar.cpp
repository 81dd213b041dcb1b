#include "app/StatusBar.h"

#include <QEvent>
#include <QLabel>
#include <algorithm>

#include "platform/gui/Codec.h"

namespace {

// The room between two panels.
constexpr int PanelGap = 6;

}  // namespace

TStatusBar::TStatusBar(const std::vector<TPanelLayout>& Panels, int Height, QWidget* Parent)
    : QStatusBar(Parent), FStrip(new QWidget(this))
{
  setSizeGripEnabled(false);
  setFixedHeight(Height);
  setContentsMargins(0, 0, 0, 0);
  // The panels keep their widths whatever the bar's: a bar narrower than they are cuts them at its
  // right edge, so that they never hold the window wider than the user makes it.
  FStrip->setObjectName(QStringLiteral("PanelStrip"));
  FStrip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  FStrip->installEventFilter(this);
  addWidget(FStrip, 1);
  for (size_t i = 0; i < Panels.size(); ++i) {
    auto* label = new QLabel(FStrip);
    label->setObjectName(QStringLiteral("Panel%1").arg(i));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Panels[i].Alignment | Qt::AlignVCenter);
    label->setTextFormat(Qt::PlainText);
    if (i + 1 == Panels.size())
      label->setMinimumWidth(Panels[i].Width);
    else
      label->setFixedWidth(Panels[i].Width);
    FPanels.push_back(label);
    FWidths.push_back(Panels[i].Width);
    FTexts.emplace_back();
    SetPanelText(static_cast<int>(i), Panels[i].Text);
  }
  PlacePanels();
}

void TStatusBar::SetPanelText(int Index, const std::string& Text)
{
  FTexts.at(static_cast<size_t>(Index)) = Text;
  FPanels.at(static_cast<size_t>(Index))->setText(SjisToQString(Text));
}

bool TStatusBar::eventFilter(QObject* Watched, QEvent* Event)
{
  if (Watched == FStrip && Event->type() == QEvent::Resize) PlacePanels();
  return QStatusBar::eventFilter(Watched, Event);
}

// Left to right, each panel in its width and the last one in the rest of the strip.
void TStatusBar::PlacePanels()
{
  int x = 0;
  for (size_t i = 0; i < FPanels.size(); ++i) {
    const bool last = i + 1 == FPanels.size();
    const int width = last ? std::max(FWidths[i], FStrip->width() - x) : FWidths[i];
    FPanels[i]->setGeometry(x, 0, width, FStrip->height());
    x += width + PanelGap;
  }
}
