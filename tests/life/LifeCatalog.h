#pragma once
// A small actions catalog for the tests: every known action with a rule, one extra action without
// rule checks, and limits of 8 steps and 6 seconds.
#include "life/Value.h"

#include <string>
#include <string_view>

namespace lifetest {

inline constexpr std::string_view smallCatalog = R"({
  "version": 1,
  "actions": {
    "play": {"slots": ["idle", "happy", "jump", "tumble"], "fade": [0, 1], "seconds": [0.5, 4]},
    "pose": {"names": ["munch", "tremble"], "amount": [0, 1], "seconds": [0.1, 6]},
    "particle": {"kinds": {"hearts": 24, "pop": 2, "dizzy": 5}, "count": [1, 90]},
    "sound": {"names": ["happy", "hurt"]},
    "move": {"to": ["corner", "source", "away"], "pace": ["walk", "run"]},
    "face": {"to": ["front", "source", "away"]},
    "mood": {"affection": [-1, 1], "annoyance": [-1, 1], "energy": [-1, 1]},
    "sulk": {"on": [true, false]},
    "rest": {"slots": ["idle", "sit"]},
    "wait": {"seconds": [0, 10]},
    "knock": {"amount": [0.2, 1], "seconds": 5},
    "dance": {"steps": [1, 2]}
  },
  "limits": {"steps": 8, "seconds": 6},
  "reduced": {"amount": 0.5, "slower": 1.5, "slots": {"jump": "happy", "tumble": null},
              "pace": "walk", "particle": 3, "knock": {"name": "tremble", "seconds": 1}}
})";

inline pelorix::Brain::Reactions::Value value(std::string_view json) {
    return pelorix::Brain::Reactions::Value::decode(json).value_or(pelorix::Brain::Reactions::Value());
}

} // namespace lifetest
