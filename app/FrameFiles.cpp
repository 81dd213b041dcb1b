// Opening, saving, backups, dropped files and the close query.
#include <QDragEnterEvent>
#include <QDropEvent>

#include "app/Frame.h"

void TFrameForm::LoadDocument(const std::string& Name) { InfoList1.SetTagStr(Name); }
bool TFrameForm::SaveDocument(const std::string&) { return false; }
void TFrameForm::WriteDataToStream(TStream&) {}
void TFrameForm::WriteDataToFile(const std::string&) {}
void TFrameForm::MakeBackupName() { FBackupName.clear(); }
bool TFrameForm::WriteBackup() { return false; }
void TFrameForm::ClearBackupFolder(bool) {}
void TFrameForm::Open1Click() {}
bool TFrameForm::Save1Click() { return false; }
bool TFrameForm::SaveAs1Click() { return false; }
void TFrameForm::N20Click() {}
void TFrameForm::DropFiles(const std::vector<std::string>&) {}

void TFrameForm::FormCloseQuery(bool& CanClose)
{
  CanClose = true;
  WriteBackSettings();
  SaveSettings();
}

void TFrameForm::FormDestroy() {}
void TFrameForm::X1Click() { close(); }

void TFrameForm::dragEnterEvent(QDragEnterEvent* E) { QMainWindow::dragEnterEvent(E); }
void TFrameForm::dropEvent(QDropEvent* E) { QMainWindow::dropEvent(E); }
