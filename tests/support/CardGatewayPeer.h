#pragma once
// A local HTTPS card gateway (card_gateway.py: Python's http.server over ssl, with a
// certificate for 127.0.0.1 made by the openssl command when it starts) that records every
// request and answers by the rule the test sets.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <utility>

namespace testsupport {

struct GatewayRequest {
    QString requestLine;                          // "POST /path HTTP/1.1"
    QList<std::pair<QString, QString>> headers;   // in the order received
    QByteArray body;
    QDateTime received;                           // when its headers had come, by the peer's clock (UTC)
    QString header(const QString& name) const;    // the first of that name (case aside)
};

struct GatewayRule {
    int status = 200;
    QString body;  // "{n}" in it becomes the request's number
    double delaySeconds = 0;
    bool drop = false;  // close the connection without an answer
};

class CardGatewayPeer {
public:
    CardGatewayPeer();
    ~CardGatewayPeer();
    CardGatewayPeer(const CardGatewayPeer&) = delete;
    CardGatewayPeer& operator=(const CardGatewayPeer&) = delete;

    bool started() const { return port_ > 0; }
    int port() const { return port_; }
    // The certificate the peer presents (the CA file that trusts it).
    QString certificate() const;
    // How the next requests are answered.
    void answer(const GatewayRule& rule);
    // Every answer waits from hold() until release() (a minute at most): what a test does
    // meanwhile happens while its request is out.
    void hold();
    void release();
    // The requests received so far, oldest first.
    QList<GatewayRequest> requests() const;
    // Writes the [CCPROCESSING] settings into the settings file `ini` that send both
    // gateways' requests here (the merchant's values enciphered with the installed key);
    // trusted: the peer's certificate is the CA file; port: where the requests go in place of
    // the peer's own port (a relay to it), when above 0.
    void writeGatewaySettings(const QString& ini, int timeoutSeconds = 10, bool trusted = true, int port = 0) const;

private:
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
};

}  // namespace testsupport
