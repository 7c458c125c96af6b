/*
 * Builds the one endpoint the relay connections use, from two configured texts: a parsed base
 * address and a TLS configuration that verifies the peer. deployed() makes it on its first call
 * and keeps it, so later changes to the settings or the environment have no effect. address() then
 * joins a path onto the base on each call.
 */
#include "together/RelayOrigin.h"

#include <QSettings>
#include <QSslCertificate>
#include <QtGlobal>

namespace pelorix::RelayOrigin {
namespace {

// A variable that is set wins even when it is empty, so an empty one can switch off a stored base
// address.
QString configured(const char* variable, const char* key) {
    if (qEnvironmentVariableIsSet(variable)) return qEnvironmentVariable(variable);
    return QSettings().value(QLatin1String(key)).toString();
}

} // namespace

std::optional<QUrl> parseBase(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return std::nullopt;
    return url;
}

QSslConfiguration trust(const QString& caFile) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!caFile.isEmpty()) {
        // FixedString takes the name literally, so a "*" or "[" in it does not act as a pattern.
        const auto extra = QSslCertificate::fromPath(caFile, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
        if (extra.isEmpty())
            qWarning("The relay's CA certificate file %s holds no certificate", qPrintable(caFile));
        tls.addCaCertificates(extra);
    }
    return tls;
}

const Endpoint& deployed() {
    // Never destroyed: TLS settings must not outlive the TLS library's own teardown at exit.
    static const Endpoint* const endpoint = new Endpoint{parseBase(configured(baseVariable, baseKey)),
                                                         trust(configured(caFileVariable, caFileKey))};
    return *endpoint;
}

std::optional<QUrl> address(const std::optional<QUrl>& base, std::string_view path, bool socket) {
    if (!base) return std::nullopt;
    if (path.empty() || path.front() != '/') return std::nullopt;
    QUrl url = *base;
    // A base path "/api" and the path "/v1" give "/api/v1", with or without a slash at the end of
    // the base. A query in the base is kept.
    QString joined = url.path(QUrl::FullyDecoded);
    if (!joined.endsWith(QLatin1Char('/'))) joined += QLatin1Char('/');
    joined += QString::fromUtf8(path.substr(1));
    // Decoded mode escapes what a path component may not hold ("?", "#", "%") instead of letting
    // it start a query or a fragment.
    url.setPath(joined, QUrl::DecodedMode);
    if (!url.isValid()) return std::nullopt;
    if (url.scheme() != QLatin1String("https")) return std::nullopt;
    if (socket) url.setScheme(QStringLiteral("wss"));
    if (!url.isValid()) return std::nullopt;
    return url;
}

} // namespace pelorix::RelayOrigin
