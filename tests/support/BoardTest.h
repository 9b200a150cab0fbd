// The board fixture of the rules, rule-set and match tests: a shared board
// generator, a seeded platform random source and a live board built fresh for
// every test and wired as the scene, with the wiring and the board size put
// back afterwards.
#pragma once

#include "app/turfswap/SceneWiring.h"
#include "rules/Grid.h"
#include "rules/RandomGenerator.h"
#include "tests/support/BoardPicture.h"
#include "tests/support/FakeRandom.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace turfswap::test {

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        generator = std::make_unique<RandomGenerator>();
        generator->SetSeed(12345);
        board = std::make_unique<Grid>();
        wiring.emplace(
            SceneParts{.board = board.get(), .generator = generator.get(), .random = &platformRandom});
        ASSERT_TRUE(board->IsLive());
    }
    void TearDown() override {
        wiring.reset();
        board.reset();
        generator.reset();
        Grid::width = Grid::heigth = Grid::kDefaultSize;
    }
    // Rewires the scene with the pieces that change sets; the rest stays as wired.
    template <class Change>
    void Rewire(Change&& change) {
        const SceneParts parts = SceneWiring::CurrentWith(change);
        wiring.reset();
        wiring.emplace(parts);
    }

    std::unique_ptr<RandomGenerator> generator;
    std::unique_ptr<Grid> board;
    SeededRandom platformRandom;
    std::optional<SceneWiring> wiring;
};

}  // namespace turfswap::test
