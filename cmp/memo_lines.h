// Lines for the model page's text pane, each added on its own. Formatted lines are built in
// one buffer that is reused from line to line, so long listings allocate little.
#pragma once

#include <string>

#include "platform/components.h"

class MemoLines {
  public:
    MemoLines() : memo_(platform::MainWindow().CMPMemo) {}

    void Add(const char* text);
    void Addf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

  private:
    platform::TextLines* memo_;
    std::string line_;
};
