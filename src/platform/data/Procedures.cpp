#include "platform/data/Procedures.h"

#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QVarLengthArray>
#include <QVector>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <map>
#include <vector>

namespace data {
namespace {

// By lower-case name.
std::map<QString, ProcedureDef>& registry() {
    static std::map<QString, ProcedureDef> procs;
    return procs;
}

// By the name as registered: most calls spell it so and are found without a new text.
QHash<QString, const ProcedureDef*>& byRegisteredName() {
    static QHash<QString, const ProcedureDef*> procs;
    return procs;
}

// Converts an input to its declared kind; throws a Parameter error when it cannot. A value
// already of that kind is handed on as it is.
QVariant convertInput(const ProcParam& p, const QVariant& v, const QString& proc) {
    if (!v.isValid() || v.isNull()) return Connection::fromStorage(QVariant(), p.type);
    auto fail = [&](const QString& why) {
        return DbError(ErrorKind::Parameter,
                       QStringLiteral("Procedure %1, parameter %2: %3").arg(proc, p.name, why));
    };
    switch (p.type) {
        case ColType::Text:
        case ColType::LongText: {
            const bool isText = v.typeId() == QMetaType::QString;
            const QString s = isText ? *static_cast<const QString*>(v.constData()) : v.toString();
            qsizetype n = s.size();
            while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
            if (p.type == ColType::Text && p.size > 0 && n > p.size)
                throw fail(QStringLiteral("the text is longer than %1 characters").arg(p.size));
            if (isText && n == s.size()) return v;
            return s.left(n);
        }
        case ColType::Int16:
        case ColType::Int32:
        case ColType::Identity:
        case ColType::RowVersion:
        case ColType::Int64: {
            if (v.typeId() == QMetaType::Int && p.type != ColType::Int64) {
                const int n = *static_cast<const int*>(v.constData());
                if (p.type == ColType::Int16 && (n < -32768 || n > 32767)) throw fail(QStringLiteral("out of range"));
                return v;
            }
            // A whole number, never rounded or wrapped: a fraction, a value that is not finite
            // and one outside the parameter's range are refused.
            bool ok = false;
            qlonglong n = 0;
            if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
                const double d = v.toDouble();
                if (!std::isfinite(d) || d != std::trunc(d)) throw fail(QStringLiteral("not a whole number: %1").arg(v.toString()));
                if (d < -9.2e18 || d > 9.2e18) throw fail(QStringLiteral("out of range"));
                n = static_cast<qlonglong>(d);
            } else {
                n = v.toLongLong(&ok);
                if (!ok && v.typeId() != QMetaType::Bool) throw fail(QStringLiteral("not a whole number: %1").arg(v.toString()));
            }
            if (p.type == ColType::Int16 && (n < -32768 || n > 32767)) throw fail(QStringLiteral("out of range"));
            if (p.type != ColType::Int64 && (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max()))
                throw fail(QStringLiteral("out of range"));
            if (p.type == ColType::Int64) return n;
            return static_cast<int>(n);
        }
        case ColType::Money:
            if (v.metaType() == QMetaType::fromType<Money>()) return v;
            if (v.typeId() == QMetaType::QString) {
                if (auto m = Money::parse(v.toString())) return QVariant::fromValue(*m);
                throw fail(QStringLiteral("not an amount: %1").arg(v.toString()));
            }
            return QVariant::fromValue(Money::fromDouble(v.toDouble()));
        case ColType::Double: {
            if (v.typeId() == QMetaType::Double) return v;
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (!ok) throw fail(QStringLiteral("not a number: %1").arg(v.toString()));
            return d;
        }
        case ColType::Bool:
            if (v.typeId() == QMetaType::Bool) return v;
            return v.toBool() || v.toLongLong() != 0;
        case ColType::Date:
        case ColType::DateTime: {
            if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) return Connection::fromStorage(v, p.type);
            const QVariant d = Connection::fromStorage(v, p.type);
            if (d.isNull()) throw fail(QStringLiteral("not a date: %1").arg(v.toString()));
            return d;
        }
        case ColType::Blob: return v.toByteArray();
    }
    return v;
}

