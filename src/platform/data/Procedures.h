#pragma once
// The stored procedures: each is a C++ function registered under its procedure name, with
// typed and sized parameters, output parameters and result rows. It runs on the caller's
// connection and inside the caller's transaction.
//
// Names fail loudly: a caller passing a parameter the procedure does not declare, a body
// reading or setting one, and a caller reading an output that is not declared as one all
// throw DbError (ErrorKind::Parameter or UnknownName) with the name in the message.
//
// A call whose inputs are the columns of a row of the same names (the header of an
// order into proc_InsertOrder) is filled by inputsFromRow, so the names are written once.

#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/data/ColType.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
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

struct ProcedureDef;

class ProcContext {
public:
    // values: one per declared parameter, in the declared order.
    ProcContext(Connection& connection, const ProcedureDef& def, QVariantList values)
        : connection_(connection), def_(def), values_(std::move(values)) {}
    Connection& db() { return connection_; }
    // An input parameter, converted to its declared kind. Throws UnknownName for a name the
    // procedure does not declare.
    QVariant in(const QString& name) const;
    // The parameter at a position of the procedure's declaration (ParamPositions).
    const QVariant& at(int position) const { return values_.at(position); }
    const ProcedureDef& procedure() const { return def_; }
    // Sets an output parameter. Throws UnknownName for a name the procedure does not
    // declare as an output (Out or InOut).
    void setOut(const QString& name, const QVariant& value);
    // The result rows of the call.
    void setRows(Recordset rows) { rows_ = std::move(rows); }
    void setReturnValue(int value) { returnValue_ = value; }

private:
    friend struct ProcedureCaller;
    Connection& connection_;
    const ProcedureDef& def_;
    QVariantList values_;
    Recordset rows_;
    int returnValue_ = 0;
};

struct ProcResult {
    QHash<QString, QVariant> outputs;  // by normalised name (lower case, no @p/p prefix)
    Recordset rows;
    int returnValue = 0;
    // An output parameter by its name as declared ("@pOrderId"). Throws UnknownName for a
    // name that is not one of the procedure's outputs.
    QVariant out(const QString& name) const;
    QString procedure;
};

using ProcBody = std::function<void(ProcContext&)>;

struct ProcedureDef {
    QString name;
    QList<ProcParam> params;
    ProcBody body;

    // The declared parameter of that name (prefix and case ignored), or nullptr.
    const ProcParam* param(const QString& name) const;
    // Its position in params, or -1.
    int position(const QString& name) const;
    // The same, trying `expected` first: callers mostly pass the inputs in declared order.
    int position(const QString& name, int expected) const;
    // The normalised name (normaliseParamName) of the parameter at a position.
    QString key(int position) const;

    // Names to positions, made once when the procedure is registered, so that a call
    // resolves each name with one look-up: the declared names as written ("@pOrderId"),
    // without their prefix ("OrderId") and normalised ("orderid").
    QHash<QString, int> positions;
    QStringList keys;  // the normalised name of each parameter
    // No two parameters share a name: a name equal to the declared one at a position is
    // that parameter.
    bool distinctNames = false;
    // Set anew each time a procedure is registered, so that positions kept for an earlier
    // declaration of the same name are found again.
    int serial = 0;
    void index();
};

// The positions of named parameters, found on the first call of a procedure body and kept,
// so that a body that reads the same inputs on every call reads them by position:
//   static ParamPositions key({"CustomerId", "Division", "Department"});
//   for (int i : key.in(ctx)) values << ctx.at(i);
// Throws UnknownName, as ProcContext::in does, for a name the procedure does not declare.
class ParamPositions {
public:
    explicit ParamPositions(QStringList names) : names_(std::move(names)) {}
    const QList<int>& in(const ProcContext& ctx);

private:
    QStringList names_;
    const ProcedureDef* def_ = nullptr;
    int serial_ = 0;
    QList<int> positions_;
};

class Procedures {
public:
    // Registers a procedure; a second registration of a name throws std::logic_error, so a
    // name registered twice stops the program at start rather than one body silently winning.
    static void add(ProcedureDef def);
    // Declares a registered procedure again (tests that change a declaration on purpose).
    static void replace(ProcedureDef def);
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

// The inputs of a call taken from the current row of a recordset: every In and InOut
// parameter takes the row's column of the same name ("@pShName1" from "ShName1"), unless
// `given` names it; `given` also supplies parameters the row has no column for. Throws
// UnknownName naming the first parameter found in neither, and for a name in `given` that
// the procedure does not declare.
QList<std::pair<QString, QVariant>> inputsFromRow(const QString& procedure, const Recordset& row,
                                                  const QList<std::pair<QString, QVariant>>& given = {});

// The parameter name without its "@p"/"p" prefix, lower-cased ("@pOrderId" -> "orderid").
QString normaliseParamName(const QString& name);

}  // namespace data
