/*
 * Checks a JSON clip list, finds the sheet cell for a play time, and shuffles clip numbers. A clip
 * that readClips lets through has 1 to 48 frames, so the cell frameAt finds for it lies inside the
 * 8 by 6 grid. The bag works from a count alone and keeps its undealt numbers and the last one
 * dealt between calls.
 */
#include "effects/TVClips.h"

#include "platform/JSONText.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

namespace pelorix::Brain::TVClips {

namespace {
bool lowerOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
} // namespace

bool validFileName(std::string_view name) {
    // The last dot splits the name; an earlier one, as in "a.b.jpg", stays in the stem and is
    // refused there.
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view stem = name.substr(0, dot);
    const std::string_view extension = name.substr(dot + 1);
    if (extension != "jpg" && extension != "png" && extension != "webp") return false;
    if (stem.empty() || stem.size() > 64 || !lowerOrDigit(stem.front())) return false;
    for (const char c : stem)
        if (!lowerOrDigit(c) && c != '-') return false;
    return true;
}

std::vector<Clip> readClips(const nlohmann::json* json) {
    std::vector<Clip> clips;
    if (!json || !json->is_object()) return clips;
    const auto* list = JSONText::member(*json, "clips");
    if (!list || !list->is_array()) return clips;
    std::size_t looked = 0;
    for (const auto& entry : *list) {
        // Counts entries looked at, not clips taken: skipped entries use up the limit too.
        if (looked++ >= std::size_t(maxClips)) break;
        if (!entry.is_object()) continue;
        const auto* file = JSONText::member(entry, "file");
        const auto* frames = JSONText::member(entry, "frames");
        const auto* fps = JSONText::member(entry, "fps");
        if (!file || !file->is_string() || !frames || !fps) continue;
        const auto& name = file->get_ref<const std::string&>();
        const auto frameCount = JSONText::wholeNumber(*frames);
        const auto rate = JSONText::finiteNumber(*fps);
        if (!validFileName(name) || !frameCount || *frameCount < 1 || *frameCount > SHEET::cols * SHEET::rows ||
            !rate || *rate < 1 || *rate > SHEET::fpsMax)
            continue;
        clips.push_back(Clip{name, int(*frameCount), *rate});
    }
    return clips;
}

Cell frameAt(const Clip& clip, double t) {
    const double raw = std::floor(std::max(t, 0.0) * clip.fps);
    int n = 0;
    // The remainder comes before the cast because a long time could overflow an int. At 12 fps and
    // 10 frames, 1.5 s gives 18, so n is 8: column 0, row 1, x 0, y 148.
    if (std::isfinite(raw) && clip.frames > 0) n = int(std::fmod(raw, double(clip.frames)));
    return Cell{n, (n % SHEET::cols) * SHEET::w, (n / SHEET::cols) * SHEET::h, SHEET::w, SHEET::h};
}

int Bag::next() {
    if (count < 1) return -1;
    if (left.empty()) {
        left.reserve(std::size_t(count));
        for (int i = 0; i < count; ++i) left.push_back(i);
        for (int i = count - 1; i >= 1; --i) {
            const double j = std::floor((i + 1) * pick());
            if (!(j < i)) continue; // a draw that is not a number, or the top itself, changes nothing
            const auto k = std::size_t(std::max(j, 0.0));
            std::swap(left[std::size_t(i)], left[k]);
        }
        // Dealing goes from the back, so a back equal to the last number dealt trades places with
        // the front. A single clip has to repeat.
        if (count != 1 && left.back() == last) std::swap(left.front(), left.back());
    }
    last = left.back();
    left.pop_back();
    return last;
}

} // namespace pelorix::Brain::TVClips
