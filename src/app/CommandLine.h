#pragma once
// The options that answer on the terminal and start no window: --help and --version.

// Prints the help (-h, --help) or the version and where the word lists were found
// (-v, --version) and gives the exit code; -1 when the command line asks for neither,
// and the program starts. Any other argument is the project file to open.
int AnswerInfoOptions(int argc, char** argv, const char* version);
