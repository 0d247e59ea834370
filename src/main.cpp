/*
 * Prints one line saying the game window is absent, then exits successfully.
 */
#include <cstdio>

int main() {
  std::puts("Vellicor is built; its game window is not there yet.");
  return 0;
}
