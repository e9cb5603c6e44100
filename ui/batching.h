// Widget adapters that collect what the logic adds and hand it to their widget in one batch.
#pragma once

namespace ui {

class Batching {
  public:
    Batching();
    virtual ~Batching();
    Batching(const Batching&) = delete;
    Batching& operator=(const Batching&) = delete;

    // Hands what was collected to the widget.
    virtual void Flush() = 0;
};

// Flushes every adapter; the application calls it whenever an event delivery returns.
void FlushBatches();

}  // namespace ui
