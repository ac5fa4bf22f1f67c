#pragma once
// The program: the application object, the start-up, the first activation and the event
// loop.

namespace shell {

// The option that prepares the PostgreSQL database the settings name (schema, base rows and
// ADMIN with a password printed once), then ends.
inline constexpr char kPrepareDatabaseOption[] = "--prepare-database";
// With it, the preparation also loads the demo data of the embedded first start.
inline constexpr char kDemoDataOption[] = "--demo-data";
// The option that prints the version and the build (the commit it was made from), then ends.
inline constexpr char kVersionOption[] = "--version";
// The option that reads one line from the standard input and prints it enciphered with the
// key file that the settings file names, for an administrator to paste into a setting.
inline constexpr char kEncipherOption[] = "--encipher";

// Runs the application and returns its exit code. On a first start (no settings file at
// all) it creates the settings and SQLite databases and prints the generated administrator
// password once; a settings file or database that cannot be used ends it with a message
// and exit code 1. With the environment variable TESSARY_QUIT_AFTER_SIGNIN set (automated
// checks) it signs in silently only and ends right after the first activation: exit code
// 0 when signed in, 3 when not.
int runApplication(int argc, char* argv[]);

}  // namespace shell
