// The offscreen platform warns at every raise of a window and other calls it lacks; the warning says nothing about the
// tests, so the test programs leave it out of their output and pass every other message on.
#pragma once

#include <QLatin1String>
#include <QString>
#include <QtGlobal>

namespace offscreen_messages {
inline QtMessageHandler GDefaultHandler = nullptr;

inline void Filter(QtMsgType Type, const QMessageLogContext& Context, const QString& Message)
{
  if (Message.startsWith(QLatin1String("This plugin does not support"))) return;
  if (GDefaultHandler) GDefaultHandler(Type, Context, Message);
}
}  // namespace offscreen_messages

inline void FilterOffscreenMessages()
{
  offscreen_messages::GDefaultHandler = qInstallMessageHandler(offscreen_messages::Filter);
}
