/*
 * Turns recorded window positions into figures of evenness. of() reduces the samples to moves,
 * those whose x differs from the sample before, and joins them into legs. It then measures each
 * trimmed leg twice: move by move for gaps and steps, and over a sliding span for speeds. Medians
 * and counts come last, over all legs together, and even() judges by them.
 */
#include "rig/WalkPacing.h"

#include <algorithm>
#include <cmath>

namespace pelorix {

namespace {

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // For an even count this is the upper of the two middle values: 1, 2, 3, 4 gives 3.
    return values[values.size() / 2];
}

double most(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

double fewest(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

} // namespace

WalkPacing WalkPacing::of(const std::vector<Sample>& samples, double frame, double stillSpell, double trim,
                          double span) {
    WalkPacing out;
    std::vector<std::size_t> moveAt;
    for (std::size_t i = 1; i < samples.size(); ++i)
        if (!(samples[i].x == samples[i - 1].x)) moveAt.push_back(i);

    // Legs as ranges of moves.
    std::vector<std::pair<std::size_t, std::size_t>> legs;
    for (std::size_t m = 0; m < moveAt.size(); ++m) {
        if (m == 0 || samples[moveAt[m]].at - samples[moveAt[m - 1]].at > stillSpell)
            legs.push_back({m, m});
        else
            legs.back().second = m;
    }

    std::vector<double> gaps, steps, speeds;
    const double longGap = 1.5 * frame;
    for (const auto& [first, lastMove] : legs) {
        const double s = samples[moveAt[first]].at, e = samples[moveAt[lastMove]].at;
        const double from = s + trim, to = e - trim;
        // With a trim of 1 and a span of 2, a leg of 5 s keeps 3 s and is measured, while one of
        // 3.5 s keeps 1.5 s and is passed over.
        if (!(to - from >= span)) continue;
        ++out.legs;
        out.seconds += to - from;
        bool any = false;
        double previous = 0;
        for (std::size_t m = first; m <= lastMove; ++m) {
            const std::size_t k = moveAt[m];
            const double t = samples[k].at;
            if (t < from || t > to) continue;
            ++out.moves;
            const double step = std::fabs(samples[k].x - samples[k - 1].x);
            steps.push_back(step);
            if (any) {
                const double gap = t - previous;
                gaps.push_back(gap);
                if (gap > longGap) out.hitches.push_back({out.legs, t, t - s, e - s, gap, step});
            }
            any = true;
            previous = t;
        }
        std::vector<std::size_t> inside;
        for (std::size_t k = 0; k < samples.size(); ++k)
            if (samples[k].at >= from && samples[k].at <= to) inside.push_back(k);
        std::size_t j = 0;
        for (std::size_t i = 0; i < inside.size(); ++i) {
            const Sample& a = samples[inside[i]];
            // Samples are in time order, so the end for a later start is never earlier: j moves
            // forward without starting over, and once it runs out no later start can have an end
            // either.
            if (j < i) j = i;
            // A span of 0 would measure a sample against itself: the end lies strictly later.
            while (j < inside.size() && (samples[inside[j]].at - a.at < span || !(samples[inside[j]].at > a.at)))
                ++j;
            if (j >= inside.size()) break;
            const Sample& b = samples[inside[j]];
            speeds.push_back(std::fabs(b.x - a.x) / (b.at - a.at));
        }
    }
    out.gapMedian = median(gaps);
    out.gapMax = most(gaps);
    out.gapsLong = std::count_if(gaps.begin(), gaps.end(), [&](double g) { return g > longGap; });
    out.stepMedian = median(steps);
    out.stepMax = most(steps);
    // Judged against the median over all legs, so this has to wait for the last one. A median of 0
    // would make every step count as double.
    if (out.stepMedian > 0)
        out.stepsDouble =
            std::count_if(steps.begin(), steps.end(), [&](double s) { return s >= 1.5 * out.stepMedian; });
    out.speedMin = fewest(speeds);
    out.speedMax = most(speeds);
    return out;
}

bool WalkPacing::even() const {
    // Multiplied out to stay in whole numbers: 200 moves allow one long gap but not two, and 100
    // moves or fewer allow none.
    return moves > 0 && gapsLong * 100 < moves && stepsDouble * 100 < moves;
}

double WalkPacing::frame(const std::map<std::string, double>& stage) {
    for (const char* key : {"walkFps", "fps"}) {
        const auto it = stage.find(key);
        if (it != stage.end() && it->second > 0) return 1 / it->second;
    }
    return 1.0 / 60;
}

} // namespace pelorix
