#include "orders/lines/PublicationLookup.h"

#include "common/Session.h"
#include "common/Values.h"
#include "database/LikePattern.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/WindowHelpers.h"
#include "platform/trace/Trace.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowManners.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orders::lines {

QString lookupPattern(const QString& criterion, bool beginsWith) {
    const QString t = criterion.trimmed();
    if (t.isEmpty()) return QString();
    return beginsWith ? database::startsWithPattern(t) : database::containsPattern(t);
}

QString productObsoleteMessage(const QString& product) {
    return QStringLiteral("Item ") + product.trimmed() +
           QStringLiteral(" is obsolete and cannot be ordered. If you feel this is in error please contact Document Control.");
}

QString productStatusQuestion(const QString& product, const QString& statusText) {
    return QStringLiteral("Item ") + product.trimmed() + QStringLiteral(" is ") + statusText.trimmed() +
           QStringLiteral(". Are you sure you want to continue?");
}

namespace {

const QString kSource = QStringLiteral("PublicationLookup");

const ui::WindowRegistration publicationLookupRegistration({kSource, ui::WindowKind::Dialog, [] { return new PublicationLookup; }, {}});

void restorePointer() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

// Leaving a criterion box turns double quotes into backquotes (the apostrophe stays).
void cleanOnLeave(QLineEdit* box) {
    QObject::connect(box, &QLineEdit::editingFinished, box, [box] {
        const QString cleaned = QString(box->text()).replace(QLatin1Char('"'), QLatin1Char('`'));
        if (cleaned != box->text()) box->setText(cleaned);
    });
}

}  // namespace

PublicationLookup::PublicationLookup(QWidget* parent) : PublicationLookup(Session::instance().currentCustomer(), parent) {}

PublicationLookup::PublicationLookup(const CustomerKey& customer, QWidget* parent) : QDialog(parent), customer_(customer) {
    setObjectName(kSource);
    setWindowTitle(QStringLiteral("Publication Lookup"));
    build();
    txtPubId_->setText(Session::instance().productLookup().LookupStartText);
}

void PublicationLookup::build() {
    auto* layout = new QVBoxLayout(this);
    auto* criteria = new QGridLayout;
    auto box = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        cleanOnLeave(e);
        return e;
    };
    txtPubId_ = box("txtPubId");
    txtDesc_ = box("txtDesc");
    optBegins_ = new QRadioButton(QStringLiteral("Begins With"), this);
    optBegins_->setObjectName(QStringLiteral("optBegins"));
    optBegins_->setChecked(true);
    optContains_ = new QRadioButton(QStringLiteral("Contains"), this);
    optContains_->setObjectName(QStringLiteral("optContains"));
    chkObsolete_ = new QCheckBox(QStringLiteral("Obsolete"), this);
    chkObsolete_->setObjectName(QStringLiteral("chkObsolete"));
    cmdSearch_ = new QPushButton(QStringLiteral("Filter"), this);
    cmdSearch_->setObjectName(QStringLiteral("cmdSearch"));
    criteria->addWidget(new QLabel(QStringLiteral("Publication ID:"), this), 0, 0);
    criteria->addWidget(txtPubId_, 0, 1);
    criteria->addWidget(optBegins_, 0, 2);
    criteria->addWidget(optContains_, 0, 3);
    criteria->addWidget(new QLabel(QStringLiteral("Description:"), this), 1, 0);
    criteria->addWidget(txtDesc_, 1, 1);
    criteria->addWidget(chkObsolete_, 1, 2);
    criteria->addWidget(cmdSearch_, 1, 3);
    layout->addLayout(criteria);

    datInventory_ = new controls::DataControl(this);
    datInventory_->setObjectName(QStringLiteral("datInventory"));
    datInventory_->setProcedureSource(QStringLiteral("proc_SelectPublicationLookup"));
    datInventory_->declareParameters({QStringLiteral("pCustomerId"), QStringLiteral("pDivision"), QStringLiteral("pDepartment"),
                                      QStringLiteral("pProductIdentifier"), QStringLiteral("pDescription"),
                                      QStringLiteral("pOrdTyp"), QStringLiteral("pObsolete")});
    tgPub_ = new controls::DataGrid(this);
    tgPub_->setObjectName(QStringLiteral("tgPub"));
    tgPub_->setDataControl(datInventory_);
    tgPub_->setAllowUpdate(false);
    tgPub_->addColumn(QStringLiteral("Publication"), QStringLiteral("ProductIdentifier"));
    tgPub_->addColumn(QStringLiteral("Description"), QStringLiteral("Description"));
    tgPub_->addColumn(QStringLiteral("Rev"), QStringLiteral("RevisionNumber"));
    tgPub_->addColumn(QStringLiteral("Modality"), QStringLiteral("Modality"));
    tgPub_->addColumn(QStringLiteral("Status"), QStringLiteral("StatusDesc"));
    layout->addWidget(tgPub_, 1);
    layout->addWidget(datInventory_);

    auto* buttons = new QHBoxLayout;
    cmdUse_ = new QPushButton(QStringLiteral("Use"), this);
    cmdUse_->setObjectName(QStringLiteral("cmdUse"));
    cmdClose_ = new QPushButton(QStringLiteral("Close"), this);
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    buttons->addStretch();
    buttons->addWidget(cmdUse_);
    buttons->addWidget(cmdClose_);
    layout->addLayout(buttons);
    resize(640, 420);

    connect(datInventory_, &controls::DataControl::willOpenData, this, &PublicationLookup::SetLookupParameters);
    connect(datInventory_, &controls::DataControl::moveComplete, this,
            [this] { controls::ShowRecordPosition(datInventory_); });
    connect(cmdSearch_, &QPushButton::clicked, this, &PublicationLookup::cmdSearch_Click);
    connect(cmdUse_, &QPushButton::clicked, this, &PublicationLookup::cmdUse_Click);
    connect(tgPub_, &controls::DataGrid::dblClick, this, &PublicationLookup::cmdUse_Click);
    connect(cmdClose_, &QPushButton::clicked, this, &PublicationLookup::cmdClose_Click);
    ui::escapeClicks(this, cmdClose_);
}

