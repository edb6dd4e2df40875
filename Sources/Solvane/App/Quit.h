#pragma once

namespace morvelle::app {

// Ends the program: waits for the store writes already queued (todos, flags, feedback), then
// leaves the event loop whatever windows are open. The user defaults need nothing: every change
// is on disk when set.
void drainAndQuit();

}  // namespace morvelle::app
