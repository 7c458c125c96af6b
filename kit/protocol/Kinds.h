#pragma once
// The kinds that the shell, the stages and the pet's life all speak of, with their texts on the wire
// and in stored files. They sit here, at the bottom with the protocol, so that a subsystem can name
// them without depending on the subsystem that computes them.
#include "platform/RawEnum.h"

namespace pelorix {

// What the pet is doing on the desktop, as far as the rest of the system cares.
enum class PetState { hidden, asleepIdle, asleepPresent, idle, active };

// The furniture activity that answers a need.
enum class NeedActivity { toilet, fridge, bed, bench, tv, bath };

// The phases in which the stage reports an activity or a game.
enum class ActivityPhase { started, done, declined };

// A line the shell says when the stage asks for it.
enum class PetLine { busy };

// A game the user plays alone with the pet.
enum class SoloGame { fetch, copycat, hide, bug };

// How long the user was away.
enum class Absence { minutes, hours, overnight, days, weeks, longer };

// The user's time of day, week and year as the pet lives by them.
enum class HourBucket { morning, afternoon, evening, night };
enum class DayKind { weekday, weekend };
enum class Season { none, spring, summer, autumn, winter };

// What the pet celebrates: a milestone of days since its first day, or a birthday.
enum class OccasionKind { milestone, birthday };

// How the application runs; only show starts the pet and its services.
enum class RunMode { show, hidden, measure };
// Which stage draws the pet.
enum class StageKind { web, native, brain };
// The kind of the cursor feed.
enum class FeedKind { f2, mix };

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::PetState, "hidden", "asleepIdle", "asleepPresent", "idle", "active");
PELORIX_RAW_NAMES(pelorix::NeedActivity, "toilet", "fridge", "bed", "bench", "tv", "bath");
PELORIX_RAW_NAMES(pelorix::ActivityPhase, "started", "done", "declined");
PELORIX_RAW_NAMES(pelorix::PetLine, "busy");
PELORIX_RAW_NAMES(pelorix::SoloGame, "fetch", "copycat", "hide", "bug");
PELORIX_RAW_NAMES(pelorix::Absence, "minutes", "hours", "overnight", "days", "weeks", "longer");
PELORIX_RAW_NAMES(pelorix::HourBucket, "morning", "afternoon", "evening", "night");
PELORIX_RAW_NAMES(pelorix::DayKind, "weekday", "weekend");
PELORIX_RAW_NAMES(pelorix::Season, "none", "spring", "summer", "autumn", "winter");
PELORIX_RAW_NAMES(pelorix::OccasionKind, "milestone", "birthday");
PELORIX_RAW_NAMES(pelorix::RunMode, "show", "hidden", "measure");
PELORIX_RAW_NAMES(pelorix::StageKind, "web", "native", "brain");
PELORIX_RAW_NAMES(pelorix::FeedKind, "f2", "mix");
