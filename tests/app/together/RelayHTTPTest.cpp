// Posts to the relay's routes against a local HTTPS server.
#include "Fixture.h"
#include "together/RelayHTTP.h"

#include <gtest/gtest.h>

namespace pelorix {

// GoogleTest finds this overload through the namespace of RelayHTTP, so it stands outside the
// anonymous namespace below; it shapes what a failed comparison of answers prints. The body is cut
// to 80 bytes but its full size is always given, so a mismatch on a body of 200000 bytes stays
// readable.
void PrintTo(const RelayHTTP::Answer& answer, std::ostream* out) {
    *out << "{status " << (answer.status ? std::to_string(*answer.status) : "none") << ", body \""
         << answer.body.substr(0, 80) << (answer.body.size() > 80 ? "…" : "") << "\" (" << answer.body.size()
         << " bytes), retry " << (answer.retrySeconds ? std::to_string(*answer.retrySeconds) : "none") << "}";
}

namespace {

using linktest::HttpStub;
using Answer = RelayHTTP::Answer;

// Posts and runs the event loop until the answer comes.
Answer postAndWait(RelayHTTP& http, std::string_view route, std::string_view body) {
    // The optional tells an answer that has not come from the empty Answer, which several tests
    // expect as a real result.
    std::optional<Answer> answer;
    http.post(route, body, [&](Answer got) { answer = std::move(got); });
    // The event loop has not run since post(), so a value here means the callback was called from
    // inside it. This also holds for the posts that can reach no server.
    EXPECT_FALSE(answer) << "answered from inside the call";
    EXPECT_TRUE(linktest::waitFor([&] { return answer.has_value(); }));
    // If the wait ran out, this gives the empty Answer, but the expectation above has already
    // failed the test, so silence cannot pass for an expected Answer{}.
    return answer.value_or(Answer{});
}

TEST(RelayHTTP, RetryAfterIsAWholeSignedNumberAndNothingElse) {
    // One sign at most, then digits to the end of the text, with no blanks trimmed. The limits are
    // those of a signed 64-bit number: 9223372036854775807 still reads, and one more gives nothing
    // instead of wrapping or being clamped.
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {"120", 120},
        {"+7", 7},
        {"-5", -5},
        {"0", 0},
        {"007", 7},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"--5", std::nullopt},
        {"+-5", std::nullopt},
        {"120s", std::nullopt},
        {" 120", std::nullopt},
        {"120 ", std::nullopt},
        {"1 20", std::nullopt},
        {"1.5", std::nullopt},
        {"0x10", std::nullopt},
        {"Wed, 21 Oct 2026 07:28:00 GMT", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(RelayHTTP::retryAfter(text), expected) << '"' << text << '"';
}

TEST(RelayHTTP, TheHeaderHintComesFirstThenAnErrorBodysRetry) {
    const std::string limited = R"({"error":"rate_limited","limit":"items_waiting","retry":30})";
    // An absent header is nullopt and an empty one is "", which is present but does not read. Both
    // leave an error body to give the hint.
    struct Case {
        int status;
        std::optional<std::string_view> header;
        std::string body;
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        {429, "120", limited, 120},
        {429, "+7", limited, 7},
        {429, "-5", limited, -5},
        // A header that does not read leaves the body to tell.
        {429, "120 seconds", limited, 30},
        {503, "Wed, 21 Oct 2026 07:28:00 GMT", limited, 30},
        {503, "", limited, 30},
        {503, std::nullopt, limited, 30},
        // A success has no hint but its header's.
        {200, std::nullopt, R"({"error":"rate_limited","retry":30})", std::nullopt},
        {200, "15", "{}", 15},
        // A body that is no relay error, or an error without "retry", gives nothing.
        {503, std::nullopt, R"({"retry":30})", std::nullopt},
        {503, std::nullopt, R"({"error":"rate_limited","retry":"30"})", std::nullopt},
        {503, std::nullopt, R"({"error":"rate_limited"})", std::nullopt},
        {503, std::nullopt, "", std::nullopt},
    };
    // The body's 30 differs from every number in the headers, so the result tells its source: 429
    // with "+7" gives 7, while 429 with "120 seconds" falls back to 30.
    for (const auto& c : cases)
        EXPECT_EQ(RelayHTTP::retryHint(c.status, c.header, c.body), c.expected)
            << c.status << " " << c.header.value_or("(none)") << " " << c.body;
}

TEST(RelayHTTP, PostsTheBodyAndKeepsNoCookie) {
    HttpStub server;
    // Path=/ makes the cookie valid for every route on this host, so a client that kept cookies
    // would send it with the second post.
    server.replies.push_back({200, {{"Set-Cookie", "session=1; Path=/"}}, R"({"room":"x"})"});
    RelayHTTP http(linktest::endpointAt(server.port()));
    const Answer first = postAndWait(http, "redeem", R"({"v":1,"code":"7K3M9QXR"})");
    // A 200 without a Retry-After header carries no hint, and the body comes back byte for byte.
    EXPECT_EQ(first, (Answer{200, R"({"room":"x"})", std::nullopt}));
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].method, "POST");
    EXPECT_EQ(server.requests[0].path, "/v1/redeem");
    EXPECT_EQ(server.requests[0].headers["content-type"], "application/json");
    EXPECT_EQ(server.requests[0].body, R"({"v":1,"code":"7K3M9QXR"})");

