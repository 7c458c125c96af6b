#pragma once
// The checks of reaction plans against the actions catalog: which keys a step of each action takes,
// which values its rule allows, and how long and how many steps a whole plan may be. The reactions
// reader refuses a file with these problems; the two-pet scenes check their steps by the same rules.
#include "life/Step.h"
#include "life/Value.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pelorix::Brain::Reactions {

// The character's slots: slot name to its clips as the character file gives them.
using Slots = Value::Object;

// Whether the value is a number inside the range [first, second] of a list (each bound read as the
// scripts read a number); false for anything else.
bool within(const Value* value, const Value* range);

// Whether the step's kind is a text listed in the rule's "kinds" object.
bool kindListed(const Value* kind, const Value& rule);

// What a given but empty slots map means to the clip check: the reactions reader skips the check
// (a character file without slots), the scenes reader fails every slot but "idle".
enum class EmptySlots { skipCheck, holdNoClip };

// The problems of one step against the whole actions file, in the order they are found; with the
// slots given, a play step's slot must also hold a clip of the character. A value outside the catalog
// is quoted as JSON: backspace and form feed as \u0008 and \u000c for the reactions reader, with their
// letter escapes for the scenes reader, each as its own script prints them.
std::vector<std::string> stepProblems(const Step& step, const Value& catalog,
                                      const std::optional<Slots>& slots,
                                      EmptySlots empty = EmptySlots::skipCheck,
                                      JSONText::ControlEscapes quoting = JSONText::ControlEscapes::hex);

// The problems of every step, then of the plan's length and estimated duration.
std::vector<std::string> planProblems(std::span<const Step> plan, const Value& catalog,
                                      const std::optional<Slots>& slots,
                                      EmptySlots empty = EmptySlots::skipCheck,
                                      JSONText::ControlEscapes quoting = JSONText::ControlEscapes::hex);

// The estimated duration of a plan in seconds; NaN when a step's duration cannot be told.
double planSeconds(std::span<const Step> plan, const Value& catalog);

} // namespace pelorix::Brain::Reactions
