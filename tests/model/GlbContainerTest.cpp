// The GLB container and the decoding of its JSON document.
#include "ModelTestSupport.h"
#include "model/GLTFDocument.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

using gltfwrite::Bytes;
using testmodel::failureOf;

void word(Bytes& out, std::uint32_t v) {
    gltfwrite::putWord(out, v);
}

// A container laid out by hand, without padding, so that every field can be set.
Bytes container(std::string_view json, std::uint32_t version = 2, std::uint32_t firstType = 0x4E4F534A,
                std::uint32_t total = 0) {
    // The tests patch this layout by offset: magic at byte 0, version at 4, total at 8, JSON
    // length at 12, chunk type at 16, text from 20. So container("{}") is 22 bytes long.
    Bytes out{'g', 'l', 'T', 'F'};
    word(out, version);
    word(out, total);
    word(out, std::uint32_t(json.size()));
    word(out, firstType);
    out.insert(out.end(), json.begin(), json.end());
    return out;
}

// The declared length is written as given and never compared with the bytes appended, so a test
// can claim more than it supplies. Nothing is padded either.
void chunk(Bytes& out, std::uint32_t type, const Bytes& bytes, std::uint32_t declared) {
    word(out, declared);
    word(out, type);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

constexpr std::uint32_t binType = 0x004E4942;

// A model with one node and one mesh whose positions live in the BIN chunk: it needs its BIN bytes.
gltfwrite::Writer triangle() {
    gltfwrite::Writer w;
    const int mesh = w.addMesh({"tri", {{.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0}}}});
    w.addNode({.name = "body", .mesh = mesh});
    return w;
}

TEST(GlbContainer, RefusesWhatIsNotAVersionTwoGlbWithAJsonChunkFirst) {
    Bytes shortData = container("{}");
    // One byte fewer than the 20 that the file header and the first chunk header take together.
    shortData.resize(19);
    Bytes badMagic = container("{}");
    badMagic[0] = 'G';
    // Each entry breaks one rule: the length, the case of the first magic letter, a version on
    // either side of 2, and the type of the first chunk. They share one failure that carries no
    // detail.
    const Bytes cases[] = {
        shortData, badMagic, container("{}", 1), container("{}", 3), container("{}", 2, binType),
    };
    for (const Bytes& bytes : cases)
        EXPECT_EQ(failureOf(bytes), GLTFFailure::notGLB());
}

TEST(GlbContainer, TwentyBytesWithAnEmptyTextAreMalformedJson) {
    // With no text the data is exactly 20 bytes, which is enough to pass the container check. The
    // refusal therefore comes from decoding, since an empty text is no JSON value.
    EXPECT_EQ(failureOf(container("")), GLTFFailure::malformed("JSON"));
}

TEST(GlbContainer, JsonChunkPastTheEnd) {
    Bytes bytes = container("{}");
    // Byte 12 is the lowest byte of the little-endian length, so this single write turns 2 into 3.
    bytes[12] = 3; // declares 3 bytes of JSON where 2 follow
    EXPECT_EQ(failureOf(bytes), GLTFFailure::malformed("JSON chunk past the end"));
    Bytes huge = container("{}");
    // In 32 bits, 20 + 0xFFFFFFFF wraps to 19, which would seem to lie inside the 22 bytes.
    huge[12] = huge[13] = huge[14] = huge[15] = 0xFF; // a length that would wrap 32-bit arithmetic
    EXPECT_EQ(failureOf(huge), GLTFFailure::malformed("JSON chunk past the end"));
}

TEST(GlbContainer, TotalLengthFieldIsNeverRead) {
    // The real size is 22 bytes, so two of these totals are too small and one is far too large.
    for (std::uint32_t total : {0u, 12u, 0xFFFFFFFFu}) {
        const auto got = GLTFModel::fromGLB(container("{}", 2, 0x4E4F534A, total));
        EXPECT_TRUE(got.ok()) << total;
    }
}

