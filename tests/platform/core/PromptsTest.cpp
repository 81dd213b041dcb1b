/*
 * Checks the replaceable objects through which the program asks questions and starts other
 * programs. SetPrompts and SetLauncher install an object and return the one before it, while
 * Prompts() and Launcher() reach the current one, or a default that declines when none is set.
 * Each test ends with nothing installed, which the next one relies on.
 */
#include <gtest/gtest.h>

#include "platform/core/Launcher.h"
#include "platform/core/ScriptedPrompts.h"

TEST(Prompts, WithoutAnAnswererEveryQuestionIsDeclined)
{
  ASSERT_EQ(SetPrompts(nullptr), nullptr);
  EXPECT_EQ(Prompts().Warning("q", mbYesNoCancel), mrCancel);
  // Without a cancel button, No is the declining answer.
  EXPECT_EQ(Prompts().Warning("q", mbYesNo), mrNo);
  std::string value = "v";
  EXPECT_FALSE(Prompts().InputQuery("c", "p", value));
  TFileDialogData file;
  EXPECT_FALSE(Prompts().OpenDialog(file));
  EXPECT_FALSE(Launcher().StartCopy({"-T"}));
}

TEST(Prompts, TheScriptedAnswererAnswersInOrderAndRecordsEveryPrompt)
{
  TPrompts outer;
  SetPrompts(&outer);
  {
    TScriptedPrompts p;
    EXPECT_EQ(&Prompts(), &p);
    p.Script(mrNo);
    EXPECT_EQ(Prompts().Warning("first", mbYesNoCancel), mrNo);
    // The script is used up, so the general answer mrYes comes back, even though the question
    // offers no such button.
    EXPECT_EQ(Prompts().Warning("second", mbOKCancelAll), mrYes);  // unscripted: Answer
    EXPECT_EQ(p.LastButtons, mbOKCancelAll);
    // One script for all prompts, taken in order.
    TScriptedPrompts::TAnswer input;
    input.Result = mrOk;
    input.Text = "42";
    p.Script(input);
    TScriptedPrompts::TAnswer open;
    open.Result = mrOk;
    open.Text = "/tmp/a.txt";
    p.Script(open);
    std::string value = "1";
    EXPECT_TRUE(Prompts().InputQuery("caption", "prompt", value));
    EXPECT_EQ(value, "42");
    TFileDialogData file;
    file.FileName = "/tmp/old.txt";
    EXPECT_TRUE(Prompts().OpenDialog(file));
    EXPECT_EQ(file.FileName, "/tmp/a.txt");
    Prompts().ShowMessage("shown");
    TFont font;
    EXPECT_FALSE(Prompts().FontDialog(font));  // unscripted: cancelled
    // One entry for each prompt in order; the file and font dialogs have no text and leave an
    // empty one.
    EXPECT_EQ(p.Shown, (std::vector<std::string>{"first", "second", "prompt", "", "shown", ""}));
    ASSERT_EQ(p.Records.size(), 6u);
    EXPECT_EQ(p.Records[2].Caption, "caption");
    // The value as it was before the answer replaced it with "42".
    EXPECT_EQ(p.Records[2].Value, "1");
    EXPECT_EQ(p.Records[3].Kind, "open");
    EXPECT_EQ(p.Records[3].Value, "/tmp/old.txt");
    EXPECT_EQ(p.Records[5].Kind, "font");
  }
  // The scripted object put the earlier one back when its scope ended. This call also removes
  // outer before it is destroyed.
  EXPECT_EQ(SetPrompts(nullptr), &outer);
}

TEST(Launcher, TheRecorderKeepsWhatItWasAskedToStart)
{
  TLaunchRecorder r;
  ASSERT_EQ(SetLauncher(&r), nullptr);
  Launcher().StartCopy({"-T", "a b.txt"});
  Launcher().OpenPath("/tmp/Backup");
  EXPECT_EQ(SetLauncher(nullptr), &r);
  EXPECT_EQ(r.Copies, (std::vector<std::vector<std::string>>{{"-T", "a b.txt"}}));
  EXPECT_EQ(r.Opened, (std::vector<std::string>{"/tmp/Backup"}));
}
