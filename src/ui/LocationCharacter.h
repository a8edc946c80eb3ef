// The figure that stands at a location while its menu is open: a copy of
// the game scene's graphic "Character" on a new scene node under the
// location's node, showing only its standing pose.
//
// The new node belongs to the location's node until FreeLocationCharacter
// takes it out and frees it with the graphic; the caller keeps the graphic
// and must free it before the scene goes. Main thread only.
#pragma once

class TGraphicObjectAbstract;
class TSceneNode;

// Fails "Missing character node" without a node. Of the copy's first
// graphic object's current level of detail only the sub-objects whose
// sub-mesh is "stand" stay visible. nullptr when the scene has no
// "Character" graphic.
TGraphicObjectAbstract* CreateLocationCharacter(TSceneNode* node);
// Frees the graphic with its node; nothing for nullptr.
void FreeLocationCharacter(TGraphicObjectAbstract* character);
