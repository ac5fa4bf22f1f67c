#include "platform/controls/DataControl.h"

#include "platform/controls/BoundInputs.h"

#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Procedures.h"
#include "platform/types/Values.h"
#include "platform/ui/Prompter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

namespace controls {

class DataControl::BusyScope {
public:
    explicit BusyScope(DataControl* d) : d_(d) { ++d_->busy_; }
    ~BusyScope() { --d_->busy_; }

private:
    DataControl* d_;
};

namespace {

struct ButtonDef {
    NavButton button;
    const char* suffix;
    const char* text;
    const char* tip;
};

const ButtonDef kButtons[] = {
    {NavButton::First, "_btnFirst", "|<", "First"},      {NavButton::Previous, "_btnPrevious", "<", "Previous"},
    {NavButton::Next, "_btnNext", ">", "Next"},          {NavButton::Last, "_btnLast", ">|", "Last"},
    {NavButton::Add, "_btnAdd", "+", "Add"},             {NavButton::Delete, "_btnDelete", "-", "Delete"},
    {NavButton::Filter, "_btnFilter", "Filter", "Filter"},
};

// A large result of an own open: the rows read at once (a screenful and more), and the rows
// read in each idle step after.
constexpr int kFirstRows = 256;
constexpr int kRowsPerStep = 5000;

DataError errorOf(const data::DbError& e) {
    return {e.number(), e.description(), QString(), QStringLiteral("DataControl")};
}

}  // namespace

DataControl::DataControl(QWidget* parent) : QWidget(parent), title_(ui::kAppTitle) {
    buildBar();
    connect(this, &QObject::objectNameChanged, this, &DataControl::nameChildren);
}

DataControl::~DataControl() = default;

void DataControl::buildBar() {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    auto addButton = [&](const ButtonDef& def) {
        auto* b = new QToolButton(this);
        b->setText(QString::fromLatin1(def.text));
        b->setToolTip(QString::fromLatin1(def.tip));
        // Moving between rows is the grid's arrow keys; adding and deleting a row is reached by Tab.
        const bool byTab = def.button == NavButton::Add || def.button == NavButton::Delete;
        b->setFocusPolicy(byTab ? Qt::TabFocus : Qt::NoFocus);
        if (def.button == NavButton::Filter) b->setCheckable(true);
        const NavButton nb = def.button;
        connect(b, &QToolButton::clicked, this, [this, nb] { press(nb); });
        buttons_.insert(static_cast<int>(def.button), b);
        layout->addWidget(b);
    };
    for (int i = 0; i < 2; ++i) addButton(kButtons[i]);
    caption_ = new QLabel(this);
    caption_->setTextFormat(Qt::PlainText);
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(caption_, 1);
    for (int i = 2; i < 7; ++i) addButton(kButtons[i]);
}

void DataControl::nameChildren() {
    const QString n = objectName();
    for (const ButtonDef& def : kButtons) buttons_.value(static_cast<int>(def.button))->setObjectName(n + QLatin1String(def.suffix));
    caption_->setObjectName(n + QStringLiteral("_lblCaption"));
}

void DataControl::setCaption(const QString& caption) { caption_->setText(caption); }
QString DataControl::caption() const { return caption_->text(); }

void DataControl::setNavigatorVisible(bool visible) {
    for (QToolButton* b : std::as_const(buttons_)) b->setVisible(visible);
}

void DataControl::setButtonEnabled(NavButton button, bool enabled) {
    if (QToolButton* b = buttons_.value(static_cast<int>(button))) b->setEnabled(enabled);
}

bool DataControl::isButtonEnabled(NavButton button) const {
    QToolButton* b = buttons_.value(static_cast<int>(button));
    return b && b->isEnabled();
}

QToolButton* DataControl::button(NavButton button) const { return buttons_.value(static_cast<int>(button)); }

// --- sources ------------------------------------------------------------------------------

void DataControl::setRecordSource(const QString& sql) {
    source_ = sql;
    procedure_ = false;
}

void DataControl::setProcedureSource(const QString& procedureName) {
    source_ = procedureName;
    procedure_ = true;
}

void DataControl::declareParameters(const QStringList& names) { paramNames_ = names; }

void DataControl::setParameter(const QString& name, const QVariant& value) {
    if (!paramNames_.contains(name, Qt::CaseInsensitive)) paramNames_ << name;
    params_.insert(name.toLower(), value);
}

QVariant DataControl::parameter(const QString& name) const { return params_.value(name.toLower()); }

void DataControl::setRecordset(const data::Recordset& recordset) {
    rs_ = recordset;
    handedOver_ = true;
    if (!busy_) rowsChanged(ChangeReason::Open);
}

void DataControl::setWorkingLayout(const QList<data::FieldInfo>& fields, int rows) {
    rs_ = data::Recordset::inMemory(fields);
    for (int i = 0; i < rows; ++i) rs_.appendRow({});
    rs_.moveFirst();
    handedOver_ = true;
    if (!busy_) rowsChanged(ChangeReason::Open);
}

void DataControl::setRowArray(const QList<data::FieldInfo>& fields, const QList<QVariantList>& rows) {
    data::Recordset r = data::Recordset::inMemory(fields);
    for (const QVariantList& row : rows) r.appendRow(row);
    r.moveFirst();
    rs_ = r;
    handedOver_ = true;
    if (!busy_) rowsChanged(ChangeReason::Open);
}

void DataControl::setMasterDataControl(DataControl* master) {
    if (master_) disconnect(master_, nullptr, this, nullptr);
    master_ = master;
    masterRow_ = -2;
    if (!master) return;
    connect(master, &DataControl::recordsetChangeComplete, this, [this] {
        masterRow_ = -2;
        followMaster();
    });
    connect(master, &DataControl::moveComplete, this, &DataControl::followMaster);
}

void DataControl::followMaster() {
    const int row = master_ ? master_->position() : -1;
    if (row == masterRow_) return;
    masterRow_ = row;
    refresh();
}

void DataControl::close() {
    rs_.close();
    rowsChanged(ChangeReason::Close);
}

// --- opening ------------------------------------------------------------------------------

bool DataControl::refresh() {
    BusyScope busy(this);
    leaveRow();
    handedOver_ = false;
    emit willOpenData();
    emit openData();
    bool ok = true;
    if (!handedOver_ && !source_.trimmed().isEmpty()) {
        try {
            openOwn();
        } catch (const data::DbError& e) {
            rs_.close();
            ok = false;
            --busy_;
            reportError(errorOf(e));
            ++busy_;
        }
    }
    rebuildFilter();
    emit openDataComplete();
    --busy_;
    rowsChanged(ChangeReason::Open);
    ++busy_;
    return ok;
}

data::Connection& DataControl::sourceForOwnOpen() {
    // The main connection, so that reads inside a save's transaction see its writes and
    // eight lists do not make eight connections; a connection of its own only for a
    // control whose connect values name another database or user.
    const data::ConnectionSettings& cs = data::ConnectionSettings::instance();
    QString mainConnect = cs.ConnectString;
    if (mainConnect.isEmpty()) mainConnect = data::ConnectionSettings::buildConnectString(cs.Provider, cs.Database, cs.Server);
    const QString connect = connectString_.isEmpty() ? mainConnect : connectString_;
    const QString user = userName_.isEmpty() ? cs.UserName : userName_;
    const QString pass = password_.isEmpty() ? cs.Password : password_;
    if (connect == mainConnect && user == cs.UserName) return data::MainConnection();
    const QString key = connect + QLatin1Char('\n') + user;
    if (!ownConnection_ || key != ownConnectionKey_) {
        ownConnection_ = std::make_unique<data::Connection>(data::ConnectionSpec::fromConnectString(connect, user, pass));
        ownConnectionKey_ = key;
    }
    return *ownConnection_;
}

void DataControl::openOwn() {
    QVariantList values;
    for (const QString& n : std::as_const(paramNames_)) values << params_.value(n.toLower());
    data::Connection* c = sourceConnection_ ? sourceConnection_ : &sourceForOwnOpen();
    if (procedure_)
        rs_ = data::CallProcedurePositional(source_, values, *c).rows;
    else
        rs_ = c->selectStaged(source_, values, kFirstRows);
    ++fetches_;
    rs_.moveFirst();
}

void DataControl::requery() {
    BusyScope busy(this);
    rs_.cancelUpdate();
    if (rs_.isInMemory()) {
        rs_.moveFirst();
    } else {
        rs_.requery();
        ++fetches_;
    }
    rebuildFilter();
    --busy_;
    rowsChanged(ChangeReason::Requery);
    ++busy_;
}

void DataControl::rowsChanged(ChangeReason reason) {
    emit recordsetChangeComplete(reason);
    loadInputs();
    emit moveComplete();
    fetchRest();
}

int DataControl::loadedRowCount() const { return rs_.isFetched() ? rs_.count() : rs_.fetchedCount(); }

void DataControl::fetchRest() {
    if (fetchScheduled_ || rs_.isFetched()) return;
    fetchScheduled_ = true;
    // One step each time the application is idle; the views learn of the rows after each.
    QTimer::singleShot(0, this, [this] {
        fetchScheduled_ = false;
        try {
            rs_.fetchMore(kRowsPerStep);
        } catch (const data::DbError& e) {
            // A read that fails partway shows no rows, as one that fails at its start.
            rs_.close();
            rebuildFilter();
            rowsChanged(ChangeReason::Open);
            reportError(errorOf(e));
            return;
        }
        emit rowsFetched();
        fetchRest();
    });
}

// --- rows and values ----------------------------------------------------------------------

bool DataControl::leaveRow() {
    if (rs_.editMode() == data::EditMode::None) return true;
    try {
        rs_.update();
        return true;
    } catch (const data::DbError& e) {
        reportError(errorOf(e));
        rs_.cancelUpdate();
        return false;
    }
}

void DataControl::afterMove() {
    loadInputs();
    emit moveComplete();
}

void DataControl::setPosition(int position) {
    if (position == rs_.position() && rs_.editMode() != data::EditMode::Add) return;
    leaveRow();
    rs_.setPosition(position);
    afterMove();
}

void DataControl::moveFirst() {
    leaveRow();
    rs_.moveFirst();
    afterMove();
}

void DataControl::movePrevious() {
    leaveRow();
    rs_.movePrevious();
    if (rs_.bof() && rs_.count() > 0) rs_.moveFirst();
    afterMove();
}

void DataControl::moveNext() {
    leaveRow();
    rs_.moveNext();
    if (rs_.eof() && rs_.count() > 0) rs_.moveLast();
    afterMove();
}

void DataControl::moveLast() {
    leaveRow();
    rs_.moveLast();
    afterMove();
}

bool DataControl::find(const data::Recordset::Predicate& predicate, bool fromStart) {
    leaveRow();
    const bool found = rs_.find(predicate, fromStart);
    afterMove();
    return found;
}

QVariant DataControl::value(const QString& field) const {
    if (!rs_.isOpen() || rs_.fieldIndex(field) < 0) return QVariant();
    if (rs_.editMode() != data::EditMode::Add && (rs_.bof() || rs_.eof())) return QVariant();
    return rs_.value(field);
}

void DataControl::setValue(const QString& field, const QVariant& value) {
    rs_.setValue(field, value);
    if (rs_.isInMemory() && rs_.editMode() == data::EditMode::Edit) rs_.update();
    loadInputs(field);
    emit fieldChangeComplete(field);
}

void DataControl::addNew() {
    leaveRow();
    rs_.addNew();
    loadInputs();
    emit moveComplete();
}

void DataControl::update() {
    const bool adding = rs_.editMode() == data::EditMode::Add;
    rs_.update();
    rowsChanged(adding ? ChangeReason::Add : ChangeReason::Update);
}

void DataControl::cancelUpdate() {
    if (rs_.editMode() == data::EditMode::None) return;
    rs_.cancelUpdate();
    loadInputs();
    emit moveComplete();
}

void DataControl::remove() {
    rs_.remove();
    if (rs_.eof() && rs_.count() > 0) rs_.moveLast();
    rowsChanged(ChangeReason::Delete);
}

// --- bound inputs -------------------------------------------------------------------------

void DataControl::bindInput(QWidget* widget, BoundInput* input) {
    unbindInput(widget);
    inputs_.append({QPointer<QWidget>(widget), input});
    input->loadFromField();
}

void DataControl::unbindInput(QWidget* widget) {
    inputs_.removeIf([widget](const auto& p) { return p.first.isNull() || p.first == widget; });
}

// Set by a text box that holds what no column stores (BoundInputs.cpp).
extern const char* const kTextRefusedProperty;

bool DataControl::commitInputs() {
    const auto inputs = inputs_;
    bool accepted = true;
    bool dateRefused = false;
    for (const auto& p : inputs)
        if (!p.first.isNull()) {
            p.second->commitToField();
            if (p.second->refusesInput() || p.first->property(kTextRefusedProperty).toBool()) accepted = false;
            // A date box holding what is not a date (02/31/2024, 13/01/2025, a half-typed
            // date) keeps it for correction and stops the save: the first one says so and
            // takes the focus.
            auto* date = qobject_cast<DateInput*>(p.first.data());
            if (date && !date->hasValidDate()) {
                accepted = false;
                if (!dateRefused) {
                    dateRefused = true;
                    ui::msg(QStringLiteral("\"%1\" is not a valid date. Please enter a date as mm/dd/yyyy.")
                                .arg(date->maskedText()));
                    date->setFocus();
                }
            }
        }
    return accepted;
}

void DataControl::reloadInputsKeepingRefused() {
    QList<std::pair<QPointer<QLineEdit>, QString>> kept;
    for (const auto& p : inputs_) {
        auto* box = qobject_cast<QLineEdit*>(p.first.data());
        if (!box) continue;
        auto* date = qobject_cast<DateInput*>(box);
        if (p.second->refusesInput() || box->property(kTextRefusedProperty).toBool() || (date && !date->hasValidDate()))
            kept.append({box, box->text()});
    }
    loadInputs();
    for (const auto& [box, text] : kept)
        if (box) box->setText(text);
}

void DataControl::loadInputs(const QString& field) {
    const auto inputs = inputs_;
    for (const auto& p : inputs)
        if (!p.first.isNull() && (field.isNull() || p.second->boundField().compare(field, Qt::CaseInsensitive) == 0))
            p.second->loadFromField();
}

// --- navigator ----------------------------------------------------------------------------

void DataControl::press(NavButton button) {
    // A checkable button toggles itself on click; its state follows filter entry only.
    if (QToolButton* b = buttons_.value(static_cast<int>(NavButton::Filter))) b->setChecked(filterEntry_);
    bool cancel = false;
    emit buttonPressed(button, &cancel);
    if (!cancel) ownAction(button);
}

void DataControl::ownAction(NavButton button) {
    switch (button) {
        case NavButton::First: moveFirst(); break;
        case NavButton::Previous: movePrevious(); break;
        case NavButton::Next: moveNext(); break;
        case NavButton::Last: moveLast(); break;
        case NavButton::Add:
            try {
                addNew();
            } catch (const data::DbError& e) {
                reportError(errorOf(e));
            }
            break;
        case NavButton::Delete:
            try {
                BusyScope busy(this);
                if (rs_.bof() || rs_.eof()) throw data::DbError(data::ErrorKind::NoCurrentRecord,
                                                                QStringLiteral("There is no current record to delete."));
                rs_.remove();
                if (rs_.eof() && rs_.count() > 0) rs_.moveLast();
                --busy_;
                rowsChanged(ChangeReason::Delete);
                ++busy_;
            } catch (const data::DbError& e) {
                reportError(errorOf(e));
            }
            break;
        case NavButton::Filter: setFilterEntry(!filterEntry_); break;
    }
}

void DataControl::reportError(const DataError& e) {
    bool cancelDisplay = false;
    emit error(e, &cancelDisplay);
    if (!cancelDisplay) ui::msg(e.description, ui::MessageIcon::Critical, title_);
}

// --- filter -------------------------------------------------------------------------------

void DataControl::setFilterEntry(bool on) {
    if (on == filterEntry_) return;
    if (!on) applyFilter();
    filterEntry_ = on;
    if (QToolButton* b = buttons_.value(static_cast<int>(NavButton::Filter))) b->setChecked(on);
    emit filterEntryChanged(on);
}

void DataControl::setFilterCriterion(const QString& field, const QString& text) {
    bool found = false;
    for (auto& c : criteria_)
        if (c.first.compare(field, Qt::CaseInsensitive) == 0) {
            c.second = text;
            found = true;
        }
    if (!found) criteria_.append({field, text});
    if (!filterPending_) {
        filterPending_ = true;
        QTimer::singleShot(0, this, &DataControl::applyFilter);
    }
}

QString DataControl::filterCriterion(const QString& field) const {
    for (const auto& c : criteria_)
        if (c.first.compare(field, Qt::CaseInsensitive) == 0) return c.second;
    return QString();
}

void DataControl::applyFilter() {
    if (!filterPending_) return;
    filterPending_ = false;
    leaveRow();
    rebuildFilter();
    rowsChanged(ChangeReason::Filter);
}

void DataControl::clearFilter() {
    criteria_.clear();
    filterPending_ = true;
    applyFilter();
}

QString DataControl::filterText() const { return filterText_; }

void DataControl::rebuildFilter() {
    QList<QPair<int, QRegularExpression>> tests;
    QStringList parts;
    for (const auto& c : std::as_const(criteria_)) {
        const QString text = trimBlanks(c.second);
        const int index = rs_.fieldIndex(c.first);
        if (text.isEmpty() || index < 0) continue;
        QString pattern = QRegularExpression::wildcardToRegularExpression(
            text.endsWith(QLatin1Char('*')) ? text : text + QLatin1Char('*'), QRegularExpression::UnanchoredWildcardConversion);
        tests.append({index, QRegularExpression(QStringLiteral("\\A") + pattern + QStringLiteral("\\z"),
                                                QRegularExpression::CaseInsensitiveOption)});
        QString quoted = text;
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        parts << QStringLiteral("%1 LIKE '%2%3'").arg(rs_.field(index).name, quoted,
                                                      text.endsWith(QLatin1Char('*')) ? QString() : QStringLiteral("*"));
    }
    filterText_ = parts.join(QStringLiteral(" AND "));
    if (!rs_.isOpen()) return;
    if (tests.isEmpty()) {
        if (rs_.isFiltered()) rs_.clearFilter();
        return;
    }
    rs_.setFilter([tests](const data::Recordset& r) {
        for (const auto& t : tests)
            if (!t.second.match(valueText(r.value(t.first))).hasMatch()) return false;
        return true;
    });
}

}  // namespace controls
