// Writes a signed save file: one profile per player name, each a copy of the
// first profile of the template, with its album signature, and the integrity
// digest stored, exactly as the game writes it. For tests and the launcher.
//
//     MakeSaveFile <NewProfile.xml> <Profiles.xml> [--salt <salt>] [name...]
//
// Names are given in UTF-8; without any, one profile keeps the template's.
#include "core/Conversions.h"
#include "flow/SaveFileAlbum.h"
#include "flow/SaveFileDocument.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <NewProfile.xml> <Profiles.xml> [--salt <salt>] [name...]\n", argv[0]);
        return 2;
    }
    try {
        std::string salt = DefaultIntegritySalt;
        std::vector<std::string> names;
        for (int i = 3; i < argc; ++i) {
            const std::string argument = argv[i];
            if (argument == "--salt" && i + 1 < argc)
                salt = argv[++i];
            else
                names.push_back(argument);
        }
        const std::unique_ptr<TXmlDocument> source = LoadProfilesDocument(argv[1]);
        const TXMLProfiles templates = source->DocumentElement().As<TXMLProfiles>();
        if (templates.Profiles().Count() == 0) throw std::runtime_error(std::string(argv[1]) + ": no <Profile>");
        const TXMLProfile model = templates.Profiles().Item(0);
        if (names.empty()) names.push_back(model.PlayerName());

        const std::unique_ptr<TXmlDocument> document = NewProfilesDocument(argv[2]);
        const TXMLProfiles root = document->DocumentElement().As<TXMLProfiles>();
        for (const std::string& name : names) {
            const TXMLProfile profile = root.AddCopy(model);
            profile.SetPlayerName(name);
            profile.Album().SetSignature(UniqueAlbumSignature(root, root.Profiles().Count() - 1, name));
        }
        StoreProfilesIntegrity(root, salt);
        const std::filesystem::path folder = std::filesystem::path(argv[2]).parent_path();
        if (!folder.empty()) std::filesystem::create_directories(folder);
        WriteProfilesFile(root, argv[2], false);
        std::printf("%s: %d profiles, integrity %s\n", argv[2], root.Profiles().Count(), root.Integrity().c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "MakeSaveFile: %s\n", error.what());
        return 1;
    }
}
