/*
 * Tests the Noise KK handshake and the frame cipher that uses its keys. A handshake runs in a
 * fixed order: the initiator writes, the responder reads and writes, the initiator reads, and then
 * each side splits once into a send key, a receive key and the handshake hash. The first test
 * follows that path with fixed keys against known bytes; later ones use Sides for random keys and
 * break one step, key or byte at a time. Refusals fall into two kinds: those that leave the state
 * usable, such as a wrong turn or size, and a failed 48-byte read, which ends it.
 */
#include "Hex.h"
#include "pairing/AgreementKey.h"
#include "pairing/Crypto.h"
#include "pairing/FrameCrypto.h"
#include "pairing/NoiseHandshake.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace pelorix {

// The payload steps, for the published vector only.
struct NoiseHandshakeVectors {
    // These calls compile only because NoiseHandshake grants this struct access. It stands outside
    // the unnamed namespace, since a struct of the same name inside would be a different type
    // without that access.
    static auto write(NoiseHandshake& h, std::span<const std::uint8_t> payload) { return h.writeWith(payload); }
    static auto read(NoiseHandshake& h, std::span<const std::uint8_t> message) { return h.readWith(message); }
};

namespace {

// Outside the vector check nothing reaches the payload steps, which would take a message of any
// length: the live session has only write() and readMessage().
template <class H>
concept HasPayloadSteps = requires(H h, std::span<const std::uint8_t> bytes) {
    h.writeWith(bytes);
    h.readWith(bytes);
};
// Access is checked as part of the concept, so inaccessible steps make it false rather than stop
// the build. Making them public would fail this line.
static_assert(!HasPayloadSteps<NoiseHandshake>);

using test::unhex;

// The framework's published vector for Noise_KK_25519_ChaChaPoly_SHA256 (prologue "John Galt"):
// static and ephemeral keys, the two handshake messages with their payloads, four transport
// messages and the handshake hash.
struct Vector {
    std::vector<std::uint8_t> initStatic = unhex("e61ef9919cde45dd5f82166404bd08e38bceb5dfdfded0a34c8df7ed542214d1");
    std::vector<std::uint8_t> initEphemeral =
        unhex("893e28b9dc6ca8d611ab664754b8ceb7bac5117349a4439a6b0569da977c464a");
    std::vector<std::uint8_t> respStatic = unhex("4a3acbfdb163dec651dfa3194dece676d437029c62a408b4c5ea9114246e4893");
    std::vector<std::uint8_t> respEphemeral =
        unhex("bbdb4cdbd309f1a1f2e1456967fe288cadd6f712d65dc7b7793d5e63da6b375b");
    // The public halves of the two static keys. Each side is made with its own private key and the
    // other's public one.
    std::vector<std::uint8_t> initPublic = unhex("6bc3822a2aa7f4e6981d6538692b3cdf3e6df9eea6ed269eb41d93c22757b75a");
    std::vector<std::uint8_t> respPublic = unhex("31e0303fd6418d2f8c0e78b91f22e8caed0fbe48656dcf4767e4834f701b8f62");
    std::vector<std::uint8_t> prologue = unhex("4a6f686e2047616c74");
    std::vector<std::uint8_t> hash = unhex("24c6b51ecb76277140ca018b5985bc9f03de321dae2d34dcae433dafef0131d9");
    struct Message {
        std::vector<std::uint8_t> payload;
        std::vector<std::uint8_t> ciphertext;
    };
    // The first two are handshake messages: 32 bytes of ephemeral key, the encrypted payload and a
    // 16-byte tag, so a 16-byte payload gives 64 bytes. The rest carry only payload and tag, for
    // example 11 bytes giving 27.
    std::vector<Message> messages{
        {unhex("4c756477696720766f6e204d69736573"),
         unhex("ca35def5ae56cec33dc2036731ab14896bc4c75dbb07a61f879f8e3afa4c79440177015efc1fe7a37c629af7120a9627"
               "4e6ab7afcc9261901d0e09ae32a5bb96")},
        {unhex("4d757272617920526f746862617264"),
         unhex("95ebc60d2b1fa672c1f46a8aa265ef51bfe38e7ccb39ec5be34069f144808843b274d3429adc47ca093ba63ef90f8d"
               "a89fda108db471dccfa4894aa7b00003")},
        {unhex("462e20412e20486179656b"), unhex("966b05bc69ec01b8454d3160a214e6f24a3d884eb31ec2408af63f")},
        {unhex("4361726c204d656e676572"), unhex("0ad887fba4f611bbb4afe44ba3556b8164332ca7d5934634d63d80")},
        {unhex("4a65616e2d426170746973746520536179"),
         unhex("012b28ae646ae7830e2c5472cb023eab071c1db3d8413ec69b513b83832f974c2d")},
        {unhex("457567656e2042f6686d20766f6e2042617765726b"),
         unhex("bb3e6a48160d9c5971d37f975727294e0d868342db31832e54d07191ab0ca3c3703b5ed3d9")},
    };
};

TEST(NoiseHandshake, MatchesThePublishedVectorByteForByte) {
    const Vector v;
    // Given ephemeral keys in place of random ones make each message repeatable, which the
    // comparison with fixed bytes needs.
    auto initiator = NoiseHandshake::make(true, v.initStatic, v.respPublic, v.initEphemeral, v.prologue).value();
    auto responder = NoiseHandshake::make(false, v.respStatic, v.initPublic, v.respEphemeral, v.prologue).value();

    const auto first = NoiseHandshakeVectors::write(initiator, v.messages[0].payload);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, v.messages[0].ciphertext);
    EXPECT_EQ(NoiseHandshakeVectors::read(responder, *first), v.messages[0].payload);

