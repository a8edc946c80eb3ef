// The launcher's own translation table: "Configs\Language.<id>" of the
// program folder, one "key=value" entry a line, looked up by exact key.
//
// This is a small class of the launcher alone (the game's table class is a
// separate one of the game), so it lives in its own namespace. One instance
// at a time: the constructor sets `launcher::Language`, the destructor clears
// it. The entries are owned by the table and live as long as it does. Texts
// stay UTF-8, which the window toolkit takes as it is.
//
// Charsets.ini's [Regions] lists the languages: RegionIdAt and RegionIndexOf
// read it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class TIniFile;

namespace launcher {

struct TLanguagePair {
    std::string Key;    // leading blanks removed, trailing ones kept
    std::string Value;  // trailing blanks removed, leading ones kept
};

class TLanguage final {
public:
    TLanguage();
    ~TLanguage();
    TLanguage(const TLanguage&) = delete;
    TLanguage& operator=(const TLanguage&) = delete;

    // Takes the id from the name's extension and reads the file. A file that
    // does not exist or cannot be read raises EEngineError naming it.
    void LoadLanguage(const std::string& path);
    void LoadFromFile(const std::string& path);

    // The value of the first entry whose key equals `key` exactly; "" when
    // there is none.
    std::string GetText(std::string_view key) const;

    const std::string& Id() const { return LanguageId; }
    const std::vector<TLanguagePair>& Pairs() const { return Entries; }

private:
    std::string LanguageId;
    std::vector<TLanguagePair> Entries;
};

extern TLanguage* Language;

// The key of the index-th line of [Regions]; "" out of range.
std::string RegionIdAt(const TIniFile& charsets, int index);
// The position of `id` among the keys of [Regions], without regard to case;
// -1 when absent.
int RegionIndexOf(const TIniFile& charsets, std::string_view id);
// What the language list shows for each line of [Regions], in file order.
std::vector<std::string> RegionNames(const TIniFile& charsets);

}  // namespace launcher
