// The friend's marks on the pet window: which symbol shows, where the mark and caption sit, captions
// dropped while the pet is hidden, and a new caption that restarts the three seconds.
#include "Support.h"

#include "pet/PetMark.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pelorix {
namespace {

using test::FakeDesktop;
using test::FakeMaker;
using test::FakePanel;
using test::TempFolder;

struct FakeMark final : MarkPanel {
    WorldRect rect;
    bool shown = false;
    std::optional<MarkSymbol> symbol;
    std::string text;
    std::uint32_t tint = 0;
    WorldRect frame() const override { return rect; }
    void setFrame(const WorldRect& f) override { rect = f; }
    void orderFront() override { shown = true; }
    void orderOut() override { shown = false; }
    bool visible() const override { return shown; }
    void showSymbol(const MarkSymbol& s) override { symbol = s; }
    void showCaption(const std::string& t, std::uint32_t c) override {
        text = t;
        tint = c;
    }
};

// FakeDesktop makes no marks; this one does.
struct MarkingDesktop final : PetDesktop {
    FakeDesktop base;
    std::vector<FakeMark*> marks;
    double uptime() const override { return base.uptime(); }
    double now() const override { return base.now(); }
    const UserCalendar& calendar() const override { return base.calendar(); }
    std::optional<std::string> region() const override { return base.region(); }
    std::vector<std::optional<std::string>> preferredLanguages() const override { return {}; }
    std::unique_ptr<PetTimer> repeating(double i, double t, std::function<void()> f) override {
        return base.repeating(i, t, std::move(f));
    }
    std::unique_ptr<PetTimer> displayLink(std::function<void(double, double)> t) override {
        return base.displayLink(std::move(t));
    }
    void later(double s, std::function<void()> a) override { base.later(s, std::move(a)); }
    WorldPoint mouse() const override { return {}; }
    std::uint32_t pressedButtons() const override { return 0; }
    double idleSeconds() const override { return 0; }
    std::unique_ptr<PointerWatch> watchPointer(std::function<void()>) override { return nullptr; }
    std::vector<WorldDisplay> displays() const override { return {}; }
    std::unique_ptr<PetPanel> makePanel(PanelKind k, const WorldRect& f, double a) override {
        return base.makePanel(k, f, a);
    }
    std::optional<std::filesystem::path> dataFolder(const LaunchOptions&) override { return std::nullopt; }
    std::optional<std::filesystem::path> resources() const override { return std::nullopt; }
    std::unique_ptr<MarkPanel> makeMark(bool) override {
        auto m = std::make_unique<FakeMark>();
        marks.push_back(m.get());
        return m;
    }
};

struct MarkRig {
    MarkingDesktop desktop;
    FakePanel pet;
    PetMark mark{desktop};
    MarkRig() {
        pet.rect = {100, 500, 200, 200};
        pet.shown = true;
    }
    FakeMark& status() { return *static_cast<FakeMark*>(mark.mark()); }
    FakeMark& label() { return *static_cast<FakeMark*>(mark.label()); }
};

TEST(PetMark, TheFirstRowThatAppliesGivesTheSymbol) {
    using S = PetMark::Shown;
    EXPECT_EQ(PetMark::symbol(S::here, true, true)->label, "A pairing code is waiting");
    EXPECT_EQ(PetMark::symbol(S::here, true, true)->name, "bell.fill");
    EXPECT_EQ(PetMark::symbol(S::asleep, false, true)->name, "person.2.fill");
    EXPECT_EQ(PetMark::symbol(S::here, false, false)->label, "Your friend is here");
    EXPECT_EQ(PetMark::symbol(S::asleep, false, false)->name, "moon.fill");
    for (const auto shown : {std::optional<S>(S::offline), std::optional<S>(S::unknown),
                             std::optional<S>(S::cannotReach), std::optional<S>()})
        EXPECT_FALSE(PetMark::symbol(shown, false, false));
}

TEST(PetMark, CaptionsNameTheFriendAndAnyOtherGestureIsPetting) {
    EXPECT_EQ(PetMark::caption("Ana", "poke"), "Ana poked me");
    EXPECT_EQ(PetMark::caption("Ana", "tickle"), "Ana tickled me");
    EXPECT_EQ(PetMark::caption("Ana", "treat"), "Ana gave me a treat");
    EXPECT_EQ(PetMark::caption("Ana", "kick"), "Ana kicked me");
    EXPECT_EQ(PetMark::caption("", "wave"), "Your friend petted me");
    EXPECT_EQ(PetMark::caption("<b>Ana</b>", "pet"), "<b>Ana</b> petted me");
    EXPECT_EQ(PetMark::color(Accent::amber), 0xE89429u);
}

TEST(PetMark, TheMarkSitsInTheCornerFollowsAndHides) {
    MarkRig rig;
    rig.mark.shown = PetMark::Shown::here;
    rig.mark.attach(&rig.pet);
    ASSERT_NE(rig.mark.mark(), nullptr);
    EXPECT_TRUE(rig.status().shown);
    EXPECT_EQ(rig.status().rect, (WorldRect{100 + 200 - 22, 504, 18, 18}));
    rig.mark.shown = PetMark::Shown::offline;
    rig.mark.update();
    EXPECT_FALSE(rig.status().shown);
    // Hidden pet: no mark; back: the mark returns.
    rig.mark.shown = PetMark::Shown::asleep;
    rig.pet.shown = false;
    rig.mark.update();
    EXPECT_FALSE(rig.status().shown);
    rig.pet.shown = true;
    rig.mark.update();
    EXPECT_TRUE(rig.status().shown);
    EXPECT_EQ(rig.status().symbol->name, "moon.fill");
    // A second pet window takes the mark to its corner.
    FakePanel other;
    other.rect = {1000, 300, 100, 100};
    other.shown = true;
    rig.mark.attach(&other);
    EXPECT_EQ(rig.status().rect, (WorldRect{1078, 304, 18, 18}));
    EXPECT_EQ(rig.desktop.marks.size(), 1u);
}

TEST(PetMark, ACaptionShowsThreeSecondsFromTheLastAndIsDroppedWhileHidden) {
    MarkRig rig;
    rig.mark.attach(&rig.pet);
    rig.pet.shown = false;
    rig.mark.felt("Ana", "poke", Accent::mint);
    EXPECT_EQ(rig.mark.label(), nullptr);
    rig.pet.shown = true;
    rig.mark.felt("Ana", "poke", Accent::mint);
    ASSERT_NE(rig.mark.label(), nullptr);
    EXPECT_EQ(rig.label().text, "Ana poked me");
    EXPECT_EQ(rig.label().tint, PetMark::color(Accent::mint));
    EXPECT_EQ(rig.label().rect.y, 526);
    EXPECT_DOUBLE_EQ(rig.label().rect.x + rig.label().rect.w / 2, 200);
    rig.desktop.base.advance(1);
    rig.mark.felt("Bo", "treat", Accent::ocean);
    rig.desktop.base.advance(2.5);
    EXPECT_TRUE(rig.label().shown);
    EXPECT_EQ(rig.label().text, "Bo gave me a treat");
    rig.desktop.base.advance(0.6);
    EXPECT_FALSE(rig.label().shown);
    // However long the name, the caption is never wider than 260 points.
    rig.mark.felt(std::string(10'000, 'x'), "pet", Accent::amber);
    EXPECT_EQ(rig.label().rect.w, 260);
}

// The stage's page can span the whole screen, and the pet's own window reaches well above and beside
// the pets: the mark sits over a head, the friend's pet's when it is drawn, and goes where they go.
TEST(PetMark, TheMarkSitsOverTheFriendsPetAndFollowsIt) {
    TempFolder folder;
    FakeDesktop desktop;
    FakeMaker maker;
    std::vector<FakeMark*> made;
    desktop.folder = folder.path;
    desktop.marks = [&made](bool) {
        auto m = std::make_unique<FakeMark>();
        made.push_back(m.get());
        return m;
    };
    const auto petOwner = PetProbe::make(LaunchOptions{}, 1.0, true, desktop, maker);
    PetController& pet = *petOwner;
    pet.start([](bool) {});
    PetProbe(pet).received({StageMessage::Hello{1, "r1"}});
    PetProbe(pet).received({StageReady{}});
    pet.markTogether(PartnerPresence::Shown::here, false, false);
    ASSERT_EQ(made.size(), 1u);
    // No friend's pet drawn: over the pet's own head, a pet's height above its feet.
    const auto overHead = [&pet] {
        const WorldPlacement& p = PetProbe(pet).session().link.placement();
        return WorldRect{std::round(p.feetX - 9),
                         std::round(p.feetY - PetProbe(pet).session().link.petHeight() - 24), 18, 18};
    };
    const WorldRect before = PetProbe(pet).panels().petPanel().frame();
    EXPECT_TRUE(made[0]->shown);
    EXPECT_EQ(made[0]->rect, overHead());
    EXPECT_GT(made[0]->rect.y, before.y + 4);
    PetProbe(pet).received({StageWant{1500, 600, 100, 190, 200, 200, 1}});
    const WorldRect after = PetProbe(pet).panels().petPanel().frame();
    ASSERT_FALSE(after == before);
    EXPECT_EQ(made[0]->rect, overHead());
    // The pet lies down where it stood: its drawn head is low, and the mark comes down with it by
    // the next second instead of floating a standing pet's height above its feet.
    maker.lastNative->ownHead = WorldPoint{120, 150};
    desktop.advance(1.1);
    EXPECT_EQ(made[0]->rect, (WorldRect{after.x + 120 - 9, after.y + 150 - 18 - 6, 18, 18}));
    EXPECT_GT(made[0]->rect.y, overHead().y + 20);
    // The friend's pet is drawn beside it: the mark moves over its head by the next second.
    maker.lastNative->partnerHead = WorldPoint{40, 70};
    desktop.advance(1.1);
    EXPECT_EQ(made[0]->rect, (WorldRect{after.x + 40 - 9, after.y + 70 - 18 - 6, 18, 18}));
}

} // namespace
} // namespace pelorix
