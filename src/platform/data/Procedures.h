#pragma once
// The stored procedures: each is a C++ function registered under its procedure name, with
// typed and sized parameters, output parameters and result rows. It runs on the caller's
// connection and inside the caller's transaction.

#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/data/Schema.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <utility>

namespace data {

enum class ParamDir { In, Out, InOut };

struct ProcParam {
    QString name;             // "@pOrderId" or "pCustomerId": matched without the prefix and case
    ColType type = ColType::Text;
    int size = 0;             // text: the column width
    ParamDir dir = ParamDir::In;
};

inline ProcParam in(const QString& name, ColType type, int size = 0) { return {name, type, size, ParamDir::In}; }
inline ProcParam out(const QString& name, ColType type, int size = 0) { return {name, type, size, ParamDir::Out}; }
inline ProcParam inOut(const QString& name, ColType type, int size = 0) { return {name, type, size, ParamDir::InOut}; }

class ProcContext {
public:
    ProcContext(Connection& connection, QHash<QString, QVariant> values) : connection_(connection), values_(std::move(values)) {}
    Connection& db() { return connection_; }
    // An input parameter, converted to its declared kind (Null when not passed).
    QVariant in(const QString& name) const;
    // Sets an output parameter.
    void setOut(const QString& name, const QVariant& value);
    // The result rows of the call.
    void setRows(Recordset rows) { rows_ = std::move(rows); }
    void setReturnValue(int value) { returnValue_ = value; }

private:
    friend struct ProcedureCaller;
    Connection& connection_;
    QHash<QString, QVariant> values_;
    Recordset rows_;
    int returnValue_ = 0;
};

struct ProcResult {
    QHash<QString, QVariant> outputs;  // by normalised name (lower case, no @p/p prefix)
    Recordset rows;
    int returnValue = 0;
    // An output parameter by its name as declared ("@pOrderId").
    QVariant out(const QString& name) const;
};

using ProcBody = std::function<void(ProcContext&)>;

struct ProcedureDef {
    QString name;
    QList<ProcParam> params;
    ProcBody body;
};

class Procedures {
public:
    static void add(ProcedureDef def);
    static const ProcedureDef* find(const QString& name);
    static QStringList names();
};

struct ProcedureRegistration {
    explicit ProcedureRegistration(ProcedureDef def) { Procedures::add(std::move(def)); }
};

// Calls a procedure with its inputs by name ("@pOrderId" -> value). Text longer than its
// declared size, a value of the wrong kind, or a missing input is a Parameter error.
ProcResult CallProcedure(const QString& name, const QList<std::pair<QString, QVariant>>& inputs,
                         Connection& connection);
ProcResult CallProcedure(const QString& name, const QList<std::pair<QString, QVariant>>& inputs = {});
// The same with the inputs by position (the EXEC-text callers).
ProcResult CallProcedurePositional(const QString& name, const QVariantList& inputs, Connection& connection);
ProcResult CallProcedurePositional(const QString& name, const QVariantList& inputs);

// The parameter name without its "@p"/"p" prefix, lower-cased ("@pOrderId" -> "orderid").
QString normaliseParamName(const QString& name);

}  // namespace data
