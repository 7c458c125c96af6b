// Buffer views, accessor layouts and the reading of floats, integers and embedded images.
#include "ModelTestSupport.h"
#include "model/GLTFReader.h"

#include <cstring>
#include <gtest/gtest.h>

namespace pelorix {
namespace {

using testmodel::Bytes;
using testmodel::Json;

// A document of the given buffer views and accessors (JSON texts) over a BIN chunk.
struct Fixture {
    GLTFDocument::File file;
    // The bytes reach the reader directly, with no GLB container around them, so a test can pair a
    // document with a BIN of any length.
    Bytes bin;

    // A document that fails to decode is recorded as a test failure together with its JSON, but
    // construction goes on with an empty file, so the checks that follow may fail too. ASSERT_TRUE
    // can't be used here because it returns from the enclosing function, which a constructor
    // doesn't allow.
    Fixture(const Json& document, Bytes bytes) : bin(std::move(bytes)) {
        auto decoded = GLTFDocument::decodeDocument(document.dump());
        EXPECT_TRUE(decoded.has_value()) << document.dump();
        if (decoded) file = std::move(*decoded);
    }
    // Many tests call this on a temporary fixture, which lives until the end of the full
    // expression. A result kept in a variable is read after the fixture is gone, so it has to own
    // its values.
    GLTFReader reader() const { return GLTFReader(file, bin); }
};

// Both numbers are signed 64-bit so that the range tests can write negative and near-overflow
// values into the JSON.
Json view(std::int64_t length, std::int64_t offset = 0) {
    return {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", length}};
}

// The accessor refers to view 0 and leaves out byteOffset and normalized; tests that need either
// add it to the returned JSON.
Json accessor(std::int64_t componentType, std::int64_t count, const char* type) {
    return {{"bufferView", 0}, {"componentType", componentType}, {"count", count}, {"type", type}};
}

Fixture one(Json bufferView, Json anAccessor, Bytes bin) {
    // Json::array keeps a list of one element an array; plain braces around a single value may be
    // taken as that value itself.
    return Fixture(Json{{"bufferViews", Json::array({std::move(bufferView)})},
                        {"accessors", Json::array({std::move(anAccessor)})}},
                   std::move(bin));
}

// Copies the values in the byte order of the host, while glTF buffers are little-endian, so the
// expected numbers hold on a little-endian machine. There the 16-bit values 1 and 2 become the
// bytes 1, 0, 2, 0.
template <class T> Bytes bytesOf(std::initializer_list<T> values) {
    Bytes out(values.size() * sizeof(T));
    std::memcpy(out.data(), values.begin(), out.size());
    return out;
}

TEST(BufferView, RefusesViewsOutsideBufferZero) {
    const Fixture noViews(Json::object(), Bytes(8));
    EXPECT_EQ(noViews.reader().view(0).problem(), GLTFFailure::malformed("buffer view"));
    const Fixture f(Json{{"bufferViews", {view(4), {{"buffer", 1}, {"byteLength", 4}}}}}, Bytes(8));
    const GLTFReader r = f.reader();
    // View 1 would fit into the 8 bytes, so only its buffer index can be the reason. Index 2 is
    // one past the list and -1 lies before it; all three give the same failure, which differs from
    // the one for a bad range.
    EXPECT_EQ(r.view(1).problem(), GLTFFailure::malformed("buffer view"));
    EXPECT_EQ(r.view(2).problem(), GLTFFailure::malformed("buffer view"));
    EXPECT_EQ(r.view(-1).problem(), GLTFFailure::malformed("buffer view"));
    ASSERT_TRUE(r.view(0).ok());
    EXPECT_EQ(r.view(0)->length, 4u);
}

// Every row is read against 8 bytes of BIN. An empty view may start right at the end, at offset 8,
// while 5 bytes from offset 4 would end at 9. Accepted strides are multiples of 4 up to 252: 2 is
// too small, 6 and 253 are no multiples, and 256 is one step too far.
TEST(BufferView, RangeAndStride) {
    struct Case {
        Json view;
        bool ok;
    };
    // Added to 1, this leaves the signed 64-bit range, so a check that simply compares the sum of
    // offset and length with the buffer size can't be relied on.
    const std::int64_t big = INT64_MAX;
    const Case cases[] = {
        {view(8), true},
        {view(4, 4), true},
        {view(0, 8), true},
        {view(5, 4), false},
        {view(-1), false},
        {view(1, -1), false},
        {view(1, big), false}, // offset + length overflows
        {view(big, 1), false},
        {{{"buffer", 0}, {"byteLength", 8}, {"byteStride", 4}}, true},
        {{{"buffer", 0}, {"byteLength", 8}, {"byteStride", 12}}, true},
        {{{"buffer", 0}, {"byteLength", 8}, {"byteStride", 252}}, true},
        {{{"buffer", 0}, {"byteLength", 8}, {"byteStride", 2}}, false},
        {{{"buffer", 0}, {"byteLength", 8}, {"byteStride", 6}}, false},
        {{{"buffer", 0}, {"byteLength", 8}, {"byteStride", 253}}, false},
        {{{"buffer", 0}, {"byteLength", 8}, {"byteStride", 256}}, false},
    };
    for (const Case& c : cases) {
        const Fixture f(Json{{"bufferViews", Json::array({c.view})}}, Bytes(8));
        const auto got = f.reader().view(0);
        EXPECT_EQ(got.ok(), c.ok) << c.view.dump();
        // When the outcome itself is wrong, the line above has already reported it; the kind of
        // failure is compared only if a refusal was both expected and given.
        if (!c.ok && !got.ok()) {
            EXPECT_EQ(got.problem(), GLTFFailure::malformed("buffer view range"));
        }
    }
}

TEST(AccessorLayout, RangeOfElementsWithinTheView) {
    // Two VEC3 floats fill a 24-byte view exactly.
    EXPECT_TRUE(one(view(24), accessor(5126, 2, "VEC3"), Bytes(24)).reader().floats(0, "VEC3").ok());
    // An offset of 4 moves the end of the 24 bytes of elements to 28, past the view.
    Json shifted = accessor(5126, 2, "VEC3");
    shifted["byteOffset"] = 4;
    EXPECT_EQ(one(view(24), shifted, Bytes(24)).reader().floats(0, "VEC3").problem(),
              GLTFFailure::malformed("accessor 0 range"));
    // With a stride of 16 and an offset of 4 the two elements need 4 + 16 + 12 bytes.
    Json strided = view(32);
    strided["byteStride"] = 16;
    EXPECT_TRUE(one(strided, shifted, Bytes(32)).reader().floats(0, "VEC3").ok());
    // One byte short of the 32 needed. The last element counts with its own 12 bytes and not with
    // a whole stride, otherwise even the 32-byte view above would be too small: 4 + 2 * 16 is 36.
    strided["byteLength"] = 31;
    EXPECT_EQ(one(strided, shifted, Bytes(32)).reader().floats(0, "VEC3").problem(),
              GLTFFailure::malformed("accessor 0 range"));
    // A stride below the element size is refused.
    Json narrow = view(32);
    // 8 is a stride that a view may have, but a VEC3 of floats takes 12 bytes, so the refusal
    // comes from the accessor and carries its name.
    narrow["byteStride"] = 8;
    EXPECT_EQ(one(narrow, accessor(5126, 2, "VEC3"), Bytes(32)).reader().floats(0, "VEC3").problem(),
              GLTFFailure::malformed("accessor 0 range"));
    Json negative = accessor(5126, 1, "SCALAR");
    negative["byteOffset"] = -4;
    EXPECT_EQ(one(view(24), negative, Bytes(24)).reader().floats(0, "SCALAR").problem(),
              GLTFFailure::malformed("accessor 0 range"));
}

TEST(AccessorLayout, CountsThatWouldOverflowAreRefused) {
    // INT64_MAX / 12 + 1 is the smallest count whose product with the 12-byte element leaves the
    // signed range. For 1 << 62 the product is 3 * 2^64, which wraps to 0 in 64 bits and would
    // look like an accessor that fits anywhere.
    for (std::int64_t count : {INT64_MAX, INT64_MAX / 12 + 1, std::int64_t(1) << 62}) {
        const auto got = one(view(24), accessor(5126, count, "VEC3"), Bytes(24)).reader().floats(0, "VEC3");
        EXPECT_EQ(got.problem(), GLTFFailure::malformed("accessor 0 range")) << count;
    }
    Json offset = accessor(5126, 1, "VEC3");
    // Here the count is harmless and the sum overflows instead: the offset plus the 12 bytes of
    // one element passes INT64_MAX.
    offset["byteOffset"] = INT64_MAX - 4;
    EXPECT_EQ(one(view(24), offset, Bytes(24)).reader().floats(0, "VEC3").problem(),
              GLTFFailure::malformed("accessor 0 range"));
}

TEST(AccessorLayout, ZeroCountReadsEmptyWhereverItsOffsetPoints) {
    Json empty = accessor(5126, 0, "VEC3");
    // Offset 1000 lies far outside the 24-byte view, but with no element to read there is no range
    // to check, and the result is an empty list rather than a failure.
    empty["byteOffset"] = 1000;
    const auto got = one(view(24), empty, Bytes(24)).reader().floats(0, "VEC3");
    ASSERT_TRUE(got.ok());
    EXPECT_TRUE(got->empty());
}

TEST(AccessorLayout, TypeChecksNameTheAccessor) {
    const Fixture noAccessors(Json{{"bufferViews", Json::array({view(24)})}}, Bytes(24));
    EXPECT_EQ(noAccessors.reader().floats(0, "VEC3").problem(), GLTFFailure::malformed("accessor 0"));
    // In the first row the stored and the asked type agree, so comparing the two is not enough;
    // the reader must also know the type. All rows fail before any range check, hence the message
    // without "range".
    struct Case {
        Json accessor;
        const char* asked;
    };
    const Case cases[] = {
        {accessor(5126, 2, "MAT3"), "MAT3"},  // element type not accepted
        {accessor(5126, 2, "VEC2"), "VEC3"},  // another type than asked
        {accessor(5124, 2, "VEC3"), "VEC3"},  // signed int is no accepted component type
        {accessor(5126, -1, "VEC3"), "VEC3"}, // negative count
    };
    for (const Case& c : cases)
        EXPECT_EQ(one(view(24), c.accessor, Bytes(24)).reader().floats(0, c.asked).problem(),
                  GLTFFailure::malformed("accessor 0"))
            << c.accessor.dump();
    // The message carries the index that was asked for, even though the document has no accessor
    // 1.
    EXPECT_EQ(one(view(24), accessor(5126, 2, "VEC3"), Bytes(24)).reader().floats(1, "VEC3").problem(),
              GLTFFailure::malformed("accessor 1"));
}

TEST(AccessorLayout, SparseAndDatalessAccessorsAreUnsupported) {
    Json sparse = accessor(5126, 2, "VEC3");
    // The accessor keeps its buffer view, so the plain data could be read. It is refused all the
    // same, because without the sparse replacements the values would be wrong.
    sparse["sparse"] = {{"count", 1}, {"indices", {}}, {"values", {}}};
    EXPECT_EQ(one(view(24), sparse, Bytes(24)).reader().floats(0, "VEC3").problem(),
              GLTFFailure::unsupported("sparse accessor"));
    Json dataless = accessor(5126, 2, "VEC3");
    // glTF permits an accessor without a buffer view and reads it as zeros, so this is reported as
    // unsupported and not as malformed.
    dataless.erase("bufferView");
    EXPECT_EQ(one(view(24), dataless, Bytes(24)).reader().floats(0, "VEC3").problem(),
              GLTFFailure::unsupported("accessor 0 without data"));
    // The view's own failure passes through.
    Json farView = accessor(5126, 2, "VEC3");
    farView["bufferView"] = 3;
    EXPECT_EQ(one(view(24), farView, Bytes(24)).reader().floats(0, "VEC3").problem(),
              GLTFFailure::malformed("buffer view"));
}

// Normalised unsigned values are divided by their maximum, so 51 of 255 gives 0.2. Signed ones are
// divided by 127 or 32767 and held at -1, since -128 / 127 would be about -1.008. The flag changes
// nothing for 32-bit integers and floats. 16777216 is 2^24, up to which a float holds every
// integer exactly.
TEST(AccessorFloats, ComponentTypesAndNormalisation) {
    struct Case {
        std::int64_t componentType;
        Bytes bytes;
        bool normalized;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {5121, {255, 0, 51, 1}, true, {1.0f, 0.0f, 0.2f, 1.0f / 255}},
        {5121, {255, 0, 51, 1}, false, {255, 0, 51, 1}},
        {5120, bytesOf<std::int8_t>({-128, -127, 127, 0}), true, {-1.0f, -1.0f, 1.0f, 0.0f}},
        {5120, bytesOf<std::int8_t>({-128, -5, 127, 0}), false, {-128, -5, 127, 0}},
        {5123, bytesOf<std::uint16_t>({65535, 0, 1, 2}), true, {1.0f, 0.0f, 1.0f / 65535, 2.0f / 65535}},
        {5122, bytesOf<std::int16_t>({-32768, -32767, 32767, 7}), true, {-1.0f, -1.0f, 1.0f, 7.0f / 32767}},
        {5122, bytesOf<std::int16_t>({-32768, 3, 2, 1}), false, {-32768, 3, 2, 1}},
        {5125, bytesOf<std::uint32_t>({7, 0, 16777216, 1}), true, {7, 0, 16777216, 1}},
        {5126, bytesOf<float>({1.5f, -2.25f, 0, 3}), true, {1.5f, -2.25f, 0, 3}},
    };
    for (const Case& c : cases) {
        Json a = accessor(c.componentType, 1, "VEC4");
        // Left out rather than written as false, so the other rows also cover the default.
        if (c.normalized) a["normalized"] = true;
        const auto got = one(view(std::int64_t(c.bytes.size())), a, c.bytes).reader().floats(0, "VEC4");
        ASSERT_TRUE(got.ok()) << c.componentType;
        // The comparison is exact, so the reader has to round just as the float divisions in the
        // table do.
        EXPECT_EQ(*got, c.expected) << c.componentType << (c.normalized ? " normalized" : "");
    }
}

TEST(AccessorFloats, InterleavedElementsFollowTheStride) {
    // Two VEC3 positions interleaved with a 4-byte tag each: stride 16.
    const Bytes bin = bytesOf<float>({1, 2, 3, 99, 4, 5, 6, 99});
    Json v = view(32);
    v["byteStride"] = 16;
    const auto got = one(v, accessor(5126, 2, "VEC3"), bin).reader().floats(0, "VEC3");
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(*got, (std::vector<float>{1, 2, 3, 4, 5, 6}));
    // Unaligned offsets are allowed: an unsigned short at an odd byte.
    Json odd = accessor(5123, 1, "SCALAR");
    // The two bytes at offset 1 end exactly at the 3-byte view. 0x34 comes first and is the low
    // byte, which gives 0x1234.
    odd["byteOffset"] = 1;
    const auto unaligned =
        one(view(3), odd, Bytes{9, 0x34, 0x12}).reader().integers(0, "SCALAR", GLTFReader::anyType);
    ASSERT_TRUE(unaligned.ok());
    EXPECT_EQ((*unaligned)[0], 0x1234u);
}

TEST(AccessorIntegers, UnsignedOnlyAndNeverNormalised) {
    const Bytes bin = bytesOf<std::uint16_t>({1, 2, 65535, 4});
    const auto got =
        one(view(8), accessor(5123, 1, "VEC4"), bin).reader().integers(0, "VEC4", GLTFReader::anyType);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(*got, (std::vector<std::uint32_t>{1, 2, 65535, 4}));

    Json normalized = accessor(5121, 4, "SCALAR");
    // Integer reading refuses the flag instead of ignoring it, with a message of its own that
    // tells it from a wrong type.
    normalized["normalized"] = true;
    EXPECT_EQ(one(view(4), normalized, Bytes(4)).reader().integers(0, "SCALAR", GLTFReader::anyType).problem(),
              GLTFFailure::malformed("accessor 0 normalized"));
    // Floats and signed types are not integers, whatever the caller allows.
    EXPECT_EQ(one(view(8), accessor(5126, 2, "SCALAR"), Bytes(8))
                  .reader()
                  .integers(0, "SCALAR", GLTFReader::anyType)
                  .problem(),
              GLTFFailure::malformed("accessor 0"));
    EXPECT_EQ(one(view(8), accessor(5122, 4, "SCALAR"), Bytes(8))
                  .reader()
                  .integers(0, "SCALAR", GLTFReader::anyType)
                  .problem(),
              GLTFFailure::malformed("accessor 0"));
    // A type outside what the caller allows.
    const std::int64_t bytesOnly[] = {5121};
    EXPECT_EQ(one(view(8), accessor(5123, 4, "SCALAR"), Bytes(8))
                  .reader()
                  .integers(0, "SCALAR", bytesOnly)
                  .problem(),
              GLTFFailure::malformed("accessor 0"));
}

TEST(AccessorImage, EmbeddedImagesOnly) {
    const Bytes bin{0x89, 'P', 'N', 'G', 1, 2};
    // View 1 covers the last two bytes, 4 and 5, which are the 1 and 2 expected from texture 0.
    const Json views = {view(6), view(2, 4)};
    Json document = Json::parse(R"({
        "images": [{"bufferView": 1}, {"uri": "outside.png"}, {"bufferView": 9}],
        "textures": [{"source": 0}, {"sampler": 0}, {"source": 1}, {"source": 7}, {"source": 2}]
    })");
    document["bufferViews"] = views;
    const Fixture f(document, bin);
    const GLTFReader r = f.reader();
    ASSERT_TRUE(r.image(0).ok());
    EXPECT_EQ(*r.image(0), (Bytes{1, 2}));
    // Texture 1 has no source, 2 leads to an image with a uri, 3 names an image that isn't there,
    // and 5 and -1 are no textures of the document. The caller gets one kind of failure for all of
    // them, with the texture's index.
    for (std::int64_t t : {1, 2, 3, 5, -1})
        EXPECT_EQ(r.image(t).problem(),
                  GLTFFailure::unsupported("texture " + std::to_string(t) + " not embedded"));
    // Texture 4 leads to image 2, which does claim a buffer view, so the failure of view 9 passes
    // through instead of "not embedded".
    EXPECT_EQ(r.image(4).problem(), GLTFFailure::malformed("buffer view"));
}

} // namespace
} // namespace pelorix
