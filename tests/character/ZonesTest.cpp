/*
 * Follows touch zones from their JSON file to an answer about a point in the window. readZones
 * checks the file against the bridge's names, placeZones puts each zone on its bone in the world,
 * and flatten projects the result into FlatZones with a radius, a depth, an area and a part flag.
 * The hit tests, aims and headTop work on flat zones alone, so their tests build them by hand with
 * capsule. Window y grows downwards, and a larger z is nearer the viewer.
 */
#include "character/Zones.h"

#include "protocol/BridgeCatalog.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>

namespace pelorix::Brain::Zones {

using Json = nlohmann::json;

namespace {

constexpr double pi = 3.141592653589793;

// The catalog's names in their own order, copied once. readZones compares the file's ids with this
// list entry by entry.
const std::vector<std::string>& bridgeZones() {
    static const std::vector<std::string> names(pelorix::BridgeCatalog::zones.begin(),
                                                pelorix::BridgeCatalog::zones.end());
    return names;
}

Json fixture() {
    std::ifstream in(std::string(PELORIX_TEST_DIR) + "/fixtures/stage-good/assets/fox-zones.json",
                     std::ios::binary);
    return Json::parse(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

// Sends the file through text and gives back the message, or "accepted" when it was read. The
// problem is asked for only after a failure, and a wrongly accepted file shows up as a plain
// string mismatch.
std::string refusal(const Json& file) {
    auto result = readZones(file.dump(), bridgeZones());
    return result ? std::string("accepted") : result.problem().message;
}

// Keeps the fixture's valid ids and swaps in a single zone, so that a refusal can only come from
// that zone.
Json withZone(const Json& zone) {
    Json file = fixture();
    file["zones"] = Json::array({zone});
    return file;
}

Matrix identity() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// Both ends share one depth. The area is the rectangle between the ends plus the two half discs,
// length * 2r + pi * r * r; with equal ends the length is 0 and a plain disc remains.
FlatZone capsule(std::string id, double ax, double ay, double bx, double by, double r, double z = 0) {
    FlatZone f;
    f.id = std::move(id);
    f.ax = ax;
    f.ay = ay;
    f.bx = bx;
    f.by = by;
    f.az = f.bz = z;
    f.r = r;
    f.area = std::hypot(bx - ax, by - ay) * 2 * r + pi * r * r;
    return f;
}

const ToWindow flat = [](const Vec3& p) { return WindowPoint{p.x, p.y}; };

} // namespace

TEST(Zones, ReadsTheFixtureAgainstTheBridgeNames) {
    auto file = readZones(fixture().dump(), bridgeZones());
    ASSERT_TRUE(file) << file.problem().message;
    EXPECT_EQ(file->ids, bridgeZones());
    ASSERT_EQ(file->zones.size(), 13u);
    EXPECT_EQ(file->zones[0].id, "head");
    EXPECT_EQ(file->zones[0].shape, (Shape{Sphere{{0, 0.1, 0.02}, 0.12}}));
    EXPECT_EQ(file->zones[2].side, "left");
    EXPECT_EQ(file->zones[0].side, std::nullopt);
    EXPECT_EQ(file->zones[9].shape, (Shape{Point{{0, 0.02, 0}}}));
}

TEST(Zones, RefusesEachFaultWithItsSentence) {
    const std::string notZones = "zones: not a zones file";
    const std::string otherIds = "zones: the ids differ from the bridge's";
    EXPECT_EQ(readZones(std::string_view("{"), bridgeZones()).problem().message, notZones);
    // A number too large for a double makes the text unreadable, so it gets the same sentence as
    // broken JSON.
    EXPECT_EQ(readZones(std::string_view("[1e999]"), bridgeZones()).problem().message, notZones);
    EXPECT_EQ(refusal(Json::array()), notZones);
    Json noZones = fixture();
    noZones.erase("zones");
    EXPECT_EQ(refusal(noZones), notZones);
    Json zonesObject = fixture();
    zonesObject["zones"] = Json::object();
    EXPECT_EQ(refusal(zonesObject), notZones);
    Json noIds = fixture();
    noIds.erase("ids");
    EXPECT_EQ(refusal(noIds), notZones);

    Json reordered = fixture();
    // The names are all still there, so this shows that their order counts too.
    std::swap(reordered["ids"][0], reordered["ids"][1]);
    EXPECT_EQ(refusal(reordered), otherIds);
    Json shorter = fixture();
    shorter["ids"].erase(shorter["ids"].size() - 1);
    EXPECT_EQ(refusal(shorter), otherIds);
    Json withNull = fixture();
    withNull["ids"].push_back(nullptr);
    EXPECT_EQ(refusal(withNull), otherIds);

    // A zone that is accepted as it stands. Each case below changes a fresh copy of it, so the
    // change alone explains the refusal.
    Json good = {{"id", "mouth"},     {"bone", "Head"},  {"shape", "capsule"},
                 {"from", {0, 0, 0}}, {"to", {1, 0, 0}}, {"radius", 0.1}};
    EXPECT_EQ(refusal(withZone(good)), "accepted");
    struct Case {
        std::function<void(Json&)> change;
        const char* sentence;
    };
    // The sentence repeats the zone's id as it was found: a missing id, or a zone that is no
    // object, reads "undefined", while an id that is no string appears as its JSON text, such as 3
    // or null.
    const std::vector<Case> cases = {
        {[](Json& z) { z["radius"] = 0; }, "zones: a mouth zone is malformed"},
        {[](Json& z) { z["radius"] = true; }, "zones: a mouth zone is malformed"},
        {[](Json& z) { z.erase("to"); }, "zones: a mouth zone is malformed"},
        {[](Json& z) {
             z["from"] = {0, "0", 0};
         },
         "zones: a mouth zone is malformed"},
        {[](Json& z) {
             z["from"] = {0, false, 0};
         },
         "zones: a mouth zone is malformed"},
        {[](Json& z) {
             z["from"] = {0, 0, 0, 0};
         },
         "zones: a mouth zone is malformed"},
        {[](Json& z) {
             z["shape"] = "sphere";
             // The centre is supplied so that the missing radius is the only thing wrong with the
             // sphere.
             z["center"] = {0, 0, 0};
             z.erase("radius");
         },
         "zones: a mouth zone is malformed"},
        {[](Json& z) { z["shape"] = "cube"; }, "zones: a mouth zone is malformed"},
        {[](Json& z) { z.erase("bone"); }, "zones: a mouth zone is malformed"},
        {[](Json& z) { z["id"] = "wing"; }, "zones: a wing zone is malformed"},
        {[](Json& z) { z.erase("id"); }, "zones: a undefined zone is malformed"},
        {[](Json& z) { z["id"] = 3; }, "zones: a 3 zone is malformed"},
        {[](Json& z) { z["id"] = nullptr; }, "zones: a null zone is malformed"},
        {[](Json& z) { z = 7; }, "zones: a undefined zone is malformed"},
    };
    for (const auto& c : cases) {
        Json zone = good;
        c.change(zone);
        EXPECT_EQ(refusal(withZone(zone)), c.sentence) << zone.dump();
    }
    // The first malformed zone is the one named.
    Json two = fixture();
    two["zones"] = {{{"id", "tail"}}, {{"id", "head"}}};
    EXPECT_EQ(refusal(two), "zones: a tail zone is malformed");
}

TEST(Zones, AcceptsPointsWithoutRadiusAndEmptyLists) {
    auto point = readZones(
        withZone({{"id", "paw"}, {"bone", "Hand"}, {"shape", "point"}, {"at", {0, 0, 0}}, {"side", 4}})
            .dump(),
        bridgeZones());
    ASSERT_TRUE(point);
    // A side that is not a string is ignored and does not make the zone malformed.
    EXPECT_EQ(point->zones[0].side, std::nullopt);
    Json empty = fixture();
    empty["zones"] = Json::array();
    // This call hands over a document that is already parsed, by pointer, with no text in between.
    auto none = readZones(&empty, bridgeZones());
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->zones.empty());
}

TEST(Zones, PlacingOnTheSkeleton) {
    File file;
    file.zones = {{"head", "Head", Sphere{{0, 1, 0}, 0.5}, std::nullopt},
                  {"tail", "Tail", Capsule{{0, 0, 0}, {1, 0, 0}, 0.1}, "back"},
                  {"paw", "Hand", Point{{1, 1, 1}}, std::nullopt},
                  {"leg", "Missing", Sphere{{0, 0, 0}, 1}, std::nullopt},
                  {"neck", "Short", Sphere{{0, 0, 0}, 1}, std::nullopt}};
    auto bones = [](const std::string& bone) -> std::optional<Matrix> {
        // Doubles and then moves by (10, 20, 30), so the centre (0, 1, 0) lands on (10, 22, 30)
        // and the radius 0.5 becomes 1.
        if (bone == "Head") return Matrix{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 10, 20, 30, 1};
        if (bone == "Tail" || bone == "Hand") return identity();
        // Fewer than 16 numbers: the bone counts as unknown rather than placing at NaN.
        if (bone == "Short") return Matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0};
        return std::nullopt;
    };
    auto placed = placeZones(file, bones);
    // Five zones go in; the ones on "Missing" and "Short" are left out without an error, and the
    // rest keep their order.
    ASSERT_EQ(placed.size(), 3u);
    // A sphere becomes a capsule whose two ends coincide, and a missing side becomes an empty
    // string.
    EXPECT_EQ(placed[0], (WorldZone{"head", "", {10, 22, 30}, {10, 22, 30}, 1.0, false}));
    EXPECT_EQ(placed[1], (WorldZone{"tail", "back", {0, 0, 0}, {1, 0, 0}, 0.1, false}));
    EXPECT_EQ(placed[2], (WorldZone{"paw", "", {1, 1, 1}, {1, 1, 1}, 0, true}));

