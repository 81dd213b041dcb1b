// The program: one main window holding one document.
#include <memory>
#include <string>
#include <vector>

#include "app/Frame.h"
#include "app/Key.h"
#include "platform/gui/Forms.h"

int main(int argc, char** argv)
{
  TApplication app(argc, argv);
  // The captions are the windows' own: the platform appends no program name to them.
  QGuiApplication::setApplicationDisplayName(QStringLiteral(""));
  // The arguments that Qt left: its own options are taken out by the application object.
  std::vector<std::string> params(argv + 1, argv + argc);
  auto form = std::make_unique<TFrameForm>(std::move(params));
  // The key-command window, hidden until asked for.
  auto keys = std::make_unique<TKeyForm>();
  KeyForm = keys.get();
  form->show();
  return app.exec();
}
