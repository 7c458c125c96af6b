#include "storage/DataFolder.h"

#include "storage/LaunchOptions.h"

#include <algorithm>

namespace pelorix {

namespace fs = std::filesystem;

std::optional<fs::path> DataFolder::resolve(const fs::path& base, bool debug, std::string_view run) {
    if (!debug) return base / real;
    if (!LaunchOptions::isRunName(run)) return std::nullopt;
    return base / isolated / run;
}

std::string DataFolder::standardized(const fs::path& path) {
    std::string text = path.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

bool DataFolder::isReal(const fs::path& folder, const fs::path& base) {
    std::string data = standardized(base / real);
    const std::string given = standardized(folder);
    if (given == data) return true;
    if (data.empty() || data.back() != '/') data += '/';
    return given.compare(0, data.size(), data) == 0;
}

std::vector<std::string> DeleteEverything::run(const fs::path& folder, const KeyStore& keys,
                                               std::int64_t nowSeconds, const Neighbours& neighbours) {
    // Whether the store can be read at all: a store that fails must not lose the keys a notice
    // would be signed with.
    bool storeFailed = !keys.read(KeyStores::signingKey).ok();
    if (!storeFailed) storeFailed = !keys.read(KeyStores::agreementKey).ok();

    const bool paired = neighbours.hasPair && neighbours.hasPair(folder);
    const bool identity = neighbours.hasIdentity && neighbours.hasIdentity(keys);
    // A pair whose identity is plainly gone (the store answers, and holds none) can owe no notice:
    // nothing could ever sign one.
    const bool owed = !(paired && !storeFailed && !identity);

    std::vector<std::string> left;
    bool spare = false;
    const bool kept = !neighbours.keepNotice || neighbours.keepNotice(folder, keys, nowSeconds);
    if (!kept && owed) {
        left.push_back("notice");
        spare = true;
    }
    const auto spared = [&](std::string_view name) { return spare && (name == "pairing" || name == "keys"); };

    std::optional<std::string> forget;
    bool forgetFailed = false;
    if (neighbours.forgetOnly) {
        auto usage = AtomicFile::read(folder / "usage.json", largestUsageFile);
        auto record =
            usage ? neighbours.forgetOnly(std::string_view(*usage)) : neighbours.forgetOnly(std::nullopt);
        if (record)
            forget = std::move(*record);
        else
            forgetFailed = true;
    }

    std::vector<std::string> removal(names.begin(), names.end());
    std::error_code error;
    std::vector<std::string> aside;
    // A file that could not be read at some start was moved aside under its name, ".corrupt-" and
    // a stamp: those copies hold the user's data as much as the files themselves.
    const auto setAside = [](std::string_view name) {
        return std::any_of(names.begin(), names.end(), [&](std::string_view listed) {
            return name.size() > listed.size() + asideMark.size() && name.substr(0, listed.size()) == listed &&
                   name.substr(listed.size(), asideMark.size()) == asideMark;
        });
    };
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (setAside(name)) aside.push_back(std::move(name));
    }
    std::sort(aside.begin(), aside.end());
    removal.insert(removal.end(), aside.begin(), aside.end());

    for (const auto& name : removal) {
        if (spared(name)) continue;
        const fs::path path = folder / name;
        std::error_code statusError;
        const auto status = fs::symlink_status(path, statusError);
        if (status.type() == fs::file_type::not_found) continue;
        std::error_code removeError;
        fs::remove_all(path, removeError);
        if (removeError) left.push_back(name);
    }

    const bool usageLeft = std::find(left.begin(), left.end(), "usage.json") != left.end();
    if (forgetFailed && !usageLeft) {
        left.push_back("forget");
    } else if (forget && !usageLeft) {
        if (!AtomicFile::write(folder / "usage.json", *forget)) left.push_back("forget");
    }

    if (!spared("keys") && !keys.deleteAll()) left.push_back("keys");
    return left;
}

} // namespace pelorix
