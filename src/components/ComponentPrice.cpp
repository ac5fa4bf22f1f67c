#include "components/ComponentPrice.h"

#include "common/AfterSave.h"
#include "common/UnknownSave.h"
#include "common/Session.h"
#include "common/dialogs/frmInfoMsgBox.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Transaction.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTemporaryFile>
#include <QTextStream>
#include <QVBoxLayout>
#include <memory>

namespace components {

namespace {

const QString kTable = QStringLiteral("Customer Component Pricing");
const QStringList kValueColumns = {QStringLiteral("BeginQty"), QStringLiteral("EndQty"), QStringLiteral("CustomerPrice"),
                                   QStringLiteral("RangeType"), QStringLiteral("CustomerMarkup")};

QList<data::FieldInfo> pricingFields() {
    using data::ColType;
    return {{QStringLiteral("AutoId"), ColType::Int64},     {QStringLiteral("BeginQty"), ColType::Int32},
            {QStringLiteral("EndQty"), ColType::Int32},     {QStringLiteral("CustomerPrice"), ColType::Money},
            {QStringLiteral("RangeType"), ColType::Text, 1}, {QStringLiteral("CustomerMarkup"), ColType::Double},
            {QStringLiteral("LastTimestamp"), ColType::Int64}};
}

QVariantList componentPriceKey(const QString& componentId) { return Session::instance().currentCustomer().values() << componentId; }

// "BeginQty 1 to 99, price 0.5000 (E)": one pricing row as the change report shows it.
QString describe(const data::Recordset& r) {
    return QStringLiteral("BeginQty %1 to %2, price %3 (%4), markup %5")
        .arg(valueText(r.value(QStringLiteral("BeginQty"))), valueText(r.value(QStringLiteral("EndQty"))),
             valueText(r.value(QStringLiteral("CustomerPrice"))), valueText(r.value(QStringLiteral("RangeType"))).trimmed(),
             valueText(r.value(QStringLiteral("CustomerMarkup"))));
}

// The folder of temporary files: TEMP when set, else the system's.
QString tempFolder() {
    const QString temp = qEnvironmentVariable("TEMP");
    return temp.isEmpty() ? QDir::tempPath() : temp;
}

}  // namespace

frmComponentPrice::frmComponentPrice(QWidget* parent) : QDialog(parent) {
    setObjectName(kComponentPriceWindow);
    setWindowTitle(QStringLiteral("Component Pricing"));
    lblComponent_ = new QLabel(this);
    lblComponent_->setObjectName(QStringLiteral("lblComponent"));
    lblComponent_->setTextFormat(Qt::PlainText);
    datPricing = new controls::DataControl(this);
    datPricing->setObjectName(QStringLiteral("datPricing"));
    datPricing->setCaption(QStringLiteral("Component Pricing"));
    datPricing->setWorkingLayout(pricingFields());
    tgPricing = new controls::DataGrid(this);
    tgPricing->setObjectName(QStringLiteral("tgPricing"));
    tgPricing->setDataControl(datPricing);
    for (const QString& c : kValueColumns) tgPricing->addColumn(c, c, c == QLatin1String("CustomerPrice") ? QStringLiteral("$#,##0.0000") : QString());
    tgPricing->setAllowUpdate(true);
    auto* cmdSave = new QPushButton(QStringLiteral("Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    auto* cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblComponent_);
    layout->addWidget(tgPricing);
    layout->addWidget(datPricing);
    layout->addLayout(buttons);
}

data::Recordset frmComponentPrice::storedRows() const {
    return data::MainConnection().select(
        QStringLiteral("SELECT \"AutoId\", \"BeginQty\", \"EndQty\", \"CustomerPrice\", \"RangeType\", \"CustomerMarkup\", "
                       "\"LastTimestamp\" FROM \"Customer Component Pricing\" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"ComponentId\" = ? ORDER BY \"BeginQty\", \"AutoId\""),
        componentPriceKey(componentId_), QString(), true);
}

void frmComponentPrice::setComponent(const QString& componentId) {
    componentId_ = componentId;
    lblComponent_->setText(QStringLiteral("Component: ") + componentId.trimmed());
    loaded_.clear();
    loadedValues_.clear();
    accepted_.clear();
    QList<QVariantList> rows;
    data::Recordset stored = storedRows();
    for (stored.moveFirst(); !stored.eof(); stored.moveNext()) {
        QVariantList row;
        for (const data::FieldInfo& f : pricingFields()) row << stored.value(f.name);
        rows << row;
        const qint64 id = stored.value(QStringLiteral("AutoId")).toLongLong();
        loaded_.insert(id, stored.value(QStringLiteral("LastTimestamp")));
        accepted_.insert(id, stored.value(QStringLiteral("LastTimestamp")));
        loadedValues_.insert(id, row.mid(1, kValueColumns.size()));
    }
    datPricing->setRowArray(pricingFields(), rows);
}

// Rows added, changed or removed by others since the prices were loaded.
QStringList frmComponentPrice::changesByOthers() {
    QStringList changes;
    QSet<qint64> seen;
    data::Recordset stored = storedRows();
    for (stored.moveFirst(); !stored.eof(); stored.moveNext()) {
        const qint64 id = stored.value(QStringLiteral("AutoId")).toLongLong();
        seen.insert(id);
        if (loaded_.contains(id)) accepted_.insert(id, stored.value(QStringLiteral("LastTimestamp")));
        if (!loaded_.contains(id))
            changes << componentId_.trimmed() + QStringLiteral(": added ") + describe(stored);
        else if (loaded_.value(id).toLongLong() != stored.value(QStringLiteral("LastTimestamp")).toLongLong())
            changes << componentId_.trimmed() + QStringLiteral(": changed to ") + describe(stored);
    }
    for (auto it = loaded_.cbegin(); it != loaded_.cend(); ++it)
        if (!seen.contains(it.key())) changes << componentId_.trimmed() + QStringLiteral(": a price was removed");
    return changes;
}

bool frmComponentPrice::CheckPriceChanges() {
    // The report file is private to the user and removed however this ends.
    QTemporaryFile report(tempFolder() + QStringLiteral("/tessary-prices-XXXXXX.txt"));
    if (!report.open()) {
        ui::msg(QStringLiteral("The report of the changed prices could not be written in ") + tempFolder() + QLatin1Char('.'));
        return false;
    }
    const QStringList changes = changesByOthers();
    {
        QTextStream out(&report);
        out << "The following components have changed since you have started modifying the pricing...\n";
        for (const QString& line : changes) out << line << '\n';
    }
    report.flush();
    if (changes.isEmpty()) return true;
    InfoMsgBoxState& box = infoMsgBoxState();
    box.Message = QStringLiteral("Some of the information that you are updating has been modifed.") + QLatin1Char('\n') +
                  QStringLiteral("Do you wish to continue with the update?") + QLatin1Char('\n') +
                  QStringLiteral("Click the Info button to see more details on what has changed.");
    box.Title = QStringLiteral("Price Change Warning");
    box.InfoPath = report.fileName();
    box.Reply = kReplyNo;
    const QPointer<QWidget> w(ui::WindowRegistry::create(QStringLiteral("frmInfoMsgBox")));
    if (auto* dialog = qobject_cast<QDialog*>(w.data())) ui::ModalRunner::exec(dialog);
    delete w.data();  // unless it deleted itself on closing
    return box.Reply == kReplyYes;
}

void frmComponentPrice::cmdSave_Click() {
    tgPricing->commitPendingInput();
    if (!CheckPriceChanges()) return;
    ui::BusyCursor busy;
    try {
        save();
    } catch (const data::DbError& e) {
        busy.release();
        if (CloseOnUnknownCommit(e, this)) return;
        ui::msg(QStringLiteral("Unable to update record.") + QLatin1Char('\n') + QStringLiteral("Error Number ") +
                QString::number(e.number()) + QLatin1Char('\n') + e.description());
        return;
    }
    AfterSave(QStringLiteral("The prices were saved, but they could not be read again."), [this] { setComponent(componentId_); });
}

namespace {
// A versioned write that found no row: another user changed or removed it after the user
// accepted what had changed.
void expectOneRow(const data::ExecResult& done) {
    if (done.rowsAffected == 0) throw data::DbError(data::ErrorKind::Concurrency, data::kConcurrencyMessage);
}
}  // namespace

// The working copy replaces the component's stored prices: removed rows deleted, the others
// updated, new rows inserted, in one transaction.
void frmComponentPrice::save() {
    data::Connection& db = data::MainConnection();
    const QVariantList key = componentPriceKey(componentId_);
    data::Transaction t;
    QSet<qint64> kept;
    data::Recordset rows = datPricing->recordset().clone();
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        QVariantList values;
        for (const QString& c : kValueColumns) values << rows.value(c);
        const QVariant id = rows.value(QStringLiteral("AutoId"));
        if (id.isNull()) {
            db.exec(QStringLiteral("INSERT INTO \"Customer Component Pricing\" (\"CustomerId\", \"Division\", \"Department\", "
                                   "\"ComponentId\", \"BeginQty\", \"EndQty\", \"CustomerPrice\", \"RangeType\", "
                                   "\"CustomerMarkup\", \"LastTimestamp\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                    key + values);
        } else {
            kept.insert(id.toLongLong());
            if (loadedValues_.value(id.toLongLong()) == values) continue;
            expectOneRow(db.exec(QStringLiteral("UPDATE \"Customer Component Pricing\" SET \"BeginQty\" = ?, \"EndQty\" = ?, "
                                                "\"CustomerPrice\" = ?, \"RangeType\" = ?, \"CustomerMarkup\" = ?, "
                                                "\"LastTimestamp\" = \"LastTimestamp\" + 1 WHERE \"AutoId\" = ? "
                                                "AND \"LastTimestamp\" = ?"),
                                 values + QVariantList{id, accepted_.value(id.toLongLong())}));
        }
    }
    for (auto it = loaded_.cbegin(); it != loaded_.cend(); ++it)
        if (!kept.contains(it.key()))
            expectOneRow(db.exec(
                QStringLiteral("DELETE FROM \"Customer Component Pricing\" WHERE \"AutoId\" = ? AND \"LastTimestamp\" = ?"),
                {it.key(), accepted_.value(it.key())}));
    t.commit();
}

namespace {
const ui::WindowRegistration priceWindow(
    {kComponentPriceWindow, ui::WindowKind::Dialog, [] { return new frmComponentPrice; }, {}});
}  // namespace

}  // namespace components