    const auto second = NoiseHandshakeVectors::write(responder, v.messages[1].payload);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, v.messages[1].ciphertext);
    EXPECT_EQ(NoiseHandshakeVectors::read(initiator, *second), v.messages[1].payload);

    // Both messages must have passed before either side can split.
    const auto i = initiator.split().value();
    const auto r = responder.split().value();
    EXPECT_EQ(std::vector<std::uint8_t>(i.hash.begin(), i.hash.end()), v.hash);
    EXPECT_EQ(r.hash, i.hash);
    // Transport messages alternate, starting with the initiator, each side counting from 0.
    std::uint64_t initiatorCounter = 0, responderCounter = 0;
    // m = 2 and 4 use the initiator's key with counters 0 and 1, m = 3 and 5 the responder's key
    // with counters 0 and 1.
    for (std::size_t m = 2; m < v.messages.size(); ++m) {
        const bool fromInitiator = m % 2 == 0;
        const auto& key = fromInitiator ? i.send : r.send;
        auto& counter = fromInitiator ? initiatorCounter : responderCounter;
        EXPECT_EQ(FrameCrypto::seal(key.bytes(), counter++, {}, v.messages[m].payload), v.messages[m].ciphertext)
            << m;
    }
}

const std::vector<std::uint8_t> prologue = test::bytesOf("pelorix/v1/session");

// Two sides with fresh keys, each knowing the other's static key.
struct Sides {
    AgreementKey a = AgreementKey::generate();
    AgreementKey b = AgreementKey::generate();
    // Each call draws a new ephemeral key while the static keys stay, so one Sides can start
    // several independent handshakes.
    NoiseHandshake initiator(std::span<const std::uint8_t> p = prologue) const {
        return NoiseHandshake::make(true, a.raw().bytes(), b.publicKey(), Crypto::randomBytes(32), p).value();
    }
    NoiseHandshake responder(std::span<const std::uint8_t> p = prologue) const {
        return NoiseHandshake::make(false, b.raw().bytes(), a.publicKey(), Crypto::randomBytes(32), p).value();
    }
};

