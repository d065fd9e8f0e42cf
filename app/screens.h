#pragma once

namespace app {

// Registers every area's screens with the screen registry, once, before Main.
void registerAllScreens();

} // namespace app
