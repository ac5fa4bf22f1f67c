#include "common/dialogs/PrintCopies.h"

#include "common/dialogs/DialogSupport.h"
#include "platform/controls/FieldText.h"
#include "platform/controls/WindowHelpers.h"
#include "platform/ui/WindowRegistry.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

const QString kPrintCopiesSource = QStringLiteral("PrintCopies");

ui::WindowRegistration printCopiesRegistration({QStringLiteral("PrintCopies"), ui::WindowKind::Dialog, [] { return new PrintCopies; }});

constexpr int kLargestNumber = 99999;

// A whole-number field of 1 to 99999: five digits can be typed; a longer pasted text is kept
// whole for the reader to refuse, never cut to its first five characters.
QLineEdit* numberField(QWidget* parent, const char* name, const QString& text) {
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setValidator(controls::wholeNumberKeys(field, 5));
    return field;
}

QLabel* label(QWidget* parent, const char* name, const QString& caption, QWidget* buddy) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setBuddy(buddy);
    return l;
}

// The number in a field as the number reader takes it, 0 when it is empty. A text the reader
// refuses, or a number outside 1 to 99999, is a type mismatch, never read as 0.
int printFieldNumber(const QLineEdit* field, const char* what) {
    const std::optional<qlonglong> n = controls::typedWholeNumber(field->text());
    if (!n || (*n == 0 && !field->text().trimmed().isEmpty()) || *n < 0 || *n > kLargestNumber)
        throw std::runtime_error(std::string("Type mismatch: the ") + what + " must be a whole number from 1 to 99999");
    return int(*n);
}

}  // namespace

PrintCopiesState& printCopiesState() {
    static PrintCopiesState state;
    return state;
}

PrintCopies::PrintCopies(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PrintCopies"));
    setWindowTitle(QStringLiteral("Print"));

    txtCopies_ = numberField(this, "txtCopies", QStringLiteral("1"));
    auto* copiesRow = new QHBoxLayout;
    copiesRow->addWidget(label(this, "lblCopies", QStringLiteral("Copies:"), txtCopies_));
    copiesRow->addWidget(txtCopies_);

    auto* frame = new QGroupBox(QStringLiteral("Print Range"), this);
    frame->setObjectName(QStringLiteral("fraPrintRange"));
    optAllPages_ = new QRadioButton(QStringLiteral("All"), frame);
    optAllPages_->setObjectName(QStringLiteral("optAllPages"));
    optAllPages_->setChecked(true);
    optPages_ = new QRadioButton(QStringLiteral("Pages"), frame);
    optPages_->setObjectName(QStringLiteral("optPages"));
    txtFrom_ = numberField(frame, "txtFrom", QStringLiteral("1"));
    txtTo_ = numberField(frame, "txtTo", QString());
    auto* range = new QGridLayout(frame);
    range->addWidget(optAllPages_, 0, 0, 1, 5);
    range->addWidget(optPages_, 1, 0);
    range->addWidget(label(frame, "lblFrom", QStringLiteral("From:"), txtFrom_), 1, 1);
    range->addWidget(txtFrom_, 1, 2);
    range->addWidget(label(frame, "lblTo", QStringLiteral("To:"), txtTo_), 1, 3);
    range->addWidget(txtTo_, 1, 4);

    chkCollateCopies_ = new QCheckBox(QStringLiteral("Collate Copies"), this);
    chkCollateCopies_->setObjectName(QStringLiteral("chkCollateCopies"));
    chkCollateCopies_->setChecked(true);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(copiesRow);
    layout->addWidget(frame);
    layout->addWidget(chkCollateCopies_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Connected after the starting values, so that only the user's changes select Pages.
    connect(txtFrom_, &QLineEdit::textChanged, this,
            [this] { common::dialogs::handler(kPrintCopiesSource, QStringLiteral("Sub txtFrom_Change"), [this] { txtPages_Change(); }); });
    connect(txtTo_, &QLineEdit::textChanged, this,
            [this] { common::dialogs::handler(kPrintCopiesSource, QStringLiteral("Sub txtTo_Change"), [this] { txtPages_Change(); }); });
    connect(ok, &QPushButton::clicked, this,
            [this] { common::dialogs::handler(kPrintCopiesSource, QStringLiteral("Sub cmdOK_Click"), [this] { cmdOK_Click(); }); });
    connect(cancel, &QPushButton::clicked, this,
            [this] { common::dialogs::handler(kPrintCopiesSource, QStringLiteral("Sub cmdCancel_Click"), [this] { cmdCancel_Click(); }); });

    common::dialogs::centreOnScreen(this);
}

void PrintCopies::txtPages_Change() { optPages_->setChecked(true); }

void PrintCopies::cmdOK_Click() {
    // Nothing is handed back unless the number of copies can be read: the shared values
    // stay as they were and the dialog stays open.
    const int copies = printFieldNumber(txtCopies_, "number of copies");
    if (copies < 1) throw std::runtime_error("Type mismatch: the number of copies must be a whole number from 1 to 99999");
    const int fromPage = printFieldNumber(txtFrom_, "first page");
    const int toPage = printFieldNumber(txtTo_, "last page");
    PrintCopiesState& s = printCopiesState();
    s.PrintCopyCount = copies;
    s.PrintPagesOnly = optPages_->isChecked();
    s.PrintFromPage = fromPage;
    s.PrintToPage = toPage;
    s.PrintCollate = chkCollateCopies_->isChecked();
    s.PrintCopiesCancelled = false;
    accept();
}

void PrintCopies::cmdCancel_Click() { reject(); }

void PrintCopies::reject() {
    printCopiesState().PrintCopiesCancelled = true;
    QDialog::reject();
}
