// The board fixture of the rules, rule-set and match tests: a shared board
// generator and a live board built fresh for every test, with the board size
// put back afterwards.
#pragma once

#include "rules/Grid.h"
#include "rules/RandomGenerator.h"
#include "tests/support/BoardPicture.h"

#include <gtest/gtest.h>

#include <memory>

namespace turfswap::test {

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        Grid::instance = nullptr;
        RandomGenerator::instance = nullptr;
        generator = std::make_unique<RandomGenerator>();
        generator->SetSeed(12345);
        board = std::make_unique<Grid>();
        ASSERT_TRUE(board->IsLive());
    }
    void TearDown() override {
        Grid::SetOutlets(nullptr, nullptr, nullptr);
        board.reset();
        generator.reset();
        Grid::width = Grid::heigth = Grid::kDefaultSize;
    }

    std::unique_ptr<RandomGenerator> generator;
    std::unique_ptr<Grid> board;
};

}  // namespace turfswap::test
