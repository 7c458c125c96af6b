// A partner pet beside the fox, driven by the brain through the link and drawn off-screen: the
// partner's touch zones reach the brain from the drawn figure (or the placeholder), a touch there is
// told to the shell, and a greeting and the tossed ball are drawn with both pets whole on the ground,
// written as pictures to be looked at.
#include "StageSupport.h"
#include "native/NativeBrainLink.h"
#include "platform/JSONText.h"
#include "scenes/StageScenes.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace pelorix::testing {
namespace {

using nlohmann::json;

constexpr double pairHeight = 140;

// The fox alone on a display, idle and not wandering, with the brain behind it.
struct PairBench : StageBench {
    std::unique_ptr<NativeBrainLink> link;
    std::vector<StageMessage> heard;
    bool ok = false;
    std::int64_t seq = 0;

    explicit PairBench(double x = 400) : StageBench({240, 200}, 1) {
        if (!draws()) return;
        link = std::make_unique<NativeBrainLink>(*stage, shippedStage(), "en", tasks, [this] { return clock; });
        link->random = Brain::seeded(3);
        link->onMessage = [this](const StageMessage& m) { heard.push_back(m); };
        link->load();
        tasks.run();
        send({{"t", "init"}, {"v", 1}, {"mode", "show"}, {"debug", false}, {"petHeight", pairHeight},
              {"character", "fox"}, {"x", x}, {"y", 900}, {"facing", -1}});
        tasks.run();
        send({{"t", "world"},
              {"displays", json::array({{{"id", 1}, {"x", 0}, {"y", 0}, {"w", 1440}, {"h", 900}, {"vx", 0},
                                         {"vy", 25}, {"vw", 1440}, {"vh", 815}, {"scale", 1}, {"clock", "none"}}})}});
        send({{"t", "wander"}, {"on", false}});
        send({{"t", "state"}, {"state", "idle"}, {"lowPower", false}, {"thermal", false}});
        ok = link->brain() != nullptr;
        run(0.2);
    }
    void send(const json& value) { link->send(JSONText::writeJson(value).value()); }
    void partner(bool known) { send({{"t", "partner"}, {"on", true}, {"character", "fox"}, {"known", known}}); }
    // Frames for a while, letting loads finish between them.
    void run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 30) {
            clock += 1.0 / 30;
            stage->draw(clock);
            tasks.run();
        }
    }
    void press(double x, double y, bool down) {
        send({{"t", "cursor"}, {"x", x}, {"y", y}, {"seq", ++seq}, {"at", clock}});
        send({{"t", "button"}, {"kind", down ? "down" : "up"}, {"x", x}, {"y", y}});
    }
    std::vector<StageTouch> touches() const {
        std::vector<StageTouch> out;
        for (const auto& m : heard)
            if (const auto* t = m.as<StageTouch>()) out.push_back(*t);
        return out;
    }
    const std::vector<Brain::Zones::FlatZone>& partnerZones() const { return link->brain()->scenes().partnerZones(); }
    const FrameDescription& last() const { return *link->lastFrame(); }
    const FrameDescription::Prop* prop(std::string_view id) const {
        for (const auto& p : last().props)
            if (p.id == id) return &p;
        return nullptr;
    }
};

const Brain::Zones::FlatZone* widestPartnerZone(const std::vector<Brain::Zones::FlatZone>& zones, std::string_view id) {
    const Brain::Zones::FlatZone* best = nullptr;
    for (const auto& z : zones)
        if (z.id == id && (!best || z.area > best->area)) best = &z;
    return best;
}

// The covered rows of a band of columns: the topmost and the lowest, or nothing when none is covered.
struct BandRows {
    int top, bottom;
};
std::optional<BandRows> bandRows(const draw::Image& image, double x0, double x1) {
    std::optional<BandRows> rows;
    for (int y = 0; y < image.height; ++y)
        for (int x = std::max(int(x0), 0); x < std::min(int(x1), image.width); ++x)
            if (image.at(x, y)[3] > 0) {
                if (!rows) rows = BandRows{y, y};
                rows->bottom = y;
            }
    return rows;
}
int columnCover(const draw::Image& image, int x) {
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        n += image.at(x, y)[3] > 0;
    return n;
}

