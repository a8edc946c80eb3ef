#include "core/IniFile.h"

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/PathMapping.h"

// Byte mode: INI values are the game's 8-bit text, no wide conversion wanted.
#define SI_NO_CONVERSION
// Debian's header holds the template bodies behind this switch; without it
// the program would need the packaged library and its ICU dependency.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
#include <fstream>
#include <iterator>

class CSimpleIniAWrapper : public CSimpleIniA {
public:
    CSimpleIniAWrapper() : CSimpleIniA(/*isUtf8*/ false, /*multiKey*/ false, /*multiLine*/ false) { SetSpaces(false); }
};

namespace {

std::string_view Unquoted(std::string_view value)
{
    value = TrimBlanks(value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

TIniFile::TIniFile(std::string fileName) : Name(std::move(fileName)), Ini(std::make_unique<CSimpleIniAWrapper>())
{
    if (Name.empty()) return;
    std::ifstream stream(ResolvePath(Name), std::ios::binary);
    if (!stream) return;
    std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    // SimpleIni in byte mode would keep a UTF-8 mark in the first section name.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    Ini->LoadData(text.data(), text.size());
}

TIniFile::~TIniFile() = default;

std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const
{
    const char* value = Ini->GetValue(std::string(section).c_str(), std::string(key).c_str(), nullptr);
    if (!value) return std::string(fallback);
    return std::string(Unquoted(value));
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const
{
    return StrToIntDef(ReadString(section, key, ""), fallback);
}

double TIniFile::ReadFloat(std::string_view section, std::string_view key, double fallback) const
{
    return StrToFloatDef(ReadString(section, key, ""), fallback);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const
{
    bool value = fallback;
    return TryStrToBool(ReadString(section, key, ""), value) ? value : fallback;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    Ini->SetValue(std::string(section).c_str(), std::string(key).c_str(), std::string(value).c_str());
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value)
{
    WriteString(section, key, IntToStr(value));
}

void TIniFile::WriteFloat(std::string_view section, std::string_view key, double value)
{
    WriteString(section, key, FloatToStr(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::SectionExists(std::string_view section) const
{
    return Ini->GetSection(std::string(section).c_str()) != nullptr;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const
{
    return Ini->GetValue(std::string(section).c_str(), std::string(key).c_str(), nullptr) != nullptr;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const
{
    CSimpleIniA::TNamesDepend keys;
    Ini->GetAllKeys(std::string(section).c_str(), keys);
    keys.sort(CSimpleIniA::Entry::LoadOrder());
    std::vector<std::string> result;
    for (const auto& entry : keys) result.emplace_back(entry.pItem);
    return result;
}

std::vector<std::string> TIniFile::ReadSections() const
{
    CSimpleIniA::TNamesDepend sections;
    Ini->GetAllSections(sections);
    sections.sort(CSimpleIniA::Entry::LoadOrder());
    std::vector<std::string> result;
    for (const auto& entry : sections) result.emplace_back(entry.pItem);
    return result;
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key)
{
    Ini->Delete(std::string(section).c_str(), std::string(key).c_str(), true);
}

void TIniFile::EraseSection(std::string_view section) { Ini->Delete(std::string(section).c_str(), nullptr); }

void TIniFile::UpdateFile()
{
    if (Name.empty()) return;
    std::string text;
    if (Ini->Save(text, false) < 0) throw EEngineError(Name + ": cannot be written");
    std::ofstream stream(ResolvePath(Name), std::ios::binary | std::ios::trunc);
    stream << text;
    stream.flush();
    if (!stream) throw EEngineError(Name + ": cannot be written");
}
