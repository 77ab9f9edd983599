#pragma once
// Long loops (listing 32,767 titles, rewriting a file) let the screen repaint now and then, so
// their progress shows without the loop paying for a pass per record. Only painting and timers
// run: input waits until the loop is done, so no other command can start in its middle.

namespace quiddex {

// Repaints what is pending if the last pass was more than a few milliseconds ago.
void repaintDuringWork();

// Repaints what is pending now (before a long step, so that what was just shown is seen).
void repaintDuringWorkNow();

// True while such a pass runs: a timer or notifier handled now runs in the middle of a command.
bool insideRepaintPass();

}  // namespace quiddex
