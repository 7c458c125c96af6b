/*
 * Keeps secrets as libsecret items and turns every outcome into a Result. Each operation opens its
 * own connection, builds a table of attributes to match on, makes one blocking call and looks at
 * the error before anything else it returned. Operations on one key check the name first, so a bad
 * name fails before the service is contacted. What GLib allocates is held by owners that release
 * it on every return path.
 */
#include "platform/keychain/KeychainKeyStore.h"

#include <libsecret/secret.h>
#include <string>

namespace pelorix {

namespace {

// Built on first use and kept for the life of the process, so the pointer stays valid. With
// SECRET_SCHEMA_NONE the schema's name is matched too: an item stored under another schema name is
// not found even if its service and account agree.
const SecretSchema* schema() {
    static const SecretSchema made = [] {
        SecretSchema s{};
        s.name = "com.tandry.pelorix";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[2] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &made;
}

// Owns what libsecret and GLib hand back.
struct ErrorHolder {
    // Must be null before the call; GLib sets it only on failure, so non-null afterwards marks
    // one.
    GError* error = nullptr;
    ~ErrorHolder() {
        if (error) g_error_free(error);
    }
};

struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using ServiceRef = std::unique_ptr<SecretService, Unref>;

struct ValueUnref {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};

struct TableUnref {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using Attributes = std::unique_ptr<GHashTable, TableUnref>;

// A service that cannot be reached at all (no session bus, no Secret Service on it) is unavailable;
// a refusal of the service itself, or a prompt the user dismissed, is the keychain's answer.
KeyStoreError errorOf(const GError* error) {
    // Cancellation shares the G_IO_ERROR domain with transport failures, so its code singles it
    // out: G_IO_ERROR_CLOSED gives unavailable, G_IO_ERROR_CANCELLED gives keychain, as does an
    // error of any other domain but G_DBUS_ERROR.
    const bool unavailable =
        error->domain == G_DBUS_ERROR || (error->domain == G_IO_ERROR && error->code != G_IO_ERROR_CANCELLED);
    return {unavailable ? KeyStoreError::Kind::unavailable : KeyStoreError::Kind::keychain,
            static_cast<std::int32_t>(error->code)};
}

Result<ServiceRef, KeyStoreError> connect() {
    ErrorHolder holder;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &holder.error);
    // Without a service to talk to, whatever the reason (no bus, a bus that cannot be launched, no
    // Secret Service on it), the keychain is unavailable.
    if (!service)
        return fail(KeyStoreError{KeyStoreError::Kind::unavailable, holder.error ? holder.error->code : 0});
    return ServiceRef(service);
}

// The table frees its keys and values with g_free, so it gets copies of both; g_strndup takes a
// length because a string_view need not end in a zero. Without a name, items match whatever their
// account.
Attributes attributes(std::optional<std::string_view> name) {
    Attributes table(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
    g_hash_table_insert(table.get(), g_strdup("service"),
                        g_strndup(KeychainKeyStore::service.data(), KeychainKeyStore::service.size()));
    if (name) g_hash_table_insert(table.get(), g_strdup("account"), g_strndup(name->data(), name->size()));
    return table;
}

KeyStoreError badName() {
    return {KeyStoreError::Kind::badName, 0};
}

} // namespace

Result<std::optional<SecretBytes>, KeyStoreError> KeychainKeyStore::read(std::string_view name) const {
    if (!KeyStores::isName(name)) return fail(badName());
    auto secrets = connect();
    if (!secrets) return fail(secrets.problem());
    ErrorHolder holder;
    const auto query = attributes(name);
    std::unique_ptr<SecretValue, ValueUnref> value(
        secret_service_lookup_sync(secrets->get(), schema(), query.get(), nullptr, &holder.error));
    // The value is null after a failure as well as for a missing item, so the error is tested
    // first.
    if (holder.error) return fail(errorOf(holder.error));
    if (!value) return std::optional<SecretBytes>();
    gsize length = 0;
    const gchar* data = secret_value_get(value.get(), &length);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
    // Copies the bytes while value still owns them; an empty secret gives an empty SecretBytes,
    // distinct from the empty optional of a missing item.
    return std::optional<SecretBytes>(SecretBytes(bytes, bytes + length));
}

Result<Done, KeyStoreError> KeychainKeyStore::write(std::string_view name, const SecretBytes& secret) const {
    if (!KeyStores::isName(name)) return fail(badName());
    auto secrets = connect();
    if (!secrets) return fail(secrets.problem());
    std::unique_ptr<SecretValue, ValueUnref> value(
        secret_value_new(reinterpret_cast<const gchar*>(secret.data()), static_cast<gssize>(secret.size()),
                         "application/octet-stream"));
    const std::string label = "Pelorix " + std::string(name);
    ErrorHolder holder;
    // An item with the same service and account is replaced, so the key holds exactly these bytes.
    const gboolean stored =
        secret_service_store_sync(secrets->get(), schema(), attributes(name).get(), SECRET_COLLECTION_DEFAULT,
                                  label.c_str(), value.get(), nullptr, &holder.error);
    if (holder.error) return fail(errorOf(holder.error));
    // A refusal that came without an error has no code to pass on, hence 0.
    if (!stored) return fail(KeyStoreError{KeyStoreError::Kind::keychain, 0});
    return Done{};
}

Result<Done, KeyStoreError> KeychainKeyStore::remove(std::string_view name) const {
    if (!KeyStores::isName(name)) return fail(badName());
    auto secrets = connect();
    if (!secrets) return fail(secrets.problem());
    ErrorHolder holder;
    // False without an error: there was nothing to remove.
    secret_service_clear_sync(secrets->get(), schema(), attributes(name).get(), nullptr, &holder.error);
    if (holder.error) return fail(errorOf(holder.error));
    return Done{};
}

Result<Done, KeyStoreError> KeychainKeyStore::deleteAll() const {
    auto secrets = connect();
    if (!secrets) return fail(secrets.problem());
    ErrorHolder holder;
    secret_service_clear_sync(secrets->get(), schema(), attributes(std::nullopt).get(), nullptr,
                              &holder.error);
    if (holder.error) return fail(errorOf(holder.error));
    return Done{};
}

// The folder matters only for a debug run. Making the keychain store contacts nothing, so an
// unavailable service shows up at the first operation.
std::unique_ptr<KeyStore> KeyStores::make(bool debug, const std::filesystem::path& folder) {
    if (debug) return std::make_unique<FileKeyStore>(folder);
    return std::make_unique<KeychainKeyStore>();
}

} // namespace pelorix
