/*
 * Turns clips that open on a duplicated pose into loops that end where they began, working on
 * plain key tracks. startsTwice is the gate: unless at least half of the moving tracks repeat
 * their first key, nothing changes. seamlessLoop then trims the movers, takes one vote on how the
 * cycle ends and closes them all on that basis, so that the channels stay in step.
 */
#include "rig/Loops.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pelorix::Loops {

namespace {

std::size_t widthOf(const Track& t) {
    return t.times.empty() ? 0 : t.values.size() / t.times.size();
}

// Keys that have both a time and a full set of values.
std::size_t keysOf(const Track& t) {
    const std::size_t w = widthOf(t);
    return w == 0 ? 0 : std::min(t.times.size(), t.values.size() / w);
}

double apart(const Track& t, std::size_t a, std::size_t b) {
    const std::size_t w = widthOf(t);
    const double* ka = t.values.data() + a * w;
    const double* kb = t.values.data() + b * w;
    double plain = 0, flipped = 0;
    for (std::size_t c = 0; c < w; ++c) {
        plain += (ka[c] - kb[c]) * (ka[c] - kb[c]);
        flipped += (ka[c] + kb[c]) * (ka[c] + kb[c]);
    }
    // q and -q are the same rotation.
    return w == 4 ? std::sqrt(std::min(plain, flipped)) : std::sqrt(plain);
}

// The median distance between neighbouring keys, so that a zero step at the start or one large
// jump hardly shifts it. An even number of steps takes the upper middle one: 4 steps read index 2.
double usualStep(const Track& t) {
    const std::size_t n = keysOf(t);
    if (n <= 1) return 0;
    std::vector<double> steps;
    steps.reserve(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i)
        steps.push_back(apart(t, i, i + 1));
    std::sort(steps.begin(), steps.end());
    return steps[(n - 1) / 2];
}

// More than two keys are needed so that dropping the first still leaves a pair to close.
bool moving(const Track& t) {
    return keysOf(t) > 2 && usualStep(t) > 0;
}

bool closes(const Track& t) {
    const std::size_t n = keysOf(t);
    return n > 0 && apart(t, 0, n - 1) <= same * usualStep(t);
}

// Reads keys 0 and 1, so call it only for a track that moving() accepts.
bool repeatsStart(const Track& t) {
    return apart(t, 0, 1) <= same * usualStep(t);
}

// Drops the first key and shifts the times so that the new first key is at 0.
Track trimmed(const Track& t) {
    const std::size_t n = keysOf(t), w = widthOf(t);
    Track out;
    out.position = t.position;
    const double start = t.times[1];
    for (std::size_t i = 1; i < n; ++i)
        out.times.push_back(t.times[i] - start);
    out.values.assign(t.values.begin() + long(w), t.values.begin() + long(n * w));
    return out;
}

// Keys in time order and values that a single-precision clip can hold.
bool sound(const Track& t) {
    for (std::size_t i = 0; i < t.times.size(); ++i)
        if (!std::isfinite(t.times[i]) || (i > 0 && t.times[i] < t.times[i - 1])) return false;
    return std::all_of(t.values.begin(), t.values.end(), [](double v) {
        return std::isfinite(v) && std::fabs(v) <= double(std::numeric_limits<float>::max());
    });
}

Track closed(const Track& trim, bool closing, double duration) {
    const std::size_t n = keysOf(trim), w = widthOf(trim);
    if (n < 2) return trim;
    Track out = trim;
    const std::vector<double>& t = out.times;
    const auto keyAt = [&](std::size_t i) { return out.values.begin() + long(i * w); };
    const std::vector<double> first(keyAt(0), keyAt(0) + long(w));

    if (out.position) {
        const double span = closing ? t[n - 1] : duration;
        const double lastStep = t[n - 1] - t[n - 2];
        if (!(span > 0) || (!closing && !(lastStep > 0))) return trim;
        // Where the track would stand at the end of the cycle.
        std::vector<double> end(keyAt(n - 1), keyAt(n - 1) + long(w));
        // No key stands at the cycle's end here, so the slope of the last step is carried on to
        // `duration`. Values 0, 1, 2 at 0, 1, 2 s with a duration of 3 give an end of 3, and the
        // loop below then flattens them to 0, 0, 0.
        if (!closing)
            for (std::size_t c = 0; c < w; ++c) {
                const double before = out.values[(n - 2) * w + c];
                end[c] += (end[c] - before) * (duration - t[n - 1]) / lastStep;
            }
        // The correction grows with time from zero at key 0, so `first` stays valid as the closing
        // pose.
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t c = 0; c < w; ++c)
                out.values[i * w + c] -= (end[c] - first[c]) * (t[i] / span);
    }

