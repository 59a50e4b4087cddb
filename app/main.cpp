// The game: the runner with the game's content and code linked in.
#include "app/App.h"
#include "game/GameLink.h"

int main(int argc, char** argv) { return app::App_Main(argc, argv, CompiledGame_FillLinkRecord); }
