#include "ui/GameMakers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    // As the game program does: any test may build a root.
    InstallGameMakers();
    return RUN_ALL_TESTS();
}