    if (closing) {
        if (!(t[n - 1] > 0)) return trim;
        std::copy(first.begin(), first.end(), keyAt(n - 1));
        // Stretches the keys over the full duration: a last key at 1.5 s in a 2 s loop multiplies
        // each time by 4/3.
        const double factor = duration / t[n - 1];
        for (double& time : out.times)
            time *= factor;
    } else if (closes(out)) {
        // The last key already holds the starting pose, so it is moved to the end; adding another
        // would make the figure pause there.
        std::copy(first.begin(), first.end(), keyAt(n - 1));
        out.times[n - 1] = duration;
    } else {
        out.times.push_back(duration);
        out.values.insert(out.values.end(), first.begin(), first.end());
    }
    // A duration that lies before the remaining keys puts the closing key back in time, and the
    // trimmed track is kept instead.
    return sound(out) ? out : trim;
}

} // namespace

bool startsTwice(const std::vector<Track>& tracks) {
    std::size_t movers = 0, repeats = 0;
    for (const Track& t : tracks) {
        if (!moving(t)) continue;
        ++movers;
        if (repeatsStart(t)) ++repeats;
    }
    return movers > 0 && 2 * repeats >= movers;
}

std::optional<std::vector<Track>> seamlessLoop(const std::vector<Track>& tracks, double duration) {
    if (!startsTwice(tracks)) return std::nullopt;
    std::vector<Track> out = tracks;
    std::vector<char> mover(tracks.size(), 0);
    std::size_t turning = 0, turningCloses = 0;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (!moving(tracks[i])) continue;
        mover[i] = 1;
        // Movers whose own start is not repeated are trimmed too; left alone, they would run a key
        // behind the others.
        out[i] = trimmed(tracks[i]);
        if (!out[i].position) {
            ++turning;
            if (closes(out[i])) ++turningCloses;
        }
    }
    // One decision for all movers. Position tracks have no vote, since travel can keep their ends
    // apart. A tie counts as closing, and so does a clip without turning tracks (0 >= 0).
    const bool closing = 2 * turningCloses >= turning;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (mover[i]) out[i] = closed(out[i], closing, duration);
    return out;
}

GLTFModel::Clip mended(const GLTFModel::Clip& clip) {
    std::vector<Track> tracks;
    tracks.reserve(clip.channels.size());
    for (const auto& c : clip.channels)
        tracks.push_back(Track{std::vector<double>(c.times.begin(), c.times.end()),
                               std::vector<double>(c.values.begin(), c.values.end()),
                               c.path == GLTFModel::Path::translation});
    const auto loop = seamlessLoop(tracks, clip.length);
    if (!loop) return clip;
    GLTFModel::Clip out = clip;
    for (std::size_t i = 0; i < out.channels.size(); ++i) {
        auto& channel = out.channels[i];
        channel.times.assign((*loop)[i].times.begin(), (*loop)[i].times.end());
        channel.values.assign((*loop)[i].values.begin(), (*loop)[i].values.end());
    }
    return out;
}

} // namespace pelorix::Loops
