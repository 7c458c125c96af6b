// The props holder on a hand-driven task queue: loading once, building, dropping, and posing from
// the frame's numbers, bad ones included.
#include "StageSupport.h"
#include "native/NativeProps.h"
#include "native/PreyLookups.h"

#include <cmath>
#include <functional>
#include <limits>

namespace pelorix::testing {
namespace {

using Prop = FrameDescription::Prop;
using Numbers = FrameDescription::Numbers;
// The height handed to each show; the ladder tests work out their top positions from it.
constexpr double holderHeight = 300;

// Unlike the drawing tests' helper, kind may be left out here, in which case the holder falls back
// to the id.
Prop prop(std::string id, std::optional<std::string> kind, double height, Numbers numbers = {}, std::string model = "",
          std::optional<std::string> clip = std::nullopt, double x = 100, double y = 290) {
    return Prop(std::move(id), std::move(model), x, y, 0, height, std::move(clip), std::move(kind), std::move(numbers));
}

// The task queue and the root are declared before props because props is built from them. Members
// are destroyed in reverse order, so the holder goes before the things it refers to.
struct Holder {
    native::ManualTasks tasks;
    draw::Node root{"props"};
    NativeProps props{root, tasks};
    int changes = 0;
    double clock = 0;
    std::filesystem::path folder = shippedStage();
    Holder() {
        props.changed = [this] { ++changes; };
    }
    void show(const std::vector<Prop>& list) {
        // The clock moves on by a thirtieth of a second before each show, so two shows of the same
        // list are still two different moments for anything animated.
        clock += 1.0 / 30;
        props.show(list, holderHeight, clock, folder);
    }
    // Shows, lets every load finish, and shows again.
    void settle(const std::vector<Prop>& list) {
        // The first show only queues the loads, the run completes them, and the second show builds
        // and poses the props from the loaded models. Props built in code are therefore posed
        // twice.
        show(list);
        tasks.run();
        show(list);
    }
    // The record must exist, as at() throws for an unknown id. The reference stays good over later
    // shows only while the id keeps its record; a change of kind or an absence from the list drops
    // it.
    NativeProps::Built& at(const std::string& id) { return *props.built().at(id); }
};

TEST(PropsHolder, TwoPropsOfOneModelLoadItOnceAndBothAppear) {
    Holder h;
    // Without a kind the id is the kind: the toilet's model comes from the props folder.
    const std::vector<Prop> list{prop("toilet", std::nullopt, 140), prop("other", "toilet", 140)};
    h.show(list);
    // Both props resolve to the same path, and the set holds it once, matched by a single queued
    // task.
    EXPECT_EQ(h.props.loading(), (std::set<std::string>{"assets/props/toilet.glb"}));
    EXPECT_EQ(h.tasks.backgroundQueued(), 1u);
    EXPECT_TRUE(h.props.built().empty());
    EXPECT_EQ(h.props.nearest(), 0) << "no chore prop yet";
    h.tasks.run();
    // One finished load reports one change, even though two props were waiting for it.
    EXPECT_EQ(h.changes, 1);
    h.show(list);
    EXPECT_EQ(h.props.built().size(), 2u);
    EXPECT_EQ(h.root.children().size(), 2u);

    // An empty list drops every record but keeps the model.
    h.show({});
    EXPECT_TRUE(h.props.built().empty());
    EXPECT_TRUE(h.root.children().empty());
    // The model outlives its records, so a toilet that comes back can be built without another
    // load.
    EXPECT_EQ(h.props.models().size(), 1u);
}

TEST(PropsHolder, PropsThatCannotBeShownAreNeitherBuiltNorLoaded) {
    Holder h;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // Each prop is refused for a reason of its own: a to d have a zero, negative, NaN or infinite
    // height, e names a ball other than yarn, f and g climb out of their folder with "..", h has a
    // capital in its model name, and i is of an unknown kind.
    h.show({prop("a", "bed", 0), prop("b", "bed", -3), prop("c", "bed", nan), prop("d", "bed", inf),
            prop("e", "ball", 140, {}, "beach"), prop("f", "ladder", 140, {}, "assets/../secret.glb"),
            prop("g", "friend", 140, {}, "../fox"), prop("h", "prey", 140, {}, "Fox"), prop("i", "lamp", 140)});
    EXPECT_TRUE(h.props.built().empty());
    EXPECT_TRUE(h.props.loading().empty());
    EXPECT_TRUE(h.props.failed().empty());
    EXPECT_TRUE(h.props.figuresLoading().empty());
    // An idle queue shows that the refusal comes before any file is asked for, rather than as a
    // failed load.
    EXPECT_TRUE(h.tasks.idle());
    // The yarn ball is built in code, at once.
    h.show({prop("ball", "ball", 140, {{"spin", 1}}, "yarn")});
    ASSERT_TRUE(h.props.built().contains("ball"));
    EXPECT_TRUE(h.props.loading().empty());
}

TEST(PropsHolder, AMissingModelFailsOnceAndIsNeverRetried) {
    Holder h;
    // The test relies on this folder not existing, so that both the furniture file and the figure
    // fail to load.
    h.folder = std::filesystem::temp_directory_path() / "pelorix-no-stage";
    const std::vector<Prop> list{prop("chore", "fridge", 140), prop("friend", "friend", 140, {}, "fox")};
    h.show(list);
    h.tasks.run();
    // Furniture failures are kept by path, and figures have a separate set. Each failure also
    // reports a change, hence at least two below.
    EXPECT_EQ(h.props.failed(), (std::set<std::string>{"assets/props/fridge.glb"}));
    EXPECT_EQ(h.props.figuresFailed().size(), 1u);
    EXPECT_GE(h.changes, 2);
    // The failed sets outlive the frame and are consulted before queuing. Without that, a missing
    // file would be asked for again on each frame.
    h.show(list);
    EXPECT_TRUE(h.tasks.idle()) << "no second try";
    EXPECT_TRUE(h.props.built().empty());
}

TEST(PropsHolder, AKindChangeUnderOneIdRebuilds) {
    Holder h;
    h.settle({prop("chore", "bed", 140)});
    // Marked rather than compared by address: the new node may be made where the old one was freed.
    h.at("chore").node->name = "the bed's node";
    h.settle({prop("chore", "bench", 140)});
    EXPECT_EQ(h.at("chore").kind, "bench");
    EXPECT_NE(h.at("chore").node->name, "the bed's node");
    // One child means that the bed's node was taken off the root and not merely replaced in the
    // record.
    EXPECT_EQ(h.root.children().size(), 1u);
    EXPECT_LT(h.props.nearest(), 0) << "the bench body stands behind the pet";
    EXPECT_GT(h.props.nearest(), -40);
}

TEST(PropsHolder, FurnitureFadesAndHidesAndNeverTakesANaNPlace) {
    Holder h;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // Transparency here works as opacity: 0 is invisible and 1 is solid. At fade 0 the node is
    // hidden as well, which also takes it out of nearest().
    h.settle({prop("chore", "bed", 140, {{"fade", 0}})});
    EXPECT_TRUE(h.at("chore").node->hidden);
    for (const auto& m : h.at("chore").materials)
        EXPECT_EQ(m->transparency, 0);
    EXPECT_EQ(h.props.nearest(), 0) << "hidden";
    // A fade of 2 has to end up as 1. The NaN place and numbers must not reach the transform, and
    // neither may 1e300, which is finite as a double but too large for a float.
    Prop bad = prop("chore", "bed", 140, {{"fade", 2}, {"shake", nan}, {"quilt", nan}}, "", std::nullopt, nan, 1e300);
    h.show({bad});
    const NativeProps::Built& built = h.at("chore");
    EXPECT_FALSE(built.node->hidden);
    for (const auto& m : built.materials)
        EXPECT_EQ(m->transparency, 1);
    for (std::size_t c = 0; c < 4; ++c)
        for (std::size_t r = 0; r < 4; ++r)
            ASSERT_TRUE(std::isfinite(built.node->worldTransform().columns[c][r]));
}

TEST(PropsHolder, ALadderKeepsItsRungsAndHidesThoseItNoLongerNeeds) {
    Holder h;
    const auto ladder = [](double top) {
        return prop("ladder", "ladder", 140, {{"top", top}, {"rung", 10}, {"show", 1}}, "assets/props/ladder.glb");
    };
    // 12 rungs fit 10 × (12.5 + 2.0435) points; 8 fit 10 × (8.5 + 2.0435).
    h.settle({ladder(holderHeight - 10 - 145.435)});
    // The one reference serves the whole test because id, kind and model stay the same, so the
    // later shows pose this record instead of rebuilding it. The half rung in both lengths keeps
    // the count well away from a rounding edge: 14.5435 − 2.0435 = 12.5, of which 12 whole rungs
    // count.
    NativeProps::Built& built = h.at("ladder");
    ASSERT_EQ(built.rungs.size(), 12u);
    h.show({ladder(holderHeight - 10 - 105.435)});
    // The shorter ladder needs only 8 rungs, but the other 4 nodes stay in the list, hidden, ready
    // for when it grows again. That is why the shown ones are counted separately below.
    ASSERT_EQ(built.rungs.size(), 12u);
    int shown = 0;
    for (const draw::Node* rung : built.rungs)
        shown += !rung->hidden;
    EXPECT_EQ(shown, 8);
    // The leftover half rung is spread over the ladder by stretching the step: 105.435 / 10.0435
    // is about 10.498 instead of 10. The foot then hangs 8.6673 steps down, at about −90.99.
    const double step = 105.435 / (8 + 2.0435);
    EXPECT_NEAR(built.named.at("foot")->position().y, -(8 + 0.6673) * step, 1e-3);
    EXPECT_FALSE(built.named.at("foot")->hidden);
    // Let down halfway: half the rungs and no foot.
    h.show({prop("ladder", "ladder", 140, {{"top", holderHeight - 10 - 105.435}, {"rung", 10}, {"show", 0.5}},
                 "assets/props/ladder.glb")});
    EXPECT_TRUE(built.named.at("foot")->hidden);
    // A rung size of no use gives one rung rather than endless ones.
    h.show({prop("ladder", "ladder", 140, {{"top", 0}, {"rung", 0}}, "assets/props/ladder.glb")});
    // The size counts the kept nodes, hidden ones included, so 12 means that the zero rung size
    // added none.
    EXPECT_EQ(built.rungs.size(), 12u);
}

TEST(PropsHolder, AnEatenPreyShrinksAndFades) {
    Holder h;
    const auto prey = [](Numbers numbers) {
        return prop("prey", "prey", 70, std::move(numbers), "sheep", std::string("graze"));
    };
    h.settle({prey({})});
    ASSERT_TRUE(h.props.built().contains("prey"));
    NativeProps::Built& built = h.at("prey");
    ASSERT_TRUE(built.figure);
    EXPECT_TRUE(h.props.preyHips());
    // Halfway through, the scale is still 0.825 while alpha is already 0.5, so the prey fades
    // faster than it shrinks.
    h.show({prey({{"eaten", 0.5}})});
    EXPECT_NEAR(built.node->scale().x, 0.825, 1e-6);
    EXPECT_NEAR(built.figure->alpha(), 0.5, 1e-9);
    EXPECT_FALSE(built.node->hidden);
    // An eaten value above 1 counts as fully eaten: the node is hidden and the prey no longer
    // offers its hips. The NaN burn must not spoil the position, which stays at −70 / 2 = −35 even
    // while hidden.
    h.show({prey({{"eaten", 2}, {"burn", std::numeric_limits<double>::quiet_NaN()}})});
    EXPECT_TRUE(built.node->hidden);
    EXPECT_FALSE(h.props.preyHips());
    // The prey stands back by half its height.
    EXPECT_NEAR(built.node->position().z, -35, 1e-6);
}

TEST(PropsHolder, AFriendSwitchesItsWalkOnceAndRoundsItsFacing) {
    Holder h;
    const auto pal = [](Numbers numbers) { return prop("friend", "friend", 140, std::move(numbers), "dragon_young"); };
    // Halves round away from zero, so 0.5 becomes 1 and −0.5 becomes −1, and the figure never ends
    // up with a facing of 0 from them.
    h.settle({pal({{"walking", 1}, {"facing", 0.5}})});
    ASSERT_TRUE(h.props.built().contains("friend"));
    NativeProps::Built& built = h.at("friend");
    EXPECT_TRUE(built.walking);
    EXPECT_EQ(built.figure->facing, 1);
    EXPECT_EQ(built.figure->player().gait(), "walk");
    // Leaving walking out means standing still, so the earlier 1 must not linger in the record.
    h.show({pal({{"facing", -0.5}})});
    EXPECT_FALSE(built.walking);
    EXPECT_EQ(built.figure->facing, -1);
}

TEST(PropsHolder, AFigureWhoseRecordIsRebuiltKeepsItsNodes) {
    Holder h;
    h.settle({prop("visitor", "friend", 140, {}, "dragon_young")});
    ASSERT_TRUE(h.props.built().contains("visitor"));
    // Holding a shared pointer keeps the figure alive over the rebuild and allows the comparison
    // of identity afterwards.
    const std::shared_ptr<NativeFigure> figure = h.at("visitor").figure;
    ASSERT_TRUE(figure && figure->root);
    const std::size_t parts = figure->root->children().size();
    ASSERT_GT(parts, 0u);

    // The same figure under a new kind: its record is dropped and built again, and the cached
    // figure takes its nodes back from the old record and hangs them on the new one, with no load.
    h.show({prop("visitor", "prey", 140, {}, "dragon_young")});
    ASSERT_TRUE(h.props.built().contains("visitor"));
    EXPECT_EQ(h.at("visitor").kind, "prey");
    // This is a single show with no run of the tasks, so the new record can only have come from
    // the cached figure.
    EXPECT_EQ(h.tasks.backgroundQueued(), 0u);
    EXPECT_EQ(h.at("visitor").figure, figure);
    ASSERT_TRUE(figure->root);
    EXPECT_NE(figure->root->parent(), nullptr);
    // An equal count of parts shows that dropping the old record did not take the figure's nodes
    // with it.
    EXPECT_EQ(figure->root->children().size(), parts);
    EXPECT_EQ(h.root.children().size(), 1u);
}

TEST(PropsHolder, WildNumbersNeverReachTheSceneAsNaN) {
    Holder h;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // The keys of all the kinds are pooled, and each prop gets the full set, including numbers its
    // kind has no use for.
    const std::vector<std::string> keys{"fade", "shake", "door", "food", "quilt", "lift", "top", "rung", "show",
                                        "behind", "prop", "mound", "progress", "seen", "z", "grass", "spin",
                                        "facing", "walking", "sitting", "hopAt", "hop", "hopSeconds", "squashAt",
                                        "squash", "wobbleAt", "wobbleSeconds", "shown", "speed", "eaten", "burn",
                                        "glow", "clipAt", "from", "to", "side", "screen", "channel", "water.head",
                                        "water.tail", "wet", "pet.step", "spray"};
    // The height is not among the wild values: it stays at 140, because a prop with a bad height
    // would not be built and nothing would be left to check.
    const auto everything = [&](double value, double place) {
        Numbers numbers;
        for (const auto& key : keys)
            numbers[key] = value;
        std::vector<Prop> list;
        for (const char* kind : {"bed", "fridge", "tv", "ladder", "ball", "standin", "field", "rock", "bug", "blanket",
                                 "basket", "prey", "friend", "falls"}) {
            std::string model = std::string(kind) == "ladder" ? "assets/props/ladder.glb"
                                : std::string(kind) == "ball" ? "yarn"
                                : std::string(kind) == "prey" ? "sheep"
                                : std::string(kind) == "friend" ? "fox"
                                                                : "";
            list.push_back(prop(kind, kind, 140, numbers, model, std::string("cover"), place, place));
        }
        return list;
    };
    // The same holder goes through all six values, so a bad value left behind in a record by one
    // round would show up in the next. The 14 expected records are one for each kind in the list.
    for (const double value : {nan, inf, -inf, 1e300, -1e300, 0.0}) {
        h.settle(everything(value, value));
        ASSERT_EQ(h.props.built().size(), 14u) << value;
        // A lambda cannot call itself by name, hence the std::function. It has to return void for
        // ASSERT_TRUE to compile, and a failed assertion leaves only the current call, not the
        // test.
        std::function<void(const draw::Node&)> finite = [&](const draw::Node& n) {
            // Only the hidden node's own matrix is passed over; its children are still visited and
            // have to be finite themselves.
            if (!n.hidden) {
                const Mat4f m = n.worldTransform();
                for (std::size_t c = 0; c < 4; ++c)
                    for (std::size_t r = 0; r < 4; ++r)
                        ASSERT_TRUE(std::isfinite(m.columns[c][r])) << n.name << " at " << value;
            }
            for (const auto& child : n.children())
                finite(*child);
        };
        finite(h.root);
        for (const auto& [id, built] : h.props.built())
            for (const auto& m : built->materials)
                EXPECT_TRUE(std::isfinite(m->transparency)) << id;
    }
}

// Every number of every kind, alone wild among sane ones: none may grow into an infinity in the scene.
TEST(PropsHolder, OneWildNumberAtATimeNeverReachesTheSceneAsAnInfinity) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Kind {
        const char* kind;
        const char* model;
        std::vector<const char*> keys;
    };
    // Here each kind is listed with its own keys. With everything wild at once, one refused number
    // can mask what another would do, so these are tried singly.
    const std::vector<Kind> kinds{
        {"bed", "", {"fade", "shake", "quilt", "lift"}},
        {"fridge", "", {"fade", "shake", "door", "food"}},
        {"tv", "", {"fade", "screen", "channel"}},
        {"ladder", "assets/props/ladder.glb", {"top", "rung", "show", "behind"}},
        {"ball", "yarn", {"spin"}},
        {"standin", "", {"facing", "walking", "sitting", "hopAt", "hop", "hopSeconds", "squashAt", "squash",
                         "wobbleAt", "wobbleSeconds"}},
        {"field", "", {"grass", "from", "to", "side", "fire", "power"}},
        {"rock", "", {"prop", "fade", "mound", "progress", "shake"}},
        {"bug", "bug", {"seen", "z", "facing"}},
        {"blanket", "", {"fade", "prop"}},
        {"basket", "", {"fade", "prop"}},
        {"prey", "sheep", {"shown", "speed", "eaten", "burn", "glow", "clipAt", "facing", "scale", "fade"}},
        {"friend", "fox", {"facing", "walking", "clipAt"}},
        {"falls", "", {"water.head", "water.tail", "wet", "pet.step", "spray", "fade"}},
    };
    // Sane values for every key, so that only the wild one can go wrong.
    const auto sane = [](const Kind& k) {
        Numbers n;
        for (const char* key : k.keys)
            n[key] = 0.5;
        // The ladder's top is a position in points rather than a share, so the common 0.5 would
        // put it almost at the upper edge.
        if (std::string(k.kind) == "ladder") n["top"] = 100;
        return n;
    };
    Holder h;
    const auto check = [&](const std::string& what) {
        std::function<void(const draw::Node&)> finite = [&](const draw::Node& n) {
            if (!n.hidden) {
                const Mat4f m = n.worldTransform();
                for (std::size_t c = 0; c < 4; ++c)
                    for (std::size_t r = 0; r < 4; ++r)
                        ASSERT_TRUE(std::isfinite(m.columns[c][r])) << n.name << ": " << what;
            }
            for (const auto& child : n.children())
                finite(*child);
        };
        finite(h.root);
        for (const auto& [id, built] : h.props.built())
            for (const auto& m : built->materials)
                EXPECT_TRUE(std::isfinite(m->transparency)) << what;
    };
    for (const Kind& k : kinds) {
        // The sizes fail in different ways: 1e300 already overflows when turned into a float,
        // while 1e30 fits but overflows once it is squared or multiplied by something of like
        // size.
        for (const double wild : {1e300, -1e300, 1e30, inf, -inf, nan}) {
            const std::string at = std::string(k.kind) + " with ";
            for (const char* key : k.keys) {
                Numbers n = sane(k);
                n[key] = wild;
                // A list of one prop drops the previous kind's record, while the keys of one kind
                // share a record. The model is loaded with the first key and reused after that.
                h.settle({prop(k.kind, k.kind, 140, n, k.model, std::string("cover"))});
                check(at + key + " " + std::to_string(wild));
            }
            h.settle({prop(k.kind, k.kind, 140, sane(k), k.model, std::string("cover"), wild, 290)});
            check(at + "x " + std::to_string(wild));
            h.settle({prop(k.kind, k.kind, 140, sane(k), k.model, std::string("cover"), 100, wild)});
            check(at + "y " + std::to_string(wild));
            // Other heights are left out because the holder refuses to build such a prop, and the
            // check would pass over an empty scene.
            if (std::isfinite(wild) && wild > 0) {
                h.settle({prop(k.kind, k.kind, wild, sane(k), k.model, std::string("cover"))});
                check(at + "height " + std::to_string(wild));
            }
        }
    }
}

TEST(PropsHolder, CodedPropsPoseFromTheirNumbers) {
    Holder h;
    // A plain show is enough, as these three are built in code and wait for no load.
    h.show({prop("rock", "rock", 140, {{"prop", 0.5}}, "", std::string("cover")),
            prop("field", "field", 140, {{"grass", 0.5}, {"from", 0}, {"to", 200}}),
            prop("bug", "bug", 30, {{"seen", 0}}, "bug")});
    NativeProps::Built& rock = h.at("rock");
    // At prop 0.5 the boulder lies 0.09 of the height down: 0.09 × 140 = 12.6.
    EXPECT_NEAR(rock.named.at("boulder")->position().y, -0.09 * 140, 1e-4);
    EXPECT_TRUE(rock.named.at("mound")->hidden) << "no progress, no mound";
    NativeProps::Built& field = h.at("field");
    EXPECT_EQ(field.node->children().size(), 140u);
    EXPECT_NEAR(field.node->scale().y, 0.575, 1e-6);
    EXPECT_NEAR(field.materials.front()->transparency, 0.75, 1e-6);
    // While the grass is see-through it must not write depth, or nearer blades would blot out
    // those drawn later behind them. At full grass, below, depth is written again.
    EXPECT_FALSE(field.materials.front()->writesDepth);
    NativeProps::Built& bug = h.at("bug");
    EXPECT_TRUE(bug.node->hidden);
    // The picture is remembered so that the next show, a thirtieth of a second later, can be seen
    // to swap it.
    const auto first = bug.materials.front()->diffuseImage;
    // Ids and kinds are unchanged, so the three references above still point at live records.
    h.show({prop("rock", "rock", 140, {{"progress", 0.5}}, "", std::string("cover")),
            prop("field", "field", 140, {{"grass", 1}}), prop("bug", "bug", 30, {{"seen", 0}}, "bug")});
    EXPECT_NE(bug.materials.front()->diffuseImage, first) << "the wings beat while hidden";
    EXPECT_FALSE(rock.named.at("mound")->hidden);
    EXPECT_NEAR(rock.named.at("mound")->scale().y, 0.5, 1e-6);
    EXPECT_TRUE(field.materials.front()->writesDepth);
}

} // namespace
} // namespace pelorix::testing

