#include "app/Language.h"

#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/PathMapping.h"
#include "core/TextEncoding.h"
#include "gui/GuiFramework.h"
#include "gui/TextSprite.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

TLanguage* Language = nullptr;

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view TrimLeftBlanks(std::string_view text)
{
    size_t start = 0;
    while (start < text.size() && IsBlank(text[start])) ++start;
    return text.substr(start);
}

std::string_view TrimRightBlanks(std::string_view text)
{
    size_t end = text.size();
    while (end > 0 && IsBlank(text[end - 1])) --end;
    return text.substr(0, end);
}

std::string NoTranslation(const std::string& symbol, const std::string& regionId)
{
    return Format("Language: No translation for symbol %s (%s)", symbol.c_str(), regionId.c_str());
}

}  // namespace

TLanguage::TLanguage()
{
    ENGINE_ASSERT(Language == nullptr, "Only one instance of TLanguage allowed");
    Language = this;
}

TLanguage::~TLanguage()
{
    if (Console) Console->UnregisterListener(this);
    if (Language == this) Language = nullptr;
}

void TLanguage::Initialize(const std::string& regionId)
{
    RegionId = regionId;
    LoadLanguageFile("Language." + regionId);
    if (Console) {
        Console->RegisterListener("Language", this);
        Console->Log("Language", "Initialized in region " + regionId, true);
    }
}

void TLanguage::LoadLanguageFile(const std::string& fileName)
{
    ENGINE_ASSERT(FileServices != nullptr, "TLanguage.LoadLanguageFile: no file services for " + fileName);
    const std::string path = FileServices->FindFile(fileName);
    std::ifstream stream(path, std::ios::binary);
    if (!stream) throw EEngineError(path + ": cannot be read");
    std::ostringstream content;
    content << stream.rdbuf();
    if (stream.bad()) throw EEngineError(path + ": cannot be read");
    const std::string text = content.str();

    // Lines end at LF, CR LF or a lone CR.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        ParseLine(std::string_view(text).substr(start, end - start));
        start = end;
        if (start < text.size() && text[start] == '\r') ++start;
        if (start < text.size() && text[start] == '\n') ++start;
    }
}

void TLanguage::ParseLine(std::string_view line)
{
    // Editors put the mark on the first line; it is tested on every line.
    if (line.starts_with(ByteOrderMark)) line.remove_prefix(ByteOrderMark.size());
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return;
    TLanguagePair pair;
    pair.Symbol = std::string(TrimLeftBlanks(line.substr(0, equals)));
    pair.Text = Utf8ToWin1252(TrimRightBlanks(line.substr(equals + 1)));
    Pairs.push_back(std::move(pair));
}

std::string TLanguage::Translate(const std::string& symbol) const
{
    for (const TLanguagePair& pair : Pairs)
        if (pair.Symbol == symbol) return pair.Text;
    throw std::runtime_error(NoTranslation(symbol, RegionId));
}

void TLanguage::TranslateLines(const std::string& symbol, std::vector<std::string>& lines) const
{
    for (const TLanguagePair& pair : Pairs) {
        if (pair.Symbol != symbol) continue;
        if (pair.Text.empty()) break;
        SplitLines(pair.Text, lines);
        return;
    }
    throw std::runtime_error(NoTranslation(symbol, RegionId));
}

std::string TLanguage::GetTextByIndex(int32_t position) const
{
    if (position < 0 || static_cast<size_t>(position) >= Pairs.size())
        throw std::out_of_range(Format("List index out of bounds (%d)", position));
    return Pairs[static_cast<size_t>(position)].Text;
}

void TLanguage::GetLinesByIndex(int32_t position, std::vector<std::string>& lines) const
{
    SplitLines(GetTextByIndex(position), lines);
}

// Every "|" closes a line, even an empty one; the piece after the last "|"
// is a line only when it is not empty, so a closing "|" adds nothing.
void TLanguage::SplitLines(std::string_view text, std::vector<std::string>& lines)
{
    lines.clear();
    text = TrimRightBlanks(text);
    size_t start = 0;
    for (size_t bar = text.find('|'); bar != std::string_view::npos; bar = text.find('|', start)) {
        lines.emplace_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
}

void TLanguage::TranslateComponent(TGuiComponent* component) const
{
    if (auto* sprite = dynamic_cast<TTextSprite*>(component); sprite != nullptr && sprite->Localize) {
        std::vector<std::string> lines = sprite->GetLines();
        if (!lines.empty()) {
            const std::string symbol = lines.front();
            TranslateLines(symbol, lines);
            sprite->SetLines(lines);
        }
    }
    for (int i = 0; i < component->GetChildCount(); ++i) TranslateComponent(component->GetChild(i));
}

void TLanguage::TranslateGui(TGuiFramework* framework) const
{
    if (framework == nullptr) framework = GetGuiFramework();
    if (framework == nullptr) throw EEngineError("TLanguage.TranslateGui: TGuiFramework not assigned.");
    for (int i = 0; i < framework->GetFrameCount(); ++i) TranslateComponent(framework->GetFrame(i));
}

void TLanguage::ExecuteCommand(const std::vector<std::string>& tokens)
{
    if (tokens.empty() || tokens[0] != "translate") return;
    // A definition without argument types lets "translate" arrive alone.
    std::string reply = "- Symbol not found";
    if (tokens.size() > 1) {
        try {
            reply = "- Translation: " + Translate(tokens[1]);
        } catch (const std::runtime_error&) {
        }
    }
    if (Console) Console->WriteLine(reply, true);
}