void PublicationLookup::SetLookupParameters() {
    const CustomerKey& key = customer_;
    datInventory_->setParameter(QStringLiteral("pCustomerId"), key.paddedId());
    datInventory_->setParameter(QStringLiteral("pDivision"), key.paddedDivision());
    datInventory_->setParameter(QStringLiteral("pDepartment"), key.paddedDepartment());
    datInventory_->setParameter(QStringLiteral("pOrdTyp"), Session::instance().productLookup().LookupOrderType.trimmed());
    datInventory_->setParameter(QStringLiteral("pProductIdentifier"),
                                lookupPattern(txtPubId_->text(), optBegins_->isChecked()));
    datInventory_->setParameter(QStringLiteral("pDescription"), txtDesc_->text().trimmed());
    datInventory_->setParameter(QStringLiteral("pObsolete"), chkObsolete_->checkState() != Qt::Unchecked);
}

void PublicationLookup::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    restorePointer();
    if (opened_) return;
    opened_ = true;
    trace::guard(kSource, QStringLiteral("Sub Form_Load"), [this] { datInventory_->refresh(); });
}

void PublicationLookup::cmdSearch_Click() {
    trace::guard(kSource, QStringLiteral("Sub cmdSearch_Click"), [this] {
        ui::BusyCursor busy;
        datInventory_->refresh();
    });
}

void PublicationLookup::cmdUse_Click() {
    trace::guard(kSource, QStringLiteral("Sub cmdUse_Click"), [this] {
        ui::BusyCursor busy;
        ProductLookupHandOver& lookup = Session::instance().productLookup();
        lookup.LookupCancelled = false;
        const data::Recordset& rows = datInventory_->recordset();
        if (!rows.isOpen() || rows.bof() || rows.eof()) return;
        const QString product = NullToText(rows.value(QStringLiteral("ProductIdentifier")));
        const int status = NullToZero(rows.value(QStringLiteral("Status"))).toInt();
        if (status == 4) {
            ui::NormalCursor normal;
            ui::msg(productObsoleteMessage(product));
            return;
        }
        if (status > 0) {
            ui::NormalCursor normal;
            if (!ui::ask(productStatusQuestion(product, NullToText(rows.value(QStringLiteral("StatusDesc"))))))
                return;
        }
        lookup.LookupProductId = rows.value(QStringLiteral("ProductIdentifier")).toString();
        lookup.LookupProductDesc = rows.value(QStringLiteral("Description")).toString();
        lookup.LookupProductSdType = rows.value(QStringLiteral("SDType")).toString();
        picked_ = true;
        accept();
    });
}

void PublicationLookup::cmdClose_Click() {
    trace::guard(kSource, QStringLiteral("Sub cmdClose_Click"), [this] {
        ui::BusyCursor busy;
        reject();
    });
}

void PublicationLookup::done(int result) {
    // Any close but "Use" hands nothing over.
    if (!picked_) Session::instance().productLookup().LookupCancelled = true;
    QDialog::done(result);
}

}  // namespace orders::lines
