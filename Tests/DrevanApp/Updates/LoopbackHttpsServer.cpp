#include "DrevanApp/Updates/LoopbackHttpsServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>

#include <stdexcept>

namespace drevan::testing {

namespace {

// Runs in the given folder with stdout and stderr merged so the thrown message carries openssl's
// output; it throws on a 30 s timeout, a crash or a nonzero exit.
void runOpenssl(const QString& folder, const QStringList& arguments) {
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0) {
        throw std::runtime_error("openssl failed: " + openssl.readAll().toStdString());
    }
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read " + path.toStdString());
    }
    return file.readAll();
}

TestCertificates makeCertificates() {
    QTemporaryDir folder;
    const auto dir = folder.path();
    // Shared options: a P-256 key, written unencrypted so QSslKey can load it without a
    // passphrase.
    const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    runOpenssl(dir,
               QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                   QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                               QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                               QStringLiteral("-subj"), QStringLiteral("/CN=tarnwick test authority"),
                               QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                               QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign")});
    runOpenssl(dir, QStringList{QStringLiteral("req")} + ec +
                        QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"),
                                    QStringLiteral("-out"), QStringLiteral("server.csr"),
                                    QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")});
    QFile extensions(dir + QStringLiteral("/server.ext"));
    extensions.open(QIODevice::WriteOnly);
    extensions.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nextendedKeyUsage=serverAuth\n");
    extensions.close();
    runOpenssl(dir, {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                     QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                     QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
                     QStringLiteral("-out"), QStringLiteral("server.pem"), QStringLiteral("-days"),
                     QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext")});
    TestCertificates made;
    made.authorityPem = readFile(dir + QStringLiteral("/ca.pem"));
    made.authority = QSslCertificate(made.authorityPem, QSsl::Pem);
    made.server = QSslCertificate(readFile(dir + QStringLiteral("/server.pem")), QSsl::Pem);
    made.serverKey = QSslKey(readFile(dir + QStringLiteral("/server.key")), QSsl::Ec, QSsl::Pem);
    // Throws rather than letting the server start with a null certificate or key.
    if (made.authority.isNull() || made.server.isNull() || made.serverKey.isNull()) {
        throw std::runtime_error("openssl made unreadable certificates");
    }
    return made;
}

} // namespace

const TestCertificates& TestCertificates::shared() {
    // A function-local static, built on first use and shared by every server and test in the
    // process.
    static const TestCertificates certificates = makeCertificates();
    return certificates;
}

LoopbackHttpsServer::LoopbackHttpsServer() {
    const auto& certificates = TestCertificates::shared();
    auto configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificates.server);
    configuration.setPrivateKey(certificates.serverKey);
    // The server never asks clients for a certificate.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    server_.setSslConfiguration(configuration);
    // Sockets become pending once their handshake is done; newConnection comes before that.
    QObject::connect(&server_, &QSslServer::pendingConnectionAvailable, &server_, [this] {
        // Drains every socket that is pending now, not just one per signal.
        while (auto* socket = qobject_cast<QSslSocket*>(server_.nextPendingConnection())) {
            // Using server_ as the context ends the connection along with the server.
            QObject::connect(socket, &QSslSocket::readyRead, &server_, [this, socket] { answer(socket); });
            QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
            // Drops the socket's partial request buffer once the socket is deleted.
            QObject::connect(socket, &QObject::destroyed, &server_,
                             [this, socket] { pending_.remove(socket); });
            // Bytes may have arrived before readyRead was connected, and readyRead may not fire
            // again for them.
            if (socket->bytesAvailable() > 0) {
                answer(socket);
            }
        }
    });
    // Port 0 lets the system pick a free port; url reads it back through serverPort.
    if (!server_.listen(QHostAddress::LocalHost, 0)) {
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
}

LoopbackHttpsServer::~LoopbackHttpsServer() = default;

void LoopbackHttpsServer::serve(const QByteArray& path, Response response) {
    // Replaces any route already set for this path.
    routes_.insert(path, std::move(response));
}

// A 302 with a Location header and an empty body, sent with Content-Length 0 by default.
void LoopbackHttpsServer::redirect(const QByteArray& path, const QUrl& to) {
    Response response;
    response.status = 302;
    response.headers.append({"Location", to.toEncoded()});
    routes_.insert(path, response);
}

QUrl LoopbackHttpsServer::url(const QByteArray& path) const {
    return QUrl(
        QStringLiteral("https://127.0.0.1:%1%2").arg(server_.serverPort()).arg(QString::fromLatin1(path)));
}

// Handles only the head of one request: request bodies are not read, and after the blank line the
// buffer is cleared and the connection closed.
void LoopbackHttpsServer::answer(QSslSocket* socket) {
    auto& buffer = pending_[socket];
    buffer += socket->readAll();
    const auto end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        return;
    }
    // Lines are split on '\n' and trimmed, which removes the '\r'; from "GET /feed HTTP/1.1" the
    // path is "/feed".
    const auto lines = buffer.left(end).split('\n');
    Request request;
    const auto requestLine = lines.value(0).trimmed().split(' ');
    request.path = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const auto colon = lines[i].indexOf(':');
        // Lines with no colon, or one at index 0, are skipped; a repeated header name keeps its
        // last value.
        if (colon > 0) {
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
        }
    }
    requests_.append(request);
    buffer.clear();

    const auto found = routes_.find(request.path);
    // Unknown paths get a 404 with a short body.
    const Response response = found != routes_.end() ? *found : Response{404, "not found", {}, true};
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(response.status) + " Whatever\r\nConnection: close\r\n";
    // Without Content-Length the client can only find the end of the body when the connection
    // closes.
    if (response.announceLength) {
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    }
    for (const auto& [name, value] : response.headers) {
        head += name + ": " + value + "\r\n";
    }
    socket->write(head + "\r\n");
    // Sends the first holdAfter bytes and leaves the connection open, so the transfer stalls.
    if (response.holdAfter) {
        socket->write(response.body.left(*response.holdAfter));
        return;
    }
    socket->write(response.body);
    // Closes after the written data has been sent, so the whole body is delivered first.
    socket->disconnectFromHost();
}

} // namespace drevan::testing
