// The settings window on the real main window: what OK writes and applies, the view kept over a
// re-cut, the defaults, the backup buttons, a settings file that cannot be written; and the offsets
// into the whole document that the view is kept by.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/Setting.h"
#include "platform/core/Files.h"
#include "support/Param.h"
#include "tests/app/DocumentKit.h"
#include "tests/print/PrintTestData.h"
#include "tests/print/RecordingSink.h"

namespace {

class SettingTest : public DocumentTest {
 protected:
  void SetUp() override
  {
    DocumentTest::SetUp();
    FOldSource = TSettingForm::PrinterMetricsSource;
    // A fixed printer: only its minimum margins matter here.
    TSettingForm::PrinterMetricsSource = [this](TPrinterMetrics& M) {
      M.MinTopMargin = MinTop;
      M.MinBottomMargin = MinBottom;
      M.MinLeftMargin = MinLeft;
      M.MinRightMargin = MinRight;
    };
  }
  void TearDown() override
  {
    TSettingForm::PrinterMetricsSource = FOldSource;
    DocumentTest::TearDown();
  }

  // Opens the settings window with Ctrl+G and runs Act on it while it is shown modally; a window
  // that Act leaves open is cancelled.
  void Settings(const std::function<void(TSettingForm&)>& Act)
  {
    bool ran = false;
    QObject context;
    QTimer::singleShot(0, &context, [&] {
      if (!SettingForm || !SettingForm->isVisible()) {
        ADD_FAILURE() << "the settings window is not open";
        return;
      }
      TSettingForm& w = *SettingForm;
      Act(w);
      ran = true;
      if (w.isVisible()) w.reject();
    });
    Shortcut(Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(ran);
    EXPECT_EQ(SettingForm, nullptr);
  }
  static void Click(QAbstractButton* B) { QTest::mouseClick(B, Qt::LeftButton); }
  // Types Value into a number box over its old text.
  static void Enter(QSpinBox* Spin, int Value)
  {
    Spin->selectAll();
    QTest::keyClicks(Spin, QString::number(Value));
    EXPECT_EQ(Spin->value(), Value);
  }

  // A settings file as a first close writes it, every key spelled in lower case: a key that the
  // window writes takes its own spelling again, so the file shows which keys were written.
  void LowerCaseSettings(const std::vector<std::pair<std::string, std::string>>& Values = {})
  {
    Start();
    ASSERT_TRUE(Close());
    std::string text;
    for (std::string line : IniLines()) {
      const size_t eq = line.find('=');
      if (eq != std::string::npos) {
        for (size_t i = 0; i < eq; ++i) line[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(line[i])));
        const std::string key = line.substr(0, eq);
        for (auto [name, value] : Values) {
          for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
          if (key == name) line = key + "=" + value;
        }
      }
      text += line + "\r\n";
    }
    WriteFile(IniName(), text);
    Form.reset();
  }
  // The keys of the file on disk in their own spelling.
  std::set<std::string> SpelledKeys() const
  {
    std::set<std::string> keys;
    for (const std::string& line : IniLines()) {
      const size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      const std::string key = line.substr(0, eq);
      bool lower = true;
      for (char c : key) lower = lower && !(c >= 'A' && c <= 'Z');
      if (!lower) keys.insert(key);
    }
    return keys;
  }
  // Editor line Index (from 0) without its line break.
  std::string Line(int Index) const
  {
    const int start = Form->RichEdit1->LineIndex(Index);
    return Editor().substr(static_cast<size_t>(start), static_cast<size_t>(Form->RichEdit1->LineLength(start)));
  }
  std::string TopText() const { return Line(Form->TopLine() - 1); }

  int MinTop = 17, MinBottom = 0, MinLeft = 30, MinRight = 0;

