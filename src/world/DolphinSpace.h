// The process-wide keeper of the map's dolphin pods.
//
// Stand-in: the pods, their timer and the animals come with the game
// world's dolphins; until then a map has none, and populating and clearing
// change nothing. One instance, owned by the game manager (which outlives
// every session) and reached through DolphinSpace while it lives.
#pragma once

class TDolphinSpace final {
public:
    TDolphinSpace();
    ~TDolphinSpace();
    TDolphinSpace(const TDolphinSpace&) = delete;
    TDolphinSpace& operator=(const TDolphinSpace&) = delete;

    // One pod per "Dolphins" entry of the current map.
    void Populate() {}
    // Frees every pod; the session's stop calls it.
    void Clear() {}
};

extern TDolphinSpace* DolphinSpace;
