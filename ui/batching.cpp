/*
 * Keeps one list of live adapters, joined on construction and left on destruction, so that a
 * single call can flush them all.
 */
#include "ui/batching.h"

#include <algorithm>
#include <vector>

namespace ui {

namespace {

std::vector<Batching*>& All() {
    static std::vector<Batching*> all;
    return all;
}

}  // namespace

Batching::Batching() {
    All().push_back(this);
}

Batching::~Batching() {
    auto& all = All();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void FlushBatches() {
    for (Batching* b : All()) b->Flush();
}

}  // namespace ui
