#include "support/CardGatewayPeer.h"

#include "support/SmtpSink.h"

#include "common/card/CardGateway.h"
#include "platform/cipher/TextCipher.h"
#include "platform/settings/IniFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

namespace testsupport {

QString GatewayRequest::header(const QString& name) const {
    for (const auto& [n, v] : headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
    return QString();
}

CardGatewayPeer::CardGatewayPeer() {
    const QString portFile = dir_.filePath(QStringLiteral("port"));
    process_ = std::make_unique<QProcess>();
    port_ = startPeer(*process_, "card_gateway.py",
                      {QStringLiteral("--dir"), dir_.path(), QStringLiteral("--port-file"), portFile,
                       QStringLiteral("--lifetime"), QStringLiteral("600")},
                      portFile, 30000);
}

CardGatewayPeer::~CardGatewayPeer() {
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(5000);
    }
}

QString CardGatewayPeer::certificate() const { return dir_.filePath(QStringLiteral("cert.pem")); }

void CardGatewayPeer::answer(const GatewayRule& rule) {
    const QJsonObject o{{QStringLiteral("status"), rule.status},
                        {QStringLiteral("body"), rule.body},
                        {QStringLiteral("delay"), rule.delaySeconds},
                        {QStringLiteral("drop"), rule.drop}};
    QFile f(dir_.filePath(QStringLiteral("reply.json.part")));
    if (f.open(QIODevice::WriteOnly)) f.write(QJsonDocument(o).toJson());
    f.close();
    QFile::remove(dir_.filePath(QStringLiteral("reply.json")));
    QFile::rename(f.fileName(), dir_.filePath(QStringLiteral("reply.json")));
}

void CardGatewayPeer::hold() {
    QFile f(dir_.filePath(QStringLiteral("hold")));
    if (f.open(QIODevice::WriteOnly)) f.close();
}

void CardGatewayPeer::release() { QFile::remove(dir_.filePath(QStringLiteral("hold"))); }

QList<GatewayRequest> CardGatewayPeer::requests() const {
    QList<GatewayRequest> out;
    QDir dir(dir_.path());
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        if (name == QLatin1String("reply.json")) continue;
        QFile meta(dir.filePath(name));
        QFile body(dir.filePath(name.chopped(5) + QStringLiteral(".body")));
        if (!meta.open(QIODevice::ReadOnly) || !body.open(QIODevice::ReadOnly)) continue;
        const QJsonObject o = QJsonDocument::fromJson(meta.readAll()).object();
        GatewayRequest r;
        r.requestLine = o.value(QStringLiteral("requestline")).toString();
        for (const QJsonValue& h : o.value(QStringLiteral("headers")).toArray())
            r.headers << std::pair{h.toArray().at(0).toString(), h.toArray().at(1).toString()};
        r.body = body.readAll();
        r.received = QDateTime::fromMSecsSinceEpoch(qRound64(o.value(QStringLiteral("received")).toDouble() * 1000), QTimeZone::utc());
        out << r;
    }
    return out;
}

void CardGatewayPeer::writeGatewaySettings(const QString& ini, int timeoutSeconds, bool trusted, int port) const {
    const int to = port > 0 ? port : port_;
    const auto enciphered = [](const QString& text) { return cipher::TextCipher().Encrypt(text).text; };
    const QString s = common::card::kCardSection;
    WriteIniString(ini, s, QStringLiteral("SERVER"), QStringLiteral("127.0.0.1"));
    WriteIniString(ini, s, QStringLiteral("PORT"), QString::number(to));
    WriteIniString(ini, s, QStringLiteral("TIMEOUT"), QString::number(timeoutSeconds));
    WriteIniString(ini, s, QStringLiteral("CAFILE"), trusted ? certificate() : QString());
    WriteIniString(ini, s, QStringLiteral("VENDOR"), enciphered(QStringLiteral("Vénd&or")));
    WriteIniString(ini, s, QStringLiteral("PARTNER"), enciphered(QStringLiteral("Part=ner")));
    WriteIniString(ini, s, QStringLiteral("USBANK_ADDRESS"), enciphered(QStringLiteral("127.0.0.1:%1/process").arg(to)));
    WriteIniString(ini, s, QStringLiteral("USBANK_MERCHANT_ID"), enciphered(QStringLiteral("M&1")));
    WriteIniString(ini, s, QStringLiteral("USBANK_USER_ID"), enciphered(QStringLiteral("us'er")));
    WriteIniString(ini, s, QStringLiteral("USBANK_PIN"), enciphered(QStringLiteral("P=1")));
}

}  // namespace testsupport
