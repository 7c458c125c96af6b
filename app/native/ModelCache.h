#pragma once
// Models of the stage folder read once each in the background: a path is loading, loaded or failed,
// and a failed path is never read again. The props holder and the worn items each keep one.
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

    // Called on the main thread after every load, whether it succeeded or not.
    std::function<void()> changed;

    const std::map<std::string, std::shared_ptr<const GLTFModel>>& models() const { return models_; }
    const std::set<std::string>& loading() const { return loading_; }
    const std::set<std::string>& failed() const { return failed_; }

  private:
    StageTasks& tasks_;
    Alive alive_ = makeAlive();
    std::map<std::string, std::shared_ptr<const GLTFModel>> models_;
    std::set<std::string> loading_;
    std::set<std::string> failed_;
};

} // namespace pelorix::native
