// The window as it is laid out: size, caption, menus with their shortcuts, the status panels.
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include "app/StatusBar.h"
#include "tests/app/FrameTestKit.h"

namespace {

using LayoutTest = FrameTest;

// The sizes depend on one another: a client height of 446 less the status bar's 19 leaves 427 for
// the editor, which also takes the full width of 693. A change to one of them has to be carried
// through to the others.
TEST_F(LayoutTest, FirstRunWindowHasTheLaidOutSizeAndCaption)
{
  TFrameForm& form = Start();
  EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Tandrel  Version 4.7 - 無題"));
  EXPECT_EQ(form.ClientWidth(), 693);
  EXPECT_EQ(form.ClientHeight(), 446);
  // The editor fills the client area above the status bar of height 19.
  EXPECT_EQ(form.StatusBar1->height(), 19);
  EXPECT_EQ(form.RichEdit1->width(), 693);
  EXPECT_EQ(form.RichEdit1->height(), 427);
  EXPECT_TRUE(form.RichEdit1->Text().empty());
  EXPECT_TRUE(form.RichEdit1->WordWrap());
  EXPECT_EQ(form.RichEdit1->Font().Name(), S("ＭＳ ゴシック"));
  EXPECT_EQ(form.RichEdit1->Font().Size(), 12);
  // The find and replace windows wait with their top-left corner at the screen's centre.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Whole-number halves, so an odd screen size rounds down: 1366 x 767 gives 683, 383.
  const QPoint centre(screen.width() / 2, screen.height() / 2);
  EXPECT_EQ(form.FindDialogBox1.Form()->pos(), centre);
  EXPECT_EQ(form.ReplaceDialogBox1.Form()->pos(), centre);
}

TEST_F(LayoutTest, MenusHaveTheirCaptionsShortcutsAndState)
{
  TFrameForm& form = Start();
  const QList<QAction*> top = form.menuBar()->actions();
  // Checked before the loop, which indexes five entries.
  ASSERT_EQ(top.size(), 5);
  const char* titles[] = {"ﾌｧｲﾙ(&F)", "編集(&E)", "検索(&S)", "ｵﾌﾟｼｮﾝ(&O)", "ﾍﾙﾌﾟ(&H)"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(top[i]->text(), QString::fromUtf8(titles[i])) << i;

  struct Row {
    QAction* Action;
    const char* Caption;  // empty for a separator
    const char* Shortcut;
    bool Enabled;
  };
  // One row for each action, separators included, with the menus taken from left to right. Rows
  // are matched by position, so an item added to a menu needs its row at the same place here.
  const Row rows[] = {
      {form.N1, "新規(&N)", "", true},
      {form.Open1, "開く(&O)...", "", true},
      {form.Save1, "上書き保存(&S)", "", true},
      {form.SaveAs1, "名前を付けて保存(&A)...", "", true},
      {form.N2, "", "", true},
      {form.PrintSetup1, "ﾍﾟｰｼﾞ設定(&T)...", "", true},
      {form.PrintPreview1, "印刷ﾌﾟﾚﾋﾞｭｰ(&V)...", "Ctrl+P", true},
      {form.Print1, "印刷(&P)...", "", true},
      {form.N3, "", "", true},
      {form.X1, "Tandrelの終了(&X)", "", true},
      {form.Undo1, "元に戻す(&U)", "Ctrl+Z", true},
      {form.N4, "", "", true},
      {form.Cut1, "切り取り(&T)", "Ctrl+X", true},
      {form.Copy1, "ｺﾋﾟｰ(&C)", "Ctrl+C", true},
      {form.P1, "張り付け(&P)", "Ctrl+V", true},
      {form.Delete1, "削除(&L)", "", true},
      {form.N5, "", "", true},
      {form.SelectAll1, "すべて選択(&A)", "Ctrl+A", true},
      {form.D1, "日付と時刻(&D)", "F4", true},
      {form.N11, "最新のﾃﾞｰﾀに更新(&N)", "Ctrl+R", true},
      {form.N16, "", "", true},
      {form.N17, "ﾀﾌﾞをｽﾍﾟｰｽに変換", "", true},
      {form.N18, "ｽﾍﾟｰｽをﾀﾌﾞに変換", "", true},
      {form.N6, "", "", true},
      {form.W1, "右端で折り返す(&W)", "", true},
      {form.I1, "ｲﾝﾃﾞﾝﾄ(字下げ)する(&I)", "", true},
      {form.F2, "ﾌｫﾝﾄの設定(&F)...", "", true},
      {form.Find2, "検索(&F)...", "Ctrl+F", true},
      {form.Replace1, "置換(&R)...", "Ctrl+H", true},
      {form.N7, "上方向への再検索(&P)", "Shift+F3", true},
      {form.FindNext1, "下方向への再検索(&N)", "F3", true},
      {form.N8, "", "", true},
      {form.T1, "文書の先頭(&T)", "", true},
      {form.D2, "文書の末尾(&D)", "", true},
      {form.J1, "ｼﾞｬﾝﾌﾟ(&J)...", "F5", true},
      {form.N9, "ﾃｷｽﾄﾓｰﾄﾞ(&T)", "Ctrl+T", true},
      {form.C1, "ｸﾘｽﾀﾙﾓｰﾄﾞ(&I)", "Ctrl+I", true},
      {form.D3, "ﾀﾞﾝﾌﾟﾓｰﾄﾞ(&D)", "Ctrl+D", true},
      {form.N10, "ﾊﾞｲﾅﾘﾓｰﾄﾞ(&B)", "Ctrl+B", true},
      {form.N13, "", "", true},
      {form.Q1, "初期状態に戻す(&Q)", "Ctrl+Q", true},
      {form.N12, "", "", true},
      {form.P3, "紙情報(&P)...", "", true},
      {form.N19, "", "", true},
      {form.N20, "ﾊﾞｯｸｱｯﾌﾟﾃﾞｨﾚｸﾄﾘを開く", "Ctrl+O", true},
      {form.N14, "", "", true},
      {form.S1, "設定(&S)...", "Ctrl+G", true},
      {form.SearchforHelpOn1, "ﾄﾋﾟｯｸの検索(&H)", "F1", true},
      {form.N15, "ｷｰｺﾏﾝﾄの表示/非表示(&K)", "F2", true},
      {form.About1, "ﾊﾞｰｼﾞｮﾝ情報(&A)", "", true},
  };
  // Every item is listed, in menu order.
  QList<QAction*> items;
  // Takes the direct entries of each menu; a submenu would count as one entry.
  for (QAction* menu : top) items += menu->menu()->actions();
  // Has to hold before the loop, because items is indexed by the row number.
  ASSERT_EQ(items.size(), static_cast<qsizetype>(std::size(rows)));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(r.Caption);
    EXPECT_EQ(items[static_cast<qsizetype>(i)], r.Action);
    // An empty caption marks a separator: its first character is then the terminating zero, so the
    // row of N2 expects isSeparator() to be true.
    EXPECT_EQ(r.Action->isSeparator(), *r.Caption == '\0');
    if (!r.Action->isSeparator()) {
      EXPECT_EQ(r.Action->text(), QString::fromUtf8(r.Caption));
    }
    // An empty string gives an empty key sequence, so the rows with "" also check that the action
    // has no shortcut.
    EXPECT_EQ(r.Action->shortcut(), QKeySequence(QString::fromLatin1(r.Shortcut)));
    // This context ties the key to its window being active; the Ctrl+Q test below depends on it.
    EXPECT_EQ(r.Action->shortcutContext(), Qt::WindowShortcut);
    EXPECT_EQ(r.Action->isEnabled(), r.Enabled);
  }
}

TEST_F(LayoutTest, StatusPanelsHaveFixedWidthsAndTheLastStretches)
{
  // Before the start-up sequence the panels show their laid-out texts.
  TFrameForm unshown;
  const char* texts[] = {"1,1", " : ", "", "挿入", "ﾃｷｽﾄﾓｰﾄﾞ", "ﾃｷｽﾄﾃﾞｰﾀ", "0 KB", "1/1", ""};
  // Guards the panel indexes used in the rest of the test.
  ASSERT_EQ(unshown.StatusBar1->PanelCount(), 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(unshown.PanelText(i), S(texts[i])) << i;

  TFrameForm& form = Start();
  // Eight widths for nine panels, because the last one takes what the bar has left over.
  const int widths[] = {70, 62, 58, 46, 72, 72, 70, 62};
  const Qt::Alignment alignments[] = {Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignHCenter,
                                      Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignHCenter,
                                      Qt::AlignRight,   Qt::AlignHCenter, Qt::AlignLeft};
  // alignment() carries the vertical part as well, which the mask takes out before comparing.
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(form.StatusBar1->Panel(i)->alignment() & Qt::AlignHorizontal_Mask, alignments[i]) << i;
  // Read at the laid-out width of 693, as the base for the comparison after the resize.
  const int last = form.StatusBar1->Panel(8)->width();
  EXPECT_GE(last, 50);
  form.SetClientSize(900, 446);
  Settle();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(form.StatusBar1->Panel(i)->width(), widths[i]) << i;
  // The whole gain goes to the last panel: from 693 to 900 are 207, so a last panel of 150 would
  // become 357.
  EXPECT_EQ(form.StatusBar1->Panel(8)->width(), last + 900 - 693);
}

TEST_F(LayoutTest, TheWindowGetsNarrowerThanItsPanelsWhichKeepTheirWidthsAndAreCutAtTheRight)
{
  TFrameForm& form = Start();
  // The eight fixed panels alone add up to 512 and the last one needs 50 more. Limits below 330
  // therefore show that the panels do not hold the window open.
  EXPECT_LT(form.minimumSizeHint().width(), 330);
  EXPECT_LT(form.minimumSize().width(), 330);
  // Whole rectangles are kept, so that a panel that moved is noticed as well as one that shrank.
  std::vector<QRect> laidOut;
  for (int i = 0; i < 9; ++i) laidOut.push_back(form.StatusBar1->Panel(i)->geometry());
  form.SetClientSize(300, 446);
  Settle();
  EXPECT_EQ(form.ClientWidth(), 300);
  EXPECT_EQ(form.StatusBar1->width(), 300);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(form.StatusBar1->Panel(i)->geometry(), laidOut[i]) << i;
  // With no room left over, the last panel falls back to its least width and does not vanish.
  EXPECT_EQ(form.StatusBar1->Panel(8)->width(), 50);
  // Panel 4 is cut by the bar's right edge; the panels after it lie beyond it.
  const QPoint right = form.StatusBar1->Panel(4)->mapTo(form.StatusBar1, QPoint(0, 0));
  // The panels before it take 70 + 62 + 58 + 46 = 236, and its own 72 bring the sum to 308, past
  // the bar's 300.
  EXPECT_LT(right.x(), 300);
  EXPECT_GT(right.x() + form.StatusBar1->Panel(4)->width(), 300);
}

TEST_F(LayoutTest, CtrlQRestoresTheLaidOutSizeOnlyFromTheMainWindow)
{
  TFrameForm& form = Start();
  // Any size other than the laid-out one would do; it makes a restore visible.
  form.SetClientSize(800, 500);
  Settle();
  // The same key typed in the find window is not the main window's command.
  form.FindDialogBox1.Show();
  QWidget* find = form.FindDialogBox1.Form();
  QApplication::setActiveWindow(find);
  // Shortcuts go by the active window. Without this wait the key could arrive while neither window
  // is active, and the unchanged width would prove nothing.
  ASSERT_TRUE(QTest::qWaitForWindowActive(find));
  QTest::keyClick(find, Qt::Key_Q, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(form.ClientWidth(), 800);
  form.FindDialogBox1.Hide();

  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  Key(Qt::Key_Q, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(form.ClientWidth(), 693);
  EXPECT_EQ(form.ClientHeight(), 446);
}

TEST_F(LayoutTest, EditMenuTicksWordWrapWhenItOpens)
{
  TFrameForm& form = Start();
  // Word wrap is on at first run, so starting with false makes both rounds a real change.
  for (bool wrap : {false, true}) {
    form.RichEdit1->SetWordWrap(wrap);
    // popup() returns at once, where exec() would block until the menu is closed.
    form.Edit1->popup(form.mapToGlobal(QPoint(10, 10)));
    EXPECT_EQ(form.W1->isChecked(), wrap);
    // Closed again so that the next round opens the menu anew and the tick is renewed.
    form.Edit1->hide();
  }
}

TEST_F(LayoutTest, NewStartsACopyWithoutArguments)
{
  TFrameForm& form = Start();
  form.N1->trigger();
  ASSERT_EQ(Launches.Copies.size(), 1u);
  // The argument list is empty, so the copy is not told of a file or a switch.
  EXPECT_TRUE(Launches.Copies[0].empty());
}

}  // namespace
