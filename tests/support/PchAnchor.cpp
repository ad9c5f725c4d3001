// SPDX-License-Identifier: MIT
// The one source of the program that builds the tests' precompiled header; a program, so that
// the header is compiled with the test programs' own code-generation flags.
int main() {
    return 0;
}
