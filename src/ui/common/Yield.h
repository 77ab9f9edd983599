#pragma once
// Long loops (listing 32,767 titles, rewriting a file) let pending window events run now and
// then, so the window stays responsive without the loop paying for an event pass per record.

namespace quiddex {

// Runs pending events if the last pass was more than a few milliseconds ago.
void yieldToEvents();

// Runs pending events now (before a long step, so that what was just shown gets painted).
void yieldToEventsNow();

}  // namespace quiddex