// The parameter name without its "@p"/"p" prefix, as written ("@pOrderId" -> "OrderId").
QString withoutPrefix(const QString& name) {
    QString n = name.trimmed();
    if (n.startsWith(QLatin1Char('@'))) n = n.mid(1);
    if (n.size() > 1 && n.at(0) == QLatin1Char('p') && n.at(1).isUpper()) n = n.mid(1);
    return n;
}

}  // namespace

QString normaliseParamName(const QString& name) { return withoutPrefix(name).toLower(); }

void ProcedureDef::index() {
    positions.clear();
    keys.clear();
    for (const ProcParam& p : params) keys << normaliseParamName(p.name);
    for (int i = 0; i < params.size(); ++i) {
        const QString& declared = params.at(i).name;
        // The first of two parameters of the same name keeps it, as a search in order would.
        for (const QString& n : {declared, withoutPrefix(declared), normaliseParamName(declared)})
            if (!positions.contains(n)) positions.insert(n, i);
    }
    distinctNames = true;
    for (int i = 0; i < params.size(); ++i)
        if (positions.value(params.at(i).name) != i) distinctNames = false;
}

int ProcedureDef::position(const QString& paramName) const {
    // Callers and bodies mostly write a name as declared: found without making a new text.
    if (auto it = positions.constFind(paramName); it != positions.cend()) return it.value();
    if (auto it = positions.constFind(normaliseParamName(paramName)); it != positions.cend()) return it.value();
    if (!positions.isEmpty()) return -1;
    // Not registered (indexed) yet: a search in order.
    const QString key = normaliseParamName(paramName);
    for (int i = 0; i < params.size(); ++i)
        if (normaliseParamName(params.at(i).name) == key) return i;
    return -1;
}

int ProcedureDef::position(const QString& paramName, int expected) const {
    if (distinctNames && expected >= 0 && expected < params.size() && params.at(expected).name == paramName)
        return expected;
    return position(paramName);
}

const ProcParam* ProcedureDef::param(const QString& paramName) const {
    const int i = position(paramName);
    return i < 0 ? nullptr : &params.at(i);
}

QString ProcedureDef::key(int i) const {
    return keys.size() == params.size() ? keys.at(i) : normaliseParamName(params.at(i).name);
}

QVariant ProcContext::in(const QString& name) const {
    const int i = def_.position(name);
    if (i < 0) throwUnknownName(name, QStringLiteral("procedure ") + def_.name);
    return values_.at(i);
}

const QList<int>& ParamPositions::in(const ProcContext& ctx) {
    const ProcedureDef& def = ctx.procedure();
    if (def_ == &def && serial_ == def.serial) return positions_;
    QList<int> found;
    found.reserve(names_.size());
    for (const QString& n : names_) {
        const int i = def.position(n);
        if (i < 0) throwUnknownName(n, QStringLiteral("procedure ") + def.name);
        found << i;
    }
    positions_ = std::move(found);
    def_ = &def;
    serial_ = def.serial;
    return positions_;
}

void ProcContext::setOut(const QString& name, const QVariant& value) {
    const int i = def_.position(name);
    if (i < 0 || def_.params.at(i).dir == ParamDir::In)
        throwUnknownName(name, QStringLiteral("the outputs of procedure ") + def_.name);
    values_[i] = value;
}

QVariant ProcResult::out(const QString& name) const {
    const QString key = normaliseParamName(name);
    if (!outputs.contains(key)) throwUnknownName(name, QStringLiteral("the outputs of procedure ") + procedure);
    return outputs.value(key);
}

void Procedures::add(ProcedureDef def) {
    if (registry().count(def.name.toLower()) != 0)
        throw std::logic_error("Procedure " + def.name.toStdString() + " is registered twice");
    replace(std::move(def));
}

