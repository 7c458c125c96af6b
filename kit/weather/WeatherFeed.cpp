/*
 * Works out from one stored day, a few switches and the shell's clock what the stage, the readout
 * and the story show, and whether to ask the relay or set a wake-up. Apart from attach, the events
 * change their own state and then call refresh(), which derives everything anew and passes on only
 * what differs from the remembered sent_, said_ and shownNow_. An ask is posted under the current
 * round_, and answered() stores the day it brings and refreshes again. Raising round_ makes an
 * answer still on its way stale.
 */
#include "weather/WeatherFeed.h"

#include "pairing/RelayMessage.h"
#include "platform/Unicode.h"
#include "platform/Utf.h"
#include "protocol/ShellText.h"
#include "storage/Log.h"
#include "weather/WeatherFile.h"
#include "weather/WeatherStory.h"

#include <algorithm>
#include <variant>
#include <vector>

namespace pelorix {

namespace {

// The first character upper-cased, the rest unchanged.
std::string upperFirst(const std::string& sentence) {
    if (sentence.empty()) return sentence;
    std::size_t length = 0;
    (void)Utf::decodeAt(sentence, 0, length);
    return Unicode::upper(std::string_view(sentence).substr(0, length)) + sentence.substr(length);
}

} // namespace

WeatherFeed::WeatherFeed(Shell shell, bool relay, bool lowPower)
    : shell_(std::move(shell)), relay_(relay), lowPower_(lowPower) {}

void WeatherFeed::attach(const std::filesystem::path& folder) {
    folder_ = folder;
    day_ = WeatherFile::read(folder);
}

void WeatherFeed::switched(bool on) {
    if (on && !on_) told_.reset(); // switched on again: the day's story is told again
    if (!on) {
        ++round_;
        asking_.reset();
        // Clears said_ as well, so the same text counts as new after switching on again.
        tell(std::nullopt);
    }
    on_ = on;
    refresh();
}

void WeatherFeed::deleted() {
    // sent_ and shownNow_ stay, because refresh() compares with them to clear the stage and the
    // readout.
    ++round_;
    asking_.reset();
    on_ = false;
    day_.reset();
    told_.reset();
    tell(std::nullopt);
    schedule_ = WeatherSchedule{};
    refresh();
}

void WeatherFeed::setEffects(bool effects) {
    if (effects == effects_) return;
    effects_ = effects;
    refresh();
}

void WeatherFeed::stageReady() {
    ready_ = true;
    sent_.reset(); // a new stage knows nothing yet
    refresh();
}

void WeatherFeed::setLowPower(bool lowPower) {
    lowPower_ = lowPower;
    refresh();
}

void WeatherFeed::woke() {
    refresh();
}

void WeatherFeed::tell(const std::optional<std::string>& story) {
    said_ = story;
    if (onStory) onStory(story);
}

void WeatherFeed::show(const std::optional<WeatherNow>& now) {
    if (now == shownNow_) return;
    shownNow_ = now;
    if (onNow) onNow(now);
}

void WeatherFeed::refresh() {
    // Some paths below arm nothing, so the old wake-up has to go first.
    if (shell_.disarm) shell_.disarm();
    const double now = shell_.now ? shell_.now() : 0;
    // Points into day_, so day_ must not be replaced before the last use of current.
    const WeatherDay* current = day_ && day_->covers(now) ? &*day_ : nullptr;
    const bool active = on_ && !lowPower_ && relay_;
    std::optional<WeatherDay::Spell> spell;
    if (active && current) spell = current->spell(now);

    // Effects govern only the stage; the readout below still gets the spell when they are off.
    const std::pair<WeatherKind, std::int64_t> stage =
        effects_ && spell ? std::pair{spell->kind, spell->level} : std::pair{WeatherKind::none, std::int64_t{0}};
    if (ready_ && send && sent_ != stage) {
        sent_ = stage;
        send(ShellText::weather(stage.first, stage.second));
    }

    std::optional<WeatherNow> readout;
    if (spell) readout = WeatherNow{spell->kind, spell->level, current->reading(now), current->place};
    show(readout);

    // Low power alone does not withdraw a told story; it stands until the day stops counting or
    // the feed is switched off or deleted.
    if (!current && said_) tell(std::nullopt);
    if (!active) return;

    if (current && ready_ && told_ != current->asked) {
        const auto text = story(*current, now, shell_.timeOfDay);
        const auto message = text ? ShellText::say(*text, ShellText::Tone::plain) : std::nullopt;
        if (message) {
            // Marks the day as told even when the text equals the last one, which is then not
            // repeated. Without a message the day stays unmarked and the next refresh tries again.
            told_ = current->asked;
            if (said_ != text) {
                tell(text);
                if (send) send(*message);
            }
        }
    }

    const WeatherSchedule::Step step = schedule_.step(day_, now, asking_.has_value());
    switch (step.kind) {
    case WeatherSchedule::Step::Kind::wake: {
        double at = step.at;
        if (current && current->temperatures)
            if (const auto hour = current->temperatures->nextHour(now)) at = std::min(at, *hour);
        // At least one second, so a moment already reached cannot make the timer fire over and
        // over without pause.
        const double interval = std::max(at - now, 1.0);
        // The tolerance is a tenth of the interval, at most a minute: 300 gives 30, 3600 gives 60.
        if (shell_.arm) shell_.arm(interval, std::min(interval / 10, 60.0));
        break;
    }
    case WeatherSchedule::Step::Kind::ask:
        ask();
        break;
    case WeatherSchedule::Step::Kind::wait:
        break;
    }
}

void WeatherFeed::ask() {
    const auto body = RelayMessage::request("weather", {{"v", std::int64_t{1}}});
    if (!body) return;
    // Set before posting, since answered() drops an answer that finds no ask pending.
    asking_ = round_;
    if (shell_.post) shell_.post(round_, *body);
}

void WeatherFeed::answered(std::int64_t round, const Answer& answer) {
    // An answer to an ask of an earlier round (switched off or deleted since) changes nothing.
    if (round != round_ || asking_ != round) return;
    // Also makes a second answer of the same round be dropped.
    asking_.reset();
    const double at = shell_.now ? shell_.now() : 0;
    std::optional<WeatherDay> arrived;
    if (answer.status == 200)
        if (const auto fields = RelayMessage::response("weather", answer.body))
            arrived = WeatherDay::fromAnswer(*fields, at);
    if (arrived) {
        schedule_.answered();
        day_ = std::move(arrived);
        if (folder_ && !WeatherFile::write(*day_, *folder_))
            Log::problem(Log::Category::storage, "the weather was not saved");
        Log::note(Log::Category::settings, "the weather arrived");
    } else {
        // On failure day_ is left alone and goes on showing for as long as it covers the moment.
        schedule_.failed(at, answer.retrySeconds);
        Log::count(Log::Category::settings, "the weather did not arrive: status", answer.status.value_or(0));
    }
    refresh();
}

std::string WeatherFeed::phrase(WeatherKind kind, std::int64_t level) {
    const std::size_t column = level <= 1 ? 0 : level == 2 ? 1 : 2;
    // Rows are indexed by the number of the WeatherKind value, so their order must follow the
    // enum. Level 3 in row 3 takes column 2, "heavy rain".
    static constexpr const char* words[][3] = {
        {"", "", ""},
        {"sun and some clouds", "mostly sunny skies", "clear skies"},
        {"mostly cloudy skies", "overcast skies", "overcast skies"},
        {"light rain", "rain", "heavy rain"},
        {"light snow", "snow", "heavy snow"},
        {"a chance of thunderstorms", "thunderstorms", "strong storms"},
        {"haze", "fog", "thick fog"},
    };
    return words[static_cast<std::size_t>(kind)][column];
}

std::optional<std::string> WeatherFeed::story(const WeatherDay& day, double at,
                                              const std::function<std::string(double)>& timeOfDay) {
    const auto time = [&](double moment) { return timeOfDay ? timeOfDay(moment) : std::string(); };
    std::vector<std::string> sentences;
    for (const WeatherStory::Line& line : WeatherStory::lines(day, at)) {
        std::string sentence;
        if (const auto* now = std::get_if<WeatherStory::Now>(&line)) {
            sentence = phrase(now->kind, now->level) + (now->allDay ? " all day." : " right now.");
        } else {
            const auto& spells = std::get<WeatherStory::Changes>(line).spells;
            // Needs at least one spell and speaks of two at most, as in "Expect rain around 14:00,
            // then fog around 18:00."
            sentence = "Expect " + phrase(spells[0].kind, spells[0].level) + " around " + time(spells[0].start);
            if (spells.size() >= 2)
                sentence += ", then " + phrase(spells[1].kind, spells[1].level) + " around " + time(spells[1].start);
            sentence += ".";
        }
        sentences.push_back(upperFirst(sentence));
    }
    if (sentences.empty()) return std::nullopt;
    std::string text = sentences.front();
    for (std::size_t i = 1; i < sentences.size(); ++i)
        text += " " + sentences[i];
    return text;
}

} // namespace pelorix
