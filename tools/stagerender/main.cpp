// stagerender STAGE_FOLDER CHARACTER [--clip NAME] [--at SECONDS] [--view front|three-quarter|side]
//             [--floor] [--wear ITEM]... --size WxH --out FILE.png
// stagerender STAGE_FOLDER --prop PROP [--view ...] [--floor] --size WxH --out FILE.png
//
// Draws a character of a stage folder, posed by one of its clips, into a PNG picture with a
// transparent background: the content authors' way to look at a model. The model is the one the
// character file names; without --clip the pose is the character's idle clip (else its happy clip,
// else the model's first clip, else the rest pose) at --at seconds (0 unless given). It is lit as the
// native stage lights the pet and framed from the front to fill the picture; --view turns the pet
// first (three-quarter: by 45 degrees, side: by 90, its face to the right), and --floor keeps the
// floor in the picture and draws it as a line, so a pose that sinks into it shows. --wear puts a worn
// item of the outfits file on the pet, mounted on its bone by the item's fit for that character.
// --item ITEM draws the worn item assets/wear/ITEM.glb alone, as --prop draws a prop.
// --prop draws the prop assets/props/PROP.glb instead of a character, its moving parts set as the
// stage sets them from the scene's cues (--cue NAME=VALUE, e.g. door=1, food=1, quilt=1; a cue not
// given is the prop at rest); the ladder is drawn assembled, four rungs high, its foot on the floor.
#include "character/Wardrobe.h"
#include "desktop/EglContext.h"
#include "draw/Box.h"
#include "draw/NativeScene.h"
#include "draw/Node.h"
#include "draw/StageLights.h"
#include "gl/GlRenderer.h"
#include "gl/PngCodec.h"
#include "model/GLTFModel.h"
#include "platform/JSONText.h"
#include "platform/NumberText.h"
#include "props/Furniture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace pelorix;
namespace fs = std::filesystem;

namespace {

constexpr const char* usage =
    "usage: stagerender STAGE_FOLDER CHARACTER [--clip NAME] [--at SECONDS] [--view front|three-quarter|side]\n"
    "                   [--floor] [--wear ITEM]... --size WxH --out FILE.png\n"
    "       stagerender STAGE_FOLDER --prop PROP [--cue NAME=VALUE]... [--view front|three-quarter|side] [--floor]\n"
    "                   --size WxH --out FILE.png\n";

int refuse(const std::string& why) {
    std::string line = "stagerender: ";
    // The texts quote the stage's own files; control characters must not reach the terminal.
    for (unsigned char c : why)
        line += (c < 0x20 || c == 0x7f) ? '?' : char(c);
    std::fprintf(stderr, "%s\n", line.c_str());
    return 1;
}

struct Options {
    fs::path stage;
    std::string character;
    std::optional<std::string> prop;
    std::string propFolder = "props"; // "wear" for a worn item drawn alone
    std::optional<std::string> clip;
    double at = 0;
    double turn = 0; // radians about the vertical, from the front view
    bool floor = false;
    std::vector<std::string> wear;
    Furniture::Cues cues;
    bool sheet = false;
    int width = 0, height = 0;
    fs::path out;
};

std::optional<int> side(std::string_view text) {
    const auto n = NumberText::parseNumber(text);
    if (!n || *n != std::floor(*n) || *n < 1 || *n > gl::PngCodec::maxSide) return std::nullopt;
    return int(*n);
}

std::optional<Options> parse(int argc, char** argv, std::string& why) {
    Options o;
    std::vector<std::string_view> positional;
    bool sized = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--clip" && hasValue) {
            o.clip = argv[++i];
        } else if (arg == "--at" && hasValue) {
            const auto at = NumberText::parseNumber(argv[++i]);
            if (!at || !std::isfinite(*at) || *at < 0) return why = "--at takes seconds, 0 or more", std::nullopt;
            o.at = *at;
        } else if (arg == "--view" && hasValue) {
            const std::string_view view = argv[++i];
            if (view == "front") o.turn = 0;
            else if (view == "three-quarter") o.turn = std::numbers::pi / 4;
            else if (view == "side") o.turn = std::numbers::pi / 2;
            else return why = "--view takes front, three-quarter or side", std::nullopt;
        } else if (arg == "--sheet") {
            o.sheet = true;
        } else if (arg == "--floor") {
            o.floor = true;
        } else if (arg == "--prop" && hasValue) {
            o.prop = argv[++i];
        } else if (arg == "--item" && hasValue) {
            o.prop = argv[++i];
            o.propFolder = "wear";
        } else if (arg == "--cue" && hasValue) {
            const std::string_view cue = argv[++i];
            const auto equals = cue.find('=');
            const auto value = equals == std::string_view::npos ? std::nullopt : NumberText::parseNumber(cue.substr(equals + 1));
            if (!value || !std::isfinite(*value) || equals == 0) return why = "--cue takes NAME=NUMBER", std::nullopt;
            o.cues[std::string(cue.substr(0, equals))] = *value;
        } else if (arg == "--wear" && hasValue) {
            o.wear.emplace_back(argv[++i]);
        } else if (arg == "--size" && hasValue) {
            const std::string_view size = argv[++i];
            const auto x = size.find('x');
            const auto w = x == std::string_view::npos ? std::nullopt : side(size.substr(0, x));
            const auto h = x == std::string_view::npos ? std::nullopt : side(size.substr(x + 1));
            if (!w || !h)
                return why = "--size takes WIDTHxHEIGHT in pixels, each 1 to " + std::to_string(gl::PngCodec::maxSide),
                       std::nullopt;
            o.width = *w;
            o.height = *h;
            sized = true;
        } else if (arg == "--out" && hasValue) {
            o.out = argv[++i];
        } else if (arg.starts_with("--")) {
            return why = "unknown or incomplete option " + std::string(arg), std::nullopt;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != (o.prop ? 1u : 2u) || !sized || o.out.empty()) return why = "", std::nullopt;
    o.stage = positional[0];
    if (!o.prop) o.character = positional[1];
    return o;
}

