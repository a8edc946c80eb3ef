// The root's makers of the game objects it creates above its own floor.
//
// The root stands below the game flow and the menu, so it cannot name them:
// the program (and any test that builds a root) calls InstallGameMakers once
// before the first root is made, and the root then creates the game manager
// and the main menu through TRoot::GameMakers in its start-up order.
#pragma once

void InstallGameMakers();
