#pragma once

// Ending the application: the one way out, usable before any window exists.
namespace shell {

// Releases the settings list and the designator list (once, however often it is called) and asks the
// event loop to end. Before the loop runs it only marks the application as ending; the application's start
// checks applicationEnding() and returns without a main window, so main() never starts the loop.
void endApplication();
bool applicationEnding();
// For tests: forget that the application was asked to end.
void resetApplicationEnding();

} // namespace shell
