// Two computers as the program runs them: each an app model over its own data folder, whose pet
// controller (on a scripted desktop and stage) and Together controller are made and wired by the
// model itself, meet through the relay program over TLS. What the model wires between the two is
// checked where the user meets it: the mark beside the pet, the friend's figure, a touch felt on the
// other side with its caption, Delete Everything, and a scene that stops running.
#include "../pet/Support.h"
#include "Fixture.h"
#include "pet/PetController.h"
#include "pet/PetProbe.h"
#include "shell/AppModel.h"
#include "together/GiftsAndLetters.h"
#include "together/TogetherLink.h"
#include "together/TogetherPairing.h"
#include "together/TogetherRuntime.h"
#include "together/TogetherSession.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace pelorix::togetherappmodeltest {
namespace {

// The friend's marks beside the pet, as the desktop would draw them: the captions they were given.
struct Marks {
    std::vector<std::string> captions;
};

class RecordedMark final : public MarkPanel {
  public:
    explicit RecordedMark(std::shared_ptr<Marks> marks) : marks_(std::move(marks)) {}
    WorldRect frame() const override { return rect_; }
    void setFrame(const WorldRect& frame) override { rect_ = frame; }
    void orderFront() override { shown_ = true; }
    void orderOut() override { shown_ = false; }
    bool visible() const override { return shown_; }
    void showCaption(const std::string& text, std::uint32_t) override { marks_->captions.push_back(text); }

  private:
    std::shared_ptr<Marks> marks_;
    WorldRect rect_;
    bool shown_ = false;
};

// One computer: its data folder, and an app model whose pets are pet controllers on a scripted
// desktop and stage and whose Together controller talks to the relay at `relay`.
struct Desk {
    test::TempFolder folder;
    std::filesystem::path data = folder.path / "data";
    test::FakeDesktop desktop;
    test::FakeMaker maker;
    std::shared_ptr<Marks> marks = std::make_shared<Marks>();
    PetController* pet = nullptr;
    std::shared_ptr<OffsetCalendar> calendar = std::make_shared<OffsetCalendar>(0);
    std::unique_ptr<AppModel> model;

    Desk(RelayOrigin::Endpoint relay, const std::string& nickname) {
        linktest::app();
        std::filesystem::create_directories(data);
        desktop.folder = data;
        desktop.marks = [shared = marks](bool) { return std::make_unique<RecordedMark>(shared); };
        AppModel::Services services;
        services.folder = [this](const LaunchOptions&) -> std::optional<std::filesystem::path> { return data; };
        services.keys = [](const std::filesystem::path& at) { return std::make_unique<FileKeyStore>(at); };
        services.makePet = [this](const LaunchOptions& options, double alpha, bool takesClicks) {
            auto made = PetProbe::make(options, alpha, takesClicks, desktop, maker);
            pet = made.get();
            return std::unique_ptr<PetControl>(std::move(made));
        };
        services.now = [] { return 1'750'000'000.0; };
        services.calendar = calendar;
        services.reduceMotion = [] { return false; };
        services.later = [](double, std::function<void()>) {};
        services.stage = [] { return std::optional<std::filesystem::path>(); };
        services.weather = [](std::function<double()> clock) {
            Weather::Services weather;
            weather.now = std::move(clock);
            weather.post = [](const std::string&, std::function<void(WeatherFeed::Answer)>) {};
            weather.timeOfDay = [](double) { return std::string("noon"); };
            return weather;
        };
        services.together = [relay]() {
            TogetherRuntime::Parts parts;
            parts.endpoint = relay;
            parts.network = [](std::function<void()>) { return std::make_unique<QObject>(); };
            return std::make_unique<TogetherRuntime>(std::move(parts));
        };
        model = std::make_unique<AppModel>(std::move(services), nullptr);
        model->start(LaunchOptions());
        model->set(&Profile::nickname, nickname);
        model->enter();
        stageReady();
    }
    ~Desk() { model.reset(); }

    // The pet's stage says it is there and ready, as after every load.
    void stageReady() {
        ASSERT_TRUE(pet);
        PetProbe(*pet).received({StageMessage::Hello{1, "r1"}});
        PetProbe(*pet).received({StageReady{}});
    }

    Together& together() { return model->together()->controller(); }
    bool toldWith(const std::string& t, const std::string& piece) const {
        if (!maker.lastBrain) return false;
        for (const auto& text : maker.lastBrain->of(t))
            if (text.find(piece) != std::string::npos) return true;
        return false;
    }
    std::optional<PetMark::Shown> markShown() const {
        if (!pet || !PetProbe(*pet).panels().mark()) return std::nullopt;
        return PetProbe(*pet).panels().mark()->shown;
    }
};

bool until(const std::function<bool()>& condition) { return linktest::waitFor(condition, 8000); }

// The relay program and two computers paired through it, their links open.
class TogetherAppModel : public ::testing::Test {
  protected:
    void SetUp() override {
#ifndef PELORIX_RELAY_PROGRAM
        GTEST_SKIP() << "the relay program is not part of this build";
#else
        const auto port = relay_.start(QStringLiteral(PELORIX_RELAY_PROGRAM),
                                       linktest::scratch() + "/model-" +
                                           QString::number(QDateTime::currentMSecsSinceEpoch()) + ".sqlite");
        ASSERT_TRUE(port) << "the relay program did not start";
        a = std::make_unique<Desk>(linktest::endpointAt(*port), "Ada");
        b = std::make_unique<Desk>(linktest::endpointAt(*port), "Bo");
        ASSERT_EQ(a->model->scene(), SceneState::running);
        ASSERT_EQ(b->model->scene(), SceneState::running);
        pair();
#endif
    }
    void TearDown() override {
        b.reset();
        a.reset();
    }

