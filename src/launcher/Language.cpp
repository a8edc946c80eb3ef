#include "launcher/Language.h"

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/IniFile.h"
#include "core/PathMapping.h"

#include <fstream>

namespace launcher {

TLanguage* Language = nullptr;

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

TLanguage::TLanguage()
{
    if (Language != nullptr) throw EEngineError("The launcher's language table exists already");
    Language = this;
}

TLanguage::~TLanguage()
{
    if (Language == this) Language = nullptr;
}

void TLanguage::LoadLanguage(const std::string& path)
{
    const std::string extension = ExtractFileExt(path);
    LanguageId = extension.empty() ? std::string() : extension.substr(1);
    LoadFromFile(path);
}

void TLanguage::LoadFromFile(const std::string& path)
{
    if (!FileExists(path)) throw EEngineError("File not found: " + path);
    std::ifstream stream(ResolvePath(path), std::ios::binary);
    if (!stream) throw EEngineError(path + ": cannot be read");
    std::vector<TLanguagePair> entries;
    std::string line;
    while (std::getline(stream, line)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        size_t keyStart = 0;
        while (keyStart < equals && IsBlank(line[keyStart])) ++keyStart;
        size_t valueEnd = line.size();
        while (valueEnd > equals + 1 && IsBlank(line[valueEnd - 1])) --valueEnd;
        entries.push_back({line.substr(keyStart, equals - keyStart), line.substr(equals + 1, valueEnd - equals - 1)});
    }
    if (stream.bad()) throw EEngineError(path + ": cannot be read");
    Entries = std::move(entries);
}

std::string TLanguage::GetText(std::string_view key) const
{
    for (const TLanguagePair& pair : Entries)
        if (pair.Key == key) return pair.Value;
    return {};
}

std::string RegionIdAt(const TIniFile& charsets, int index)
{
    const std::vector<std::string> ids = charsets.ReadSection("Regions");
    if (index < 0 || index >= static_cast<int>(ids.size())) return {};
    return ids[static_cast<size_t>(index)];
}

int RegionIndexOf(const TIniFile& charsets, std::string_view id)
{
    const std::vector<std::string> ids = charsets.ReadSection("Regions");
    for (size_t i = 0; i < ids.size(); ++i)
        if (SameText(ids[i], id)) return static_cast<int>(i);
    return -1;
}

std::vector<std::string> RegionNames(const TIniFile& charsets)
{
    std::vector<std::string> names;
    for (const std::string& id : charsets.ReadSection("Regions"))
        names.push_back(charsets.ReadString("Regions", id, id));
    return names;
}

}  // namespace launcher
