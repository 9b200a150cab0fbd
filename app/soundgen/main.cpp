// soundgen: synthesises the game's sound effects and music loops from their
// recipes into WAV files. Run by the build; `soundgen --help` for usage.
#include "app/soundgen/SoundRecipe.h"

#include "platform/engine/DataError.h"

#include <fstream>
#include <iostream>

// The work runs in recipe order and stops at the first failure, so WAV files written before it
// stay in the folder.
int main(int argc, char** argv) {
    using namespace turfswap::soundgen;
    std::string first = argc > 1 ? argv[1] : "";
    if (argc != 3 || first == "--help" || first == "-h") {
        std::cout << "usage: soundgen RECIPES.json OUTPUT_DIR\n"
                     "Writes one WAV file per effect and music loop of the recipe file into OUTPUT_DIR,\n"
                     "then OUTPUT_DIR/sounds.stamp. Exits 1 on a bad recipe or an unwritable file.\n";
        // Help asked for on its own succeeds with 0; a wrong argument count, or help next to
        // another argument, gives 2, apart from the 1 of a failed run.
        return argc == 2 && (first == "--help" || first == "-h") ? 0 : 2;
    }
    try {
        RecipeBook book = LoadRecipes(argv[1]);
        std::filesystem::path dir = argv[2];
        // Makes missing parent folders too and accepts a folder that already exists, so a repeat
        // run works.
        std::filesystem::create_directories(dir);
        for (const auto& recipe : book.recipes) {
            std::filesystem::path file = dir / (recipe.name + ".wav");
            if (!WriteWav(file, Synthesise(recipe, book.sampleRate), book.sampleRate)) {
                std::cerr << "soundgen: cannot write " << file << '\n';
                return 1;
            }
        }
        // Comes after the loop, so a run that fails on a recipe or a WAV leaves the stamp
        // untouched.
        std::ofstream(dir / "sounds.stamp") << book.recipes.size() << " sounds\n";
    } catch (const turfswap::DataError& e) {
        std::cerr << "soundgen: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
