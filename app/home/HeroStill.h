#pragma once
// The hero card's picture: the pet as the native stage draws it, standing in its resting pose, drawn
// off screen once per character and kept.
#include <QImage>
#include <QQuickImageProvider>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pelorix {

// The character of the stage folder, wearing the outfit's items, drawn `side` pixels square on a clear
// background; a null image when the folder lacks it or this machine cannot draw.
QImage heroStill(const std::filesystem::path& stage, const std::string& character,
                 const std::vector<std::string>& outfit, int side);
// Whether a character can be drawn: the stage folder is known and holds that character.
bool stillDrawable(const std::optional<std::filesystem::path>& stage, const std::string& character);

// "image://hero/<character>?s=<saturation>&o=<item>,<item>": the still of a character in an outfit,
// drawn on first request and kept. It is drawn
// on the image reader's thread: the window's own thread has the desktop's GL context current, beside
// which the off-screen one cannot be.
class HeroStills final : public QQuickImageProvider {
  public:
    explicit HeroStills(std::optional<std::filesystem::path> stage)
        : QQuickImageProvider(QQuickImageProvider::Image, QQmlImageProviderBase::ForceAsynchronousImageLoading),
          stage_(std::move(stage)) {}
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

  private:
    std::optional<std::filesystem::path> stage_;
    std::mutex mutex_;
    std::map<std::string, QImage> kept_;
};

} // namespace pelorix
