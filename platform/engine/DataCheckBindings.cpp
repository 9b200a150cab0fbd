// The part of the data check that holds the screen controllers' declarations
// against the screens that loaded: bindings, and operations both ways. Each
// problem names the file and entry the screen's loader read it from: a listed
// file, the placing entry of a prefab, or the prefab's own file.
#include "platform/engine/DataCheck.h"

#include <map>

namespace turfswap {

void DataCheck::CheckDeclarations(std::vector<std::string>& problems) {
    std::map<std::string, const LoadedScreen*> byName;
    for (auto& s : loaded_) byName[s.scene->name] = &s;
    std::set<std::string> declared, namedInData;
    for (auto& s : loaded_)
        for (auto& use : s.loader->OperationUses()) namedInData.insert(use.operation);

    for (const ScreenDeclaration* d : declarations_) {
        std::string file = (assetsDir_ / "screens" / (d->Screen() + ".json")).string();
        auto at = byName.find(d->Screen());
        if (at == byName.end()) {
            problems.push_back(file + ": screen \"" + d->Screen() + "\": " + d->Controller() +
                               " binds objects in it, but no such screen loaded");
        } else {
            const LoadedScreen& screen = *at->second;
            for (auto& b : d->Bindings()) {
                std::string problem = d->Problem(b, *screen.scene);
                // An object of the wrong kind is named in the file that placed it.
                std::string where =
                    screen.scene->Find(b.path) ? screen.loader->FileOf(b.path) : screen.file.string();
                if (!problem.empty()) problems.push_back(where + ": object \"" + b.path + "\": " + problem);
            }
        }
        for (auto& op : d->DeclaredOperations()) {
            declared.insert(op.name);
            if (op.caller == ScreenDeclaration::Caller::Data && !namedInData.count(op.name))
                problems.push_back(file + ": operation \"" + op.name + "\": " + d->Controller() +
                                   " declares it as named in data, but no screen names it");
        }
    }
    // One problem per place that names an undeclared operation, once for a
    // place that names it twice (a prefab placed more than once).
    std::set<std::string> reported;
    for (auto& s : loaded_)
        for (auto& use : s.loader->OperationUses())
            if (!declared.count(use.operation)) {
                std::string problem = use.file + ": " + use.entry + ": names the operation \"" +
                                      use.operation + "\", which no screen controller declares";
                if (reported.insert(problem).second) problems.push_back(problem);
            }
}

}  // namespace turfswap
