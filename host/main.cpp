/*
 * Passes the process arguments to run and returns its status as the exit code.
 */
#include "shell/run.h"

int main(int argc, char** argv) { return leafmere::run(argc, argv); }