    // The columns are (1, 0, 0), (0, 3, 4) and (0, 0, 2), with lengths 1, 5 and 2, so the largest
    // scale is 5.
    EXPECT_EQ(maxScale({1, 0, 0, 0, 0, 3, 4, 0, 0, 0, 2, 0}), 5);
    EXPECT_TRUE(std::isnan(maxScale({1, 0, 0})));
    EXPECT_TRUE(std::isnan(transform({1, 0, 0}, {1, 1, 1}).x));
}

TEST(Zones, FlatteningMeasuresAreasAndParts) {
    std::vector<WorldZone> world = {
        {"head", "", {0, 0, 0}, {0, 0, 0}, 10, false},
        {"mouth", "", {-2, 3, 5}, {2, 3, 5}, 2, false},
        {"paw", "", {0, 0, 0}, {0, 0, 0}, 0, true},
        {"tail", "", {30, 0, 0}, {40, 0, 0}, 2, false},
    };
    // The 2 scales radii and depths, so the head's 10 becomes 20 and the mouth's depth 5 becomes
    // 10. The 3 is the radius given to point zones, which have none of their own.
    auto zones = flatten(world, flat, 2, 3);
    ASSERT_EQ(zones.size(), 4u);
    EXPECT_DOUBLE_EQ(zones[0].area, pi * 400);
    EXPECT_EQ(zones[0].r, 20);
    // The ends come from the projection and are not scaled again: the length is 4 and the radius
    // 4, giving 4 * 8 for the middle plus the disc.
    EXPECT_DOUBLE_EQ(zones[1].area, 4 * 2 * 4 + pi * 16);
    EXPECT_EQ(zones[1].az, 10);
    EXPECT_EQ(zones[2].r, 3);
    EXPECT_DOUBLE_EQ(zones[2].area, pi * 9);
    EXPECT_FALSE(zones[0].part);
    EXPECT_TRUE(zones[1].part);
    EXPECT_TRUE(zones[2].part); // a point inside the head
    // The tail starts at x = 30, outside the head's radius of 20.
    EXPECT_FALSE(zones[3].part);

    // A point zone is never the zone another lies in.
    auto onPoint =
        flatten({{"paw", "", {0, 0, 0}, {0, 0, 0}, 0, true}, {"leg", "", {0, 0, 0}, {0, 0, 0}, 0.5, false}},
                flat, 1, 1);
    // The paw is flattened to radius 1 and would cover the leg's 0.5 at the same place, if points
    // counted as containers.
    EXPECT_FALSE(onPoint[1].part);
}

TEST(Zones, ZoneUnderAPoint) {
    auto head = capsule("head", 50, 50, 50, 50, 30, 10);
    auto mouth = capsule("mouth", 45, 60, 55, 60, 5, 0);
    // The flag is set by hand because these zones do not pass through flatten.
    mouth.part = true;
    EXPECT_EQ(zoneAt({head, mouth}, 50, 60), "mouth"); // the part wins though the head is nearer
    EXPECT_EQ(zoneAt({mouth, head}, 50, 60), "mouth");
    EXPECT_EQ(zoneAt({head, mouth}, 50, 30), "head");
    EXPECT_EQ(zoneAt({head, mouth}, 200, 200), "none");
    EXPECT_EQ(zoneAt({}, 0, 0), "none");

    auto big = capsule("back", 0, 0, 100, 0, 20, 0);
    auto small = capsule("belly", 40, 0, 60, 0, 10, 5);
    // The depths differ by 5, less than 0.7 * 10 = 7, so they count as level and the smaller area
    // decides.
    EXPECT_EQ(zoneAt({big, small}, 50, 0), "belly"); // depths within tolerance: smaller area
    auto near = capsule("belly", 40, 0, 60, 0, 10, -20);
    auto far = capsule("back", 0, 0, 100, 0, 20, 0);
    // The belly now lies 20 behind the back, well past the 7 allowed, so depth decides and its
    // smaller area no longer helps.
    EXPECT_EQ(zoneAt({far, near}, 50, 0), "back"); // clearly nearer the viewer
    auto twin = capsule("hips", 0, 0, 100, 0, 20, 0);
    EXPECT_EQ(zoneAt({big, twin}, 50, 0), "back"); // equal areas: the earlier
}

TEST(Zones, HitTests) {
    auto head = capsule("head", 0, 0, 0, 0, 10);
    auto tail = capsule("tail", 100, 0, 100, 0, 10);
    // The last argument says whether the character was hit at all. When it is false the zones are
    // not consulted, even with the head right under the point.
    EXPECT_EQ(hitTest({head, tail}, 0, 0, false), (Hit{false, "none"}));
    EXPECT_EQ(hitTest({head, tail}, 0, 0, true), (Hit{true, "head"}));
    // The point is in neither zone, so the nearer rim wins: the head's is 60 away and the tail's
    // 20.
    EXPECT_EQ(hitTest({head, tail}, 70, 0, true), (Hit{true, "tail"}));
    EXPECT_EQ(hitTest({head, tail}, 50, 0, true), (Hit{true, "head"})); // equally near: the earlier
    // A hit stays a hit when there is no zone to name.
    EXPECT_EQ(hitTest({}, 50, 0, true), (Hit{true, "none"}));

    auto nose = capsule("mouth", 0, 0, 0, 0, 10);
    // The first list is the pet's and the second the partner's. Both have a zone under the point,
    // and the pet goes first.
    EXPECT_EQ(pairHit({head}, {nose}, 0, 0, true), (PairHit{true, "head", On::pet}));
    // A zone that holds the point beats one that is merely near, whichever list it is in.
    EXPECT_EQ(pairHit({tail}, {nose}, 0, 0, true), (PairHit{true, "mouth", On::partner}));
    // At 50 both rims are 40 away and the tie goes to the pet; at 60 they are 50 and 30 away, so
    // the partner's tail wins.
    EXPECT_EQ(pairHit({head}, {tail}, 50, 0, true), (PairHit{true, "head", On::pet}));
    EXPECT_EQ(pairHit({head}, {tail}, 60, 0, true), (PairHit{true, "tail", On::partner}));
    EXPECT_EQ(pairHit({head}, {}, 60, 0, true), (PairHit{true, "head", On::pet}));
    EXPECT_EQ(pairHit({}, {}, 60, 0, true), (PairHit{true, "none", On::none}));
    EXPECT_EQ(pairHit({head}, {tail}, 0, 0, false), (PairHit{false, "none", On::none}));
    EXPECT_EQ(pelorix::rawValue(On::partner), "partner");
    EXPECT_EQ(pelorix::fromRaw<On>("Pet"), std::nullopt);

    // Measured to the rim: 100 to the centre less the radius 10. Inside a zone the distance is
    // negative, as 5 - 10 = -5 shows below.
    EXPECT_EQ(nearest({head, tail}, {"tail"}, 0, 0), 90);
    EXPECT_EQ(nearest({head, tail}, {"paw"}, 0, 0), std::nullopt);
    EXPECT_EQ(distance(head, 3, 4), -5);
}

TEST(Zones, ShiftingMovesBothEnds) {
    std::vector<FlatZone> zones = {capsule("head", 0, 0, 10, 0, 5, 3)};
    EXPECT_EQ(shiftZones(zones, 0, 0), zones);
    auto moved = shiftZones(zones, 5, 0);
    EXPECT_EQ(moved[0].ax, 5);
    EXPECT_EQ(moved[0].bx, 15);
    EXPECT_EQ(moved[0].ay, 0);
    EXPECT_EQ(moved[0].az, 3);
    EXPECT_EQ(moved[0].area, zones[0].area);
}

TEST(Zones, Aims) {
    auto small = capsule("paw", 0, 0, 0, 0, 5);
    auto large = capsule("paw", 100, 100, 100, 100, 10.004);
    // Two zones share the id "paw" and the larger one gives the aim. Its radius 10.004 is cut to
    // 10, since rounding up could claim more room than there is. "tail" has no zone and gets no
    // entry.
    auto aimsFor = aims({small, large}, {"paw", "tail"});
    ASSERT_EQ(aimsFor.size(), 1u);
    EXPECT_EQ(aimsFor[0], (Aim{"paw", 100, 100, 10}));

    // A zone wholly covered by a part has no clear point: its midpoint with no radius.
    auto head = capsule("head", 0, 0, 0, 0, 10);
    auto mouth = capsule("mouth", 0, 0, 0, 0, 20);
    mouth.part = true;
    EXPECT_EQ(aims({head, mouth}, {"head"}), (std::vector<Aim>{{"head", 0, 0, 0}}));

    // A nearer rival over one end and the middle pushes the aim to the first clear point past it.
    auto body = capsule("back", 0, 0, 80, 0, 10);
    // At depth 50 the cover is far enough in front to win wherever it overlaps the back, although
    // its area is larger.
    auto cover = capsule("belly", 0, 0, 0, 0, 50, 50);
    auto pushed = aims({body, cover}, {"back"});
    ASSERT_EQ(pushed.size(), 1u);
    // The middle, x = 40, is still under the cover. At 60 the cover's rim is 60 - 50 = 10 away,
    // which equals the back's own radius, so the aim keeps its full 10.
    EXPECT_EQ(pushed[0].x, 60);
    EXPECT_EQ(pushed[0].y, 0);
    EXPECT_EQ(pushed[0].r, 10);
    EXPECT_TRUE(aims({}, {"head"}).empty());

    // Places are rounded to hundredths, the radius down to hundredths.
    EXPECT_EQ(aims({capsule("tail", 10.123, 20.456, 10.123, 20.456, 3.339)}, {"tail"}),
              (std::vector<Aim>{{"tail", 10.12, 20.46, 3.33}}));
}

TEST(Zones, OverlappingZonesOfDifferentRadiiUseTheSmallerRadiusForDepth) {
    // The tolerance is 0.7 of the smaller radius (10): 7 points of depth.
    const struct {
        double backDepth;
        const char* expected;
    } cases[] = {{6.9, "belly"}, {-6.9, "belly"}, {7.1, "back"}, {-7.1, "belly"}, {13, "back"}};
    // The case of 13 tells the two radii apart: with the larger one the tolerance would be 14 and
    // the belly would win. Both list orders are tried because the answer must not depend on which
    // zone comes first.
    for (const auto& c : cases) {
        const auto back = capsule("back", 0, 0, 100, 0, 20, c.backDepth);
        const auto belly = capsule("belly", 40, 0, 60, 0, 10, 0);
        EXPECT_EQ(zoneAt({back, belly}, 50, 0), c.expected) << c.backDepth;
        EXPECT_EQ(zoneAt({belly, back}, 50, 0), c.expected) << c.backDepth;
    }
}

TEST(Zones, HeadTopIsTheTopOfTheLargestHeadZone) {
    // A small zone a character marks inside the head (an ear tip) must not stand for the head.
    const auto head = capsule("head", 40, 60, 60, 70, 20);
    const auto tip = capsule("head", 90, 10, 90, 10, 4);
    const auto paw = capsule("paw", 0, 0, 0, 0, 50);
    // NaN fails every ordinary comparison, so it would slip through a range check; headTop has to
    // give no place at all for it.
    const double nan = std::nan("");
    const struct {
        const char* name;
        std::vector<FlatZone> zones;
        std::optional<double> headX;
        std::optional<WindowPoint> top;
    } cases[] = {
        {"no head zone", {paw}, 12, std::nullopt},
        {"the zone's middle without a seen head", {tip, head}, std::nullopt, WindowPoint{50, 40}},
        {"the seen head's x", {head, tip}, 47, WindowPoint{47, 40}},
        {"a seen head that is no number", {head}, nan, std::nullopt},
        {"a zone that is no number", {capsule("head", nan, 60, 60, 70, 20)}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto top = headTop(c.zones, c.headX);
        // This has to stop the test on a mismatch, because the lines below read both optionals.
        ASSERT_EQ(top.has_value(), c.top.has_value()) << c.name;
        if (!top) continue;
        EXPECT_DOUBLE_EQ(top->x, c.top->x) << c.name;
        EXPECT_DOUBLE_EQ(top->y, c.top->y) << c.name;
    }
}

} // namespace pelorix::Brain::Zones
