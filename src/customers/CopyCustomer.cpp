#include "customers/CopyCustomer.h"

#include "customers/SetupCopy.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataList.h"
#include "platform/data/Connection.h"
#include "platform/trace/Trace.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace customers {
namespace {

const QString kSource = QStringLiteral("Qv2401");
const QString kVendors = QStringLiteral("chkComponentVendors");
const QString kDefinitions = QStringLiteral("chkComponentDefinitions");
const QString kDetail = QStringLiteral("chkCustomerProductDetail");
const QString kProducts = QStringLiteral("chkCustomerProductIdentificatio");
const QString kComponents = QStringLiteral("chkCustomerComponents");
const QString kPricing = QStringLiteral("chkCustomerComponentPricing");
const QString kContacts = QStringLiteral("chkCustomerContacts");
const QString kContactTypes = QStringLiteral("chkContactTypes");
const QString kLocations = QStringLiteral("chkStockroomDetail");
const QString kStockrooms = QStringLiteral("chkStockrooms");

// Where each box stands in the frame: column 0 left, 1 right; and its row.
struct Place {
    int column;
    int row;
};

Place placeOf(const QString& box) {
    static const QHash<QString, Place> places = {
        {QStringLiteral("chkContactTypes"), {0, 0}},        {QStringLiteral("chkDeliveryMediaCodes"), {0, 1}},
        {QStringLiteral("chkDistributionCharges"), {0, 2}}, {QStringLiteral("chkOrderTypes"), {0, 3}},
        {QStringLiteral("chkStatusDefinitions"), {0, 4}},   {QStringLiteral("chkStockrooms"), {0, 5}},
        {QStringLiteral("chkUnitOfMeasure"), {0, 6}},       {QStringLiteral("chkPoleCodes"), {0, 7}},
        {QStringLiteral("chkProprietaryCodes"), {0, 8}},    {QStringLiteral("chkBillingOrderTypes"), {0, 9}},
        {QStringLiteral("chkComponentDefinitions"), {1, 0}}, {QStringLiteral("chkComponentVendors"), {1, 1}},
        {QStringLiteral("chkCustomerComponentPricing"), {1, 2}}, {QStringLiteral("chkCustomerComponents"), {1, 3}},
        {QStringLiteral("chkCustomerContacts"), {1, 4}},     {QStringLiteral("chkCustomerProductDetail"), {1, 5}},
        {QStringLiteral("chkCustomerProductIdentificatio"), {1, 6}}, {QStringLiteral("chkModalityCodes"), {1, 7}},
        {QStringLiteral("chkStockroomDetail"), {1, 8}},
    };
    return places.value(box);
}

}  // namespace

void setCopyBox(CopyBoxes& b, const QString& box, bool ticked) {
    if (b.value(box) == ticked) return;
    b[box] = ticked;
    auto set = [&b](const QString& other, bool value) { setCopyBox(b, other, value); };
    if (box == kVendors) {
        set(kDefinitions, b.value(kVendors));
    } else if (box == kDefinitions) {
        set(kVendors, b.value(kDefinitions));
        if (!b.value(kDefinitions)) set(kDetail, false);
    } else if (box == kDetail) {
        set(kDefinitions, b.value(kDetail));
        set(kVendors, b.value(kDetail));
        set(kProducts, b.value(kDetail));
    } else if (box == kProducts) {
        if (!b.value(kProducts)) set(kDetail, false);
    } else if (box == kComponents) {
        set(kPricing, b.value(kComponents));
    } else if (box == kPricing) {
        if (!b.value(kPricing)) set(kComponents, false);
    } else if (box == kContacts) {
        set(kContactTypes, b.value(kContacts));
    } else if (box == kContactTypes) {
        if (!b.value(kContactTypes)) set(kContacts, false);
    } else if (box == kLocations) {
        set(kStockrooms, b.value(kLocations));
    } else if (box == kStockrooms) {
        if (!b.value(kStockrooms)) set(kLocations, false);
    }
}

QSet<int> tickedSteps(const CopyBoxes& boxes) {
    QSet<int> steps;
    for (const CopyStep& s : copySteps())
        if (boxes.value(s.box)) steps.insert(s.number);
    return steps;
}

