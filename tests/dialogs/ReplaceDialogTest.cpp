/*
 * Drives the replace window through its widgets and checks what the box object reports about
 * layout, histories, texts, focus and events. The fixture adds a string to Events from every
 * callback it sets, so one vector comparison shows which handlers ran, in what order and with
 * which text. Tests fill the histories with Load, show the window with Open, act by simulated
 * clicks and keys, then compare. Load works before or after Open, but steps that depend on the
 * focus come after Open.
 */
#include "DialogTestKit.h"
#include "dialogs/ReplaceDialog.h"
#include "platform/core/MulDiv.h"

namespace {

class ReplaceDialogTest : public ::testing::Test {
 protected:
  // The three button handlers read the text from Box while they run, so an entry such as "find a"
  // holds the text at the moment of the event. The change handlers record a fixed string.
  ReplaceDialogTest()
  {
    Box.OnFind = [this](TObject*) { Events.push_back("find " + Box.FindText()); };
    Box.OnReplaceFind = [this](TObject*) { Events.push_back("replace " + Box.ReplaceText()); };
    Box.OnReplaceAll = [this](TObject*) { Events.push_back("all " + Box.ReplaceText()); };
    Box.OnChangeFindText = [this](TObject*) { Events.push_back("find text"); };
    Box.OnChangeReplaceText = [this](TObject*) { Events.push_back("replace text"); };
    Box.OnShow = [this](TObject* Sender) {
      EXPECT_EQ(Sender, &Box);
      Events.push_back("show");
    };
    Box.OnClose = [this](TObject*, TCloseAction&) { Events.push_back("close"); };
  }
  // Runs before the members are destroyed. Events is declared after Box and so goes first; hiding
  // here means the window is not still open when its record is gone.
  ~ReplaceDialogTest() override { Box.Hide(); }

  TDialogWindow* Form() { return Box.Form(); }
  THistoryCombo* FindCombo() { return Child<THistoryCombo>(Form(), "FFindCombo"); }
  THistoryCombo* ReplaceCombo() { return Child<THistoryCombo>(Form(), "FReplaceCombo"); }
  QPushButton* Button(const char* Name) { return Child<QPushButton>(Form(), Name); }
  void Open()
  {
    Box.Execute();
    // An ASSERT leaves only Open: if the window never becomes active the test is marked as failed,
    // but its body goes on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form()));
  }
  void Load(std::vector<std::string> Find, std::vector<std::string> Replace)
  {
    Box.FindItems().Assign(Find);
    Box.ReplaceItems().Assign(Replace);
  }

  TReplaceDialogBox Box;
  std::vector<std::string> Events;
};

}  // namespace

