/*
 * Builds one sunken label per layout and keeps each panel's original bytes beside it, so a text
 * reads back unchanged while the label shows the decoded form.
 */
#include "app/StatusBar.h"

#include <QLabel>

#include "platform/gui/Codec.h"

TStatusBar::TStatusBar(const std::vector<TPanelLayout>& Panels, int Height, QWidget* Parent) : QStatusBar(Parent)
{
  setSizeGripEnabled(false);
  setFixedHeight(Height);
  setContentsMargins(0, 0, 0, 0);
  for (size_t i = 0; i < Panels.size(); ++i) {
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("Panel%1").arg(i));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Panels[i].Alignment | Qt::AlignVCenter);
    label->setTextFormat(Qt::PlainText);
    const bool last = i + 1 == Panels.size();
    if (last)
      label->setMinimumWidth(Panels[i].Width);
    else
      label->setFixedWidth(Panels[i].Width);
    addWidget(label, last ? 1 : 0);
    FPanels.push_back(label);
    // The empty slot has to exist before SetPanelText runs, because at() throws for an index past
    // the end.
    FTexts.emplace_back();
    SetPanelText(static_cast<int>(i), Panels[i].Text);
  }
}

void TStatusBar::SetPanelText(int Index, const std::string& Text)
{
  FTexts.at(static_cast<size_t>(Index)) = Text;
  FPanels.at(static_cast<size_t>(Index))->setText(SjisToQString(Text));
}
