#include "ui/MainMenu.h"

#include "app/Language.h"
#include "app/MainWindow.h"
#include "core/Console.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/SceneNode.h"
#include "engine/Engine.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/ProfileSettings.h"
#include "gui/FontManager.h"
#include "gui/GuiButton.h"
#include "gui/GuiFramework.h"
#include "gui/GuiLayoutFile.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "sound/SoundBuffer.h"
#include "sound/SoundEnvironment.h"
#include "sound/SoundManager.h"
#include "sound/SoundSceneBuilder.h"
#include "ui/BonusScreen.h"
#include "ui/MenuScreen.h"
#include "ui/MultiPlayerScreens.h"
#include "ui/OptionsScreen.h"
#include "ui/ProfileScreens.h"
#include "ui/SinglePlayerScreens.h"

#include <algorithm>
#include <cstdio>

TMainMenu* MainMenu = nullptr;

namespace {

// The layout's virtual screen until the file sets its own.
constexpr float MenuWidth = 640;
constexpr float MenuHeight = 480;
constexpr float LayoutWidth = 640;

constexpr const char* BuildVersion = "0.9.31";
constexpr float MasterGain = 0.4f;
// The music gain of the menu while no profile is selected.
constexpr float MenuMusicGain = 0.55f;
constexpr float CrossFadeSpeed = 0.75f;
constexpr float BlankFadeSpeed = 0.8f;

// Language lines.
constexpr int LineProfile = 342;
constexpr int LineNoProfile = 411;
constexpr int LineKeyYes = 76;
constexpr int LineKeyNo = 66;

constexpr int HintIconBlank = 10;

void Log(const std::string& text)
{
    if (Console != nullptr) Console->Log("MainMenu", text);
}

bool SoundEnabled() { return SoundManager != nullptr && !SoundManager->Disabled; }

std::string Text(int line) { return Language != nullptr ? Language->GetTextByIndex(line) : std::string(); }

template <class T>
T* FindIn(TGuiFramework& framework, const std::string& name)
{
    for (int i = 0; i < framework.GetFrameCount(); ++i)
        if (auto* found = dynamic_cast<T*>(framework.GetFrame(i)->FindComponent(name))) return found;
    return nullptr;
}

template <class T>
T* Require(TGuiFramework& framework, const std::string& name)
{
    T* found = FindIn<T>(framework, name);
    if (found == nullptr) AssertionFailed("Menu: " + name + " not found", __FILE__, __LINE__);
    return found;
}

}  // namespace

// Hints ------------------------------------------------------------------------------

TMenuHint::TMenuHint(TGuiFramework& framework, int n)
    : Caption(Require<TTextSprite>(framework, "Hint" + std::to_string(n) + "Capt")),
      Key(Require<TGuiButton>(framework, "Hint" + std::to_string(n) + "_Key1"))
{
}

void TMenuHint::Show(const std::string& text, int key)
{
    Caption->SetText(text);
    Caption->Visible = true;
    Key->Visible = true;
    if (key >= 0 && key <= 9) {
        Key->SetIconIndex(key);
        Key->SetCaption("");
    } else if (key == HintKeyEsc || key == HintKeyDel) {
        Key->SetIconIndex(HintIconBlank);
        Key->SetCaption(key == HintKeyEsc ? "Esc" : "Del");
    } else {
        AssertionFailed("No caption for hint", __FILE__, __LINE__);
    }
}

void TMenuHint::Hide()
{
    Caption->Visible = false;
    Key->Visible = false;
}

// The menu -------------------------------------------------------------------------

TMainMenu::TMainMenu()
{
    ENGINE_ASSERT(MainMenu == nullptr, "Only one instance of TMainMenu allowed");
    MainMenu = this;
    GameMenu = this;
}

TMainMenu::~TMainMenu()
{
    if (InputManager != nullptr) InputManager->UnbindListener(this);
    // The engine's slot must not keep a framework that is gone.
    if (Engine != nullptr && Framework != nullptr && Engine->GuiFramework == Framework.get())
        Engine->SetGuiFramework(PreviousFramework);
    // The windows free their sprites out of the framework: they go first.
    Dialog.reset();
    for (auto& screen : Screens) screen.reset();
    for (auto& hint : Hints) hint.reset();
    HeldTextures.clear();
    Framework.reset();
    if (GameMenu == this) GameMenu = nullptr;
    if (MainMenu == this) MainMenu = nullptr;
}

