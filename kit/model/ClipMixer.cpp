/*
 * Plays animation clips over a rest pose and mixes them by weight. All actions sit in one list
 * whose first active_ entries are playing; play and stop move an action across that border by
 * swapping, so each cacheIndex must match its position. An update advances the playing actions,
 * applies their fades, blends their samples into out_ while summing weights per node, fills
 * missing weight from the rest pose and then publishes the result in last_.
 */
#include "model/ClipMixer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pelorix {

namespace {

// At or below this squared sine, slerpFlat mixes linearly instead of dividing by a sine close to
// zero.
constexpr double epsilon = 2.220446049250313e-16;

// Wrap counts from here on cannot be kept in the loop counter.
constexpr double mostWraps = 9.2e18;

Vec3d keyVector(const std::vector<float>& values, std::size_t key) {
    return {double(values[3 * key]), double(values[3 * key + 1]), double(values[3 * key + 2])};
}

Vec4d keyRotation(const std::vector<float>& values, std::size_t key) {
    return {double(values[4 * key]), double(values[4 * key + 1]), double(values[4 * key + 2]),
            double(values[4 * key + 3])};
}

// Keys that have a full set of values; a channel built by hand may hold fewer values than times.
std::size_t keysOf(const GLTFModel::Channel& channel, std::size_t width) {
    // The division drops an incomplete last key: 5 times with 8 values of width 3 give 2 keys.
    return std::min(channel.times.size(), channel.values.size() / width);
}

} // namespace

ClipMixer::Pose ClipMixer::restPose(const GLTFModel& model) {
    Pose rest;
    for (const auto& node : model.nodes()) {
        rest.translation.push_back(node.translation.as<double>());
        rest.rotation.push_back(node.rotation.vec().as<double>());
        rest.scale.push_back(node.scale.as<double>());
    }
    return rest;
}

ClipMixer::ClipMixer(const GLTFModel& model) : ClipMixer(restPose(model)) {}

ClipMixer::ClipMixer(Pose rest) : rest_(std::move(rest)) {
    // The three lists are read by node; a hand-made pose of unequal lists is cut to the shortest.
    const std::size_t n = std::min({rest_.translation.size(), rest_.rotation.size(), rest_.scale.size()});
    rest_.translation.resize(n);
    rest_.rotation.resize(n);
    rest_.scale.resize(n);
}

// Actions are shared by clip name alone, so a second clip of the same name gets the action made
// for the first.
ClipMixer::ActionRef ClipMixer::action(const GLTFModel::Clip& clip) {
    if (const auto it = byClip_.find(clip.name); it != byClip_.end()) return it->second;
    ActionRef made = separate(clip);
    byClip_.emplace(clip.name, made);
    return made;
}

// Makes a new action each time and does not register its name, so existing never returns it unless
// action made it.
ClipMixer::ActionRef ClipMixer::separate(const GLTFModel::Clip& clip) {
    auto made = std::make_shared<Action>(clip, std::int64_t(actions_.size()));
    actions_.push_back(made);
    return made;
}

ClipMixer::ActionRef ClipMixer::existing(std::string_view name) const {
    const auto it = byClip_.find(name);
    return it == byClip_.end() ? nullptr : it->second;
}

void ClipMixer::swap(std::size_t a, std::size_t b) {
    std::swap(actions_[a], actions_[b]);
    actions_[a]->cacheIndex = std::int64_t(a);
    actions_[b]->cacheIndex = std::int64_t(b);
}

// An action made by another mixer is not in this one's list: it is neither played nor stopped here.
void ClipMixer::play(const ActionRef& action) {
    if (!action || isActive(*action)) return;
    const auto at = std::size_t(action->cacheIndex);
    if (action->cacheIndex < 0 || at >= actions_.size() || actions_[at] != action) return;
    // Trades places with the first idle action, then moves the border past it. With active_ at 2,
    // an action at 5 goes to 2, the one at 2 goes to 5, and active_ becomes 3.
    swap(at, active_);
    ++active_;
}

