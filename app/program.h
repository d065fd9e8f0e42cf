#pragma once

namespace app {

// The whole program, from the start to the end of its event loop: the application object,
// every screen registered, the start-up (log-in window), the window events, and at the end
// the database connection closed. Returns the program's exit status.
int run(int argc, char** argv);

} // namespace app