    // Only the request matters here, so the answer to this second post is not looked at.
    postAndWait(http, "invite", "{}");
    ASSERT_EQ(server.requests.size(), 2u);
    EXPECT_EQ(server.requests[1].path, "/v1/invite");
    EXPECT_FALSE(server.requests[1].headers.contains("cookie"));
}

TEST(RelayHTTP, ARedirectionIsTheAnswer) {
    HttpStub server;
    // The target is the same stub with the same certificate, so a redirection that was followed
    // would show up as a second entry in server.requests.
    const QByteArray elsewhere = "https://127.0.0.1:" + QByteArray::number(server.port()) + "/v1/elsewhere";
    server.replies.push_back({302, {{"Location", elsewhere}}, R"({"moved":true})"});
    RelayHTTP http(linktest::endpointAt(server.port()));
    const Answer answer = postAndWait(http, "redeem", "{}");
    EXPECT_EQ(answer.status, 302);
    EXPECT_EQ(answer.body, R"({"moved":true})");
    // Gives a followed redirection time to arrive; counted at once, the requests could be one
    // merely because the second was still on its way.
    linktest::settle(50);
    EXPECT_EQ(server.requests.size(), 1u);
}

TEST(RelayHTTP, BodiesOverTheCapAreDroppedAndTheStatusKept) {
    HttpStub server;
    // The cap is inclusive: a body of exactly bodyMax bytes is delivered whole, and one byte more
    // gives an empty body, not a shortened one.
    const QByteArray atCap(RelayHTTP::bodyMax, 'a');
    const QByteArray over(RelayHTTP::bodyMax + 1, 'b');
    const QByteArray far(200000, 'c');
    server.replies.push_back({200, {}, atCap});
    server.replies.push_back({200, {}, over});
    // A body far over the cap, with a hint in the header: the 9 must survive although the body is
    // dropped.
    server.replies.push_back({404, {{"Retry-After", "9"}}, far});
    RelayHTTP http(linktest::endpointAt(server.port()));
    // The stub's replies are used in the order they were queued, so these three posts meet the
    // body at the cap, the one just over it and the far larger one.
    EXPECT_EQ(postAndWait(http, "redeem", "{}"), (Answer{200, atCap.toStdString(), std::nullopt}));
    EXPECT_EQ(postAndWait(http, "redeem", "{}"), (Answer{200, "", std::nullopt}));
    EXPECT_EQ(postAndWait(http, "redeem", "{}"), (Answer{404, "", 9}));
}

