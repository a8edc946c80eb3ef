// A small variant value: the named parameters of scene nodes and scene objects.
//
// The kinds are Empty (also called Unassigned: no value at all), Null (a value
// that is explicitly "nothing"), Integer, Float, String and Boolean. A
// default-constructed TVariant is Empty. Values are copied; nothing is shared.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

enum class TVariantType : uint8_t { Empty, Null, Integer, Float, String, Boolean };

class TVariant {
public:
    TVariant() = default;
    // Out of line: inlined copies and destructions of the std::variant make
    // GCC 12 warn about uninitialised strings that cannot occur.
    TVariant(const TVariant& other);
    TVariant(TVariant&& other) noexcept;
    TVariant& operator=(const TVariant& other);
    TVariant& operator=(TVariant&& other) noexcept;
    ~TVariant();
    TVariant(int32_t value) : Value(value) {}
    TVariant(double value) : Value(value) {}
    TVariant(float value) : Value(static_cast<double>(value)) {}
    TVariant(bool value) : Value(value) {}
    TVariant(const char* value) : Value(std::string(value)) {}
    TVariant(std::string value) : Value(std::move(value)) {}

    static TVariant Null() { return TVariant(TNull{}); }
    static TVariant Unassigned() { return TVariant(); }

    TVariantType Type() const { return static_cast<TVariantType>(Value.index()); }
    bool IsEmpty() const { return Type() == TVariantType::Empty; }
    bool IsNull() const { return Type() == TVariantType::Null; }

    // Exact reads: a different kind raises EConvertError (AsFloat also takes
    // an Integer).
    int32_t AsInteger() const;
    double AsFloat() const;
    const std::string& AsString() const;
    bool AsBoolean() const;

    // The text of the value: Empty and Null give "", numbers are written with
    // "." and Booleans as "-1" and "0".
    std::string ToString() const;

    // Same kind and same value.
    bool operator==(const TVariant& other) const { return Value == other.Value; }

private:
    struct TNull {
        bool operator==(const TNull&) const = default;
    };
    explicit TVariant(TNull null) : Value(null) {}

    std::variant<std::monostate, TNull, int32_t, double, std::string, bool> Value;
};
