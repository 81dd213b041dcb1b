// The widget tests need an application object; CTest runs them on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>

namespace {

QtMessageHandler GDefaultHandler = nullptr;

// The offscreen platform warns at every raise of a window; the warning says nothing about the tests.
void FilterMessages(QtMsgType Type, const QMessageLogContext& Context, const QString& Message)
{
  if (Message.startsWith(QLatin1String("This plugin does not support raise()"))) return;
  GDefaultHandler(Type, Context, Message);
}

}  // namespace

int main(int argc, char** argv)
{
  GDefaultHandler = qInstallMessageHandler(FilterMessages);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
