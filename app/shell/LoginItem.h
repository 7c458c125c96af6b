#pragma once
// The application's login item: on this desktop an autostart entry ("pelorix.desktop" in the
// user's autostart folder). Its presence is the truth the profile's launch-at-login mirrors.
#include <filesystem>
#include <optional>
#include <string>

namespace pelorix {

class LoginItem {
  public:
    virtual ~LoginItem() = default;
    virtual bool enabled() const = 0;
    // Answers whether the change was made.
    virtual bool setEnabled(bool on) = 0;
};

class AutostartEntry final : public LoginItem {
  public:
    static constexpr const char* fileName = "pelorix.desktop";

    // `folder` is the autostart folder; `program` the absolute path of the program to start.
    AutostartEntry(std::filesystem::path folder, std::filesystem::path program);
    // The user's autostart folder ($XDG_CONFIG_HOME/autostart or ~/.config/autostart).
    static std::optional<std::filesystem::path> userFolder();

    bool enabled() const override;
    bool setEnabled(bool on) override;

    // The entry's text; the program path quoted as the desktop-entry rules ask.
    static std::string text(const std::filesystem::path& program);

  private:
    std::filesystem::path folder_;
    std::filesystem::path program_;
};

} // namespace pelorix