TEST(GlbContainer, BinChunkFollowsAnUnpaddedJsonText) {
    gltfwrite::Writer w = triangle();
    const std::string json = w.document().dump() + "  \n"; // any length, not a multiple of four
    // Four consecutive text lengths cover every remainder modulo four, so the BIN chunk header is
    // found right behind the text at each alignment.
    for (int extra = 0; extra < 4; ++extra) {
        const std::string text = json + std::string(std::size_t(extra), ' ');
        Bytes bytes = container(text);
        chunk(bytes, binType, w.bin(), std::uint32_t(w.bin().size()));
        const auto got = GLTFModel::fromGLB(bytes);
        ASSERT_TRUE(got.ok()) << extra << " " << got.problem().describe();
        // Element 3 is the x of the second vertex (1, 0, 0). A BIN start that is off by a byte
        // would not give exactly 1.
        EXPECT_EQ(got->meshes()[0].primitives[0].positions[3], 1.0f);
    }
}

TEST(GlbContainer, FewerThanEightTrailingBytesMeanNoBinChunk) {
    // A chunk header takes eight bytes, four for the length and four for the type, so up to seven
    // bytes cannot declare a chunk.
    for (std::size_t trailing = 1; trailing <= 7; ++trailing) {
        Bytes bytes = container("{}");
        bytes.insert(bytes.end(), trailing, 0xAB);
        EXPECT_TRUE(GLTFModel::fromGLB(bytes).ok()) << trailing;
    }
    // The document needs binary data, so with the trailing bytes ignored its view is out of range.
    gltfwrite::Writer w = triangle();
    Bytes bytes = container(w.document().dump());
    bytes.insert(bytes.end(), 7, 0);
    EXPECT_EQ(failureOf(bytes), GLTFFailure::malformed("buffer view range"));
}

TEST(GlbContainer, EmptyBinChunkGivesEmptyBinBytes) {
    Bytes bytes = container("{}");
    // The data ends right after this chunk header. A chunk of length 0 that starts at the very end
    // is still in range.
    chunk(bytes, binType, {}, 0);
    const auto chunks = GLTFDocument::splitChunks(bytes);
    ASSERT_TRUE(chunks.ok());
    EXPECT_TRUE(chunks->bin.empty());
    EXPECT_EQ(chunks->json, "{}");
}

TEST(GlbContainer, SecondChunkOfAnotherTypeIsRefusedEvenWhenUnneeded) {
    Bytes bytes = container("{}");
    // The length is correct and the document uses no binary data, so the type alone causes the
    // refusal, whether or not anything would read the chunk.
    chunk(bytes, 0x12345678, {1, 2, 3, 4}, 4);
    EXPECT_EQ(failureOf(bytes), GLTFFailure::malformed("BIN chunk"));
}

TEST(GlbContainer, BinChunkPastTheEndIsCheckedBeforeTheJson) {
    Bytes bytes = container("{not json");
    // Five bytes are declared where four follow. The text is broken too, so a build that decoded
    // it first would report malformed("JSON") instead.
    chunk(bytes, binType, {1, 2, 3, 4}, 5);
    EXPECT_EQ(failureOf(bytes), GLTFFailure::malformed("BIN chunk"));
    Bytes huge = container("{}");
    // The chunk's bytes start at 30, and 30 + 0xFFFFFFFF wraps to 29 in 32 bits, which would seem
    // to fit the 34 bytes.
    chunk(huge, binType, {1, 2, 3, 4}, 0xFFFFFFFF);
    EXPECT_EQ(failureOf(huge), GLTFFailure::malformed("BIN chunk"));
}

TEST(GlbContainer, BytesAfterTheBinChunkAreIgnored) {
    gltfwrite::Writer w = triangle();
    Bytes bytes = w.glb();
    chunk(bytes, 0x4E4F534A, {'x', 'x', 'x', 'x'}, 4);
    bytes.push_back(0xEE);
    const auto got = GLTFModel::fromGLB(bytes);
    ASSERT_TRUE(got.ok()) << got.problem().describe();
    const auto chunks = GLTFDocument::splitChunks(bytes);
    ASSERT_TRUE(chunks.ok());
    // Equal sizes show that neither the third chunk nor the stray byte was joined to the BIN
    // bytes.
    EXPECT_EQ(chunks->bin.size(), w.bin().size());
}

