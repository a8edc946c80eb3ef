// Small helpers the session windows share: language texts by position and
// by symbol, the window's own text sprites, and messages to an owner.
//
// The language lookups give an empty text without a language table or for a
// position or symbol the table does not hold: a missing line of the data
// shows as a blank, never as a failed window. Main thread only.
#pragma once

#include "ui/GeneralWindow.h"

#include <string>
#include <vector>

class TTextSprite;

namespace WindowTexts {

std::string Text(int position);
// The text at that position split at "|".
std::vector<std::string> Lines(int position);
std::string Translation(const std::string& symbol);
std::vector<std::string> TranslatedLines(const std::string& symbol);
// Every occurrence of key replaced.
std::string Replace(std::string text, const std::string& key, const std::string& value);
std::vector<std::string> Split(const std::string& text);
// The window's component of that name, which must be a text; fails
// "Component <name> is no text".
TTextSprite* TextOf(const TGeneralWindow& window, const std::string& name);
// "name" with code 0 as a message (event 5) to the listener, if any.
void Send(IInputEventListener* listener, const std::string& name);
void PlaySound(const std::string& name);

}  // namespace WindowTexts
