#include "render/StencilShadows.h"

#include "core/EngineError.h"

TStencilShadows* StencilShadows = nullptr;

TStencilShadows::TStencilShadows()
{
    if (StencilShadows != nullptr)
        throw EEngineError("TStencilShadows.Create: multiple singleton creation. ");
    StencilShadows = this;
}

TStencilShadows::~TStencilShadows()
{
    if (StencilShadows == this) StencilShadows = nullptr;
}

void TStencilShadows::Initialize() {}

void TStencilShadows::Render() {}

void TStencilShadows::Clear() {}
