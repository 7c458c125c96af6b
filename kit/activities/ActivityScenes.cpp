// The built-in scene tables: six furniture scenes and five substitute scenes.
#include "activities/Activity.h"

#include <initializer_list>
#include <numbers>
#include <utility>

namespace pelorix::Brain::Activity {

namespace {

constexpr CueType sound = CueType::sound;
constexpr CueType doing = CueType::doing;

std::vector<Phase> phases(std::initializer_list<std::pair<const char*, double>> list) {
    std::vector<Phase> out;
    for (const auto& [name, seconds] : list)
        out.push_back({name, seconds});
    return out;
}

// `count` cues of one phase, every `every` seconds from `from`.
void series(std::vector<Cue>& cues, const char* phase, double from, double every, int count, CueType type,
            const char* name) {
    for (int i = 0; i < count; ++i)
        cues.push_back({phase, from + every * i, type, name});
}

// The toilet and the bath share everything but the inside's length and its cues.
Scene cubicle(double inside, std::vector<Cue> cues) {
    Scene s;
    s.phases = phases({{"appear", 0.4},
                       {"open", 0.45},
                       {"enter", 0.8},
                       {"close", 0.4},
                       {"inside", inside},
                       {"reopen", 0.45},
                       {"exit", 0.8},
                       {"shut", 0.4},
                       {"vanish", 0.4}});
    s.cues = std::move(cues);
    s.hidden = Names{"close", "inside", "reopen"};
    s.back = Names{"enter"};
    s.walking = Names{"enter", "exit"};
    s.door = Door{{"open", "reopen"}, {"enter", "exit"}, {"close", "shut"}};
    s.doorway = 0.86;
    s.poke = PokeAnswer{{"close", "inside", "reopen"}, "busy"};
    return s;
}

Scene toiletScene() {
    return cubicle(toiletSeconds, {{"open", 0, sound, "door"},
                                   {"close", 0, sound, "door"},
                                   {"inside", 0, sound, "water"},
                                   {"inside", -2.2, sound, "flush"},
                                   {"reopen", 0, sound, "door"},
                                   {"shut", 0, sound, "door"}});
}

Scene bathScene() {
    return cubicle(bathSeconds, {{"open", 0, sound, "door"},
                                 {"close", 0, sound, "door"},
                                 {"inside", 0, sound, "bath"},
                                 {"reopen", 0, sound, "door"},
                                 {"shut", 0, sound, "door"}});
}

Scene fridgeScene() {
    Scene s;
    s.phases = phases({{"appear", 0.4},
                       {"turn", 0.4},
                       {"open", 0.5},
                       {"reach", 1.6},
                       {"close", 0.45},
                       {"eat", 9.0},
                       {"vanish", 0.5}});
    s.cues = {{"open", 0, sound, "door"}, {"close", 0, sound, "door"}};
    series(s.cues, "eat", 0.3, 1.6, 5, doing, "bite");
    series(s.cues, "eat", 0.65, 1.6, 5, doing, "crumbs");
    series(s.cues, "eat", 0.7, 3.2, 3, sound, "treat");
    s.cues.push_back({"eat", -1.2, doing, "glad"});
    s.back = Names{"turn", "open", "reach", "close"};
    s.rest = std::map<std::string, std::string>{{"eat", "sit"}};
    s.door = Door{{"open"}, {"reach"}, {"close"}};
    s.food = "eat";
    return s;
}

Scene bedScene() {
    Scene s;
    s.phases = phases({{"appear", 0.5},
                       {"sitdown", 0.9},
                       {"settle", 1.3},
                       {"tuck", 0.9},
                       {"sleep", 20.0},
                       {"wake", 1.7},
                       {"rise", 1.3},
                       {"standup", 0.9},
                       {"vanish", 0.5}});
    s.cues = {{"tuck", 0.1, sound, "sleepy"}};
    series(s.cues, "sleep", 1.5, 4, 5, doing, "zzz");
    s.cues.push_back({"wake", 0.5, doing, "stretch"});
    std::map<std::string, std::string> rest;
    for (const char* p : {"sitdown", "settle", "tuck", "sleep", "wake", "rise", "standup"})
        rest[p] = "lie";
    s.rest = rest;
    s.lift = Lift{"settle", {"tuck", "sleep", "wake"}, "rise", 0.27, false};
    s.edge = Edge{{"sitdown", "rise"}, std::nullopt, {"settle", "standup"}};
    s.lie = Lie{"settle", {"tuck", "sleep", "wake"}, "rise", std::nullopt};
    s.quilt = Quilt{"tuck", {"sleep"}, "wake"};
    s.eyesShut = Names{"tuck", "sleep"};
    s.poke = PokeAnswer{{"sleep"}, "grumble"};
    return s;
}

Scene benchScene() {
    Scene s;
    s.phases = phases({{"appear", 0.5}, {"sitdown", 0.9}, {"rest", 14.0}, {"standup", 0.9}, {"vanish", 0.5}});
    s.cues = {{"rest", 5.0, doing, "yawn"}, {"rest", -2.0, doing, "stretch"}};
    s.rest = std::map<std::string, std::string>{{"sitdown", "lie"}, {"rest", "lie"}, {"standup", "lie"}};
    s.edge = Edge{{"sitdown"}, Names{"rest"}, {"standup"}};
    return s;
}

Scene tvScene() {
    Scene s;
    s.phases = phases({{"appear", 0.5}, {"turn", 0.5}, {"watch", 16.0}, {"up", 0.5}, {"vanish", 0.5}});
    s.cues = {{"watch", 0, sound, "happy"},
              {"watch", 4.0, doing, "laugh"},
              {"watch", 9.5, doing, "laugh"},
              {"watch", 13.5, doing, "laugh"}};
    s.back = Names{"turn", "watch"};
    s.screen = Names{"turn", "watch", "up"};
    s.rest = std::map<std::string, std::string>{{"watch", "sit"}};
    s.poke = PokeAnswer{{"watch"}, "channel"};
    return s;
}

Scene denScene() {
    Scene s;
    s.phases = phases(
        {{"appear", 0.8}, {"curl", 1.2}, {"sleep", 20.0}, {"wake", 1.6}, {"up", 0.9}, {"vanish", 0.7}});
    s.cues = {{"curl", 0.2, sound, "sleepy"}};
    series(s.cues, "sleep", 1.5, 4, 5, doing, "zzz");
    s.cues.push_back({"wake", 0.4, doing, "stretch"});
    s.rest = std::map<std::string, std::string>{{"curl", "sleep"}, {"sleep", "sleep"}, {"wake", "sleep"}};
    s.eyesShut = Names{"curl", "sleep"};
    s.poke = PokeAnswer{{"sleep"}, "grumble"};
    return s;
}

Scene caveScene() {
    Scene s;
    s.phases = phases(
        {{"appear", 0.8}, {"down", 2.0}, {"sleep", 20.0}, {"wake", 1.7}, {"up", 2.4}, {"vanish", 0.7}});
    s.cues = {{"down", 0.1, sound, "sleepy"}};
    series(s.cues, "sleep", 1.5, 4, 5, doing, "zzz");
    s.cues.push_back({"wake", 0.5, doing, "stretch"});
    s.rest = std::map<std::string, std::string>{{"down", "lie"}, {"sleep", "lie"}, {"wake", "lie"}};
    s.lie = Lie{"down", {"sleep", "wake"}, "up", true};
    s.eyesShut = Names{"down", "sleep"};
    s.poke = PokeAnswer{{"sleep"}, "grumble"};
    return s;
}

Scene fallsSceneTable() {
    constexpr double quarter = std::numbers::pi / 2;
    Scene s;
    s.phases = phases({{"appear", 0.9},
                       {"pour", 1.1},
                       {"turnin", 0.4},
                       {"enter", 0.7},
                       {"soak", 10.5},
                       {"turnout", 0.45},
                       {"leave", 0.7},
                       {"shake", 1.3},
                       {"ebb", 1.2},
                       {"vanish", 0.8}});
    s.cues = {{"pour", 0, sound, "bath"},      {"soak", 0.3, doing, "splash"},
              {"soak", 1.6, doing, "faceup"},  {"soak", 7.2, doing, "glee"},
              {"soak", 9.0, doing, "stretch"}, {"shake", 0.15, doing, "shakeoff"}};
    s.walking = Names{"enter", "leave"};
    s.step = SideStep{"enter", {"soak", "turnout"}, "leave", 0.3};
    s.face = std::map<std::string, double>{
        {"turnin", quarter}, {"enter", quarter}, {"turnout", -quarter}, {"leave", -quarter}};
    s.turns = std::vector<Turn>{{"soak", 4.2, 2.6, std::numbers::pi}};
    s.water = Water{"pour", {"turnin", "enter", "soak", "turnout", "leave", "shake"}, "ebb"};
    s.wet = std::map<std::string, std::vector<double>>{{"soak", {0.6, 1}},    {"turnout", {1, 1}},
                                                       {"leave", {1, 1}},     {"shake", {1, 0.35}},
                                                       {"ebb", {0.35, 0.15}}, {"vanish", {0.15, 0}}};
    s.poke = PokeAnswer{{"soak"}, "busy"};
    return s;
}

Scene rockScene() {
    Scene s;
    s.phases = phases({{"appear", 0.8},
                       {"in", 0.6},
                       {"squat", 0.7},
                       {"inside", rockSeconds},
                       {"out", 1.1},
                       {"cover", 3.0},
                       {"back", 0.8},
                       {"vanish", 0.7}});
    s.cues = {{"inside", 0.3, sound, "water"}, {"inside", -1.6, doing, "puff"}};
    series(s.cues, "cover", 0.25, 0.4, 7, doing, "sand");
    s.walking = Names{"in", "out", "back"};
    s.aside = std::map<std::string, double>{{"in", rockAside.behind}, {"out", rockAside.out}, {"back", 0}};
    s.rest = std::map<std::string, std::string>{{"squat", "sit"}, {"inside", "sit"}, {"cover", "dig"}};
    s.back = Names{"cover"};
    s.before = Names{"cover", "back", "vanish"};
    s.poke = PokeAnswer{{"squat", "inside"}, "busy"};
    return s;
}

Scene hoardScene() {
    Scene s;
    s.phases = phases({{"appear", 0.6}, {"climb", 0.7}, {"rest", 14.0}, {"down", 0.7}, {"vanish", 0.6}});
    s.cues = {{"rest", 5.0, doing, "yawn"}, {"rest", -2.0, doing, "stretch"}};
    s.rest = std::map<std::string, std::string>{{"rest", "sit"}};
    s.lift = Lift{"climb", {"rest"}, "down", hoardTop, std::nullopt};
    return s;
}

std::optional<Scene> entry(const SceneMap& map, std::string_view name) {
    const auto found = map.find(name);
    if (found == map.end()) return std::nullopt;
    return found->second;
}

} // namespace

double Scene::total() const {
    double sum = 0;
    for (const Phase& p : phases)
        sum += p.seconds;
    return sum;
}

const SceneMap& scenes() {
    static const SceneMap table{{"toilet", toiletScene()}, {"fridge", fridgeScene()}, {"bed", bedScene()},
                                {"bench", benchScene()},   {"tv", tvScene()},         {"bath", bathScene()}};
    return table;
}

const SceneMap& standIns() {
    static const SceneMap table{{"den", denScene()},
                                {"cave", caveScene()},
                                {"falls", fallsSceneTable()},
                                {"rock", rockScene()},
                                {"hoard", hoardScene()}};
    return table;
}

std::optional<Scene> toilet() {
    return entry(scenes(), "toilet");
}
std::optional<Scene> bath() {
    return entry(scenes(), "bath");
}
std::optional<Scene> fallsScene() {
    return entry(standIns(), "falls");
}

const Scene* sceneNamed(std::string_view name) {
    if (const auto found = scenes().find(name); found != scenes().end()) return &found->second;
    if (const auto found = standIns().find(name); found != standIns().end()) return &found->second;
    return nullptr;
}

} // namespace pelorix::Brain::Activity
