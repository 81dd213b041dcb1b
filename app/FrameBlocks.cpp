// Splitting the document into blocks, showing and storing them, moving between them and the
// editor's view helpers.
#include "app/Frame.h"
#include "platform/gui/RichEdit.h"

int64_t TFrameForm::FileSizeOf(const std::string&) const { return -1; }
void TFrameForm::SplitStream(TStream&) {}
void TFrameForm::LoadFileData(const std::string&) {}
void TFrameForm::Resplit(int) {}
void TFrameForm::RenderBlock(int) {}
void TFrameForm::ShowBlock(int) {}
bool TFrameForm::StoreBlock() { return FDataChanged; }
bool TFrameForm::CheckBinary() { return false; }
bool TFrameForm::PrevBlock() { return false; }
bool TFrameForm::NextBlock() { return false; }
int TFrameForm::VisibleLines() const { return 1; }
int TFrameForm::TopLine() const { return RichEdit1->FirstVisibleLine() + 1; }
void TFrameForm::ScrollToLine(int) {}
int TFrameForm::TopLineStart() const { return 0; }
void TFrameForm::ScrollToChar(int) {}
void TFrameForm::T1Click() {}
void TFrameForm::D2Click() {}
void TFrameForm::J1Click() {}
void TFrameForm::N11Click() {}
void TFrameForm::FormResize() {}
void TFrameForm::RichEdit1KeyDown(TObject*, uint16_t&, TShiftState) { FKeyLine = RichEdit1->LineFromChar(-1) + 1; }
void TFrameForm::RichEdit1KeyUp(TObject*, uint16_t&, TShiftState) { UpdateStatus(); }
