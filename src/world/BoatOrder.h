// What the game scene needs to know to build one boat: the fields of the
// boat's features that CreateBoat reads, and the boat's catalogue entry.
// A plain value; the entry is borrowed from the game data base.
#pragma once

#include <string>

class TDataEntity;

struct TBoatOrder {
    int Assembly = 1;  // "boat<Assembly>assembly.xml"
    std::string Name;  // catalogue name, also the boat node's
    int Seats = 0;     // driver's seat included
    int Skin = 0;      // 1-based; 0 keeps the model's own textures
    int Horn = 0;      // catalogue index of the horn
    int Mascot = 0;    // 0 none, else "passenger<Mascot>.am"
    int Stickers = 0;  // 0 none, else the sticker set
    int NitroSlots = 0;
    bool MotorUpgrade = false;
    bool RudderUpgrade = false;
    const TDataEntity* Entity = nullptr;  // the catalogue entry, or none
};

// The order of the catalogue entry's boat (the entry of that assembly) in
// the skin: its name ("Name", else the entry's own), seats and nitro slots
// as the entry gives them; everything else as a new order has it.
TBoatOrder CatalogueBoatOrder(const TDataEntity& entry, int assembly, int skin);
