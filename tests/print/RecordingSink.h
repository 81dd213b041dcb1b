// A printer for tests: it reports fixed device values and records every step of its print jobs, the
// drawn sheets included. It can be told to fail at a given step.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/Printer.h"

class TRecordingSink : public TPrintSink {
 public:
  explicit TRecordingSink(const TPrinterDevice& Device) : FixedDevice(Device) {}

  TPrinterDevice FixedDevice;
  // The steps: "begin <title>", "page", "draw <n>" (n counts the drawn sheets from 1), "end", "abort".
  std::vector<std::string> Steps;
  std::vector<TSheet> Sheets;
  int DeviceReadings = 0;
  // The step on which to raise EPrinter ("draw 3", "page", "end", ...); empty for none.
  std::string FailAt;
  bool Open = false;

  TPrinterDevice Device() override
  {
    ++DeviceReadings;
    return FixedDevice;
  }
  void BeginDoc(const std::string& Title) override
  {
    Step("begin " + Title);
    Open = true;
  }
  void NewPage() override { Step("page"); }
  void Draw(const TSheet& Sheet) override
  {
    Step("draw " + std::to_string(Sheets.size() + 1));
    Sheets.push_back(Sheet);
  }
  void EndDoc() override
  {
    Open = false;
    Step("end");
  }
  void Abort() override
  {
    Steps.push_back("abort");
    Open = false;
  }

 private:
  void Step(const std::string& Name)
  {
    Steps.push_back(Name);
    if (Name == FailAt) throw EPrinter("The printer failed at " + Name);
  }
};
