// The worn items: one load per model, the pop-in of items put on later, the model-path rule, and
// items that come off.
#include "StageSupport.h"
#include "native/NativeProps.h"
#include "native/NativeWear.h"

#include <functional>
#include <map>

namespace pelorix::testing {
namespace {

using Wear = FrameDescription::Wear;

// The placement matrix of an item, sixteen numbers. The identity reads the same by rows and by
// columns, so these tests do not depend on that order.
std::vector<double> identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// The order of the members matters: wear is built with a reference to tasks and hangs its nodes
// under head and neck, so it is declared last and destroyed before them. The changed callback
// holds this, so a Wardrobe must stay where it was built.
struct Wardrobe {
    native::ManualTasks tasks;
    draw::Node head{"head"}, neck{"neck"};
    NativeWear wear{tasks};
    int changes = 0;
    Wardrobe() {
        wear.changed = [this] { ++changes; };
    }
    // Answers null for a point the pet does not have, which is how an item meant for the "tail"
    // finds no place.
    NativeWear::Mount mount() {
        return [this](std::string_view point) -> draw::Node* {
            if (point == "head") return &head;
            if (point == "neck") return &neck;
            return nullptr;
        };
    }
    void dress(const std::vector<Wear>& list, double now) { wear.dress(list, mount(), shippedStage(), now); }
};

TEST(NativeWear, TwoItemsOfOneModelLoadItOnceAndLaterItemsPopIn) {
    Wardrobe w;
    const Wear crown("crown", "assets/wear/crown.glb", "head", identity());
    const Wear spare("spare", "assets/wear/crown.glb", "neck", identity());
    w.dress({crown, spare}, 0);
    EXPECT_EQ(w.tasks.backgroundQueued(), 1u);
    w.tasks.run();
    EXPECT_EQ(w.changes, 1);
    // The finished load is reported through changed, and dressing again with the same list is what
    // this test does before it looks at the worn items.
    w.dress({crown, spare}, 0.1);
    ASSERT_EQ(w.wear.worn().size(), 2u);
    // The first dressing shows its items at full size.
    EXPECT_FLOAT_EQ(w.wear.worn().at("crown").node->scale().x, 1);
    EXPECT_EQ(w.head.children().front()->name, "wear_crown");

    const Wear bow("bow", "assets/wear/crown.glb", "head", identity());
    w.dress({crown, spare, bow}, 1);
    // The bow joins at time 1, after the first dressing, so it starts at a thousandth of its size.
    // By 1.3 it is past full size, and by 1.6 it has settled at exactly 1. The result of step
    // tells whether anything is still moving.
    EXPECT_NEAR(w.wear.worn().at("bow").node->scale().x, 0.001, 1e-6);
    EXPECT_TRUE(w.wear.step(1.3));
    EXPECT_GT(w.wear.worn().at("bow").node->scale().x, 1) << "overshoots";
    EXPECT_FALSE(w.wear.step(1.6));
    EXPECT_FLOAT_EQ(w.wear.worn().at("bow").node->scale().x, 1);

    // An item dropped from the list loses its node; one kept keeps it.
    draw::Node* kept = w.wear.worn().at("crown").node;
    w.dress({crown}, 2);
    EXPECT_EQ(w.wear.worn().size(), 1u);
    // Comparing addresses shows that the crown's node was left in place and not built anew.
    EXPECT_EQ(w.wear.worn().at("crown").node, kept);
    EXPECT_TRUE(w.neck.children().empty());
}

TEST(NativeWear, PathsOutsideTheAssetsAndBrokenModelsAreNeverShown) {
    Wardrobe w;
    // The first two paths are refused before any load, one for climbing out with "..", one for
    // being absolute. The third is well formed but has no file. The last two name a real model but
    // fail on a matrix of three numbers and on an unknown mount point.
    w.dress({Wear("a", "assets/../../etc/passwd.glb", "head", identity()), Wear("b", "/tmp/x.glb", "head", identity()),
             Wear("c", "assets/wear/missing.glb", "head", identity()),
             Wear("d", "assets/wear/crown.glb", "head", {1, 2, 3}),
             Wear("e", "assets/wear/crown.glb", "tail", identity())},
            0);
    // The crown is absent from the set, so items that cannot be placed do not start a load either.
    EXPECT_EQ(w.wear.loading(), (std::set<std::string>{"assets/wear/missing.glb"}));
    w.tasks.run();
    EXPECT_EQ(w.wear.failed(), (std::set<std::string>{"assets/wear/missing.glb"}));
    // A load that fails is reported as well, once.
    EXPECT_EQ(w.changes, 1);
    EXPECT_TRUE(w.wear.worn().empty());
}

TEST(NativeWear, MaterialsAreRetunedByName) {
    Wardrobe w;
    const std::vector<Wear> list{Wear("glasses", "assets/wear/glasses.glb", "head", identity()),
                                 Wear("crown", "assets/wear/crown.glb", "neck", identity())};
    w.dress(list, 0);
    w.tasks.run();
    w.dress(list, 0);
    ASSERT_EQ(w.wear.worn().size(), 2u);
    std::map<std::string, std::shared_ptr<draw::Material>> byName;
    std::function<void(const draw::Node&)> collect = [&](const draw::Node& n) {
        // Keyed by material name over both mounts, so the glasses and the crown end up in one map;
        // of two materials with one name the later stays.
        if (n.geometry && n.geometry->material) byName[n.geometry->material->name] = n.geometry->material;
        for (const auto& c : n.children())
            collect(*c);
    };
    collect(w.head);
    collect(w.neck);
    // Has to be an assertion that stops the test: indexing the map with a missing name would
    // insert a null pointer, and the lines below would follow it.
    ASSERT_TRUE(byName.contains("glass") && byName.contains("metal") && byName.contains("glow"));
    EXPECT_FLOAT_EQ(byName["glass"]->transparency, 0.2f);
    // Glass that wrote depth would hide whatever is drawn after it and lies behind it.
    EXPECT_FALSE(byName["glass"]->writesDepth);
    EXPECT_FLOAT_EQ(byName["metal"]->metalness, 1);
    EXPECT_FLOAT_EQ(byName["metal"]->roughness, 0.3f);
    EXPECT_EQ(byName["metal"]->transparency, 1);
    // The parentheses around the vector are needed, since the macro would otherwise split its
    // arguments at the commas inside the braces.
    EXPECT_NE(byName["glow"]->emission, (Vec3f{0, 0, 0})) << "lit by its own colour";
}

} // namespace
} // namespace pelorix::testing