 private:
  std::function<void(TPrinterMetrics&)> FOldSource;
};

TEST_F(SettingTest, OkWithoutAChangeWritesOnlyItsOwnKeysAndKeepsTheView)
{
  LowerCaseSettings();
  Open(Path("doc.txt"), Lines16(300), -1, 1);
  ASSERT_EQ(Form->FBlockCount, 5);
  Form->NextBlock();
  Form->NextBlock();
  Form->ScrollToLine(20);
  Caret(Form->RichEdit1->LineIndex(29) + 3);
  const int top = Form->TopLine(), caret = CaretPos();
  const std::string document = Document();

  Settings([](TSettingForm& w) {
    EXPECT_EQ(w.PageControl1->currentIndex(), 0);
    Click(w.Button1);
  });

  EXPECT_EQ(SpelledKeys(),
            (std::set<std::string>{"MBackupFile", "PrintOption", "LineNumber", "Partition", "PartitionGap",
                                   "PITopMargin", "PIBottomMargin", "PILeftMargin", "PIRightMargin", "FindStr"}));
  EXPECT_EQ(Document(), document);
  EXPECT_EQ(Form->FBlockCount, 5);
  EXPECT_EQ(Form->FBlockIndex, 2);
  EXPECT_EQ(Form->TopLine(), top);
  EXPECT_EQ(CaretPos(), caret);
}

TEST_F(SettingTest, ChangedEditingSettingsAreAppliedAndWritten)
{
  LowerCaseSettings({{"PrintOption", "5"}, {"Partition", "3"}, {"FindOption", "True"}});
  Start();
  Settings([](TSettingForm& w) {
    // The print options' bits: 4 page number, 1 file name, 2 time stamp.
    EXPECT_TRUE(w.CheckBox3->isChecked());
    EXPECT_TRUE(w.CheckBox4->isChecked());
    EXPECT_FALSE(w.CheckBox5->isChecked());
    EXPECT_EQ(w.UpDown4->value(), 3);
    w.PageControl1->setCurrentIndex(1);
    Click(w.CheckBox2);  // word wrap off
    Click(w.CheckBox6);  // indent off
    Click(w.CheckBox8);  // the word at the caret no longer becomes the search text
    w.PageControl1->setCurrentIndex(2);
    Click(w.CheckBox5);
    Click(w.CheckBox3);
    Click(w.Button1);
  });
  EXPECT_FALSE(Form->RichEdit1->WordWrap());
  EXPECT_FALSE(Form->FIndent);
  EXPECT_FALSE(Form->FFindOption);
  const std::set<std::string> written = SpelledKeys();
  for (const char* key : {"WordWrap", "Indent", "FindOption"}) EXPECT_TRUE(written.count(key)) << key;
  EXPECT_FALSE(written.count("BinaryOperation"));
  EXPECT_EQ(IniValue("WordWrap"), "False");
  EXPECT_EQ(IniValue("PrintOption"), "3");
  EXPECT_EQ(IniValue("Partition"), "3");
}

TEST_F(SettingTest, TheFontButtonsFontIsAppliedOnlyByOk)
{
  TFont chosen;
  chosen.SetName(S("ＭＳ Ｐゴシック"));
  chosen.SetSize(16);
  chosen.SetStyle(TFontStyles{fsBold});
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    std::remove(IniName().c_str());  // a first run each time
    Start();
    Prompts.Script(TScriptedPrompts::TAnswer{mrOk, "", chosen});
    Settings([&](TSettingForm& w) {
      w.PageControl1->setCurrentIndex(1);
      Click(w.Button3);
      EXPECT_EQ(Form->RichEdit1->Font(), TFont{});
      Click(ok ? w.Button1 : w.Button2);
    });
    // Cancelled, the chosen font stays in the font dialog only.
    EXPECT_EQ(Form->FontDialog1, chosen);
    EXPECT_EQ(Form->RichEdit1->Font(), ok ? chosen : TFont{});
    EXPECT_EQ(IniValue("FontSize"), ok ? "16" : "<missing>");
  }
}

TEST_F(SettingTest, MarginsAreStoredNoSmallerThanThePrinterAllows)
{
  Start();
  Settings([](TSettingForm& w) {
    w.PageControl1->setCurrentIndex(2);
    Enter(w.UpDown6, 10);   // top, the printer's minimum is 17
    Enter(w.UpDown7, 0);    // bottom, minimum 0
    Enter(w.UpDown8, 50);   // left, minimum 30
    Enter(w.UpDown9, 300);  // right
    Click(w.Button1);
    // The boxes keep what was typed.
    EXPECT_EQ(w.UpDown6->value(), 10);
    EXPECT_EQ(w.UpDown8->value(), 50);
  });
  EXPECT_EQ(IniValue("PITopMargin"), "17");
  EXPECT_EQ(IniValue("PIBottomMargin"), "0");
  EXPECT_EQ(IniValue("PILeftMargin"), "50");
  EXPECT_EQ(IniValue("PIRightMargin"), "300");
}

