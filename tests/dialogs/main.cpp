// The widget tests need an application object; CTest runs them on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>

#include "tests/OffscreenMessages.h"

int main(int argc, char** argv)
{
  FilterOffscreenMessages();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