void TMainMenu::LoadGui()
{
    ENGINE_ASSERT(FileServices != nullptr && Engine != nullptr, "TMainMenu.LoadGui: no engine");
    // 1. The menu's framework is the engine's while the screens are built.
    TGuiFramework* previous = Engine->GuiFramework;
    Framework = std::make_unique<TGuiFramework>(MenuWidth, MenuHeight);
    Engine->SetGuiFramework(Framework.get());
    struct TGiveBack {
        TGuiFramework* Previous;
        ~TGiveBack() { Engine->SetGuiFramework(Previous); }
    } giveBack{previous};
    if (MainWindow != nullptr) MainWindow->FitGuiToWindow();
    const std::string layout = FileServices->FindFile("menu.xml");
    LoadGuiFile(*Framework, layout, true);
    if (Language != nullptr) Language->TranslateGui(Framework.get());
    Log("Layout " + layout + " loaded");

    // 2. The pictures.
    CurrentBackground = FindIn<TSprite>(*Framework, "CurrentBackground");
    NextBackground = FindIn<TSprite>(*Framework, "NextBackground");
    Background = FindIn<TSprite>(*Framework, "Background");
    if (Background == nullptr) AssertionFailed("Menu: Background not found", __FILE__, __LINE__);
    ENGINE_ASSERT(CurrentBackground != nullptr && NextBackground != nullptr,
                  "Menu: CurrentBackground or NextBackground not found");
    Background->Visible = true;
    Blank = Require<TSprite>(*Framework, "Blank");
    Blank->SetSizeCoord(0, Framework->Width);
    Blank->Visible = false;
    const float margin = (Framework->Width - LayoutWidth) * 0.5f;
    if (auto* left = FindIn<TTransformableGuiComponent>(*Framework, "LeftBar")) left->SetSizeCoord(0, margin);
    if (auto* right = FindIn<TTransformableGuiComponent>(*Framework, "RightBar")) {
        right->SetSizeCoord(0, margin);
        right->SetPivotCoord(0, margin);
    }

    // 3. Hints, captions and the version.
    for (int n = 1; n <= 5; ++n) Hints[static_cast<size_t>(n - 1)] = std::make_unique<TMenuHint>(*Framework, n);
    ActiveProfileCapt = Require<TTextSprite>(*Framework, "ActiveProfileCapt");
    ActiveProfilePop = Require<TTextSprite>(*Framework, "ActiveProfilePop");
    ActiveProfileMoney = Require<TTextSprite>(*Framework, "ActiveProfileMoney");
    auto* version = Require<TTextSprite>(*Framework, "BuildVersion");
    version->SetText(BuildVersion);
    version->Visible = true;

    // 4. The screens in the order of their ids, then the dialog.
    Screens[ScreenProfiles] = std::make_unique<TProfilesScreen>();
    Screens[ScreenNewProfile] = std::make_unique<TNewProfileScreen>();
    Screens[ScreenCenter] = std::make_unique<TCenterScreen>();
    Screens[ScreenSingle] = std::make_unique<TSinglePlayerScreen>();
    Screens[ScreenStartCareer] = std::make_unique<TStartCareerScreen>();
    Screens[ScreenMapSelection] = std::make_unique<TMapSelectionScreen>();
    Screens[ScreenMulti] = std::make_unique<TMultiPlayerScreen>();
    Screens[ScreenMultiList] = std::make_unique<TMultiListScreen>();
    Screens[ScreenMultiMode] = std::make_unique<TMultiModeScreen>();
    Screens[ScreenMultiCreate] = std::make_unique<TMultiCreateScreen>();
    Screens[ScreenMultiRace] = std::make_unique<TMultiRaceScreen>();
    Screens[ScreenMultiBoat] = std::make_unique<TMultiBoatScreen>();
    Screens[ScreenMultiCenter] = std::make_unique<TMultiCenterScreen>();
    Screens[ScreenOptions] = std::make_unique<TOptionsScreen>();
    Screens[ScreenBonus] = std::make_unique<TBonusScreen>();
    Dialog = std::make_unique<TMenuDialogWin>();

    // 5.
    if (SoundEnabled()) SoundManager->SetMasterGain(MasterGain);
    CurrentScreenId = 0;
}