    void pair() {
        a->together().pairing().pairWithSomeone();
        ASSERT_TRUE(until([&] { return std::holds_alternative<Together::InviteShown>(a->together().published().pairing); }));
        b->together().pairing().enter(std::get<Together::InviteShown>(a->together().published().pairing).code);
        ASSERT_TRUE(until([&] {
            return std::holds_alternative<Together::ComparingShown>(a->together().published().pairing) &&
                   std::holds_alternative<Together::ComparingShown>(b->together().published().pairing);
        }));
        for (Desk* desk : {a.get(), b.get()}) desk->together().pairing().pairWindow(true);
        ASSERT_TRUE(until([&] { return a->together().published().pairArmed && b->together().published().pairArmed; }));
        for (Desk* desk : {a.get(), b.get()}) desk->together().pairing().consent(true);
        ASSERT_TRUE(until([&] { return a->together().published().paired && b->together().published().paired; }));
        ASSERT_TRUE(until([&] { return linked(*a) && linked(*b); })) << "the pair link did not open";
    }
    static bool linked(Desk& desk) { return desk.together().link().canSend(); }

    void together() {
        a->together().session().ask();
        ASSERT_TRUE(until([&] { return std::holds_alternative<TogetherMode::Asked>(b->together().published().phase); }));
        b->together().session().answer(true);
        ASSERT_TRUE(until([&] { return a->together().session().mode().isOn() && b->together().session().mode().isOn(); }));
    }

    linktest::RelayProcess relay_;
    std::unique_ptr<Desk> a;
    std::unique_ptr<Desk> b;
};

TEST_F(TogetherAppModel, ThePetShowsTheFriendsPresenceTheirFigureAndWhatTheyDidToIt) {
    for (Desk* desk : {a.get(), b.get()}) {
        ASSERT_TRUE(until([&] { return desk->markShown() == PetMark::Shown::here; }))
            << "the mark beside the pet does not show the friend";
        EXPECT_FALSE(PetProbe(*desk->pet).session().link.partnerShown);
    }
    together();
    for (Desk* desk : {a.get(), b.get()}) {
        EXPECT_TRUE(desk->toldWith("partner", R"("on":true)")) << "the stage was not given the friend's pet";
        EXPECT_TRUE(PetProbe(*desk->pet).session().link.partnerShown) << "the pet was not told the friend is shown";
    }

    // A touch on the friend's figure, as the stage reports it, is felt on the friend's computer and
    // captioned with who did it.
    b->marks->captions.clear();
    PetProbe(*a->pet).received({StageTouch{"pet", "head"}});
    ASSERT_TRUE(until([&] { return b->toldWith("felt", R"("zone":"head")"); })) << "the touch never reached the friend";
    ASSERT_TRUE(until([&] { return !b->marks->captions.empty(); })) << "no caption of who touched the pet";
    EXPECT_EQ(b->marks->captions.back(), PetMark::caption("Ada", "pet"));

    // Together mode ends: the figure goes and the pet hears it.
    a->together().session().end();
    ASSERT_TRUE(until([&] { return !b->together().session().mode().isOn(); }));
    for (Desk* desk : {a.get(), b.get()}) EXPECT_FALSE(PetProbe(*desk->pet).session().link.partnerShown);
}

TEST_F(TogetherAppModel, DeleteEverythingForgetsThePairAndTheKeepsakes) {
    a->together().gifts().send(std::string("rose"), "for you");
    ASSERT_TRUE(until([&] { return b->together().published().keepsakes.items.size() == 1; }));
    EXPECT_TRUE(b->toldWith("carry", "gift"));
    b->model->deleteEverything();
    EXPECT_FALSE(b->together().published().paired);
    EXPECT_TRUE(b->together().published().keepsakes.items.empty());
    EXPECT_FALSE(b->markShown()) << "the mark still shows a friend after everything was deleted";
    ASSERT_TRUE(b->maker.lastBrain);
    EXPECT_EQ(b->maker.lastBrain->of("carry").back(), ShellText::carry("none")) << "the pet still carries the deleted gift";
}

TEST_F(TogetherAppModel, AScenePausedAfterRepeatedLossesLeavesTheFriendUntilItRunsAgain) {
    ASSERT_TRUE(until([&] { return b->together().published().partner == PartnerPresence::Shown::here; }));
    // The stage is lost three times within a minute: the scene pauses.
    for (int i = 0; i < 3; ++i) PetProbe(*a->pet).received({StageMessage::Lost{"gone"}});
    ASSERT_EQ(a->model->scene(), SceneState::pausedByStage);
    EXPECT_FALSE(a->together().link().client()) << "the link stayed open for a scene that does not run";
    ASSERT_TRUE(until([&] { return b->together().published().partner != PartnerPresence::Shown::here; }));
    // The user starts the scene again: once the stage is ready, the friend sees the pet again.
    a->model->startScene();
    a->stageReady();
    ASSERT_EQ(a->model->scene(), SceneState::running);
    EXPECT_TRUE(until([&] { return b->together().published().partner == PartnerPresence::Shown::here; }));
}

} // namespace
} // namespace pelorix::togetherappmodeltest