TEST(NoiseHandshake, BothSidesAgreeOnCrossedKeysAndTheHash) {
    const Sides sides;
    auto initiator = sides.initiator();
    auto responder = sides.responder();
    const auto first = initiator.write();
    ASSERT_TRUE(first);
    // With an empty payload a message is 48 bytes: the 32-byte ephemeral key and a 16-byte tag.
    EXPECT_EQ(first->size(), NoiseHandshake::messageBytes);
    ASSERT_TRUE(responder.readMessage(*first));
    const auto second = responder.write();
    ASSERT_TRUE(second);
    ASSERT_TRUE(initiator.readMessage(*second));
    const auto i = initiator.split().value();
    const auto r = responder.split().value();
    // What one side sends with, the other receives with.
    EXPECT_TRUE(std::ranges::equal(i.send.bytes(), r.receive.bytes()));
    EXPECT_TRUE(std::ranges::equal(i.receive.bytes(), r.send.bytes()));
    // The directions need different keys because both count from 0: under one key, the first
    // frames each way would share a nonce.
    EXPECT_FALSE(std::ranges::equal(i.send.bytes(), i.receive.bytes()));
    EXPECT_EQ(i.hash, r.hash);
}

TEST(NoiseHandshake, ADifferentPrologueOrStaticKeyFailsTheFirstRead) {
    const Sides sides;
    auto initiator = sides.initiator();
    auto responder = sides.responder(test::bytesOf("pelorix/v1/other"));
    // The prologue is not sent but is mixed into the hash that the tag authenticates, so a
    // difference shows at the first read.
    EXPECT_FALSE(responder.readMessage(initiator.write().value()));
    // After the failed read the responder can neither answer nor produce keys.
    EXPECT_FALSE(responder.write());
    EXPECT_FALSE(responder.split());

    const Sides strangers;
    // This responder expects the right initiator but holds another static key than the one
    // addressed, so its shared secrets differ and the tag fails.
    auto stranger = NoiseHandshake::make(false, strangers.b.raw().bytes(), sides.a.publicKey(),
                                         Crypto::randomBytes(32), prologue)
                        .value();
    EXPECT_FALSE(stranger.readMessage(sides.initiator().write().value()));
}

TEST(NoiseHandshake, StepsOutOfTurnOrTwiceAreRefused) {
    const Sides sides;
    auto initiator = sides.initiator();
    auto responder = sides.responder();
    EXPECT_FALSE(responder.write()); // the responder writes only after reading
    EXPECT_FALSE(initiator.split());
    // The garbage has the correct 48 bytes, so it is the turn that refuses it and not the size.
    EXPECT_FALSE(initiator.readMessage(std::vector<std::uint8_t>(48, 9))); // the initiator reads only after writing
    const auto first = initiator.write().value();
    EXPECT_FALSE(initiator.write()); // one message per side
    ASSERT_TRUE(responder.readMessage(first));
    EXPECT_FALSE(responder.readMessage(first));
    // The responder has read but not yet written, so its handshake is only half done.
    EXPECT_FALSE(responder.split());
    const auto second = responder.write().value();
    EXPECT_FALSE(responder.write());
    EXPECT_TRUE(initiator.readMessage(second)); // the refusals above changed nothing
    EXPECT_TRUE(initiator.split());
    EXPECT_TRUE(responder.split());
}

TEST(NoiseHandshake, AWrongSizeIsRefusedBeforeTheStateChanges) {
    const Sides sides;
    auto initiator = sides.initiator();
    auto responder = sides.responder();
    auto first = initiator.write().value();
    // One byte short and one byte long. The size is checked before any key is mixed in, so the
    // same responder can still read the true message afterwards.
    for (const std::size_t size : {47u, 49u}) {
        auto wrong = first;
        wrong.resize(size);
        EXPECT_FALSE(responder.readMessage(wrong)) << size;
    }
    EXPECT_TRUE(responder.readMessage(first));
}