void TMainMenu::RegisterFonts()
{
    if (FontManager == nullptr) return;
    struct TFace {
        const char* Name;
        int Size;
        uint8_t Style;
    };
    static const TFace faces[] = {{"sans_15", 15, fsBold | fsItalic},
                                  {"sans_15_regular", 15, fsItalic},
                                  {"sans_12_regular", 12, fsItalic},
                                  {"sans_7_regular", 7, fsItalic}};
    for (const TFace& face : faces) {
        if (FontManager->Contains(face.Name)) continue;
        TFontParameters parameters;
        parameters.Name = face.Name;
        parameters.CharSet = "ANSI_CHARSET";
        parameters.FontName = "DejaVu Sans Condensed";
        parameters.Size = face.Size;
        parameters.Style = face.Style;
        Fonts.push_back(FontManager->CreateFont(parameters));
    }
}

void TMainMenu::Show(int screen)
{
    ENGINE_ASSERT(Engine != nullptr && Framework != nullptr, "TMainMenu.Show: the menu has no GUI");
    // 1. The menu shows pictures only: no scene behind it (its owner frees it).
    Engine->RootNode = nullptr;
    Engine->SetPaused(false);
    Engine->GuiOnly = true;
    if (Engine->GuiFramework != Framework.get()) PreviousFramework = Engine->GuiFramework;
    Engine->SetGuiFramework(Framework.get());
    RegisterFonts();
    // 2. Whatever played before fades while the menu comes up.
    if (SoundEnabled()) {
        if (Engine->SoundEnvironment != nullptr && !Engine->SoundEnvironment->HasSoundBank("interface"))
            CreateSoundScene(FileServices->FindFile("interface.sound"), nullptr);
        SoundManager->SetThreadedMusic(true);
        SoundManager->FadeOutMusic(2.0f);
    }
    // 3-5.
    if (InputManager != nullptr) InputManager->BindListener(1, this);
    if (screen != 0) SwitchScreen(screen);
    Blank->Visible = true;
    Blank->SetAlpha(1.0f);
    Update(0);
    Log("Shown on screen " + std::to_string(screen));
}

void TMainMenu::Hide()
{
    if (Engine != nullptr && Framework != nullptr && Engine->GuiFramework == Framework.get())
        Engine->SetGuiFramework(PreviousFramework);
    PreviousFramework = nullptr;
    if (InputManager != nullptr) InputManager->UnbindListener(this);
    Log("Hidden");
}

void TMainMenu::Update(double dt)
{
    const float step = static_cast<float>(dt);
    LastStep = step;
    if (SoundEnabled()) {
        auto lock = SoundManager->LockMusic();
        TStreamSoundSource* music = SoundManager->GetMusicSource();
        if (!music->IsPlaying()) {
            lock.unlock();
            SoundManager->SetThreadedMusic(false);
            lock.lock();
            const bool profile = GameManager != nullptr && GameManager->ProfileSelected() && GameState != nullptr;
            music->SetGain(profile ? GameState->Settings().MusicGain() : MenuMusicGain);
            SoundManager->PlayMusic(std::make_shared<TOggSoundStream>(FileServices->FindFile("MenuLoop.ogg")));
            // Playing a stream as music turns its looping off; the menu's
            // loop is seamless only when the stream rewinds on its own.
            music->SetLooping(true);
        }
    }
    if (TMenuScreen* screen = GetCurrentScreen()) screen->Update(step);
    if (CrossFading) {
        FadeAmount += step * CrossFadeSpeed;
        NextBackground->SetAlpha(std::min(FadeAmount, 1.0f));
        if (FadeAmount >= 1.0f) {
            CrossFading = false;
            CurrentBackground->SetFilename(NextBackground->GetFilename());
            NextBackground->Visible = false;
        }
    }
    if (Blank->Visible) {
        Blank->SetAlpha(Blank->GetAlpha() - step * BlankFadeSpeed);
        if (Blank->GetAlpha() < 0.01f) Blank->Visible = false;
    }
}