CopyCustomer::CopyCustomer(QWidget* editor, QWidget* parent) : QDialog(parent), editor_(editor) {
    setObjectName(QStringLiteral("CopyCustomer"));
    setWindowTitle(QStringLiteral("Copy Customer"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);

    auto* customers = new QGroupBox(QStringLiteral("Customer To Copy"), this);
    auto* customerLayout = new QVBoxLayout(customers);
    auto* grid = new controls::DataGrid(customers);
    grid->setObjectName(QStringLiteral("TDBGrid1"));
    source_ = new controls::DataControl(customers);
    source_->setObjectName(QStringLiteral("TData1"));
    source_->hide();
    grid->setDataControl(source_);
    grid->setAllowUpdate(false);
    grid->addColumn(QStringLiteral("Customer ID"), QStringLiteral("CustomerId"));
    grid->addColumn(QStringLiteral("Name"), QStringLiteral("Name"));
    customerLayout->addWidget(grid);
    customerLayout->addWidget(source_);
    layout->addWidget(customers, 1);

    auto* tables = new QGroupBox(QStringLiteral("Tables To Copy"), this);
    auto* tableLayout = new QGridLayout(tables);
    for (const CopyStep& s : copySteps()) {
        auto* box = new QCheckBox(s.caption, tables);
        box->setObjectName(s.box);
        const Place p = placeOf(s.box);
        tableLayout->addWidget(box, p.row, p.column);
        if (s.box == kDefinitions) box->hide();  // follows Component Vendors
        checks_.insert(s.box, box);
        const QString name = s.box;
        connect(box, &QCheckBox::toggled, this, [this, name](bool on) { boxClicked(name, on); });
    }
    layout->addWidget(tables);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* copyButton = new QPushButton(QStringLiteral("Copy"), this);
    copyButton->setObjectName(QStringLiteral("cmdCopy"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    copyButton->setAutoDefault(false);
    cancel->setAutoDefault(false);
    buttons->addWidget(copyButton);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(copyButton, &QPushButton::clicked, this, &CopyCustomer::copy);
    connect(cancel, &QPushButton::clicked, this, [this] {
        trace::guard(kSource, QStringLiteral("Sub cmdCancel_Click"), [this] { reject(); });
    });

    connect(source_, &controls::DataControl::openData, this, [this] {
        trace::guard(kSource, QStringLiteral("Sub TData1_OpenData"), [this] { controls::SetSourceConnection(source_); });
    });
    source_->setRecordSource(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 ORDER BY %1, %2, %3")
                                 .arg(data::q(QStringLiteral("CustomerId")), data::q(QStringLiteral("Division")),
                                      data::q(QStringLiteral("Department")), data::q(QStringLiteral("Name")),
                                      data::q(QStringLiteral("Customer Identification"))));
    source_->refresh();
}

void CopyCustomer::boxClicked(const QString& box, bool ticked) {
    trace::guard(kSource, QStringLiteral("Sub %1_Click").arg(box), [&] {
        setCopyBox(boxes_, box, ticked);
        for (auto it = checks_.begin(); it != checks_.end(); ++it) {
            const QSignalBlocker quiet(it.value());
            it.value()->setChecked(boxes_.value(it.key()));
        }
    });
}

QString CopyCustomer::editorText(const char* name) const {
    auto* input = editor_ ? editor_->findChild<QLineEdit*>(QString::fromLatin1(name)) : nullptr;
    return input ? input->text() : QString();
}

void CopyCustomer::copy() {
    trace::guard(kSource, QStringLiteral("Sub cmdCopy_Click"), [this] {
        ui::BusyCursor busy;
        const QSet<int> steps = tickedSteps(boxes_);
        if (steps.isEmpty()) {
            ui::msg(QStringLiteral("You Must Choose At Least 1 Table to Copy!"));
            return;
        }
        if (source_->position() < 0) return;  // no account to copy from
        const QString question = QStringLiteral("This Will Copy ALL SELECTED Tables From Customer ") +
                                 trimBlanks(valueText(source_->value(QStringLiteral("Name")))) +
                                 QStringLiteral(" To New Customer ") + trimBlanks(editorText("cNAME")) +
                                 QStringLiteral("! Continue?");
        bool yes = false;
        {
            ui::NormalCursor normal;
            yes = ui::ask(question);
        }
        if (!yes) {
            reject();
            return;
        }
        const CustomerKey target(editorText("cCustomerId"), editorText("cDIVISION"), editorText("cDEPARTMENT"));
        const CustomerKey source(valueText(source_->value(QStringLiteral("CustomerId"))),
                                 valueText(source_->value(QStringLiteral("Division"))),
                                 valueText(source_->value(QStringLiteral("Department"))));
        CopySetup(source, target, steps);
        accept();
    });
}

}  // namespace customers