void ClipMixer::stop(const ActionRef& action) {
    if (!action) return;
    // isActive looks only at the index, so the pointer is compared too; otherwise another mixer's
    // action could push out the one in that slot here.
    if (isActive(*action) && actions_[std::size_t(action->cacheIndex)] == action) {
        // Lowered first, so that active_ names the last playing slot, which the stopped action
        // then takes.
        --active_;
        swap(std::size_t(action->cacheIndex), active_);
    }
    // Runs for an action that is not playing too, so stopping also rewinds it.
    reset(*action);
}

void ClipMixer::reset(Action& action) {
    action.paused = false;
    action.enabled = true;
    action.time = 0;
    // -1 means not yet started; advance changes it to 0. Weight and time scale are left as they
    // are.
    action.loopCount = -1;
    action.fade.reset();
}

void ClipMixer::stopAll(const ActionRef& keep) {
    // A copy, because stop reorders actions_ during the loop.
    const std::vector<ActionRef> running(actions_.begin(), actions_.begin() + long(active_));
    for (const ActionRef& a : running)
        if (a != keep) stop(a);
}

void ClipMixer::seek(Action& action, double time) {
    action.time = time;
}

// Ends any fade, since update would otherwise go on scaling the new weight. A disabled action
// keeps the weight but has no effect.
void ClipMixer::setEffectiveWeight(Action& action, double weight) {
    action.weight = weight;
    action.effectiveWeight = action.enabled ? weight : 0;
    action.fade.reset();
}

// Sets both fades on the same stretch of mixer time, so their factors add up to 1 throughout. It
// starts neither action; update applies the factors to those that are playing.
void ClipMixer::crossFade(Action& from, Action& to, double duration) const {
    const float start = float(time_), end = float(time_ + duration);
    from.fade = Fade{start, end, 1, 0};
    to.fade = Fade{start, end, 0, 1};
}

bool ClipMixer::isActive(const Action& action) const {
    return action.cacheIndex >= 0 && std::uint64_t(action.cacheIndex) < active_;
}

bool ClipMixer::isRunning(const Action& action) const {
    return action.enabled && !action.paused && action.timeScale != 0 && isActive(action);
}

void ClipMixer::advance(const ActionRef& action, double delta) {
    // Paused actions arrive with a step of 0 and keep both time and loop count.
    if (delta == 0) return;
    Action& a = *action;
    double t = a.time + delta;
    // A time that is not a number, or one past the doubles, cannot be wrapped or clamped sensibly: the
    // step is dropped and the action keeps its time.
    if (std::isnan(t)) return;
    const double length = a.duration();
    if (a.loopOnce) {
        if (a.loopCount == -1) a.loopCount = 0;
        if (t >= 0 && t < length) {
            a.time = t;
            return;
        }
        // Forward play ends at the clip's length, backward play at 0.
        t = t >= length ? length : 0;
        // A clamped action is only paused, so its final pose keeps counting; otherwise it is
        // disabled and drops out within the same update.
        if (a.clampWhenFinished)
            a.paused = true;
        else
            a.enabled = false;
        a.time = t;
        // Called after the state is settled, so changes the callback makes to the action are not
        // overwritten here.
        if (finished) finished(action);
        return;
    }
    if (a.loopCount == -1 && delta >= 0) a.loopCount = 0;
    if (!std::isfinite(t)) return;
    if (length > 0 && (t >= length || t < 0)) {
        // Wraps in both directions. With length 2, a time of 5 gives q = 2 and time 1; a time of
        // -0.5 gives q = -1, one wrap and time 1.5.
        const double q = std::floor(t / length);
        if (!(std::fabs(q) < mostWraps)) return;
        const auto wraps = std::int64_t(std::fabs(q));
        // The count stops at the largest value instead of overflowing.
        a.loopCount = a.loopCount > std::numeric_limits<std::int64_t>::max() - wraps
                          ? std::numeric_limits<std::int64_t>::max()
                          : a.loopCount + wraps;
        t -= length * q;
    }
    a.time = t;
}