int TMainMenu::BackgroundOf(int screenId)
{
    switch (screenId) {
    case ScreenProfiles: return 0;
    case ScreenCenter:
    case ScreenMultiCenter: return 1;
    case ScreenStartCareer: return 2;
    case ScreenMapSelection:
    case ScreenMultiCreate: return 3;
    case ScreenMultiList:
    case ScreenMultiRace:
    case ScreenOptions: return 4;
    case ScreenBonus: return 6;
    default: return 5;
    }
}

TMenuScreen* TMainMenu::GetScreen(int id) const
{
    if (id < 0 || id >= ScreenCount) return nullptr;
    return Screens[static_cast<size_t>(id)].get();
}

TMenuScreen* TMainMenu::GetCurrentScreen() const { return GetScreen(CurrentScreenId); }

void TMainMenu::SwitchScreen(int id)
{
    ENGINE_ASSERT(GetScreen(id) != nullptr, "TMainMenu.SwitchScreen: no screen " + std::to_string(id));
    if (TMenuScreen* current = GetCurrentScreen()) current->Close();
    CurrentScreenId = static_cast<uint8_t>(id);
    Log("Screen " + std::to_string(id));
    UpdateProfileCaptions();
    if (!BackgroundLoading) {
        BackgroundLoading = true;
        char name[32];
        std::snprintf(name, sizeof name, "menu_background%d.jpg", BackgroundOf(id));
        try {
            NextBackground->SetFilename(name);
        } catch (...) {
            BackgroundLoading = false;
            throw;
        }
        BackgroundLoaded();
    }
    GetScreen(id)->Open();
}

void TMainMenu::BackgroundLoaded()
{
    const TTextureRef& texture = NextBackground->GetTexture();
    if (texture && std::find(HeldTextures.begin(), HeldTextures.end(), texture) == HeldTextures.end())
        HeldTextures.push_back(texture);
    if (CurrentBackground->GetTexture()) {
        if (!CrossFading) FadeAmount = 0;
        CrossFading = true;
        NextBackground->SetAlpha(FadeAmount);
        NextBackground->Visible = true;
    } else {
        CurrentBackground->SetFilename(NextBackground->GetFilename());
        NextBackground->Visible = false;
    }
    BackgroundLoading = false;
}

void TMainMenu::ShowDialog(int subjectLine, int textLine)
{
    Dialog->SetTexts(Text(subjectLine), Text(textLine));
    Dialog->SetKeyTexts(Text(LineKeyYes), Text(LineKeyNo));
    Dialog->Open();
}

void TMainMenu::HideHints()
{
    HintsInUse = 0;
    for (const auto& hint : Hints) hint->Hide();
}

void TMainMenu::AddHint(int textLine, int key)
{
    if (HintsInUse >= static_cast<int>(Hints.size())) AssertionFailed("More hints than sprites", __FILE__, __LINE__);
    Hints[static_cast<size_t>(HintsInUse)]->Show(Text(textLine), key);
    ++HintsInUse;
}

void TMainMenu::UpdateProfileCaptions()
{
    const bool profile = GameManager != nullptr && GameManager->ProfileSelected() && GameState != nullptr;
    if (!profile) {
        ActiveProfileCapt->SetText(Text(LineProfile) + " " + Text(LineNoProfile));
        ActiveProfilePop->SetText("");
        ActiveProfileMoney->SetText("");
        return;
    }
    ActiveProfileCapt->SetText(Text(LineProfile) + " " + GameState->PlayerName());
    ActiveProfilePop->SetText(FormatGrouped(GameState->Popularity(), false) + " (" +
                              FormatPercent(GameState->PopularityPercent()) + ")");
    ActiveProfileMoney->SetText(FormatMoney(GameState->Cash(), true, false));
}

void TMainMenu::OnInputEvent(const TInputReader& reader, uint8_t event)
{
    if (Dialog != nullptr && Dialog->IsOpen()) {
        Dialog->HandleInput(reader, event);
        if (!Dialog->IsOpen())
            if (TMenuScreen* screen = GetCurrentScreen()) screen->DialogResult(Dialog->Answer());
        return;
    }
    if (TMenuScreen* screen = GetCurrentScreen()) screen->HandleInput(reader, event);
}
