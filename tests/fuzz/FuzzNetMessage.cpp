// Datagrams as the network service reads them: whatever yields a message
// serialises back to the bytes it was read from, up to its class's layout.
#include "FuzzSupport.h"

#include "flow/NetMessage.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<TNetMessage> message = TNetMessage::FromDatagram(data, size);
    if (message == nullptr) return 0;
    size_t layout = size;
    if (message->Class == nmPhysicSync)
        layout = PhysicSyncMessageSize(static_cast<TPhysicSyncMsg&>(*message).Kind);
    else if (message->Class == nmGameControl)
        layout = GameControlMessageSize;
    if (auto* control = dynamic_cast<TGameControlMsg*>(message.get()))
        for (size_t offset = 0; offset < GameControlPayloadSize; ++offset) control->ReadShortString(offset, 16);
    message->Serialize();
    if (layout > size || message->Raw.size() != layout) std::abort();
    for (size_t i = 0; i < layout; ++i)
        if (message->Raw[i] != data[i]) std::abort();
    return 0;
}
