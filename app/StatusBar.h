// The status bar of the main window: a row of panels, each with a fixed width and an alignment, the
// last one taking the rest of the bar. A panel's text is Shift-JIS bytes, shown decoded.
#pragma once

#include <QStatusBar>
#include <string>
#include <vector>

class QLabel;

class TStatusBar : public QStatusBar {
  Q_OBJECT

 public:
  struct TPanelLayout {
    Qt::Alignment Alignment;
    std::string Text;  // code page 932 bytes
    int Width;
  };

  TStatusBar(const std::vector<TPanelLayout>& Panels, int Height, QWidget* Parent = nullptr);

  int PanelCount() const { return static_cast<int>(FPanels.size()); }
  const std::string& PanelText(int Index) const { return FTexts.at(static_cast<size_t>(Index)); }
  void SetPanelText(int Index, const std::string& Text);
  QLabel* Panel(int Index) const { return FPanels.at(static_cast<size_t>(Index)); }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void PlacePanels();

  // The panels stand on a strip that the bar may make as narrow as it likes.
  QWidget* FStrip;
  std::vector<QLabel*> FPanels;
  std::vector<int> FWidths;
  std::vector<std::string> FTexts;
};