TEST(GlbContainer, EmptyObjectBuildsAnEmptyModel) {
    const auto got = GLTFModel::fromGLB(container("{}"));
    ASSERT_TRUE(got.ok());
    EXPECT_TRUE(got->nodes().empty());
    EXPECT_TRUE(got->roots().empty());
    EXPECT_TRUE(got->byName().empty());
    EXPECT_TRUE(got->clips().empty());
}

TEST(GlbDocument, DecodingFailuresAreMalformedJson) {
    // Some texts are not JSON at all, being cut short or holding a byte that is not UTF-8. Others
    // lack a required key, such as a mesh without primitives or a channel target without a path,
    // or hold the wrong type. The rest hold numbers that do not fit: 9223372036854775808 is one
    // past the largest signed 64-bit integer, and 1e999 is beyond a double.
    const char* documents[] = {
        "[]",
        "\"text\"",
        "{\"nodes\": [1, 2",
        R"({"meshes": [{"name": "m"}]})",
        R"({"accessors": [{"componentType": 5126, "count": 1}]})",
        R"({"skins": [{"joints": null}]})",
        R"({"nodes": [{"mesh": "0"}]})",
        R"({"accessors": [{"componentType": 5126, "count": 1, "type": "VEC3", "normalized": "yes"}]})",
        R"({"nodes": [{"translation": [0, "1", 2]}]})",
        R"({"nodes": [null]})",
        R"({"nodes": {}})",
        R"({"scene": 1.5})",
        R"({"scene": 9223372036854775808})",
        R"({"nodes": [{"translation": [0, 1e999, 2]}]})",
        R"({"meshes": [{"primitives": [{"attributes": {"POSITION": 0.5}}]}]})",
        R"({"meshes": [{"primitives": [{"attributes": {}, "targets": [{"POSITION": "a"}]}]}]})",
        R"({"animations": [{"channels": [{"sampler": 0, "target": {"node": 0}}], "samplers": []}]})",
        R"({"materials": [{"emissiveTexture": {}}]})",
        R"({"materials": [{"doubleSided": 1}]})",
        R"({"extensionsUsed": [1]})",
        "{\"nodes\": [{\"name\": \"\xff\"}]}",
    };
    for (const char* text : documents) {
        // The decoder returns only an empty optional, so the reason is lost and the build reports
        // the same text for every entry.
        EXPECT_FALSE(GLTFDocument::decodeDocument(text).has_value()) << text;
        EXPECT_EQ(failureOf(container(text)), GLTFFailure::malformed("JSON")) << text;
    }
}

TEST(GlbDocument, UnreadKeysAndNullOptionalsDecodeAsAbsent) {
    // A wrong type matters only under a key that is read: "buffers" may be a string here, while
    // "nodes" as an object is refused above. Likewise null is accepted for an optional key but not
    // for a skin's required joints.
    const auto file = GLTFDocument::decodeDocument(R"({
        "buffers": "anything", "extensions": [1, {"a": null}], "samplers": 7,
        "scene": null, "nodes": [{"name": null, "mesh": null, "extras": {}, "camera": "c"}],
        "accessors": [{"componentType": 5126, "count": 2.0, "type": "VEC3", "min": "x", "name": 4}]
    })");
    ASSERT_TRUE(file.has_value());
    EXPECT_FALSE(file->scene.has_value());
    ASSERT_TRUE(file->nodes.has_value());
    EXPECT_FALSE((*file->nodes)[0].name.has_value());
    EXPECT_FALSE((*file->nodes)[0].mesh.has_value());
    EXPECT_EQ((*file->accessors)[0].count, 2); // a whole number with a fraction counts as an integer
}

TEST(GlbFailure, TextForm) {
    EXPECT_EQ(GLTFFailure::malformed("BIN chunk").describe(), "malformed(\"BIN chunk\")");
    EXPECT_EQ(GLTFFailure::unsupported("morph targets").describe(), "unsupported(\"morph targets\")");
    EXPECT_EQ(GLTFFailure::notGLB().describe(), "notGLB");
    // Equality compares both the kind and the text, so the tests that expect a failure pin down
    // its exact wording.
    EXPECT_NE(GLTFFailure::malformed("a"), GLTFFailure::unsupported("a"));
    EXPECT_NE(GLTFFailure::malformed("a"), GLTFFailure::malformed("b"));
}

} // namespace
} // namespace pelorix
