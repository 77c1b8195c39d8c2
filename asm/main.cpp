/*
 * Hands the command line to runAssembler and exits with its result.
 */
#include "Assembler.h"

int main(int argc, char** argv) {
    return runAssembler(argc, argv);
}
