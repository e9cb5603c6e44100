// Lines for the model page's text pane, each added on its own. Formatted lines are built in
// one buffer that is reused from line to line, so long listings allocate little.
#pragma once

#include <string>

#include "platform/components.h"
#include "platform/fast_format.h"

class MemoLines {
  public:
    MemoLines() : memo_(platform::MainWindow().CMPMemo) {}

    void Add(const char* text);
    // A line of a printf format: platform::FormatTo says which conversions it takes.
    template <typename... Args>
    void Addf(platform::Pattern<Args...> format, const Args&... args) {
        if (!memo_) return;
        line_.clear();
        platform::FormatTo(line_, format, args...);
        memo_->Add(line_);
    }

  private:
    platform::TextLines* memo_;
    std::string line_;
};