void ClipMixer::update(double dt) {
    // A step that is not finite counts as 0, which keeps time_ usable while the pose is still
    // rebuilt.
    if (!std::isfinite(dt)) dt = 0;
    const double now = time_ + dt;
    time_ = now;

    out_.translation.assign(rest_.translation.begin(), rest_.translation.end());
    out_.rotation.assign(rest_.rotation.begin(), rest_.rotation.end());
    out_.scale.assign(rest_.scale.begin(), rest_.scale.end());
    // Three sums per node, in the order translation, rotation, scale.
    weights_.assign(3 * rest_.translation.size(), 0.0);

    // The count is fixed before the loop because advance may call finished, which can play or stop
    // actions. An action it adds beyond the first n waits for the next update.
    const std::size_t n = active_;
    for (std::size_t i = 0; i < n && i < actions_.size(); ++i) {
        // The copied reference keeps the action valid even if the callback reorders or grows the
        // list.
        const ActionRef action = actions_[i];
        Action& a = *action;
        if (!a.enabled) {
            a.effectiveWeight = 0;
            continue;
        }
        advance(action, a.paused ? 0 : dt * a.timeScale);
        // Checked again because advance disables a finished one-shot that is not clamped.
        if (!a.enabled) {
            a.effectiveWeight = 0;
            continue;
        }
        float factor = 1;
        if (a.fade) {
            const Fade& f = *a.fade;
            if (now < double(f.start)) {
                factor = f.from;
            } else if (now < double(f.end)) {
                // Reached only while start <= now < end, so the divisor is positive. Fading from 1
                // to 0 between 2 and 4, a time of 3.5 gives s = 0.75 and a factor of 0.25.
                const double s = (now - double(f.start)) / (double(f.end) - double(f.start));
                factor = float(double(f.to) * s + double(f.from) * (1 - s));
            } else {
                factor = f.to;
            }
            if (now > double(f.end)) {
                a.fade.reset();
                // A fully faded action stays in the playing list but is skipped from now on, until
                // it is enabled again.
                if (factor == 0) a.enabled = false;
            }
        }
        a.effectiveWeight = a.weight * double(factor);
        if (a.effectiveWeight > 0) blend(a, a.effectiveWeight);
    }

    const std::size_t nodes = rest_.translation.size();
    for (std::size_t node = 0; node < nodes; ++node) {
        for (std::size_t c = 0; c < 3; ++c) {
            const double d = weights_[3 * node + c];
            // Weight short of 1 is made up from the rest pose: a clip value of 8 at weight 0.25
            // over a rest value of 0 gives 2. At 0 the rest pose is already in place, and from 1
            // upwards the blended average stands.
            if (!(d > 0 && d < 1)) continue;
            if (c == 1) {
                out_.rotation[node] = slerpFlat(out_.rotation[node], rest_.rotation[node], 1 - d);
            } else {
                auto& list = c == 0 ? out_.translation : out_.scale;
                const auto& restList = c == 0 ? rest_.translation : rest_.scale;
                list[node] = restList[node] * (1 - d) + list[node] * d;
            }
        }
    }
    if (last_)
        std::swap(*last_, out_);
    else
        last_ = out_;
}

// Keeps a running weighted average, so no final division is needed. A value of 8 at weight 1
// followed by 2 at weight 3 gives g = 0.75 and 3.5, which is (8 + 6) / 4. The first contribution
// replaces the rest value outright.
void ClipMixer::blend(const Action& action, double w) {
    const std::size_t nodes = rest_.translation.size();
    const double tau = action.time;
    for (const auto& channel : action.clip.channels) {
        if (channel.node >= nodes) continue;
        const bool rotation = channel.path == GLTFModel::Path::rotation;
        const std::size_t c = rotation ? 1 : channel.path == GLTFModel::Path::translation ? 0 : 2;
        const std::size_t k = 3 * channel.node + c;
        const double before = weights_[k];
        if (rotation) {
            const Vec4d q = sampleRotation(channel, tau, false);
            if (before != 0) {
                weights_[k] = before + w;
                out_.rotation[channel.node] = slerpFlat(out_.rotation[channel.node], q, w / (before + w));
            } else {
                out_.rotation[channel.node] = q;
                weights_[k] = w;
            }
        } else {
            Vec3d v = sampleVector(channel, tau, false);
            auto& list = c == 0 ? out_.translation : out_.scale;
            weights_[k] = before + w;
            if (before != 0) {
                const double g = w / (before + w);
                v = v * g + list[channel.node] * (1 - g);
            }
            list[channel.node] = v;
        }
    }
}

