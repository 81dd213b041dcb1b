#include "tests/app/FrameTestKit.h"

#include <QMenuBar>

namespace {

using StartupTest = FrameTest;

TEST_F(StartupTest, FirstRunShowsTheLaidOutWindow)
{
  TFrameForm& form = Start();
  EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Tandrel  Version 4.7 - 無題"));
  EXPECT_EQ(form.ClientWidth(), 693);
  EXPECT_EQ(form.ClientHeight(), 446);
  EXPECT_TRUE(form.RichEdit1->Text().empty());
  EXPECT_TRUE(Close());
}

}  // namespace
