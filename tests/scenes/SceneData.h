#pragma once
// A small actions catalogue and a valid scenes file for the tests: limits of 6 steps and 12 seconds.
#include "scenes/Value.h"

#include <string_view>

namespace scenetest {

inline constexpr std::string_view catalog = R"({
  "version": 1,
  "actions": {
    "play": {"slots": ["idle", "wave", "hug", "spar"], "fade": [0, 1], "seconds": [0.5, 3]},
    "pose": {"names": ["hop"], "amount": [0, 1], "seconds": [0.1, 6]},
    "particle": {"kinds": {"hearts": 24, "pop": 2}, "count": [1, 90]},
    "sound": {"names": ["happy"]},
    "move": {"to": ["corner", "source", "away", "home"], "pace": ["walk", "run", "crawl"]},
    "face": {"to": ["front", "source", "away"]},
    "mood": {"affection": [-1, 1], "annoyance": [-1, 1], "energy": [-1, 1]},
    "sulk": {"on": [true, false]},
    "rest": {"slots": ["idle", "sit"]},
    "wait": {"seconds": [0, 10]},
    "knock": {"amount": [0.2, 1], "seconds": 5},
    "idle": {}
  },
  "limits": {"steps": 6, "seconds": 12}
})";

inline constexpr std::string_view file = R"({
  "version": 1, "comment": "ignored",
  "gap": 0.75, "reach": 0.5, "near": 0.3, "moves": {"source": 0.6, "away": 1.0},
  "scenes": {
    "greet": {"props": [], "jitter": 0.5, "variants": [
      {"lead": [{"do": "face", "to": "source"}, {"do": "play", "slot": "wave", "seconds": 2}],
       "follow": [{"do": "wait", "seconds": 1}, {"do": "play", "slot": "hug", "seconds": 2}]},
      {"lead": [{"do": "play", "slot": "hug", "seconds": 1}], "follow": [{"do": "wait", "seconds": 1}]},
      {"lead": [], "follow": []}]},
    "spar": {"props": [], "jitter": 0, "variants": [
      {"lead": [{"do": "move", "to": "source", "pace": "walk"}, {"do": "play", "slot": "spar", "seconds": 2}],
       "follow": [{"do": "move", "to": "source", "pace": "run"}, {"do": "move", "to": "away", "pace": "run"}]}]},
    "tag": {"props": [], "jitter": 0.3, "variants": [
      {"lead": [{"do": "move", "to": "away", "pace": "run"}, {"do": "face", "to": "source"}], "follow": [{"do": "face", "to": "front"}]}]},
    "picnic": {"props": ["blanket", "basket"], "jitter": 1, "variants": [
      {"lead": [{"do": "wait", "seconds": 1}, {"do": "sound", "name": "happy"}, {"do": "rest", "slot": "sit"}],
       "follow": [{"do": "wait", "seconds": 1}, {"do": "particle", "kind": "hearts", "count": 3}]}]}
  }
})";

inline pelorix::Brain::Scenes::Value value(std::string_view json) {
    return pelorix::Brain::Scenes::Value::decode(json).value_or(pelorix::Brain::Scenes::Value());
}

} // namespace scenetest
