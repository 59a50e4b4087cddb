// The bare runner: plays the game data file named by "-game FILE", without compiled code.
#include "app/App.h"

int main(int argc, char** argv) { return app::App_Main(argc, argv, nullptr); }
