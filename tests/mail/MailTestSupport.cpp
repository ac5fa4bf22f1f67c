#include "MailTestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace mailtest {

QString MailSetting::file(const QString& name, const QByteArray& data) {
    QFile f(QDir(folder()).filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    return f.fileName();
}

QStringList headerValues(const QJsonObject& facts, const QString& name) {
    QStringList out;
    for (const auto& h : facts.value(QStringLiteral("headers")).toArray())
        if (h.toArray().at(0).toString().compare(name, Qt::CaseInsensitive) == 0) out << h.toArray().at(1).toString();
    return out;
}

}  // namespace mailtest
