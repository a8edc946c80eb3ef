// Writes a signed save file: one profile per player name, each a copy of the
// first profile of the template, with its album signature, and the integrity
// digest stored, exactly as the game writes it. For tests and the launcher.
//
//     MakeSaveFile <NewProfile.xml> <Profiles.xml> [--salt <salt>]
//                  [--album <album folder>] [name...]
//
// Names are given in UTF-8; without any, one profile keeps the template's.
// --album gives the first profile three photos, their pictures and
// thumbnails written into the album folder as the game writes them.
#include "core/Conversions.h"
#include "core/ImageFileData.h"
#include "flow/SaveFileAlbum.h"
#include "flow/SaveFileDocument.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A sea under a sky of the photo's own hue, with a sail: enough to tell the
// three apart.
void WritePhoto(const std::string& fileName, int width, int height, int number, int quality)
{
    TImageFileData image;
    image.Format = ImageFormatBGR;
    image.Width = width;
    image.Height = height;
    image.Pixels.resize(size_t(width) * height * 3);
    const float hues[3][3] = {{0.95f, 0.55f, 0.30f}, {0.45f, 0.70f, 0.95f}, {0.60f, 0.85f, 0.50f}};
    const float* sky = hues[(number - 1) % 3];
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows are stored bottom-up: row 0 is the bottom of the picture.
            const float up = float(y) / float(height);
            const float across = float(x) / float(width);
            float r, g, b;
            if (up > 0.4f) {
                r = sky[0] * up;
                g = sky[1] * up;
                b = sky[2] * up;
            } else {
                r = 0.05f;
                g = 0.20f + 0.3f * up;
                b = 0.35f + 0.5f * up;
            }
            const float sail = (up > 0.4f && up < 0.7f && across > 0.3f + 0.1f * number &&
                                across < 0.3f + 0.1f * number + (0.7f - up) * 0.4f)
                                   ? 1.0f
                                   : 0.0f;
            uint8_t* p = &image.Pixels[(size_t(y) * width + x) * 3];
            p[0] = uint8_t(255 * (b + (1 - b) * sail));
            p[1] = uint8_t(255 * (g + (1 - g) * sail));
            p[2] = uint8_t(255 * (r + (1 - r) * sail));
        }
    image.SaveJPEG(fileName, quality, true);
}

void AddAlbumPhotos(const TXMLProfile& profile, const std::string& albumFolder)
{
    std::filesystem::create_directories(albumFolder);
    const std::string signature = profile.Album().Signature();
    for (int id = 1; id <= 3; ++id) {
        const TXMLPhoto photo = profile.Album().Photos().Add();
        photo.SetId(id);
        photo.SetPublish(false);
        photo.SetUploaded(false);
        WritePhoto(albumFolder + "/" + PhotoFileName(signature, id, false), 640, 480, id, 95);
        WritePhoto(albumFolder + "/" + PhotoFileName(signature, id, true), 256, 256, id, 100);
    }
    profile.Album().SetLastId(3);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: %s <NewProfile.xml> <Profiles.xml> [--salt <salt>] [--album <album folder>] [name...]\n",
                     argv[0]);
        return 2;
    }
    try {
        std::string salt = DefaultIntegritySalt;
        std::string albumFolder;
        std::vector<std::string> names;
        for (int i = 3; i < argc; ++i) {
            const std::string argument = argv[i];
            if (argument == "--salt" && i + 1 < argc)
                salt = argv[++i];
            else if (argument == "--album" && i + 1 < argc)
                albumFolder = argv[++i];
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
        if (!albumFolder.empty()) AddAlbumPhotos(root.Profiles().Item(0), albumFolder);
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
