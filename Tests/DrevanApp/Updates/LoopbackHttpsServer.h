#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace drevan::testing {

// A certificate authority and a server certificate for 127.0.0.1, made for one test run by the openssl
// command in a temporary folder.
struct TestCertificates {
    QSslCertificate authority;
    QSslCertificate server;
    QSslKey serverKey;
    QByteArray authorityPem;

    static const TestCertificates& shared();
};

// A minimal HTTP/1.1 server over TLS on 127.0.0.1 only. Each path answers with a canned response; every
// connection is closed after one answer.
class LoopbackHttpsServer final {
public:
    struct Response {
        int status = 200;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        bool announceLength = true; // send Content-Length
        // Send only this many bytes of the body, then hold the connection open: a transfer that stalls.
        std::optional<qsizetype> holdAfter{};
    };
    struct Request {
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
    };

    LoopbackHttpsServer();
    ~LoopbackHttpsServer();

    void serve(const QByteArray& path, Response response);
    void redirect(const QByteArray& path, const QUrl& to);
    QUrl url(const QByteArray& path) const;
    const QList<Request>& requests() const { return requests_; }

private:
    void answer(QSslSocket* socket);

    QSslServer server_;
    QHash<QByteArray, Response> routes_;
    QList<Request> requests_;
    QHash<QSslSocket*, QByteArray> pending_;
};

} // namespace drevan::testing
