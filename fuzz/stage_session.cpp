// Random sequences of valid shell messages, in any order and with odd values inside the protocol's
// ranges (two-pet scenes, the ball and the parcel with hostile names among them), into a stage built
// from the test stage folder, with or without a drawn pet under the pointer.
// No crash, no message the protocol refuses, and no frame record that cannot be written (a NaN anywhere
// would make it so). Games are asked for in every state, with the pet taken by a chore or a scene, and
// the pointer throws the ball at any speed; at the end a request for a game is still answered.
#include "brain/Stage.h"
#include "brain/StageFolder.h"
#include "protocol/BridgeCatalog.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdlib>

namespace {
using namespace pelorix;
using namespace pelorix::Brain;
using M = Bridge::ShellMessage;

const StageSetup& baseSetup() {
    static const StageSetup setup = [] {
        auto made = StageFolder::setup(
            StageFolder::onDisk(std::string(PELORIX_SOURCE_DIR) + "/tests/character/fixtures/stage-good"), "fox",
            false, seeded(1));
        if (!made) std::abort();
        made->wall = [] { return 1.8e9; };
        // A den to nap in, a hunt with a prey, and the ladder's model.
        made->chores.scenes = {{"bed", "cave"}, {"fridge", "hunt"}, {"bath", "falls"}, {"bench", "hoard"}};
        made->chores.prey = {{"sheep", 0.4, 1.2, 0.5, 0.45, 0.8}};
        made->ladders.model = true;
        // The shipped scenes, so that the partner's scenes play.
        const auto shipped = StageFolder::onDisk(std::string(PELORIX_SOURCE_DIR) + "/resources/stage");
        const auto bytes = shipped("data/scenes.json");
        const auto scenes = bytes ? Reactions::Value::decode(*bytes) : std::nullopt;
        if (!scenes) std::abort();
        auto file = Scenes::read(*scenes, made->catalog.file, std::nullopt);
        if (!file) std::abort();
        made->togetherSetup.scenes = std::move(*file);
        return *made;
    }();
    return setup;
}

template <std::size_t N> std::string pick(FuzzedDataProvider& in, const std::array<std::string_view, N>& names) {
    return std::string(names[in.ConsumeIntegralInRange<std::size_t>(0, N - 1)]);
}

double coord(FuzzedDataProvider& in) { return in.ConsumeFloatingPointInRange<double>(-100000, 100000); }
// A point in or near the drawn pet's window, where the pointer turns into gestures.
double near(FuzzedDataProvider& in) { return in.ConsumeFloatingPointInRange<double>(-50, 350); }

Stage::Sight drawnPet() {
    auto zone = [](std::string id, double x, double y, double r) {
        Zones::FlatZone z;
        z.id = std::move(id);
        z.ax = z.bx = x;
        z.ay = z.by = y;
        z.r = r;
        return z;
    };
    Stage::Sight sight;
    sight.zones = {zone("head", 100, 40, 20), zone("mouth", 100, 66, 6), zone("cheek", 80, 55, 10),
                   zone("belly", 100, 120, 25), zone("paw", 70, 150, 8), zone("tail", 150, 140, 10)};
    sight.head = Stage::Point{100, 40};
    sight.mouth = Stage::Point{100, 66};
    sight.pick = [](double x, double y) { return x >= 60 && x <= 170 && y >= 15 && y <= 160; };
    return sight;
}

Zones::FlatZone partnerBelly(double x, double y) {
    Zones::FlatZone z;
    z.id = "belly";
    z.ax = z.bx = x;
    z.ay = z.by = y;
    z.r = 25;
    return z;
}

WorldDisplay display(FuzzedDataProvider& in) {
    WorldDisplay d;
    d.id = in.ConsumeIntegral<std::uint32_t>();
    d.frame = {coord(in), coord(in), in.ConsumeFloatingPointInRange<double>(1, 100000),
               in.ConsumeFloatingPointInRange<double>(1, 100000)};
    d.visible = {coord(in), coord(in), in.ConsumeFloatingPointInRange<double>(1, 100000),
                 in.ConsumeFloatingPointInRange<double>(1, 100000)};
    d.scale = in.ConsumeFloatingPointInRange<double>(0.5, 4);
    d.clock = static_cast<DisplayClock>(in.ConsumeIntegralInRange<int>(0, 2));
    return d;
}

M message(FuzzedDataProvider& in, double t) {
    constexpr std::array<std::string_view, 5> states{"hidden", "asleepIdle", "asleepPresent", "idle", "active"};
    constexpr std::array<std::string_view, 3> emotes{"heart", "wave", "mark"};
    constexpr std::array<std::string_view, 5> felt{"pet", "poke", "tickle", "treat", "kick"};
    constexpr std::array<std::string_view, 7> weather{"none", "clear", "clouds", "rain", "snow", "storm", "fog"};
    constexpr std::array<std::string_view, 6> absences{"minutes", "hours", "overnight", "days", "weeks", "longer"};
    constexpr std::array<std::string_view, 5> games{"fetch", "copycat", "hide", "bug", "chess"};
    constexpr std::array<std::string_view, 6> activities{"toilet", "fridge", "bed", "bench", "tv", "bath"};
        constexpr std::array<std::string_view, 5> partners{"fox", "sheep", "../fox", "", "dragon_hatchling"};
    constexpr std::array<std::string_view, 5> scenes{"greet", "spar", "tag", "picnic", "dance"};
    constexpr std::array<std::string_view, 8> duos{"hold", "theirs", "throw", "ballIn", "missed", "round", "end", "x"};
    constexpr std::array<std::string_view, 4> heights{"low", "mid", "high", "sky"};
    constexpr std::array<std::string_view, 5> outcomes{"none", "win", "loss", "tie", ""};
    constexpr std::array<std::string_view, 4> parcels{"none", "gift", "letter", "bomb"};
    switch (in.ConsumeIntegralInRange<int>(0, 36)) {
    case 0:
        return M::Init{in.ConsumeBool() ? "show" : "hidden", in.ConsumeBool(),
                       in.ConsumeFloatingPointInRange<double>(40, 600),
                       in.ConsumeBool() ? "fox" : "dragon", coord(in), coord(in),
                       in.ConsumeIntegralInRange<int>(-1, 1)};
    case 1: {
        M::World w;
        const int n = in.ConsumeIntegralInRange<int>(0, 3);
        for (int i = 0; i < n; ++i) w.displays.push_back(display(in));
        return w;
    }
    case 2:
        return M::Placed{coord(in), coord(in), in.ConsumeFloatingPointInRange<double>(1, 100000),
                         in.ConsumeFloatingPointInRange<double>(1, 100000), 1};
    case 3:
        return M::Cursor{coord(in), coord(in), in.ConsumeIntegral<std::uint32_t>(), t};
    case 4:
        return M::Button{in.ConsumeBool(), coord(in), coord(in)};
    case 5:
        return M::State{pick(in, states), in.ConsumeBool(), in.ConsumeBool()};
    case 6:
        return M::Weather{pick(in, weather), in.ConsumeIntegralInRange<int>(0, 3)};
    case 7:
        return M::Size{in.ConsumeFloatingPointInRange<double>(40, 600)};
    case 8:
        return M::Come{coord(in), coord(in)};
    case 9:
        return M::Walk{coord(in)};
    case 10:
        return M::Emote{pick(in, emotes)};
    case 11:
        return M::Felt{pick(in, felt), "head", in.ConsumeIntegralInRange<int>(1, 5)};
    case 12:
        return M::Away{pick(in, absences)};
    case 13:
        return M::Daytime{"night", "weekend", "winter", in.ConsumeBool()};
    case 14:
        return M::Fun{in.ConsumeFloatingPointInRange<double>(0, 1)};
    case 15:
        return M::Celebrate{in.ConsumeBool() ? "milestone" : "birthday"};
    case 16:
        return M::Outfit{{in.ConsumeBool() ? "santa_hat" : "crown"}};
    case 17:
        return M::Clip{pick(in, BridgeCatalog::motions)};
    case 18:
        return M::Ask{"named"};
    case 19: {
        // A line the voice has a clip for, or a text of pieces that the trim and the mouth treat apart.
        constexpr std::array<std::string_view, 14> pieces{
            "Hi one", "a", "Y", " ", "\n", ",", ".", "!", "7", "\u00e9", "\u3042", "\u30c3", "\ufeff", "\u2014"};
        std::string text;
        if (in.ConsumeBool())
            text = "Hi one";
        else
            for (int n = in.ConsumeIntegralInRange<int>(0, 60); n > 0; --n) text += pick(in, pieces);
        return M::Say{std::move(text), in.ConsumeBool() ? "plain" : "shout"};
    }
    case 20:
        return M::Cursor{near(in), near(in), in.ConsumeIntegral<std::uint32_t>(), t};
    case 21:
        return M::Button{in.ConsumeBool(), near(in), near(in)};
    case 22:
    case 23:
        return M::Game{pick(in, games)};
    case 24:
        return M::FlyNow{};
    case 25:
        return M::DebugSwitch{"gamePlayer", in.ConsumeBool()};
    case 26:
        // A drag that throws at any speed: samples a moment apart, far apart.
        return M::Cursor{in.ConsumeFloatingPointInRange<double>(-1e300, 1e300),
                         in.ConsumeFloatingPointInRange<double>(-1e300, 1e300), in.ConsumeIntegral<std::uint32_t>(),
                         t + in.ConsumeFloatingPointInRange<double>(0, 1e-6)};
    // Activities, the ladder, the level-up and the shower, in any pet state and among the rest.
    case 27:
        return M::Activity{pick(in, activities)};
    case 28:
        return M::Ladder{};
    case 29:
        return M::Levelup{in.ConsumeBool() ? "glow" : "arrive"};
    case 30:
        return M::Shower{in.ConsumeBool() ? "petals" : "confetti"};
    // Two-pet scenes, the ball and the parcel.
    case 31:
        return M::Partner{in.ConsumeBool(), pick(in, partners), in.ConsumeBool()};
    case 32:
        return M::Scene{pick(in, scenes), in.ConsumeIntegral<std::uint32_t>(), in.ConsumeBool() ? "lead" : "follow",
                        in.ConsumeBool() ? in.ConsumeFloatingPointInRange<double>(-1e6, 1e12) : std::nan("")};
    case 33:
        return M::SceneStop{};
    case 34:
        return M::Duo{pick(in, duos), in.ConsumeFloatingPointInRange<double>(-1e6, 1e6), pick(in, heights),
                      pick(in, outcomes)};
    case 35:
        return M::Carry{pick(in, parcels)};
    default:
        return M::Wander{in.ConsumeBool()};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    auto setup = baseSetup();
    setup.random = seeded(in.ConsumeIntegral<std::uint32_t>());
    setup.reducedMotion = in.ConsumeBool();
    auto stage = Stage::make(std::move(setup));
    if (!stage) std::abort();
    stage->wantsTakenAtOnce(in.ConsumeBool());
    if (in.ConsumeBool()) stage->see(drawnPet());
    double t = 0;
    for (int i = 0; i < 200 && in.remaining_bytes() > 0; ++i) {
        t += in.ConsumeFloatingPointInRange<double>(0, 2);
        if (in.ConsumeIntegralInRange<int>(0, 40) == 0) {
            // The pet is taken or given back from outside its parts too, as a host may do.
            constexpr std::array<Occupant, 4> by{Occupant::free, Occupant::chore, Occupant::scene, Occupant::nap};
            stage->occupy(by[in.ConsumeIntegralInRange<std::size_t>(0, by.size() - 1)]);
        } else if (in.ConsumeBool()) {
            const auto answer = stage->receive(message(in, t), t);
            if (answer && !Bridge::acceptable(*answer)) std::abort();
        } else {
            // The partner drawn beside the pet, its zones where the pointer finds them.
            if (in.ConsumeIntegralInRange<int>(0, 7) == 0)
                stage->seePartner({partnerBelly(near(in), near(in))}, Stage::Point{near(in), near(in)});
            const auto record = stage->frame(t, in.ConsumeBool() ? 1000.0 / 60 : 1000.0 / 120);
            if (!FrameCoding::encode(record)) std::abort();
        }
        for (const auto& m : stage->takeMessages())
            if (!Bridge::acceptable(m)) std::abort();
    }
    // No game is stuck: a later request always has an answer.
    const auto answer = stage->receive(M::Game{"fetch"}, t + 1);
    if (!answer || !answer->as<StageGame>()) std::abort();
    return 0;
}
