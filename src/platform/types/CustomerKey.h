#pragma once
// The customer key: CustomerId (7), Division (10) and Department (10). Held trimmed;
// blank-padded forms are given for fixed-width parameters and files. Two keys are equal
// when their trimmed parts are equal without regard to letter case, as the database
// compares them.

#include <QMetaType>
#include <QString>
#include <QVariantList>

struct CustomerKey {
    static constexpr int kIdWidth = 7;
    static constexpr int kDivisionWidth = 10;
    static constexpr int kDepartmentWidth = 10;

    CustomerKey() = default;
    CustomerKey(const QString& id, const QString& division, const QString& department)
        : customerId(id.trimmed()), division(division.trimmed()), department(department.trimmed()) {}

    QString customerId;
    QString division;
    QString department;

    bool isEmpty() const { return customerId.isEmpty() && division.isEmpty() && department.isEmpty(); }

    QString paddedId() const { return customerId.leftJustified(kIdWidth, QLatin1Char(' '), true); }
    QString paddedDivision() const { return division.leftJustified(kDivisionWidth, QLatin1Char(' '), true); }
    QString paddedDepartment() const { return department.leftJustified(kDepartmentWidth, QLatin1Char(' '), true); }

    // The three values to bind to where(), in its order. Trimmed, as text is stored.
    QVariantList values() const { return {customerId, division, department}; }

    // The condition that finds a customer's rows, `"CustomerId" = ? AND "Division" = ? AND
    // "Department" = ?`, bound with values(). With an alias or table name each column is
    // qualified by it (`h."CustomerId" = ? AND h."Division" = ? ...`).
    static QString where(const QString& qualifier = QString()) {
        const QString p = qualifier.isEmpty() ? QString() : qualifier + QLatin1Char('.');
        return p + QStringLiteral("\"CustomerId\" = ? AND ") + p + QStringLiteral("\"Division\" = ? AND ") + p +
               QStringLiteral("\"Department\" = ?");
    }

    // "ACME / EAST / SALES" for captions and logs; a blank part and its slash are left out
    // ("KM1000").
    QString display() const {
        QString out = customerId;
        for (const QString& part : {division, department})
            if (!part.isEmpty()) out += QStringLiteral(" / ") + part;
        return out;
    }
    // The SQL text of display() over a row's key columns, qualified as where() qualifies them.
    static QString displaySql(const QString& qualifier = QString()) {
        const QString p = qualifier.isEmpty() ? QString() : qualifier + QLatin1Char('.');
        QString out = QStringLiteral("TRIM(%1\"CustomerId\")").arg(p);
        for (const char* part : {"Division", "Department"})
            out += QStringLiteral(" || CASE WHEN TRIM(COALESCE(%1\"%2\", '')) = '' THEN '' ELSE ' / ' || TRIM(%1\"%2\") END")
                       .arg(p, QLatin1String(part));
        return out;
    }

    friend bool operator==(const CustomerKey& a, const CustomerKey& b) {
        return a.customerId.compare(b.customerId, Qt::CaseInsensitive) == 0 &&
               a.division.compare(b.division, Qt::CaseInsensitive) == 0 &&
               a.department.compare(b.department, Qt::CaseInsensitive) == 0;
    }
    friend bool operator!=(const CustomerKey& a, const CustomerKey& b) { return !(a == b); }

    // The shared rows: "GENERIC"/"GEN"/"GEN" and "ALL"/"ALL"/"ALL".
    static CustomerKey generic() { return {QStringLiteral("GENERIC"), QStringLiteral("GEN"), QStringLiteral("GEN")}; }
    static CustomerKey all() { return {QStringLiteral("ALL"), QStringLiteral("ALL"), QStringLiteral("ALL")}; }
};

Q_DECLARE_METATYPE(CustomerKey)