TEST_F(SettingTest, TheMinimumMarginsAreThoseOfTheWindowsOwnPrinter)
{
  // No fixed source: the window asks the printer that the main window prints on (chosen in page
  // setup or the print dialog), here a letter sheet at 72 dpi whose minimum margins are 25.
  TSettingForm::PrinterMetricsSource = nullptr;
  Start();
  TRecordingSink sink(LetterAt72());
  Form->SetPrintSink(&sink);
  Settings([](TSettingForm& w) {
    w.PageControl1->setCurrentIndex(2);
    Enter(w.UpDown6, 10);
    Enter(w.UpDown9, 40);
    Click(w.Button1);
  });
  EXPECT_EQ(IniValue("PITopMargin"), "25");
  EXPECT_EQ(IniValue("PIRightMargin"), "40");
  Form->SetPrintSink(nullptr);
}

TEST_F(SettingTest, NumberBoxesKeepTheirRangesAndGroupThousandsWhereSaid)
{
  Start();
  Settings([](TSettingForm& w) {
    struct Case {
      QSpinBox* Spin;
      int Min, Max;
      bool Groups;
    } cases[] = {{w.UpDown1, 0, 32, true},     {w.UpDown10, -1, 1024, false}, {w.UpDown2, 1, 256, false},
                 {w.UpDown3, -8, 8, true},     {w.UpDown4, 1, 256, true},     {w.UpDown5, 0, 1024, true},
                 {w.UpDown6, 0, 300, true},    {w.UpDown7, 0, 300, true},     {w.UpDown8, 0, 300, true},
                 {w.UpDown9, 0, 300, true}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Spin->objectName().toStdString());
      EXPECT_EQ(c.Spin->minimum(), c.Min);
      EXPECT_EQ(c.Spin->maximum(), c.Max);
      EXPECT_EQ(c.Spin->isGroupSeparatorShown(), c.Groups);
      EXPECT_FALSE(c.Spin->wrapping());
    }
  });
}

