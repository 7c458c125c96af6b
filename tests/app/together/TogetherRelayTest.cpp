// Two Together controllers on their desktop side, each with its own data folder, key store and pet
// controller on a stage, meet through the relay program over TLS on this computer: they pair by
// code, go Together, play a scene and the ball game, leave a gift for a partner whose program is
// stopped, and unpair.
#include "../pet/Support.h"
#include "Fixture.h"
#include "TogetherWorld.h"
#include "pet/PetController.h"
#include "pet/PetProbe.h"
#include "together/TogetherRuntime.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace pelorix::togetherrelaytest {
namespace {

// The relay program on a free port of 127.0.0.1, with the throwaway certificate and a new store.
class Relay {
  public:
    std::optional<quint16> start() {
#ifdef PELORIX_RELAY_PROGRAM
        return process_.start(QStringLiteral(PELORIX_RELAY_PROGRAM),
                              linktest::scratch() + "/together-" + QString::number(QDateTime::currentMSecsSinceEpoch()) +
                                  ".sqlite");
#else
        return std::nullopt;
#endif
    }

  private:
    linktest::RelayProcess process_;
};

// One computer: its data folder and key store, its pet on a stage, and, while its program runs, the
// Together controller wired to that pet as the app model wires it.
struct Computer {
    test::TempFolder folder;
    togethertest::MemoryKeys keys;
    test::FakeDesktop desktop;
    test::FakeMaker maker;
    LaunchOptions options;
    std::unique_ptr<PetController> pet;
    std::unique_ptr<TogetherRuntime> runtime;
    RelayOrigin::Endpoint endpoint;

    explicit Computer(RelayOrigin::Endpoint relay) : endpoint(std::move(relay)) {
        options.mode = LaunchOptions::Mode::show;
        desktop.folder = folder.path;
        pet = PetProbe::make(options, 1.0, true, desktop, maker);
        pet->start([](bool) {});
        PetProbe(*pet).received({StageMessage::Hello{1, "r1"}});
        PetProbe(*pet).received({StageReady{}});
    }

    Together& together() { return runtime->controller(); }

    void run() {
        TogetherRuntime::Parts parts;
        parts.endpoint = endpoint;
        parts.network = [](std::function<void()>) { return std::make_unique<QObject>(); };
        runtime = std::make_unique<TogetherRuntime>(std::move(parts));
        Together& t = together();
        t.attach(folder.path, &keys);
        t.mine = [] { return PartnerCard::Mine{"Ada", "Pip", "fox", Accent::amber, "1.0.0"}; };
        PetController* shown = pet.get();
        t.stage = [shown](const std::string& text) { shown->send(text); };
        t.figure().shownChanged = [shown](bool on) { shown->setPartnerShown(on); };
        t.markChanged = [shown](const Together::Mark& mark) { shown->markTogether(mark.shown, mark.waiting, mark.askedNow); };
        pet->onTouch = [&t](const std::string& gesture, const std::string& zone) {
            t.session().touched(gesture, zone);
        };
        pet->onGesture = [&t](const std::string& gesture) { t.petTouched(gesture); };
        runtime->start();
        t.link().setInputs({true, false, false, false, false, false, false});
        t.stageReady();
    }
    void stop() {
        pet->onTouch = nullptr;
        pet->onGesture = nullptr;
        runtime.reset();
    }

