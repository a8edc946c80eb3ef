// The save file "Profiles.xml": parsed as the game and the launcher load it,
// checked, every profile read through its records, and written back. The
// text the serialiser writes must read back to the same text, or a file the
// game just saved would fail its own check.
#include "FuzzSupport.h"

#include "flow/SaveFileAlbum.h"
#include "flow/SaveFileDocument.h"
#include "flow/SaveFileRecords.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Fuzz::WriteInput(data, size, "Profiles.xml");
    Fuzz::Expect([&] {
        const std::unique_ptr<TXmlDocument> document = LoadProfilesDocument(path);
        const TXMLProfiles root = document->DocumentElement().As<TXMLProfiles>();
        VerifyProfilesIntegrity(root, DefaultIntegritySalt);
        const std::string text = SerializeProfiles(root);
        const std::unique_ptr<TXmlDocument> again = LoadProfilesDocument(Fuzz::WriteFile("Again.xml", text));
        if (SerializeProfiles(again->DocumentElement().As<TXMLProfiles>()) != text) std::abort();

        for (int i = 0; i < root.Profiles().Count(); ++i) {
            const TXMLProfile profile = root.Profiles().Item(i);
            UniqueAlbumSignature(root, i, profile.PlayerName());
            Fuzz::Expect([&] { WriteProfileRecord(profile, ReadProfileRecord(profile)); });
            Fuzz::Expect([&] { WriteStatsRecord(profile.Stats(), ReadStatsRecord(profile.Stats()), false); });
            Fuzz::Expect([&] { WriteSettingsRecord(profile.Settings(), ReadSettingsRecord(profile.Settings())); });
            Fuzz::Expect([&] { WriteAlbumRecord(profile.Album(), ReadAlbumRecord(profile.Album())); });
        }
        StoreProfilesIntegrity(root, DefaultIntegritySalt);
        const std::string written = SerializeProfiles(root);
        const std::unique_ptr<TXmlDocument> saved = LoadProfilesDocument(Fuzz::WriteFile("Saved.xml", written));
        if (!VerifyProfilesIntegrity(saved->DocumentElement().As<TXMLProfiles>(), DefaultIntegritySalt)) std::abort();
    });
    return 0;
}
