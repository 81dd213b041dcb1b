#include <QCloseEvent>
#include <QPointer>
#include <QSpontaneKeyEvent>
#include <QTimer>

#include "DialogTestKit.h"
#include "dialogs/FindDialog.h"
#include "platform/core/MulDiv.h"

namespace {

class FindDialogTest : public ::testing::Test {
 protected:
  FindDialogTest()
  {
    Box.OnFind = [this](TObject* Sender) {
      EXPECT_EQ(Sender, &Box);
      Found.push_back(Box.FindText());
    };
    Box.OnChangeFindText = [this](TObject*) { ++TextChanges; };
    Box.OnChangeDirection = [this](TObject*) { ++DirectionChanges; };
    Box.OnChangeDivision = [this](TObject*) { ++DivisionChanges; };
    Box.OnShow = [this](TObject*) { ++Shows; };
    Box.OnClose = [this](TObject* Sender, TCloseAction& Action) {
      EXPECT_EQ(Sender, &Box);
      EXPECT_EQ(Action, caHide);
      ++Closes;
      Action = CloseAction;
    };
  }
  ~FindDialogTest() override { Box.Hide(); }

  TDialogWindow* Form() { return Box.Form(); }
  THistoryCombo* Combo() { return Child<THistoryCombo>(Form(), "FFindCombo"); }
  QPushButton* Button(const char* Name) { return Child<QPushButton>(Form(), Name); }
  void Open()
  {
    Box.Execute();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form()));
  }
  // A close that comes from the window system, as the close box's does.
  void CloseFromWindowSystem()
  {
    QCloseEvent e;
    QSpontaneKeyEvent::setSpontaneous(&e);
    qApp->notify(Form(), &e);
  }
  void Load(std::vector<std::string> Items) { Box.FindItems().Assign(Items); }

  TFindDialogBox Box;
  std::vector<std::string> Found;
  int TextChanges = 0, DirectionChanges = 0, DivisionChanges = 0, Shows = 0, Closes = 0;
  TCloseAction CloseAction = caHide;
};

}  // namespace

