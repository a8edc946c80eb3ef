// The game manager's profiles: loaded at start, saved safely.
#include "flow/GameManager.h"

#include "core/FileServices.h"
#include "core/MessageBoxHook.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Boxes;

void RecordBox(const std::string& title, const std::string& text) { Boxes.push_back(title + "|" + text); }

struct TProfilesRig {
    TProfilesRig() : Folder("manager")
    {
        Folder.Write("System.ini", "[General]\n");
        Boxes.clear();
        SetMessageBoxHook(RecordBox);
    }
    ~TProfilesRig() { SetMessageBoxHook(nullptr); }
    TTempFolder Folder;
};

}  // namespace

TEST(TGameManager, ProfilesMissingTamperedAndSaved)
{
    TProfilesRig rig;
    {
        TFileServices files(rig.Folder.Root);
        TGameManager manager;
        manager.SaveProfiles(true);  // before any load: nothing to write
        EXPECT_FALSE(rig.Folder.Exists("Game/Profiles.xml"));
        manager.LoadProfiles();
        EXPECT_EQ(manager.Profiles()->Root().Profiles().Count(), 0);
        manager.Profiles()->Root().Profiles().Add().SetPlayerName("Anna");
        manager.SaveProfiles(false);
        EXPECT_TRUE(rig.Folder.Exists("Game/Profiles.xml"));
        manager.LoadProfiles();
        EXPECT_EQ(manager.Profiles()->Root().Profiles().Item(0).PlayerName(), "Anna");
        EXPECT_TRUE(Boxes.empty());
    }
    std::string text = rig.Folder.Read("Game/Profiles.xml");
    text.replace(text.find("Anna"), 4, "Anne");
    rig.Folder.Write("Game/Profiles.xml", text);
    TFileServices files(rig.Folder.Root);
    TGameManager manager;
    manager.LoadProfiles();
    EXPECT_EQ(Boxes, (std::vector<std::string>{"Integrity check failed!|Game state file was corrupted. If it's your "
                                               "work, then put it back otherwise is all lost, sorry..."}));
    EXPECT_EQ(manager.Profiles()->Root().Profiles().Count(), 0);
    EXPECT_EQ(manager.SelectedProfile, -1);
    EXPECT_EQ(rig.Folder.Read("Game/Profiles.xml"), text);
}

TEST(TGameManager, TheSaltComesFromSystemIni)
{
    TProfilesRig rig;
    rig.Folder.Write("System.ini", "[Profiles]\nIntegritySalt=pepper\n");
    {
        TFileServices files(rig.Folder.Root);
        TGameManager manager;
        manager.LoadProfiles();
        manager.SaveProfiles(false);
    }
    const std::unique_ptr<TXmlDocument> document = LoadProfilesDocument(rig.Folder.Path("Game/Profiles.xml"));
    const TXMLProfiles root = document->DocumentElement().As<TXMLProfiles>();
    EXPECT_TRUE(VerifyProfilesIntegrity(root, "pepper"));
    EXPECT_FALSE(VerifyProfilesIntegrity(root, DefaultIntegritySalt));
}
