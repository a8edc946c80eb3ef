// Ogg Vorbis files through the memory stream the music plays and the whole
// decode the sample buffers use.
#include "FuzzSupport.h"

#include "sound/SoundBuffer.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    Fuzz::Expect([&] {
        TOggSoundStream stream(bytes, "input.ogg");
        std::vector<uint8_t> block(8192);
        int read;
        do {
            read = static_cast<int>(block.size());
            stream.Read(block.data(), read);
        } while (read > 0);
        stream.Seek(stream.GetLength() / 2);
        stream.Rewind();
    });
    Fuzz::Expect([&] { DecodeOgg(bytes, "input.ogg"); });
    return 0;
}
