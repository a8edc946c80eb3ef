#include "core/Variant.h"

#include <gtest/gtest.h>

#include "core/Conversions.h"

TEST(TVariant, KindsAndText)
{
    const auto check = [](const TVariant& value, TVariantType type, const char* text) {
        SCOPED_TRACE(text);
        EXPECT_EQ(value.Type(), type);
        EXPECT_EQ(value.ToString(), text);
    };
    check(TVariant(), TVariantType::Empty, "");
    check(TVariant::Null(), TVariantType::Null, "");
    check(TVariant(-12), TVariantType::Integer, "-12");
    check(TVariant(0.5), TVariantType::Float, "0.5");
    check(TVariant(0.25f), TVariantType::Float, "0.25");
    check(TVariant("Pier"), TVariantType::String, "Pier");
    check(TVariant(true), TVariantType::Boolean, "-1");
    check(TVariant(false), TVariantType::Boolean, "0");
    EXPECT_TRUE(TVariant().IsEmpty());
    EXPECT_FALSE(TVariant::Null().IsEmpty());
    EXPECT_TRUE(TVariant::Null().IsNull());
    EXPECT_FALSE(TVariant() == TVariant::Null());
    EXPECT_FALSE(TVariant(0) == TVariant(0.0));
    EXPECT_FALSE(TVariant(0) == TVariant(false));
}

TEST(TVariant, ExactReads)
{
    EXPECT_EQ(TVariant(7).AsInteger(), 7);
    EXPECT_DOUBLE_EQ(TVariant(7).AsFloat(), 7.0);
    EXPECT_EQ(TVariant("x").AsString(), "x");
    EXPECT_TRUE(TVariant(true).AsBoolean());
    EXPECT_THROW(TVariant(1.5).AsInteger(), EConvertError);
    EXPECT_THROW(TVariant::Null().AsString(), EConvertError);
    EXPECT_THROW(TVariant(1).AsBoolean(), EConvertError);
}
