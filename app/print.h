#pragma once

#include <string>

namespace app {

// The platform's own print: always writes.
void reallyPrint(std::string const& line);
// Every diagnostic line of the app goes through here; it reaches reallyPrint unless the gate is closed.
void print(std::string const& line);
// Start-up installs the gate once with its flag; until then print writes everything.
void install_print_gate(bool enabled);

} // namespace app