namespace pelorix::testing {
namespace {

// The props holder and the worn items read one cache: a model either of them loaded is not loaded
// again, and each hears of the loads it waits for.
TEST(NativeWear, TheWornItemsShareThePropsHoldersModels) {
    native::ManualTasks tasks;
    draw::Node root{"props"}, head{"head"};
    NativeProps props{root, tasks};
    int propsChanges = 0, wearChanges = 0;
    props.changed = [&] { ++propsChanges; };
    {
        // The inner scope ends this wardrobe's life while props and the shared cache go on, which
        // the last checks rely on.
        NativeWear wear{tasks};
        wear.changed = [&] { ++wearChanges; };
        wear.shareModels(props.modelCache());
        const auto mount = [&](std::string_view point) -> draw::Node* { return point == "head" ? &head : nullptr; };
        const Wear crown("crown", "assets/wear/crown.glb", "head", identity());
        wear.dress({crown}, mount, shippedStage(), 0);
        EXPECT_EQ(tasks.backgroundQueued(), 1u);
        tasks.run();
        EXPECT_EQ(wearChanges, 1);
        // Equal addresses mean one shared container, not two with the same contents.
        EXPECT_EQ(&wear.models(), &props.models());
        EXPECT_TRUE(props.models().contains("assets/wear/crown.glb"));
        // A second wardrobe on the same cache finds the model at once.
        NativeWear again{tasks};
        again.shareModels(props.modelCache());
        draw::Node other{"head"};
        again.dress({crown}, [&](std::string_view) { return &other; }, shippedStage(), 1);
        // Nothing was queued, and the crown is worn after a single dress, with no load to wait
        // for.
        EXPECT_TRUE(tasks.idle());
        EXPECT_EQ(again.worn().size(), 1u);
    }
    // A wardrobe gone no longer listens; the holder still hears its own loads.
    props.show({FrameDescription::Prop("toilet", "", 100, 290, 0, 140)}, 300, 0, shippedStage());
    tasks.run();
    // Counted from the start of the test, so the inner scope is included.
    EXPECT_EQ(propsChanges, 2);
    // Still 1 after the later load: the destroyed wardrobe's callback was not called again.
    EXPECT_EQ(wearChanges, 1);
}

} // namespace
} // namespace pelorix::testing