TEST(NoiseHandshake, AFlippedTagBitBreaksTheStateForGood) {
    // Bit 256 is the lowest bit of byte 32, where the tag starts; 323 is bit 3 of byte 40; 383 is
    // the top bit of byte 47, the last. The ephemeral key in bytes 0 to 31 stays intact.
    for (const std::size_t bit : {32u * 8, 40u * 8 + 3, 47u * 8 + 7}) {
        const Sides sides;
        auto initiator = sides.initiator();
        auto responder = sides.responder();
        const auto first = initiator.write().value();
        auto flipped = first;
        // The byte is bit / 8 and the place in it bit % 8: 323 gives byte 40 and mask 0x08.
        flipped[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
        EXPECT_FALSE(responder.readMessage(flipped)) << bit;
        EXPECT_FALSE(responder.readMessage(first)) << bit; // a failed 48-byte read leaves it unusable
        EXPECT_FALSE(responder.write()) << bit;
    }
}

TEST(NoiseHandshake, AnInitiatorWhoseSecondReadFailsSplitsNothing) {
    const Sides sides;
    auto initiator = sides.initiator();
    auto responder = sides.responder();
    ASSERT_TRUE(responder.readMessage(initiator.write().value()));
    auto second = responder.write().value();
    // Changes the last byte of the tag. The responder has finished by now, so only the initiator
    // can notice.
    second.back() ^= 1;
    EXPECT_FALSE(initiator.readMessage(second));
    EXPECT_FALSE(initiator.split());
}

TEST(NoiseHandshake, ALowOrderEphemeralKeyIsRefused) {
    const Sides sides;
    auto responder = sides.responder();
    // The point of order 8 with u = 1 gives an all-zero shared secret; so does u = 0.
    for (const auto* point : {"0100000000000000000000000000000000000000000000000000000000000000",
                              "0000000000000000000000000000000000000000000000000000000000000000"}) {
        auto message = unhex(point);
        // Filled up with zeros to the full 48 bytes, so the message is not turned away for its
        // size.
        message.resize(NoiseHandshake::messageBytes);
        // A new responder for each point, because a failed read would make the second refusal
        // meaningless.
        auto fresh = sides.responder();
        EXPECT_FALSE(fresh.readMessage(message)) << point;
    }
}

TEST(NoiseHandshake, KeysOfTheWrongLengthMakeNoState) {
    const auto key = Crypto::randomBytes(32);
    const auto shortKey = Crypto::randomBytes(31);
    // One wrong length at a time: the own static key, the partner's public key, then the ephemeral
    // key. The last line shows that 32 bytes in each place are accepted, even with an empty
    // prologue.
    EXPECT_FALSE(NoiseHandshake::make(true, shortKey, key, key, {}));
    EXPECT_FALSE(NoiseHandshake::make(true, key, shortKey, key, {}));
    EXPECT_FALSE(NoiseHandshake::make(true, key, key, Crypto::randomBytes(33), {}));
    EXPECT_TRUE(NoiseHandshake::make(true, key, key, key, {}));
}

TEST(FrameCrypto, NonceIsFourZerosAndTheCounterLittleEndian) {
    const auto nonce = FrameCrypto::nonce(1);
    // Counter 1 puts the 01 in byte 4, straight after the four zero bytes; the eight counter bytes
    // complete the 12-byte nonce.
    EXPECT_EQ(std::vector<std::uint8_t>(nonce.begin(), nonce.end()), unhex("000000000100000000000000"));
    const auto key = Crypto::randomBytes(32);
    // 15 bytes cannot even hold the 16-byte tag.
    EXPECT_FALSE(FrameCrypto::open(key, 0, {}, Crypto::randomBytes(15)));
    const auto sealed = FrameCrypto::seal(key, 7, test::bytesOf("ad"), test::bytesOf("hi")).value();
    EXPECT_EQ(FrameCrypto::open(key, 7, test::bytesOf("ad"), sealed), test::bytesOf("hi"));
    // The counter and the associated data are not part of the sealed bytes, so both ends must
    // supply the same ones. Here 8 replaces 7, and then "da" replaces "ad", which keeps the length
    // and changes only the content.
    EXPECT_FALSE(FrameCrypto::open(key, 8, test::bytesOf("ad"), sealed));
    EXPECT_FALSE(FrameCrypto::open(key, 7, test::bytesOf("da"), sealed));
}

} // namespace
} // namespace pelorix
