/*
 * Draws a character's still portrait off screen with the native stage and serves it to Qt Quick as
 * an image. A request's id is split into character, colour strength and outfit; the full-colour
 * picture is drawn at the first request, kept under character and outfit, and faded afresh for
 * each request that asks for it. A failure travels as a null image until the provider turns it
 * into one transparent pixel.
 */
#include "desktop/HeadlessSurface.h"
#include "native/NativeStage.h"
#include "native/NativeWear.h"
#include "native/StageFolderFiles.h"
#include "native/StageTasks.h"

#include "home/HeroStill.h"
#include "storage/Log.h"

#include <algorithm>
#include <system_error>

namespace pelorix {

QImage heroStill(const std::filesystem::path& stage, const std::string& character,
                 const std::vector<std::string>& outfit, int side) {
    // Sides from 16 to 1024 are accepted, both ends included; otherwise the result is a null
    // image.
    if (!stillDrawable(stage, character) || side < 16 || side > 1024) return {};
    auto made = native::HeadlessSurface::make();
    if (!made) {
        Log::note(Log::Category::lifecycle, "the Home window shows the drawn portrait: no off-screen drawing here");
        return {};
    }
    // Taken before the surface is moved into the stage, because the finished picture is read
    // through this pointer later.
    native::HeadlessSurface* surface = made->get();
    surface->keepFrames = true;
    // Declared ahead of `drawn`, which uses both the queue and the clock, so they are destroyed
    // after it.
    native::ManualTasks tasks;
    double clock = 0;
    NativeStage drawn({double(side), double(side)}, 1, tasks, [&clock] { return clock; });
    drawn.setSurface(std::move(*made));
    drawn.setWear(std::make_unique<NativeWear>(tasks));
    // Starts as a value other than loaded, so a callback that has not come by the check below
    // counts as a failure.
    NativeStage::Loaded outcome = NativeStage::Loaded::superseded;
    // For a side of 224 the character is 201.6 high and its feet are placed at 217.28.
    const double height = side * 0.9;
    drawn.load(character, height, stage, [&outcome](NativeStage::Loaded l) { outcome = l; });
    tasks.run();
    if (outcome != NativeStage::Loaded::loaded) {
        Log::note(Log::Category::lifecycle, "the Home window shows the drawn portrait: the character did not load");
        return {};
    }
    FrameDescription frame;
    frame.dt = 1.0 / 60;
    // Standing in the middle, turned a little toward the viewer's left, its feet near the bottom.
    frame.place = FrameDescription::Place(side / 2.0, side * 0.97, -1, height, false);
    frame.outfits = outfit;
    drawn.onFrame = [&drawn, &frame](double) { drawn.apply(frame); };
    // The worn items' models load through the task queue after the first frame asks for them.
    for (int i = 0; i < 4; ++i) {
        // Time is stepped by hand at the same 1/60 s as `frame.dt`, so four frames need no real
        // waiting.
        clock += 1.0 / 60;
        drawn.draw(clock);
        tasks.run();
    }
    const draw::Image& image = surface->last;
    if (!image.valid()) return {};
    QImage out(image.width, image.height,
               image.premultiplied ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBA8888);
    // Copied row by row, four bytes a pixel, so each image may have its own row length. `out` then
    // owns its pixels and outlives the surface.
    for (int y = 0; y < image.height; ++y)
        std::copy_n(image.at(0, y), std::size_t(image.width) * 4, out.scanLine(y));
    drawn.teardown();
    return out;
}

bool stillDrawable(const std::optional<std::filesystem::path>& stage, const std::string& character) {
    // The id is checked before it becomes part of a path. With the error code, a failed file
    // lookup gives false instead of throwing.
    if (!stage || !native::isCharacterId(character)) return false;
    std::error_code error;
    return std::filesystem::is_regular_file(*stage / "data" / "characters" / (character + ".json"), error);
}

namespace {

// The picture with its colours drawn toward grey, keeping `saturation` of them (0 to 1).
QImage faded(const QImage& image, double saturation) {
    // Written as a negation so that NaN also returns the picture unchanged.
    if (image.isNull() || !(saturation < 1)) return image;
    const double keep = std::max(0.0, saturation);
    QImage out = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < out.height(); ++y) {
        uchar* p = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x, p += 4) {
            const double grey = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
            // Pulls each channel toward the grey. Red 200, green 100 and blue 50 have grey 124.5;
            // keeping 0.5 gives 162, 112 and 87. The upper bound is alpha, because a premultiplied
            // colour may not exceed it.
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uchar>(std::clamp(grey + (p[c] - grey) * keep, 0.0, double(p[3])));
        }
    }
    return out;
}

} // namespace

QImage HeroStills::requestImage(const QString& id, QSize* size, const QSize&) {
    const std::string character = id.section(QLatin1Char('?'), 0, 0).toStdString();
    // "s": the colours kept, for a pet that is not about; "o": the items it wears.
    bool numeric = false;
    double saturation = 1;
    std::vector<std::string> outfit;
    // For "x?s=0.4&o=a,b" the character is x, the saturation 0.4 and the outfit a and b. An
    // unreadable number leaves `numeric` false, so no fading is done.
    for (const QString& part : id.section(QLatin1Char('?'), 1).split(QLatin1Char('&'))) {
        if (part.startsWith(QLatin1String("s="))) saturation = part.mid(2).toDouble(&numeric);
        if (part.startsWith(QLatin1String("o=")))
            for (const QString& item : part.mid(2).split(QLatin1Char(','), Qt::SkipEmptyParts))
                outfit.push_back(item.toStdString());
    }
    // Saturation stays out of the key, so one drawing serves all strengths. Item order counts:
    // "x,a,b" and "x,b,a" are kept apart.
    std::string key = character;
    for (const auto& item : outfit) key += "," + item;
    // Held while drawing too, so a second request for the same picture waits and finds it kept.
    const std::lock_guard<std::mutex> lock(mutex_);
    auto kept = kept_.find(key);
    if (kept == kept_.end()) {
        // A null result is kept as well, so a failed portrait is not tried again by this provider.
        QImage drawn = stillDrawable(stage_, character) ? heroStill(*stage_, character, outfit, 224) : QImage();
        kept = kept_.emplace(key, std::move(drawn)).first;
    }
    QImage image = numeric ? faded(kept->second, saturation) : kept->second;
    // Qt Quick reports a null image as an error, hence the transparent pixel.
    if (image.isNull()) {
        image = QImage(1, 1, QImage::Format_RGBA8888_Premultiplied);
        image.fill(Qt::transparent);
    }
    if (size) *size = image.size();
    return image;
}

} // namespace pelorix