    // The texts the pet's stage was given, of type `t`.
    std::vector<std::string> told(const std::string& t) { return maker.lastBrain->of(t); }
    bool toldWith(const std::string& t, const std::string& piece) {
        for (const auto& text : told(t))
            if (text.find(piece) != std::string::npos) return true;
        return false;
    }
};

TEST(TogetherRelay, PairPlayGiveWhileAwayAndUnpairThroughTheRelayProgram) {
#ifndef PELORIX_RELAY_PROGRAM
    GTEST_SKIP() << "the relay program is not part of this build";
#endif
    Relay relay;
    const auto port = relay.start();
    ASSERT_TRUE(port) << "the relay program did not start";
    Computer a(linktest::endpointAt(*port));
    Computer b(linktest::endpointAt(*port));
    ASSERT_TRUE(a.maker.lastBrain && b.maker.lastBrain) << "the pets' stages did not start";
    a.run();
    b.run();
    const auto until = [](const std::function<bool()>& condition) { return linktest::waitFor(condition, 8000); };

    // Pairing by code: both people see the same four pictures and say yes once the buttons arm.
    a.together().pairing().pairWithSomeone();
    ASSERT_TRUE(until([&] { return std::holds_alternative<Together::InviteShown>(a.together().published().pairing); }));
    b.together().pairing().enter(std::get<Together::InviteShown>(a.together().published().pairing).code);
    ASSERT_TRUE(until([&] {
        return std::holds_alternative<Together::ComparingShown>(a.together().published().pairing) &&
               std::holds_alternative<Together::ComparingShown>(b.together().published().pairing);
    }));
    const auto pictures = std::get<Together::ComparingShown>(a.together().published().pairing).pictures;
    EXPECT_EQ(pictures.size(), 4u);
    EXPECT_EQ(pictures, std::get<Together::ComparingShown>(b.together().published().pairing).pictures);
    a.together().pairing().pairWindow(true);
    b.together().pairing().pairWindow(true);
    ASSERT_TRUE(until([&] { return a.together().published().pairArmed && b.together().published().pairArmed; }));
    a.together().pairing().consent(true);
    b.together().pairing().consent(true);
    ASSERT_TRUE(until([&] { return a.together().published().paired && b.together().published().paired; }));
    ASSERT_TRUE(until([&] { return a.together().link().canSend() && b.together().link().canSend(); }));
    for (Computer* c : {&a, &b}) {
        ASSERT_TRUE(PetProbe(*c->pet).panels().mark());
        EXPECT_EQ(PetProbe(*c->pet).panels().mark()->shown, PetMark::Shown::here)
            << "the mark beside the pet shows the friend";
    }

    // Together: each stage gets the partner's pet, and the greeting plays on both.
    a.together().session().ask();
    ASSERT_TRUE(until([&] { return std::holds_alternative<TogetherMode::Asked>(b.together().published().phase); }));
    b.together().session().answer(true);
    ASSERT_TRUE(until([&] { return a.together().session().mode().isOn() && b.together().session().mode().isOn(); }));
    for (Computer* c : {&a, &b}) EXPECT_TRUE(c->toldWith("partner", R"("on":true)"));
    ASSERT_TRUE(until([&] { return a.toldWith("scene", "greet") && b.toldWith("scene", "greet"); }));

    // The ball game: the lead serves, the other pet catches with a poke.
    a.together().games().ask(GameRoom::Game::ball);
    ASSERT_TRUE(until([&] { return std::holds_alternative<GameRoom::Asked>(b.together().published().game); }));
    b.together().games().answer(true);
    ASSERT_TRUE(until([&] { return b.toldWith("duo", R"("what":"ballIn")"); }));
    PetProbe(*b.pet).received({StageMessage::Gesture{"poke"}});
    ASSERT_TRUE(until([&] { return a.toldWith("duo", R"("what":"ballIn")"); }));
    a.together().games().quit();
    ASSERT_TRUE(until([&] { return std::holds_alternative<GameRoom::Off>(b.together().published().game); }));

    // A gift for a partner whose program is stopped waits at the relay and arrives when it starts.
    b.stop();
    ASSERT_TRUE(until([&] { return a.together().published().partner != PartnerPresence::Shown::here; }));
    a.together().gifts().send(std::string("rose"), "hello");
    ASSERT_TRUE(until([&] { return a.together().published().sentNote.has_value(); }));
    EXPECT_EQ(a.together().published().sentNote->kind, Together::SentNote::Kind::delivered);
    b.run();
    ASSERT_TRUE(until([&] { return b.together().published().keepsakes.items.size() == 1; }));
    EXPECT_EQ(b.together().published().keepsakes.items[0].item, "rose");
    EXPECT_TRUE(b.toldWith("carry", "gift"));

    // Unpairing: both forget the pair.
    ASSERT_TRUE(until([&] { return a.together().link().canSend() && b.together().link().canSend(); }));
    a.together().unpair();
    EXPECT_FALSE(a.together().published().paired);
    ASSERT_TRUE(until([&] { return a.together().published().noticesWaiting == 0; }));
    ASSERT_TRUE(until([&] { return !b.together().published().paired; }));
    EXPECT_FALSE(std::filesystem::exists(PairFile::url(b.folder.path)));
}

} // namespace
} // namespace pelorix::togetherrelaytest
