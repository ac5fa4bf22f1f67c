#pragma once
// The program: the application object, the start-up, the first activation and the event
// loop.

namespace shell {

// Runs the application and returns its exit code. On a first start (no settings file, or
// an SQLite database that does not exist yet) it creates them and prints the generated
// administrator password once. With the environment variable TESSARY_QUIT_AFTER_SIGNIN
// set (automated checks) it signs in silently only and ends right after the first
// activation: exit code 0 when signed in, 3 when not.
int runApplication(int argc, char* argv[]);

}  // namespace shell
