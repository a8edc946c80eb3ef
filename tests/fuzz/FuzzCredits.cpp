// The credits file of the main menu's bonus screen, read and split into
// style codes and texts.
#include "FuzzSupport.h"

#include "ui/BonusScreen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Fuzz::WriteInput(data, size, "Credits.txt");
    Fuzz::Expect([&] {
        for (const auto& line : TBonusScreen::ReadCreditsFile(path)) (void)TCreditsLine::FontOf(line->Style);
    });
    return 0;
}