void Procedures::replace(ProcedureDef def) {
    static int registered = 0;
    def.index();
    def.serial = ++registered;
    ProcedureDef& stored = registry()[def.name.toLower()];
    byRegisteredName().remove(stored.name);
    stored = std::move(def);
    byRegisteredName().insert(stored.name, &stored);
}

const ProcedureDef* Procedures::find(const QString& name) {
    if (const ProcedureDef* def = byRegisteredName().value(name)) return def;
    auto it = registry().find(name.trimmed().toLower());
    return it == registry().end() ? nullptr : &it->second;
}

QStringList Procedures::names() {
    QStringList out;
    for (const auto& [k, d] : registry()) out << d.name;
    return out;
}

struct ProcedureCaller {
    static ProcResult call(const ProcedureDef& def, QVariantList values, Connection& connection) {
        ProcContext ctx(connection, def, std::move(values));
        def.body(ctx);
        ProcResult r;
        r.procedure = def.name;
        for (int i = 0; i < def.params.size(); ++i)
            if (def.params.at(i).dir != ParamDir::In) r.outputs.insert(def.key(i), ctx.values_.at(i));
        r.rows = std::move(ctx.rows_);
        r.returnValue = ctx.returnValue_;
        return r;
    }
};

ProcResult CallProcedure(const QString& name, const QList<std::pair<QString, QVariant>>& inputs, Connection& connection) {
    const ProcedureDef* def = Procedures::find(name);
    if (!def)
        throw DbError(ErrorKind::UnknownProcedure, QStringLiteral("Could not find stored procedure '%1'.").arg(name));
    const qsizetype count = def->params.size();
    // The input that gives each parameter; a later value of the same name replaces an earlier one.
    QVarLengthArray<qsizetype, 160> from(count);
    std::fill(from.begin(), from.end(), qsizetype(-1));
    int expected = 0;
    for (qsizetype k = 0; k < inputs.size(); ++k) {
        // A name the procedure does not declare fails here, named as the caller wrote it.
        const QString& n = inputs.at(k).first;
        const int i = def->position(n, expected);
        if (i < 0) throw DbError(ErrorKind::Parameter, QStringLiteral("Procedure %1 has no parameter %2.").arg(def->name, n));
        from[i] = k;
        expected = i + 1;
    }
    QVariantList values;
    values.reserve(count);
    int outputGiven = -1;
    for (int i = 0; i < count; ++i) {
        const ProcParam& p = def->params.at(i);
        if (p.dir == ParamDir::Out) {
            if (from[i] >= 0 && outputGiven < 0) outputGiven = i;
            values.append(Connection::fromStorage(QVariant(), p.type));
            continue;
        }
        if (from[i] < 0)
            throw DbError(ErrorKind::Parameter, QStringLiteral("Procedure or function '%1' expects parameter '%2', which was not supplied.")
                                                    .arg(def->name, p.name));
        values.append(convertInput(p, inputs.at(from[i]).second, def->name));
    }
    if (outputGiven >= 0)  // an output passed as an input
        throw DbError(ErrorKind::Parameter, QStringLiteral("Procedure %1 takes no input %2.").arg(def->name, def->key(outputGiven)));
    return ProcedureCaller::call(*def, std::move(values), connection);
}

namespace {

// Where each parameter of a procedure is found in rows of one layout: worked out for the
// first row and kept while the rows handed to the procedure have the same field names
// (the same procedure is filled from rows of one layout again and again).
struct RowFill {
    int serial = 0;
    QStringList names;    // the row's field names (kept, so that their texts cannot change)
    QVector<int> fields;  // per parameter: the row's field of its name, or -1
};

bool sameRowFields(const QStringList& names, const Recordset& row) {
    if (names.size() != row.fieldCount()) return false;
    for (int i = 0; i < names.size(); ++i) {
        const QString& kept = names.at(i);
        const QString& now = row.field(i).name;
        if (kept.size() != now.size() || (kept.constData() != now.constData() && kept != now)) return false;
    }
    return true;
}

const QVector<int>& rowFieldsOf(const ProcedureDef& def, const Recordset& row) {
    thread_local std::map<const ProcedureDef*, RowFill> fills;
    RowFill& fill = fills[&def];
    if (fill.serial == def.serial && sameRowFields(fill.names, row)) return fill.fields;
    fill.serial = def.serial;
    fill.names = row.fieldNames();
    fill.fields.clear();
    for (int i = 0; i < def.params.size(); ++i) fill.fields << row.fieldIndex(def.key(i));
    return fill.fields;
}

}  // namespace