// Character ids as the stage folder names them; anything else could reach outside the folder.
bool isCharacterId(std::string_view id) {
    if (id.empty() || id.size() > 32 || id[0] < 'a' || id[0] > 'z') return false;
    return std::all_of(id.begin(), id.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

// "assets/" and at least two more parts of lowercase letters, digits, "-", "." and "_"; a part of
// only dots would leave the folder.
bool isAssetPath(std::string_view path) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const auto slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (parts.size() < 3 || parts[0] != "assets") return false;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string_view p = parts[i];
        if (p.empty() || p.find_first_not_of('.') == std::string_view::npos) return false;
        for (char c : p)
            if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_')) return false;
    }
    return true;
}

std::optional<std::string> readFile(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first clip name of a slot: the text itself or the first text of a list.
std::optional<std::string> firstClip(const nlohmann::json& file, std::string_view slot) {
    const nlohmann::json* slots = file.is_object() ? JSONText::member(file, "slots") : nullptr;
    const nlohmann::json* value = slots && slots->is_object() ? JSONText::member(*slots, slot) : nullptr;
    if (!value) return std::nullopt;
    if (value->is_string()) return value->get<std::string>();
    if (value->is_array() && !value->empty() && (*value)[0].is_string()) return (*value)[0].get<std::string>();
    return std::nullopt;
}

// The ladder's model is a kit the stage stacks: its top, one rung and its foot, each one rung step
// to the unit. Laid out as the stage lays a ladder of a few rungs (the top above the highest rung,
// the foot below the lowest), the foot's bottom standing on the floor.
void layLadder(const GLTFModel& model, NativeScene& built) {
    constexpr int rungs = 4;
    const auto top = model.node("top"), rung = model.node("rung"), foot = model.node("foot");
    const auto whole = model.bounds(nullptr, 0);
    if (!top || !rung || !foot || !whole || *rung >= built.nodes.size() || *top >= built.nodes.size() ||
        *foot >= built.nodes.size())
        return;
    const float ground = float(rungs + Furniture::ladderTop) - whole->min.y;
    built.nodes[*top]->setPosition({0, float(-Furniture::ladderTop) + ground, 0});
    built.nodes[*foot]->setPosition({0, float(-(rungs + Furniture::ladderTop)) + ground, 0});
    built.nodes[*rung]->setPosition({0, float(-(1 + Furniture::ladderTop)) + ground, 0});
    const auto holders = built.holders.find(*rung);
    if (holders == built.holders.end() || holders->second.empty()) return;
    for (int i = 1; i < rungs; ++i) {
        auto copy = std::make_unique<draw::Node>("rung");
        copy->geometry = holders->second.front()->geometry;
        copy->setPosition({0, float(-(i + 1 + Furniture::ladderTop)) + ground, 0});
        if (draw::Node* holder = built.nodes[*rung]->parent()) holder->addChild(std::move(copy));
        else built.ownedRoot->addChild(std::move(copy));
    }
}

} // namespace

