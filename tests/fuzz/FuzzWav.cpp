// WAV files through the reader samples and dynamic buffers use, then a loop
// between the horn's markers and reads through it.
#include "FuzzSupport.h"

#include "sound/SoundBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Expect([&] {
        TWavData wav;
        LoadWavStream(data, size, "input.wav", wav);
        TDynamicSoundBuffer buffer(std::move(wav), "input.wav");
        uint8_t block[1024];
        int read = sizeof block;
        buffer.Read(block, read);
        buffer.Loop("startloop", "endloop");
        for (int i = 0; i < 4; ++i) {
            read = sizeof block;
            buffer.Read(block, read);
        }
        buffer.Seek(0.5f);
        buffer.Unloop();
        read = sizeof block;
        buffer.Read(block, read);
    });
    return 0;
}