TEST_F(FindDialogTest, StartsHiddenWithTheDefaults)
{
  EXPECT_FALSE(Form()->isVisible());
  EXPECT_EQ(Box.Title(), Sjis("検索"));
  EXPECT_EQ(Form()->windowTitle(), QString::fromUtf8("検索"));
  EXPECT_EQ(Box.FindText(), "");
  EXPECT_EQ(Box.FindItemIndex(), -1);
  EXPECT_TRUE(Box.Direction());
  EXPECT_TRUE(Box.Division());
  EXPECT_FALSE(Box.EOption());
  EXPECT_FALSE(Box.FOption());
  EXPECT_EQ(Box.Size(), 12);
  EXPECT_EQ(Box.FindItems().Count(), 0);
  EXPECT_TRUE(Form()->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(Form()->windowFlags() & Qt::WindowMinMaxButtonsHint);
  EXPECT_FALSE(Form()->testAttribute(Qt::WA_QuitOnClose));
  EXPECT_EQ(Form()->parent(), nullptr);
  const QSize screen = QGuiApplication::primaryScreen()->size();
  EXPECT_EQ(Form()->pos(), QPoint(screen.width() / 2, screen.height() / 2));
  EXPECT_EQ(Child<QLabel>(Form(), "FFindLabel")->text(), QString::fromUtf8("検索文字列 : "));

  Box.SetTitle(Sjis("探す"));
  EXPECT_EQ(Form()->windowTitle(), QString::fromUtf8("探す"));
  Box.SetPosition(QPoint(10, 20));
  EXPECT_EQ(Form()->pos(), QPoint(10, 20));
}

// The window and every control at the places of the layout table, scaled by the character height.
TEST_F(FindDialogTest, LayoutScalesWithTheSize)
{
  struct Place {
    const char* Name;
    int Left, Top, Width, Height;
  } places[] = {
      {"FFindLabel", 8, 12, 70, 12},        {"FFindCombo", 80, 8, 305, 20},
      {"FMatchCaseBox", 8, 36, 145, 17},    {"FEnterAddBox", 8, 58, 217, 17},
      {"FFindAddBox", 8, 80, 209, 17},      {"FDirectionGroup", 228, 40, 65, 49},
      {"FFindNextButton", 309, 40, 75, 21}, {"FCancelButton", 309, 72, 75, 21},
      {"FDeleteButton", 8, 108, 75, 21},    {"FClearButton", 96, 108, 75, 21},
  };
  Box.SetPosition(QPoint(30, 40));
  for (int s : {12, 16, 10, 20}) {
    Box.SetSize(s);
    EXPECT_EQ(Box.Size(), s);
    EXPECT_EQ(Form()->size(), QSize(MulDiv(392, s, 12), MulDiv(140, s, 12))) << s;
    EXPECT_EQ(Form()->minimumSize(), Form()->maximumSize());
    for (const Place& p : places) {
      QWidget* w = Child<QWidget>(Form(), p.Name);
      EXPECT_EQ(w->geometry(), QRect(MulDiv(p.Left, s, 12), MulDiv(p.Top, s, 12), MulDiv(p.Width, s, 12),
                                     MulDiv(p.Height, s, 12)))
          << p.Name << " at " << s;
      EXPECT_EQ(QFontInfo(w->font()).pixelSize(), s) << p.Name;
    }
  }
  EXPECT_EQ(Form()->pos(), QPoint(30, 40));

  // The worked figures.
  Box.SetSize(16);
  EXPECT_EQ(Form()->size(), QSize(523, 187));
  EXPECT_EQ(Button("FFindNextButton")->geometry(), QRect(412, 53, 100, 28));
  Box.SetSize(9);
  Box.SetSize(21);
  EXPECT_EQ(Box.Size(), 16);
  EXPECT_EQ(Form()->size(), QSize(523, 187));
  Box.SetSize(10);
  EXPECT_EQ(Form()->size(), QSize(327, 117));
}

TEST_F(FindDialogTest, TheDirectionButtonsLieInsideTheirFrame)
{
  Open();
  ExpectDirectionButtonsInsideTheirFrame(Box);
}

TEST_F(FindDialogTest, TabEntersTheDirectionGroupAtTheChosenButton)
{
  Open();
  ExpectTabEntersTheDirectionGroupAtTheChoice(Form(), Child<QCheckBox>(Form(), "FFindAddBox"),
                                              Button("FFindNextButton"));
}

TEST_F(FindDialogTest, EnterSearchesOnlyWithATextAndAddsWithEOption)
{
  Load(L({"abc", "def"}));
  Open();

  PressKey(Form(), Qt::Key_Return);  // empty text
  EXPECT_TRUE(Found.empty());

  // EOption off: the history and the text stay, even for a text that is in the history.
  TypeText(Form(), "abc");
  PressKey(Form(), Qt::Key_Return);
  EXPECT_EQ(Found, L({"abc"}));
  EXPECT_EQ(Entries(Box.FindItems()), L({"abc", "def"}));
  EXPECT_EQ(Box.FindItemIndex(), -1);
  EXPECT_EQ(Box.FindText(), "abc");

  // EOption on: a text equal to an entry but for case moves that entry, with its letters, to the
  // front; the handler reads the entry.
  Box.SetEOption(true);
  Combo()->lineEdit()->selectAll();
  TypeText(Form(), "DEF");
  PressKey(Form(), Qt::Key_Return);
  EXPECT_EQ(Entries(Box.FindItems()), L({"def", "abc"}));
  EXPECT_EQ(Box.FindItemIndex(), 0);
  EXPECT_EQ(Box.FindText(), "def");
  EXPECT_EQ(Found, L({"abc", "def"}));

  // Any modifier, and the keypad's Enter, count as Enter.
  Combo()->lineEdit()->selectAll();
  TypeText(Form(), "ghi");
  PressKey(Form(), Qt::Key_Enter, Qt::KeypadModifier | Qt::ShiftModifier);
  EXPECT_EQ(Entries(Box.FindItems()), L({"ghi", "def", "abc"}));
  EXPECT_EQ(Found.size(), 3u);
  EXPECT_TRUE(Form()->isVisible());
  EXPECT_EQ(Closes, 0);
}

TEST_F(FindDialogTest, FindNextSearchesWhateverTheTextAndAddsWithFOption)
{
  Load(L({"abc", "", "x"}));
  Open();
  Click(Button("FFindNextButton"));  // FOption off: only the event
  EXPECT_EQ(Found, L({""}));
  EXPECT_EQ(Entries(Box.FindItems()), L({"abc", "", "x"}));

  Box.SetFOption(true);
  Click(Button("FFindNextButton"));  // the existing empty entry moves to the front
  EXPECT_EQ(Entries(Box.FindItems()), L({"", "abc", "x"}));
  EXPECT_EQ(Found.size(), 2u);

  TypeText(Form(), "X");  // the click left the focus in the combo box
  EXPECT_EQ(Form()->focusWidget(), Combo());
  Click(Button("FFindNextButton"));
  EXPECT_EQ(Entries(Box.FindItems()), L({"x", "", "abc"}));
  EXPECT_EQ(Found.back(), "x");

  // The check boxes show the options, and a click on them sets them.
  EXPECT_TRUE(Child<QCheckBox>(Form(), "FFindAddBox")->isChecked());
  Click(Child<QCheckBox>(Form(), "FFindAddBox"));
  Click(Child<QCheckBox>(Form(), "FEnterAddBox"));
  EXPECT_FALSE(Box.FOption());
  EXPECT_TRUE(Box.EOption());
}

TEST_F(FindDialogTest, DeleteRemovesTheSelectedOrTypedEntry)
{
  struct Case {
    const char* Name;
    std::vector<std::string> Items;
    int Select;          // entry selected before the click, -1 for a typed text
    const char* Typed;   // typed when nothing is selected
    std::vector<std::string> After;
    int Index;
    std::string Text;
  } cases[] = {
      {"typed, in no entry", L({"a", "b"}), -1, "zz", L({"a", "b"}), -1, ""},
      {"typed, an entry but for case", L({"a", "b", "c"}), -1, "B", L({"a", "c"}), 1, "c"},
      {"selected, last of three", L({"a", "b", "c"}), 2, "", L({"a", "b"}), 1, "b"},
      {"selected, first", L({"a", "b", "c"}), 0, "", L({"b", "c"}), 0, "b"},
      {"selected, the only entry", L({"a"}), 0, "", L({}), -1, ""},
  };
  Open();
  for (const Case& c : cases) {
    Load(c.Items);
    Box.SetFindText("");
    if (c.Select >= 0)
      Box.SetFindItemIndex(c.Select);
    else
      TypeText(Form(), c.Typed);
    Click(Button("FDeleteButton"));
    EXPECT_EQ(Entries(Box.FindItems()), c.After) << c.Name;
    EXPECT_EQ(Box.FindItemIndex(), c.Index) << c.Name;
    EXPECT_EQ(Box.FindText(), c.Text) << c.Name;
  }
  Load(L({"a", "b"}));
  TypeText(Form(), "q");
  Click(Button("FClearButton"));
  EXPECT_EQ(Box.FindItems().Count(), 0);
  EXPECT_EQ(Box.FindText(), "");
  EXPECT_EQ(Box.FindItemIndex(), -1);
  EXPECT_TRUE(Found.empty());
}

TEST_F(FindDialogTest, ChangeEventsComeFromTheUserAndFromTheTwoSetters)
{
  Load(L({"abc", "def"}));
  Open();
  Box.SetFindText("zz");
  Box.SetFindItemIndex(1);
  Box.SetEOption(true);
  Box.SetFOption(true);
  Box.FindItems().Add("ghi");
  EXPECT_EQ(TextChanges + DirectionChanges + DivisionChanges, 0);

  Box.SetFindText("");
  TypeText(Form(), "ab");
  EXPECT_EQ(TextChanges, 2);
  PressKey(Form(), Qt::Key_Down);  // picks an entry from the list
  EXPECT_EQ(TextChanges, 3);
  EXPECT_EQ(Box.FindText(), Box.FindItems().Strings(Box.FindItemIndex()));

  // A different value: once from the control, once from the setter. The same value: once.
  Box.SetDivision(false);
  EXPECT_EQ(DivisionChanges, 2);
  Box.SetDivision(false);
  EXPECT_EQ(DivisionChanges, 3);
  Click(Child<QCheckBox>(Form(), "FMatchCaseBox"));
  EXPECT_EQ(DivisionChanges, 4);
  EXPECT_TRUE(Box.Division());

  Box.SetDirection(true);
  EXPECT_EQ(DirectionChanges, 1);
  Box.SetDirection(false);
  EXPECT_EQ(DirectionChanges, 3);
  EXPECT_FALSE(Box.Direction());
  auto radios = Child<TRadioGroup>(Form(), "FDirectionGroup")->findChildren<QRadioButton*>();
  ASSERT_EQ(radios.size(), 2);
  EXPECT_EQ(radios[0]->text(), QString::fromUtf8("上へ"));
  Click(radios[1]);  // "下へ"
  EXPECT_EQ(DirectionChanges, 4);
  EXPECT_TRUE(Box.Direction());
  Click(radios[1]);  // already selected
  EXPECT_EQ(DirectionChanges, 4);
}

TEST_F(FindDialogTest, ShowRaisesOnShowOnceAndFocusesTheComboBox)
{
  Box.SetFindText("word");
  Open();
  Box.Execute();
  Box.Show();
  EXPECT_EQ(Shows, 1);
  EXPECT_EQ(Form()->focusWidget(), Combo());
  EXPECT_EQ(Combo()->lineEdit()->selectedText(), "word");

  // Esc is no cancel button.
  PressKey(Form(), Qt::Key_Escape);
  EXPECT_TRUE(Form()->isVisible());
  EXPECT_EQ(Closes, 0);

  Click(Child<QCheckBox>(Form(), "FMatchCaseBox"));
  ASSERT_NE(Form()->focusWidget(), Combo());
  Box.Hide();
  EXPECT_EQ(Closes, 0);
  Open();
  EXPECT_EQ(Shows, 2);
  EXPECT_EQ(Form()->focusWidget(), Combo());
}

TEST_F(FindDialogTest, TheCloseSequenceLetsOnCloseChooseTheAction)
{
  Box.Close();  // hidden: OnClose all the same
  EXPECT_EQ(Closes, 1);
  EXPECT_FALSE(Form()->isVisible());

  Open();
  CloseAction = caNone;
  Click(Button("FCancelButton"));
  EXPECT_EQ(Closes, 2);
  EXPECT_TRUE(Form()->isVisible());
  CloseFromWindowSystem();  // the close box and the system's close key
  EXPECT_EQ(Closes, 3);
  EXPECT_TRUE(Form()->isVisible());

  CloseAction = caFree;  // the window belongs to the component: it is only hidden
  Box.Close();
  EXPECT_FALSE(Form()->isVisible());
  Open();
  CloseAction = caHide;
  CloseFromWindowSystem();
  EXPECT_FALSE(Form()->isVisible());
  EXPECT_EQ(Closes, 5);
  Open();
  CloseAction = caMinimize;
  Box.Close();
  EXPECT_TRUE(Form()->isMinimized());
  Box.Execute();
  EXPECT_FALSE(Form()->isMinimized());
  Box.Hide();
  Box.Close();
  EXPECT_FALSE(Form()->isVisible());
}

TEST(FindDialogBox, FreesItsWindow)
{
  auto* box = new TFindDialogBox;
  QPointer<QWidget> form = box->Form();
  box->Execute();
  delete box;
  EXPECT_TRUE(form.isNull());
}

// A visible find window does not keep the program running once the main window has closed, even
// with an OnClose handler that keeps the window open: the application's own close is no close
// sequence.
TEST_F(FindDialogTest, DoesNotKeepTheProgramAlive)
{
  QWidget main;
  main.show();
  Open();
  CloseAction = caNone;
  bool timedOut = false;
  QTimer::singleShot(0, &main, [&] { main.close(); });
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    timedOut = true;
    qApp->exit(1);
  });
  watchdog.start(5000);
  EXPECT_EQ(qApp->exec(), 0);
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(Closes, 0);
}