int main(int argc, char** argv) {
    std::string why;
    const auto options = parse(argc, argv, why);
    if (!options) {
        if (!why.empty()) refuse(why);
        std::fputs(usage, stderr);
        return 2;
    }
    const Options& o = *options;
    std::string modelPath;
    nlohmann::json characterFile = nlohmann::json::object();
    if (o.prop) {
        if (!isCharacterId(*o.prop)) return refuse("no prop id: " + *o.prop);
        if (!o.wear.empty() || o.clip) return refuse("a prop wears nothing and has no clips");
        modelPath = "assets/" + o.propFolder + "/" + *o.prop + ".glb";
    } else {
        if (!isCharacterId(o.character)) return refuse("no character id: " + o.character);
        const std::string characterPath = "data/characters/" + o.character + ".json";
        const auto characterText = readFile(o.stage / characterPath);
        if (!characterText) return refuse(characterPath + ": cannot be read");
        auto parsed = JSONText::parseJson(*characterText);
        if (!parsed || !parsed->is_object()) return refuse(characterPath + ": not a JSON object");
        characterFile = std::move(*parsed);
        const nlohmann::json* modelValue = JSONText::member(characterFile, "model");
        if (!modelValue || !modelValue->is_string() || !isAssetPath(modelValue->get<std::string>()))
            return refuse(characterPath + ": no model path under assets/");
        modelPath = modelValue->get<std::string>();
    }

    const auto bytes = readFile(o.stage / modelPath);
    if (!bytes) return refuse(modelPath + ": cannot be read");
    auto read = GLTFModel::fromGLB(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    if (!read) return refuse(modelPath + ": model: " + read.problem().describe());
    const GLTFModel& model = *read;

    const GLTFModel::Clip* clip = nullptr;
    if (o.clip) {
        clip = model.clip(*o.clip);
        if (!clip) return refuse(modelPath + ": no clip named " + *o.clip);
    } else {
        auto idle = firstClip(characterFile, "idle");
        if (!idle) idle = firstClip(characterFile, "happy");
        if (idle) clip = model.clip(*idle);
        if (!clip && !model.clips().empty() && !o.prop) clip = &model.clips().front();
    }
    auto context = gl::EglContext::make();
    if (!context) return refuse("no GL context: " + context.problem().text);
    auto made = gl::GlRenderer::make();
    if (!made) return refuse(made.problem().text);
    gl::GlRenderer* renderer = &**made;
    std::string failure;
    // One picture: the model posed by a clip at a time, turned by the view, with a prop's cues.
    // The picture frames the posed model (and what it wears) unless a sheet gives every picture one
    // frame: `sheetFrame` is the box to look at, `sheetHalf` the half height the camera shows.
    struct SheetFrame {
        GLTFModel::Bounds box;
        double half = 0;
    };
    auto render = [&](const GLTFModel::Clip* shown, double at, double turnAngle, const Furniture::Cues& cues, int width,
                    int height, const std::optional<SheetFrame>& sheetFrame = std::nullopt) -> std::optional<draw::Image> {
        auto fail = [&](const std::string& reason) {
            failure = reason;
            return std::nullopt;
        };
        const auto bounds = model.bounds(shown, at);
        if (!bounds) return fail(modelPath + ": model: malformed(\"no vertices\")");
        auto frame = sheetFrame ? sheetFrame->box : *bounds;
        draw::Node scene;
        NativeScene built(model, nullptr, nullptr, gl::PngCodec::decode);
        const std::vector<Mat4f> pose = model.local(shown, at);
        for (std::size_t i = 0; i < built.nodes.size() && i < pose.size(); ++i)
            built.nodes[i]->setTransform(pose[i]);
        if (!o.prop && !cues.empty()) return fail("only a prop takes cues");
        if (o.prop) {
            // The moving parts as the stage sets them for a prop one unit tall; the frame then fits the
            // prop as it is drawn (a folded quilt, a heap at its share of the bowl) rather than as modelled.
            const auto changes = Furniture::parts(*o.prop, cues, 0, 1);
            for (std::size_t i = 0; i < built.nodes.size() && i < model.nodes().size(); ++i) {
                const auto change = changes.find(model.nodes()[i].name);
                if (change == changes.end()) continue;
                draw::Node& part = *built.nodes[i];
                const auto& c = change->second;
                if (c.visible) part.hidden = !*c.visible;
                if (c.yaw) part.setOrientation(Quatf::axisAngle({0, 1, 0}, float(*c.yaw)));
                // A part the stage moves far behind the pet (the bed's near rail with nobody on it) is
                // out of sight there: it is hidden here instead, so the frame does not reach for it.
                if (c.z && *c.z < -10) part.hidden = true;
                else if (c.z) part.setPosition({part.position().x, part.position().y, float(*c.z)});
                if (c.scaleX) part.setScale({float(*c.scaleX), part.scale().y, part.scale().z});
                if (c.scaleY) part.setScale({part.scale().x, float(*c.scaleY), part.scale().z});
            }
            if (*o.prop == "ladder") layLadder(model, built);
            const draw::Box drawn = built.ownedRoot->boundingBox();
            if (!drawn.empty() && !sheetFrame) frame = {drawn.min, drawn.max};
        }
        // Worn items hang under their bones, as the wardrobe mounts them on the rest pose.
        std::vector<GLTFModel> items;
        items.reserve(o.wear.size());
        if (!o.wear.empty()) {
            const auto outfitsText = readFile(o.stage / "data/outfits.json");
            const auto raw = outfitsText ? Brain::Wardrobe::Raw::parse(*outfitsText) : std::nullopt;
            const auto outfits = Brain::Wardrobe::readOutfits(raw);
            const auto manifestText = readFile(o.stage / "assets/manifest.json");
            const auto manifest = manifestText ? JSONText::parseJson(*manifestText) : std::nullopt;
            const nlohmann::json* wearList = manifest && manifest->is_object() ? JSONText::member(*manifest, "wear") : nullptr;
            const auto rest = model.world(model.local(nullptr, 0));
            const auto posedWorld = model.world(pose);
            const double petHeight = double(bounds->max.y - bounds->min.y);
            for (const std::string& id : o.wear) {
                if (!isCharacterId(id)) return fail("no item id: " + id);
                const auto item = std::find_if(outfits.begin(), outfits.end(), [&](const auto& i) { return i.id == id; });
                if (item == outfits.end()) return fail("data/outfits.json: no item " + id);
                const auto fit = item->fits.find(o.character);
                if (fit == item->fits.end()) return fail("data/outfits.json: " + id + " has no fit for " + o.character);
                const nlohmann::json* file = wearList && wearList->is_object() ? JSONText::member(*wearList, id) : nullptr;
                if (!file || !file->is_string() || !isAssetPath("assets/" + file->get<std::string>()))
                    return fail("assets/manifest.json: no model for " + id);
                const std::string itemPath = "assets/" + file->get<std::string>();
                const auto itemBytes = readFile(o.stage / itemPath);
                if (!itemBytes) return fail(itemPath + ": cannot be read");
                auto itemModel = GLTFModel::fromGLB(
                    std::span(reinterpret_cast<const std::uint8_t*>(itemBytes->data()), itemBytes->size()));
                if (!itemModel) return fail(itemPath + ": model: " + itemModel.problem().describe());
                static constexpr std::array<const char*, 4> bones = {"Head", "Neck", "Spine2", "Hips"};
                const std::string boneName = bones[std::size_t(item->point)];
                auto bone = model.node("mixamorig" + boneName);
                if (!bone) bone = model.node(boneName);
                if (!bone || *bone >= built.nodes.size()) return fail(modelPath + ": no bone " + boneName + " for " + id);
                const float* r = &rest[*bone].columns[0].x;
                const auto mount = Brain::Wardrobe::mountMatrix(Brain::Wardrobe::Matrix(r, r + 16), petHeight, fit->second);
                if (!mount) return fail(modelPath + ": the bone of " + id + " cannot be inverted");
                std::array<float, 16> m{};
                for (std::size_t k = 0; k < 16; ++k)
                    m[k] = float((*mount)[k]);
                items.push_back(std::move(*itemModel));
                NativeScene worn(items.back(), nullptr, nullptr, gl::PngCodec::decode);
                auto holder = std::make_unique<draw::Node>("outfit_" + id);
                holder->setTransform(Mat4f::fromColumnMajor(m.data()));
                holder->addChild(std::move(worn.ownedRoot));
                built.nodes[*bone]->addChild(std::move(holder));
                // The item's box, posed with the bone, widens the picture's frame.
                if (const auto box = items.back().bounds(nullptr, 0)) {
                    const Mat4f placed = posedWorld[*bone] * Mat4f::fromColumnMajor(m.data());
                    for (int corner = 0; corner < 8; ++corner) {
                        const Vec3f q = placed.transformPoint({corner & 1 ? box->max.x : box->min.x,
                                                               corner & 2 ? box->max.y : box->min.y,
                                                               corner & 4 ? box->max.z : box->min.z});
                        frame.min = {std::min(frame.min.x, q.x), std::min(frame.min.y, q.y), std::min(frame.min.z, q.z)};
                        frame.max = {std::max(frame.max.x, q.x), std::max(frame.max.y, q.y), std::max(frame.max.z, q.z)};
                    }
                }
            }
        }
        // The box around the posed model's box as the view turns it.
        const Quatf turn = Quatf::axisAngle({0, 1, 0}, float(turnAngle));
        Vec3f lo = frame.min, hi = frame.max;
        if (turnAngle != 0) {
            const Vec3f from = lo, to = hi;
            lo = {1e30f, 1e30f, 1e30f};
            hi = {-1e30f, -1e30f, -1e30f};
            for (int corner = 0; corner < 8; ++corner) {
                const Vec3f q = turn.rotate(Vec3f{corner & 1 ? to.x : from.x, corner & 2 ? to.y : from.y, corner & 4 ? to.z : from.z});
                lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
                hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
            }
        }
        if (o.floor) {
            lo.y = std::min(lo.y, 0.0f);
            hi.y = std::max(hi.y, 0.0f);
        }

        auto viewNode = std::make_unique<draw::Node>("view");
        viewNode->setOrientation(turn);
        viewNode->addChild(std::move(built.ownedRoot));
        scene.addChild(std::move(viewNode));
        draw::addStageLights(scene);

        // From the front, the posed model's box filling the picture with a small margin.
        const double aspect = double(width) / double(height);
        const double halfHeight =
            sheetFrame ? sheetFrame->half : std::max(double(hi.y - lo.y) / 2, double(hi.x - lo.x) / 2 / aspect);
        const double depth = double(hi.z - lo.z);
        auto cameraNode = std::make_unique<draw::Node>("camera");
        cameraNode->camera = draw::Camera{halfHeight > 0 ? halfHeight * 1.05 : 1, 1, depth + 2 + 1};
        cameraNode->setPosition({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, hi.z + 2});
        draw::Node* camera = scene.addChild(std::move(cameraNode));

        if (!renderer->resize(width, height)) return fail("the GL driver refuses a target of that size");
        renderer->render(scene, *camera);
        draw::Image picture = renderer->read();
        if (o.floor && picture.valid()) {
            // The floor's row: the camera looks at the box's middle and shows 1.05 half heights above it.
            const double scale = halfHeight > 0 ? halfHeight * 1.05 : 1;
            const int row = int(std::lround(height / 2.0 * (1 + double(lo.y + hi.y) / 2 / scale)));
            for (int y = std::max(0, row - 1); y <= std::min(height - 1, row); ++y)
                for (int x = 0; x < width; ++x) {
                    std::uint8_t* px = picture.pixels.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
                    px[0] = 40, px[1] = 40, px[2] = 40, px[3] = 255;
                }
        }
        return picture;
    };
    if (!o.sheet) {
        const auto picture = render(clip, o.at, o.turn, o.cues, o.width, o.height);
        if (!picture) return refuse(failure);
        if (!gl::PngCodec::write(o.out, *picture)) return refuse(o.out.string() + ": cannot be written");
        return 0;
    }

    // A contact sheet: a row per clip (a prop: at rest, then in use), each row the three views at a
    // few moments of the clip, every picture --size large; the rows' names go to the standard output.
    constexpr double views[] = {0, std::numbers::pi / 4, std::numbers::pi / 2};
    struct Row {
        std::string name;
        const GLTFModel::Clip* clip = nullptr;
        Furniture::Cues cues;
    };
    std::vector<Row> rows;
    std::vector<double> moments{0};
    if (o.prop) {
        rows.push_back({"rest", nullptr, o.cues});
        Furniture::Cues used = o.cues;
        for (const char* cue : {"door", "food", "quilt"})
            used.emplace(cue, 1);
        rows.push_back({"in use", nullptr, used});
    } else {
        for (const auto& c : model.clips())
            rows.push_back({c.name, &c, {}});
        moments = {0.2, 0.5, 0.8};
    }
    const int columns = int(std::size(views) * moments.size());
    if (long(o.width) * columns > gl::PngCodec::maxSide || long(o.height) * long(rows.size()) > gl::PngCodec::maxSide)
        return refuse("the sheet would be larger than a picture may be");
    // A character's pictures share one frame, the box every row's poses fill, so a pose that lies down
    // or rolls shows at the pet's own size beside the others, standing on the same floor.
    std::optional<SheetFrame> shared;
    if (!o.prop) {
        draw::Box all;
        for (const Row& row : rows)
            for (const double moment : moments)
                if (const auto b = model.bounds(row.clip, row.clip ? moment * row.clip->length : 0)) {
                    all.include(b->min);
                    all.include(b->max);
                }
        if (!all.empty()) {
            // Wide enough for the box turned to any of the views: its footprint's diagonal.
            const double across = std::hypot(double(all.max.x - all.min.x), double(all.max.z - all.min.z));
            const double aspect = double(o.width) / double(o.height);
            double low = all.min.y, high = all.max.y;
            if (o.floor) low = std::min(low, 0.0), high = std::max(high, 0.0);
            shared = SheetFrame{{all.min, all.max}, std::max((high - low) / 2, across / 2 / aspect)};
        }
    }
    draw::Image sheet{o.width * columns, o.height * int(rows.size()), false, {}};
    sheet.pixels.assign(std::size_t(sheet.width) * std::size_t(sheet.height) * 4, 0);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::printf("%s\n", rows[r].name.c_str());
        for (std::size_t m = 0; m < moments.size(); ++m)
            for (std::size_t v = 0; v < std::size(views); ++v) {
                const double at = rows[r].clip ? moments[m] * rows[r].clip->length : 0;
                auto picture = render(rows[r].clip, at, views[v], rows[r].cues, o.width, o.height, shared);
                if (!picture) return refuse(failure);
                // Every picture of one sheet is read back alike, so they share one kind of alpha.
                sheet.premultiplied = picture->premultiplied;
                const int x0 = int(m * std::size(views) + v) * o.width, y0 = int(r) * o.height;
                for (int y = 0; y < o.height; ++y)
                    std::copy_n(picture->pixels.data() + std::size_t(y) * std::size_t(o.width) * 4, std::size_t(o.width) * 4,
                                sheet.pixels.data() + (std::size_t(y0 + y) * std::size_t(sheet.width) + std::size_t(x0)) * 4);
            }
    }
    if (!gl::PngCodec::write(o.out, sheet)) return refuse(o.out.string() + ": cannot be written");
    return 0;
}