TEST(PartnerDraw, TheDrawnPartnersZonesReachTheEngineAndAPokeThereIsTold) {
    for (const bool modelled : {true, false}) {
        SCOPED_TRACE(modelled ? "modelled" : "placeholder");
        PairBench s;
        if (!s.ok) GTEST_SKIP() << "no GL here";
        EXPECT_TRUE(s.partnerZones().empty());
        s.partner(modelled);
        s.run(0.3);
        ASSERT_TRUE(s.link->brain()->scenes().shown());
        // Where the brain put the partner's feet: from its record, or the placeholder's prop.
        double feetX = 0, feetY = 0;
        if (modelled) {
            ASSERT_TRUE(s.last().partner);
            feetX = s.last().partner->place.feetX;
            feetY = s.last().partner->place.feetY;
        } else {
            const auto* standin = s.prop("standin");
            ASSERT_NE(standin, nullptr);
            feetX = standin->x;
            feetY = standin->y;
        }
        EXPECT_GT(std::abs(feetX - s.last().place.feetX), 0.5 * pairHeight);
        if (!modelled) (void)s.picture("partner-placeholder");

        // The zones lie on the partner as drawn, not on the pet: around its feet, up to a pet height.
        const auto& zones = s.partnerZones();
        ASSERT_FALSE(zones.empty());
        for (const auto& z : zones) {
            const double x = (z.ax + z.bx) / 2, y = (z.ay + z.by) / 2;
            EXPECT_NEAR(x, feetX, 0.6 * pairHeight) << z.id;
            EXPECT_LT(y, feetY) << z.id;
            EXPECT_GT(y, feetY - 1.1 * pairHeight) << z.id;
        }
        const auto* belly = widestPartnerZone(zones, "belly");
        ASSERT_NE(belly, nullptr);
        const auto head = s.link->brain()->scenes().together->head;
        ASSERT_TRUE(head);
        EXPECT_LT(head->y, (belly->ay + belly->by) / 2);

        // A poke on the partner's belly goes to the shell as a touch, and the partner flinches.
        const double x = (belly->ax + belly->bx) / 2, y = (belly->ay + belly->by) / 2;
        s.press(x, y, true);
        s.run(0.1);
        s.press(x, y, false);
        s.run(0.3);
        const auto told = s.touches();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].gesture, "poke");
        EXPECT_EQ(told[0].zone, "belly");
        EXPECT_EQ(s.link->brain()->scenes().together->seen.touched, 1);

        // Gone with the partner.
        s.send({{"t", "partner"}, {"on", false}, {"character", "fox"}, {"known", modelled}});
        s.run(0.1);
        EXPECT_TRUE(s.partnerZones().empty());
    }
}

// A greeting and the ball as a user sees them: both foxes whole inside the window, standing on one
// ground line, facing each other, the partner as tall as the pet.
TEST(PartnerDraw, AGreetingAndTheBallShowBothPetsWholeOnTheGround) {
    for (const double at : {400.0, 1000.0}) {
        SCOPED_TRACE(at);
        PairBench s(at);
        if (!s.ok) GTEST_SKIP() << "no GL here";
        s.partner(true);
        s.run(0.3);
        s.send({{"t", "scene"}, {"name", "greet"}, {"seed", 7}, {"role", "lead"}, {"into", 0}});
        s.run(0.8);
        const std::string side = at < 720 ? "right" : "left";
        const auto image = s.picture("partner-greet-" + side);
        ASSERT_TRUE(image.valid());
        const auto& own = s.last().place;
        ASSERT_TRUE(s.last().partner);
        const auto& other = s.last().partner->place;
        EXPECT_EQ(image.width, int(std::lround(*own.windowW)));

        // Facing each other.
        const int toward = other.feetX > own.feetX ? 1 : -1;
        EXPECT_EQ(toward, at < 720 ? 1 : -1);
        EXPECT_EQ(s.stage->motion().facing, toward);
        EXPECT_EQ(other.facing, -toward);

        // Each is drawn around its feet, down to the same ground line, and about as tall as the other.
        const auto mine = bandRows(image, own.feetX - 10, own.feetX + 10);
        const auto theirs = bandRows(image, other.feetX - 10, other.feetX + 10);
        ASSERT_TRUE(mine);
        ASSERT_TRUE(theirs);
        EXPECT_NEAR(mine->bottom, own.feetY, 0.06 * pairHeight);
        EXPECT_NEAR(theirs->bottom, own.feetY, 0.06 * pairHeight);
        EXPECT_NEAR(other.feetY, own.feetY, 1e-9);
        const double myHeight = mine->bottom - mine->top, theirHeight = theirs->bottom - theirs->top;
        EXPECT_GT(myHeight, 0.4 * pairHeight);
        EXPECT_NEAR(theirHeight, myHeight, 0.2 * myHeight);
        // Neither is cut off by the window's sides or top.
        EXPECT_EQ(columnCover(image, 0), 0);
        EXPECT_EQ(columnCover(image, image.width - 1), 0);
        EXPECT_GT(std::min(mine->top, theirs->top), 0);

        // The ball held, then in flight between them, drawn where the brain puts it.
        s.send({{"t", "sceneStop"}});
        s.run(0.8);
        s.send({{"t", "duo"}, {"what", "hold"}, {"ms", 0}, {"height", "mid"}, {"outcome", "none"}});
        s.run(0.2);
        s.send({{"t", "duo"}, {"what", "throw"}, {"ms", 1000}, {"height", "high"}, {"outcome", "none"}});
        s.run(0.5);
        const auto flying = s.picture("partner-ball-" + side);
        const auto* ball = s.prop("ball");
        ASSERT_NE(ball, nullptr);
        EXPECT_GT(ball->x, std::min(own.feetX, other.feetX));
        EXPECT_LT(ball->x, std::max(own.feetX, other.feetX));
        EXPECT_LT(ball->y, own.feetY - 0.45 * pairHeight);
        const auto ballRows = bandRows(flying, ball->x - 3, ball->x + 3);
        ASSERT_TRUE(ballRows);
        EXPECT_LE(ballRows->top, ball->y);
    }
}

} // namespace
} // namespace pelorix::testing