namespace pelorix::testing {
namespace {

TEST(PreyLookups, TheShippedSheepIsPreyAndIsMeasured) {
    // The list is compared exactly, so shipping another prey character means changing this line
    // too.
    EXPECT_EQ(native::preyIds(shippedStage()), (std::vector<std::string>{"sheep"}));
    const auto sheep = native::measurePrey("sheep", shippedStage());
    ASSERT_TRUE(sheep);
    EXPECT_EQ(sheep->id, "sheep");
    EXPECT_GT(sheep->hips, 0.2);
    EXPECT_LT(sheep->hips, 1);
    // The head may be a little lower than the hips, down to four fifths of their height.
    EXPECT_GT(sheep->headUp, sheep->hips * 0.8);
    EXPECT_GT(sheep->half, 0);
    // An id has to be a bare lower-case name. "Sheep" matters on file systems that ignore case,
    // where the file would otherwise be found and opened.
    for (const char* id : {"", "../sheep", "sheep.json", "She ep", "Sheep"})
        EXPECT_FALSE(native::measurePrey(id, shippedStage())) << id;
    // A missing folder gives an empty list rather than an exception.
    EXPECT_TRUE(native::preyIds(std::filesystem::temp_directory_path() / "pelorix-no-stage").empty());
}

} // namespace
} // namespace pelorix::testing
