// The program's entry: everything else is the shell's.

#include "shell/Application.h"

int main(int argc, char* argv[]) { return shell::runApplication(argc, argv); }
