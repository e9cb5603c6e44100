/*
 * Plain text goes through the reused buffer; without a pane nothing happens.
 */
#include "cmp/memo_lines.h"

void MemoLines::Add(const char* text) {
    if (!memo_) return;
    line_.assign(text);
    memo_->Add(line_);
}