// Finds the key at or before x and how far x lies towards the next one; times must ascend. For
// times 0, 1, 3 and x = 2 the result is index 1, fraction 0.5.
ClipMixer::KeyAt ClipMixer::key(std::span<const float> times, double x, bool step) {
    const std::size_t n = times.size();
    if (n < 2) return {0, 0};
    // Negated so that NaN falls back to the first key.
    if (!(x >= double(times[0]))) return {0, 0};
    if (x >= double(times[n - 1])) return {n - 1, 0};
    std::size_t lo = 0, hi = n - 1;
    // times[lo] is at or below x throughout, and times[hi] is not.
    while (hi - lo > 1) {
        const std::size_t mid = (lo + hi) / 2;
        if (x >= double(times[mid]))
            lo = mid;
        else
            hi = mid;
    }
    if (step) return {lo, 0};
    const double a = times[lo], b = times[hi];
    if (a < b) return {lo, (x - a) / (b - a)};
    return {lo, 0};
}

Vec3d ClipMixer::sampleVector(const GLTFModel::Channel& channel, double at, bool float32) {
    const std::size_t keys = keysOf(channel, 3);
    if (keys == 0) return {};
    // The span covers only complete keys, so the index found stays inside the values.
    const KeyAt k = key(std::span<const float>(channel.times.data(), keys), at, channel.step);
    const Vec3d a = keyVector(channel.values, k.index);
    if (k.fraction > 0 && k.index + 1 < keys) {
        const Vec3d b = keyVector(channel.values, k.index + 1);
        const Vec3d r = b * k.fraction + a * (1 - k.fraction);
        // Only a mixed value needs rounding; one taken straight from a key is already a float.
        return float32 ? singleRounded(r) : r;
    }
    return a;
}

Vec4d ClipMixer::sampleRotation(const GLTFModel::Channel& channel, double at, bool float32) {
    const std::size_t keys = keysOf(channel, 4);
    // Without keys the result is the identity rotation.
    if (keys == 0) return {0, 0, 0, 1};
    const KeyAt k = key(std::span<const float>(channel.times.data(), keys), at, channel.step);
    const Vec4d a = keyRotation(channel.values, k.index);
    if (k.fraction > 0 && k.index + 1 < keys) {
        const Vec4d r = slerpFlat(a, keyRotation(channel.values, k.index + 1), k.fraction);
        return float32 ? singleRounded(r) : r;
    }
    return a;
}

Vec4d ClipMixer::slerpFlat(Vec4d a, Vec4d b, double t) {
    if (t == 0) return a;
    if (t == 1) return b;
    if (a == b) return a;
    const double cosine = dot(a, b);
    // A quaternion and its negative are the same rotation, so b is flipped when needed to turn the
    // shorter way.
    const double dir = cosine >= 0 ? 1 : -1;
    double s = 1 - t;
    const double sqrSin = 1 - cosine * cosine;
    // Also false when rounding lifts the cosine past 1, which keeps the square root away from
    // negative input. At cosine 0 and t = 0.5 both factors become about 0.707.
    if (sqrSin > epsilon) {
        const double sine = std::sqrt(sqrSin);
        const double len = std::atan2(sine, cosine * dir);
        s = std::sin(s * len) / sine;
        t = std::sin(t * len) / sine;
    }
    Vec4d r = a * s + b * (t * dir);
    // True whenever the linear mix was used, as s and t are then unchanged; that mix can miss unit
    // length and is rescaled.
    if (s == 1 - t) {
        const double l = length(r);
        if (l > 0) r = r * (1 / l);
    }
    return r;
}

} // namespace pelorix
