// pelorix-relay: the relay server program. See RelayServer.h for the command line.
#include "relaycore/AccountRoutes.h"
#include "relaycore/PackFolder.h"
#include "relaycore/PostgresStore.h"
#include "relaycore/SqliteStore.h"
#include "relaycore/UsageRoutes.h"
#include "relaycore/UsageSqlite.h"
#include "RelayServer.h"
#include "WeatherSetup.h"

#include "pairing/Crypto.h"
#include "pairing/RelayMessage.h"
#include "pairing/WireBytes.h"
#include "platform/NumberText.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <sodium.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

// Returns the whole content of the file, or an empty array when it cannot be opened. Only a failed
// open writes to error; a file that opens but is empty also returns an empty array and leaves
// error as it was. A caller that accepts an empty file has to look at both, as the accounts file's
// check in main does.
QByteArray readAll(const QString& path, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return {};
    }
    return file.readAll();
}

// Prints the message to standard error and returns the exit status 2, so that main can report and
// leave in one statement, as in return fail(...). Standard output stays free for the two results a
// calling script may read: the password hash and the listening line.
int fail(const QString& message) {
    std::fprintf(stderr, "pelorix-relay: %s\n", qPrintable(message));
    return 2;
}

} // namespace

// Works in a fixed order: parse the command line, load the certificate and key, open the stores,
// build the optional routes, then the core and the server, and listen last. Each step that fails
// returns through fail, so no port is open while a setting is still unproved. The objects handed
// on by raw pointer or reference are locals of this function, and those declared before the server
// are destroyed after it.
int main(int argc, char** argv) {
    // Qt's own event dispatcher: under a thousand pairs the GLib one spends a third of the relay's
    // time re-checking every socket each turn, and the forwarding latency doubles.
    if (qEnvironmentVariableIsEmpty("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
    // The variable above has to be in the environment before this line, because the application
    // object creates the event dispatcher. An empty QT_NO_GLIB counts as unset and is replaced; a
    // value the user gave is kept.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pelorix-relay"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The relay for paired Pelorix computers."));
    parser.addHelpOption();
    // The third argument names the option's value and so makes the option take one. The options
    // built without it, dev-lenient-limits and hash-password, are plain switches, asked for with
    // isSet alone.
    const QCommandLineOption listenOption(QStringLiteral("listen"), QStringLiteral("Address to listen on."),
                                          QStringLiteral("address"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("TCP port (0 picks a free one)."),
                                        QStringLiteral("port"));
    const QCommandLineOption certOption(QStringLiteral("cert"), QStringLiteral("TLS certificate chain (PEM)."),
                                        QStringLiteral("file"));
    const QCommandLineOption keyOption(QStringLiteral("key"), QStringLiteral("TLS private key (PEM)."),
                                       QStringLiteral("file"));
    const QCommandLineOption storeOption(QStringLiteral("store"), QStringLiteral("SQLite file of pairs and kept items."),
                                         QStringLiteral("file"));
    const QCommandLineOption postgresOption(
        QStringLiteral("postgres"),
        QStringLiteral("PostgreSQL connection setting (libpq keywords or URI, no password) of the store that several "
                       "relay processes share, in place of --store."),
        QStringLiteral("conninfo"));
    const QCommandLineOption passwordFileOption(
        QStringLiteral("postgres-password-file"),
        QStringLiteral("File whose first line is the PostgreSQL password (else PGPASSWORD or the password file)."),
        QStringLiteral("file"));
    const QCommandLineOption codeOption(QStringLiteral("dev-invite-code"),
                                        QStringLiteral("Development: give every invite this code."),
                                        QStringLiteral("code"));
    const QCommandLineOption lenientOption(QStringLiteral("dev-lenient-limits"),
                                           QStringLiteral("Development: lift the per-address and global limits."));
    const QCommandLineOption usageOption(
        QStringLiteral("usage-store"),
        QStringLiteral("SQLite file of the daily usage totals (default: the store's name followed by \".usage\")."),
        QStringLiteral("file"));
    const QCommandLineOption accountsOption(
        QStringLiteral("accounts"),
        QStringLiteral("JSON file of the accounts that may sign in and the packs each may see (none: no sign-in)."),
        QStringLiteral("file"));
    const QCommandLineOption packsOption(QStringLiteral("packs"),
                                         QStringLiteral("Folder of the preview packs' files, one folder per pack."),
                                         QStringLiteral("folder"));
    const QCommandLineOption hashOption(
        QStringLiteral("hash-password"),
        QStringLiteral("Read a password from standard input and print its hash for the accounts file."));
    parser.addOptions({listenOption, portOption, certOption, keyOption, storeOption, usageOption, accountsOption,
                       packsOption, codeOption, lenientOption, hashOption, postgresOption, passwordFileOption});
    const pelorix::relay::WeatherOptions weatherOptions;
    // The weather options have to join the parser before process runs, since process ends the
    // program itself on an option it does not know.
    weatherOptions.add(parser);
    parser.process(app);

    // Handled before the required options are checked, so --hash-password works alone, without an
    // address, a certificate or a store.
    if (parser.isSet(hashOption)) {
        std::string password;
        std::getline(std::cin, password);
        // getline removes the line feed but not a carriage return before it. Input ending in CR LF
        // would otherwise be hashed with one character more than the user typed.
        if (!password.empty() && password.back() == '\r') password.pop_back();
        auto hash = pelorix::relay::AccountRoutes::hashPassword(password);
        // Wiped before the result is looked at, so the refusal below and the success path both
        // leave with the buffer cleared. sodium_memzero is used because a compiler may drop a
        // plain memset on memory that is not read again.
        sodium_memzero(password.data(), password.size());
        if (!hash) return fail(QStringLiteral("a password must be 12 to 128 printable ASCII characters"));
        std::printf("%s\n", hash->c_str());
        return 0;
    }

    // The first name of each option goes into the message, giving for example "--listen is
    // required". The store is not in this list because it is a choice between two options, checked
    // next.
    for (const auto* required : {&listenOption, &portOption, &certOption, &keyOption})
        if (!parser.isSet(*required)) return fail(QStringLiteral("--%1 is required").arg(required->names().first()));
    const bool shared = parser.isSet(postgresOption);
    // Equal values mean that both options were given or neither was, and both cases are refused.
    // From here on, shared alone tells which store is in use.
    if (shared == parser.isSet(storeOption)) return fail(QStringLiteral("give either --store or --postgres"));
    if (shared && parser.isSet(usageOption))
        return fail(QStringLiteral("--usage-store goes with --store: with --postgres the totals are in the database"));
    QHostAddress address;
    if (!address.setAddress(parser.value(listenOption))) return fail(QStringLiteral("--listen needs an IP address"));
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    // Text that is no unsigned number, such as "-1" or an empty value, clears portOk. "70000"
    // parses but exceeds 65535, so it needs the second test. Zero passes and lets the system pick
    // the port. The range check also makes the later cast to quint16 lossless.
    if (!portOk || port > 65535) return fail(QStringLiteral("--port needs a number from 0 to 65535"));

    QString error;
    const QByteArray certText = readAll(parser.value(certOption), error);
    if (certText.isEmpty()) return fail(QStringLiteral("cannot read the certificate: %1").arg(error));
    const QByteArray keyText = readAll(parser.value(keyOption), error);
    if (keyText.isEmpty()) return fail(QStringLiteral("cannot read the key: %1").arg(error));
    const QList<QSslCertificate> chain = QSslCertificate::fromData(certText, QSsl::Pem);
    if (chain.isEmpty()) return fail(QStringLiteral("the certificate file holds no PEM certificate"));
    QSslKey key(keyText, QSsl::Ec, QSsl::Pem);
    // The key's algorithm has to be named when it is parsed, and a wrong guess gives a null key.
    // EC is tried first, then RSA; only when both fail is the file refused.
    if (key.isNull()) key = QSslKey(keyText, QSsl::Rsa, QSsl::Pem);
    if (key.isNull()) return fail(QStringLiteral("the key file holds no PEM EC or RSA private key"));

    pelorix::relay::Settings settings;
    if (parser.isSet(codeOption)) {
        const std::string code = parser.value(codeOption).toStdString();
        // Checked before it reaches the settings, so a malformed code stops the start instead of
        // being given out with every invite.
        if (!pelorix::RelayMessage::valid("code", code))
            return fail(QStringLiteral("--dev-invite-code needs 8 characters of the invite-code alphabet"));
        settings.fixedCode = code;
        std::fprintf(stderr, "pelorix-relay: development: every invite gets the same code\n");
    }
    if (parser.isSet(lenientOption)) {
        settings.limits = pelorix::relay::Limits::lenient();
        std::fprintf(stderr, "pelorix-relay: development: per-address and global limits lifted\n");
    }

    std::string storeError;
    std::unique_ptr<pelorix::relay::RelayStore> store;
    std::unique_ptr<pelorix::relay::RelayStore> writes;
    std::unique_ptr<pelorix::relay::UsageStore> usageStore;
    pelorix::relay::PostgresStore* sharedStore = nullptr;
    std::unique_ptr<pelorix::relay::PostgresStore> routesStore;
    // Stays null over SQLite. Over PostgreSQL it points at the object routesStore owns, and it
    // stays valid when that ownership moves to the server further down, since the object itself
    // does not move.
    pelorix::relay::PostgresStore* routeCounts = nullptr; // the routes' thread's connection
    std::string node; // this process among those sharing the PostgreSQL store
    if (shared) {
        if (parser.isSet(passwordFileOption)) {
            // Read here and handed to libpq through this process's environment: never on a command
            // line, where every user of the machine could read it.
            const QByteArray text = readAll(parser.value(passwordFileOption), error);
            if (text.isEmpty())
                return fail(QStringLiteral("cannot read the PostgreSQL password file: %1").arg(error));
            // Only the first line counts: a file holding "abc", a line break and a note gives
            // "abc". A carriage return left by a CR LF ending is cut off next. The variable has to
            // be set before the first open below, because libpq reads it when it connects.
            QByteArray password = text.split('\n').first();
            if (password.endsWith('\r')) password.chop(1);
            qputenv("PGPASSWORD", password);
            sodium_memzero(password.data(), static_cast<std::size_t>(password.size()));
        }
        const std::string conninfo = parser.value(postgresOption).toStdString();
        auto opened = pelorix::relay::PostgresStore::open(conninfo, storeError);
        if (!opened)
            return fail(QStringLiteral("cannot use the PostgreSQL store: %1").arg(QString::fromStdString(storeError)));
        // Taken before the move, which leaves opened empty. The raw pointer keeps the PostgreSQL
        // type that settings.shared and join are given, while store owns the same object through
        // its base type.
        sharedStore = opened.get();
        store = std::move(opened);
        // A connection of its own for the writer, separate from the one store holds.
        writes = pelorix::relay::PostgresStore::open(conninfo, storeError);
        if (!writes)
            return fail(QStringLiteral("cannot use the PostgreSQL store: %1").arg(QString::fromStdString(storeError)));
        usageStore = pelorix::relay::UsagePostgres::open(conninfo, storeError);
        if (!usageStore)
            return fail(QStringLiteral("cannot use the PostgreSQL store: %1").arg(QString::fromStdString(storeError)));
        settings.shared = sharedStore;
        // Eight random bytes become 16 hexadecimal digits. The name is new at each start, and the
        // same one goes to the routes recorded below and to the mesh, so a route found in the
        // database matches the process listening under that name.
        node = pelorix::WireBytes::hex(pelorix::Crypto::randomBytes(8));
        // A room and its code are found by the other processes until the room expires.
        // Told on the store thread, with its connection, which is always the shared store's.
        settings.roomMade = [&node](pelorix::relay::RelayStore& on, const std::string& room, const std::string& code,
                                    std::int64_t expiresAt) {
            auto* routes = dynamic_cast<pelorix::relay::PostgresStore*>(&on);
            return routes && routes->addRoute("r:" + room, node, expiresAt / 1000) &&
                   routes->addRoute("c:" + code, node, expiresAt / 1000);
        };
        settings.offLoop = true;
        // The routes that keep state of their own run whole on a thread of theirs, with this
        // connection for their shared counts and sessions.
        routesStore = pelorix::relay::PostgresStore::open(conninfo, storeError);
        if (!routesStore)
            return fail(QStringLiteral("cannot use the PostgreSQL store: %1").arg(QString::fromStdString(storeError)));
        routeCounts = routesStore.get();
    } else {
        // The whole file is read once before anything is served from it: a damaged store is refused
        // here rather than answering "no such pair" to the pairs it can no longer read.
        const std::string storePath = parser.value(storeOption).toStdString();
        store = pelorix::relay::SqliteStore::open(storePath, storeError);
        if (!store) return fail(QStringLiteral("cannot use the store: %1").arg(QString::fromStdString(storeError)));
        // The writer thread's own connection to the same file.
        writes = pelorix::relay::SqliteStore::open(storePath, storeError, false);
        if (!writes) return fail(QStringLiteral("cannot use the store: %1").arg(QString::fromStdString(storeError)));
        // Without --usage-store the name is built from the store's: "relay.db" gives
        // "relay.db.usage".
        const QString usagePath = parser.isSet(usageOption) ? parser.value(usageOption)
                                                            : parser.value(storeOption) + QStringLiteral(".usage");
        usageStore = pelorix::relay::UsageSqlite::open(usagePath.toStdString(), storeError);
        if (!usageStore)
            return fail(QStringLiteral("cannot use the usage store: %1").arg(QString::fromStdString(storeError)));
    }
    pelorix::relay::UsageRoutes usage(*usageStore);
    usage.setSharedCounts(routeCounts);
    settings.usage = &usage;

    std::unique_ptr<pelorix::relay::PackFolder> packFolder;
    if (parser.isSet(packsOption)) {
        // Opened before the accounts, which are given a plain pointer to it. Without --packs that
        // pointer is null.
        packFolder = pelorix::relay::PackFolder::open(parser.value(packsOption).toStdString(), storeError);
        if (!packFolder)
            return fail(QStringLiteral("cannot open the packs folder: %1").arg(QString::fromStdString(storeError)));
    }
    std::optional<pelorix::relay::AccountRoutes> accounts;
    if (parser.isSet(accountsOption)) {
        const QByteArray text = readAll(parser.value(accountsOption), error);
        // An empty text alone is not a read failure here. Earlier read errors have all ended the
        // program, so error is still empty unless this open failed. An empty file therefore goes
        // on to readAccounts, which decides about it.
        if (text.isEmpty() && !error.isEmpty())
            return fail(QStringLiteral("cannot read the accounts file: %1").arg(error));
        auto list = pelorix::relay::AccountRoutes::readAccounts(std::string_view(text.constData(), text.size()),
                                                                  storeError);
        if (!list) return fail(QStringLiteral("the accounts file is refused: %1").arg(QString::fromStdString(storeError)));
        // The count has to be printed before the list is moved into the accounts object on the
        // next line.
        std::fprintf(stderr, "pelorix-relay: %zu accounts may sign in\n", list->size());
        accounts.emplace(std::move(*list), packFolder.get(),
                         [](std::size_t n) { return pelorix::Crypto::randomBytes(n); });
        accounts->setLog([](const std::string& line) { std::fprintf(stderr, "pelorix-relay: %s\n", line.c_str()); });
        accounts->setSharedCounts(routeCounts);
        accounts->setSharedSessions(routeCounts);
        settings.accounts = &*accounts;
    }

    std::unique_ptr<pelorix::relay::WeatherService> weather;
    // make returns an empty text when there is nothing to refuse. weather may still be null after
    // that, hence the separate test below before its routes are used.
    if (const QString refused = weatherOptions.make(parser, parser.isSet(lenientOption), weather); !refused.isEmpty())
        return fail(refused);
    if (weather) {
        weather->routes.setSharedCounts(routeCounts);
        settings.weather = &weather->routes;
    }

    // Over PostgreSQL, what a pair's messages read is read ahead of them on the writer's thread, many
    // pairs in one statement, so that the loop never waits for a database across the network.
    std::optional<pelorix::relay::ReadAhead> ahead;
    if (shared) ahead.emplace(*store);
    // The core works through the read-ahead layer when there is one and otherwise directly on the
    // store. The choice yields a reference, so nothing is copied and both objects have to outlive
    // the core. The settings are complete by this line; nothing changes them afterwards.
    pelorix::relay::RelayCore core(ahead ? static_cast<pelorix::relay::RelayStore&>(*ahead) : *store, settings,
                                   [](std::size_t n) { return pelorix::Crypto::randomBytes(n); });
    core.setLog([](const std::string& line) { std::fprintf(stderr, "pelorix-relay: %s\n", line.c_str()); });
    // The server gets a plain pointer to the writer's connection; writes keeps the ownership.
    pelorix::relay::RelayServer server(core, chain.first(), key, writes.get());
    if (ahead) server.readAhead(&*ahead);
    std::unique_ptr<pelorix::relay::Mesh> mesh;
    if (shared) {
        mesh = std::make_unique<pelorix::relay::Mesh>(parser.value(postgresOption).toStdString(), node);
        // The mesh is started before the server joins it and before the port opens, so a process
        // that cannot hear the others takes no clients.
        if (!mesh->start(storeError))
            return fail(QStringLiteral("cannot listen on the PostgreSQL store: %1").arg(QString::fromStdString(storeError)));
        auto claims = pelorix::relay::PostgresStore::open(parser.value(postgresOption).toStdString(), storeError);
        // The second connection is tried only if the first opened. A failure of either leaves
        // tasks null, so one test covers both, and storeError still holds the message of the one
        // that failed.
        auto tasks = claims ? pelorix::relay::PostgresStore::open(parser.value(postgresOption).toStdString(), storeError)
                            : nullptr;
        if (!tasks)
            return fail(QStringLiteral("cannot use the PostgreSQL store: %1").arg(QString::fromStdString(storeError)));
        // Ownership of the three connections passes to the server, and routesStore is empty
        // afterwards. The mesh and the shared store are only lent.
        server.join(mesh.get(), *sharedStore, std::move(claims), std::move(tasks), std::move(routesStore));
        std::fprintf(stderr, "pelorix-relay: sharing the PostgreSQL store as process %s\n", node.c_str());
    }
    if (!server.listen(address, static_cast<quint16>(port)))
        return fail(QStringLiteral("cannot listen: %1").arg(server.errorString()));
    // The port is asked of the server, not taken from the option, because with --port 0 the real
    // number is known only after listen.
    const std::string where = address.toString().toStdString() + ":" + pelorix::NumberText::integerText(server.port());
    std::printf("pelorix-relay listening on %s\n", where.c_str());
    // Standard output is buffered when it goes to a pipe or a file. Without the flush, a program
    // waiting for this line to learn the port could wait until the relay ends.
    std::fflush(stdout);
    std::fprintf(stderr, "pelorix-relay: listening on %s\n", where.c_str());

    // Every acknowledged write is already durable, so the default end on SIGTERM loses nothing: a
    // post whose commit had not ended was not answered, and its sender posts it again.
    return app.exec();
}