TEST_F(SettingTest, TheTabWidthComesFromTheExtensionOrTheBox)
{
  struct Case {
    const char* Name;
    const char* File;  // "" for an untitled document
    bool ExtBefore, Check;
    int Typed, Width;
  } cases[] = {
      {"checked with x.CPP", "x.CPP", false, true, 8, 4},
      {"checked, untitled", "", false, true, 8, 8},
      {"unchecked, the width left as it was", "x.CPP", true, false, 4, 4},
      {"unchecked, a width typed", "x.pas", true, false, 6, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    LowerCaseSettings({{"DefaultExt", c.ExtBefore ? "True" : "False"}, {"TabSize", "8"}});
    if (*c.File)
      Open(Path(c.File), "a\tb\r\n");
    else
      Start();
    Settings([&](TSettingForm& w) {
      EXPECT_EQ(w.CheckBox1->isChecked(), c.ExtBefore);
      EXPECT_EQ(w.UpDown1->isEnabled(), !c.ExtBefore);
      if (c.Check != c.ExtBefore) Click(w.CheckBox1);
      EXPECT_EQ(w.UpDown1->isEnabled(), !c.Check);
      if (!c.Check) Enter(w.UpDown1, c.Typed);
      Click(w.Button1);
    });
    EXPECT_EQ(Form->FTabSize, c.Width);
    EXPECT_EQ(Form->FDefaultExt, c.Check);
    // Both keys are written whenever either setting changed.
    EXPECT_TRUE(SpelledKeys().count("TabSize"));
    EXPECT_TRUE(SpelledKeys().count("DefaultExt"));
    EXPECT_EQ(IniValue("TabSize"), std::to_string(c.Width));
  }
}

TEST_F(SettingTest, DefaultsThenOkCutIntoOneBlockWithTheFirstRunFont)
{
  LowerCaseSettings({{"fontsize", "20"}, {"wordwrap", "False"}, {"indent", "False"}, {"printoption", "0"}});
  Open(Path("doc.txt"), Lines16(300), -1, 1);
  ASSERT_EQ(Form->RichEdit1->Font().Size(), 20);
  TFont chosen;
  chosen.SetSize(30);
  Settings([&](TSettingForm& w) {
    // A font chosen first gives way to the defaults.
    Prompts.Script(TScriptedPrompts::TAnswer{mrOk, "", chosen});
    Click(w.Button3);
    EXPECT_TRUE(w.FFontChanged);
    Click(w.Button4);
    EXPECT_TRUE(w.CheckBox1->isChecked());
    EXPECT_FALSE(w.UpDown1->isEnabled());
    EXPECT_EQ(w.UpDown10->text(), "0");
    EXPECT_EQ(w.UpDown2->text(), "16");
    EXPECT_EQ(w.UpDown5->text(), "32");
    Click(w.Button1);
  });
  EXPECT_EQ(Form->FBlockCount, 1);
  EXPECT_EQ(Document(), Lines16(300));
  EXPECT_EQ(Form->RichEdit1->Font(), TFont{});
  EXPECT_TRUE(Form->RichEdit1->WordWrap());
  EXPECT_TRUE(Form->FIndent);
  EXPECT_EQ(IniValue("FontSize"), "12");
  EXPECT_EQ(IniValue("FontName"), S("ＭＳ ゴシック"));
  EXPECT_EQ(IniValue("BCount"), "0");
  EXPECT_EQ(IniValue("BSize"), "16");
  EXPECT_EQ(IniValue("PrintOption"), "7");
  EXPECT_EQ(IniValue("PIBottomMargin"), "92");
}

TEST_F(SettingTest, DefaultsReCutEvenWhenTheBlockSettingsAreTheirs)
{
  Open(Path("doc.txt"), Lines16(300));
  Form->ScrollToLine(100);
  const std::string top = TopText();
  Settings([](TSettingForm& w) {
    Click(w.Button4);
    Click(w.Button1);
  });
  EXPECT_EQ(Form->FBlockCount, 1);
  EXPECT_EQ(TopText(), top);
}

// The view over a re-cut: the block that now holds the old top line is shown with that line on top,
// and the caret stays on its character when it is in the same block.
TEST_F(SettingTest, ReCuttingShowsTheOldTopLineAndCaret)
{
  struct Case {
    const char* Name;
    int Count, SizeKB;   // the document opened so
    int Block;           // shown block before
    int NewCount, NewSizeKB;
    int Blocks, Shown;   // afterwards
  } cases[] = {
      // 16 KB blocks of 1024 lines; line 3300 is in block 3, which holds lines 3073..4096.
      {"BSize 16 to 32", -1, 16, 3, -1, 32, 2, 1},
      // One block scrolled to its end: the estimate gives block 0, the old top lies in block 3.
      {"BCount 0 to -1", 0, 16, 0, -1, 16, 4, 3},
      // Lowering the count cuts the document again without dropping a byte.
      {"BCount -1 to 2", -1, 16, 3, 2, 16, 4, 3},
  };
  const std::string text = Lines16(4000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Open(Path("doc.txt"), text, c.Count, c.SizeKB);
    if (c.Count == 0) {
      Form->D2Click();
    } else {
      while (Form->FBlockIndex < c.Block) Form->NextBlock();
      Form->ScrollToLine(3300 - 3072 - 20);
    }
    const std::string top = TopText();
    const int caretLine = Form->TopLine() + 3;  // 1-based, inside the view
    Caret(Form->RichEdit1->LineIndex(caretLine - 1) + 5);
    const std::string caretText = Line(caretLine - 1);
    Settings([&](TSettingForm& w) {
      w.PageControl1->setCurrentIndex(1);
      if (c.NewCount != c.Count) Enter(w.UpDown10, c.NewCount);
      if (c.NewSizeKB != c.SizeKB) Enter(w.UpDown2, c.NewSizeKB);
      Click(w.Button1);
    });
    EXPECT_EQ(Document(), text);
    EXPECT_EQ(Form->FBlockCount, c.Blocks);
    EXPECT_EQ(Form->FBlockIndex, c.Shown);
    EXPECT_EQ(TopText(), top);
    const int line = Form->RichEdit1->LineFromChar(CaretPos());
    EXPECT_EQ(Line(line), caretText);
    EXPECT_EQ(CaretPos() - Form->RichEdit1->LineIndex(line), 5);
    EXPECT_FALSE(Form->RichEdit1->Modified());
  }
}

TEST_F(SettingTest, AnOldBlockSizeBelowOneKBGivesNoEstimate)
{
  Open(Path("doc.txt"), Lines16(300), -1, 1);
  while (Form->FBlockIndex < 3) Form->NextBlock();
  Form->ScrollToLine(10);
  const std::string top = TopText();
  Form->FBSize = 512;  // a size the window never sets itself
  Settings([](TSettingForm& w) {
    EXPECT_EQ(w.UpDown2->value(), 1);  // 0 KB is below the box's range
    Click(w.Button1);
  });
  EXPECT_EQ(Form->FBSize, 1024);
  EXPECT_EQ(Form->FBlockIndex, 3);
  EXPECT_EQ(TopText(), top);
}

TEST_F(SettingTest, BinaryOperationTurnedOffStaysOffUntilABinaryFileIsOpened)
{
  LowerCaseSettings({{"BinaryOperation", "True"}});
  Start();
  ASSERT_TRUE(Form->InfoList1.BinaryOperation());
  Settings([](TSettingForm& w) {
    EXPECT_TRUE(w.CheckBox7->isChecked());
    Click(w.CheckBox7);
    Click(w.Button1);
  });
  EXPECT_FALSE(Form->InfoList1.BinaryOperation());
  EXPECT_EQ(IniValue("BinaryOperation"), "False");
  ASSERT_TRUE(Close());

  Open(Path("bin.dat"), std::string("ab\x00\x01", 4));
  EXPECT_TRUE(Form->InfoList1.BinaryOperation());
  ASSERT_TRUE(Close());
  EXPECT_EQ(IniValue("BinaryOperation"), "True");
}

TEST_F(SettingTest, TheBackupButtonsActAtOnceAfterTheQuestion)
{
  struct Case {
    const char* Name;
    int Answer;
    bool Gone;
  } cases[] = {{"yes", mrYes, true}, {"no", mrNo, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Start();
    ASSERT_TRUE(Close());
    const std::string settings = ReadFile(IniName());
    WriteFile(Path("Backup/a.txt"), "a");
    WriteFile(Path("Backup/b.txt"), "b");
    Start();
    Prompts.Shown.clear();
    Prompts.Script(c.Answer);
    Settings([](TSettingForm& w) {
      EXPECT_EQ(w.Edit12->text().toStdString(), Application->ExeFolder() + "Backup");
      Click(w.Button6);  // "削除"
      Click(w.Button2);  // Cancel
    });
    ASSERT_EQ(Prompts.Shown.size(), 1u);
    EXPECT_EQ(Prompts.Shown[0], S("2 個の項目を完全に削除しますか ?"));
    EXPECT_EQ(FileExists(Path("Backup/a.txt")), !c.Gone);
    EXPECT_EQ(FileExists(Path("Backup/b.txt")), !c.Gone);
    EXPECT_TRUE(DirectoryExists(Path("Backup")));
    EXPECT_EQ(ReadFile(IniName()), settings);
  }
}

TEST_F(SettingTest, CancelAppliesNothing)
{
  Start();
  ASSERT_TRUE(Close());
  const std::string settings = ReadFile(IniName());
  Start();
  Settings([](TSettingForm& w) {
    Click(w.CheckBox6);
    Enter(w.UpDown2, 64);
    QTest::keyClick(&w, Qt::Key_Escape);  // no cancel button of its own: Esc does nothing
    EXPECT_TRUE(w.isVisible());
    Click(w.Button2);
  });
  EXPECT_TRUE(Form->FIndent);
  EXPECT_EQ(Form->FBSize, 16384);
  EXPECT_EQ(ReadFile(IniName()), settings);
}

TEST_F(SettingTest, ASettingsFileThatCannotBeWrittenKeepsTheOldFileAndTheAppliedSettings)
{
  Start();
  ASSERT_TRUE(Close());
  const std::string settings = ReadFile(IniName());
  Start();
  Prompts.Records.clear();
  {
    const TFileSizeLimit limit(100);
    Settings([](TSettingForm& w) {
      w.PageControl1->setCurrentIndex(1);
      Click(w.CheckBox6);
      Click(w.Button1);
      EXPECT_FALSE(w.isVisible());
    });
  }
  EXPECT_EQ(Shown("error"), 1u);
  EXPECT_EQ(ReadFile(IniName()), settings);
  EXPECT_FALSE(Form->FIndent);
}

TEST_F(SettingTest, AKeyThatCannotBeReadFillsTheWindowWithItsFirstRunValue)
{
  LowerCaseSettings({{"MBackupFile", "False"}, {"PrintOption", "x"}, {"PITopMargin", "50"}});
  Start();
  EXPECT_EQ(Shown("error"), 1u);  // said once, at start
  Prompts.Records.clear();
  Settings([](TSettingForm& w) {
    EXPECT_FALSE(w.CheckBox9->isChecked());
    // PrintOption 7: file name, time stamp and page number.
    EXPECT_TRUE(w.CheckBox3->isChecked());
    EXPECT_TRUE(w.CheckBox4->isChecked());
    EXPECT_TRUE(w.CheckBox5->isChecked());
    EXPECT_EQ(w.UpDown6->value(), 50);  // the keys after it are read too
    Click(w.Button2);
  });
  EXPECT_EQ(Shown("error"), 0u);
}

TEST_F(SettingTest, WithoutAPrinterTheWindowOpensWithTheLayoutsValues)
{
  Start();
  Form->FTabSize = 5;
  TSettingForm::PrinterMetricsSource = [](TPrinterMetrics&) { throw EPrinter("no printer"); };
  Prompts.Records.clear();
  Settings([](TSettingForm& w) {
    EXPECT_EQ(w.UpDown1->value(), 8);  // nothing was filled
    Enter(w.UpDown6, 0);
    Click(w.Button1);
  });
  EXPECT_EQ(Shown("error"), 1u);
  EXPECT_EQ(IniValue("PITopMargin"), "0");  // no minimum to raise it to
}

// ---- Offsets into the whole document ----

TEST_F(SettingTest, OffsetsFindTheirBlockInEveryMode)
{
  Start();
  // Three blocks, the middle one empty: its rendering is empty but in the dump.
  Form->InfoList1.Clear();
  Form->InfoList1.AddStr("ab\r\ncd", "0");
  Form->InfoList1.AddStr("", "1");
  Form->InfoList1.AddStr(std::string("x\x01y", 3), "2");
  Form->FBlockCount = 3;
  Form->ShowBlock(0);
  for (int mode : {dmText, dmCrystal, dmDump, dmBinary}) {
    SCOPED_TRACE(mode);
    Form->SetMode(mode);
    Form->D2Click();  // shows the last block
    ASSERT_EQ(Form->FBlockIndex, 2);
    const int64_t l0 = static_cast<int64_t>(Form->BlockRendering(0).size());
    const int64_t l1 = static_cast<int64_t>(Form->BlockRendering(1).size());  // the dump shows an address
    const int64_t l2 = static_cast<int64_t>(Form->BlockRendering(2).size());
    ASSERT_GT(l0, 0);
    ASSERT_GT(l2, 1);
    ASSERT_EQ(l1 == 0, mode != dmDump);
    const int afterFirst = l1 == 0 ? 2 : 1;  // the next block that is not empty
    EXPECT_EQ(Form->TotalLength(), l0 + l1 + l2);
    EXPECT_EQ(Form->FirstBlockLength(), l0);
    const int64_t end = l0 + l1 + l2;
    struct Place {
      int64_t G;
      int Block, Offset;
    } places[] = {
        {-5, 0, 0},
        {0, 0, 0},
        {l0 - 1, 0, static_cast<int>(l0 - 1)},
        {l0, afterFirst, 0},  // the end of block 0 belongs to the next block that is not empty
        {l0 + l1, 2, 0},
        {l0 + l1 + 1, 2, 1},
        {end, 2, static_cast<int>(l2 - 1)},  // past the end: the last character
        {INT32_MAX, 2, static_cast<int>(l2 - 1)},
    };
    for (const Place& p : places) {
      SCOPED_TRACE(p.G);
      EXPECT_EQ(Form->BlockOfOffset(p.G), p.Block);
      EXPECT_EQ(Form->OffsetInBlock(p.G), p.Offset);
    }
    // An editor position in the shown block, limited to its last character.
    EXPECT_EQ(Form->GlobalOffset(-1), l0 + l1);
    EXPECT_EQ(Form->GlobalOffset(1), l0 + l1 + 1);
    EXPECT_EQ(Form->GlobalOffset(1000000), end - 1);
  }
}

TEST_F(SettingTest, OffsetsOfAnEmptyDocument)
{
  Start();
  EXPECT_EQ(Form->TotalLength(), 0);
  EXPECT_EQ(Form->GlobalOffset(0), -1);
  EXPECT_EQ(Form->BlockOfOffset(0), 0);
  EXPECT_EQ(Form->OffsetInBlock(0), -1);
}

}  // namespace
