// The INI object that System.ini, Engine.ini and the launcher's files are read
// through.
//
// The file is read once at construction; reads and writes then work on the
// object in memory, and UpdateFile writes it back whole, keeping comments,
// unknown sections and keys. Section and key names are compared without
// regard to case; values are trimmed of blanks and of one pair of enclosing
// quotes, as Windows reads them. An object bound to an empty name, or to a
// file that does not exist, starts empty: every read yields its default.
// The name may be spelled the data's way ("\" and any letter case).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CSimpleIniAWrapper;

class TIniFile {
public:
    explicit TIniFile(std::string fileName);
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const std::string& FileName() const { return Name; }

    // A present key with an empty value reads as "" (not the default).
    std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) const;
    // A value that does not convert reads as the default.
    int ReadInteger(std::string_view section, std::string_view key, int fallback) const;
    double ReadFloat(std::string_view section, std::string_view key, double fallback) const;
    // "1"/"0", any number, or "True"/"False".
    bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteFloat(std::string_view section, std::string_view key, double value);
    // Written as "1" or "0".
    void WriteBool(std::string_view section, std::string_view key, bool value);

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    // The keys of a section in file order (keys added later come last).
    std::vector<std::string> ReadSection(std::string_view section) const;
    std::vector<std::string> ReadSections() const;
    void DeleteKey(std::string_view section, std::string_view key);
    void EraseSection(std::string_view section);

    // Writes the object to its file. Raises EEngineError naming the file when
    // it cannot be written; an object without a file name writes nothing.
    void UpdateFile();

private:
    std::string Name;
    std::unique_ptr<CSimpleIniAWrapper> Ini;
};
