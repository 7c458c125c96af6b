/*
 * Reads each model on a background task and settles it in a main-thread task, where the path
 * leaves the loading set for the loaded map or the failed set before the listeners are called. The
 * background step works on its own copies and a shared result, so the cache's sets and maps are
 * never touched from there.
 */
#include "native/ModelCache.h"

#include "native/StageFolderFiles.h"
#include "rig/CharacterSlots.h"

#include <span>

namespace pelorix::native {

int ModelCache::listen(std::function<void()> listener) {
    const int id = nextListener_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

void ModelCache::forget(int listener) { listeners_.erase(listener); }

std::shared_ptr<const GLTFModel> ModelCache::find(const std::string& path) const {
    const auto it = models_.find(path);
    return it == models_.end() ? nullptr : it->second;
}

void ModelCache::fetch(const std::string& path, const std::filesystem::path& root) {
    if (models_.contains(path) || loading_.contains(path) || failed_.contains(path) ||
        !CharacterSlots::isModelPath(path))
        return;
    loading_.insert(path);
    const std::filesystem::path file = root / std::filesystem::path(path);
    auto result = std::make_shared<std::shared_ptr<const GLTFModel>>();
    std::weak_ptr<const bool> alive = alive_;
    // Capturing this reference binds the tasks object itself, so the background step reaches it
    // without reading a member of a cache that may be gone.
    StageTasks& tasks = tasks_;
    tasks_.toBackground([file, result, alive, path, &tasks, this] {
        if (const auto bytes = readFile(file, largestModelFile))
            if (auto model = GLTFModel::fromGLB(
                    std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size())))
                *result = std::make_shared<const GLTFModel>(std::move(*model));
        tasks.toMain([result, alive, path, this] {
            if (!alive.lock()) return;
            loading_.erase(path);
            if (*result) models_[path] = *result;
            else failed_.insert(path);
            // A listener may forget itself or another one: call those listening now, as they are now.
            const auto listeners = listeners_;
            // The lookup in the live map skips a listener forgotten earlier in this round; one
            // added during the round waits for the next load.
            for (const auto& [id, listener] : listeners)
                if (listeners_.contains(id) && listener) listener();
        });
    });
}

} // namespace pelorix::native
