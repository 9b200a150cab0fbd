// Registration handles on a headless engine: an operation, a delayed call, an
// unscaled call, the focus, pause and quit listeners, a routine and a
// behaviour each work while their handle lives and are gone once it dies; a
// moved handle releases once.
#include "tests/platform/engine/EngineTestSupport.h"

#include "platform/engine/Registration.h"

#include <functional>
#include <memory>

namespace turfswap::test {
namespace {

struct Counter : Behaviour {
    explicit Counter(int& calls) : calls(calls) {}
    void Update(Engine&) override { ++calls; }
    int& calls;
};

Routine CountFrames(int& calls) {
    for (;;) {
        ++calls;
        co_await NextFrame{};
    }
}

// One kind of registration: how to make it (counting its calls) and what
// would call it.
struct Kind {
    const char* name;
    std::function<Registration(Engine&, int& calls)> make;
    std::function<void(HeadlessEngine&, int& calls)> provoke;
};

TEST(Registration, EachKindLivesExactlyAsLongAsItsHandle) {
    std::unique_ptr<Counter> counter;
    const Kind kinds[] = {
        {"operation", [](Engine& e, int& calls) { return e.AddOperation("T.Op", [&calls] { ++calls; }); },
         [](HeadlessEngine& h, int&) { h.engine->CallOperation("T.Op"); }},
        // The call itself goes with the operation's handle: an operation
        // registered again under the name later does not receive it.
        {"delayed call",
         [](Engine& e, int& calls) {
             Registration op = e.AddOperation("T.Later", [&calls] { ++calls; });
             e.Invoke("T.Later", 0.1f);
             return op;
         },
         [](HeadlessEngine& h, int& calls) {
             Registration again;
             if (!h.engine->Ops().Has("T.Later"))
                 again = h.engine->AddOperation("T.Later", [&calls] { ++calls; });
             h.Step(12);
         }},
        {"unscaled call",
         [](Engine& e, int& calls) { return e.InvokeUnscaled("T.Soon", 0.05f, [&calls] { ++calls; }); },
         [](HeadlessEngine& h, int&) { h.Step(6); }},
        {"focus listener",
         [](Engine& e, int& calls) { return e.OnFocusChanged([&calls](bool) { ++calls; }); },
         [](HeadlessEngine& h, int&) { h.engine->SetFocus(false); }},
        {"pause listener",
         [](Engine& e, int& calls) { return e.OnPauseChanged([&calls](bool) { ++calls; }); },
         [](HeadlessEngine& h, int&) { h.engine->SetPaused(true); }},
        {"quit listener", [](Engine& e, int& calls) { return e.OnQuit([&calls] { ++calls; }); },
         [](HeadlessEngine& h, int&) { h.engine->Quit(); }},
        {"routine", [](Engine& e, int& calls) { return e.StartRoutine(CountFrames(calls)); },
         [](HeadlessEngine& h, int&) { h.Step(3); }},
        {"behaviour",
         [&counter](Engine& e, int& calls) {
             counter = std::make_unique<Counter>(calls);
             return e.AddBehaviour(*counter);
         },
         [](HeadlessEngine& h, int&) { h.Step(3); }},
    };
    for (const Kind& kind : kinds)
        for (bool keep : {true, false}) {
            HeadlessEngine h;
            int calls = 0;
            Registration kept;
            {
                Registration handle = kind.make(*h.engine, calls);
                EXPECT_TRUE(handle.Active()) << kind.name;
                if (keep) kept = std::move(handle);
            }
            kind.provoke(h, calls);
            if (keep)
                EXPECT_GT(calls, 0) << kind.name << " with its handle kept";
            else
                EXPECT_EQ(calls, 0) << kind.name << " after its handle died";
            kept.Release();
            counter.reset();
        }
}

TEST(Registration, AMovedHandleReleasesOnce) {
    HeadlessEngine h;
    Operations& ops = h.engine->Ops();
    Registration first = h.engine->AddOperation("T.Op", [] {});
    Registration second = std::move(first);
    EXPECT_FALSE(first.Active());
    first.Release();  // moved from: holds nothing
    EXPECT_TRUE(ops.Has("T.Op"));
    {
        Registration third = std::move(second);
        EXPECT_TRUE(ops.Has("T.Op"));
    }
    EXPECT_FALSE(ops.Has("T.Op"));
    // Move-assigning onto a live handle releases what it held.
    Registration a = h.engine->AddOperation("T.A", [] {});
    Registration b = h.engine->AddOperation("T.B", [] {});
    a = std::move(b);
    EXPECT_FALSE(ops.Has("T.A"));
    EXPECT_TRUE(ops.Has("T.B"));
    a.Release();
    a.Release();
    EXPECT_FALSE(ops.Has("T.B"));
}

TEST(Registration, AnOlderHandleLeavesANewerRegistrationOfTheNameAlone) {
    HeadlessEngine h;
    int older = 0, newer = 0;
    Registration first = h.engine->AddOperation("T.Op", [&] { ++older; });
    Registration second = h.engine->AddOperation("T.Op", [&] { ++newer; });
    h.engine->Invoke("T.Op", 0.05f);
    first.Release();
    EXPECT_TRUE(h.engine->GetScheduler().IsInvoking("T.Op"));  // the call is the newer one's now
    h.Step(5);
    EXPECT_EQ(older, 0);
    EXPECT_EQ(newer, 1);
    second.Release();
    EXPECT_FALSE(h.engine->Ops().Has("T.Op"));
}

TEST(Registration, AHandleOutlivingItsEngineDoesNothing) {
    Registration late, soon;
    {
        HeadlessEngine h;
        late = h.engine->OnQuit([] {});
        EXPECT_TRUE(late.Active());
        soon = h.engine->InvokeUnscaled("T.Soon", 1, [] {});
    }
    EXPECT_FALSE(late.Active());
    late.Release();
    EXPECT_FALSE(soon.Active());
    soon.Release();
}

}  // namespace
}  // namespace turfswap::test
