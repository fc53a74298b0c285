#include "moundex/flow/program.h"

int main() {
  moundex::RunProgram();
  return 0;
}
