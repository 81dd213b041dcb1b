// A captioned frame holding a column of radio buttons, one of which is selected.
#pragma once

#include <QGroupBox>
#include <QStringList>
#include <functional>
#include <vector>

class QButtonGroup;
class QRadioButton;

class TRadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  TRadioGroup(const QString& Caption, const QStringList& Items, QWidget* Parent);

  // The index of the selected item.
  int ItemIndex() const;
  // Selects item Value (0..count-1; other values are ignored). Selecting another item raises OnClick.
  void SetItemIndex(int Value);

  // Raised whenever another item becomes selected, by the user or by SetItemIndex.
  std::function<void()> OnClick;

 protected:
  void resizeEvent(QResizeEvent* Event) override;
  bool event(QEvent* Event) override;

 private:
  void ArrangeButtons();
  void FollowChoiceWithTab();
  void FitIndicators(int Room);
  QRect FrameInterior();

  QButtonGroup* FGroup;
  std::vector<QRadioButton*> FButtons;
  class TIndicatorStyle;
  // The buttons' style while their indicators are smaller than the group's style draws them.
  TIndicatorStyle* FIndicatorStyle = nullptr;
};
