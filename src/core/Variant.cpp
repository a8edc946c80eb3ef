#include "core/Variant.h"

#include "core/Conversions.h"

namespace {

const char* TypeName(TVariantType type)
{
    switch (type) {
    case TVariantType::Empty: return "Empty";
    case TVariantType::Null: return "Null";
    case TVariantType::Integer: return "Integer";
    case TVariantType::Float: return "Double";
    case TVariantType::String: return "String";
    case TVariantType::Boolean: return "Boolean";
    }
    return "Unknown";
}

[[noreturn]] void CastError(TVariantType from, const char* to)
{
    throw EConvertError(std::string("Could not convert variant of type (") + TypeName(from) + ") into type (" + to +
                        ")");
}

}  // namespace

TVariant::TVariant(const TVariant& other) = default;
TVariant::TVariant(TVariant&& other) noexcept = default;
TVariant& TVariant::operator=(const TVariant& other) = default;
TVariant& TVariant::operator=(TVariant&& other) noexcept = default;
TVariant::~TVariant() = default;

int32_t TVariant::AsInteger() const
{
    if (const int32_t* value = std::get_if<int32_t>(&Value)) return *value;
    CastError(Type(), "Integer");
}

double TVariant::AsFloat() const
{
    if (const double* value = std::get_if<double>(&Value)) return *value;
    if (const int32_t* value = std::get_if<int32_t>(&Value)) return *value;
    CastError(Type(), "Double");
}

const std::string& TVariant::AsString() const
{
    if (const std::string* value = std::get_if<std::string>(&Value)) return *value;
    CastError(Type(), "String");
}

bool TVariant::AsBoolean() const
{
    if (const bool* value = std::get_if<bool>(&Value)) return *value;
    CastError(Type(), "Boolean");
}

std::string TVariant::ToString() const
{
    switch (Type()) {
    case TVariantType::Empty:
    case TVariantType::Null: return "";
    case TVariantType::Integer: return IntToStr(std::get<int32_t>(Value));
    case TVariantType::Float: return FloatToStr(std::get<double>(Value));
    case TVariantType::String: return std::get<std::string>(Value);
    case TVariantType::Boolean: return BoolToStr(std::get<bool>(Value));
    }
    return "";
}