TEST_F(ReplaceDialogTest, BuildsTheReplaceWindowAndScalesIt)
{
  EXPECT_FALSE(Form()->isVisible());
  EXPECT_EQ(Box.Title(), Sjis("置換"));
  EXPECT_TRUE(Box.Direction());
  EXPECT_TRUE(Box.Division());
  EXPECT_EQ(Box.ReplaceText(), "");
  EXPECT_EQ(Box.ReplaceItemIndex(), -1);
  EXPECT_EQ(Box.Size(), 12);
  EXPECT_TRUE(Form()->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(Form()->testAttribute(Qt::WA_QuitOnClose));
  EXPECT_EQ(Child<QLabel>(Form(), "FReplaceLabel")->text(), QString::fromUtf8("置換文字列 : "));

  struct Place {
    const char* Name;
    const char* Caption;
    int Left, Top, Width, Height;
  } places[] = {
      {"FFindLabel", "", 8, 12, 70, 12},
      {"FFindCombo", "", 80, 8, 313, 20},
      {"FReplaceLabel", "", 8, 40, 70, 12},
      {"FReplaceCombo", "", 80, 36, 313, 20},
      {"FMatchCaseBox", "", 8, 64, 145, 17},
      {"FEnterAddBox", "", 8, 86, 217, 17},
      {"FFindAddBox", "", 8, 108, 209, 17},
      {"FDirectionGroup", "", 228, 72, 65, 49},
      {"FFindNextButton", "次を検索", 309, 64, 84, 21},
      {"FReplaceNextButton", "置換して次に", 309, 92, 84, 21},
      {"FReplaceAllButton", "すべて置換", 309, 120, 84, 21},
      {"FCancelButton", "キャンセル", 309, 148, 84, 21},
      {"FDeleteButton", "削除", 8, 148, 75, 21},
      {"FClearButton", "クリアー", 96, 148, 75, 21},
  };
  // The expected places are worked out from the size 12 table each time, so the step from 16 down
  // to 10 would show up rounding carried over from the size before.
  for (int s : {12, 16, 10}) {
    Box.SetSize(s);
    EXPECT_EQ(Form()->size(), QSize(MulDiv(400, s, 12), MulDiv(180, s, 12))) << s;
    for (const Place& p : places) {
      QWidget* w = Child<QWidget>(Form(), p.Name);
      EXPECT_EQ(w->geometry(), QRect(MulDiv(p.Left, s, 12), MulDiv(p.Top, s, 12), MulDiv(p.Width, s, 12),
                                     MulDiv(p.Height, s, 12)))
          << p.Name << " at " << s;
      // Only the push buttons have a caption in the table, which is what makes the cast valid.
      if (*p.Caption) {
        EXPECT_EQ(static_cast<QPushButton*>(w)->text(), QString::fromUtf8(p.Caption));
      }
    }
  }
  // The same rule in plain numbers: 400 * 16 / 12 = 533.33 gives 533, and the button's 309, 120,
  // 84, 21 become 412, 160, 112, 28.
  Box.SetSize(16);
  EXPECT_EQ(Form()->size(), QSize(533, 240));
  EXPECT_EQ(Button("FReplaceAllButton")->geometry(), QRect(412, 160, 112, 28));
  // 21 is not applied: the window keeps the layout of 16.
  Box.SetSize(21);
  EXPECT_EQ(Form()->size(), QSize(533, 240));

  // The tab order is the order of the table.
  std::vector<QWidget*> order;
  // The focus chain is a ring, so the walk ends on returning to the find box; the limit of 40
  // stops it if it never does. Other widgets may stand in between, so only the relative order is
  // compared.
  QWidget* w = FindCombo();
  do {
    order.push_back(w);
    w = w->nextInFocusChain();
  } while (w != FindCombo() && order.size() < 40);
  auto at = [&](const char* Name) {
    // A widget that the walk did not meet gets order.size(), past every real position.
    return std::find(order.begin(), order.end(), Child<QWidget>(Form(), Name)) - order.begin();
  };
  const char* chain[] = {"FFindCombo",      "FReplaceCombo",   "FMatchCaseBox",      "FEnterAddBox",
                         "FFindAddBox",     "FDirectionGroup", "FFindNextButton",    "FReplaceNextButton",
                         "FReplaceAllButton", "FCancelButton", "FDeleteButton",      "FClearButton"};
  for (size_t i = 1; i < std::size(chain); ++i) EXPECT_LT(at(chain[i - 1]), at(chain[i])) << chain[i];
}

TEST_F(ReplaceDialogTest, TheDirectionGroupHoldsItsButtonsAndTabEntersAtTheChoice)
{
  Open();
  ExpectDirectionButtonsInsideTheirFrame(Box);
  // The check box and the button are the neighbours of the group in the tab order, before and
  // after it.
  ExpectTabEntersTheDirectionGroupAtTheChoice(Form(), Child<QCheckBox>(Form(), "FFindAddBox"),
                                              Button("FFindNextButton"));
}

TEST_F(ReplaceDialogTest, EnterInTheReplaceBoxOnlyAddsToItsHistory)
{
  Load(L({"f1"}), L({"r1", "r2"}));
  Open();
  ClickInto(ReplaceCombo());
  TypeText(Form(), "R2");
  // Drops "show" and the entries from typing, so that the check for no events below covers only
  // Enter and SetReplaceText.
  Events.clear();
  PressKey(Form(), Qt::Key_Return);  // EOption off: nothing
  EXPECT_EQ(Entries(Box.ReplaceItems()), L({"r1", "r2"}));

  Box.SetEOption(true);
  PressKey(Form(), Qt::Key_Return);
  // "R2" matches the entry "r2" without regard to case. That entry moves to the front instead of a
  // second one being added, and its spelling replaces the typed one in the box.
  EXPECT_EQ(Entries(Box.ReplaceItems()), L({"r2", "r1"}));
  EXPECT_EQ(Box.ReplaceItemIndex(), 0);
  EXPECT_EQ(Box.ReplaceText(), "r2");
  Box.SetReplaceText("");
  PressKey(Form(), Qt::Key_Return);  // empty: nothing
  EXPECT_EQ(Entries(Box.ReplaceItems()), L({"r2", "r1"}));
  EXPECT_EQ(Entries(Box.FindItems()), L({"f1"}));
  EXPECT_TRUE(Events.empty());

  // Enter in the find box searches, and adds to the find history.
  ClickInto(FindCombo());
  TypeText(Form(), "f2");
  PressKey(Form(), Qt::Key_Return);
  // One change event for each of the two typed characters, then the search.
  EXPECT_EQ(Events, L({"find text", "find text", "find f2"}));
  EXPECT_EQ(Entries(Box.FindItems()), L({"f2", "f1"}));
  EXPECT_EQ(Entries(Box.ReplaceItems()), L({"r2", "r1"}));
}

TEST_F(ReplaceDialogTest, ButtonsRaiseTheirEventsAndOnlyFindNextAddsToAHistory)
{
  Box.SetEOption(true);
  Box.SetFOption(true);
  Open();
  Box.SetFindText("a");
  Box.SetReplaceText("b");
  Click(Button("FReplaceNextButton"));
  Click(Button("FReplaceAllButton"));
  // SetFindText and SetReplaceText left no change events behind; only user edits raise them.
  EXPECT_EQ(Events, L({"show", "replace b", "all b"}));
  EXPECT_EQ(Box.FindItems().Count(), 0);
  EXPECT_EQ(Box.ReplaceItems().Count(), 0);

  Click(Button("FFindNextButton"));
  Box.SetFindText("");
  Click(Button("FFindNextButton"));  // an empty text as well
  // The button stores an empty text too, unlike Enter in the replace box, which ignores it.
  EXPECT_EQ(Entries(Box.FindItems()), L({"", "a"}));
  EXPECT_EQ(Box.ReplaceItems().Count(), 0);
  // The five are "show", "replace b", "all b", "find a" and the search for the empty text.
  EXPECT_EQ(Events.size(), 5u);
  EXPECT_EQ(Events[3], "find a");

  Box.SetReplaceText("typed");
  EXPECT_EQ(Events.size(), 5u);
  ClickInto(ReplaceCombo());
  TypeText(Form(), "x");
  EXPECT_EQ(Events.back(), "replace text");
}

// "削除" and "クリアー" act on the replace history when the replace box has the focus, else on the
// find history; the other list and its text stay.
TEST_F(ReplaceDialogTest, DeleteAndClearActOnTheListWhoseBoxHasTheFocus)
{
  Open();
  Load(L({"f1", "f2"}), L({"r1", "r2"}));
  ClickInto(ReplaceCombo());
  Box.SetReplaceItemIndex(1);
  Box.SetFindItemIndex(0);
  Click(Button("FDeleteButton"));
  EXPECT_EQ(Entries(Box.ReplaceItems()), L({"r1"}));
  // With "r2" gone, the box shows the entry that is left, not an empty text.
  EXPECT_EQ(Box.ReplaceText(), "r1");
  EXPECT_EQ(Entries(Box.FindItems()), L({"f1", "f2"}));
  EXPECT_EQ(Box.FindText(), "f1");
  // Clicking the button must not move the focus, since the focus decides which list the button
  // acts on.
  EXPECT_EQ(Form()->focusWidget(), ReplaceCombo());

  ClickInto(FindCombo());
  Click(Button("FDeleteButton"));
  EXPECT_EQ(Entries(Box.FindItems()), L({"f2"}));
  EXPECT_EQ(Entries(Box.ReplaceItems()), L({"r1"}));

  // Anywhere else: the find list.
  Load(L({"f1", "f2"}), L({"r1", "r2"}));
  // A written text is no selection, yet Delete finds the entry "f2" by comparing without regard to
  // case.
  Box.SetFindText("F2");
  Box.SetReplaceText("r2");
  Click(Child<QCheckBox>(Form(), "FEnterAddBox"));
  // The rest of this step means nothing unless the focus has really left both boxes.
  ASSERT_EQ(Form()->focusWidget(), Child<QCheckBox>(Form(), "FEnterAddBox"));
  Click(Button("FDeleteButton"));
  EXPECT_EQ(Entries(Box.FindItems()), L({"f1"}));
  EXPECT_EQ(Box.FindText(), "f1");
  EXPECT_EQ(Entries(Box.ReplaceItems()), L({"r1", "r2"}));

  ClickInto(ReplaceCombo());
  Click(Button("FClearButton"));
  EXPECT_EQ(Box.ReplaceItems().Count(), 0);
  EXPECT_EQ(Box.ReplaceText(), "");
  EXPECT_EQ(Entries(Box.FindItems()), L({"f1"}));
  EXPECT_EQ(Box.FindText(), "f1");
  ClickInto(FindCombo());
  Click(Button("FClearButton"));
  EXPECT_EQ(Box.FindItems().Count(), 0);
  EXPECT_EQ(Box.FindText(), "");
}

TEST_F(ReplaceDialogTest, ShowFocusesTheFindBoxAndCloseRunsTheSequence)
{
  Box.SetFindText("w");
  Box.SetReplaceText("w");
  Open();
  // A second Execute on a visible window raises no second "show".
  Box.Execute();
  EXPECT_EQ(Form()->focusWidget(), FindCombo());
  Click(Button("FCancelButton"));
  EXPECT_FALSE(Form()->isVisible());
  // The window is already hidden here, and Close still raises the close event, hence two of them.
  Box.Close();
  EXPECT_EQ(Events, L({"show", "close", "close"}));
  EXPECT_EQ(Box.FindText(), "w");  // texts persist while hidden
  EXPECT_EQ(Box.ReplaceText(), "w");
}
