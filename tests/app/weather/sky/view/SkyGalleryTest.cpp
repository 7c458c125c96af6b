// A gallery of skies painted as the cards show them: every weather at dawn, noon and night, in the
// light and the dark scheme, each a PNG and one sheet per scheme. The pictures go to
// PELORIX_SKY_GALLERY when it names a folder (to be looked at), else to a folder of the run. What a
// person sees first is checked here too: night is darker than noon, a storm darker than a clear
// day, the dark scheme darker than the light one, and no two skies alike.
#include "platform/paint/QtCanvas.h"
#include "weather/Sky.h"

#include <QColor>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pelorix {
namespace {

constexpr double galleryWidth = 340, galleryHeight = 94, galleryScale = 2;

struct Moment {
    const char* name;
    double hour;
};
constexpr Moment moments[] = {{"dawn", 6.3}, {"noon", 12.5}, {"night", 23}};

struct Weather {
    const char* name;
    WeatherKind kind;
    std::int64_t level;
};
constexpr Weather weathers[] = {{"clear", WeatherKind::clear, 2}, {"clouds", WeatherKind::clouds, 1},
                                {"overcast", WeatherKind::clouds, 3}, {"rain", WeatherKind::rain, 2},
                                {"snow", WeatherKind::snow, 2},   {"storm", WeatherKind::storm, 2},
                                {"fog", WeatherKind::fog, 2}};

Sky galleryOf(const Weather& w, const Moment& m, bool dark) {
    Sky sky;
    WeatherNow now;
    now.kind = w.kind;
    now.level = w.level;
    sky.now = now;
    sky.dark = dark;
    // A waxing moon past its first quarter.
    sky.light = Light::of(m.hour, 0.35);
    return sky;
}

// A time at which the storm's lightning is at its brightest, so its picture shows a bolt.
double galleryTime(const Sky& sky) {
    if (sky.drawn().kind != WeatherKind::storm) return 41.7;
    for (std::int64_t n = 3;; ++n)
        if (const auto offset = sky.strikeOffset(n)) return 6.0 * double(n) + *offset + 0.18;
}

QImage paintSky(const Sky& sky, double t) {
    QImage image(int(galleryWidth * galleryScale), int(galleryHeight * galleryScale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    paint::paintOnto(image, galleryScale, [&](draw::Painter& p) { sky.draw(p, galleryWidth, galleryHeight, t); });
    return image;
}

double brightness(const QImage& image) {
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) sum += qGray(image.pixel(x, y));
    return sum / (image.width() * image.height());
}

std::filesystem::path galleryFolder() {
    if (const char* chosen = std::getenv("PELORIX_SKY_GALLERY"); chosen && *chosen) return chosen;
    return std::filesystem::temp_directory_path() / "pelorix-sky-gallery";
}

TEST(SkyGallery, EveryWeatherAtDawnNoonAndNightReadsAsItself) {
    const std::filesystem::path folder = galleryFolder();
    std::filesystem::create_directories(folder);
    std::map<std::string, double> light;
    std::vector<QImage> all;
    for (const bool dark : {false, true}) {
        const int gap = 8, label = 90;
        const int cell = int(galleryWidth * galleryScale);
        const int row = int(galleryHeight * galleryScale);
        QImage sheet(label + 3 * (cell + gap), int(std::size(weathers)) * (row + gap) + gap, QImage::Format_ARGB32_Premultiplied);
        sheet.fill(dark ? QColor(30, 30, 34) : QColor(246, 245, 242));
        QPainter sheetPainter(&sheet);
        sheetPainter.setPen(dark ? Qt::white : Qt::black);
        QFont font = sheetPainter.font();
        font.setPixelSize(18);
        sheetPainter.setFont(font);
        for (std::size_t wi = 0; wi < std::size(weathers); ++wi) {
            const Weather& w = weathers[wi];
            const int y = gap + int(wi) * (row + gap);
            sheetPainter.drawText(QRect(6, y, label - 8, row), Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8(w.name));
            for (std::size_t mi = 0; mi < std::size(moments); ++mi) {
                const Moment& m = moments[mi];
                const Sky sky = galleryOf(w, m, dark);
                const QImage picture = paintSky(sky, galleryTime(sky));
                const std::string name = std::string("sky-") + w.name + "-" + m.name + (dark ? "-dark" : "-light");
                ASSERT_TRUE(picture.save(QString::fromStdString((folder / (name + ".png")).string())));
                light[name] = brightness(picture);
                // The backdrop covers the whole card.
                EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 255) << name;
                EXPECT_EQ(qAlpha(picture.pixel(picture.width() - 1, picture.height() - 1)), 255) << name;
                for (const QImage& other : all) EXPECT_NE(other, picture) << name;
                all.push_back(picture);
                sheetPainter.drawImage(label + int(mi) * (cell + gap), y, picture);
            }
        }
        sheetPainter.end();
        ASSERT_TRUE(sheet.save(QString::fromStdString(
            (folder / (std::string("sky-gallery-") + (dark ? "dark" : "light") + ".png")).string())));
    }
    for (const Weather& w : weathers) {
        const std::string k = std::string("sky-") + w.name;
        // (The storm's pictures are taken in a lightning flash.)
        if (w.kind != WeatherKind::storm) {
            EXPECT_GT(light[k + "-noon-light"], light[k + "-night-light"] + 40) << w.name;
        }
        EXPECT_GT(light[k + "-noon-light"], light[k + "-noon-dark"]) << w.name;
    }
    EXPECT_GT(light["sky-clear-noon-light"], light["sky-storm-noon-light"] + 60);
    EXPECT_GT(light["sky-clear-noon-light"], light["sky-rain-noon-light"]);
}

// The moon's lit side follows its phase: waxing lights the right of the disc, waning the left.
TEST(SkyGallery, MoonLitSideFollowsThePhase) {
    const auto litSide = [](double phase) {
        Sky sky;
        WeatherNow now;
        now.kind = WeatherKind::clear;
        now.level = 3;
        sky.now = now;
        sky.light = Light::of(1.25, phase);
        const auto moon = sky.moon(galleryWidth, galleryHeight);
        EXPECT_TRUE(moon);
        const QImage picture = paintSky(sky, 0);
        const int cx = int(moon->x * galleryScale), cy = int(moon->y * galleryScale), off = int(5 * galleryScale);
        return qGray(picture.pixel(cx + off, cy)) - qGray(picture.pixel(cx - off, cy));
    };
    EXPECT_GT(litSide(0.3), 40);
    EXPECT_LT(litSide(0.7), -40);
}

} // namespace
} // namespace pelorix