QList<std::pair<QString, QVariant>> inputsFromRow(const QString& procedure, const Recordset& row,
                                                  const QList<std::pair<QString, QVariant>>& given) {
    const ProcedureDef* def = Procedures::find(procedure);
    if (!def)
        throw DbError(ErrorKind::UnknownProcedure, QStringLiteral("Could not find stored procedure '%1'.").arg(procedure));
    // The entry of `given` for each parameter; a later one of the same name replaces an earlier one.
    QVarLengthArray<qsizetype, 160> named(def->params.size());
    std::fill(named.begin(), named.end(), qsizetype(-1));
    for (qsizetype k = 0; k < given.size(); ++k) {
        const int i = def->position(given.at(k).first);
        if (i < 0) throwUnknownName(given.at(k).first, QStringLiteral("procedure ") + def->name);
        named[i] = k;
    }
    const QVector<int>& fields = rowFieldsOf(*def, row);
    QList<std::pair<QString, QVariant>> out;
    out.reserve(def->params.size());
    for (int i = 0; i < def->params.size(); ++i) {
        const ProcParam& p = def->params.at(i);
        if (p.dir == ParamDir::Out) continue;
        if (named[i] >= 0) {
            out.append({p.name, given.at(named[i]).second});
        } else if (const int field = fields.at(i); field >= 0) {
            out.append({p.name, row.value(field)});
        } else {
            throwUnknownName(p.name, QStringLiteral("the row handed to procedure ") + def->name);
        }
    }
    return out;
}

ProcResult CallProcedure(const QString& name, const QList<std::pair<QString, QVariant>>& inputs) {
    return CallProcedure(name, inputs, MainConnection());
}

ProcResult CallProcedurePositional(const QString& name, const QVariantList& inputs, Connection& connection) {
    const ProcedureDef* def = Procedures::find(name);
    if (!def)
        throw DbError(ErrorKind::UnknownProcedure, QStringLiteral("Could not find stored procedure '%1'.").arg(name));
    int i = 0;
    for (const ProcParam& p : def->params)
        if (p.dir != ParamDir::Out) ++i;
    if (inputs.size() > i)
        throw DbError(ErrorKind::Parameter, QStringLiteral("Procedure or function %1 has too many arguments specified.").arg(def->name));
    if (def->distinctNames) {
        // Each input is its parameter's own: converted in place, as the call by name would
        // after pairing them up.
        QVariantList values;
        values.reserve(def->params.size());
        int k = 0;
        for (const ProcParam& p : def->params) {
            if (p.dir == ParamDir::Out) {
                values.append(Connection::fromStorage(QVariant(), p.type));
                continue;
            }
            if (k >= inputs.size())
                throw DbError(ErrorKind::Parameter, QStringLiteral("Procedure or function '%1' expects parameter '%2', which was not supplied.")
                                                        .arg(def->name, p.name));
            values.append(convertInput(p, inputs.at(k++), def->name));
        }
        return ProcedureCaller::call(*def, std::move(values), connection);
    }
    QList<std::pair<QString, QVariant>> named;
    named.reserve(inputs.size());
    i = 0;
    for (const ProcParam& p : def->params) {
        if (p.dir == ParamDir::Out) continue;
        if (i < inputs.size()) named.append({p.name, inputs.at(i)});
        ++i;
    }
    return CallProcedure(name, named, connection);
}

ProcResult CallProcedurePositional(const QString& name, const QVariantList& inputs) {
    return CallProcedurePositional(name, inputs, MainConnection());
}

}  // namespace data