TEST(RelayHTTP, RefusalsCarryTheirStatusBodyAndHint) {
    HttpStub server;
    // Header and body disagree on purpose, 30 against 99, so that the hint shows which of them was
    // used.
    server.replies.push_back({429, {{"Retry-After", "30"}}, R"({"error":"rate_limited","retry":99})"});
    server.replies.push_back({503, {{"Retry-After", "Wed, 21 Oct 2026 07:28:00 GMT"}}, R"({"error":"rate_limited","retry":12})"});
    server.replies.push_back({400, {}, R"({"error":"bad_request"})"});
    RelayHTTP http(linktest::endpointAt(server.port()));
    // The body is handed on unchanged, with its own retry of 99, even though the header's 30
    // became the hint.
    EXPECT_EQ(postAndWait(http, "invite", "{}"), (Answer{429, R"({"error":"rate_limited","retry":99})", 30}));
    // The header holds a date, which does not read as a number, so the hint is the body's 12.
    EXPECT_EQ(postAndWait(http, "invite", "{}"), (Answer{503, R"({"error":"rate_limited","retry":12})", 12}));
    EXPECT_EQ(postAndWait(http, "invite", "{}"), (Answer{400, R"({"error":"bad_request"})", std::nullopt}));
}

TEST(RelayHTTP, NoAnswerGivesTheEmptyAnswer) {
    HttpStub server;
    // An unknown route, no relay configured, and a base that is not https reach no server.
    RelayHTTP known(linktest::endpointAt(server.port()));
    // Answer{} has no status, an empty body and no hint. It still has to come through the callback
    // and from the event loop, as postAndWait checks.
    EXPECT_EQ(postAndWait(known, "nowhere", "{}"), Answer{});
    RelayHTTP none(RelayOrigin::Endpoint{std::nullopt, RelayOrigin::trust({})});
    EXPECT_EQ(postAndWait(none, "redeem", "{}"), Answer{});
    RelayHTTP plain(RelayOrigin::Endpoint{QUrl("http://127.0.0.1:" + QString::number(server.port())), RelayOrigin::trust({})});
    EXPECT_EQ(postAndWait(plain, "redeem", "{}"), Answer{});
    EXPECT_TRUE(server.requests.empty());

    // A relay whose certificate is not trusted is not talked to.
    RelayHTTP untrusted(linktest::endpointAt(server.port(), false));
    // The certificate is refused during the TLS handshake, before any HTTP is sent, so the stub
    // records no request.
    EXPECT_EQ(postAndWait(untrusted, "redeem", "{}"), Answer{});
    EXPECT_TRUE(server.requests.empty());

    // Nobody listening.
    const quint16 closedPort = [] {
        // Listening on port 0 lets the system pick a free port. The probe closes when the lambda
        // returns, which leaves a port number with no listener behind it.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }();
    RelayHTTP refused(linktest::endpointAt(closedPort));
    EXPECT_EQ(postAndWait(refused, "redeem", "{}"), Answer{});
}

TEST(RelayHTTP, ARelayThatSaysNothingTimesOut) {
    linktest::SilentServer server;
    // Each of the two clients has one limit at 100 ms and the other at many seconds, so an early
    // end can only come from the short one: first the idle limit, then the limit on the whole
    // request.
    RelayHTTP idle(linktest::endpointAt(server.port()), RelayHTTPTimeouts{std::chrono::milliseconds(100), std::chrono::seconds(30)});
    EXPECT_EQ(postAndWait(idle, "redeem", "{}"), Answer{});
    RelayHTTP total(linktest::endpointAt(server.port()), RelayHTTPTimeouts{std::chrono::seconds(15), std::chrono::milliseconds(100)});
    EXPECT_EQ(postAndWait(total, "redeem", "{}"), Answer{});
}

} // namespace
} // namespace pelorix
