#pragma once
// Models of the stage folder read once each in the background: a path is loading, loaded or failed,
// and a failed path is never read again. One cache serves a stage's props holder and its worn items.
#include "model/GLTFModel.h"
#include "native/StageTasks.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace pelorix::native {

class ModelCache {
  public:
    explicit ModelCache(StageTasks& tasks) : tasks_(tasks) {}
    ModelCache(const ModelCache&) = delete;
    ModelCache& operator=(const ModelCache&) = delete;

    // The loaded model of a path, or null.
    std::shared_ptr<const GLTFModel> find(const std::string& path) const;
    // Starts reading a model path of the stage folder, unless it is loading, failed, loaded or not
    // one of the folder's model paths (paths come from files anyone may have written).
    void fetch(const std::string& path, const std::filesystem::path& root);

    // Each listener is called on the main thread after every load, whether it succeeded or not, until
    // it is forgotten.
    int listen(std::function<void()> listener);
    void forget(int listener);

    const std::map<std::string, std::shared_ptr<const GLTFModel>>& models() const { return models_; }
    const std::set<std::string>& loading() const { return loading_; }
    const std::set<std::string>& failed() const { return failed_; }

  private:
    StageTasks& tasks_;
    Alive alive_ = makeAlive();
    std::map<std::string, std::shared_ptr<const GLTFModel>> models_;
    std::set<std::string> loading_;
    std::set<std::string> failed_;
    std::map<int, std::function<void()>> listeners_;
    int nextListener_ = 0;
};

} // namespace pelorix::native
