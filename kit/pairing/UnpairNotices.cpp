/*
 * Signs notices that a pairing has ended, stores them as a JSON array and decides when the next
 * one may be posted. Ending a pairing loads the pair record and the identity, signs, merges the
 * result into the stored list and then removes the pair file. A kept notice later becomes a
 * request through body(), which applies the same field check as loading. NoticeSender does no
 * input or output: its owner asks due(), posts, and hands the outcome to answered().
 */
#include "pairing/UnpairNotices.h"

#include "pairing/PairStore.h"
#include "pairing/RelayMessage.h"
#include "pairing/Wire.h"
#include "pairing/WireBytes.h"
#include "platform/JSONText.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <system_error>

namespace pelorix {

namespace {

// Decodes the text fields into raw bytes and checks them against the route's own field types. The
// decoders insist on exact lengths: 32 hex digits for the pair, 43 base64url characters for the
// key and 86 for the signature.
std::optional<RelayMessage::Fields> routeFields(const UnpairNotice& notice) {
    auto pair = WireBytes::fromHex(notice.pair, 16);
    auto sk = WireBytes::fromBase64url(notice.sk, 32);
    auto sig = WireBytes::fromBase64url(notice.sig, 64);
    if (!pair || !sk || !sig) return std::nullopt;
    RelayMessage::Fields fields{{"v", std::int64_t{Wire::version}},
                                {"pair", std::move(*pair)},
                                {"sk", std::move(*sk)},
                                {"at", notice.at},
                                {"sig", std::move(*sig)}};
    // The loop follows the catalog's field list, so a field added to the route there needs an
    // entry in the map above as well.
    for (const auto& [name, type] : RelayCatalog::http().at("unpair").request)
        if (!RelayMessage::valid(type, fields.at(name))) return std::nullopt;
    return fields;
}

// Checks only that the members exist and have the right JSON kind; load() leaves the contents to
// routeFields().
std::optional<UnpairNotice> noticeOf(const nlohmann::json& value) {
    const auto* pair = JSONText::member(value, "pair");
    const auto* sk = JSONText::member(value, "sk");
    const auto at = JSONText::integerNumber(JSONText::member(value, "at"));
    const auto* sig = JSONText::member(value, "sig");
    if (!pair || !pair->is_string() || !sk || !sk->is_string() || !at || !sig || !sig->is_string())
        return std::nullopt;
    return UnpairNotice{pair->get<std::string>(), sk->get<std::string>(), *at, sig->get<std::string>()};
}

std::filesystem::path noticesOf(const std::filesystem::path& folder) {
    return folder / NoticeFile::fileName;
}

} // namespace

std::optional<UnpairNotice> UnpairNotice::sign(const PairRecord& record, const Identity& identity,
                                               std::int64_t atSeconds) {
    // The layout takes an unsigned time, and -1 would turn into the largest 64-bit value.
    if (atSeconds < 0) return std::nullopt;
    // The signature covers the raw pair bytes and this exact time, so the notice must carry the
    // same atSeconds to be verifiable.
    const auto signature = identity.sign(Wire::unpairLayout(record.pair, static_cast<std::uint64_t>(atSeconds)));
    if (!signature) return std::nullopt;
    return UnpairNotice{WireBytes::hex(record.pair), WireBytes::base64url(identity.sk()), atSeconds,
                        WireBytes::base64url(*signature)};
}

std::optional<std::string> UnpairNotice::body() const {
    const auto fields = routeFields(*this);
    if (!fields) return std::nullopt;
    return RelayMessage::request("unpair", *fields);
}

std::vector<UnpairNotice> NoticeFile::load(const std::filesystem::path& folder) {
    const auto bytes = AtomicFile::read(noticesOf(folder), maxBytes);
    if (!bytes) return {};
    const auto parsed = JSONText::parseJson(*bytes);
    if (!parsed || !parsed->is_array()) return {};
    std::vector<UnpairNotice> out;
    for (const auto& value : *parsed) {
        auto notice = noticeOf(value);
        // A damaged entry is skipped on its own and the others survive. The cap comes after this
        // filter, so bad entries take no places.
        if (notice && routeFields(*notice)) out.push_back(std::move(*notice));
    }
    if (out.size() > maxNotices) out.erase(out.begin(), out.end() - static_cast<std::ptrdiff_t>(maxNotices));
    return out;
}

Result<Done, StorageError> NoticeFile::save(const std::vector<UnpairNotice>& notices,
                                            const std::filesystem::path& folder) {
    if (notices.empty()) {
        std::error_code error;
        // Removing a file that does not exist sets no error, so saving an empty list twice
        // succeeds both times.
        std::filesystem::remove(noticesOf(folder), error);
        if (error) return fail(StorageError::system(error.value()));
        return Done{};
    }
    // The newest entries are at the end: with 10 notices and a cap of 8, writing starts at index
    // 2.
    const std::size_t from = notices.size() > maxNotices ? notices.size() - maxNotices : 0;
    std::string text = "[";
    for (std::size_t i = from; i < notices.size(); ++i) {
        const auto& notice = notices[i];
        // The comparison is with from, not 0; otherwise a shortened list would begin with a comma
        // and no longer parse.
        if (i > from) text += ',';
        text += JSONText::write({{"pair", notice.pair}, {"sk", notice.sk}, {"at", notice.at}, {"sig", notice.sig}});
    }
    text += ']';
    return AtomicFile::write(noticesOf(folder), text);
}

// Moves only the time and leaves the backoff as it is, so a failure after an early attempt
// continues the schedule.
void NoticeSender::soon(std::int64_t at) {
    if (!stopped_) nextAt_ = at;
}

NoticeSender::Answer NoticeSender::answered(std::optional<int> status, std::optional<std::int64_t> retrySeconds,
                                            double random, std::int64_t at) {
    // A 400 or 404 finishes the notice just as a 200 does. The backoff starts afresh and the next
    // notice is due at once.
    if (status == 200 || status == 400 || status == 404) {
        backoff_ = Backoff{};
        nextAt_ = at;
        return Answer::done;
    }
    if (status == 426) {
        // No method sets this back, so due() stays false from here on, whatever soon() is given.
        stopped_ = true;
        return Answer::needsUpdate;
    }
    // A missing, zero or negative hint counts as 0, and a long one is cut to an hour: 7200 becomes
    // 3600, passed on as 3600000 milliseconds. An absent status also ends up here, since it equals
    // none of the codes above.
    const std::int64_t hint = retrySeconds && *retrySeconds >= 1 ? std::min<std::int64_t>(*retrySeconds, 3600) : 0;
    nextAt_ = at + backoff_.next(random, hint * 1000);
    return Answer::retry;
}

Result<std::optional<UnpairNotice>, EndPairing::NoticeNotKept>
EndPairing::keepNotice(const std::filesystem::path& folder, const SecretStore& keys, std::int64_t atSeconds) {
    const auto record = PairFile::load(folder);
    // A pair file that is there but cannot be read may well hold a pairing: say that the partner
    // could not be told rather than that there was nothing to tell.
    if (!record) return fail(NoticeNotKept{});
    // The file was read and holds no pair, which is a success with nothing to send.
    if (!*record) return std::optional<UnpairNotice>();
    const auto identity = IdentityStore::load(keys);
    if (!identity) return fail(NoticeNotKept{});
    auto notice = UnpairNotice::sign(**record, *identity, atSeconds);
    if (!notice) return fail(NoticeNotKept{});
    auto notices = NoticeFile::load(folder);
    // Dropping the older notice and appending the new one moves this pair to the newest end, where
    // the cap reaches it last.
    std::erase_if(notices, [&](const UnpairNotice& kept) { return kept.pair == notice->pair; });
    notices.push_back(*notice);
    if (!NoticeFile::save(notices, folder)) return fail(NoticeNotKept{});
    return std::optional<UnpairNotice>(std::move(*notice));
}

Result<std::optional<UnpairNotice>, EndPairing::Error> EndPairing::unpair(const std::filesystem::path& folder,
                                                                          const SecretStore& keys,
                                                                          std::int64_t atSeconds) {
    // The notice has to come first, because it is built from the pair file that the next line
    // removes.
    auto kept = keepNotice(folder, keys, atSeconds);
    auto removed = PairFile::remove(folder);
    // A failed removal is reported ahead of a failed notice, and the notice may already be stored
    // by then. When only the notice failed, the caller gets an error although the pair is gone.
    if (!removed) return fail(Error{removed.problem()});
    if (!kept) return fail(Error{kept.problem()});
    return std::move(*kept);
}

Result<Done, StorageError> EndPairing::partnerEnded(const std::filesystem::path& folder) {
    return PairFile::remove(folder);
}

} // namespace pelorix
