/*
 * Hands the command line to RunVelmor and returns its status.
 */
#include "app/velmor_program.h"

int main(int argc, char** argv) { return velmor::RunVelmor(argc, argv); }
