// A set of CPU cores written as "0", "0-3" or "2,5": single cores and
// ranges separated by commas. The load tool pins the server it starts to such
// a set and itself to the rest of the machine, so that the simulated clients
// never take the server's cores.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace turfswap::load {

class CoreList {
public:
    // The cores named by `text` on a machine with cores 0 to machineCores - 1;
    // nothing, with the reason in `error`, when the text is malformed or names
    // a core the machine lacks.
    static std::optional<CoreList> Parse(const std::string& text, int machineCores, std::string& error);
    // The number of cores of this machine.
    static int MachineCores();

    // A list of the given cores (kept sorted, each once).
    explicit CoreList(std::vector<int> cores = {});

    // The cores in increasing order.
    const std::vector<int>& Cores() const { return cores_; }
    // The list in its shortest form, ranges joined: "0-3,5".
    std::string Text() const;
    // The list cut into `parts` lists for as many servers: runs of neighbouring
    // cores, as even as they go; with fewer cores than parts, the parts share
    // them in turn.
    std::vector<CoreList> Split(int parts) const;
    // The machine's cores this list leaves out.
    CoreList Others(int machineCores) const;
    // Pins the calling process, and what it starts from now on, to these cores;
    // false when the system refuses (an empty list, a core taken away).
    bool PinThisProcess() const;

private:
    std::vector<int> cores_;
};

}  // namespace turfswap::load
