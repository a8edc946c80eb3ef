#include "flow/SaveFileAlbum.h"

#include "core/PathMapping.h"

#include <cstdio>
#include <set>

std::string MakeAlbumSignature(std::string_view playerName)
{
    std::string signature;
    for (const char c : playerName) {
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9')) signature += lower;
    }
    return signature;
}

bool IsSafeAlbumSignature(std::string_view signature)
{
    if (signature.empty()) return false;
    for (const char c : signature)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

std::string UniqueAlbumSignature(const TXMLProfiles& profiles, int profileIndex, std::string_view playerName)
{
    const TSaveList<TXMLProfile> list = profiles.Profiles();
    const int count = list.Count();
    // A query: no Album element is made where none is.
    if (profileIndex >= 0 && profileIndex < count && list.Item(profileIndex).HasChildElement("Album")) {
        const std::string stored = list.Item(profileIndex).Album().Signature();
        if (IsSafeAlbumSignature(stored)) return stored;
    }
    std::set<std::string> taken;
    for (int i = 0; i < count; ++i) {
        if (i == profileIndex) continue;
        const TXMLProfile other = list.Item(i);
        if (!other.HasChildElement("Album")) continue;
        const std::string stored = other.Album().Signature();
        if (IsSafeAlbumSignature(stored)) taken.insert(stored);
    }
    std::string base = MakeAlbumSignature(playerName);
    if (base.empty()) base = "player";
    if (!taken.count(base)) return base;
    for (int number = 2;; ++number) {
        const std::string candidate = base + std::to_string(number);
        if (!taken.count(candidate)) return candidate;
    }
}

std::string PhotoFileName(std::string_view signature, int id, bool thumbnail)
{
    if (!IsSafeAlbumSignature(signature)) return {};
    return "p_" + std::string(signature) + "_" + std::to_string(id) + (thumbnail ? "_th" : "") + ".jpg";
}

void DeletePhotoFiles(const std::string& albumFolder, std::string_view signature, int id,
                      const std::function<void(const std::string& source, const std::string& text)>& log)
{
    if (!IsSafeAlbumSignature(signature)) {
        if (log)
            log("Photo", "Photo " + std::to_string(id) + " has no usable signature (\"" + std::string(signature) +
                             "\"): no file deleted");
        return;
    }
    for (const bool thumbnail : {true, false}) {
        const std::string name = PhotoFileName(signature, id, thumbnail);
        const std::string path = albumFolder + name;
        if (!FileExists(path) || std::remove(ResolvePath(path).c_str()) != 0) {
            if (log) log("Photo", name + " already deleted");
        }
    }
}
