/*
 * Builds a fixed-size tool window that shows the key commands in one bold label. KeyList joins the
 * entries of KeyLines, and the constructor sizes the window around that text, scaling its measures
 * to the font in use. Each show sets the text again and moves the window to the screen's corner.
 * The constructor does not set the global KeyForm; the destructor clears it when it points to the
 * window being destroyed.
 */
#include "app/Key.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <algorithm>

#include "platform/core/MulDiv.h"
#include "platform/gui/Codec.h"
#include "platform/gui/QtFonts.h"

TKeyForm* KeyForm = nullptr;

namespace {

constexpr int LayoutCharHeight = 12;

const char* const KeyLines[] = {
    "印刷プレビュー  Ctrl+P",
    "セルを行頭へ  Ctrl+S",
    "セルを行末へ  Ctrl+K",
    "セル位置から行頭まで削除  Ctrl+U",
    "セル位置から行末まで削除  Ctrl+W",
    "現在行を削除  Ctrl+Y",
    "アンドウ  Ctrl+Z",
    "検索  Ctrl+F",
    "下方向への検索  F3",
    "上方向への検索  Shift+F3",
    "コピー  Ctrl+C",
    "切り取り  Ctrl+X",
    "貼り付け  Ctrl+V",
    "全て選択  Ctrl+A",
    "設定  Ctrl+G",
    "バックアップディレクトリを開く  Ctrl+O",
    "このフォームの表示/非表示  F2",
};

}  // namespace

TKeyForm::TKeyForm()
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
  setObjectName(QStringLiteral("KeyForm"));
  // An open key window does not keep the program running once the main window has closed.
  setAttribute(Qt::WA_QuitOnClose, false);
  // Shown from the main window, it leaves the focus there.
  setAttribute(Qt::WA_ShowWithoutActivating, true);
  setWindowTitle(QString::fromUtf8("主要キーコマンド"));
  TFont font;
  font.SetName(Sjis("ＭＳ Ｐゴシック"));
  font.SetHeight(-12);
  setFont(ToQFont(font));
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);
  // QFontInfo reports the font really found, which may differ from the one asked for. At a height
  // of 16, scale(222) gives 296.
  const int charHeight = std::max(1, QFontInfo(this->font()).pixelSize());
  const auto scale = [charHeight](int V) { return MulDiv(V, charHeight, LayoutCharHeight); };

  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont bold = this->font();
  bold.setBold(true);
  Label1->setFont(bold);
  Label1->setText(SjisToPlainText(KeyList()));
  Label1->move(scale(6), scale(6));
  Label1->adjustSize();
  // The laid-out client area, grown when the list needs more room with the fonts at hand.
  setFixedSize(std::max(scale(222), Label1->x() + Label1->width() + scale(6)),
               std::max(scale(215), Label1->y() + Label1->height() + scale(6)));
}

TKeyForm::~TKeyForm()
{
  if (KeyForm == this) KeyForm = nullptr;
}

std::string TKeyForm::KeyList()
{
  std::string list;
  for (const char* line : KeyLines) {
    if (!list.empty()) list += "\r\n";
    list += Sjis(line);
  }
  return list;
}

void TKeyForm::showEvent(QShowEvent* E)
{
  QWidget::showEvent(E);
  Label1->setText(SjisToPlainText(KeyList()));
  PlaceAtCorner();
}

void TKeyForm::PlaceAtCorner()
{
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QRect frame = frameGeometry();
  // The frame size includes the title bar. For an area of 1920 x 1040 at 0,0 and a frame of 230 x
  // 240, the window goes to 1670,760.
  move(area.x() + area.width() - (frame.width() + 20), area.y() + area.height() - (frame.height() + 40));
}

void TKeyForm::keyPressEvent(QKeyEvent* E)
{
  if (E->key() == Qt::Key_F2) {
    // Closing only hides the window, as it is not set to be deleted on close, so it can be shown
    // again.
    close();
    return;
  }
  QWidget::keyPressEvent(E);
}
