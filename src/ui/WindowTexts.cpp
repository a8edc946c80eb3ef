#include "ui/WindowTexts.h"

#include "app/Language.h"
#include "core/EngineError.h"
#include "gui/TextSprite.h"
#include "sound/SoundEnvironment.h"

#include <stdexcept>

namespace WindowTexts {

std::string Text(int position)
{
    if (Language == nullptr) return {};
    try {
        return Language->GetTextByIndex(position);
    } catch (const std::out_of_range&) {
        return {};
    }
}

std::vector<std::string> Lines(int position) { return Split(Text(position)); }

std::string Translation(const std::string& symbol)
{
    if (Language == nullptr) return {};
    try {
        return Language->Translate(symbol);
    } catch (const std::runtime_error&) {
        return {};
    }
}

std::vector<std::string> TranslatedLines(const std::string& symbol) { return Split(Translation(symbol)); }

std::string Replace(std::string text, const std::string& key, const std::string& value)
{
    if (key.empty()) return text;
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> lines;
    TLanguage::SplitLines(text, lines);
    return lines;
}

TTextSprite* TextOf(const TGeneralWindow& window, const std::string& name)
{
    auto* text = dynamic_cast<TTextSprite*>(window.FindSprite(name));
    if (text == nullptr) AssertionFailed("Component " + name + " is no text", __FILE__, __LINE__);
    return text;
}

void Send(IInputEventListener* listener, const std::string& name)
{
    if (listener == nullptr) return;
    const TMessageReader message(name, 0);
    listener->OnInputEvent(message, InputEventMessage);
}

void PlaySound(const std::string& name)
{
    if (SoundEnvironment != nullptr) SoundEnvironment->PlayInterfaceSound(name);
}

}  // namespace WindowTexts
