#pragma once
// Pieces shared by the order procedures: reading a row of input parameters, statements
// over declared column lists kept once per engine, and the row-version refusal.

#include "platform/data/Procedures.h"
#include "platform/data/Schema.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <functional>

namespace database {

QStringList namesOf(const QList<data::Column>& columns);

// The values of a row statement taken from a procedure's inputs: the inputs named in
// `before`, then the input "@p<column>" of each column, then those named in `after`. A
// Null for a column that holds no Null (a yes/no flag) gives the column's default; card
// data is bound as a secret. The names are found once, on the first call (ParamPositions).
class RowInputs {
public:
    RowInputs(const QStringList& before, QList<data::Column> columns, const QStringList& after = {});
    QVariantList of(const data::ProcContext& ctx);

private:
    qsizetype before_;
    QList<data::Column> columns_;
    data::ParamPositions positions_;
};

// @pCustomerId, @pDivision, @pDepartment.
QVariantList customerKeyInputs(const data::ProcContext& ctx);
// The customer key and @pOrderId (32-bit): the parameters of the procedures on one order.
QList<data::ProcParam> orderKeyParams();
// @pCustomerId, @pDivision, @pDepartment, @pOrderId.
QVariantList orderKeyInputs(const data::ProcContext& ctx);

// A statement text made once per engine on first use.
class StatementText {
public:
    explicit StatementText(std::function<QString(const data::Connection&)> make) : make_(std::move(make)) {}
    const QString& on(const data::Connection& connection);

private:
    std::function<QString(const data::Connection&)> make_;
    std::array<QString, 2> texts_;
};

// INSERT INTO table (columns) VALUES (?, ...), returning the identity where it has one.
QString insertText(const data::Connection& connection, const QString& table, const QStringList& columns);
// UPDATE table SET columns = ? WHERE keys = ? AND LastTimestamp = ?; a Null version
// matches any stored version.
QString versionedUpdateText(const QString& table, const QStringList& columns, const QStringList& keys);

// Throws the concurrency error with the description given.
[[noreturn]] void refuseStale(const QString& description);

}  // namespace database
