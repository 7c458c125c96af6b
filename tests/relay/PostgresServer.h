#pragma once
// A PostgreSQL server of the tests' own: made with initdb in a temporary folder, listening on a free
// port of 127.0.0.1 with a password, and removed at the end. The server refuses to run as root, so
// under root (as in CI) its programs run as the system's postgres user. It is started once per
// test program; each test takes a database of its own. When it cannot start, the tests that need
// it fail with what went wrong: they are never skipped.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>

#include <pwd.h>
#include <unistd.h>

namespace pelorix::test {

class PostgresServer {
  public:
    static constexpr const char* password = "relay-test-password-2c9f";

    // The one server of the program, started on first use; null with `error` set when it cannot run.
    static PostgresServer* get(std::string& error) {
        static PostgresServer* server = nullptr;
        static std::string failed;
        if (!server && failed.empty()) {
            auto* made = new PostgresServer;
            if (made->start(failed)) {
                server = made;
                struct End : ::testing::Environment {
                    void TearDown() override {
                        if (server) server->stop();
                    }
                };
                ::testing::AddGlobalTestEnvironment(new End);
            } else {
                made->stop();
            }
        }
        error = failed;
        return server;
    }

    quint16 port = 0;
    QString folder;

    // The connection setting of a test's own schema (without the password, which the tests give
    // in the environment). A schema is made at once where a database takes a checkpoint.
    std::string conninfo(const std::string& schema) const {
        return "host=127.0.0.1 port=" + std::to_string(port) + " dbname=postgres user=relay connect_timeout=5 " +
               "options=-csearch_path=" + schema;
    }

    // A new empty schema; its name, or empty with `error`.
    std::string database(std::string& error) {
        static std::atomic<int> next = 0;
        const std::string name = "t" + std::to_string(::getpid()) + "_" + std::to_string(next++);
        if (!run(bin("psql"), {"-q", "-h", "127.0.0.1", "-p", QString::number(port), "-U", "relay", "-d", "postgres",
                              "-c", QString::fromStdString("CREATE SCHEMA " + name)},
                 error))
            return {};
        return name;
    }

    // Stops the server at once, as a crash would, keeping its files; `start` again brings it back on
    // the same port.
    bool halt(std::string& error) {
        return run(bin("pg_ctl"), {"-D", folder + "/data", "-m", "immediate", "-w", "stop"}, error);
    }
    bool resume(std::string& error) { return launch(error); }
    // The end of the server's log, for a failure's message.
    std::string logTail() const {
        QFile file(folder + "/server.log");
        if (!file.open(QIODevice::ReadOnly)) return {};
        const QByteArray all = file.readAll();
        return all.right(1500).toStdString();
    }

  private:
    QString binDir_;
    bool asPostgres_ = false;

    QString bin(const char* name) const { return binDir_ + "/" + name; }

    bool run(const QString& program, QStringList args, std::string& error, int timeoutMs = 60000) const {
        QProcess process;
        QString command = program;
        if (asPostgres_) {
            args.prepend(program);
            args = QStringList{"-u", "postgres", "--"} + args;
            command = "runuser";
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PGPASSWORD", password);
        // The server's messages in one language whatever the machine's locale.
        environment.insert("LC_ALL", "C");
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setWorkingDirectory(folder);
        process.start(command, args);
        if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            error = (command + " " + args.join(' ')).toStdString() + " failed: " +
                    QString::fromUtf8(process.readAll()).toStdString() + process.errorString().toStdString();
            return false;
        }
        return true;
    }

    bool start(std::string& error) {
        // The newest server installed.
        const QDir versions("/usr/lib/postgresql");
        for (const QString& version : versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            if (QFile::exists(versions.filePath(version + "/bin/initdb"))) binDir_ = versions.filePath(version + "/bin");
        if (binDir_.isEmpty()) {
            error = "no PostgreSQL server is installed (/usr/lib/postgresql/*/bin/initdb); tools/set-up installs it";
            return false;
        }
        asPostgres_ = ::geteuid() == 0;
        char pattern[] = "/tmp/pelorix-pg-XXXXXX";
        if (!::mkdtemp(pattern)) {
            error = "cannot make a temporary folder";
            return false;
        }
        folder = QString::fromLocal8Bit(pattern);
        if (asPostgres_) {
            const passwd* user = ::getpwnam("postgres");
            if (!user || ::chown(pattern, user->pw_uid, user->pw_gid) != 0) {
                error = "the server runs as the user postgres under root, and there is none to give " + folder.toStdString() + " to";
                return false;
            }
        }
        QFile pw(folder + "/pw");
        if (!pw.open(QIODevice::WriteOnly) || pw.write(password) < 0) {
            error = "cannot write the password file";
            return false;
        }
        pw.close();
        if (asPostgres_) {
            const passwd* user = ::getpwnam("postgres");
            if (::chown(QFile::encodeName(pw.fileName()).constData(), user->pw_uid, user->pw_gid) != 0) {
                error = "cannot give the password file to postgres";
                return false;
            }
        }
        if (!run(bin("initdb"), {"-D", folder + "/data", "-U", "relay", "--pwfile", folder + "/pw", "-A",
                                 "scram-sha-256", "-E", "UTF8", "--locale", "C", "--no-sync"},
                 error))
            return false;
        QFile::remove(folder + "/pw");
        // A port free a moment ago may be taken by another test program's server meanwhile.
        for (int tries = 0; tries < 3; ++tries) {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, 0)) {
                error = "no free port on 127.0.0.1";
                return false;
            }
            port = probe.serverPort();
            probe.close();
            if (launch(error)) return true;
        }
        return false;
    }

    bool launch(std::string& error) {
        // Durability of the machine's disk is not what these tests look at: fsync off keeps them
        // fast. The socket file goes in the folder, not in the system's.
        const QString options = "-c listen_addresses=127.0.0.1 -p " + QString::number(port) + " -k " + folder +
                                " -c fsync=off -c max_connections=200";
        return run(bin("pg_ctl"), {"-D", folder + "/data", "-o", options, "-l", folder + "/server.log", "-w", "-t", "30",
                                   "start"},
                   error);
    }

    void stop() {
        if (folder.isEmpty()) return;
        std::string ignored;
        if (QFile::exists(folder + "/data/postmaster.pid"))
            run(bin("pg_ctl"), {"-D", folder + "/data", "-m", "immediate", "-w", "stop"}, ignored);
        QDir(folder).removeRecursively();
        folder.clear();
    }
};

// What a test needs of the server: a database of its own, with the password in this process's
// environment (relay programs started by the test inherit it).
struct PostgresDatabase {
    std::string conninfo;
    PostgresServer* server = nullptr;

    // Fails the calling test (never skips it) when the server cannot run.
    static std::optional<PostgresDatabase> make() {
        std::string error;
        PostgresServer* server = PostgresServer::get(error);
        EXPECT_TRUE(server) << "the PostgreSQL server of the tests cannot start: " << error;
        if (!server) return std::nullopt;
        const std::string name = server->database(error);
        EXPECT_FALSE(name.empty()) << error;
        if (name.empty()) return std::nullopt;
        ::setenv("PGPASSWORD", PostgresServer::password, 1);
        return PostgresDatabase{server->conninfo(name), server};
    }
};

} // namespace pelorix::test
