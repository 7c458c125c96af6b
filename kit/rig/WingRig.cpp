/*
 * Finds the wings modelled into a character's single skinned mesh, gives them joints of their own
 * and fits the pose that folds them away. build() checks the mesh, hands find() the vertices and
 * the bones' bind places, hangs a chain of three joints from the chest for every wing found and
 * moves the wing vertices' weights onto those joints. fitTuck() takes that result with a pose of
 * the same model, skins the vertices itself and tries a grid of folds. A missing bone, a matrix
 * without an inverse or lists of the wrong length end the work with no result.
 */
#include "rig/WingRig.h"

#include "character/Lie.h"
#include "rig/Wings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace pelorix::WingRig {

namespace {

constexpr std::string_view prefix = "mixamorig";
constexpr double inf = std::numeric_limits<double>::infinity();
// Band numbers beyond this cannot be told apart in a double; such a vertex is left out of the profile.
constexpr double farthestBand = 1e15;

double smooth(double x) {
    return Procedural::smoothstep(x);
}

bool finite(Vec3d v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Vec3d times(const Mat3d& m, Vec3d v) {
    return m.columns[0] * v.x + m.columns[1] * v.y + m.columns[2] * v.z;
}

// The single skinned mesh node, with its skin and its only (or first) primitive.
struct Skinned {
    std::size_t node = 0;
    const GLTFModel::Skin* skin = nullptr;
    const GLTFModel::Mesh* mesh = nullptr;
};

std::optional<Skinned> onlySkinned(const GLTFModel& model) {
    const auto i = model.onlySkinnedNode();
    if (!i) return std::nullopt;
    const auto& node = model.nodes()[*i];
    return Skinned{*i, &model.skins()[*node.skin], &model.meshes()[*node.mesh]};
}

} // namespace

// A vector of length zero comes back unchanged instead of being divided by zero. Callers rely on
// this: they test the length of the result, or let a zero direction fail a later comparison.
Vec3d unit(Vec3d v) {
    const double len = length(v);
    return len > 0 ? v * (1 / len) : v;
}

Mat4d toDouble(const Mat4f& m) {
    return m.as<double>();
}

Mat4f toFloat(const Mat4d& m) {
    return m.as<float>();
}

// A name is matched by any part of it, so Leg also takes LeftUpLeg and Hand takes LeftHandIndex1,
// whereas LeftArm and LeftShoulder stay in. A vertex led by a skipped joint counts neither toward
// the back profile nor as wing.
bool skipped(std::string_view name) {
    for (std::string_view part : {"Hips", "UpLeg", "Leg", "Foot", "Toe", "Tail", "ForeArm", "Hand"})
        if (name.find(part) != std::string_view::npos) return true;
    return false;
}

// Finds the directions by power iteration: multiplying a vector by the scatter matrix again and
// again turns it toward the largest spread. The matrix is not divided by the number of points,
// which changes its scale but not its directions. With spreads of 9, 4 and 1 along x, y and z,
// main settles on x, second on y, and the last answer lies along z, the thin direction.
Spread spread(const std::vector<Vec3d>& points) {
    Vec3d mean{0, 0, 0};
    for (const Vec3d& p : points)
        mean += p;
    if (!points.empty()) mean = mean * (1 / double(points.size()));
    Mat3d c;
    c.columns = {Vec3d{0, 0, 0}, Vec3d{0, 0, 0}, Vec3d{0, 0, 0}};
    for (const Vec3d& p : points) {
        const Vec3d d = p - mean;
        for (std::size_t col = 0; col < 3; ++col)
            c.columns[col] += d * d[col];
    }
    const auto top = [](const Mat3d& m, Vec3d v) {
        // Normalising after each product keeps the vector from growing or shrinking out of range
        // over the rounds. A zero matrix gives a zero direction.
        v = unit(v);
        for (int i = 0; i < 64; ++i)
            v = unit(times(m, v));
        return v;
    };
    const Vec3d main = top(c, {1, 0.7, 0.3});
    const double lambda = dot(times(c, main), main);
    // Takes the share of main out of the matrix, so that the same iteration now settles on the
    // next largest spread: in the example the 9 becomes 0 and the 4 leads.
    Mat3d rest = c;
    for (std::size_t col = 0; col < 3; ++col)
        rest.columns[col] -= main * (lambda * main[col]);
    const Vec3d second = top(rest, cross(main, Vec3d{0.3, 1, 0.5}));
    return {mean, main, unit(cross(main, second))};
}

// The three shares add up to 1 whatever r and u are: r moves weight from joint 0 to the outer two,
// and u divides it between them. With r at 1 and u at 0.25 they are 0, 0.75 and 0.25. The wing's
// length must be above zero, which wingOf sees to.
std::array<double, 3> chainWeights(Vec3d p, const Wing& wing) {
    const double t = dot(p - wing.joints[0], wing.along) / wing.length;
    const double r = smooth((t - handover[0].first) / (handover[0].second - handover[0].first));
    const double u = smooth((t - handover[1].first) / (handover[1].second - handover[1].first));
    return {1 - r, r * (1 - u), r * u};
}

// Scales the old influences by 1 − t and the chain's split by t, merges entries of the same joint
// and keeps the four largest, as a vertex has four slots. Joint 5 with weight 1, a t of 0.5 and a
// split of 0.5, 0.5, 0 gives 0.5 for joint 5 and 0.25 for each of the chain's first two joints.
std::vector<std::pair<std::size_t, double>> mixWeights(const std::vector<std::pair<std::size_t, double>>& influences,
                                                       const std::array<std::size_t, 3>& chain,
                                                       const std::array<double, 3>& split, double t) {
    std::vector<std::pair<std::size_t, double>> sums; // in order of first appearance
    const auto add = [&](std::size_t joint, double w) {
        if (!(w > 0)) return;
        for (auto& [j, sum] : sums)
            if (j == joint) {
                sum += w;
                return;
            }
        sums.emplace_back(joint, w);
    };
    for (const auto& [joint, weight] : influences)
        add(joint, weight * (1 - t));
    for (std::size_t k = 0; k < 3; ++k)
        add(chain[k], split[k] * t);
    // Up to seven entries can be here, four old and three new. The sort is stable so that among
    // equal weights the old joints, added first, survive the cut.
    std::stable_sort(sums.begin(), sums.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    if (sums.size() > 4) sums.resize(4);
    // The cut may have taken weight away. Dividing by what is left brings the sum back to 1; with
    // less, the skinned vertex would be drawn toward the origin.
    double total = 0;
    for (const auto& e : sums)
        total += e.second;
    if (total == 0) total = 1;
    for (auto& e : sums)
        e.second /= total;
    return sums;
}

namespace {

// The bones the wing search measures the body by, at their bind places.
struct Landmarks {
    Vec3d hips, head, spine, spine1;
    Vec3d leftToe, rightToe, leftFoot, rightFoot;
};

// Absent when one of them is missing or lies at no number.
std::optional<Landmarks> landmarks(const std::function<std::optional<Vec3d>(std::string_view)>& at) {
    const auto place = [&at](std::string_view name, Vec3d& into) {
        const auto p = at(name);
        if (!p || !finite(*p)) return false;
        into = *p;
        return true;
    };
    Landmarks bones;
    if (!place("Hips", bones.hips) || !place("Head", bones.head) || !place("Spine", bones.spine) ||
        !place("Spine1", bones.spine1) || !place("LeftToeBase", bones.leftToe) ||
        !place("RightToeBase", bones.rightToe) || !place("LeftFoot", bones.leftFoot) ||
        !place("RightFoot", bones.rightFoot))
        return std::nullopt;
    return bones;
}

// The body's frame: up from the hips to the head, forward from the heels toward the toes, and its height.
// A head at the hips, or feet that point nowhere, leave no frame to measure wings in.
std::optional<Found> bodyFrame(const Landmarks& bones) {
    Found found;
    found.up = unit(bones.head - bones.hips);
    const Vec3d f = (bones.leftToe + bones.rightToe) * 0.5 - (bones.leftFoot + bones.rightFoot) * 0.5;
    // The line from heels to toes need not be at right angles to up, so its part along up is
    // removed first. Lateral completes the frame: with up +Y and fwd +Z it is +X, the side
    // numbered +1.
    found.fwd = unit(f - found.up * dot(f, found.up));
    found.lateral = unit(cross(found.up, found.fwd));
    // Height is taken as twice the distance from hips to head, so 0.5 between them gives 1. The
    // search's distances are multiples of it and therefore follow the size of the model.
    const double H = 2 * length(bones.head - bones.hips);
    found.height = H;
    if (!(H > 0) || !std::isfinite(H) || !(length(found.fwd) > 0) || !(length(found.lateral) > 0))
        return std::nullopt;
    return found;
}

// The mesh as find() is given it.
struct Vertices {
    std::size_t count;
    const std::function<Vec3d(std::size_t)>& position;
    const std::function<std::size_t(std::size_t)>& lead;
    const std::set<std::size_t>& skip;
};

// How far the back reaches behind the hips, band by band of height, measured on the central strip.
class BackProfile {
  public:
    BackProfile(const Vertices& mesh, Vec3d hips, const Found& found) : bandH_(band * found.height) {
        const double H = found.height;
        for (std::size_t i = 0; i < mesh.count; ++i) {
            const Vec3d r = mesh.position(i) - hips;
            // Vertices far from the mid-plane may be the wings themselves, and those of a tail are
            // led by a skipped joint. Either would push the measured back outward and hide the
            // wings from the later comparison with it.
            if (std::fabs(dot(r, found.lateral)) > centre * H || mesh.skip.count(mesh.lead(i))) continue;
            const auto b = bandOf(dot(r, found.up));
            if (!b) continue;
            const double behind = -dot(r, found.fwd);
            // The first vertex of a band sets its value as it is. Starting from 0 would lose a
            // back that lies in front of the hips, where behind is negative.
            const auto [it, fresh] = bands_.emplace(*b, behind);
            if (!fresh) it->second = std::max(it->second, behind);
        }
    }

    // The farthest reach of the bands near a height; absent where the profile has none.
    std::optional<double> backAt(double h) const {
        const auto b = bandOf(h);
        if (!b) return std::nullopt;
        std::optional<double> most;
        // Neighbouring bands are read along, so a height whose own band has no central vertex can
        // still be answered. With a window of 2, band 10 looks at bands 8 to 12.
        for (auto it = bands_.lower_bound(*b - window); it != bands_.end() && it->first <= *b + window; ++it)
            most = most ? std::max(*most, it->second) : it->second;
        return most;
    }

  private:
    std::optional<std::int64_t> bandOf(double h) const {
        const double b = std::floor(h / bandH_);
        // Written so that NaN fails too; converting it, or a value outside the integer's range,
        // would be undefined.
        if (!(std::fabs(b) < farthestBand)) return std::nullopt;
        return std::int64_t(b);
    }

    double bandH_;
    std::map<std::int64_t, double> bands_;
};

// Each vertex's wing share, from the spine up to the head: wide of the mid-plane, behind the back and
// tall enough. Answers the core vertices (share above one half) of side +1 and of side −1.
std::array<std::vector<std::size_t>, 2> shareWings(const Vertices& mesh, const Landmarks& bones,
                                                   const BackProfile& profile, Found& found) {
    const Vec3d hips = bones.hips, up = found.up, fwd = found.fwd, lateral = found.lateral;
    const double H = found.height;
    const double spineH = dot(bones.spine - hips, up), spine1H = dot(bones.spine1 - hips, up),
                 headH = dot(bones.head - hips, up);
    found.share.assign(mesh.count, 0.0f);
    std::array<std::vector<std::size_t>, 2> core;
    for (std::size_t i = 0; i < mesh.count; ++i) {
        const Vec3d r = mesh.position(i) - hips;
        const double h = dot(r, up);
        if (h < spineH || h > headH || mesh.skip.count(mesh.lead(i))) continue;
        const auto back = profile.backAt(h);
        if (!back) continue;
        const double d = -dot(r, fwd);
        // The ramp starts a margin behind the back at this very height and is full one blend width
        // farther on, so a back that curves or leans is not taken for a wing by its distance from
        // the hips alone.
        const double lo = *back + margin * H, hi = lo + blend * H;
        const double behind = smooth((d - lo) / (hi - lo));
        const double tall = smooth((h - spineH) / (spine1H - spineH));
        // The sideways ramp starts one blend width inside the side limit and is full at the limit.
        const double w0 = side * H - blend * H;
        const double wide = smooth((std::fabs(dot(r, lateral)) - w0) / (side * H - w0));
        // A product, so that a single factor of 0 keeps the vertex out. Three factors of 0.8 give
        // 0.512, which is core; 0.9, 0.9 and 0.6 give 0.486, which is still partly re-skinned
        // later but does not help to shape the wing.
        const float share = float(wide * behind * tall);
        found.share[i] = share;
        if (share > 0.5f) core[dot(r, lateral) > 0 ? 0 : 1].push_back(i);
    }
    return core;
}

// One side's wing from its core points: rooted at the points nearest the mid-plane, reaching along
// their main direction. Absent when it has no length, which would divide every chain weight by zero.
std::optional<Wing> wingOf(const std::vector<Vec3d>& pts, int sideSign, Vec3d hips, Vec3d lateral) {
    std::vector<std::size_t> byReach(pts.size());
    for (std::size_t i = 0; i < byReach.size(); ++i)
        byReach[i] = i;
    std::stable_sort(byReach.begin(), byReach.end(), [&](std::size_t a, std::size_t b) {
        return std::fabs(dot(pts[a] - hips, lateral)) < std::fabs(dot(pts[b] - hips, lateral));
    });
    const std::size_t n = pts.size();
    // At least three points make the root, so that one stray vertex does not decide it. The clamp
    // needs n to be three or more, which find() ensures by passing over shorter lists.
    const std::size_t k = std::clamp<std::size_t>(std::size_t(std::ceil(double(n) * rootShare)), 3, n);
    Vec3d root{0, 0, 0};
    for (std::size_t i = 0; i < k; ++i)
        root += pts[byReach[i]];
    root = root * (1 / double(k));
    Spread sp = spread(pts);
    // A direction of spread has no sign of its own. It is turned to lead from the root to the
    // middle of the points, because the length and the joint places are measured that way.
    if (dot(sp.mean - root, sp.along) < 0) sp.along = -sp.along;
    double len = -inf;
    for (const Vec3d& p : pts)
        len = std::max(len, dot(p - root, sp.along));
    if (!(len > 0) || !std::isfinite(len)) return std::nullopt;
    Wing wing;
    wing.side = sideSign;
    wing.along = sp.along;
    // Out points away from the mid-plane on either side: toward +lateral for side +1 and toward
    // −lateral for side −1. chainOf takes the sign of the yaw axis from it.
    wing.out = sideSign * dot(sp.flat, lateral) < 0 ? -sp.flat : sp.flat;
    wing.length = len;
    for (std::size_t j = 0; j < 3; ++j)
        wing.joints[j] = root + sp.along * (jointsAlong[j] * len);
    return wing;
}

} // namespace

std::optional<Found> find(std::size_t count, const std::function<Vec3d(std::size_t)>& position,
                          const std::function<std::size_t(std::size_t)>& lead,
                          const std::set<std::size_t>& skip,
                          const std::function<std::optional<Vec3d>(std::string_view)>& at) {
    const auto bones = landmarks(at);
    if (!bones) return std::nullopt;
    auto found = bodyFrame(*bones);
    if (!found) return std::nullopt;
    const Vertices mesh{count, position, lead, skip};
    const BackProfile profile(mesh, bones->hips, *found);
    const auto core = shareWings(mesh, *bones, profile, *found);
    // The core has to be at least this share of all the mesh's vertices, both sides counted
    // together.
    if (least * double(count) > double(core[0].size() + core[1].size())) return std::nullopt;

    for (std::size_t s = 0; s < 2; ++s) {
        const auto& list = core[s];
        // A side with fewer than three core points is passed over, and the other can stand alone
        // as a single wing. A side that has the points but no length ends the whole search
        // instead.
        if (list.size() < 3) continue;
        std::vector<Vec3d> pts;
        pts.reserve(list.size());
        for (std::size_t i : list)
            pts.push_back(position(i));
        const auto wing = wingOf(pts, s == 0 ? 1 : -1, bones->hips, found->lateral);
        if (!wing) return std::nullopt;
        found->wings.push_back(*wing);
    }
    if (found->wings.empty()) return std::nullopt;
    return found;
}

namespace {

// The body primitive of a model that wings can be built on, and its skin.
struct Body {
    // These are references into the model, which has to outlive the Body. skinnedBody has checked
    // the lists' lengths, which is why position and lead read them without a test.
    const GLTFModel::Primitive& primitive;
    const GLTFModel::Skin& skin;
    std::size_t count; // vertices

    Vec3d position(std::size_t i) const {
        return Vec3d{double(primitive.positions[3 * i]), double(primitive.positions[3 * i + 1]),
                     double(primitive.positions[3 * i + 2])};
    }
    // The skin joint that weighs most on a vertex.
    std::size_t lead(std::size_t i) const {
        const auto& weights = *primitive.weights;
        std::size_t best = 0;
        for (std::size_t s = 1; s < 4; ++s)
            if (weights[4 * i + s] > weights[4 * i + best]) best = s;
        return std::size_t((*primitive.joints)[4 * i + best]);
    }
};

std::optional<Body> skinnedBody(const GLTFModel& model) {
    const auto skinned = onlySkinned(model);
    // Exactly one primitive, because Built holds joint and weight lists for a single one; the
    // vertices of a second would not be re-skinned.
    if (!skinned || skinned->mesh->primitives.size() != 1) return std::nullopt;
    const auto& primitive = skinned->mesh->primitives[0];
    const auto& skin = *skinned->skin;
    if (!primitive.joints || !primitive.weights) return std::nullopt;
    const std::size_t count = primitive.vertexCount();
    const auto& vertexJoints = *primitive.joints;
    const auto& vertexWeights = *primitive.weights;
    const std::size_t J = skin.joints.size();
    // Lists that do not cover every vertex, joints outside the skin or positions that are no numbers
    // cannot be re-skinned soundly: such a model has no wings.
    if (vertexJoints.size() != 4 * count || vertexWeights.size() != 4 * count || skin.inverseBind.size() != J)
        return std::nullopt;
    if (std::any_of(vertexJoints.begin(), vertexJoints.end(), [&](std::uint16_t j) { return j >= J; }))
        return std::nullopt;
    if (!std::all_of(primitive.positions.begin(), primitive.positions.end(), [](float v) { return std::isfinite(v); }))
        return std::nullopt;
    // Two wings add six joints, numbered J to J + 5, and a vertex stores joint numbers in 16 bits.
    // With J at 65530 the last is 65535 and just fits.
    if (J + 6 > 0x10000) return std::nullopt;
    return Body{primitive, skin, count};
}

// The skin joint of a bone named without the rig prefix.
std::optional<std::size_t> jointOf(const std::vector<std::string>& names, std::string_view bone) {
    // The length is compared as well, so that asking for Spine is not answered by mixamorigSpine1.
    // Of joints with the same name the first is used.
    for (std::size_t j = 0; j < names.size(); ++j)
        if (names[j].size() == prefix.size() + bone.size() && names[j].starts_with(prefix) &&
            std::string_view(names[j]).substr(prefix.size()) == bone)
            return j;
    return std::nullopt;
}

// Each joint's bind matrix; absent when an inverse bind matrix cannot be inverted.
std::optional<std::vector<Mat4d>> bindMatrices(const GLTFModel::Skin& skin) {
    std::vector<Mat4d> bind;
    bind.reserve(skin.inverseBind.size());
    for (const Mat4f& inverse : skin.inverseBind) {
        // An inverse bind matrix leads from the mesh's space to the joint's. Its inverse gives the
        // joint's place and axes in the space of the stored vertices, so bones and vertices can be
        // compared directly.
        const auto m = toDouble(inverse).inverted();
        if (!m) return std::nullopt;
        bind.push_back(*m);
    }
    return bind;
}

// The chest bone at bind: its matrix, the inverse of its linear part, its place and the inverse of its turn.
struct Chest {
    Mat4d bind;
    Mat3d linearInverse;
    Vec3d at;
    Quatd turnInverse;
};

std::optional<Chest> chestAt(const Mat4d& B) {
    Mat4d linear = B;
    linear.columns[3] = {0, 0, 0, 1};
    const auto linearInverse = linear.inverted();
    if (!linearInverse) return std::nullopt;
    // Scale is taken out of the axes here, since a unit quaternion holds a turn alone.
    // linearInverse keeps the scale, so that joint offsets come out in the chest's own units.
    Mat3d turned;
    for (std::size_t c = 0; c < 3; ++c)
        turned.columns[c] = unit(B.columns[c].xyz());
    return Chest{B, linearInverse->upper3(), B.position(), turned.quaternion().conjugate()};
}

// A wing's three joints hung from the chest, and the axes they turn about.
std::optional<Chain> chainOf(const Wing& wing, const Chest& chest, Vec3d up) {
    Chain chain;
    chain.side = wing.side;
    Vec3d previous = chest.at;
    for (std::size_t k = 0; k < 3; ++k) {
        // The three joints share the chest's bind axes, so the chest's inverse also serves for
        // joints 1 and 2, although their parent is the joint before them.
        chain.offsets[k] = times(chest.linearInverse, wing.joints[k] - previous).as<float>();
        previous = wing.joints[k];
        Mat4d placed = chest.bind;
        // The joint's bind matrix is the chest's, moved to the joint's place. With the chest at
        // bind and the chain unturned, the joint's matrix times this inverse is the identity, so
        // re-skinned vertices stay where they were modelled.
        placed.columns[3] = {wing.joints[k].x, wing.joints[k].y, wing.joints[k].z, 1};
        const auto inverse = placed.inverted();
        if (!inverse) return std::nullopt;
        chain.inverseBind[k] = toFloat(*inverse);
    }
    // A small right-handed turn moves the wing's direction along axis × along. Choosing the sign
    // of up by out makes a positive yaw swing the tip toward out on both sides, and the axis along
    // × up makes a positive lift raise the tip. Both are then brought into the chest's axes, which
    // the joints share at bind.
    const Vec3d a = dot(cross(up, wing.along), wing.out) >= 0 ? up : -up;
    chain.yaw = chest.turnInverse.rotate(a);
    chain.lift = chest.turnInverse.rotate(unit(cross(wing.along, up)));
    return chain;
}

// Moves each wing vertex's weights onto the chain of its side by its wing share.
void reskin(Built& built, const Body& body, Vec3d chestAt) {
    const auto& vertexJoints = *body.primitive.joints;
    const auto& vertexWeights = *body.primitive.weights;
    const std::size_t J = body.skin.joints.size();
    const Found& found = built.found;
    built.joints = vertexJoints;
    built.weights = vertexWeights;
    if (body.primitive.positions.size() < 3) return;
    for (std::size_t v = 0; v < body.count; ++v) {
        // A share of 0 leaves the vertex's weights exactly as they were, a share of 1 hands it to
        // the chain entirely, and the values between blend the wing's root into the back.
        const double t = found.share[v];
        if (!(t > 0)) continue;
        const Vec3d p = body.position(v);
        const int vertexSide = dot(p - chestAt, found.lateral) > 0 ? 1 : -1;
        std::optional<std::size_t> c;
        for (std::size_t i = 0; i < built.chains.size(); ++i)
            if (built.chains[i].side == vertexSide) {
                c = i;
                break;
            }
        // Where the vertex's side has no wing it keeps its old weights.
        if (!c) continue;
        // Chains and found wings run in step, as build() adds one chain per wing in the same
        // order, so one index serves both lists.
        const Wing& wing = found.wings[*c];
        std::vector<std::pair<std::size_t, double>> influences;
        for (std::size_t s = 0; s < 4; ++s)
            influences.emplace_back(vertexJoints[4 * v + s], double(vertexWeights[4 * v + s]));
        // Chain joints are numbered after the skin's own, three to a chain: with 40 skin joints
        // the second chain has 43, 44 and 45. PosedBody lays out its matrices in this order, so
        // the two must change together.
        const std::array<std::size_t, 3> numbers{J + 3 * *c, J + 3 * *c + 1, J + 3 * *c + 2};
        const auto mixed = mixWeights(influences, numbers, chainWeights(p, wing), t);
        for (std::size_t s = 0; s < 4; ++s) {
            // Slots beyond the mixed list are cleared, since an old weight left there would be
            // added on top of a sum that is already 1.
            const bool kept = s < mixed.size();
            built.joints[4 * v + s] = kept ? std::uint16_t(mixed[s].first) : 0;
            built.weights[4 * v + s] = kept ? float(mixed[s].second) : 0;
        }
        ++built.moved;
    }
}

} // namespace

std::optional<Built> build(const GLTFModel& model) {
    const auto body = skinnedBody(model);
    if (!body) return std::nullopt;
    const auto& skin = body->skin;
    std::vector<std::string> names;
    names.reserve(skin.joints.size());
    for (std::size_t node : skin.joints)
        names.push_back(GLTFModel::sanitized(model.nodes()[node].name));
    const auto chestJoint = jointOf(names, "Spine2");
    if (!chestJoint) return std::nullopt;
    const auto bind = bindMatrices(skin);
    if (!bind) return std::nullopt;

    // These are positions in the skin's joint list, the numbers lead() answers with. The chest
    // stored in the result is a node number instead, because a pose's matrices are indexed by
    // node.
    std::set<std::size_t> skip;
    for (std::size_t j = 0; j < names.size(); ++j)
        if (skipped(names[j])) skip.insert(j);
    const auto found = find(
        body->count, [&](std::size_t i) { return body->position(i); },
        [&](std::size_t i) { return body->lead(i); }, skip,
        [&](std::string_view bone) -> std::optional<Vec3d> {
            const auto j = jointOf(names, bone);
            if (!j) return std::nullopt;
            return (*bind)[*j].position();
        });
    if (!found) return std::nullopt;

    const auto chest = chestAt((*bind)[*chestJoint]);
    if (!chest) return std::nullopt;
    Built built;
    built.chest = skin.joints[*chestJoint];
    built.found = *found;
    for (const Wing& wing : found->wings) {
        const auto chain = chainOf(wing, *chest, found->up);
        if (!chain) return std::nullopt;
        built.chains.push_back(*chain);
    }
    // Has to come last, as it reads the shares and chains already stored in built.
    reskin(built, *body, chest->at);
    return built;
}

namespace {

// The idle pose with the body lowered onto its belly: each bone of the belly table pitched by its angle.
std::optional<std::vector<Mat4f>> bellyPose(const GLTFModel& model, const GLTFModel::Clip* idle) {
    std::vector<Mat4f> local = model.local(idle, 0);
    // The world matrices are taken once, before a bone is bent, so the pitch axes are those of the
    // idle pose and do not depend on the order of the table's rows.
    const std::vector<Mat4f> world = model.world(local);
    const Brain::Lie::Pose pose = Brain::Lie::bellyPose(1);
    for (const auto& row : Brain::Lie::belly) {
        const auto node = model.node(std::string(prefix) + std::string(row.bone));
        if (!node) return std::nullopt;
        const Mat4d w = toDouble(world[*node]);
        std::array<double, 16> flat{};
        for (std::size_t c = 0; c < 4; ++c)
            for (std::size_t r = 0; r < 4; ++r)
                flat[4 * c + r] = w.columns[c][r];
        const Vec3d axis = Procedural::turnAxes(flat).pitch;
        // A bone of the table that the pose does not name keeps the angle 0 and so gets no turn.
        double angle = 0;
        for (const auto& [name, pitch] : pose)
            if (name == row.bone) {
                angle = pitch;
                break;
            }
        const Quatf q = Procedural::axisAngle(axis, angle).as<float>();
        // Multiplying on the right turns the bone about its own axis and leaves its place relative
        // to its parent as it was.
        local[*node] = local[*node] * Mat4f::compose({0, 0, 0}, q, {1, 1, 1});
    }
    return local;
}

} // namespace

// Finds the bones by name, lowers the body onto its belly and leaves the search to the overload
// that takes a pose. A bone missing here or from the belly table means no fit.
std::optional<Procedural::WingPose> fitTuck(const GLTFModel& model, const Built& built,
                                            const GLTFModel::Clip* idle) {
    const auto hips = model.node("mixamorigHips");
    const auto chest = model.node("mixamorigSpine2");
    const auto neck = model.node("mixamorigNeck");
    if (!hips || !chest || !neck) return std::nullopt;
    const auto local = bellyPose(model, idle);
    if (!local) return std::nullopt;
    return fitTuck(model, built, *local, *hips, *chest, *neck);
}

namespace {

// What the tuck fit works on: the first skinned mesh node's first primitive and skin, and the table's
// tuck pose it starts from. Absent when a node is out of range or the Built is of another model.
struct TuckBody {
    const GLTFModel::Primitive& primitive;
    const GLTFModel::Skin& skin;
    Procedural::WingPose tuck;
};

std::optional<TuckBody> tuckBody(const GLTFModel& model, const Built& built, std::size_t hips,
                                 std::size_t chest, std::size_t neck) {
    const GLTFModel::Node* meshNode = nullptr;
    // The first node with both a mesh and a skin is taken. In a model that build() accepted it is
    // the sole one, so the lists of the Built belong to its primitive.
    for (const auto& node : model.nodes())
        if (node.mesh && node.skin) {
            meshNode = &node;
            break;
        }
    if (!meshNode) return std::nullopt;
    const auto& mesh = model.meshes()[*meshNode->mesh];
    if (mesh.primitives.empty()) return std::nullopt;
    const auto& primitive = mesh.primitives[0];
    const auto& skin = model.skins()[*meshNode->skin];
    const auto& modes = Procedural::wingModes();
    const auto tuckMode = modes.find("tuck");
    if (tuckMode == modes.end()) return std::nullopt;
    const std::size_t nodes = model.nodes().size();
    if (hips >= nodes || chest >= nodes || neck >= nodes || built.chest >= nodes) return std::nullopt;

    const std::size_t n = primitive.vertexCount();
    // A Built of another model would be read past its lists: such a pair has no fit.
    if (built.joints.size() < 4 * n || built.weights.size() < 4 * n) return std::nullopt;
    return TuckBody{primitive, skin, tuckMode->second};
}

// The vertices that are wing core (share above one half).
std::vector<std::size_t> wingCore(const Built& built, const GLTFModel::Primitive& primitive) {
    const std::size_t n = primitive.vertexCount();
    std::vector<std::size_t> core;
    if (primitive.positions.size() >= 3)
        for (std::size_t v = 0; v < n && v < built.found.share.size(); ++v)
            if (built.found.share[v] > 0.5f) core.push_back(v);
    return core;
}

using Rotations = std::vector<std::array<Quatd, 3>>;

// The body in a pose with the chains' joints turned as asked: where its vertices go, skinned.
class PosedBody {
  public:
    PosedBody(const GLTFModel::Primitive& primitive, const GLTFModel::Skin& skin, const Built& built,
              std::vector<Mat4d> world)
        : primitive_(primitive), built_(built), world_(std::move(world)) {
        // A skinning matrix carries a vertex from its bind place to its posed one. The body's come
        // first and stay the same for all candidates; the chains' follow and hold no pose until
        // pose() has run, so that call must come before skinned().
        const std::size_t pairs = std::min(skin.joints.size(), skin.inverseBind.size());
        for (std::size_t j = 0; j < pairs; ++j)
            palette_.push_back(world_[skin.joints[j]] * toDouble(skin.inverseBind[j]));
        // reskin numbers the chain joints from the skin's joint count. This base agrees with it as
        // long as the skin has one inverse bind matrix per joint, which skinnedBody demands.
        base_ = palette_.size();
        palette_.resize(base_ + 3 * built.chains.size());
    }

    const Mat4d& world(std::size_t node) const { return world_[node]; }

    // Walks outward from the chest: joint 0 hangs on the chest's world matrix and the next two on
    // the joint before, so turning an inner joint carries the outer ones along. Just the chains'
    // matrices are rewritten, which keeps a candidate cheap. Rotations needs an entry for every
    // chain.
    void pose(const Rotations& rotations) {
        for (std::size_t c = 0; c < built_.chains.size(); ++c) {
            const Chain& chain = built_.chains[c];
            Mat4d parent = world_[built_.chest];
            for (std::size_t k = 0; k < 3; ++k) {
                const Mat4d w = parent * Mat4d::translation(chain.offsets[k].as<double>()) *
                                Mat4d::compose({0, 0, 0}, rotations[c][k], {1, 1, 1});
                palette_[base_ + 3 * c + k] = w * toDouble(chain.inverseBind[k]);
                parent = w;
            }
        }
    }

    Vec3d skinned(std::size_t v) const {
        const Vec3d p{double(primitive_.positions[3 * v]), double(primitive_.positions[3 * v + 1]),
                      double(primitive_.positions[3 * v + 2])};
        Vec3d sum{0, 0, 0};
        for (std::size_t s = 0; s < 4; ++s) {
            const double w = built_.weights[4 * v + s];
            const std::size_t j = built_.joints[4 * v + s];
            if (w == 0 || j >= palette_.size()) continue;
            sum += palette_[j].transformPoint(p) * w;
        }
        return sum;
    }

  private:
    const GLTFModel::Primitive& primitive_;
    const Built& built_;
    std::vector<Mat4d> world_;
    std::vector<Mat4d> palette_;
    std::size_t base_ = 0;
};

// The lowest of about sinkPoints body vertices: the floor the folded wings must stay above.
double floorOf(const PosedBody& body, const GLTFModel::Primitive& primitive, std::size_t n) {
    // Without positions the floor stays at +infinity, and then no candidate can pass the test
    // against it.
    double floorY = inf;
    if (primitive.positions.size() >= 3) {
        // Rounded up, so that no more than sinkPoints vertices are skinned.
        const std::size_t s = std::max<std::size_t>(1, (n + sinkPoints - 1) / sinkPoints);
        for (std::size_t v = 0; v < n; v += s)
            floorY = std::min(floorY, body.skinned(v).y);
    }
    return floorY;
}

// The wing core vertices, every step-th of them, as a candidate places them.
struct CoreSample {
    std::size_t count = 0;
    Vec3d sum{0, 0, 0};
    double low = inf, high = -inf;
};

CoreSample sampleCore(const PosedBody& body, const std::vector<std::size_t>& core, std::size_t step) {
    CoreSample out;
    for (std::size_t i = 0; i < core.size(); i += step) {
        const Vec3d p = body.skinned(core[i]);
        ++out.count;
        out.sum += p;
        out.low = std::min(out.low, p.y);
        out.high = std::max(out.high, p.y);
    }
    return out;
}

} // namespace

std::optional<Procedural::WingPose> fitTuck(const GLTFModel& model, const Built& built,
                                            const std::vector<Mat4f>& local, std::size_t hips,
                                            std::size_t chest, std::size_t neck) {
    const auto fitted = tuckBody(model, built, hips, chest, neck);
    if (!fitted) return std::nullopt;
    const auto& primitive = fitted->primitive;
    const Procedural::WingPose& tuck = fitted->tuck;
    const std::size_t n = primitive.vertexCount();
    std::vector<Mat4d> world;
    for (const Mat4f& m : model.world(local))
        world.push_back(toDouble(m));
    PosedBody body(primitive, fitted->skin, built, std::move(world));
    Rotations rotations(built.chains.size(), {Quatd{}, Quatd{}, Quatd{}});
    // The floor is measured over the whole mesh, wing vertices included, so the chains need their
    // matrices first. Their joints are unturned here, and the floor is not measured again for the
    // candidates.
    body.pose(rotations);
    const double floorY = floorOf(body, primitive, n);
    const Vec3d neckAt = body.world(neck).position();
    Vec3d toHips = body.world(hips).position() - body.world(chest).position();
    // Laid flat, the way from chest to hips points toward the rear of the lying body. Were one
    // straight above the other, the axis would be zero and no candidate could pass the test
    // against it.
    toHips.y = 0;
    const Vec3d axis = unit(toHips);

    const std::vector<std::size_t> core = wingCore(built, primitive);
    const std::size_t step = std::max<std::size_t>(1, (core.size() + fitPoints - 1) / fitPoints);

    // Joints 1 and 2 do not depend on the candidate.
    for (std::size_t c = 0; c < built.chains.size(); ++c)
        for (std::size_t k = 1; k < 3; ++k) {
            const auto a = Procedural::jointAngles(tuck, k, 0);
            rotations[c][k] = Wings::turn(built.chains[c].yaw, a.yaw, built.chains[c].lift, a.lift);
        }

    // The candidate holding the wings lowest wins; of equally low ones, the first tried.
    std::optional<Procedural::WingPose> best;
    double bestTop = inf;
    // The small allowance keeps the last value of each range. Steps add up with rounding: 0.1
    // taken three times gives 0.30000000000000004, which a bare comparison with 0.3 would drop.
    for (double open = fitOpen.first; open <= fitOpen.second + 1e-9; open += fitStep)
        for (double raise = fitRaise.first; raise <= fitRaise.second + 1e-9; raise += fitStep) {
            Procedural::WingPose candidate = tuck;
            candidate.open = open;
            candidate.raise = raise;
            // Taken at clock 0, like the outer joints, so that all candidates are compared at the
            // same moment of the beat.
            const auto a = Procedural::jointAngles(candidate, 0, 0);
            for (std::size_t c = 0; c < built.chains.size(); ++c)
                rotations[c][0] = Wings::turn(built.chains[c].yaw, a.yaw, built.chains[c].lift, a.lift);
            body.pose(rotations);
            const CoreSample sample = sampleCore(body, core, step);
            // A wing that dips below the floor is refused, while one that just touches it is
            // allowed. With an empty core there is nothing to judge, and the answer stays absent.
            if (sample.count == 0 || sample.low < floorY) continue;
            const Vec3d mean = sample.sum * (1 / double(sample.count));
            // The middle of the wings must lie on the hips' side of the neck; otherwise a fold
            // swung forward past the neck could win merely by being low.
            if (!(dot(mean - neckAt, axis) > 0)) continue;
            if (sample.high < bestTop) {
                bestTop = sample.high;
                best = candidate;
            }
        }
    return best;
}

} // namespace pelorix::WingRig
