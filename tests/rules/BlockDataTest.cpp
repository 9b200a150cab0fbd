/*
 * Checks how one board cell is read from and written to comma-separated text, and how it is
 * randomised and copied. The text carries eight numbers: colour, special, owner, id, rigged flag,
 * horizontal flag, column and row. State outside the text, such as the fall distance and the
 * explosion marks, is checked field by field because GetAsString cannot show it.
 */
#include "rules/BlockData.h"

#include "app/turfswap/SceneWiring.h"
#include "rules/RandomGenerator.h"

#include <gtest/gtest.h>

namespace turfswap {
namespace {

TEST(BlockData, TextFormExample) {
    BlockData block;
    block.colorType = 3;
    block.id = 12;
    block.positionX = 1;
    block.positionY = 3;
    EXPECT_EQ(block.GetAsString(), "3,0,0,12,0,0,1,3");

    BlockData special;
    special.SetUpFromString("1,3,2,3,1,1,-1,1");
    EXPECT_EQ(special.GetAsString(), "1,3,2,3,1,1,-1,1");
}

TEST(BlockData, FlagsAreTrueOnlyForOne) {
    BlockData block;
    block.SetUpFromString("3,0,0,12,2,0,1,3");
    EXPECT_FALSE(block.riggedToExplode);
    // Only 1 counts as true for a flag, so the -1 in the sixth place leaves isHorizontal false,
    // just as the 2 above left riggedToExplode false.
    block.SetUpFromString("3,0,0,12,1,-1,1,3");
    EXPECT_TRUE(block.riggedToExplode);
    EXPECT_FALSE(block.isHorizontal);
}

TEST(BlockData, ReadingResetsVisualHelpersButKeepsFlyers) {
    BlockData other;
    BlockData block;
    block.fallAmount = 4;
    block.exploded = block.helperShake = block.movedBlock = block.explodedBySpecial = true;
    block.specialExploded = 2;
    block.formedSpecial = &other;
    block.flyer = block.tileFlyer = block.tileFlyer1 = block.tileFlyer2 = true;
    // Parts after the eighth are ignored, whereas a text with fewer than eight is refused.
    block.SetUpFromString("1,0,0,0,0,0,0,0,extra,parts");
    EXPECT_EQ(block.fallAmount, 0);
    EXPECT_FALSE(block.exploded || block.helperShake || block.movedBlock || block.explodedBySpecial);
    EXPECT_EQ(block.specialExploded, 0);
    EXPECT_EQ(block.formedSpecial, nullptr);
    EXPECT_TRUE(block.flyer && block.tileFlyer && block.tileFlyer1 && block.tileFlyer2);
}

TEST(BlockData, BadTextLeavesTheCellUnchanged) {
    const char* bad[] = {"",
                         "1,2,3,4,5,6,7",
                         "1,2,3,4,5,6,7,x",
                         "1,2,3,4,5,6,7, 8",
                         "1,2,3,4,5,6,7,8.0",
                         "1,2,3,4,5,6,7,2147483648",
                         ",,,,,,,,",
                         "1;2;3;4;5;6;7;8",
                         "+1,2,3,4,5,6,7,8",
                         "1,2,3,4,5,6,7,0x8",
                         "\xff,2,3,4,5,6,7,8"};
    for (const char* text : bad) {
        BlockData block;
        block.SetUpFromString("4,1,2,9,1,1,5,6");
        // Set after the good read, which would have cleared it. If a bad text reset the helpers
        // before being refused, the text comparison would still pass and only the check of
        // exploded would fail.
        block.exploded = true;
        block.SetUpFromString(text);
        EXPECT_EQ(block.GetAsString(), "4,1,2,9,1,1,5,6") << "text: " << text;
        EXPECT_TRUE(block.exploded) << "text: " << text;
    }
}

TEST(BlockData, RandomizeDrawsFromTheSharedGenerator) {
    RandomGenerator generator;
    SceneWiring wiring({.generator = &generator});
    // The seed fixes the colour expected below; another draw before Randomize would change it.
    generator.SetSeed(12345);
    BlockData block;
    block.specialType = kSpecialSquareBomb;
    block.blockOwner = 2;
    block.isHorizontal = true;
    block.Randomize(5, 3);
    EXPECT_EQ(block.colorType, 2);  // NextRange(1, 6) from seed 12345
    EXPECT_EQ(block.fallAmount, 3);
    EXPECT_EQ(block.specialType, kSpecialNone);
    EXPECT_EQ(block.blockOwner, 2);
    EXPECT_TRUE(block.isHorizontal);
}

TEST(BlockData, CopyDataKeepsOwnShake) {
    BlockData source;
    source.SetUpFromString("5,2,1,7,1,0,3,4");
    source.helperShake = true;
    BlockData target;
    target.CopyData(source);
    // The text leaves out helperShake, so it needs a check of its own.
    EXPECT_EQ(target.GetAsString(), source.GetAsString());
    EXPECT_FALSE(target.helperShake);
}

}  // namespace
}  // namespace turfswap
